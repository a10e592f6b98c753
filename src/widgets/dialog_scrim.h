#pragma once

class QDialog;

namespace deduvere {

// Shows the dialog over a dimmed scrim that covers its parent's window: the window takes no
// clicks while the dialog is open, and a click on the scrim, outside the dialog, rejects it.
void openOverScrim(QDialog* dialog);

} // namespace deduvere
