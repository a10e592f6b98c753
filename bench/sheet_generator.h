#pragma once

#include "core/sheet/athlete_sheet.h"

#include <QString>

namespace deduvere::bench {

// A realistic sheet: about 110 fields, the 17 checks and 40 scored entries, and a photo of
// photoBytes bytes when not zero.
AthleteSheet makeSheet(int index, qsizetype photoBytes = 0);

// Writes count such sheets into a new database file at path, with the program's schema.
void generateDatabase(const QString& path, int count, qsizetype photoBytes = 0);

} // namespace deduvere::bench
