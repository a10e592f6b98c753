/*
 * Paints a line chart of values on a fixed 1-to-5 scale over a list of dates, and wraps that
 * painting in a focusable widget. paintTrend is a free function taking the painter, the area and
 * the data. The widget's paintEvent hands it the stored dates and series together with the current
 * colour scheme. setData replaces both and schedules a repaint. A series' index modulo 3 picks
 * both its marker shape and its colour, so the fourth series is drawn like the first.
 */
#include "ui/charts/trend_chart.h"

#include "ui/kit/accessibility.h"
#include "ui/theme/color_scheme.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// The ends of the scale: yOf maps lowest to the plot's bottom edge and highest to its top edge.
constexpr int lowest = 1;
constexpr int highest = 5;
constexpr double markerRadius = 4.5;

// Told apart by shape as well as by colour.
void drawMarker(QPainter& painter, size_t series, const QPointF& at) {
    const double r = markerRadius;
    // Series 0, 3, 6… get a circle, series 1, 4… a square, and the rest a triangle whose corners
    // reach one pixel past the radius.
    switch (series % 3) {
    case 0:
        painter.drawEllipse(at, r, r);
        break;
    case 1:
        painter.drawRect(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r));
        break;
    default:
        painter.drawPolygon(QPolygonF{QPointF(at.x(), at.y() - r - 1), QPointF(at.x() + r + 1, at.y() + r),
                                      QPointF(at.x() - r - 1, at.y() + r)});
    }
}

// Uses the same modulo as drawMarker, so a series' shape and colour always go together.
QColor seriesColor(const ColorScheme& scheme, size_t series) {
    switch (series % 3) {
    case 0:
        return scheme.primary;
    case 1:
        return scheme.tertiary;
    default:
        return scheme.onSurface;
    }
}

} // namespace

void paintTrend(QPainter& painter, const QSizeF& area, const QStringList& dates,
                const std::vector<TrendSeries>& series, const ColorScheme& scheme) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(painter.font());
    // The plot leaves 36 px on the left for the scale numbers, 40 px on top for the legend, 24 px
    // on the right and 36 px below for the dates.
    const QRectF plot(QPointF(36, 40), QPointF(area.width() - 24, area.height() - 36));
    // The mapping is linear. For example, value 3 on a 200 px high plot lands (3-1)/4*200 = 100 px
    // above the bottom. Values outside 1 to 5 are not clamped.
    const auto yOf = [&](double value) {
        return plot.bottom() - (value - lowest) / (highest - lowest) * plot.height();
    };
    const qsizetype count = dates.size();
    // With fewer than two dates, the point sits at the plot's centre. Otherwise points are spread
    // with a 16 px inset at each side: 5 dates on a 400 px plot fall (400-32)/4 = 92 px apart.
    const auto xOf = [&](qsizetype index) {
        return count < 2 ? plot.center().x()
                         : plot.left() + 16 + (plot.width() - 32) * index / double(count - 1);
    };

    // The scale: a line and a number for each step.
    for (int step = lowest; step <= highest; ++step) {
        painter.setPen(QPen(scheme.outlineVariant, 1));
        painter.drawLine(QPointF(plot.left(), yOf(step)), QPointF(plot.right(), yOf(step)));
        painter.setPen(scheme.onSurfaceVariant);
        painter.drawText(QRectF(0, yOf(step) - 10, plot.left() - 8, 20), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(step));
    }

    // Dates below, skipping some where they would run into each other.
    const double room = count < 2 ? plot.width() : (plot.width() - 32) / double(count - 1);
    // The label step is a sample date's width plus a 12 px gap, divided by the spacing of the
    // points and rounded up. A 70 px date with 92 px of room gives ceil(82/92) = 1, so every date
    // is labelled; with 40 px of room, ceil(82/40) = 3, so every third. The minimum of 1 keeps the
    // loop advancing.
    const qsizetype every = std::max<qsizetype>(
        1, static_cast<qsizetype>(std::ceil((metrics.horizontalAdvance(u"00/00/0000"_s) + 12) / room)));
    painter.setPen(scheme.onSurfaceVariant);
    // Each date is centred in a 120 px wide box under its point.
    for (qsizetype i = 0; i < count; i += every)
        painter.drawText(QRectF(xOf(i) - 60, plot.bottom() + 8, 120, metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop, dates[i]);

    // Each series draws its lines first and its markers second, so the markers sit on top of the
    // line ends.
    for (size_t s = 0; s < series.size(); ++s) {
        const QColor color = seriesColor(scheme, s);
        const auto& values = series[s].values;
        painter.setPen(QPen(color, 2.4));
        // A segment joins only two neighbouring entries that both have a value, so an empty entry
        // breaks the line on both sides.
        for (size_t i = 1; i < values.size(); ++i)
            if (values[i - 1] && values[i])
                painter.drawLine(QPointF(xOf(static_cast<qsizetype>(i - 1)), yOf(*values[i - 1])),
                                 QPointF(xOf(static_cast<qsizetype>(i)), yOf(*values[i])));
        // The surface-coloured brush makes each marker a ring that hides the line beneath it. The
        // brush is reset afterwards so that later shapes are not filled.
        painter.setBrush(scheme.surface);
        for (size_t i = 0; i < values.size(); ++i)
            if (values[i])
                drawMarker(painter, s, QPointF(xOf(static_cast<qsizetype>(i)), yOf(*values[i])));
        painter.setBrush(Qt::NoBrush);
    }

    // The legend, one entry per line, across the top.
    double x = plot.left();
    // Legend entries run left to right from the plot's left edge, without wrapping. Each is a 28
    // px line sample with its marker at the middle, then the name, then a 24 px gap.
    for (size_t s = 0; s < series.size(); ++s) {
        const QColor color = seriesColor(scheme, s);
        const double middle = 14;
        painter.setPen(QPen(color, 2.4));
        painter.drawLine(QPointF(x, middle), QPointF(x + 28, middle));
        painter.setBrush(scheme.surface);
        drawMarker(painter, s, QPointF(x + 14, middle));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(scheme.onSurface);
        const double width = metrics.horizontalAdvance(series[s].name);
        painter.drawText(QRectF(x + 36, 0, width + 2, 2 * middle), Qt::AlignVCenter, series[s].name);
        x += 36 + width + 24;
    }
}

// The Fixed vertical policy keeps the height at the sizeHint's 340 px, while the width stretches
// with the layout.
TrendChart::TrendChart(QWidget* parent)
    : QWidget(parent) {
    setObjectName(u"trend-chart"_s);
    setMinimumSize(360, 300);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Reachable by Tab so that a screen reader reads its text equivalent, as a chart.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleBehaviour(this, {.role = QAccessible::Chart});
}

void TrendChart::setData(QStringList dates, std::vector<TrendSeries> series) {
    dates_ = std::move(dates);
    series_ = std::move(series);
    update();
}

// After the trend, a 2 px rounded outline in the primary colour is drawn while the widget has
// focus; it is the only sign of keyboard focus.
void TrendChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ColorScheme& scheme = currentColorScheme();
    paintTrend(painter, size(), dates_, series_, scheme);
    if (hasFocus()) {
        painter.setPen(QPen(scheme.primary, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
}

} // namespace deduvere
