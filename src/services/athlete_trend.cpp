/*
 * Turns a list of one athlete's sheets into per-sheet means for three assessment sections, and
 * into per-item changes from the first to the last scored sheet. Both work on the sheets sorted by
 * sheet date, then by creation time. Each looks up an item's score by id and keeps only what
 * isScored accepts.
 */
#include "services/athlete_trend.h"

#include "services/sheet_comparison.h"

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// A sheet with no assessment for the id yields 0, which isScored then judges like any stored
// score.
int scoreOf(const AthleteSheet& sheet, const QString& id) {
    const AssessmentEntry* entry = sheet.assessments().find(id);
    return entry ? entry->score : 0;
}

std::vector<const AthleteSheet*> inDateOrder(const SheetList& sheets) {
    std::vector<const AthleteSheet*> ordered;
    ordered.reserve(sheets.size());
    for (const auto& sheet : sheets)
        ordered.push_back(sheet.get());
    // The sort is stable, so sheets equal in both date and creation time keep their list order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const AthleteSheet* a, const AthleteSheet* b) {
        if (a->sheetDate() != b->sheetDate())
            return a->sheetDate() < b->sheetDate();
        return a->createdAt() < b->createdAt();
    });
    return ordered;
}

} // namespace

const std::array<TrendSection, 3>& trendSections() {
    static const std::array<TrendSection, 3> sections{TrendSection{u"Fondamentali"_s, fundamentalsDefinitions()},
                                                      TrendSection{u"Esecuzione"_s, executionDefinitions()},
                                                      TrendSection{u"Mentale"_s, mentalDefinitions()}};
    return sections;
}

// Yields one point per sheet, even when a section has no scored item; that section's mean then
// stays as the braces initialised it. Example: items scored 3 and 5, plus one unscored, give a
// mean of 8 / 2 = 4.0.
std::vector<TrendPoint> sectionTrend(const SheetList& sheets) {
    std::vector<TrendPoint> points;
    for (const AthleteSheet* sheet : inDateOrder(sheets)) {
        TrendPoint point{sheet->sheetDate().localDate(), {}};
        for (size_t section = 0; section < trendSections().size(); ++section) {
            int sum = 0;
            int scored = 0;
            for (const AssessmentDefinition& item : trendSections()[section].items) {
                const int score = scoreOf(*sheet, item.id);
                if (isScored(score)) {
                    sum += score;
                    ++scored;
                }
            }
            // Dividing only when something was scored avoids a zero division for a section the
            // sheet left empty.
            if (scored > 0)
                point.means[section] = static_cast<double>(sum) / scored;
        }
        points.push_back(point);
    }
    return points;
}

// For each catalogue item, first and last are the earliest and latest sorted sheets where the item
// is scored. An item scored in a single sheet compares that sheet with itself. Any item whose
// change() is 0 is dropped.
std::vector<ItemChange> itemChanges(const SheetList& sheets) {
    const std::vector<const AthleteSheet*> ordered = inDateOrder(sheets);
    std::vector<ItemChange> changes;
    for (size_t section = 0; section < trendSections().size(); ++section) {
        const auto& items = trendSections()[section].items;
        for (size_t index = 0; index < items.size(); ++index) {
            const AthleteSheet* first = nullptr;
            const AthleteSheet* last = nullptr;
            for (const AthleteSheet* sheet : ordered)
                if (isScored(scoreOf(*sheet, items[index].id))) {
                    if (!first)
                        first = sheet;
                    last = sheet;
                }
            // Items never scored in any sheet produce no entry.
            if (!first)
                continue;
            ItemChange change{section,
                              static_cast<int>(index) + 1,
                              items[index].label,
                              scoreOf(*first, items[index].id),
                              first->sheetDate().localDate(),
                              scoreOf(*last, items[index].id),
                              last->sheetDate().localDate()};
            if (change.change() != 0)
                changes.push_back(std::move(change));
        }
    }
    // Stable: equal moves keep catalogue order.
    std::stable_sort(changes.begin(), changes.end(), [](const ItemChange& a, const ItemChange& b) {
        // The largest absolute move comes first, so a drop of 3 ranks above a rise of 2.
        return std::abs(a.change()) > std::abs(b.change());
    });
    return changes;
}

} // namespace deduvere
