#pragma once

#include "core/sheet/assessment_definitions.h"
#include "core/sheet/athlete_sheet.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace deduvere {

class AssessmentRow;
class RadarChart;
class RadarComparison;

// One assessment section: its header, a row per item (compact below 760 wide), the block of
// further fields and a card with the radar chart of the scores.
class AssessmentTable : public QWidget {
    Q_OBJECT

public:
    struct Titles {
        QString title;
        QString subtitle;
        QString radarTitle;
    };

    AssessmentTable(Titles titles, std::vector<AssessmentDefinition> items, AthleteSheet& sheet,
                    std::function<void()> changed, QWidget* blockBelow, QWidget* parent = nullptr);

    // Shows the scores as they are now; the chart repaints only if they changed.
    void refreshRadar();
    // The athlete's previous sheet (or none) and whether to compare with it; shown at once.
    void setComparison(std::shared_ptr<AthleteSheet> previous, bool on);
    RadarComparison* comparison() const { return comparison_; }
    bool isCompact() const { return compact_; }
    RadarChart* radar() const { return radar_; }
    const std::vector<AssessmentRow*>& rows() const { return rows_; }

signals:
    // The user switched the comparison on or off.
    void compareToggled(bool on);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setCompact(bool compact);

    std::vector<AssessmentDefinition> items_;
    AthleteSheet& sheet_;
    QWidget* columnHeaders_;
    std::vector<AssessmentRow*> rows_;
    RadarChart* radar_;
    RadarComparison* comparison_;
    std::shared_ptr<AthleteSheet> previous_;
    bool comparing_ = false;
    bool compact_ = false;
};

} // namespace deduvere
