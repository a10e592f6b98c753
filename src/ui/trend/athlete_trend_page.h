#pragma once

#include "core/sheet/athlete_sheet.h"

#include <QWidget>

namespace deduvere {

// The full page showing how one athlete's sections moved over the sheets, and which items
// changed most between their first and last score.
class AthleteTrendPage : public QWidget {
    Q_OBJECT

public:
    explicit AthleteTrendPage(const SheetList& sheets, QWidget* parent = nullptr);
};

// "+2", "−3", "0": a change of score as the page shows it.
QString signedChangeText(int change);

} // namespace deduvere
