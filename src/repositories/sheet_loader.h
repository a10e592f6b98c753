#pragma once

#include "database/sql_session.h"
#include "models/athlete_sheet.h"

#include <optional>

namespace deduvere {

// Every stored sheet, most recently updated first, read on the database worker in one job.
// Each sheet's fields, checks and entries stand in the order of its table's primary key, the
// order in which SQLite returns one sheet's rows.
SheetList loadAllSheets(SqlSession& session);

// What keeps a stored sheet from being loaded: the column and its stored value, as in
// created_at "05/03/2025"; nothing when the sheet loads.
std::optional<QString> unreadableValue(SqlSession& session, const QString& sheetId);

} // namespace deduvere
