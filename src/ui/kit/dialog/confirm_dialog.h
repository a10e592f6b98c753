#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class QWidget;

namespace deduvere {

// A question over its window, with a text button to cancel and a filled button to confirm.
// Yields true only for the confirm button; Escape, a click outside it or closing it count as no.
QCoro::Task<bool> askConfirmation(QWidget* parent, QString title, QString text, QString cancelLabel,
                                  QString confirmLabel);

} // namespace deduvere
