#pragma once

#include "core/sheet/athlete_sheet.h"
#include "core/storage/sql_session.h"

#include <optional>
#include <unordered_set>

namespace deduvere {

struct LoadedSheets {
    // Most recently updated first.
    SheetList sheets;
    // Stored sheets left in the file, unread: a time or a score that cannot be read.
    int unreadable = 0;
};

// Every readable stored sheet, read on the database worker in one job. Each sheet's fields,
// checks and entries stand in the order of its table's primary key, the order in which SQLite
// returns one sheet's rows.
LoadedSheets loadAllSheets(SqlSession& session);

// The stored sheets whose creation or update time is not a time text, or that hold a score
// that is not an integer.
std::unordered_set<QString> unreadableSheetIds(SqlSession& session);

// What keeps a stored sheet from being loaded: the column and its stored value, as in
// created_at "05/03/2025"; nothing when the sheet loads.
std::optional<QString> unreadableValue(SqlSession& session, const QString& sheetId);

} // namespace deduvere
