#pragma once

#include "core/report/layout/pdf_layout.h"

#include <vector>

namespace deduvere::pdf {

inline constexpr double radarSize = 190;

// The radar of one assessment section, 190 x 190 points.
BlockPtr pdfRadar(const std::vector<int>& scores);

// Where the number of an axis stands: top-left corner of its 10-wide box.
QPointF axisLabelPosition(int index, int count);

// Rings, spokes and the score polygon, in the drawing area's coordinates (y downward).
void paintPdfRadar(QPainter& painter, const QSizeF& size, const std::vector<int>& scores);

} // namespace deduvere::pdf
