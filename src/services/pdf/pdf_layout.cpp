/*
 * Lays out a report as a tree of blocks and paints it into a PDF. Each block reports a natural
 * width, a height at a given width, and how to paint into a rectangle; some can also split into a
 * head that fits the remaining room and a tail for the next page. renderDocument first places
 * every block of every flow on pages, splitting or moving blocks that overflow, and each flow
 * starts on a fresh page. Only after the page count is known does it paint header, content and
 * footer at 72 dots per inch. Text and table blocks cache wraps and column widths in mutable
 * fields.
 */
#include "services/pdf/pdf_layout.h"

#include "models/errors.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextLayout>

#include <limits>
#include <numeric>

using namespace Qt::StringLiterals;

namespace deduvere::pdf {

namespace {

// An infinite natural width means the block takes the whole width it is given; renderDocument caps
// it with min against the content width.
constexpr double fill = std::numeric_limits<double>::infinity();

// Lines of text wrapped to width; a paragraph break starts a new line; empty text has no line.
QStringList wrap(const QString& content, const QFont& font, double width) {
    // Empty text yields no lines at all and so has height 0. An empty paragraph yields an empty
    // line, so "a\n\nb" keeps a blank line between a and b.
    QStringList lines;
    if (content.isEmpty())
        return lines;
    for (const QString& paragraph : content.split(QLatin1Char('\n'))) {
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, font);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // QTextLayout breaks the paragraph at this width. Each line is trimmed so the spaces
            // at a break are neither measured nor drawn.
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lines;
}

class TextBlock : public Block {
public:
    // lines is set only for the pieces of a split paragraph, whose lines are fixed and never
    // rewrapped.
    TextBlock(QString content, TextStyle style, std::optional<QStringList> lines = std::nullopt)
        : content_(std::move(content))
        , style_(std::move(style))
        , lines_(std::move(lines)) {}

    double naturalWidth(const Fonts& fonts) const override {
        // natural_ starts at -1 to mean not yet measured. The widest line is rounded up and given
        // half a point more, so a widest line of 120.3 gives 121.5.
        if (natural_ < 0) {
            const QFontMetricsF metrics(fonts.font(style_.size, style_.bold));
            double widest = 0;
            for (const QString& line : lines_ ? *lines_ : content_.split(QLatin1Char('\n')))
                widest = std::max(widest, metrics.horizontalAdvance(line));
            natural_ = std::ceil(widest) + 0.5;
        }
        return natural_;
    }

    double height(const Fonts& fonts, double width) const override {
        // Height is the line count times the line spacing, so 3 lines at a spacing of 14 take 42.
        return static_cast<double>(linesAt(fonts, width).size()) * QFontMetricsF(fonts.font(style_.size, style_.bold)).lineSpacing();
    }

    void paint(QPainter& painter, const Fonts& fonts, const QRectF& rect) const override {
        const QFont font = fonts.font(style_.size, style_.bold);
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(style_.color);
        // The first baseline sits one ascent below the top of the rect.
        double y = rect.top() + metrics.ascent();
        for (const QString& line : linesAt(fonts, rect.width())) {
            const double lineWidth = metrics.horizontalAdvance(line);
            double x = rect.left();
            if (style_.alignment & Qt::AlignHCenter)
                x += (rect.width() - lineWidth) / 2;
            else if (style_.alignment & Qt::AlignRight)
                x += rect.width() - lineWidth;
            painter.drawText(QPointF(x, y), line);
            y += metrics.lineSpacing();
        }
    }

    // A paragraph moves whole; only one taller than a page is cut between lines.
    std::optional<std::pair<BlockPtr, BlockPtr>> split(const Fonts& fonts, double width, double available,
                                                       bool forced) const override {
        // An unforced text block is never cut, so it moves to the next page whole.
        if (!forced)
            return std::nullopt;
        const QStringList lines = linesAt(fonts, width);
        const double lineHeight = QFontMetricsF(fonts.font(style_.size, style_.bold)).lineSpacing();
        // At least one line is kept even when less than one fits, so a forced split always makes
        // progress. With 50 points available and a line height of 14, floor(3.57) leaves 3 lines
        // in the head.
        const auto fitting = static_cast<qsizetype>(std::max(1.0, std::floor(available / lineHeight)));
        if (fitting >= lines.size())
            return std::nullopt;
        // Both pieces keep the full content but carry fixed lines, so the tail does not wrap its
        // text again.
        return std::pair{std::make_shared<TextBlock>(content_, style_, lines.first(fitting)),
                         std::make_shared<TextBlock>(content_, style_, lines.sliced(fitting))};
    }

private:
    // Measuring and painting ask for the same width several times: the last wrap is kept.
    QStringList linesAt(const Fonts& fonts, double width) const {
        if (lines_)
            return *lines_;
        // wrappedWidth_ starts at -1, so the first call always wraps.
        if (width != wrappedWidth_) {
            wrapped_ = wrap(content_, fonts.font(style_.size, style_.bold), width);
            wrappedWidth_ = width;
        }
        return wrapped_;
    }

    QString content_;
    TextStyle style_;
    std::optional<QStringList> lines_;
    mutable double natural_ = -1;
    mutable double wrappedWidth_ = -1;
    mutable QStringList wrapped_;
};

class SpacerBlock : public Block {
public:
    explicit SpacerBlock(double height)
        : height_(height) {}
    double naturalWidth(const Fonts&) const override { return 0; }
    double height(const Fonts&, double) const override { return height_; }
    void paint(QPainter&, const Fonts&, const QRectF&) const override {}

private:
    double height_;
};

class ColumnBlock : public Block {
public:
    // With stretch, each child gets the full width; otherwise a child gets its natural width,
    // capped at the width given.
    ColumnBlock(std::vector<BlockPtr> children, bool stretch)
        : children_(std::move(children))
        , stretch_(stretch) {}

    // Any child with an infinite natural width makes the column infinite too.
    double naturalWidth(const Fonts& fonts) const override {
        double widest = 0;
        for (const BlockPtr& child : children_)
            widest = std::max(widest, child->naturalWidth(fonts));
        return widest;
    }

    double height(const Fonts& fonts, double width) const override {
        double total = 0;
        for (const BlockPtr& child : children_)
            total += child->height(fonts, childWidth(fonts, *child, width));
        return total;
    }

    void paint(QPainter& painter, const Fonts& fonts, const QRectF& rect) const override {
        double y = rect.top();
        for (const BlockPtr& child : children_) {
            const double width = childWidth(fonts, *child, rect.width());
            const double height = child->height(fonts, width);
            // Children are stacked top to bottom, left-aligned, each at its own height.
            child->paint(painter, fonts, QRectF(rect.left(), y, width, height));
            y += height;
        }
    }

    // Child by child; a child that does not fit is split itself if it can be.
    std::optional<std::pair<BlockPtr, BlockPtr>> split(const Fonts& fonts, double width, double available,
                                                       bool forced) const override {
        std::vector<BlockPtr> head;
        double used = 0;
        for (size_t i = 0; i < children_.size(); ++i) {
            const BlockPtr& child = children_[i];
            const double childWide = childWidth(fonts, *child, width);
            const double height = child->height(fonts, childWide);
            // Whole children fill the head while their heights fit. With 100 available and
            // children of 40, 50 and 30, the first two take 90, and the third is offered the
            // remaining 10.
            if (used + height <= available) {
                head.push_back(child);
                used += height;
                continue;
            }
            std::vector<BlockPtr> tail(children_.begin() + static_cast<std::ptrdiff_t>(i), children_.end());
            // The child gets a forced split only if the column was forced and nothing precedes the
            // child in the head, that is, when it already starts the page.
            if (auto parts = child->split(fonts, childWide, available - used, forced && head.empty())) {
                head.push_back(parts->first);
                tail.front() = parts->second;
            }
            // An empty head means the first child could neither fit nor split, so the whole column
            // moves on.
            if (head.empty())
                return std::nullopt;
            return std::pair{std::make_shared<ColumnBlock>(head, stretch_), std::make_shared<ColumnBlock>(tail, stretch_)};
        }
        // Reached only when every child fits, in which case there is nothing to split.
        return std::nullopt;
    }

private:
    double childWidth(const Fonts& fonts, const Block& child, double width) const {
        return stretch_ ? width : std::min(child.naturalWidth(fonts), width);
    }

    std::vector<BlockPtr> children_;
    bool stretch_;
};

class CentredBlock : public Block {
public:
    explicit CentredBlock(BlockPtr child)
        : child_(std::move(child)) {}
    double naturalWidth(const Fonts&) const override { return fill; }
    double height(const Fonts& fonts, double width) const override {
        // The child is measured at its own natural width, capped at the width given.
        return child_->height(fonts, std::min(child_->naturalWidth(fonts), width));
    }
    void paint(QPainter& painter, const Fonts& fonts, const QRectF& rect) const override {
        const double width = std::min(child_->naturalWidth(fonts), rect.width());
        // The child is centred horizontally: in a rect 400 wide, a child 100 wide starts 150 from
        // the left.
        child_->paint(painter, fonts, QRectF(rect.left() + (rect.width() - width) / 2, rect.top(), width, rect.height()));
    }

private:
    BlockPtr child_;
};

class RowBlock : public Block {
public:
    explicit RowBlock(std::vector<RowItem> items)
        : items_(std::move(items)) {}
    double naturalWidth(const Fonts&) const override { return fill; }
    double height(const Fonts& fonts, double width) const override {
        double tallest = 0;
        const std::vector<double> widths = widthsAt(width);
        for (size_t i = 0; i < items_.size(); ++i)
            tallest = std::max(tallest, items_[i].block->height(fonts, widths[i]));
        return tallest;
    }
    void paint(QPainter& painter, const Fonts& fonts, const QRectF& rect) const override {
        const std::vector<double> widths = widthsAt(rect.width());
        double x = rect.left();
        for (size_t i = 0; i < items_.size(); ++i) {
            const double height = items_[i].block->height(fonts, widths[i]);
            // Each item is centred vertically within the row's height, which is the height of its
            // tallest item.
            items_[i].block->paint(painter, fonts, QRectF(x, rect.top() + (rect.height() - height) / 2, widths[i], height));
            x += widths[i];
        }
    }

private:
    std::vector<double> widthsAt(double width) const {
        double fixed = 0;
        int flexible = 0;
        for (const RowItem& item : items_) {
            // Items with a fixed width keep it; the rest share what is left equally. With a width
            // of 500, one item fixed at 100 and two flexible items, each flexible item gets 200.
            // When fixed widths exceed the row, each flexible item gets 0.
            fixed += item.width.value_or(0);
            flexible += item.width ? 0 : 1;
        }
        const double share = flexible > 0 ? std::max(0.0, width - fixed) / flexible : 0;
        std::vector<double> widths;
        for (const RowItem& item : items_)
            widths.push_back(item.width.value_or(share));
        return widths;
    }

    std::vector<RowItem> items_;
};

class BoxBlock : public Block {
public:
    BoxBlock(BlockPtr child, BoxStyle style)
        : child_(std::move(child))
        , style_(std::move(style)) {}

    double naturalWidth(const Fonts& fonts) const override {
        // fullWidth wins over a fixed width, and a fixed width wins over the child's width plus
        // horizontal padding.
        if (style_.fullWidth)
            return fill;
        if (style_.width)
            return *style_.width;
        return (child_ ? child_->naturalWidth(fonts) : 0) + style_.padding.left() + style_.padding.right();
    }

    double height(const Fonts& fonts, double width) const override {
        // The margins lie outside the frame and padding lies inside it; a fixed height replaces
        // the child's height plus vertical padding.
        return style_.marginTop + frameHeight(fonts, width) + style_.marginBottom;
    }

    void paint(QPainter& painter, const Fonts& fonts, const QRectF& rect) const override {
        const QRectF frame(rect.left(), rect.top() + style_.marginTop, rect.width(), frameHeight(fonts, rect.width()));
        // Fill first, then the child, then the borders, so the borders are drawn over the content.
        if (style_.fill)
            painter.fillRect(frame, *style_.fill);
        if (child_) {
            const QRectF inner = frame.marginsRemoved(style_.padding);
            child_->paint(painter, fonts, QRectF(inner.topLeft(), QSizeF(inner.width(), child_->height(fonts, inner.width()))));
        }
        painter.setPen(QPen(style_.borderColor, style_.borderWidth));
        if (style_.borderLeft)
            painter.drawLine(frame.topLeft(), frame.bottomLeft());
        if (style_.borderTop)
            painter.drawLine(frame.topLeft(), frame.topRight());
        if (style_.borderRight)
            painter.drawLine(frame.topRight(), frame.bottomRight());
        if (style_.borderBottom)
            painter.drawLine(frame.bottomLeft(), frame.bottomRight());
    }

    // A box moves whole; only one taller than a page continues on the next in a frame of its own.
    std::optional<std::pair<BlockPtr, BlockPtr>> split(const Fonts& fonts, double width, double available,
                                                       bool forced) const override {
        // Only a forced box is cut. A box with no child or with a fixed height has nothing that
        // could continue on the next page.
        if (!forced || !child_ || style_.height)
            return std::nullopt;
        const double innerWidth = width - style_.padding.left() - style_.padding.right();
        // The room passed to the child excludes the top margin and the vertical padding; the
        // head's bottom margin is set to 0 further down.
        const double room = available - style_.marginTop - style_.padding.top() - style_.padding.bottom();
        auto parts = child_->split(fonts, innerWidth, room, forced);
        if (!parts)
            return std::nullopt;
        BoxStyle head = style_;
        // The head drops its bottom margin and the tail its top margin, so no gap appears at the
        // cut; borders and padding repeat on both parts.
        head.marginBottom = 0;
        BoxStyle tail = style_;
        tail.marginTop = 0;
        return std::pair{std::make_shared<BoxBlock>(parts->first, head), std::make_shared<BoxBlock>(parts->second, tail)};
    }

private:
    double frameHeight(const Fonts& fonts, double width) const {
        if (style_.height)
            return *style_.height;
        const double innerWidth = width - style_.padding.left() - style_.padding.right();
        return (child_ ? child_->height(fonts, innerWidth) : 0) + style_.padding.top() + style_.padding.bottom();
    }

    BlockPtr child_;
    BoxStyle style_;
};

class ImageBlock : public Block {
public:
    ImageBlock(QByteArray bytes, double width, double height)
        : width_(width)
        , height_(height) {
        // The image is decoded once, here. If decoding fails, the block still takes its size but
        // paints nothing.
        image_.loadFromData(bytes);
    }
    double naturalWidth(const Fonts&) const override { return width_; }
    double height(const Fonts&, double) const override { return height_; }
    void paint(QPainter& painter, const Fonts&, const QRectF& rect) const override {
        if (image_.isNull())
            return;
        // The image is scaled to fit while keeping its aspect ratio, then centred. A 200×100 image
        // in a 100×100 rect is drawn 100×50, with 25 free above and below.
        const QSizeF fitted = QSizeF(image_.size()).scaled(rect.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(rect.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), image_);
    }

private:
    QImage image_;
    double width_;
    double height_;
};

class CanvasBlock : public Block {
public:
    CanvasBlock(QSizeF size, std::function<void(QPainter&, const QSizeF&)> paint)
        : size_(size)
        , paint_(std::move(paint)) {}
    double naturalWidth(const Fonts&) const override { return size_.width(); }
    double height(const Fonts&, double) const override { return size_.height(); }
    void paint(QPainter& painter, const Fonts&, const QRectF& rect) const override {
        painter.save();
        // The callback draws with its origin at the rect's top-left and receives the declared size
        // rather than the rect's. save and restore keep its state changes from reaching later
        // blocks.
        painter.translate(rect.topLeft());
        paint_(painter, size_);
        painter.restore();
    }

private:
    QSizeF size_;
    std::function<void(QPainter&, const QSizeF&)> paint_;
};

class StackBlock : public Block {
public:
    StackBlock(QSizeF size, std::vector<Placed> children)
        : size_(size)
        , children_(std::move(children)) {}
    double naturalWidth(const Fonts&) const override { return size_.width(); }
    double height(const Fonts&, double) const override { return size_.height(); }
    void paint(QPainter& painter, const Fonts& fonts, const QRectF& rect) const override {
        painter.save();
        // Children sit at positions relative to the top-left corner, each at its own width, and
        // are clipped to the stack's size.
        painter.setClipRect(QRectF(rect.topLeft(), size_));
        for (const Placed& child : children_) {
            const QPointF at = rect.topLeft() + child.position;
            child.block->paint(painter, fonts, QRectF(at, QSizeF(child.width, child.block->height(fonts, child.width))));
        }
        painter.restore();
    }

private:
    QSizeF size_;
    std::vector<Placed> children_;
};

class TableBlock : public Block {
public:
    TableBlock(std::vector<std::vector<BlockPtr>> rows, TableStyle style)
        : rows_(std::move(rows))
        , style_(std::move(style)) {
        // The widest row sets the column count. Shorter rows leave trailing cells empty, but those
        // cells are still drawn with borders.
        for (const auto& cells : rows_)
            columns_ = std::max(columns_, cells.size());
    }

    double naturalWidth(const Fonts&) const override { return fill; }

    double height(const Fonts& fonts, double width) const override {
        const std::vector<double> widths = columnWidths(fonts, width);
        double total = 0;
        for (const auto& cells : rows_)
            total += rowHeight(fonts, cells, widths);
        return total;
    }

    void paint(QPainter& painter, const Fonts& fonts, const QRectF& rect) const override {
        const std::vector<double> widths = columnWidths(fonts, rect.width());
        double y = rect.top();
        for (size_t r = 0; r < rows_.size(); ++r) {
            const double height = rowHeight(fonts, rows_[r], widths);
            double x = rect.left();
            // headerFill both shades row 0 and marks it as the header that split repeats.
            if (r == 0 && style_.headerFill)
                painter.fillRect(QRectF(x, y, rect.width(), height), *style_.headerFill);
            for (size_t c = 0; c < columns_; ++c) {
                const QRectF cell(x, y, widths[c], height);
                if (c < rows_[r].size()) {
                    const QRectF inner = cell.adjusted(style_.padding, style_.padding, -style_.padding, -style_.padding);
                    // A cell is painted at its own height, top-aligned inside the padding, so
                    // shorter cells leave space below.
                    rows_[r][c]->paint(painter, fonts, QRectF(inner.topLeft(), QSizeF(inner.width(), rows_[r][c]->height(fonts, inner.width()))));
                }
                painter.setPen(QPen(QColor(208, 216, 224), 0.5));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(cell);
                x += widths[c];
            }
            y += height;
        }
    }

    // Row by row, the header repeated on the next page; a row moves whole unless it is taller
    // than a page, which is cut between lines of its cells.
    std::optional<std::pair<BlockPtr, BlockPtr>> split(const Fonts& fonts, double width, double available,
                                                       bool forced) const override {
        const std::vector<double> widths = columnWidths(fonts, width);
        const size_t headerRows = style_.headerFill ? 1 : 0;
        double used = 0;
        std::vector<std::vector<BlockPtr>> head(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(headerRows));
        for (size_t r = 0; r < headerRows; ++r)
            used += rowHeight(fonts, rows_[r], widths);
        size_t r = headerRows;
        // Rows are added until one overflows. With 300 available, a 20-high header and rows of
        // 100, 150 and 80, the head takes the header plus 100 and 150 (270 in all), and the tail
        // is the header plus the 80 row.
        for (; r < rows_.size(); ++r) {
            const double height = rowHeight(fonts, rows_[r], widths);
            if (used + height > available)
                break;
            head.push_back(rows_[r]);
            used += height;
        }
        if (r == rows_.size())
            return std::nullopt;
        // The tail begins with a copy of the header row, then the rows that did not fit.
        std::vector<std::vector<BlockPtr>> tail(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(headerRows));
        tail.insert(tail.end(), rows_.begin() + static_cast<std::ptrdiff_t>(r), rows_.end());
        // No body row fit below the header. Unforced, the table moves whole; forced, the first
        // body row is cut.
        if (head.size() == headerRows) {
            if (!forced)
                return std::nullopt;
            // The first row alone does not fit on an empty page: cut each cell.
            std::vector<BlockPtr> top;
            std::vector<BlockPtr> rest;
            bool cut = false;
            for (size_t c = 0; c < rows_[r].size(); ++c) {
                const double inner = widths[c] - 2 * style_.padding;
                auto parts = rows_[r][c]->split(fonts, inner, available - used - 2 * style_.padding, true);
                top.push_back(parts ? parts->first : rows_[r][c]);
                // A cell that cannot be split stays whole in the top part, and an empty text takes
                // its place in the rest, so the columns stay aligned.
                rest.push_back(parts ? parts->second : text(QString(), {}));
                cut = cut || parts.has_value();
            }
            // If no cell of the row could be split, the table cannot be cut at all.
            if (!cut)
                return std::nullopt;
            head.push_back(top);
            tail[headerRows] = rest;
        }
        return std::pair{std::make_shared<TableBlock>(head, style_), std::make_shared<TableBlock>(tail, style_)};
    }

private:
    std::vector<double> columnWidths(const Fonts& fonts, double width) const {
        if (width == widthsFor_)
            return widths_;
        std::vector<double> natural(columns_, 0);
        for (const auto& cells : rows_)
            for (size_t c = 0; c < cells.size(); ++c)
                natural[c] = std::max(natural[c], cells[c]->naturalWidth(fonts) + 2 * style_.padding);
        // Columns get shares of the width in proportion to their natural widths, padding included:
        // naturals of 100 and 300 at a width of 200 give 50 and 150. When every natural width is
        // 0, all columns get equal shares.
        const double total = std::accumulate(natural.begin(), natural.end(), 0.0);
        std::vector<double> widths;
        for (const double each : natural)
            widths.push_back(total > 0 ? width * each / total : width / static_cast<double>(columns_));
        // Width is the cache key; -1 is never a real width, so the first call always computes.
        widthsFor_ = width;
        widths_ = widths;
        return widths;
    }

    double rowHeight(const Fonts& fonts, const std::vector<BlockPtr>& cells, const std::vector<double>& widths) const {
        double tallest = 0;
        for (size_t c = 0; c < cells.size(); ++c)
            tallest = std::max(tallest, cells[c]->height(fonts, widths[c] - 2 * style_.padding));
        // A row is as tall as its tallest cell, measured inside the padding, plus the padding
        // above and below.
        return tallest + 2 * style_.padding;
    }

    std::vector<std::vector<BlockPtr>> rows_;
    TableStyle style_;
    size_t columns_ = 0;
    mutable double widthsFor_ = -1;
    mutable std::vector<double> widths_;
};

// A block together with the rect on its page that layout assigned to it.
struct PlacedBlock {
    BlockPtr block;
    QRectF rect;
};

} // namespace

QFont Fonts::font(double points, bool bold) const {
    QFont font(bold ? boldFamily : regularFamily);
    // Pixel sizes measure the same on every device; the report is painted at 72 dots per inch,
    // where a pixel is a point.
    font.setPixelSize(qRound(points));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

// The factories return shared pointers, so the parts produced by a split can share children with
// the block they came from.
BlockPtr text(QString content, TextStyle style) { return std::make_shared<TextBlock>(std::move(content), std::move(style)); }
BlockPtr spacer(double height) { return std::make_shared<SpacerBlock>(height); }
BlockPtr column(std::vector<BlockPtr> children, bool stretchChildren) {
    return std::make_shared<ColumnBlock>(std::move(children), stretchChildren);
}
BlockPtr centred(BlockPtr child) { return std::make_shared<CentredBlock>(std::move(child)); }
BlockPtr row(std::vector<RowItem> items) { return std::make_shared<RowBlock>(std::move(items)); }
BlockPtr box(BlockPtr child, BoxStyle style) { return std::make_shared<BoxBlock>(std::move(child), std::move(style)); }
BlockPtr image(QByteArray bytes, double width, double height) {
    return std::make_shared<ImageBlock>(std::move(bytes), width, height);
}
BlockPtr canvas(QSizeF size, std::function<void(QPainter&, const QSizeF&)> paint) {
    return std::make_shared<CanvasBlock>(size, std::move(paint));
}
BlockPtr stack(QSizeF size, std::vector<Placed> children) { return std::make_shared<StackBlock>(size, std::move(children)); }
BlockPtr table(std::vector<std::vector<BlockPtr>> rows, TableStyle style) {
    return std::make_shared<TableBlock>(std::move(rows), std::move(style));
}

QByteArray renderDocument(const std::vector<Flow>& flows, const PageFrame& frame, const Fonts& fonts) {
    const double contentWidth = frame.pageSize.width() - frame.margins.left() - frame.margins.right();
    const BlockPtr header = frame.header();
    const double headerHeight = header->height(fonts, contentWidth);
    // The footer is measured as page 1 of 1, and that height is reserved on every page, so footers
    // must not grow with their page numbers.
    const double footerHeight = frame.footer({1, 1})->height(fonts, contentWidth);
    // Content runs from below the header to above the footer: for a page 842 high with margins of
    // 40, a 30 header and a 20 footer, y runs from 70 to 782.
    const double top = frame.margins.top() + headerHeight;
    const double bottom = frame.pageSize.height() - frame.margins.bottom() - footerHeight;

    // Layout first: the page count must be known before any footer is painted.
    std::vector<std::vector<PlacedBlock>> pages;
    for (const Flow& flow : flows) {
        // Each flow opens a new page, so a flow with no blocks still gets one page with header and
        // footer.
        pages.emplace_back();
        double y = top;
        // The blocks are reversed so that back() is always the next block, and a split tail can
        // replace it in place.
        std::vector<BlockPtr> queue(flow.blocks.rbegin(), flow.blocks.rend());
        while (!queue.empty()) {
            const BlockPtr block = queue.back();
            const double width = std::min(block->naturalWidth(fonts), contentWidth);
            const double height = block->height(fonts, width);
            // The 0.01 allowance keeps rounding in measured heights from pushing a block that just
            // fits onto the next page.
            if (y + height <= bottom + 0.01) {
                pages.back().push_back({block, QRectF(frame.margins.left(), y, width, height)});
                y += height;
                queue.pop_back();
                continue;
            }
            const bool atTop = pages.back().empty();
            // A split is forced only when the page is still empty. Otherwise, a block that cannot
            // split moves whole to the next page.
            if (auto parts = block->split(fonts, width, bottom - y, atTop)) {
                const double headHeight = parts->first->height(fonts, width);
                pages.back().push_back({parts->first, QRectF(frame.margins.left(), y, width, headHeight)});
                queue.back() = parts->second;
            } else if (atTop) {
                // An unsplittable block that overflows even an empty page cannot be placed
                // anywhere, so layout stops here rather than emit empty pages forever.
                throw FormatError(u"Un elemento del report è più alto di una pagina"_s);
            }
            pages.emplace_back();
            y = top;
        }
    }

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch, one device unit is one point, matching the point sizes used in layout.
    // The writer's own margins are zero because frame.margins are applied by layout.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(frame.pageSize, QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator(u"Deduvere"_s);
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::Antialiasing);
    const int count = static_cast<int>(pages.size());
    for (int index = 0; index < count; ++index) {
        if (index > 0)
            writer.newPage();
        painter.save();
        // save and restore keep the background callback's painter state from reaching the page
        // content.
        frame.background(painter, frame.pageSize);
        painter.restore();
        header->paint(painter, fonts, QRectF(frame.margins.left(), frame.margins.top(), contentWidth, headerHeight));
        for (const PlacedBlock& placed : pages[static_cast<size_t>(index)])
            placed.block->paint(painter, fonts, placed.rect);
        const QRectF footerRect(frame.margins.left(), bottom, contentWidth, footerHeight);
        // Now that the page count is known, each footer is painted with its real page number and
        // the total.
        frame.footer({index + 1, count})->paint(painter, fonts, footerRect);
        painter.save();
        frame.footerOverlay(painter, footerRect, frame.pageSize);
        painter.restore();
    }
    // Ending the painter finishes the PDF, which is why the buffer is read only afterwards.
    painter.end();
    return buffer.data();
}

} // namespace deduvere::pdf
