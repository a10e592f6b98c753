#pragma once

#include "core/sheet/athlete_sheet.h"

#include <QString>

namespace deduvere::bench {

// A realistic sheet: about 110 fields, the 17 checks and 40 scored entries, and a photo of
// photoBytes bytes when not zero.
AthleteSheet makeSheet(int index, qsizetype photoBytes = 0);

// Writes count such sheets into a new database file at path, with the program's schema.
void generateDatabase(const QString& path, int count, qsizetype photoBytes = 0);

// A 12-megapixel JPEG (4032 x 3024, quality 90) of noise over a gradient, as a phone takes.
QByteArray phonePhoto(int seed);

// A coach's career: per athlete one sheet every three months, each holding the athlete's phone
// photo, as "Nuova scheda" copies it.
void generateCareerDatabase(const QString& path, int athletes, int sheetsPerAthlete);

} // namespace deduvere::bench
