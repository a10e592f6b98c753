#pragma once

#include "core/analysis/reassessment.h"
#include "core/sheet/sheet_summary.h"

#include <QWidget>

#include <functional>
#include <map>

class QVBoxLayout;
class QLabel;

namespace deduvere {

struct SheetPickerActions {
    std::function<void(const std::shared_ptr<SheetSummary>&)> onOpenSheet;
    std::function<void()> onNewSheet;
    std::function<void(const std::shared_ptr<SheetSummary>&)> onDeleteSheet;
    std::function<void(const SummaryList&)> onShowTrend;
};

// Sheets of one year, latest first, the years newest first.
std::map<int, SummaryList, std::greater<>> sheetsByYear(const SummaryList& sheets);

// The full page listing one athlete's sheets by year, under the date of the next reassessment.
class AthleteSheetPicker : public QWidget {
    Q_OBJECT

public:
    AthleteSheetPicker(SummaryList sheets, ReassessmentRule rule, SheetPickerActions actions,
                       QWidget* parent = nullptr);

    // Shows the sheets' current values; the list itself never changes while the page is open.
    // Their authorship is read before the page is made.
    void refresh();

private:
    SummaryList sheets_;
    ReassessmentRule rule_;
    SheetPickerActions actions_;
    QLabel* title_;
    QLabel* reassessment_;
    QWidget* content_ = nullptr;
    QVBoxLayout* contentHolder_;
};

} // namespace deduvere
