/*
 * Builds a dialog with a title, a text and two buttons, then awaits it over the scrim. Cancel
 * rejects it and confirm accepts it, and askConfirmation yields whether it was accepted.
 */
#include "ui/kit/dialog/confirm_dialog.h"

#include "ui/kit/buttons.h"
#include "ui/kit/dialog/dialog_frame.h"
#include "ui/kit/dialog/dialog_scrim.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

QDialog* makeDialog(QWidget* parent, const QString& title, const QString& text, const QString& cancelLabel,
                    const QString& confirmLabel) {
    // Parented to the caller's widget so the scrim covers that widget's window; acceptedOverScrim
    // deletes it once it finishes.
    auto* dialog = new QDialog(parent);
    QVBoxLayout* column = dialogColumn(dialog, u"confirm-dialog"_s, title, 0, 16);
    column->addWidget(new QLabel(text, dialog));
    // Without fields, Enter presses the button that has the focus, "Annulla" at first.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // Created before confirm, so cancel is first in the tab order. Unlike in cancelAndConfirmRow,
    // autoDefault is left as the dialog sets it.
    auto* cancel = new LabelButton(cancelLabel, ButtonVariant::Text, std::nullopt, dialog);
    auto* confirm = new LabelButton(confirmLabel, ButtonVariant::Filled, std::nullopt, dialog);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    return dialog;
}

} // namespace

QCoro::Task<bool> askConfirmation(QWidget* parent, QString title, QString text, QString cancelLabel,
                                  QString confirmLabel) {
    QDialog* dialog = makeDialog(parent, title, text, cancelLabel, confirmLabel);
    co_return co_await acceptedOverScrim(dialog);
}

} // namespace deduvere
