#pragma once

#include <QString>
#include <functional>

class QDialog;
class QHBoxLayout;
class QVBoxLayout;

namespace deduvere {

// The frame every dialog of the program shares: its name, window title and least width, the
// margins, and the title again as a heading at the top. Yields the column the content goes into.
QVBoxLayout* dialogColumn(QDialog* dialog, const QString& objectName, const QString& title, int minimumWidth,
                          int spacing);

// The row that ends a form dialog, at its right: "Annulla" rejects the dialog, the filled confirm
// button runs onConfirm. Neither is a default button: Enter belongs to the fields.
QHBoxLayout* cancelAndConfirmRow(QDialog* dialog, const QString& confirmText,
                                 std::function<void()> onConfirm);

} // namespace deduvere
