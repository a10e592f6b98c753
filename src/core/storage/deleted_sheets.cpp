#include "core/storage/deleted_sheets.h"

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
        session.execute(u"CREATE TEMP TABLE IF NOT EXISTS deleted_%1 AS SELECT rowid AS kept_rowid, * FROM main.%1 WHERE 0"_s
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
    }
}

void restoreKeptRows(SqlSession& session) {
    ensureKeptTables(session);
    for (const SheetTable& table : sheetTables) {
        QStringList columns;
        for (const QString& column : session.tableColumns(table.name))
            columns << quotedIdentifier(column);
        // Rows keeping their row id go first, so that a fresh one cannot take an id still to come.
        session.execute(uR"(INSERT INTO main.%1 (rowid, %2)
SELECT CASE WHEN EXISTS (SELECT 1 FROM main.%1 WHERE rowid = kept_rowid) THEN NULL ELSE kept_rowid END AS free_rowid, %2
FROM temp.deleted_%1 ORDER BY free_rowid IS NULL, kept_rowid)"_s.arg(table.name, columns.join(u", "_s)));
    }
    forgetKeptRows(session);
}

void forgetKeptRows(SqlSession& session) {
    ensureKeptTables(session);
    for (const SheetTable& table : sheetTables)
        session.execute(u"DELETE FROM temp.deleted_%1"_s.arg(table.name));
}

} // namespace deduvere
