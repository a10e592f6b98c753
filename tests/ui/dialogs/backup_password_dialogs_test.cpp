/*
 * Tests the two backup password dialogs: one asks for a new password to protect an export, the
 * other asks for the password of a backup being imported. The static ask functions are started
 * over a shown window. Each test then finds the dialog as a top-level widget by object name,
 * drives it by typing, keys or clicks, and awaits the task to check what it yields. The protect
 * dialog is also built directly as a widget, to check its validation messages, its show-password
 * toggle and its strength hint. Fields are found by object name, and their error text is read from
 * the TextField that wraps them.
 */
#include "support/await_task.h"
#include "support/widget_helpers.h"
#include "ui/dialogs/backup_password_dialog.h"
#include "ui/dialogs/protect_backup_dialog.h"
#include "ui/kit/text_field.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;

namespace {

// Returns null when no descendant has that object name, and the tests use the result without
// checking, so these names must match the dialogs' own.
QLineEdit* edit(QWidget* dialog, const char* objectName) {
    return dialog->findChild<QLineEdit*>(QString::fromLatin1(objectName));
}

// Relies on every password line edit sitting directly inside a TextField; qobject_cast yields null
// for any other parent.
QString errorUnder(QLineEdit* field) {
    return qobject_cast<TextField*>(field->parentWidget())->error();
}

// Reduces an outcome to its password bytes so a case can be compared with a plain optional. A
// cancel (no choice) and an export without password (a choice with no password) both give nullopt,
// and the cancelled column tells them apart.
std::optional<QByteArray> bytesOf(const std::optional<ExportProtection>& choice) {
    if (!choice || !choice->password)
        return std::nullopt;
    return choice->password->view().toByteArray();
}

// Both fields are filled with the same password before each way out. Even so, "Esporta senza
// password" must yield a choice with no password. The password mixes an accented letter and an
// emoji, so the expected bytes are its UTF-8 encoding.
TEST(ProtectBackupDialogTest, EachWayOutYieldsItsChoice) {
    const struct {
        const char* way;
        bool cancelled;
        std::optional<QByteArray> password;
    } cases[] = {
        {"Annulla", true, std::nullopt},
        {"Escape", true, std::nullopt},
        {"Esporta senza password", false, std::nullopt},
        {"Esporta", false, QByteArray("Arco più forte 🎯")},
        {"Enter in Conferma password", false, QByteArray("Arco più forte 🎯")},
    };
    QWidget window;
    window.resize(800, 600);
    window.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        auto asking = ProtectBackupDialog::ask(&window);
        QWidget* dialog = waitForTopLevel(QStringLiteral("protect-backup-dialog"));
        edit(dialog, "backup-password")->insert(QStringLiteral("Arco più forte 🎯"));
        edit(dialog, "backup-password-confirmation")->insert(QStringLiteral("Arco più forte 🎯"));
        const QString way = QString::fromLatin1(c.way);
        // For the button cases the case text doubles as the button's label; only Escape and Enter
        // are handled apart.
        if (way == QStringLiteral("Escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (way.startsWith(QStringLiteral("Enter")))
            QTest::keyClick(edit(dialog, "backup-password-confirmation"), Qt::Key_Return);
        else
            buttonWithText(dialog, way)->click();
        const std::optional<ExportProtection> choice = awaitTask(std::move(asking));
        // An empty optional means the dialog was cancelled rather than answered.
        EXPECT_EQ(!choice, c.cancelled);
        EXPECT_EQ(bytesOf(choice), c.password);
        // Handles what the closed dialog leaves queued before the next case looks for a new
        // top-level with the same object name.
        QCoreApplication::processEvents();
    }
}

// Built directly rather than through ask, so result() can be read. Each invalid case clicks
// Esporta, which must leave the dialog shown with result 0 and put the message under the field at
// fault. Seven emoji are fourteen UTF-16 units yet still too short, so length is counted in
// characters, not QString::size(). The mismatched pair differs only in letter case, so the
// comparison is case-sensitive.
TEST(ProtectBackupDialogTest, AShortOrMismatchedPasswordKeepsTheDialogOpenWithTheReason) {
    ProtectBackupDialog dialog;
    dialog.show();
    QLineEdit* password = edit(&dialog, "backup-password");
    QLineEdit* confirmation = edit(&dialog, "backup-password-confirmation");
    QAbstractButton* exportButton = buttonWithText(&dialog, QStringLiteral("Esporta"));
    const struct {
        const char* what;
        QString password;
        QString confirmation;
        QString passwordError;
        QString confirmationError;
    } cases[] = {
        {"nothing typed", {}, {}, QStringLiteral("La password deve avere almeno 8 caratteri"), {}},
        {"seven characters",
         QStringLiteral("arco-70"),
         QStringLiteral("arco-70"),
         QStringLiteral("La password deve avere almeno 8 caratteri"),
         {}},
        // Seven characters, fourteen UTF-16 units.
        {"seven characters beyond the BMP",
         QStringLiteral("🎯🎯🎯🎯🎯🎯🎯"),
         QStringLiteral("🎯🎯🎯🎯🎯🎯🎯"),
         QStringLiteral("La password deve avere almeno 8 caratteri"),
         {}},
        {"confirmation differs",
         QStringLiteral("arco-ricurvo"),
         QStringLiteral("arco-Ricurvo"),
         {},
         QStringLiteral("Le password non coincidono")},
    };
    // The fields are overwritten on every pass, so each case also checks that the previous case's
    // message is replaced or cleared; for example, the mismatch case expects no password error.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        password->setText(c.password);
        confirmation->setText(c.confirmation);
        exportButton->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_EQ(errorUnder(password), c.passwordError);
        EXPECT_EQ(errorUnder(confirmation), c.confirmationError);
    }
    // Only the confirmation changes, making it equal to "arco-ricurvo", so the same click is now
    // accepted and the confirmation error goes away.
    confirmation->setText(QStringLiteral("arco-ricurvo"));
    exportButton->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(errorUnder(confirmation), QString());
    // The password comes out as bytes, and afterwards both fields are emptied.
    const ExportProtection choice = dialog.takeChoice();
    ASSERT_TRUE(choice.password);
    EXPECT_EQ(choice.password->view(), QByteArrayView("arco-ricurvo"));
    // The fields no longer hold it.
    EXPECT_EQ(password->text(), QString());
    EXPECT_EQ(confirmation->text(), QString());
}

// One checkbox switches the echo mode of both fields together, and a second click restores
// Password. The table gives the hint's steps: empty gives no hint; under eight characters is too
// short; eight lowercase letters is weak; letters and digits of both cases is fair; sixteen mixed
// characters with symbols is good. Seven emoji still count as too short.
TEST(ProtectBackupDialogTest, TheToggleShowsBothFieldsAndTheHintFollowsTheTyping) {
    ProtectBackupDialog dialog;
    dialog.show();
    QLineEdit* password = edit(&dialog, "backup-password");
    auto* toggle = dialog.findChild<QCheckBox*>(QStringLiteral("show-password"));
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    toggle->click();
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(edit(&dialog, "backup-password-confirmation")->echoMode(), QLineEdit::Normal);
    toggle->click();
    EXPECT_EQ(edit(&dialog, "backup-password-confirmation")->echoMode(), QLineEdit::Password);

    // Typed key by key, so the label must be updated from the typing itself and not only when the
    // dialog is built.
    QTest::keyClicks(password, QStringLiteral("abcdefgh"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("password-strength"))->text(),
              passwordStrengthHint(QStringLiteral("abcdefgh")));

    const struct {
        QString password;
        QString hint;
    } hints[] = {
        {{}, {}},
        {QStringLiteral("abc"), QStringLiteral("Troppo corta: almeno 8 caratteri")},
        {QStringLiteral("abcdefgh"), QStringLiteral("Sicurezza: debole (più lunga o più varia è meglio)")},
        {QStringLiteral("abcdefgh12AB"), QStringLiteral("Sicurezza: discreta")},
        {QStringLiteral("Xq7!mR2#vL9$pW4&"), QStringLiteral("Sicurezza: buona")},
        {QStringLiteral("🎯🎯🎯🎯🎯🎯🎯"), QStringLiteral("Troppo corta: almeno 8 caratteri")},
    };
    for (const auto& h : hints)
        EXPECT_EQ(passwordStrengthHint(h.password), h.hint) << h.password.toStdString();
}

// A message passed to ask appears under the field at once, and cancelling yields nullopt. With no
// message the field starts clean. Clicking Importa on an empty field keeps the dialog open with a
// prompt, and Return then submits. The typed right single quotation mark arrives as its three
// UTF-8 bytes.
TEST(BackupPasswordDialogTest, ShowsWhyTheLastPasswordFailedAndYieldsTheNextOne) {
    const QString wrong = QStringLiteral("Password errata o backup danneggiato");
    QWidget window;
    window.resize(800, 600);
    window.show();

    auto cancelled = BackupPasswordDialog::ask(&window, wrong);
    QWidget* dialog = waitForTopLevel(QStringLiteral("backup-password-dialog"));
    EXPECT_EQ(errorUnder(edit(dialog, "backup-password")), wrong);
    buttonWithText(dialog, QStringLiteral("Annulla"))->click();
    EXPECT_FALSE(awaitTask(std::move(cancelled)));
    QCoreApplication::processEvents();

    auto asking = BackupPasswordDialog::ask(&window, std::nullopt);
    dialog = waitForTopLevel(QStringLiteral("backup-password-dialog"));
    QLineEdit* password = edit(dialog, "backup-password");
    EXPECT_EQ(errorUnder(password), QString());
    buttonWithText(dialog, QStringLiteral("Importa"))->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(errorUnder(password), QStringLiteral("Inserisci la password"));
    password->insert(QStringLiteral("Freccia d’oro"));
    QTest::keyClick(password, Qt::Key_Return);
    const std::optional<SecretBytes> typed = awaitTask(std::move(asking));
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->view(), QByteArrayView("Freccia d\xe2\x80\x99oro"));
}

} // namespace
