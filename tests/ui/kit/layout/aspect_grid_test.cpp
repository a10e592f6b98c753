/*
 * Checks the geometry of aspect-ratio cells: the column count, the cell size, each cell's origin,
 * the bottom of a given number of cells, and which cell a point falls in. It then checks that
 * AspectGrid lays real widgets out by the same numbers and is exactly as tall as its rows.
 */
#include "ui/kit/layout/aspect_grid.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

using namespace deduvere;

namespace {

TEST(AspectGridTest, AspectCellsPlaceMeasureAndFindCells) {
    // 432 wide by 210: two columns of (432 - 12) / 2 = 210 by 210 / 1.5 = 140, 12 apart.
    const AspectCells cells(432, 210, 1.5, 12);
    EXPECT_EQ(cells.columns(), 2);
    EXPECT_EQ(cells.cell(), QSizeF(210, 140));
    EXPECT_EQ(cells.origin(1), QPointF(222, 0));
    EXPECT_EQ(cells.origin(2), QPointF(0, 152));
    const struct {
        qsizetype count;
        double top;
        double bottom;
    } bottoms[] = {{0, 0, 0}, {1, 0, 140}, {2, 0, 140}, {3, 0, 292}, {5, 0, 444}, {0, 8, 8}, {3, 8, 300}};
    for (const auto& b : bottoms)
        EXPECT_EQ(cells.bottom(b.count, b.top), b.bottom) << b.count << " from " << b.top;
    const struct {
        QPointF point;
        int index;
    } points[] = {{{0, 0}, 0},    {{210, 140}, 0}, {{215, 10}, -1}, {{222, 10}, 1}, {{10, 145}, -1},
                  {{10, 152}, 2}, {{-1, 10}, -1},  {{10, -1}, -1},  {{440, 10}, -1}};
    for (const auto& p : points)
        EXPECT_EQ(cells.indexAt(p.point), p.index) << p.point.x() << "," << p.point.y();

    // The picker's grid places its cells by the same geometry and is as tall as their rows.
    AspectGrid grid(210, 1.5, 12);
    std::vector<QWidget*> added;
    for (int i = 0; i < 3; ++i) {
        added.push_back(new QWidget);
        grid.addCell(added.back());
    }
    // Sizing the grid by heightForWidth(432) gives two rows for three cells, hence 292.
    grid.resize(432, grid.heightForWidth(432));
    grid.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.height(), 292);
    EXPECT_EQ(added[1]->geometry(), QRect(222, 0, 210, 140));
    EXPECT_EQ(added[2]->geometry(), QRect(0, 152, 210, 140));
}

} // namespace
