/*
 * Reads and writes single text values of the settings table. Both calls first await the shared
 * database connection. A read runs its lookup through the connection and refuses any value that
 * does not come back as a string. A write inserts with replace on conflict.
 */
#include "core/storage/settings/settings_repository.h"

#include "core/errors.h"
#include "core/storage/app_database.h"

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// Built outside the coroutines: g++ 12 mishandles braced lists inside a coroutine body.
std::optional<QVariant> storedValue(SqlSession& session, const QString& key) {
    std::optional<QVariant> value;
    session.forEachRow(u"SELECT value FROM settings WHERE setting_key = ?"_s, {key},
                       [&](const SqlCursor& row) {
                           // Only the first row is kept, and at most one is expected per key.
                           if (!value)
                               value = row.value(0);
                       });
    // Empty when no row has this key, which read turns into none.
    return value;
}

ColumnValues settingRow(const QString& key, const QString& value) {
    return {{u"setting_key"_s, key}, {u"value"_s, value}};
}

} // namespace

QCoro::Task<std::optional<QString>> SettingsRepository::read(QString key) {
    const auto database = co_await AppDatabase::instance().connection();
    auto read = [key](SqlSession& session) { return storedValue(session, key); };
    const std::optional<QVariant> value = co_await database->run(std::move(read));
    if (!value)
        co_return std::nullopt;
    // Any value that does not come back as a string throws FormatError naming the key, rather than
    // being turned into text.
    if (value->typeId() != QMetaType::QString)
        throw FormatError(u"Impostazione non valida: %1"_s.arg(key));
    co_return value->toString();
}

QCoro::Task<void> SettingsRepository::write(QString key, QString value) {
    const auto database = co_await AppDatabase::instance().connection();
    // Replace on conflict is what keeps a key to one row when it is written again.
    co_await database->insert(u"settings"_s, settingRow(key, value), ConflictAlgorithm::Replace);
}

} // namespace deduvere
