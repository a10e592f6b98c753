/*
 * Runs AutoBackup::runIfDue against a real database holding one sheet, with the frequency set to
 * daily and the last backup months before the replaced clock. That makes the first run due. The
 * tests check that the file is written and pruned, that last_backup_at moves, and that the result
 * imports back, with or without a password from a fake keyring. They also check that a failure or
 * a stop leaves no file and keeps the earlier time.
 */
#include "core/backup/auto_backup.h"
#include "core/backup/envelope/protected_backup_streams.h"
#include "core/storage/app_database.h"
#include "core/storage/athlete_repository.h"
#include "support/await_task.h"
#include "support/fake_keyring.h"
#include "support/sql_jobs.h"
#include "support/sqlite_file.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace deduvere;
using namespace deduvere::test;
using namespace Qt::StringLiterals;

namespace {

// This is far enough before now that a daily backup is due.
const QString earlierBackup = u"2025-01-01T08:00:00.000"_s;
// This is the name for now's local minute, 12:15 on 2025-03-10.
const QString backupName = u"deduvere_2025-03-10_1215.zav"_s;

class AutoBackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        awaitTask(openedConnection());
        // Notes long enough that the backup outgrows a small file-size limit.
        AthleteRepository repository;
        awaitTask(repository.save(AthleteSheet({.id = u"1"_s,
                                                .createdAt = now,
                                                .updatedAt = now,
                                                .fields = {{u"cognome"_s, u"Rossi"_s},
                                                           {u"dataScheda"_s, u"2025-03-01"_s},
                                                           {u"note"_s, QString(200000, u'è')}}})));
        // The path is relative, so it resolves against the test's current directory, just as the
        // relative folder settings below do.
        QDir().mkpath(u"backups"_s);
        setSetting(u"auto_backup_frequency"_s, u"daily"_s);
        setSetting(u"last_backup_at"_s, earlierBackup);
    }

    void setSetting(const QString& key, const QString& value) {
        file.exec(u"INSERT OR REPLACE INTO settings VALUES ('%1', '%2')"_s.arg(key, value));
    }
    void setFolder(const QString& folder) { setSetting(u"auto_backup_folder"_s, folder); }
    // This holds one element when the setting exists.
    QStringList lastBackup() {
        return file.rows(u"SELECT value FROM settings WHERE setting_key = 'last_backup_at'"_s);
    }
    static QStringList filesIn(const QString& folder) {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }

    static void touch(const QString& path) {
        QFile touched(path);
        if (!touched.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the test file");
    }

    // The sheets an empty database holds after importing the file.
    int importedSheets(const QString& path, std::optional<QString> password = std::nullopt) {
        // The tables are emptied first, so the count returned is only what the import brought in.
        file.exec(u"DELETE FROM athlete_fields; DELETE FROM athlete_checks; DELETE FROM assessments; "
                  "DELETE FROM athlete_sheets;"_s);
        DatabaseBackupService service;
        if (password)
            return int(awaitTask(service.importProtectedBackupFile(path, SecretBytes::fromText(*password))).size());
        return int(awaitTask(service.importBackupFile(path)).size());
    }

    const Timestamp now = *Timestamp::parseIso(u"2025-03-10T12:15:30"_s);
    // Timestamp's clock returns the fixed now, so the file name and the stored backup time can be
    // predicted.
    const Timestamp::ClockReplacement clock{[this] { return now; }};
    SqliteFile file;
};

TEST_F(AutoBackupTest, WritesTheBackupNotesItsTimeAndKeepsOnlyTheNewest) {
    setFolder(QDir::current().absoluteFilePath(u"backups"_s));
    // Of our four dated files after the run, the new one and 2025-03-09 stay, while 2025-03-08 and
    // 2024-03-09 are deleted. Files whose names are not ours are never touched.
    setSetting(u"auto_backup_keep"_s, u"2"_s);
    const QStringList kept = {u"deduvere_notes.zav"_s, u"x.zav"_s, u"deduvere_2025-01-01_1200.zav.tmp"_s,
                              u"deduvere_2025-03-09_1200.zav"_s};
    for (const QString& name :
         kept + QStringList{u"deduvere_2025-03-08_1200.zav"_s, u"deduvere_2024-03-09_1200.zav"_s})
        touch(u"backups/"_s + name);

    // A run that writes a backup returns the time it recorded.
    EXPECT_EQ(awaitTask(AutoBackup().runIfDue()), now);

    QStringList expected = kept + QStringList{backupName};
    expected.sort();
    EXPECT_EQ(filesIn(u"backups"_s), expected);
    EXPECT_EQ(lastBackup(), QStringList{now.toIsoText()});
    EXPECT_EQ(importedSheets(u"backups/"_s + backupName), 1);
    // Written a moment ago: not due again.
    EXPECT_EQ(awaitTask(AutoBackup().runIfDue()), std::nullopt);
}

TEST_F(AutoBackupTest, APasswordInTheKeyringLocksTheBackup) {
    FakeKeyring& keyring = installFakeKeyring();
    // The protected flag makes the run take this password from the keyring.
    keyring.kept[autoBackupPasswordName] = "sette parole segrete";
    setFolder(u"backups"_s);
    setSetting(u"auto_backup_protected"_s, u"1"_s);

    awaitTask(AutoBackup().runIfDue());

    // The resulting file must be a protected backup, and importing it needs the same password.
    EXPECT_TRUE(isProtectedBackupFile(u"backups/"_s + backupName));
    EXPECT_EQ(importedSheets(u"backups/"_s + backupName, u"sette parole segrete"_s), 1);
}

// Ignores SIGXFSZ and limits the size of files this process writes, while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        // The old limit is restored before the old signal handler, the reverse of the
        // constructor's order.
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int);
};

// For each cause, the run must fail with a message and leave last_backup_at at its earlier value.
// It must also leave no backup file, and the folder empty apart from the regular file of the
// second case.
TEST_F(AutoBackupTest, AFailureLeavesNoFileAndTheNextStartTriesAgain) {
    FakeKeyring& keyring = installFakeKeyring();
    const QString folder = QDir::current().absoluteFilePath(u"backups"_s);
    const struct {
        const char* why;
        QString folder;
        std::function<void()> prepare;
        QString error; // the start of the message
        std::function<std::unique_ptr<FileSizeLimit>()> limit;
    } cases[] = {
        {"folder removed", folder + u"/gone"_s, [] {}, u"La cartella %1/gone non esiste"_s.arg(folder), {}},
        {"a regular file",
         folder + u"/plain"_s,
         [&] { touch(folder + u"/plain"_s); },
         u"%1/plain non è una cartella"_s.arg(folder),
         {}},
        {"not writable, even for root", u"/proc"_s, [] {}, u""_s, {}},
        {"disk full", folder, [] {}, u""_s, [] { return std::make_unique<FileSizeLimit>(64 * 1024); }},
        {"keyring unreadable",
         folder,
         [&] {
             setSetting(u"auto_backup_protected"_s, u"1"_s);
             keyring.failure = u"Il portachiavi è bloccato"_s;
         },
         u"Il portachiavi è bloccato"_s,
         {}},
        {"no password in the keyring",
         folder,
         [&] { setSetting(u"auto_backup_protected"_s, u"1"_s); },
         u"La password dei backup automatici non è nel portachiavi"_s,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        setFolder(c.folder);
        // The protected flag, the keyring failure and the folder are reset at the top of each
        // case, since earlier cases change them.
        setSetting(u"auto_backup_protected"_s, u"0"_s);
        keyring.failure.reset();
        c.prepare();
        QString error;
        {
            // The size limit lives only in this block, so the file checks below and the later
            // cases run without it.
            const auto limit = c.limit ? c.limit() : nullptr;
            error = errorOf(AutoBackup().runIfDue());
        }
        EXPECT_FALSE(error.isEmpty());
        // An empty expected start, as for /proc and the full disk, accepts any non-empty message.
        EXPECT_TRUE(error.startsWith(c.error)) << error.toStdString();
        EXPECT_EQ(lastBackup(), QStringList{earlierBackup});
        EXPECT_FALSE(QFile::exists(c.folder + u"/"_s + backupName));
        QStringList left = filesIn(folder);
        left.removeAll(u"plain"_s);
        EXPECT_EQ(left, QStringList());
        // The regular file is removed so the next case starts from an empty folder.
        QFile::remove(folder + u"/plain"_s);
    }

    // The cause gone, the next start writes it.
    setFolder(folder);
    setSetting(u"auto_backup_protected"_s, u"0"_s);
    // With the causes gone, the same fixture now writes the backup and records now.
    EXPECT_EQ(awaitTask(AutoBackup().runIfDue()), now);
    EXPECT_EQ(filesIn(folder), QStringList{backupName});
    EXPECT_EQ(lastBackup(), QStringList{now.toIsoText()});
}

// The stop is requested after the task is created but before it is awaited. The run must then end
// with the interruption message, keep no partial file and leave the last backup time alone.
TEST_F(AutoBackupTest, AStopDropsTheFileBeingWritten) {
    setFolder(u"backups"_s);
    std::stop_source stop;
    AutoBackup autoBackup;
    QCoro::Task<std::optional<Timestamp>> running = autoBackup.runIfDue({}, stop.get_token());
    stop.request_stop();
    EXPECT_EQ(errorOf(std::move(running)), u"Backup interrotto"_s);
    EXPECT_EQ(filesIn(u"backups"_s), QStringList());
    EXPECT_EQ(lastBackup(), QStringList{earlierBackup});
}

} // namespace
