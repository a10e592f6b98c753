/*
 * Asks how an exported backup is protected: with a confirmed password, without one, or not
 * exported at all. ask shows the dialog over a scrim. After acceptance, takeChoice returns a
 * password only if tryExport accepted; "Esporta senza password" accepts with withPassword_ false.
 * A strength hint under the password field follows every edit. Both fields are wiped in takeChoice
 * and again in the destructor.
 */
#include "ui/dialogs/protect_backup_dialog.h"

#include "ui/kit/buttons.h"
#include "ui/kit/dialog/dialog_frame.h"
#include "ui/kit/dialog/dialog_scrim.h"
#include "ui/kit/dialog/password_fields.h"
#include "ui/kit/text_field.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace deduvere {

// Counts code points, not UTF-16 units. A low surrogate is the second half of a pair and adds
// nothing, so an emoji counts as 1 while size() gives 2.
qsizetype characterCount(const QString& text) {
    qsizetype count = 0;
    for (const QChar c : text)
        count += c.isLowSurrogate() ? 0 : 1;
    return count;
}

QString passwordStrengthHint(const QString& password) {
    if (password.isEmpty())
        return {};
    // Length is checked first, so a short password gets only this hint, however varied it is.
    if (characterCount(password) < ProtectBackupDialog::minimumLength)
        return u"Troppo corta: almeno 8 caratteri"_s;
    bool lower = false, upper = false, digit = false, other = false;
    // Only ASCII letters count as lower or upper case. An accented letter falls into other, as
    // does any symbol.
    for (const QChar c : password) {
        if (c >= u'a' && c <= u'z')
            lower = true;
        else if (c >= u'A' && c <= u'Z')
            upper = true;
        else if (c.isDigit())
            digit = true;
        else
            other = true;
    }
    // The pool is the sum of the kinds used. For example, lowercase letters with digits give 36. A
    // non-empty password always uses one kind at least, so the pool is never zero.
    const int pool = (lower ? 26 : 0) + (upper ? 26 : 0) + (digit ? 10 : 0) + (other ? 33 : 0);
    // Bits of a password drawn at random from the kinds it uses: an upper bound for chosen ones.
    const double bits = static_cast<double>(characterCount(password)) * std::log2(pool);
    // Below 50 bits the hint is weak, below 75 fair, and otherwise good.
    if (bits < 50)
        return u"Sicurezza: debole (più lunga o più varia è meglio)"_s;
    if (bits < 75)
        return u"Sicurezza: discreta"_s;
    return u"Sicurezza: buona"_s;
}

ProtectBackupDialog::ProtectBackupDialog(QWidget* parent)
    : QDialog(parent) {
    QVBoxLayout* column = dialogColumn(this, u"protect-backup-dialog"_s, u"Proteggi il backup"_s, 440, 12);
    auto* explanation = new QLabel(u"Con una password, solo chi la conosce potrà aprire il backup. "
                                   u"Senza password, qualsiasi copia del programma può leggerlo."_s,
                                   this);
    explanation->setWordWrap(true);
    column->addWidget(explanation);
    password_ = passwordField(u"Password"_s, u"backup-password"_s, this);
    confirmation_ = passwordField(u"Conferma password"_s, u"backup-password-confirmation"_s, this);
    column->addWidget(password_);
    strength_ = new QLabel(this);
    strength_->setObjectName(u"password-strength"_s);
    column->addWidget(strength_);
    column->addWidget(confirmation_);
    column->addWidget(showPasswordToggle({password_, confirmation_}, this));
    // The hint is recomputed on every change of the password field; the confirmation field does
    // not affect it.
    connect(password_->edit(), &QLineEdit::textChanged, this, &ProtectBackupDialog::refreshStrength);
    connect(password_->edit(), &QLineEdit::returnPressed, this, &ProtectBackupDialog::tryExport);
    connect(confirmation_->edit(), &QLineEdit::returnPressed, this, &ProtectBackupDialog::tryExport);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new LabelButton(u"Annulla"_s, ButtonVariant::Text, std::nullopt, this);
    auto* plain = new LabelButton(u"Esporta senza password"_s, ButtonVariant::Outlined, std::nullopt, this);
    auto* protect = new LabelButton(u"Esporta"_s, ButtonVariant::Filled, std::nullopt, this);
    // No button is a default, so Enter reaches the fields' returnPressed, which runs tryExport.
    for (QPushButton* button : {static_cast<QPushButton*>(cancel), static_cast<QPushButton*>(plain),
                                static_cast<QPushButton*>(protect)}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Plain export skips every check, and any typed text is not used.
    connect(plain, &QPushButton::clicked, this, [this] {
        withPassword_ = false;
        accept();
    });
    connect(protect, &QPushButton::clicked, this, &ProtectBackupDialog::tryExport);
    column->addLayout(buttons);
    password_->edit()->setFocus();
}

// The fields let the password go, whatever way the dialog closed.
ProtectBackupDialog::~ProtectBackupDialog() {
    clearSecret(password_->edit());
    clearSecret(confirmation_->edit());
}

void ProtectBackupDialog::refreshStrength() {
    strength_->setText(passwordStrengthHint(password_->text()));
}

void ProtectBackupDialog::tryExport() {
    const QString password = password_->text();
    const bool tooShort = characterCount(password) < minimumLength;
    // A mismatch is reported only once the password is long enough, so at most one of the two
    // errors shows. Focus moves to the field that needs fixing.
    const bool differ = !tooShort && password != confirmation_->text();
    // Setting an empty string removes an error left by an earlier attempt.
    password_->setError(tooShort ? u"La password deve avere almeno 8 caratteri"_s : QString());
    confirmation_->setError(differ ? u"Le password non coincidono"_s : QString());
    if (tooShort)
        password_->edit()->setFocus();
    else if (differ)
        confirmation_->edit()->setFocus();
    else {
        withPassword_ = true;
        accept();
    }
}

ExportProtection ProtectBackupDialog::takeChoice() {
    ExportProtection choice;
    // Takes the password out only when a protected export was chosen, then clears both fields in
    // every case.
    if (withPassword_)
        choice.password = takeSecret(password_->edit());
    clearSecret(password_->edit());
    clearSecret(confirmation_->edit());
    return choice;
}

// A refused dialog yields none. An accepted one yields an ExportProtection, whose password is
// empty for the plain export.
QCoro::Task<std::optional<ExportProtection>> ProtectBackupDialog::ask(QWidget* parent) {
    QPointer<ProtectBackupDialog> dialog = new ProtectBackupDialog(parent);
    QCoro::Task<bool> answering = acceptedOverScrim(dialog);
    if (!co_await answering)
        co_return std::nullopt;
    co_return dialog->takeChoice();
}

} // namespace deduvere
