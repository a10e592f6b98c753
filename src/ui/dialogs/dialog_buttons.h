#pragma once

#include <QString>
#include <functional>

class QDialog;
class QHBoxLayout;

namespace deduvere {

// The row that ends a form dialog, at its right: "Annulla" rejects the dialog, the filled confirm
// button runs onConfirm. Neither is a default button: Enter belongs to the fields.
QHBoxLayout* cancelAndConfirmRow(QDialog* dialog, const QString& confirmText, std::function<void()> onConfirm);

} // namespace deduvere
