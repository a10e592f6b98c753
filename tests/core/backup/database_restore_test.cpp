/*
 * Tests restoring a damaged database from a backup. prepare fills a fresh database with settings
 * and two sheets, writes a plain and a password-protected backup of it, replaces the sheets with a
 * different one, closes the database and damages pages of the given tables, keeping the damaged
 * bytes. restore runs restoreDatabaseFromBackup under a fixed clock, so the name the damaged file
 * is set aside under is known, and turns success or an AppError into text. Successful restores
 * must set that file aside unchanged and bring back the backup's sheets; refused ones must leave
 * the damaged file as the only one, unchanged and still readable.
 */
#include "core/backup/database_backup_service.h"
#include "core/backup/database_restore.h"
#include "core/platform/timestamp.h"
#include "core/storage/app_database.h"
#include "support/await_task.h"
#include "support/damaged_database.h"
#include "support/file_bytes.h"
#include "support/sql_jobs.h"
#include "support/sqlite_file.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;

namespace {

constexpr KdfParameters testKdf{10, 8, 1};
const QString password = QStringLiteral("Freccia d’oro 2025");
const Technician coach{QStringLiteral("Giulia"), QStringLiteral("Ferri")};
const QStringList coachSettings{"technician_first_name|Giulia", "technician_last_name|Ferri"};
const QStringList allSettings{"branding_organization|ASD Arco Alto", "technician_first_name|Giulia",
                              "technician_last_name|Ferri", "theme_mode|dark"};
// Matches the minute set by the clock in restore; the seconds do not appear in the name.
const QString asideName = QStringLiteral("deduvere_danneggiato_2025-03-05_1407.sqlite");

// The surname of each sheet with whether it counts as imported.
QStringList sheetsOf(SqliteFile& file) {
    // Lists each sheet as surname and imported flag, sorted by that text; a sheet without a
    // cognome field would not appear.
    return file.rows(QStringLiteral(
        "SELECT f.value || '|' || s.is_imported FROM athlete_sheets s "
        "JOIN athlete_fields f ON f.athlete_id = s.id AND f.field_key = 'cognome' ORDER BY 1"));
}

// Only files, sorted by name, so a leftover or a missing set-aside copy changes the list.
QStringList databaseFolder() {
    return QDir(QStringLiteral("databases")).entryList(QDir::Files, QDir::Name);
}

// A coach's database with settings and sheets, saved as two backups, one of them protected; then
// it holds other sheets and is damaged, in the tables given.
class DatabaseRestoreTest : public ::testing::Test {
protected:
    // The order matters. The backups are written while b1 and b2 exist, so only the damaged file
    // holds d1 and its check row. The database is closed before its pages are damaged, and the
    // bytes are read after, giving the exact file a restore must keep.
    void prepare(const QStringList& damaged) {
        awaitTask(openedConnection());
        SqliteFile file;
        file.exec(QStringLiteral(
            "INSERT INTO settings VALUES ('technician_first_name', 'Giulia'), ('technician_last_name', "
            "'Ferri'), "
            "('theme_mode', 'dark'), ('branding_organization', 'ASD Arco Alto');"
            "INSERT INTO athlete_sheets (id, created_at, updated_at, author_first_name, author_last_name) "
            "VALUES "
            "('b1', '2025-01-01T10:00:00.000', '2025-01-01T10:00:00.000', 'Giulia', 'Ferri'),"
            "('b2', '2025-01-02T10:00:00.000', '2025-01-02T10:00:00.000', 'Marco', 'Neri');"
            "INSERT INTO athlete_fields VALUES ('b1', 'cognome', 'Rossi'), ('b2', 'cognome', 'Verdi')"));
        awaitTask(service.writeBackupFile(plainBackup));
        awaitTask(
            service.writeProtectedBackupFile(lockedBackup, SecretBytes::fromText(password), {}, testKdf));
        file.exec(QStringLiteral("DELETE FROM athlete_fields; DELETE FROM athlete_sheets;"
                                 "INSERT INTO athlete_sheets (id, created_at, updated_at) VALUES "
                                 "('d1', '2025-02-01T10:00:00.000', '2025-02-01T10:00:00.000');"
                                 "INSERT INTO athlete_fields VALUES ('d1', 'cognome', 'Bianchi');"
                                 "INSERT INTO athlete_checks VALUES ('d1', 'divTrad', 1)"));
        awaitTask(AppDatabase::instance().close());
        for (const QString& object : damaged)
            damagePageOf(object);
        damagedBytes = readFileBytes(databaseFilePath());
    }

    // What the restore of the backup at path yields: "true" or the text of its error.
    QString restore(const QString& path, std::optional<QString> givenPassword = std::nullopt) {
        // The replacement clock holds for this call only and fixes the time used to name the
        // set-aside file.
        const Timestamp::ClockReplacement clock([] {
            return Timestamp::fromLocal(QDateTime(QDate(2025, 3, 5), QTime(14, 7, 31), Qt::LocalTime));
        });
        std::optional<SecretBytes> secret;
        if (givenPassword)
            secret = SecretBytes::fromText(*givenPassword);
        try {
            // The technician passed here decides ownership: b1, written under the same name, stays
            // the coach's, while b2 is expected to count as imported.
            awaitTask(restoreDatabaseFromBackup(service, path, std::move(secret), coach));
            return QStringLiteral("true");
        } catch (const AppError& error) {
            return error.message();
        }
    }

    const QString plainBackup = QDir::current().absoluteFilePath(QStringLiteral("backup.zav"));
    const QString lockedBackup = QDir::current().absoluteFilePath(QStringLiteral("locked.zav"));
    DatabaseBackupService service;
    QByteArray damagedBytes;
};

struct Restored {
    const char* name;
    bool locked;
    QStringList damaged;
    QStringList settings;
};

class SuccessfulRestoreTest : public DatabaseRestoreTest, public ::testing::WithParamInterface<Restored> {};

TEST_P(SuccessfulRestoreTest, SetsTheDamagedFileAsideAndHoldsTheBackupWithTheCoachsSettings) {
    const Restored& c = GetParam();
    prepare(c.damaged);
    if (c.locked)
        EXPECT_EQ(restore(lockedBackup, password), QStringLiteral("true"));
    else
        EXPECT_EQ(restore(plainBackup), QStringLiteral("true"));
    // Exactly the new database and the set-aside copy must be in the folder.
    EXPECT_EQ(databaseFolder(), (QStringList{QStringLiteral("deduvere.sqlite"), asideName}));
    // The set-aside copy must be byte for byte the damaged file taken in prepare.
    EXPECT_TRUE(readFileBytes(QStringLiteral("databases/") + asideName) == damagedBytes);
    SqliteFile file;
    // The coach's own sheet stays the coach's, the other coach's counts as imported.
    EXPECT_EQ(sheetsOf(file), (QStringList{"Rossi|0", "Verdi|1"}));
    EXPECT_EQ(file.rows(QStringLiteral("SELECT setting_key || '|' || value FROM settings ORDER BY 1")),
              c.settings);
    EXPECT_EQ(file.scalar(QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));
}

// The first case restores the plain backup with only the checks table damaged and expects all
// settings. The second restores the protected one with settings damaged too and expects only the
// technician's two settings. Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Backups, SuccessfulRestoreTest,
    ::testing::Values(Restored{"plain", false, {QStringLiteral("athlete_checks")}, allSettings},
                      Restored{"protectedWithUnreadableSettings",
                               true,
                               {QStringLiteral("athlete_checks"), QStringLiteral("settings")},
                               coachSettings}),
    [](const auto& test) { return std::string(test.param.name); });

struct Refused {
    const char* name;
    QString chosen; // relative to the working folder
    std::optional<QString> password;
    QString outcome;
};

class FailedRestoreTest : public DatabaseRestoreTest, public ::testing::WithParamInterface<Refused> {};

// other.zav is plain text, and tampered.zav is the plain backup with one bit flipped in its middle
// byte; each case also names the password it supplies and the message expected.
TEST_P(FailedRestoreTest, LeavesTheDamagedFileWhereItWasAndNothingElse) {
    const Refused& c = GetParam();
    prepare({QStringLiteral("athlete_checks")});
    writeFileBytes(QStringLiteral("other.zav"), "non è un backup");
    QByteArray tampered = readFileBytes(plainBackup);
    tampered[tampered.size() / 2] = static_cast<char>(tampered[tampered.size() / 2] ^ 0x20);
    writeFileBytes(QStringLiteral("tampered.zav"), tampered);
    EXPECT_EQ(restore(QDir::current().absoluteFilePath(c.chosen), c.password), c.outcome);
    // No copy is set aside, and the damaged file keeps every byte it had.
    EXPECT_EQ(databaseFolder(), QStringList{QStringLiteral("deduvere.sqlite")});
    EXPECT_TRUE(readFileBytes(databaseFilePath()) == damagedBytes);
    // The program goes on with the damaged file.
    const auto database = awaitTask(openedConnection());
    // Reopening still reads d1's field, so the program can go on using the damaged file after a
    // refused restore.
    EXPECT_EQ(awaitTask(querySql(*database, QStringLiteral("SELECT value FROM athlete_fields"))).front(),
              QVariantList{QStringLiteral("Bianchi")});
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailedRestoreTest,
    ::testing::Values(
        Refused{"notABackup", QStringLiteral("other.zav"), std::nullopt, QStringLiteral("File ZAV non valido")},
        Refused{"tamperedBackup",
                QStringLiteral("tampered.zav"),
                std::nullopt,
                QStringLiteral("File ZAV danneggiato o non autentico")},
        Refused{"wrongPassword",
                QStringLiteral("locked.zav"),
                QStringLiteral("arco"),
                QStringLiteral("Password errata o backup danneggiato")}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
