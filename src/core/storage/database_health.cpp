#include "core/storage/database_health.h"

#include "core/errors.h"
#include "core/platform/timestamp.h"
#include "core/storage/app_database.h"
#include "core/storage/settings/settings_keys.h"
#include "core/storage/settings/settings_repository.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// Called by SQLite every few thousand steps of the check: nonzero ends it with SQLITE_INTERRUPT.
int stopRequested(void* stop) {
    // The token comes through SQLite's void pointer; it outlives the check because the handler is
    // removed before quickCheckFindsNothing returns.
    return static_cast<const std::stop_token*>(stop)->stop_requested() ? 1 : 0;
}

bool quickCheckFindsNothing(SqlSession& session, const std::stop_token& stop) {
    QStringList findings;
    sqlite3_progress_handler(session.handle(), 10000, stopRequested, const_cast<std::stop_token*>(&stop));
    // Removes the handler on every way out, errors included, so later jobs on the connection are
    // not interrupted through a token that is gone.
    struct HandlerRemoval {
        sqlite3* handle;
        ~HandlerRemoval() { sqlite3_progress_handler(handle, 0, nullptr, nullptr); }
    } removal{session.handle()};
    try {
        // quick_check yields the single row "ok" when it finds nothing, and one row per finding
        // otherwise.
        session.forEachRow(u"PRAGMA quick_check"_s, {},
                           [&](const SqlCursor& row) { findings << row.text(0); });
    } catch (const StorageError&) {
        // Pages too broken to walk end the check with an error instead of a finding.
        const int code = sqlite3_errcode(session.handle()) & 0xff;
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)
            return false;
        // An interrupt from the stop token, a busy file or a failed read is passed on rather than
        // counted as damage.
        throw;
    }
    return findings == QStringList{u"ok"_s};
}

bool checkedToday(const std::optional<QString>& lastCheck) {
    // A missing or unreadable setting counts as not checked today.
    const std::optional<Timestamp> at = lastCheck ? Timestamp::parseIso(*lastCheck) : std::nullopt;
    // Local calendar dates are compared: a check at 23:50 leaves the check due again at 00:10 the
    // next day.
    return at && at->localDate() == Timestamp::now().localDate();
}

} // namespace

QCoro::Task<bool> isDatabaseIntact(Database& database, std::stop_token stop) {
    auto check = [stop = std::move(stop)](SqlSession& session) { return quickCheckFindsNothing(session, stop); };
    return database.run(std::move(check));
}

QCoro::Task<DatabaseHealth> checkHealthOnceADay(std::stop_token stop) {
    SettingsRepository settings;
    const std::optional<QString> lastCheck = co_await settings.read(settingsKeys::lastHealthCheckAt);
    if (checkedToday(lastCheck))
        co_return DatabaseHealth::NotDue;
    const auto database = co_await AppDatabase::instance().connection();
    QCoro::Task<bool> checking = isDatabaseIntact(*database, std::move(stop));
    if (!co_await checking)
        co_return DatabaseHealth::Damaged;
    // Reached only after a whole check; Damaged writes nothing, so the next start checks again.
    co_await settings.write(settingsKeys::lastHealthCheckAt, Timestamp::now().toIsoText());
    co_return DatabaseHealth::Healthy;
}

} // namespace deduvere
