#pragma once

#include "widgets/color_scheme.h"

#include <QWidget>

#include <vector>

class QPainter;

namespace deduvere {

// Draws a radar chart of values 0 to maximum on one axis each, axis 0 pointing up and the others
// following clockwise, into a size x size area. Nothing is drawn for fewer than three values.
void paintRadar(QPainter& painter, const QSizeF& area, const std::vector<int>& values, int maximum,
                const ColorScheme& scheme);

// The on-screen radar of an assessment section. Repaints only when its values or the colour
// scheme change.
class RadarChart : public QWidget {
    Q_OBJECT

public:
    RadarChart(int maximum, int size, QWidget* parent = nullptr);

    void setValues(std::vector<int> values);
    const std::vector<int>& values() const { return values_; }
    int paintCount() const { return paintCount_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::vector<int> values_;
    int maximum_;
    ColorScheme paintedScheme_;
    int paintCount_ = 0;
};

} // namespace deduvere
