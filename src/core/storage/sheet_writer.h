#pragma once

#include "core/sheet/athlete_sheet.h"
#include "core/storage/sql_session.h"

namespace deduvere {

// Stores the sheet so that its rows equal what replacing its row and all its child rows would
// leave, but writes only what differs from the stored rows: a save after one keystroke changes
// one field row, and a photo the file already holds is not even bound.
// Runs inside the caller's transaction.
void writeSheet(SqlSession& session, const AthleteSheet& sheet);

} // namespace deduvere
