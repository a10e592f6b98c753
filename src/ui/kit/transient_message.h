#pragma once

#include <QString>

class QWidget;

namespace deduvere {

// Shows text for a few seconds at the bottom of the window holding context; a newer message
// replaces the one shown.
void showTransientMessage(QWidget* context, const QString& text);

} // namespace deduvere
