#pragma once

#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

class QPainter;

namespace deduvere {

struct ColorScheme;

// One line of the chart: a value per date, none where it has a gap.
struct TrendSeries {
    QString name;
    std::vector<std::optional<double>> values;
};

// Draws lines over dates on a 1 to 5 scale: a legend on top, a ring of a shape of its own at each
// value, a line only between values of neighbouring dates, the dates below.
void paintTrend(QPainter& painter, const QSizeF& area, const QStringList& dates,
                const std::vector<TrendSeries>& series, const ColorScheme& scheme);

// The painted trend, repainted in the colours of the theme in force.
class TrendChart : public QWidget {
    Q_OBJECT

public:
    explicit TrendChart(QWidget* parent = nullptr);

    void setData(QStringList dates, std::vector<TrendSeries> series);
    QSize sizeHint() const override { return {720, 340}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList dates_;
    std::vector<TrendSeries> series_;
};

} // namespace deduvere
