#include "core/analysis/sheet_comparison.h"

using namespace Qt::StringLiterals;

namespace deduvere {

std::shared_ptr<AthleteSheet> previousSheet(const SheetList& sheets, const AthleteSheet& sheet) {
    const QString athlete = sheet.athleteKey();
    const Timestamp date = sheet.sheetDate();
    std::shared_ptr<AthleteSheet> best;
    Timestamp bestDate;
    // The athlete first: reading a sheet's date costs more than comparing names.
    for (const auto& other : sheets) {
        if (other.get() == &sheet || other->athleteKey() != athlete)
            continue;
        const Timestamp otherDate = other->sheetDate();
        if (otherDate >= date)
            continue;
        if (!best || otherDate > bestDate ||
            (otherDate == bestDate && other->updatedAt() > best->updatedAt())) {
            best = other;
            bestDate = otherDate;
        }
    }
    return best;
}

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
