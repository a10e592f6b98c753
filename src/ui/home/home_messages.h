#pragma once

#include <QString>

class QWidget;

namespace deduvere {

// The home screen's messages for a failed read, save or file action, with the failure's text.
void showReadFailure(QWidget* context, const QString& failure);
void showSaveFailure(QWidget* context, const QString& failure);
// A cancelled dialog is no failure: true, and nothing shown, when failure is null.
bool showFileActionFailure(QWidget* context, const QString& failure);

} // namespace deduvere
