#pragma once

#include "core/sheet/athlete_sheet.h"

#include <QString>
#include <memory>
#include <vector>

namespace deduvere {

// Only 1 to 5 counts as a score; 0 means not yet scored, anything else came from outside.
inline bool isScored(int score) {
    return score >= 1 && score <= 5;
}

// The athlete's latest sheet dated strictly before sheet, or none. Among sheets of that same
// date, the one updated last. Works on sheets and on their summaries.
template <typename Sheet>
std::shared_ptr<Sheet> previousSheet(const std::vector<std::shared_ptr<Sheet>>& sheets, const AthleteSheet& sheet) {
    const QString athlete = sheet.athleteKey();
    const Timestamp date = sheet.sheetDate();
    std::shared_ptr<Sheet> best;
    Timestamp bestDate;
    // The athlete first: reading a sheet's date costs more than comparing names.
    for (const auto& other : sheets) {
        if (other->id() == sheet.id() || other->athleteKey() != athlete)
            continue;
        const Timestamp otherDate = other->sheetDate();
        if (otherDate >= date)
            continue;
        if (!best || otherDate > bestDate || (otherDate == bestDate && other->updatedAt() > best->updatedAt())) {
            best = other;
            bestDate = otherDate;
        }
    }
    return best;
}

// How a score moved since the previous sheet: "▲ +1", "▼ −2", "="; "" when either is unscored.
QString scoreChangeText(int previous, int current);

} // namespace deduvere
