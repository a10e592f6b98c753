#include "core/storage/database_health.h"

#include "core/errors.h"
#include "core/sheet/timestamp.h"
#include "core/storage/app_database.h"
#include "core/storage/settings/settings_keys.h"
#include "core/storage/settings/settings_repository.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

bool quickCheckFindsNothing(SqlSession& session) {
    QStringList findings;
    try {
        session.forEachRow(u"PRAGMA quick_check"_s, {},
                           [&](const SqlCursor& row) { findings << row.text(0); });
    } catch (const StorageError&) {
        // Pages too broken to walk end the check with an error instead of a finding.
        const int code = sqlite3_errcode(session.handle()) & 0xff;
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)
            return false;
        throw;
    }
    return findings == QStringList{u"ok"_s};
}

bool checkedToday(const std::optional<QString>& lastCheck) {
    const std::optional<Timestamp> at = lastCheck ? Timestamp::parseIso(*lastCheck) : std::nullopt;
    return at && at->localDate() == Timestamp::now().localDate();
}

} // namespace

QCoro::Task<bool> isDatabaseIntact(Database& database) {
    return database.run(quickCheckFindsNothing);
}

QCoro::Task<DatabaseHealth> checkHealthOnceADay() {
    SettingsRepository settings;
    const std::optional<QString> lastCheck = co_await settings.read(settingsKeys::lastHealthCheckAt);
    if (checkedToday(lastCheck))
        co_return DatabaseHealth::NotDue;
    const auto database = co_await AppDatabase::instance().connection();
    if (!co_await isDatabaseIntact(*database))
        co_return DatabaseHealth::Damaged;
    co_await settings.write(settingsKeys::lastHealthCheckAt, Timestamp::now().toIsoText());
    co_return DatabaseHealth::Healthy;
}

} // namespace deduvere
