#pragma once

#include <QDate>
#include <QWidget>

class QCheckBox;

namespace deduvere {

class RadarLegend;

// Under a radar: the switch that compares the sheet with the athlete's previous one and, while
// comparing, the legend of the two sheets' dates.
class RadarComparison : public QWidget {
    Q_OBJECT

public:
    explicit RadarComparison(QWidget* parent = nullptr);

    // Without a previous sheet the switch is off and disabled, whatever is asked.
    void present(bool available, bool on, QDate previous, QDate current);
    QCheckBox* toggle() const { return toggle_; }

signals:
    // Only the user's own switching.
    void toggled(bool on);

private:
    QCheckBox* toggle_;
    RadarLegend* legend_;
};

} // namespace deduvere
