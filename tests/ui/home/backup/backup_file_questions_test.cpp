/*
 * Tests the file-dialog and password-prompt flows that wrap database export, import and restore.
 * The fixture opens the database, stores the technician's name and saves one photographed sheet.
 * FakeFileDialogs answers each dialog from a queue of paths, where nullopt means cancel, and
 * records each request. FakePasswordPrompt answers from queued protections and passwords, counting
 * export questions and recording the problem shown with each import question.
 */
#include "core/backup/envelope/zav_backup_codec.h"
#include "core/storage/app_database.h"
#include "core/storage/athlete_repository.h"
#include "support/await_task.h"
#include "support/fake_file_dialogs.h"
#include "support/fake_password_prompt.h"
#include "support/file_bytes.h"
#include "support/photographed_sheet.h"
#include "support/sql_jobs.h"
#include "support/sqlite_file.h"
#include "ui/home/backup/backup_file_questions.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;

namespace {

// A cheap key-derivation cost for backups the test writes itself. Exports made through the prompt
// use the default cost, hence their 60-second timeouts.
constexpr KdfParameters testKdf{10, 8, 1};
const QString password = QStringLiteral("Freccia d’oro 2025");
// The problem text the prompt receives after a wrong password.
const QString wrongMessage = QStringLiteral("Password errata o backup danneggiato");

// A database with the technician and one photographed sheet of another coach's.
class BackupFileQuestionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        awaitTask(openedConnection());
        file.exec(
            QStringLiteral("INSERT OR REPLACE INTO settings VALUES ('technician_first_name', 'Giulia'), "
                           "('technician_last_name', 'Ferri')"));
        awaitTask(AthleteRepository().save(photographedSheet()));
    }

    void emptySheets() {
        // Empties the sheets and every table tied to them, so sheetCount reads "0" before an
        // import.
        file.exec(
            QStringLiteral("DELETE FROM athlete_fields; DELETE FROM athlete_checks; DELETE FROM assessments; "
                           "DELETE FROM athlete_sheets;"));
    }

    QString sheetCount() { return file.scalar(QStringLiteral("SELECT count(*) FROM athlete_sheets")); }

    SqliteFile file;
    // Installed as a member initialiser, the fakes are in place before SetUp runs.
    FakeFileDialogs& dialogs = installFakeFileDialogs();
    FakePasswordPrompt prompt;
    DatabaseBackupService service;
};

TEST_F(BackupFileQuestionsTest, ExportAndImportGoThroughTheFileDialogs) {
    // An empty ExportProtection means an export with no password.
    prompt.exportAnswers.push_back(ExportProtection{});
    dialogs.savePathAnswers = {std::nullopt, QStringLiteral("chosen.zav")};
    // A sheet the program cannot read stays out of the backup, and the export tells so.
    file.exec(QStringLiteral("INSERT INTO athlete_sheets (id, created_at, updated_at) "
                             "VALUES ('late', 'ieri', '2025-01-01T10:00:00.000')"));
    // The first save dialog is cancelled, so the export returns nullopt and writes nothing.
    EXPECT_EQ(awaitTask(exportDatabaseAsking(service, prompt)), std::nullopt);
    EXPECT_FALSE(QFile::exists(QStringLiteral("chosen.zav")));
    EXPECT_EQ(awaitTask(exportDatabaseAsking(service, prompt)), std::optional<int>(1));
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[1].title, QStringLiteral("Esporta database"));
    EXPECT_EQ(dialogs.asked[1].proposedName, QStringLiteral("deduvere_backup.zav"));
    EXPECT_TRUE(
        ZavBackupCodec().decrypt(readFileBytes(QStringLiteral("chosen.zav"))).startsWith("{\"format\":1,"));

    emptySheets();
    dialogs.openPathAnswers = {std::nullopt, QStringLiteral("chosen.zav")};
    // The first open dialog is cancelled. The second imports the file, and the result holds one
    // entry.
    EXPECT_FALSE(awaitTask(importDatabaseAsking(service, prompt)));
    EXPECT_EQ(awaitTask(importDatabaseAsking(service, prompt)).value_or(QStringList()).size(), 1);
    EXPECT_EQ(dialogs.asked[2].title, QStringLiteral("Importa database"));
    EXPECT_EQ(dialogs.asked[2].filter.name, QStringLiteral("Custom"));
    EXPECT_EQ(dialogs.asked[2].filter.patterns, QStringList{QStringLiteral("*.zav")});
    EXPECT_EQ(sheetCount(), QStringLiteral("1"));
}

TEST_F(BackupFileQuestionsTest, TheDialogsChooseTheFormatAndAskAgainAfterAWrongPassword) {
    dialogs.savePathAnswers = {std::nullopt, QStringLiteral("a.zav"), QStringLiteral("b.zav"),
                               QStringLiteral("c.zav")};
    // The save answers and prompt answers are consumed in order. A cancelled save dialog never
    // reaches the prompt, so a.zav pairs with the first prompt answer, nullopt, which cancels the
    // export.
    prompt.exportAnswers.push_back(std::nullopt);
    prompt.exportAnswers.push_back(ExportProtection{});
    prompt.exportAnswers.push_back(withPassword(password));

    EXPECT_FALSE(awaitTask(exportDatabaseAsking(service, prompt)));
    EXPECT_EQ(prompt.exportQuestions, 0); // asked only once a target is chosen
    EXPECT_FALSE(awaitTask(exportDatabaseAsking(service, prompt)));
    EXPECT_FALSE(QFile::exists(QStringLiteral("a.zav")));
    EXPECT_TRUE(awaitTask(exportDatabaseAsking(service, prompt)));
    // b.zav and c.zav share their first three bytes and differ in the fourth, which sets the
    // unprotected export apart from the protected one.
    EXPECT_EQ(readFileBytes(QStringLiteral("b.zav")).left(4), QByteArray("\x43\x52\x56\x01", 4));
    EXPECT_TRUE(awaitTask(exportDatabaseAsking(service, prompt), std::chrono::seconds(60)));
    const QByteArray locked = readFileBytes(QStringLiteral("c.zav"));
    EXPECT_EQ(locked.left(4), QByteArray("\x43\x52\x56\x02", 4));
    // The default cost is written in the header: N = 2^17, r = 8, p = 1.
    EXPECT_EQ(locked.mid(4, 9), QByteArray("\x11\x00\x00\x00\x08\x00\x00\x00\x01", 9));

    // Importing b.zav asks no password, so "sbagliata" stays queued for the first c.zav import.
    // That import is refused once, asked again with wrongMessage, and then accepts the right
    // password. The third import takes nullopt and gives up.
    dialogs.openPathAnswers = {QStringLiteral("b.zav"), QStringLiteral("c.zav"), QStringLiteral("c.zav")};
    prompt.importAnswers = {QStringLiteral("sbagliata"), password, std::nullopt};
    emptySheets();
    EXPECT_TRUE(awaitTask(importDatabaseAsking(service, prompt)));
    EXPECT_TRUE(prompt.importProblems.empty()); // today's format asks nothing
    EXPECT_EQ(sheetCount(), QStringLiteral("1"));

    emptySheets();
    EXPECT_TRUE(awaitTask(importDatabaseAsking(service, prompt), std::chrono::seconds(60)));
    EXPECT_EQ(prompt.importProblems, (std::vector<std::optional<QString>>{std::nullopt, wrongMessage}));
    EXPECT_EQ(sheetCount(), QStringLiteral("1"));

    emptySheets();
    EXPECT_FALSE(awaitTask(importDatabaseAsking(service, prompt), std::chrono::seconds(60)));
    // Three questions in total: two from the second import and one from the third.
    EXPECT_EQ(prompt.importProblems.size(), 3u);
    EXPECT_EQ(sheetCount(), QStringLiteral("0"));
    // Nothing of the password reaches the database.
    EXPECT_FALSE(readFileBytes(databaseFilePath()).contains(password.toUtf8()));
}

// locked.zav holds the database before the "societa" field is added, so a successful restore must
// drop that field.
TEST_F(BackupFileQuestionsTest, ARestoreGivenUpAtAnyQuestionLeavesTheFileAsItWas) {
    awaitTask(service.writeProtectedBackupFile(QStringLiteral("locked.zav"), SecretBytes::fromText(password),
                                               {}, testKdf));
    file.exec(
        QStringLiteral("INSERT INTO athlete_fields VALUES ('1700000000000000', 'societa', 'Arco Alto')"));
    const QStringList before = file.allDataRows();
    const QString locked = QDir::current().absoluteFilePath(QStringLiteral("locked.zav"));
    dialogs.openPathAnswers = {std::nullopt, locked, locked};
    prompt.importAnswers = {QStringLiteral("arco"), std::nullopt, password};

    // The first restore is cancelled at the file dialog, before any password question.
    EXPECT_FALSE(awaitTask(restoreDatabaseAsking(service, prompt, std::nullopt)));
    EXPECT_EQ(dialogs.asked.at(0).title, QStringLiteral("Ripristina da backup"));
    EXPECT_TRUE(prompt.importProblems.empty());
    // The second restore fails on "arco" and is then cancelled. The databases folder still holds
    // only the one file, and the data match the rows read before.
    EXPECT_FALSE(awaitTask(restoreDatabaseAsking(service, prompt, std::nullopt)));
    EXPECT_EQ(prompt.importProblems, (std::vector<std::optional<QString>>{std::nullopt, wrongMessage}));
    EXPECT_EQ(QDir(QStringLiteral("databases")).entryList(QDir::Files),
              QStringList{QStringLiteral("deduvere.sqlite")});
    // The connection is opened again before the rows are read back.
    awaitTask(openedConnection());
    EXPECT_EQ(file.allDataRows(), before);

    // The right password restores the backup, without the later field.
    EXPECT_TRUE(awaitTask(restoreDatabaseAsking(service, prompt, std::nullopt)));
    // A new SqliteFile reads the restored database.
    SqliteFile restored;
    EXPECT_EQ(
        restored.scalar(QStringLiteral("SELECT count(*) FROM athlete_fields WHERE field_key = 'societa'")),
        QStringLiteral("0"));
    EXPECT_EQ(restored.scalar(QStringLiteral("SELECT count(*) FROM athlete_sheets")), QStringLiteral("1"));
}

} // namespace
