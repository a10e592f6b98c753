/*
 * Builds the row of "Annulla" and confirm buttons that ends a form dialog, as a layout the caller
 * adds. Both buttons are children of the dialog.
 */
#include "ui/dialogs/dialog_buttons.h"

#include "ui/kit/buttons.h"

#include <QDialog>
#include <QHBoxLayout>

using namespace Qt::StringLiterals;

namespace deduvere {

QHBoxLayout* cancelAndConfirmRow(QDialog* dialog, const QString& confirmText, std::function<void()> onConfirm) {
    auto* buttons = new QHBoxLayout;
    // The leading stretch pushes both buttons to the right.
    buttons->addStretch();
    auto* cancel = new LabelButton(u"Annulla"_s, ButtonVariant::Text, std::nullopt, dialog);
    auto* confirm = new LabelButton(confirmText, ButtonVariant::Filled, std::nullopt, dialog);
    cancel->setAutoDefault(false);
    confirm->setAutoDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // onConfirm runs with the dialog as context, so the connection ends when the dialog is
    // destroyed.
    QObject::connect(confirm, &QPushButton::clicked, dialog, std::move(onConfirm));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    return buttons;
}

} // namespace deduvere
