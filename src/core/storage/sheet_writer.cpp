#include "core/storage/sheet_writer.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// One stored child row of the sheet, by its key.
struct StoredRow {
    qint64 rowid;
    QVariantList values; // as a whole save would store them, or null when stored otherwise
};

// The sheet's rows of a child table by key. A row whose key or a value is not of the kind a
// save stores counts as different, so that it is written again.
QHash<QString, StoredRow> storedRows(SqlSession& session, const QString& table, const QString& keyColumn,
                                     const QStringList& valueColumns, const QList<ColumnType>& kinds,
                                     const QString& sheetId, QList<qint64>& strays) {
    QHash<QString, StoredRow> rows;
    const QString sql = u"SELECT rowid, %1, %2 FROM %3 WHERE athlete_id = ?"_s.arg(
        keyColumn, valueColumns.join(u", "_s), table);
    session.forEachRow(sql, {sheetId}, [&](const SqlCursor& row) {
        if (row.type(1) != ColumnType::Text) {
            strays << row.integer(0);
            return;
        }
        StoredRow stored{row.integer(0), {}};
        for (int i = 0; i < valueColumns.size(); ++i)
            stored.values << (row.type(i + 2) == kinds[i] ? row.value(i + 2) : QVariant());
        rows.insert(row.text(1), std::move(stored));
    });
    return rows;
}

// Inserts, updates and deletes rows of one child table until they hold exactly wanted.
void writeChildren(SqlSession& session, const QString& table, const QString& keyColumn,
                   const QStringList& valueColumns, const QList<ColumnType>& kinds, const QString& sheetId,
                   const std::vector<std::pair<QString, QVariantList>>& wanted) {
    QList<qint64> strays;
    QHash<QString, StoredRow> stored =
        storedRows(session, table, keyColumn, valueColumns, kinds, sheetId, strays);
    QStringList assignments;
    for (const QString& column : valueColumns)
        assignments << column + u" = ?"_s;
    const QString update = u"UPDATE %1 SET %2 WHERE rowid = ?"_s.arg(table, assignments.join(u", "_s));
    const QString insert = u"INSERT INTO %1 (athlete_id, %2, %3) VALUES (?, ?%4)"_s.arg(
        table, keyColumn, valueColumns.join(u", "_s), u", ?"_s.repeated(valueColumns.size()));
    const QString remove = u"DELETE FROM %1 WHERE rowid = ?"_s.arg(table);
    for (const qint64 rowid : strays)
        session.execute(remove, {rowid});
    for (const auto& [key, values] : wanted) {
        const auto found = stored.constFind(key);
        if (found == stored.cend()) {
            session.execute(insert, QVariantList{sheetId, key} + values);
            continue;
        }
        if (found->values != values)
            session.execute(update, values + QVariantList{found->rowid});
        stored.erase(found);
    }
    for (const StoredRow& gone : std::as_const(stored))
        session.execute(remove, {gone.rowid});
}

} // namespace

PhotoVersions& PhotoVersions::of(SqlSession& session) {
    if (!session.photoVersions_)
        session.photoVersions_ = std::make_shared<PhotoVersions>();
    return *session.photoVersions_;
}

void writeSheet(SqlSession& session, const AthleteSheet& sheet) {
    ColumnValues row{{u"created_at"_s, sheet.createdAt().toIsoText()},
                     {u"updated_at"_s, sheet.updatedAt().toIsoText()},
                     {u"author_first_name"_s, sheet.authorFirstName()},
                     {u"author_last_name"_s, sheet.authorLastName()},
                     {u"is_imported"_s, sheet.isImported() ? 1 : 0}};
    const auto photo = std::pair(u"photo"_s, sheet.photoBytes() ? QVariant(*sheet.photoBytes()) : QVariant());
    PhotoVersions& photos = PhotoVersions::of(session);
    // Binding the photo makes SQLite read and compare its every page, so a photo the file already
    // holds is left out.
    const bool photoHeld = photos.holds(sheet.id(), sheet.photoVersion());
    if (!photoHeld)
        row.push_back(photo);
    QStringList assignments;
    QVariantList args;
    for (const auto& [column, value] : row) {
        assignments << column + u" = ?"_s;
        args << value;
    }
    args << sheet.id();
    // An update in place, not a replace: SQLite rewrites only the pages of the row that change.
    session.execute(u"UPDATE athlete_sheets SET %1 WHERE id = ?"_s.arg(assignments.join(u", "_s)), args);
    if (sqlite3_changes(session.handle()) == 0) {
        ColumnValues inserted{{u"id"_s, sheet.id()}};
        inserted.insert(inserted.end(), row.begin(), row.end());
        if (photoHeld)
            inserted.push_back(photo);
        session.insert(u"athlete_sheets"_s, inserted);
    }
    photos.note(sheet.id(), sheet.photoVersion());

    std::vector<std::pair<QString, QVariantList>> fields;
    for (const auto& [key, value] : sheet.fields())
        fields.push_back({key, {value}});
    writeChildren(session, u"athlete_fields"_s, u"field_key"_s, {u"value"_s}, {ColumnType::Text}, sheet.id(),
                  fields);

    std::vector<std::pair<QString, QVariantList>> checks;
    for (const auto& [key, value] : sheet.checks())
        checks.push_back({key, {qint64(value ? 1 : 0)}});
    writeChildren(session, u"athlete_checks"_s, u"check_key"_s, {u"value"_s}, {ColumnType::Integer},
                  sheet.id(), checks);

    std::vector<std::pair<QString, QVariantList>> entries;
    for (const auto& [key, entry] : sheet.assessments())
        entries.push_back({key, {qint64(entry.score), entry.priority, entry.notes}});
    writeChildren(session, u"assessments"_s, u"assessment_id"_s, {u"score"_s, u"priority"_s, u"notes"_s},
                  {ColumnType::Integer, ColumnType::Text, ColumnType::Text}, sheet.id(), entries);
}

} // namespace deduvere
