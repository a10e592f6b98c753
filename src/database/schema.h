#pragma once

#include "database/sql_session.h"

namespace deduvere {

inline constexpr int schemaVersion = 2;

// Creates the five tables and the index of a brand-new database.
void createSchema(SqlSession& session, int version);

// Takes a version 1 database to version 2: the author and import columns of athlete_sheets.
void upgradeSchema(SqlSession& session, int oldVersion, int newVersion);

} // namespace deduvere
