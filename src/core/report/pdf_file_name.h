#pragma once

#include "core/sheet/athlete_sheet.h"

namespace deduvere::pdf {

// Surname_Name_Sseason.pdf, each part made safe for a file name.
QString pdfExportFileName(const AthleteSheet& sheet);

// Trimmed, runs of characters unfit for file names and white space made one "_", underscores
// at the ends removed; fallback when nothing is left.
QString safeFilePart(const QString& value, const QString& fallback);

} // namespace deduvere::pdf
