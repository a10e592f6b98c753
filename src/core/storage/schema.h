#pragma once

#include "core/storage/sql_session.h"

namespace deduvere {

inline constexpr int schemaVersion = 2;
// Given to a file when it is created; an existing file keeps the page size it was made with.
// 16 KiB: a save rewrites at least four pages and journals each, and a large file's import and
// export run as fast as with 64 KiB.
inline constexpr int newFilePageSize = 16384;

// Sets up a fresh connection: foreign keys on, and the page size of a file not yet written.
void configureConnection(SqlSession& session);

// Creates the five tables and the index of a brand-new database.
void createSchema(SqlSession& session, int version);

// Takes a version 1 database to version 2: the author and import columns of athlete_sheets.
void upgradeSchema(SqlSession& session, int oldVersion, int newVersion);

} // namespace deduvere
