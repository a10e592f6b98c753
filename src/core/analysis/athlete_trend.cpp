/*
 * Turns one athlete's sheets into two views of progress: for each sheet, the mean score of each of
 * the three sections, and for each item, how its score moved between the first and the last sheet
 * that scored it. Both walk the sheets through inDateOrder, which sorts by sheet date and then by
 * creation time. Both read scores through scoreOf, which gives 0 for an item the sheet lacks.
 * isScored then decides whether a score counts. The sections and their items come from
 * trendSections, built once on the first call.
 */
#include "core/analysis/athlete_trend.h"

#include "core/analysis/sheet_comparison.h"

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// A missing entry yields 0, and every caller passes the result through isScored before using it.
int scoreOf(const AthleteSheet& sheet, const QString& id) {
    const AssessmentEntry* entry = sheet.assessments().find(id);
    return entry ? entry->score : 0;
}

struct Dated {
    const AthleteSheet* sheet;
    Timestamp date;
    QDate day;
};

// Each sheet's date read once: reading it parses the date text.
std::vector<Dated> inDateOrder(const SheetList& sheets) {
    std::vector<Dated> ordered;
    ordered.reserve(sheets.size());
    for (const auto& sheet : sheets)
        ordered.push_back({sheet.get(), sheet->sheetDate(), {}});
    for (Dated& dated : ordered)
        dated.day = dated.date.localDate();
    // Sheets with the same date and the same creation time keep their input order, because the
    // sort is stable.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Dated& a, const Dated& b) {
        if (a.date != b.date)
            return a.date < b.date;
        return a.sheet->createdAt() < b.sheet->createdAt();
    });
    return ordered;
}

} // namespace

const std::array<TrendSection, 3>& trendSections() {
    static const std::array<TrendSection, 3> sections{
        TrendSection{u"Fondamentali"_s, fundamentalsDefinitions()},
        TrendSection{u"Esecuzione"_s, executionDefinitions()},
        TrendSection{u"Mentale"_s, mentalDefinitions()}};
    return sections;
}

std::vector<TrendPoint> sectionTrend(const SheetList& sheets) {
    std::vector<TrendPoint> points;
    for (const auto& [sheet, date, day] : inDateOrder(sheets)) {
        TrendPoint point{day, {}};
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
            // A section with no scored items keeps its mean empty instead of 0. For example,
            // scores 3 and 4 plus one unscored item give 7 / 2 = 3.5.
            if (scored > 0)
                point.means[section] = static_cast<double>(sum) / scored;
        }
        points.push_back(point);
    }
    return points;
}

std::vector<ItemChange> itemChanges(const SheetList& sheets) {
    const std::vector<Dated> ordered = inDateOrder(sheets);
    std::vector<ItemChange> changes;
    for (size_t section = 0; section < trendSections().size(); ++section) {
        const auto& items = trendSections()[section].items;
        for (size_t index = 0; index < items.size(); ++index) {
            const Dated* first = nullptr;
            const Dated* last = nullptr;
            // first stays at the earliest sheet that scored the item, and last is overwritten up
            // to the latest one. If only one sheet scored it, both point to that sheet, the change
            // is 0, and the item is dropped.
            for (const Dated& dated : ordered)
                if (isScored(scoreOf(*dated.sheet, items[index].id))) {
                    if (!first)
                        first = &dated;
                    last = &dated;
                }
            if (!first)
                continue;
            ItemChange change{section,
                              static_cast<int>(index) + 1,
                              items[index].label,
                              scoreOf(*first->sheet, items[index].id),
                              first->day,
                              scoreOf(*last->sheet, items[index].id),
                              last->day};
            if (change.change() != 0)
                changes.push_back(std::move(change));
        }
    }
    // Stable: equal moves keep catalogue order.
    std::stable_sort(changes.begin(), changes.end(), [](const ItemChange& a, const ItemChange& b) {
        // Moves are compared by size alone, so a drop of 3 ranks ahead of a rise of 2.
        return std::abs(a.change()) > std::abs(b.change());
    });
    return changes;
}

} // namespace deduvere
