/*
 * Lays out tables. Column widths are found once per table width from the cells' natural and
 * longest-word widths, and every row is as high as its tallest cell plus padding. Splitting cuts
 * between rows, or inside the first row when none fits; it copies the header row into both parts
 * and gives them the widths of the whole table, so the columns line up across pages. Cell borders
 * are gathered while painting and drawn last in one call.
 */
#include "core/report/layout/pdf_layout.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace deduvere::pdf {

namespace {

using Row = std::vector<BlockPtr>;
using Widths = std::shared_ptr<const std::vector<double>>;

constexpr double epsilon = 0.01;

class TableBlock : public Block {
public:
    // widths: those of the table this one is a part of, kept on every part.
    TableBlock(std::vector<Row> rows, TableStyle style, Widths widths = nullptr)
        : rows_(std::move(rows))
        , style_(std::move(style))
        , widths_(std::move(widths)) {
        // columns_ is the longest row's length; shorter rows leave their last cells empty but
        // still bordered.
        for (const Row& cells : rows_)
            columns_ = std::max(columns_, cells.size());
    }

    // Infinite natural width: in a column the table takes the full width.
    double naturalWidth(const Fonts&) const override { return std::numeric_limits<double>::infinity(); }

    double height(const Fonts& fonts, double width) const override {
        const std::vector<double>& widths = columnWidths(fonts, width);
        double total = 0;
        for (const Row& cells : rows_)
            total += rowHeight(fonts, cells, widths);
        return total;
    }

    void paint(QPainter& painter, const Fonts& fonts, const QRectF& rect) const override {
        const std::vector<double>& widths = columnWidths(fonts, rect.width());
        std::vector<QRectF> cells;
        double y = rect.top();
        for (size_t r = 0; r < rows_.size(); ++r) {
            const double height = rowHeight(fonts, rows_[r], widths);
            double x = rect.left();
            // Only the first row is filled, and only when headerFill is set: it is then the
            // header.
            if (r == 0 && style_.headerFill)
                painter.fillRect(QRectF(x, y, rect.width(), height), *style_.headerFill);
            for (size_t c = 0; c < columns_; ++c) {
                const QRectF cell(x, y, widths[c], height);
                // Each cell is painted inside the padding at its own height; cells missing from a
                // short row paint nothing.
                if (c < rows_[r].size()) {
                    const QRectF inner =
                        cell.adjusted(style_.padding, style_.padding, -style_.padding, -style_.padding);
                    rows_[r][c]->paint(
                        painter, fonts,
                        QRectF(inner.topLeft(),
                               QSizeF(inner.width(), rows_[r][c]->height(fonts, inner.width()))));
                }
                // Every column's rectangle is kept, missing cells too, so each row gets a full
                // grid.
                cells.push_back(cell);
                x += widths[c];
            }
            y += height;
        }
        // All lines at once: one pen for the table instead of one per cell keeps the page small.
        painter.setPen(QPen(QColor(208, 216, 224), 0.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRects(cells.data(), static_cast<int>(cells.size()));
    }

    // Row by row, the header repeated on the next page. A row moves whole unless it is higher than a
    // page or must give up something: then it is cut between lines of its cells.
    std::optional<std::pair<BlockPtr, BlockPtr>> split(const Fonts& fonts, double width,
                                                       const SplitSpace& space) const override {
        const std::vector<double>& widths = columnWidths(fonts, width);
        // A part passes on the widths it was given; the whole table passes those columnWidths has
        // just computed for this width.
        const Widths shared = widths_ ? widths_ : widthsFor_;
        const size_t headerRows = style_.headerFill ? 1 : 0;
        const std::vector<Row> header(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(headerRows));
        double headerHeight = 0;
        for (const Row& cells : header)
            headerHeight += rowHeight(fonts, cells, widths);
        double used = headerHeight;
        size_t r = headerRows;
        // Rows that fit after the header stay on this page.
        for (; r < rows_.size(); ++r) {
            const double height = rowHeight(fonts, rows_[r], widths);
            if (used + height > space.available + epsilon)
                break;
            used += height;
        }
        // Every row fits: the table is not split.
        if (r == rows_.size())
            return std::nullopt;
        std::vector<Row> head = header;
        std::vector<Row> tail = header;
        head.insert(head.end(), rows_.begin() + static_cast<std::ptrdiff_t>(headerRows),
                    rows_.begin() + static_cast<std::ptrdiff_t>(r));
        // Not even one data row fits: the first one is cut between lines, in the space left by the
        // header and the row's own top and bottom padding.
        if (r == headerRows) {
            auto cut = cutRow(fonts, rows_[r], widths,
                              {space.available - headerHeight - 2 * style_.padding,
                               space.page - headerHeight - 2 * style_.padding, space.forced});
            if (!cut)
                return std::nullopt;
            head.push_back(cut->first);
            tail.push_back(cut->second);
            ++r;
        }
        // Both parts start with the header row.
        tail.insert(tail.end(), rows_.begin() + static_cast<std::ptrdiff_t>(r), rows_.end());
        return std::pair{std::make_shared<TableBlock>(std::move(head), style_, shared),
                         std::make_shared<TableBlock>(std::move(tail), style_, shared)};
    }

private:
    // The cells' first lines that fit, and the rest; none when no cell can give anything up.
    std::optional<std::pair<Row, Row>> cutRow(const Fonts& fonts, const Row& cells,
                                              const std::vector<double>& widths,
                                              const SplitSpace& inner) const {
        Row top;
        Row rest;
        bool cut = false;
        for (size_t c = 0; c < cells.size(); ++c) {
            const double cellWidth = widths[c] - 2 * style_.padding;
            // A cell that fits whole stays on this page; the rest row gets an empty text in its
            // place so later cells keep their columns.
            if (cells[c]->height(fonts, cellWidth) <= inner.available + epsilon) {
                top.push_back(cells[c]);
                rest.push_back(text(QString(), {}));
                continue;
            }
            auto parts = cells[c]->split(fonts, cellWidth, inner);
            // One cell that cannot give anything up keeps the whole row together.
            if (!parts)
                return std::nullopt;
            top.push_back(parts->first);
            rest.push_back(parts->second);
            cut = true;
        }
        // Every cell fit: there is nothing to cut.
        if (!cut)
            return std::nullopt;
        return std::pair{std::move(top), std::move(rest)};
    }

    const std::vector<double>& columnWidths(const Fonts& fonts, double width) const {
        // A part always uses the widths of the table it came from.
        if (widths_)
            return *widths_;
        // One width is cached; computedAt_ starts at -1 so the first call computes.
        if (!widthsFor_ || width != computedAt_) {
            widthsFor_ = std::make_shared<const std::vector<double>>(shareWidth(fonts, width));
            computedAt_ = width;
        }
        return *widthsFor_;
    }

    std::vector<double> shareWidth(const Fonts& fonts, double width) const {
        const size_t headerRows = style_.headerFill ? 1 : 0;
        // Example: width 300 and 3 columns give an even share of 100.
        const double evenShare = width / static_cast<double>(columns_);
        std::vector<double> natural(columns_, 0);
        std::vector<double> least(columns_, 0);
        std::vector<std::vector<std::pair<double, const Block*>>> cellsByWidth(columns_);
        for (size_t r = 0; r < rows_.size(); ++r) {
            for (size_t c = 0; c < rows_[r].size(); ++c) {
                const Block& cell = *rows_[r][c];
                const double cellNatural = cell.naturalWidth(fonts) + 2 * style_.padding;
                // One long text takes at most half the table, so that the others keep their lines.
                natural[c] = std::max(natural[c], std::min(cellNatural, width / 2));
                // A header's words are never broken.
                if (r < headerRows)
                    least[c] = std::max(least[c], cell.wordWidth(fonts) + 2 * style_.padding);
                else
                    cellsByWidth[c].push_back({cellNatural, &cell});
            }
        }
        for (size_t c = 0; c < columns_; ++c) {
            // Such a column's least width is its natural width, so if every column is narrow the
            // widths are all natural widths scaled up.
            if (natural[c] <= evenShare) {
                least[c] = natural[c]; // a narrow column keeps its texts on one line
                continue;
            }
            // A longer word in the data is kept whole up to an even share. No word is wider than its
            // text, so the narrower texts need no measuring once one of them is reached.
            auto& cells = cellsByWidth[c];
            std::sort(cells.begin(), cells.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
            for (const auto& [cellNatural, cell] : cells) {
                // Cells are sorted widest first; once one is no wider than least, no narrower cell
                // can raise it.
                if (cellNatural <= least[c])
                    break;
                least[c] =
                    std::max(least[c], std::min(cell->wordWidth(fonts) + 2 * style_.padding, evenShare));
            }
        }
        const double naturalTotal = std::accumulate(natural.begin(), natural.end(), 0.0);
        const double leastTotal = std::accumulate(least.begin(), least.end(), 0.0);
        std::vector<double> widths(columns_);
        for (size_t c = 0; c < columns_; ++c) {
            // Three cases. Everything fits on one line: natural widths scaled to the table. Even
            // the least widths do not fit: least widths scaled down. Otherwise each column gets
            // its least width plus the free width in proportion to what it lacks. Example at 300:
            // natural 60, 150, 150 and least 60, 80, 100 leave 60 free over shortfalls 0, 70, 50:
            // widths 60, 115, 125.
            if (naturalTotal <= width)
                widths[c] = naturalTotal > 0 ? width * natural[c] / naturalTotal : evenShare;
            else if (leastTotal >= width)
                widths[c] = width * least[c] / leastTotal;
            else
                widths[c] =
                    least[c] + (width - leastTotal) * (natural[c] - least[c]) / (naturalTotal - leastTotal);
        }
        return widths;
    }

    // Each cell is measured at its column's width less padding on both sides; the tallest sets the
    // row, plus that padding.
    double rowHeight(const Fonts& fonts, const Row& cells, const std::vector<double>& widths) const {
        double tallest = 0;
        for (size_t c = 0; c < cells.size(); ++c)
            tallest = std::max(tallest, cells[c]->height(fonts, widths[c] - 2 * style_.padding));
        return tallest + 2 * style_.padding;
    }

    std::vector<Row> rows_;
    TableStyle style_;
    // Largest number of cells in any row.
    size_t columns_ = 0;
    // Set only on the parts of a split table.
    Widths widths_;
    mutable Widths widthsFor_;
    mutable double computedAt_ = -1;
};

} // namespace

BlockPtr table(std::vector<std::vector<BlockPtr>> rows, TableStyle style) {
    return std::make_shared<TableBlock>(std::move(rows), std::move(style));
}

} // namespace deduvere::pdf
