/*
 * Restores a damaged database from a backup. It first reads the old settings if it can, then
 * closes the database and moves its file aside. The next connection then creates a fresh file,
 * which receives those settings and then the imported backup. Any failure after the move closes
 * the new database, deletes its file and moves the old one back before the error is rethrown.
 */
#include "core/backup/database_restore.h"

#include "core/platform/async/action_result.h"
#include "core/platform/async/off_thread.h"
#include "core/platform/timestamp.h"
#include "core/storage/app_database.h"
#include "core/storage/database_files.h"
#include "core/storage/settings/settings_keys.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

const QString keyColumn = u"setting_key"_s;
const QString valueColumn = u"value"_s;

// As stored, so that they are written back the same.
struct StoredSetting {
    QVariant key;
    QVariant value;
};
using StoredSettings = std::vector<StoredSetting>;

StoredSettings readSettings(SqlSession& session) {
    StoredSettings settings;
    session.forEachRow(u"SELECT setting_key, value FROM settings"_s, {}, [&](const SqlCursor& row) {
        settings.push_back({row.value(0), row.value(1)});
    });
    return settings;
}

// Used only when the damaged file's settings cannot be read. With no technician either, the new
// database starts with no settings.
StoredSettings technicianSettings(const std::optional<Technician>& technician) {
    if (!technician)
        return {};
    return {{settingsKeys::technicianFirstName, technician->firstName},
            {settingsKeys::technicianLastName, technician->lastName}};
}

void writeSettings(SqlSession& session, const StoredSettings& settings) {
    for (const StoredSetting& setting : settings) {
        const ColumnValues values{{keyColumn, setting.key}, {valueColumn, setting.value}};
        // Replace lets each carried-over setting overwrite any row with the same key that the
        // freshly created file may already hold.
        session.insert(u"settings"_s, values, ConflictAlgorithm::Replace);
    }
}

// The new file at the program's path, created by its opening, with the settings and the backup.
QCoro::Task<void> fillNewDatabase(DatabaseBackupService& backups, QString backup,
                                  std::optional<SecretBytes> password, StoredSettings settings,
                                  ProgressReport progress) {
    const auto database = co_await AppDatabase::instance().connection();
    auto write = [settings = std::move(settings)](SqlSession& session) { writeSettings(session, settings); };
    // Settings are committed in their own transaction before the import starts, so the import
    // already sees them. If the import fails, the caller discards the whole file anyway.
    co_await database->transaction(std::move(write));
    QCoro::Task<QStringList> importing =
        backups.importFile(std::move(backup), std::move(password), std::move(progress));
    password.reset(); // the password lives on in the task only
    co_await importing;
}

} // namespace

QCoro::Task<void> restoreDatabaseFromBackup(DatabaseBackupService& backups, QString backup,
                                            std::optional<SecretBytes> password,
                                            std::optional<Technician> technician, ProgressReport progress) {
    AppDatabase& app = AppDatabase::instance();
    const auto damaged = co_await app.connection();
    const QString path = damaged->path();
    QCoro::Task<StoredSettings> reading = damaged->run(readSettings);
    // A failed read yields a result that tests false instead of throwing, so a database too
    // damaged to read still gets the technician's settings.
    const ActionResult<StoredSettings> stored = co_await resultOf(std::move(reading));
    StoredSettings settings = stored ? *stored.value : technicianSettings(technician);

    // The database must be closed before its file can be moved. The aside name carries the local
    // time of this moment.
    co_await app.close();
    auto setAside = [path, at = Timestamp::now().toLocalDateTime()] {
        return setDatabaseFileAside(path, at);
    };
    const QString aside = co_await runOffThread(std::move(setAside));
    std::exception_ptr failure;
    try {
        QCoro::Task<void> filling = fillNewDatabase(backups, std::move(backup), std::move(password),
                                                    std::move(settings), std::move(progress));
        password.reset();
        co_await filling;
        // Success returns here; only a thrown failure reaches the put-back below.
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // The new database is closed so that its file can be removed and the damaged one moved back to
    // the same path.
    co_await app.close();
    auto putBack = [path, aside] {
        removeDatabaseFile(path);
        moveDatabaseFile(aside, path);
    };
    co_await runOffThread(std::move(putBack));
    // The original failure, such as a wrong password, is passed on once the old file is back. A
    // failure of the put-back itself propagates instead of it.
    std::rethrow_exception(failure);
}

} // namespace deduvere
