#include "core/storage/deleted_sheets.h"

#include "core/storage/sheet_writer.h"

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// Every table holding rows of a sheet, the sheets' own first, with the column naming the sheet.
struct SheetTable {
    QString name;
    QString sheetColumn;
};

const SheetTable sheetTables[] = {
    {u"athlete_sheets"_s, u"id"_s},
    {u"athlete_fields"_s, u"athlete_id"_s},
    {u"athlete_checks"_s, u"athlete_id"_s},
    {u"assessments"_s, u"athlete_id"_s},
};

// Named apart from the stored tables: a temp table of the same name would hide them. Made again
// when missing, since temp tables end with the connection. Their columns take the affinities of
// the stored ones, so that every value kept reads back with its type.
void ensureKeptTables(SqlSession& session) {
    for (const SheetTable& table : sheetTables)
        session.execute(
            u"CREATE TEMP TABLE IF NOT EXISTS deleted_%1 AS SELECT rowid AS kept_rowid, * FROM main.%1 WHERE 0"_s
                .arg(table.name));
}

} // namespace

void deleteKeepingRows(SqlSession& session, const QStringList& ids) {
    forgetKeptRows(session);
    for (const QString& id : ids) {
        // Copied before the sheet's own row goes, which takes its child rows with it.
        for (const SheetTable& table : sheetTables)
            session.execute(u"INSERT INTO temp.deleted_%1 SELECT rowid, * FROM main.%1 WHERE %2 = ?"_s.arg(
                                table.name, table.sheetColumn),
                            {id});
        session.execute(u"DELETE FROM main.athlete_sheets WHERE id = ?"_s, {id});
        PhotoVersions::of(session).forget(id);
    }
}

void restoreKeptRows(SqlSession& session) {
    ensureKeptTables(session);
    for (const SheetTable& table : sheetTables) {
        QStringList columns;
        for (const QString& column : session.tableColumns(table.name))
            columns << quotedIdentifier(column);
        const QString kept = u"temp.deleted_"_s + table.name;
        const QString stored = u"main."_s + table.name;
        // Each statement reads one table and writes the other, so that SQLite streams the rows
        // instead of first copying them, photos and all, to sort or to set apart.
        session.execute(
            u"UPDATE %1 SET kept_rowid = NULL WHERE EXISTS (SELECT 1 FROM %2 WHERE rowid = kept_rowid)"_s.arg(
                kept, stored));
        // Rows keeping their row id go first, so that a fresh one cannot take an id still to come.
        session.execute(
            u"INSERT INTO %1 (rowid, %2) SELECT kept_rowid, %2 FROM %3 WHERE kept_rowid IS NOT NULL"_s.arg(
                stored, columns.join(u", "_s), kept));
        session.execute(u"INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE kept_rowid IS NULL"_s.arg(
            stored, columns.join(u", "_s), kept));
    }
    forgetKeptRows(session);
}

void forgetKeptRows(SqlSession& session) {
    ensureKeptTables(session);
    for (const SheetTable& table : sheetTables)
        session.execute(u"DELETE FROM temp.deleted_%1"_s.arg(table.name));
}

} // namespace deduvere
