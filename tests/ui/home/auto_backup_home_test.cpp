/*
 * Tests automatic backups and the backup reminder through the real home screen, against an SQLite
 * file in the working directory. SetUp opens the database, stores the technician's name and
 * creates a "backups" folder. The helpers then read settings back through SQL and widget state
 * through object names. startHome must run after the database is seeded, because it shows the home
 * screen on the PageStack and waits for loading and pending work to finish. TearDown pops the
 * stack and drains work so that no job runs on into the next test.
 */
#include "core/backup/auto_backup.h"
#include "core/storage/app_database.h"
#include "support/await_task.h"
#include "support/fake_file_dialogs.h"
#include "support/fake_keyring.h"
#include "support/shown_home.h"
#include "support/sql_jobs.h"
#include "support/sqlite_file.h"
#include "support/widget_helpers.h"
#include "ui/deduvere_app.h"
#include "ui/dialogs/auto_backup_dialog.h"
#include "ui/home/athlete_card_view.h"
#include "ui/home/home_athlete_grid.h"
#include "ui/home/home_screen.h"
#include "ui/kit/page_stack.h"
#include "ui/kit/notice_strip.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;
using namespace Qt::StringLiterals;

namespace {

class AutoBackupHomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        awaitTask(openedConnection());
        file.exec(
            u"INSERT INTO settings VALUES ('technician_first_name', 'Giulia'), ('technician_last_name', 'Ferri')"_s);
        QDir().mkpath(u"backups"_s);
    }
    void TearDown() override {
        stack.popAll();
        drainPendingWork();
    }

    void storeSheet() {
        // Both statements run in a single exec, and they leave one sheet "s1" with the surname
        // Rossi.
        file.exec(
            u"INSERT INTO athlete_sheets (id, created_at, updated_at) VALUES ('s1', "
            u"'2025-01-01T10:00:00.000', "
            "'2025-01-01T10:00:00.000'); INSERT INTO athlete_fields VALUES ('s1', 'cognome', 'Rossi')"_s);
    }
    void setSetting(const QString& key, const QString& value) {
        // Key and value are spliced into the SQL text unquoted, so callers pass values that hold
        // no single quote.
        file.exec(u"INSERT OR REPLACE INTO settings VALUES ('%1', '%2')"_s.arg(key, value));
    }
    QStringList autoBackupSettings() {
        // "||" joins key and value into one string, and ORDER BY 1 sorts the strings so the list
        // can be compared to a fixed expectation.
        return file.rows(
            u"SELECT setting_key || '=' || value FROM settings WHERE setting_key LIKE 'auto_backup%' "
            "ORDER BY 1"_s);
    }
    QStringList lastBackup() {
        return file.rows(u"SELECT value FROM settings WHERE setting_key = 'last_backup_at'"_s);
    }

    void startHome() {
        home = showHome(stack);
        stack.activateWindow();
        // The home screen loads asynchronously; reading its widgets before loading ends would see
        // an empty list.
        waitUntil([&] { return !home->isLoading(); });
        drainPendingWork();
    }

    AutoBackupDialog* openDialog() {
        home->findChild<QAbstractButton*>(u"auto-backup-button"_s)->click();
        return qobject_cast<AutoBackupDialog*>(waitForTopLevel(u"auto-backup-dialog"_s));
    }

    QString problem(QWidget* dialog) {
        auto* label = dialog->findChild<QLabel*>(u"auto-backup-problem"_s);
        // Returns an empty string while the label is hidden, so tests expect QString() when there
        // is no message.
        return label->isVisible() ? label->text() : QString();
    }

    QString transientMessage() {
        auto* label = stack.findChild<QLabel*>(u"transient-message"_s);
        // The label may not exist yet, hence the null check before isVisible.
        return label && label->isVisible() ? label->text() : QString();
    }

    NoticeStrip* reminder() { return home->findChild<NoticeStrip*>(u"backup-reminder"_s); }
    // The reminder's accessible name serves as its shown text, and it is empty whenever the strip
    // is hidden.
    QString reminderShown() { return reminder()->isVisible() ? reminder()->accessibleName() : QString(); }

    QString folder() const { return QDir::current().absoluteFilePath(u"backups"_s); }

    SqliteFile file;
    PageStack stack;
    HomeScreen* home = nullptr;
};

TEST_F(AutoBackupHomeTest, TheDialogRefusesAFrequencyWithoutAFolderThenStoresTheChoice) {
    FakeKeyring& keyring = installFakeKeyring();
    FakeFileDialogs& dialogs = installFakeFileDialogs();
    storeSheet();
    startHome();
    AutoBackupDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    auto* frequency = dialog->findChild<QComboBox*>(u"auto-backup-frequency"_s);
    auto* keep = dialog->findChild<QSpinBox*>(u"auto-backup-keep"_s);
    auto* protect = dialog->findChild<QCheckBox*>(u"auto-backup-protect"_s);
    auto* password = dialog->findChild<QLineEdit*>(u"auto-backup-password"_s);
    // Defaults: no folder, frequency "Mai", keep 10 with a minimum of 1, protection off and the
    // password field hidden.
    EXPECT_EQ(dialog->findChild<QLabel*>(u"auto-backup-folder"_s)->text(), u"Nessuna cartella scelta"_s);
    EXPECT_EQ(frequency->currentText(), u"Mai"_s);
    EXPECT_EQ(keep->value(), 10);
    EXPECT_EQ(keep->minimum(), 1);
    ASSERT_NE(protect, nullptr);
    EXPECT_FALSE(protect->isChecked());
    EXPECT_FALSE(password->isVisible());

    // Any frequency other than never is refused while no folder is chosen, and the dialog stays
    // open showing the problem.
    for (const QString& often : {u"Ogni giorno"_s, u"Ogni settimana"_s}) {
        frequency->setCurrentText(often);
        buttonWithText(dialog, u"Salva"_s)->click();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(problem(dialog), u"Scegli una cartella per i backup automatici"_s);
    }
    drainPendingWork();
    // The refused saves stored no auto_backup setting.
    EXPECT_EQ(autoBackupSettings(), QStringList());

    dialogs.folderAnswers = {folder()};
    buttonWithText(dialog, u"Scegli cartella"_s)->click();
    // The fake dialog answers with the folder, and the wait lasts until the label shows that path.
    waitUntil([&] { return dialog->findChild<QLabel*>(u"auto-backup-folder"_s)->text() == folder(); });
    EXPECT_EQ(dialogs.asked.back().title, u"Cartella dei backup"_s);
    // The folder chosen answers the message that asked for one.
    EXPECT_EQ(problem(dialog), QString());
    // Read out by what it asks, the choice as its value.
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(frequency);
    EXPECT_EQ(heard->text(QAccessible::Name), u"Frequenza"_s);
    // The loop above left the weekly choice selected, which is why the value reads "Ogni
    // settimana".
    EXPECT_EQ(heard->text(QAccessible::Value), u"Ogni settimana"_s);
    frequency->setCurrentText(u"Ogni giorno"_s);
    keep->setValue(3);
    protect->setChecked(true);
    EXPECT_TRUE(password->isVisible());
    buttonWithText(dialog, u"Salva"_s)->click();
    // Turning on protection without a password is refused in the same way as a missing folder.
    EXPECT_EQ(problem(dialog), u"Inserisci la password dei backup automatici"_s);
    password->setText(u"sette parole"_s);
    buttonWithText(dialog, u"Salva"_s)->click();

    // Stored, and the backup now due is written at once, locked with the password.
    waitUntil([&] { return !lastBackup().isEmpty(); }, 30000);
    EXPECT_EQ(autoBackupSettings(),
              (QStringList{u"auto_backup_folder="_s + folder(), u"auto_backup_frequency=daily"_s,
                           u"auto_backup_keep=3"_s, u"auto_backup_protected=1"_s}));
    // The password goes to the keyring under autoBackupPasswordName. The settings list above holds
    // only the folder, frequency, keep count and a protected flag.
    EXPECT_EQ(keyring.kept[autoBackupPasswordName], QByteArray("sette parole"));
    const QStringList written = QDir(folder()).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written.front().startsWith(u"deduvere_"_s));
    // Importing the written file with the same password proves it opens; an empty error from
    // errorOf means success.
    DatabaseBackupService service;
    EXPECT_EQ(errorOf(service.importProtectedBackupFile(folder() + u"/"_s + written.front(),
                                                        SecretBytes::fromText(u"sette parole"_s))),
              QString());
}

TEST_F(AutoBackupHomeTest, WithoutAKeyringThereIsNoPasswordOption) {
    installFakeKeyring().available = false;
    startHome();
    AutoBackupDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // Without a keyring the protection checkbox and password field are not created at all, so
    // findChild returns null.
    EXPECT_EQ(dialog->findChild<QCheckBox*>(u"auto-backup-protect"_s), nullptr);
    EXPECT_EQ(dialog->findChild<QLineEdit*>(u"auto-backup-password"_s), nullptr);
    dialog->reject();
}

TEST_F(AutoBackupHomeTest, TheReminderCountsTheDaysSinceTheLastBackup) {
    installFakeKeyring();
    // Whole days of 24 hours, whatever clock change lies between.
    auto daysAgo = [](qint64 days) {
        // The extra minute keeps each timestamp just past the whole-day mark, not on it.
        const qint64 micros = (days * 24 * 60 * 60 + 60) * 1'000'000;
        return Timestamp::fromMicroseconds(Timestamp::now().microsecondsSinceEpoch() - micros).toIsoText();
    };
    const QString daysAgo30 = daysAgo(30);
    const QString daysAgo29 = daysAgo(29);
    const struct {
        bool sheets;
        QString last;
        QString shown;
    } cases[] = {
        {true, daysAgo30, u"Ultimo backup: 30 giorni fa"_s},
        {false, daysAgo30, u"Ultimo backup: 30 giorni fa"_s},
        {true, QString(), u"Nessun backup"_s},
        {false, QString(), QString()},
        {true, daysAgo29, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.toStdString() + " " + c.last.toStdString());
        // Each case clears the sheets and the last backup time but keeps the technician settings.
        file.exec(u"DELETE FROM athlete_fields; DELETE FROM athlete_sheets; DELETE FROM settings WHERE "
                  u"setting_key = "
                  "'last_backup_at'"_s);
        if (c.sheets)
            storeSheet();
        if (!c.last.isNull())
            setSetting(u"last_backup_at"_s, c.last);
        startHome();
        EXPECT_EQ(reminderShown(), c.shown);
        // The old home screen is removed and deleted so the next startHome builds a fresh one from
        // the new data.
        stack.removeWidget(home);
        delete home;
    }
}

TEST_F(AutoBackupHomeTest, ExportingFromTheReminderHidesIt) {
    installFakeKeyring();
    FakeFileDialogs& dialogs = installFakeFileDialogs();
    storeSheet();
    startHome();
    ASSERT_EQ(reminderShown(), u"Nessun backup"_s);
    dialogs.savePathAnswers = {QDir::current().absoluteFilePath(u"backup.zav"_s)};
    buttonWithText(reminder(), u"Esporta ora"_s)->click();
    // The fake save dialog supplies the path, and the protection question is answered with an
    // export without a password.
    buttonWithText(waitForTopLevel(u"protect-backup-dialog"_s), u"Esporta senza password"_s)->click();
    waitUntil([&] { return transientMessage() == u"Database esportato"_s; });
    EXPECT_EQ(reminderShown(), QString());
    waitUntil([&] { return !lastBackup().isEmpty(); });
    const std::optional<Timestamp> stored = Timestamp::parseIso(lastBackup().front());
    ASSERT_TRUE(stored);
    // The stored time must lie within a minute of now.
    EXPECT_LT(std::abs(Timestamp::now().microsecondsSinceEpoch() - stored->microsecondsSinceEpoch()),
              60'000'000LL);
}

// A weekly frequency with no last backup makes a backup due as soon as the home screen starts. The
// missing folder turns it into a message naming the path, and nothing is recorded as backed up.
TEST_F(AutoBackupHomeTest, AFailedBackupIsReportedAndTriedAgainAtTheNextStart) {
    installFakeKeyring();
    storeSheet();
    setSetting(u"auto_backup_folder"_s, folder() + u"/gone"_s);
    setSetting(u"auto_backup_frequency"_s, u"weekly"_s);
    startHome();
    waitUntil([&] { return !transientMessage().isEmpty(); });
    EXPECT_EQ(transientMessage(),
              u"Backup automatico non riuscito: La cartella %1/gone non esiste"_s.arg(folder()));
    EXPECT_EQ(lastBackup(), QStringList());
    EXPECT_EQ(reminderShown(), u"Nessun backup"_s);
    stack.removeWidget(home);
    delete home;

    // Once the folder exists, the next start retries the backup, writes one file and hides the
    // reminder.
    QDir().mkpath(folder() + u"/gone"_s);
    startHome();
    waitUntil([&] { return !lastBackup().isEmpty(); });
    EXPECT_EQ(QDir(folder() + u"/gone"_s).entryList(QDir::Files).size(), 1);
    waitUntil([&] { return reminderShown().isEmpty(); });
}

TEST_F(AutoBackupHomeTest, ClosingTheWindowDropsTheBackupBeingWritten) {
    installFakeKeyring();
    storeSheet();
    setSetting(u"auto_backup_folder"_s, folder());
    setSetting(u"auto_backup_frequency"_s, u"daily"_s);
    // The whole application window is used here, so that closing it goes through the same path a
    // user would take.
    auto window = std::make_unique<DeduvereApp>();
    window->show();
    HomeScreen* screen = window->homeScreen();
    // One pass of the event loop at a time, so the window closes as the backup starts.
    const QDeadlineTimer deadline(10000);
    while (!screen->isBackingUp() && !deadline.hasExpired())
        QCoreApplication::processEvents();
    ASSERT_TRUE(screen->isBackingUp());
    window->close();
    waitUntil([&] { return !window->isVisible(); });
    // Closing stops the backup. QDir::Hidden checks that no partial or hidden file stays behind,
    // and no backup time is stored.
    EXPECT_FALSE(screen->isBackingUp());
    drainPendingWork();
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(lastBackup(), QStringList());
}

TEST_F(AutoBackupHomeTest, TheReminderTheSearchTheChipsAndTheCardsShareOneLeftEdge) {
    storeSheet();
    startHome();
    waitUntil([&] { return reminder()->isVisible(); });
    auto leftOf = [&](QWidget* widget) { return widget->mapTo(home, QPoint(0, 0)).x(); };
    auto* grid = home->findChild<HomeAthleteGrid*>();
    // cardRect is in viewport coordinates, so it is mapped from the viewport rather than from the
    // view.
    const int cardLeft = grid->cardView()->viewport()->mapTo(home, grid->cardView()->cardRect(0).topLeft()).x();
    EXPECT_EQ(leftOf(reminder()->findChild<QLabel*>()), cardLeft);
    EXPECT_EQ(leftOf(home->findChild<QLineEdit*>(u"athlete-search"_s)), cardLeft);
    // The chip text carries the count of athletes, one here from storeSheet.
    EXPECT_EQ(leftOf(buttonWithText(home, u"Tutti (1)"_s)), cardLeft);
}

} // namespace
