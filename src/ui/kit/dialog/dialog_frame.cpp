/*
 * Shared scaffolding for the program's dialogs. dialogColumn names and titles the dialog and opens
 * a padded column headed by the title. cancelAndConfirmRow builds the right-aligned pair of
 * buttons that ends a form.
 */
#include "ui/kit/dialog/dialog_frame.h"

#include "ui/kit/buttons.h"
#include "ui/kit/heading.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace deduvere {

QVBoxLayout* dialogColumn(QDialog* dialog, const QString& objectName, const QString& title, int minimumWidth,
                          int spacing) {
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    // A width of 0 sets no lower bound, which is what the confirmation dialog passes.
    dialog->setMinimumWidth(minimumWidth);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(spacing);
    column->addWidget(headingLabel(title, dialog));
    return column;
}

QHBoxLayout* cancelAndConfirmRow(QDialog* dialog, const QString& confirmText,
                                 std::function<void()> onConfirm) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new LabelButton(QStringLiteral("Annulla"), ButtonVariant::Text, std::nullopt, dialog);
    auto* confirm = new LabelButton(confirmText, ButtonVariant::Filled, std::nullopt, dialog);
    cancel->setAutoDefault(false);
    confirm->setAutoDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The dialog is the connection's context, so the slot goes away with it. Confirm does not
    // accept on its own: the dialog stays open until onConfirm closes it.
    QObject::connect(confirm, &QPushButton::clicked, dialog, std::move(onConfirm));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    return buttons;
}

} // namespace deduvere
