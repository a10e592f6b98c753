#pragma once

#include "ui/kit/layout/arranged_widget.h"

#include <QSizeF>

namespace deduvere {

// Columns as the width allows: width / divisor rounded down, kept within 1 to 6.
int gridColumnsFor(double availableWidth, double divisor);

// The cells of a grid filling a width: as many columns as gridColumnsFor allows, `gap` apart,
// each keeping one aspect ratio (width over height); rows filled left to right.
class AspectCells {
public:
    AspectCells(int width, double columnDivisor, double aspectRatio, int gap);

    int columns() const { return columns_; }
    QSizeF cell() const { return cell_; }
    // The top left corner of a cell.
    QPointF origin(qsizetype index) const;
    // Where the rows that `count` cells fill end, the grid starting at `top`. Summed from the top
    // down, always in this order: the sum's last bit decides whether a one-pixel scroll appears.
    double bottom(qsizetype count, double top = 0) const;
    // The cell at a point, -1 in a gap or outside the columns.
    int indexAt(QPointF point) const;

private:
    int columns_;
    int gap_;
    QSizeF cell_;
};

// Child widgets in the cells of an AspectCells grid. As tall as its content; it does not scroll
// by itself.
class AspectGrid : public ArrangedWidget {
    Q_OBJECT

public:
    AspectGrid(double columnDivisor, double aspectRatio, int gap, QWidget* parent = nullptr);

    void addCell(QWidget* cell);
    int columns() const { return gridColumnsFor(width(), divisor_); }

private:
    int arrange(int width, bool apply) const;

    double divisor_;
    double aspectRatio_;
    int gap_;
    QList<QWidget*> cells_;
};

} // namespace deduvere
