#include "core/backup/database_restore.h"

#include "core/platform/async/action_result.h"
#include "core/platform/async/off_thread.h"
#include "core/sheet/timestamp.h"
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

StoredSettings technicianSettings(const std::optional<Technician>& technician) {
    if (!technician)
        return {};
    return {{settingsKeys::technicianFirstName, technician->firstName},
            {settingsKeys::technicianLastName, technician->lastName}};
}

void writeSettings(SqlSession& session, const StoredSettings& settings) {
    for (const StoredSetting& setting : settings) {
        const ColumnValues values{{keyColumn, setting.key}, {valueColumn, setting.value}};
        session.insert(u"settings"_s, values, ConflictAlgorithm::Replace);
    }
}

// The new file at the program's path, created by its opening, with the settings and the backup.
QCoro::Task<bool> fillNewDatabase(DatabaseBackupService& backups, BackupPasswordPrompt& prompt,
                                  QString backup, StoredSettings settings, ProgressReport progress) {
    const auto database = co_await AppDatabase::instance().connection();
    auto write = [settings = std::move(settings)](SqlSession& session) { writeSettings(session, settings); };
    co_await database->transaction(std::move(write));
    QCoro::Task<std::optional<QStringList>> importing =
        backups.importChosenFile(std::move(backup), prompt, std::move(progress));
    const std::optional<QStringList> added = co_await importing;
    co_return added.has_value();
}

} // namespace

QCoro::Task<bool> restoreDatabaseFromBackup(DatabaseBackupService& backups, BackupPasswordPrompt& prompt,
                                            std::optional<Technician> technician, ProgressReport progress) {
    const std::optional<QString> backup = co_await backups.chooseBackupFile(u"Ripristina da backup"_s);
    if (!backup)
        co_return false;
    AppDatabase& app = AppDatabase::instance();
    const auto damaged = co_await app.connection();
    const QString path = damaged->path();
    QCoro::Task<StoredSettings> reading = damaged->run(readSettings);
    const ActionResult<StoredSettings> stored = co_await resultOf(std::move(reading));
    StoredSettings settings = stored ? *stored.value : technicianSettings(technician);

    co_await app.close();
    auto setAside = [path, at = Timestamp::now().toLocalDateTime()] {
        return setDatabaseFileAside(path, at);
    };
    const QString aside = co_await runOffThread(std::move(setAside));
    std::exception_ptr failure;
    bool restored = false;
    try {
        restored =
            co_await fillNewDatabase(backups, prompt, *backup, std::move(settings), std::move(progress));
    } catch (...) {
        failure = std::current_exception();
    }
    if (restored)
        co_return true;
    co_await app.close();
    auto putBack = [path, aside] {
        removeDatabaseFile(path);
        moveDatabaseFile(aside, path);
    };
    co_await runOffThread(std::move(putBack));
    if (failure)
        std::rethrow_exception(failure);
    co_return false;
}

} // namespace deduvere
