#pragma once

#include "core/storage/sql_session.h"

#include <QStringList>

namespace deduvere {

// The rows of the sheets the last deletion removed, kept for its undo in TEMP tables of the
// worker's connection: photos wait in SQLite's temporary file, never in the program's memory.
// Each function runs inside the caller's transaction.

// Removes the sheets with every child row, keeping exactly those rows in place of any kept before.
void deleteKeepingRows(SqlSession& session, const QStringList& ids);

// Puts the kept rows back with their values, types and row ids, then forgets them. A row id
// taken meanwhile by a new row gives way to a fresh one.
void restoreKeptRows(SqlSession& session);

void forgetKeptRows(SqlSession& session);

} // namespace deduvere
