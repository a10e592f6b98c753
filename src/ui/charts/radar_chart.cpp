/*
 * Draws the radar chart and shows it in a widget. paintRadar lays down, in order: one ring per
 * scale step, the axes with 1-based numbers, the previous values as a dashed outline, the current
 * values as a filled shape with an outline and dots, and finally the scale numbers, so each layer
 * sits on the ones before it. RadarChart keeps its values and the colour scheme it last painted
 * with, and asks for a repaint only when one of these actually changes.
 */
#include "ui/charts/radar_chart.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace deduvere {

namespace {

// The angle starts at −π/2, so axis 0 points straight up. With four axes, axis 1 lies at angle 0,
// to the right; since Qt's y grows downward, the axes run clockwise.
QPointF pointOn(const QPointF& centre, double radius, int axis, size_t count) {
    const double angle = 2 * std::numbers::pi * axis / static_cast<double>(count) - std::numbers::pi / 2;
    return {centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle)};
}

QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

} // namespace

void paintRadar(QPainter& painter, const QSizeF& area, const std::vector<int>& values, int maximum,
                const ColorScheme& scheme, const std::vector<int>& previous) {
    const size_t n = values.size();
    if (n < 3)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(area.width() / 2, area.height() / 2);
    // The 0.36 factor leaves room for the axis numbers, which are drawn 22 pixels beyond the outer
    // ring. In a 300-pixel square the radius is 108, and the numbers are centred 130 pixels from
    // the middle.
    const double radius = 0.36 * std::min(area.width(), area.height());

    // A ring for every step of the scale.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(scheme.outlineVariant, 1));
    // Ring r is drawn at radius·r/maximum; with maximum 5 and radius 100, the rings sit at 20, 40,
    // 60, 80 and 100.
    for (int ring = 1; ring <= maximum; ++ring) {
        QPolygonF polygon;
        for (size_t axis = 0; axis < n; ++axis)
            polygon << pointOn(centre, radius * ring / maximum, static_cast<int>(axis), n);
        painter.drawPolygon(polygon);
    }

    // Axes and their numbers, at a fixed text scale.
    QFont numberFont = painter.font();
    numberFont.setPixelSize(11);
    numberFont.setWeight(QFont::DemiBold);
    for (size_t axis = 0; axis < n; ++axis) {
        painter.setPen(QPen(withOpacity(scheme.outlineVariant, 0.6), 1));
        painter.drawLine(centre, pointOn(centre, radius, static_cast<int>(axis), n));
        painter.setFont(numberFont);
        painter.setPen(scheme.onSurface);
        const QPointF at = pointOn(centre, radius + 22, static_cast<int>(axis), n);
        painter.drawText(QRectF(at.x() - 20, at.y() - 10, 40, 20), Qt::AlignCenter, QString::number(axis + 1));
    }

    // The values, clamped to the scale.
    const auto polygonOf = [&](const std::vector<int>& of) {
        QPolygonF polygon;
        for (size_t axis = 0; axis < n; ++axis) {
            // A value of 7 on a scale of 5 is drawn on the outer ring, and a negative value is
            // drawn at the centre.
            const int value = std::clamp(of[axis], 0, maximum);
            polygon << pointOn(centre, radius * value / maximum, static_cast<int>(axis), n);
        }
        return polygon;
    };
    // The previous outline is drawn before the values, so the current shape lies on top of it. A
    // previous list of any other length, including an empty one, is ignored, which also keeps
    // of[axis] in range.
    if (previous.size() == n) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(scheme.secondary, 2, Qt::DashLine));
        painter.drawPolygon(polygonOf(previous));
    }
    const QPolygonF shape = polygonOf(values);
    // The fill and the outline are drawn in two passes, so the translucent fill has no edge of its
    // own and the outline stays fully opaque.
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(scheme.tertiary, 0.18));
    painter.drawPolygon(shape);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(scheme.tertiary, 2.4));
    painter.drawPolygon(shape);
    painter.setPen(Qt::NoPen);
    painter.setBrush(scheme.tertiary);
    for (const QPointF& point : shape)
        painter.drawEllipse(point, 3.4, 3.4);

    // Scale numbers beside the upward axis.
    QFont scaleFont = painter.font();
    scaleFont.setPixelSize(9);
    scaleFont.setWeight(QFont::Normal);
    painter.setFont(scaleFont);
    painter.setPen(scheme.onSurfaceVariant);
    const QFontMetricsF metrics(scaleFont);
    // Adding the ascent puts the top of each number at its ring, so the number hangs just below
    // the point where the ring crosses the upward axis.
    for (int ring = 1; ring <= maximum; ++ring)
        painter.drawText(QPointF(centre.x() + 4, centre.y() - radius * ring / maximum + metrics.ascent()),
                         QString::number(ring));
}

RadarChart::RadarChart(int maximum, int size, QWidget* parent)
    : QWidget(parent)
    , maximum_(maximum)
    , paintedScheme_(currentColorScheme()) {
    setObjectName(QStringLiteral("radar-chart"));
    setFixedSize(size, size);
}

void RadarChart::setValues(std::vector<int> values) {
    if (values == values_)
        return;
    values_ = std::move(values);
    update();
}

void RadarChart::setPreviousValues(std::vector<int> previous) {
    if (previous == previous_)
        return;
    previous_ = std::move(previous);
    update();
}

void RadarChart::changeEvent(QEvent* event) {
    // The scheme is compared with the one used at the last paint, so a palette event that leaves
    // the colours unchanged causes no repaint; the base handler still runs either way.
    if (event->type() == QEvent::PaletteChange && !(currentColorScheme() == paintedScheme_))
        update();
    QWidget::changeEvent(event);
}

void RadarChart::paintEvent(QPaintEvent*) {
    // Counting actual paints makes the repaints skipped by the setters and by changeEvent
    // observable.
    ++paintCount_;
    paintedScheme_ = currentColorScheme();
    QPainter painter(this);
    paintRadar(painter, size(), values_, maximum_, paintedScheme_, previous_);
}

} // namespace deduvere
