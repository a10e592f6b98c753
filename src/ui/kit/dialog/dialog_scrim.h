#pragma once

#include <QCoro/QCoroTask>

class QDialog;

namespace deduvere {

// Shows the dialog over a dimmed scrim that covers its parent's window: the window takes no
// clicks while the dialog is open, and a click on the scrim, outside the dialog, rejects it.
void openOverScrim(QDialog* dialog);

// Opens the dialog over the scrim and waits until it closes: true when it was accepted. An
// accepted dialog still exists when this returns, for the caller to read; it is deleted later.
QCoro::Task<bool> acceptedOverScrim(QDialog* dialog);

} // namespace deduvere
