/*
 * Draws an assessment section's radar as a 190-point square. A canvas paints the rings, spokes and
 * score polygon, and text blocks stacked over it number each axis and each ring. With n axes, axis
 * i sits i·360/n degrees from straight up. Because y grows downward, the axes run clockwise.
 * Scores are clamped to 0..5, so the outer ring stands for 5.
 */
#include "core/report/pdf_radar.h"

#include "core/report/pdf_document_theme.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace deduvere::pdf {

namespace {

// These use the fixed radarSize and not the canvas size, so they match the painter's radius only
// while the canvas is radarSize square: 0.34 × 190 = 64.6.
constexpr double centre = radarSize / 2;
constexpr double outer = 0.34 * radarSize;

QPointF pointOn(const QSizeF& size, double radius, int axis, int count) {
    // Subtracting 90 degrees puts axis 0 at the top. With y downward, 4 axes land at the top,
    // right, bottom and left.
    const double angle = (axis * 360.0 / count - 90.0) * std::numbers::pi / 180;
    return {size.width() / 2 + radius * std::cos(angle), size.height() / 2 + radius * std::sin(angle)};
}

void strokePath(QPainter& painter, const QPainterPath& path, const QColor& color, double width) {
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

} // namespace

void paintPdfRadar(QPainter& painter, const QSizeF& size, const std::vector<int>& scores) {
    const int n = static_cast<int>(scores.size());
    if (n == 0)
        return;
    // The radius is 34% of the shorter side; at 190 points that is 64.6, the same value as outer.
    const double radius = 0.34 * std::min(size.width(), size.height());
    // There are five rings, one per score step, and ring r lies at r/5 of the radius.
    for (int ring = 1; ring <= 5; ++ring) {
        QPainterPath path(pointOn(size, radius * ring / 5, 0, n));
        for (int axis = 1; axis < n; ++axis)
            path.lineTo(pointOn(size, radius * ring / 5, axis, n));
        path.closeSubpath();
        strokePath(painter, path, QColor(183, 195, 208), 0.5);
    }
    for (int axis = 0; axis < n; ++axis) {
        QPainterPath spoke(QPointF(size.width() / 2, size.height() / 2));
        spoke.lineTo(pointOn(size, radius, axis, n));
        strokePath(painter, spoke, QColor(213, 220, 228), 0.5);
    }
    // A score of 7 draws at the rim and -1 at the centre.
    auto scoreAt = [&](int axis) { return radius * std::clamp(scores[static_cast<size_t>(axis)], 0, 5) / 5; };
    QPainterPath polygon(pointOn(size, scoreAt(0), 0, n));
    for (int axis = 1; axis < n; ++axis)
        polygon.lineTo(pointOn(size, scoreAt(axis), axis, n));
    polygon.closeSubpath();
    strokePath(painter, polygon, QColor(10, 142, 69), 1.6);
}

QPointF axisLabelPosition(int index, int count) {
    const double angle = (index * 360.0 / count - 90.0) * std::numbers::pi / 180;
    // The label point lies 15 points beyond the outer ring. Subtracting 5 from both coordinates
    // centres the 10-wide label box on that point.
    return {centre + (outer + 15) * std::cos(angle) - 5, centre + (outer + 15) * std::sin(angle) - 5};
}

BlockPtr pdfRadar(const std::vector<int>& scores) {
    std::vector<Placed> children{
        {QPointF(0, 0),
         canvas(QSizeF(radarSize, radarSize),
                [scores](QPainter& painter, const QSizeF& size) { paintPdfRadar(painter, size, scores); }),
         radarSize}};
    // With no scores, no axis numbers are added and the canvas paints nothing, but the five ring
    // numbers below still appear.
    const int n = static_cast<int>(scores.size());
    for (int axis = 0; axis < n; ++axis)
        children.push_back(
            {axisLabelPosition(axis, n),
             text(QString::number(axis + 1), {.size = 7, .bold = true, .alignment = Qt::AlignHCenter}), 10});
    // Ring numbers sit at x 98, just right of the centre at 95. Each stands level with its ring on
    // the upward spoke, raised 3 points.
    for (int ring = 1; ring <= 5; ++ring)
        children.push_back({QPointF(98, centre - ring * (outer / 5) - 3),
                            text(QString::number(ring), {.size = 6, .color = grey}), 10});
    return stack(QSizeF(radarSize, radarSize), std::move(children));
}

} // namespace deduvere::pdf
