/*
 * AspectCells turns a width into grid geometry: the column count from gridColumnsFor, the cell
 * size from what is left after the gaps, and from those the cell origins, the grid bottom and hit
 * tests. AspectGrid builds a fresh AspectCells in each arrange call made by ArrangedWidget, both
 * to measure its height and to place its cells, so both use the same numbers.
 */
#include "ui/kit/layout/aspect_grid.h"

#include <algorithm>
#include <cmath>

namespace deduvere {

int gridColumnsFor(double availableWidth, double divisor) {
    return std::clamp(static_cast<int>(std::floor(availableWidth / divisor)), 1, 6);
}

AspectCells::AspectCells(int width, double columnDivisor, double aspectRatio, int gap)
    : columns_(gridColumnsFor(width, columnDivisor))
    , gap_(gap) {
    // Example: width 600, divisor 200 and gap 12 give 3 columns and a cell width of (600 - 24) / 3
    // = 192; the height is 192 / aspectRatio.
    const double cellWidth = (width - (columns_ - 1) * gap) / static_cast<double>(columns_);
    cell_ = QSizeF(cellWidth, cellWidth / aspectRatio);
}

QPointF AspectCells::origin(qsizetype index) const {
    const auto column = static_cast<int>(index % columns_);
    const auto row = static_cast<int>(index / columns_);
    return QPointF(column * (cell_.width() + gap_), row * (cell_.height() + gap_));
}

double AspectCells::bottom(qsizetype count, double top) const {
    // Rows are rounded up: 7 cells in 3 columns take 3 rows, with 2 gaps between them.
    const auto rows = static_cast<int>((count + columns_ - 1) / columns_);
    return top + rows * cell_.height() + std::max(rows - 1, 0) * gap_;
}

int AspectCells::indexAt(QPointF point) const {
    if (point.x() < 0 || point.y() < 0)
        return -1;
    // Dividing by the cell size plus the gap finds the slot; a remainder larger than the cell
    // means the point lies in the gap to the right of or below it.
    const auto column = static_cast<int>(point.x() / (cell_.width() + gap_));
    const auto row = static_cast<int>(point.y() / (cell_.height() + gap_));
    if (column >= columns_ || point.x() - column * (cell_.width() + gap_) > cell_.width() ||
        point.y() - row * (cell_.height() + gap_) > cell_.height())
        return -1;
    return row * columns_ + column;
}

AspectGrid::AspectGrid(double columnDivisor, double aspectRatio, int gap, QWidget* parent)
    : ArrangedWidget([this](int width, bool apply) { return arrange(width, apply); }, 600, parent)
    , divisor_(columnDivisor)
    , aspectRatio_(aspectRatio)
    , gap_(gap) {}

void AspectGrid::addCell(QWidget* cell) {
    cell->setParent(this);
    cells_.append(cell);
    cell->show();
    // The height changes with the cell count, so the parent layout is told before the cells are
    // placed.
    updateGeometry();
    rearrange();
}

int AspectGrid::arrange(int width, bool apply) const {
    // No cells means zero height.
    if (cells_.isEmpty())
        return 0;
    const AspectCells grid(width, divisor_, aspectRatio_, gap_);
    if (apply) {
        // The cell size and the origins are cut to whole pixels.
        const QSize cell(static_cast<int>(grid.cell().width()), static_cast<int>(grid.cell().height()));
        for (qsizetype i = 0; i < cells_.size(); ++i) {
            const QPointF at = grid.origin(i);
            cells_[i]->setGeometry(QRect(QPoint(static_cast<int>(at.x()), static_cast<int>(at.y())), cell));
        }
    }
    // Rounded up so the widget is never shorter than its last row.
    return static_cast<int>(std::ceil(grid.bottom(cells_.size())));
}

} // namespace deduvere
