/*
 * Asks for the password of a protected backup. ask shows the dialog over a scrim and, once it is
 * accepted, takes the password out of the field. tryImport accepts only with a non-empty field.
 * The destructor wipes the field whichever way the dialog ends.
 */
#include "ui/dialogs/backup_password_dialog.h"

#include "ui/kit/dialog/dialog_frame.h"
#include "ui/kit/dialog/dialog_scrim.h"
#include "ui/kit/dialog/password_fields.h"
#include "ui/kit/text_field.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace deduvere {

BackupPasswordDialog::BackupPasswordDialog(const std::optional<QString>& problem, QWidget* parent)
    : QDialog(parent) {
    QVBoxLayout* column = dialogColumn(this, u"backup-password-dialog"_s, u"Password del backup"_s, 400, 12);
    auto* explanation = new QLabel(u"Questo backup è protetto da una password."_s, this);
    explanation->setWordWrap(true);
    column->addWidget(explanation);
    password_ = passwordField(u"Password"_s, u"backup-password"_s, this);
    // A refusal reason from the previous attempt appears as the field's error from the start.
    if (problem)
        password_->setError(*problem);
    column->addWidget(password_);
    column->addWidget(showPasswordToggle({password_}, this));
    // Enter in the field goes through the same empty check as the "Importa" button.
    connect(password_->edit(), &QLineEdit::returnPressed, this, &BackupPasswordDialog::tryImport);

    column->addLayout(cancelAndConfirmRow(this, u"Importa"_s, [this] { tryImport(); }));
    password_->edit()->setFocus();
}

// The field lets the password go, whatever way the dialog closed.
BackupPasswordDialog::~BackupPasswordDialog() {
    clearSecret(password_->edit());
}

// An empty field gets an error and the dialog stays open; nothing else is validated here.
void BackupPasswordDialog::tryImport() {
    if (password_->text().isEmpty()) {
        password_->setError(u"Inserisci la password"_s);
        return;
    }
    accept();
}

SecretBytes BackupPasswordDialog::takePassword() {
    return takeSecret(password_->edit());
}

QCoro::Task<std::optional<SecretBytes>> BackupPasswordDialog::ask(QWidget* parent,
                                                                  std::optional<QString> problem) {
    QPointer<BackupPasswordDialog> dialog = new BackupPasswordDialog(problem, parent);
    QCoro::Task<bool> answering = acceptedOverScrim(dialog);
    if (!co_await answering)
        co_return std::nullopt;
    // takePassword empties the field, so the destructor's later clearSecret finds nothing left.
    co_return dialog->takePassword();
}

} // namespace deduvere
