#pragma once

#include "core/sheet/assessment_definitions.h"
#include "core/sheet/athlete_sheet.h"

#include <QDate>
#include <array>
#include <optional>
#include <vector>

namespace deduvere {

// The three assessed sections, in catalogue order.
struct TrendSection {
    QString name;
    const std::vector<AssessmentDefinition>& items;
};
const std::array<TrendSection, 3>& trendSections();

// One sheet of the trend: its date and, per section, the mean of its scored items (none when the
// sheet scored none of them).
struct TrendPoint {
    QDate date;
    std::array<std::optional<double>, 3> means;
};

// The sheets in date order (equal dates by creation), one point each.
std::vector<TrendPoint> sectionTrend(const SheetList& sheets);

// An item's first and last score, from the first and the last sheet that scored it.
struct ItemChange {
    size_t section;
    int number; // from 1 within its section, as the editor's rows
    QString label;
    int firstScore;
    QDate firstDate;
    int lastScore;
    QDate lastDate;

    int change() const { return lastScore - firstScore; }
};

// The items whose score moved between the first and the last sheet that scored them, the
// largest moves first, then in catalogue order.
std::vector<ItemChange> itemChanges(const SheetList& sheets);

} // namespace deduvere
