/*
 * Reads and writes single text settings in the settings table, one value per setting_key, and each
 * call first awaits the shared database connection. A read yields nothing for an absent key and
 * throws FormatError when the stored value is not text. A write hands the pair to an insert whose
 * conflict algorithm is Replace.
 */
#include "repositories/settings_repository.h"

#include "database/app_database.h"
#include "models/errors.h"

using namespace Qt::StringLiterals;

namespace deduvere {

QCoro::Task<std::optional<QString>> SettingsRepository::read(QString key) {
    const auto database = co_await AppDatabase::instance().connection();
    // Arguments are built before co_await: a braced list inside it trips g++ 12.
    QueryOptions options{.columns = {u"value"_s}, .where = u"setting_key = ?"_s, .whereArgs = {key}};
    const SqlRows rows = co_await database->query(u"settings"_s, std::move(options));
    if (rows.empty())
        co_return std::nullopt;
    const QVariant value = rows.front().value(u"value"_s);
    // Only the first returned row is looked at. A value stored as another type, such as an
    // integer, is refused rather than converted.
    if (value.typeId() != QMetaType::QString)
        throw FormatError(u"Impostazione non valida: %1"_s.arg(key));
    co_return value.toString();
}

QCoro::Task<void> SettingsRepository::write(QString key, QString value) {
    const auto database = co_await AppDatabase::instance().connection();
    ColumnValues row{{u"setting_key"_s, key}, {u"value"_s, value}};
    co_await database->insert(u"settings"_s, std::move(row), ConflictAlgorithm::Replace);
}

} // namespace deduvere
