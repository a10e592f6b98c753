/*
 * Finds the sheet that a sheet is compared with, and words the change between two scores.
 */
#include "services/sheet_comparison.h"

using namespace Qt::StringLiterals;

namespace deduvere {

std::shared_ptr<AthleteSheet> previousSheet(const SheetList& sheets, const AthleteSheet& sheet) {
    const QString athlete = sheet.athleteKey();
    const Timestamp date = sheet.sheetDate();
    std::shared_ptr<AthleteSheet> best;
    for (const auto& other : sheets) {
        // Only other sheets of the same athlete with a strictly earlier date qualify. Among them
        // the latest date wins and a tie goes to the one updated later; when none qualifies, the
        // pointer stays null.
        if (other.get() == &sheet || other->sheetDate() >= date || other->athleteKey() != athlete)
            continue;
        if (!best || other->sheetDate() > best->sheetDate() ||
            (other->sheetDate() == best->sheetDate() && other->updatedAt() > best->updatedAt()))
            best = other;
    }
    return best;
}

// Scores 3 then 5 give "▲ +2", 5 then 3 give "▼ −2", and equal scores give "=". If either side is
// unscored, the result is an empty string.
QString scoreChangeText(int previous, int current) {
    if (!isScored(previous) || !isScored(current))
        return {};
    const int change = current - previous;
    if (change > 0)
        return u"▲ +%1"_s.arg(change);
    if (change < 0)
        return u"▼ −%1"_s.arg(-change);
    return u"="_s;
}

} // namespace deduvere
