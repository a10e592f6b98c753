#pragma once

#include "core/sheet/athlete_sheet.h"

#include <QString>
#include <memory>

namespace deduvere {

// Only 1 to 5 counts as a score; 0 means not yet scored, anything else came from outside.
inline bool isScored(int score) {
    return score >= 1 && score <= 5;
}

// The athlete's latest sheet dated strictly before sheet, or none. Among sheets of that same
// date, the one updated last.
std::shared_ptr<AthleteSheet> previousSheet(const SheetList& sheets, const AthleteSheet& sheet);

// How a score moved since the previous sheet: "▲ +1", "▼ −2", "="; "" when either is unscored.
QString scoreChangeText(int previous, int current);

} // namespace deduvere
