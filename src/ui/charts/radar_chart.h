#pragma once

#include "ui/theme/color_scheme.h"

#include <QWidget>

#include <vector>

class QPainter;

namespace deduvere {

// Draws a radar chart of values 0 to maximum on one axis each, axis 0 pointing up and the others
// following clockwise, into a size x size area. Nothing is drawn for fewer than three values.
// Previous values, when given, are drawn under the values as a dashed outline.
void paintRadar(QPainter& painter, const QSizeF& area, const std::vector<int>& values, int maximum,
                const ColorScheme& scheme, const std::vector<int>& previous = {});

// The on-screen radar of an assessment section. Repaints only when its values, the previous
// values it is compared with, or the colour scheme change.
class RadarChart : public QWidget {
    Q_OBJECT

public:
    RadarChart(int maximum, int size, QWidget* parent = nullptr);

    void setValues(std::vector<int> values);
    const std::vector<int>& values() const { return values_; }
    // Values of an earlier sheet to draw beneath; empty for none.
    void setPreviousValues(std::vector<int> previous);
    int paintCount() const { return paintCount_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::vector<int> values_;
    std::vector<int> previous_;
    int maximum_;
    ColorScheme paintedScheme_;
    int paintCount_ = 0;
};

} // namespace deduvere
