#include "core/storage/settings/settings_repository.h"

#include "core/errors.h"
#include "core/storage/app_database.h"

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// Built outside the coroutines: g++ 12 mishandles braced lists inside a coroutine body.
QueryOptions valueOf(const QString& key) {
    return {.columns = {u"value"_s}, .where = u"setting_key = ?"_s, .whereArgs = {key}};
}

ColumnValues settingRow(const QString& key, const QString& value) {
    return {{u"setting_key"_s, key}, {u"value"_s, value}};
}

} // namespace

QCoro::Task<std::optional<QString>> SettingsRepository::read(QString key) {
    const auto database = co_await AppDatabase::instance().connection();
    const SqlRows rows = co_await database->query(u"settings"_s, valueOf(key));
    if (rows.empty())
        co_return std::nullopt;
    const QVariant value = rows.front().value(u"value"_s);
    if (value.typeId() != QMetaType::QString)
        throw FormatError(u"Impostazione non valida: %1"_s.arg(key));
    co_return value.toString();
}

QCoro::Task<void> SettingsRepository::write(QString key, QString value) {
    const auto database = co_await AppDatabase::instance().connection();
    co_await database->insert(u"settings"_s, settingRow(key, value), ConflictAlgorithm::Replace);
}

} // namespace deduvere
