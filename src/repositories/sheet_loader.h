#pragma once

#include "database/sql_session.h"
#include "models/athlete_sheet.h"

namespace deduvere {

// Every stored sheet, most recently updated first, read on the database worker in one job.
// Each sheet's fields, checks and entries stand in the order of its table's primary key, the
// order in which SQLite returns one sheet's rows.
SheetList loadAllSheets(SqlSession& session);

} // namespace deduvere
