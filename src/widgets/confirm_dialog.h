#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class QWidget;

namespace deduvere {

// A modal question with a text button to cancel and a filled button to confirm. Yields true
// only for the confirm button; Escape or closing the dialog count as no.
QCoro::Task<bool> askConfirmation(QWidget* parent, QString title, QString text, QString cancelLabel,
                                  QString confirmLabel);

} // namespace deduvere
