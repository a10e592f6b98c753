#pragma once

#include "core/sheet/athlete_sheet.h"
#include "core/sheet/sheet_summary.h"
#include "core/storage/sql_session.h"

#include <QHash>

#include <optional>
#include <unordered_set>

namespace deduvere {

struct LoadedSummaries {
    // Most recently updated first.
    SummaryList summaries;
    // Stored sheets left in the file, unread: a time that cannot be read.
    int unreadable = 0;
};

// The summary of every stored sheet whose times can be read, in one query. Columns stored behind
// the photo (authors, imported) are not read: reaching them walks the whole photo. Scores are not
// looked at: see sheetsWithUnreadableScores.
LoadedSummaries loadSummaries(SqlSession& session);

// The sheets holding a score that is not an integer, which only another program can store: a
// pass over every score of the file.
std::unordered_set<QString> sheetsWithUnreadableScores(SqlSession& session);

struct LoadedSheets {
    // Most recently updated first.
    SheetList sheets;
    int unreadable = 0;
};

// Every readable stored sheet whole, in the order of the summaries: for checking a whole file.
LoadedSheets loadAllSheets(SqlSession& session);

// How much of a sheet to read.
enum class SheetParts {
    Whole,
    WithoutPhoto,
    // Its times, names, date and entries: what the trend and the comparison read. Never saved.
    DateAndScores,
};

// One stored sheet, its fields, checks and entries in the order of their table's primary key;
// none when no such sheet is stored. Throws when it cannot be read.
std::shared_ptr<AthleteSheet> loadSheet(SqlSession& session, const QString& id, SheetParts parts);

// Authors and the imported mark of these sheets, by id.
QHash<QString, Authorship> loadAuthorship(SqlSession& session, const QStringList& ids);

// The stored photo of one sheet; none when it has none or is not stored.
std::optional<QByteArray> loadPhoto(SqlSession& session, const QString& id);

// The stored sheets whose creation or update time is not a time text, or that hold a score
// that is not an integer.
std::unordered_set<QString> unreadableSheetIds(SqlSession& session);

// What keeps a stored sheet from being loaded: the column and its stored value, as in
// created_at "05/03/2025"; nothing when the sheet loads.
std::optional<QString> unreadableValue(SqlSession& session, const QString& sheetId);

} // namespace deduvere
