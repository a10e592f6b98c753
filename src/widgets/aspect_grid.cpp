/*
 * Lays child widgets out as equal cells in rows, with the number per row depending on the width,
 * and reports the height needed for a given width. addCell reparents and places a cell, and
 * resizeEvent places the cells again. heightForWidth and place share the same column and
 * cell-width arithmetic.
 */
#include "widgets/aspect_grid.h"

#include <algorithm>
#include <cmath>

namespace deduvere {

int gridColumnsFor(double availableWidth, double divisor) {
    // With divisor 300, width 950 gives floor(3.16) = 3 columns. Width 100 gives 1 and width 3000
    // gives 6.
    return std::clamp(static_cast<int>(std::floor(availableWidth / divisor)), 1, 6);
}

AspectGrid::AspectGrid(double columnDivisor, double aspectRatio, int gap, QWidget* parent)
    : QWidget(parent)
    , divisor_(columnDivisor)
    , aspectRatio_(aspectRatio)
    , gap_(gap) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AspectGrid::addCell(QWidget* cell) {
    cell->setParent(this);
    cells_.append(cell);
    cell->show();
    // updateGeometry makes the layout ask heightForWidth again now that there is one more cell.
    updateGeometry();
    place();
}

int AspectGrid::heightForWidth(int width) const {
    if (cells_.isEmpty())
        return 0;
    const int columns = gridColumnsFor(width, divisor_);
    // The gaps come off the width first. Width 950, 3 columns and gap 16 give (950 − 32) / 3 =
    // 306.
    const double cellWidth = (width - (columns - 1) * gap_) / static_cast<double>(columns);
    // This is ceiling division, so 7 cells in 3 columns make 3 rows.
    const auto rows = static_cast<int>((cells_.size() + columns - 1) / columns);
    // Rounding up keeps the last row of cells inside the reported height.
    return static_cast<int>(std::ceil(rows * (cellWidth / aspectRatio_) + (rows - 1) * gap_));
}

void AspectGrid::resizeEvent(QResizeEvent*) { place(); }

void AspectGrid::place() {
    const int columns = this->columns();
    const double cellWidth = (width() - (columns - 1) * gap_) / static_cast<double>(columns);
    const double cellHeight = cellWidth / aspectRatio_;
    for (qsizetype i = 0; i < cells_.size(); ++i) {
        const auto column = static_cast<int>(i % columns);
        const auto row = static_cast<int>(i / columns);
        // Positions and sizes are truncated to whole pixels.
        cells_[i]->setGeometry(static_cast<int>(column * (cellWidth + gap_)), static_cast<int>(row * (cellHeight + gap_)),
                               static_cast<int>(cellWidth), static_cast<int>(cellHeight));
    }
}

} // namespace deduvere
