#pragma once

#include "core/sheet/athlete_sheet.h"

#include <QWidget>

#include <functional>
#include <map>

class QVBoxLayout;
class QLabel;

namespace deduvere {

struct SheetPickerActions {
    std::function<void(const std::shared_ptr<AthleteSheet>&)> onOpenSheet;
    std::function<void()> onNewSheet;
    std::function<void(const std::shared_ptr<AthleteSheet>&)> onDeleteSheet;
    std::function<void(const SheetList&)> onShowTrend;
};

// Sheets of one year, latest first, the years newest first.
std::map<int, SheetList, std::greater<>> sheetsByYear(const SheetList& sheets);

// The full page listing one athlete's sheets by year.
class AthleteSheetPicker : public QWidget {
    Q_OBJECT

public:
    AthleteSheetPicker(SheetList sheets, SheetPickerActions actions, QWidget* parent = nullptr);

    // Shows the sheets' current values; the list itself never changes while the page is open.
    void refresh();

private:
    SheetList sheets_;
    SheetPickerActions actions_;
    QLabel* title_;
    QWidget* content_ = nullptr;
    QVBoxLayout* contentHolder_;
};

} // namespace deduvere
