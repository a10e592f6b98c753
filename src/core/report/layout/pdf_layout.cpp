/*
 * Builds report pages from a tree of blocks that measure their width and height in points, paint
 * themselves into a given rectangle and may split into a part that fits and the rest. Text caches
 * its layouts and is cut between lines. Columns find the child that overflows and cut there,
 * moving blocks kept with it to the next page, and boxes cut their child inside the frame. Every
 * other block here moves whole. renderDocument first cuts every flow into page-sized parts so the
 * page count is known, then paints each page's background, header, part, footer and footer overlay
 * through a QPdfWriter into a byte array.
 */
#include "core/report/layout/pdf_layout.h"

#include "core/errors.h"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace deduvere::pdf {

namespace {

// Natural width of blocks that take whatever width they are given: a non-stretching column gives a
// child min(fill, width), which is the width itself.
constexpr double fill = std::numeric_limits<double>::infinity();
// Heights are sums of fractions of points: a hundredth of a point is no overflow.
constexpr double epsilon = 0.01;

// A paragraph in one style. TextLinesBlock::cut splits it between lines, and the parts paint
// through paintLines of this same object, so its cached layouts serve them too.
class TextBlock : public Block {
public:
    TextBlock(QString content, TextStyle style)
        : content_(std::move(content))
        , style_(std::move(style)) {}

    // Example: a widest line of 101.2 points gives ceil 102 plus 0.5, so 102.5. laidAt at that
    // width is then past the natural width and returns the unwrapped layout.
    double naturalWidth(const Fonts& fonts) const override {
        // A little over the widest line, so that laying the text out at this width keeps its lines.
        return std::ceil(natural(fonts).width()) + 0.5;
    }

    // Same margin as naturalWidth, taken on the longest word of the unwrapped layout; a table uses
    // it as the narrowest a column may be before its words break.
    double wordWidth(const Fonts& fonts) const override {
        return std::ceil(natural(fonts).longestWord()) + 0.5;
    }

    // Every line takes one lineHeight of the style's size, so n lines are exactly n steps: the
    // lineStep that TextLinesBlock::cut counts with.
    double height(const Fonts& fonts, double width) const override {
        return lineCount(fonts, width) * lineHeight(style_.size);
    }

    void paint(QPainter& painter, const Fonts& fonts, const QRectF& rect) const override {
        // Paints every line, from 0 to the line count at rect's width.
        paintLines(painter, fonts, rect, 0, lineCount(fonts, rect.width()));
    }

    // Lines from..to of the text laid out at the width of rect.
    void paintLines(QPainter& painter, const Fonts& fonts, const QRectF& rect, int from, int to) const {
        painter.setPen(style_.color);
        // Lines come from the layout at rect's width, so a part must be painted at the width it
        // was cut at; TextLinesBlock passes its kept width for that.
        laidAt(fonts, rect.width()).draw(painter, rect.topLeft(), rect.width(), style_.alignment, from, to);
    }

    int lineCount(const Fonts& fonts, double width) const { return laidAt(fonts, width).lineCount(); }

    std::optional<std::pair<BlockPtr, BlockPtr>> split(const Fonts& fonts, double width,
                                                       const SplitSpace& space) const override;

private:
    // The unwrapped layout is made on first use and then kept for the block's life.
    const LaidText& natural(const Fonts& fonts) const {
        if (!natural_)
            natural_ = fonts.layOut(content_, style_.size, style_.bold, unbounded);
        return *natural_;
    }

    // Measuring and painting ask for the same width several times: the last wrap is kept. At the
    // natural width or wider the lines are those of the text itself.
    const LaidText& laidAt(const Fonts& fonts, double width) const {
        // natural_ is read directly on the next line because the call in this condition has just
        // filled it.
        if (width >= natural(fonts).width())
            return *natural_;
        // Only one wrapped width is kept. wrappedWidth_ starts at -1, so the first narrower width
        // always lays out; asking for two widths in turn lays out again each time.
        if (width != wrappedWidth_) {
            wrapped_ = fonts.layOut(content_, style_.size, style_.bold, width);
            wrappedWidth_ = width;
        }
        return *wrapped_;
    }

    QString content_;
    TextStyle style_;
    // mutable because the caches are filled from the const measuring and painting calls.
    mutable std::shared_ptr<const LaidText> natural_;
    mutable double wrappedWidth_ = -1;
    mutable std::shared_ptr<const LaidText> wrapped_;
};

// Some lines of a text cut between pages, laid out at the width they were cut at.
class TextLinesBlock : public Block {
public:
    // Lines from up to to, with to excluded, of text laid out at width; lineStep is the height of
    // one line.
    TextLinesBlock(std::shared_ptr<const TextBlock> text, double width, int from, int to, double lineStep)
        : text_(std::move(text))
        , width_(width)
        , from_(from)
        , to_(to)
        , lineStep_(lineStep) {}

    // Width and height come from the cut, not from the width the caller offers.
    double naturalWidth(const Fonts&) const override { return width_; }
    double height(const Fonts&, double) const override { return (to_ - from_) * lineStep_; }
    void paint(QPainter& painter, const Fonts& fonts, const QRectF& rect) const override {
        // Painted at width_ whatever rect's width, so the lines break exactly where they broke
        // when counted.
        text_->paintLines(painter, fonts, QRectF(rect.topLeft(), QSizeF(width_, rect.height())), from_, to_);
    }

    std::optional<std::pair<BlockPtr, BlockPtr>> split(const Fonts&, double,
                                                       const SplitSpace& space) const override {
        // A part that still does not fit can be cut again, with the same width and line step.
        return cut(text_, width_, from_, to_, lineStep_, space);
    }

    // A paragraph moves whole unless it is higher than a page or must give up something; the first
    // part keeps two lines at least (one when nothing else fits on an empty page).
    static std::optional<std::pair<BlockPtr, BlockPtr>> cut(const std::shared_ptr<const TextBlock>& text,
                                                            double width, int from, int to, double lineStep,
                                                            const SplitSpace& space) {
        // Not forced and no higher than a page: the paragraph goes whole to the next page rather
        // than leaving lines at the bottom of this one.
        if (!space.forced && (to - from) * lineStep <= space.page)
            return std::nullopt;
        // Example: available 29.995 and lineStep 10 give floor(3.0005) = 3 lines. epsilon keeps
        // rounding in summed heights from losing a line.
        const int fitting = static_cast<int>(std::floor((space.available + epsilon) / lineStep));
        if (fitting >= to - from || fitting < (space.forced ? 1 : 2))
            return std::nullopt;
        return std::pair{std::make_shared<TextLinesBlock>(text, width, from, from + fitting, lineStep),
                         std::make_shared<TextLinesBlock>(text, width, from + fitting, to, lineStep)};
    }

private:
    std::shared_ptr<const TextBlock> text_;
    double width_;
    int from_;
    int to_;
    double lineStep_;
};

std::optional<std::pair<BlockPtr, BlockPtr>> TextBlock::split(const Fonts& fonts, double width,
                                                              const SplitSpace& space) const {
    // shared_from_this gives an owning pointer, so both parts keep this block and its cached
    // layouts alive.
    auto self = std::static_pointer_cast<const TextBlock>(shared_from_this());
    return TextLinesBlock::cut(self, width, 0, lineCount(fonts, width), lineHeight(style_.size), space);
}

// Space between blocks goes with the block after it, never ends a page.
class SpacerBlock : public Block {
public:
    explicit SpacerBlock(double height)
        : height_(height) {}
    // Zero width, so a spacer never widens a column.
    double naturalWidth(const Fonts&) const override { return 0; }
    double height(const Fonts&, double) const override { return height_; }
    void paint(QPainter&, const Fonts&, const QRectF&) const override {}
    bool keepWithNext() const override { return true; }

private:
    double height_;
};

// Children one under the other, each at childWidth. The column's height is the sum of theirs, and
// it is kept with the next block when its last child is.
class ColumnBlock : public Block {
public:
    ColumnBlock(std::vector<BlockPtr> children, bool stretch)
        : children_(std::move(children))
        , stretch_(stretch) {}

    // As wide as its widest child; wordWidth below takes the widest longest word the same way.
    double naturalWidth(const Fonts& fonts) const override {
        double widest = 0;
        for (const BlockPtr& child : children_)
            widest = std::max(widest, child->naturalWidth(fonts));
        return widest;
    }

    double wordWidth(const Fonts& fonts) const override {
        double widest = 0;
        for (const BlockPtr& child : children_)
            widest = std::max(widest, child->wordWidth(fonts));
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
            // Each child is measured again at its own width and painted at its own height,
            // starting where the one above ended.
            const double width = childWidth(fonts, *child, rect.width());
            const double height = child->height(fonts, width);
            child->paint(painter, fonts, QRectF(rect.left(), y, width, height));
            y += height;
        }
    }

    // An empty column is never kept with the next block.
    bool keepWithNext() const override { return !children_.empty() && children_.back()->keepWithNext(); }

    // Child by child. The child that does not fit is split if it can be; the blocks kept with it
    // (a title, a section bar, the space before it) go with it to the next page.
    std::optional<std::pair<BlockPtr, BlockPtr>> split(const Fonts& fonts, double width,
                                                       const SplitSpace& space) const override {
        double used = 0;
        size_t chain = 0; // first of the children kept with the current one
        for (size_t i = 0; i < children_.size(); ++i) {
            const BlockPtr& child = children_[i];
            const double childWide = childWidth(fonts, *child, width);
            const double height = child->height(fonts, childWide);
            // A chain starts at each child not preceded by a kept block. Example: with a title
            // (kept), a spacer (kept) and a paragraph, the paragraph's chain starts at the title.
            if (i == 0 || !children_[i - 1]->keepWithNext())
                chain = i;
            // A child that fits is added. When every child fits the loop ends and the column is
            // not split.
            if (used + height <= space.available + epsilon) {
                used += height;
                continue;
            }
            // used sums children 0..i-1; taking off those before the chain leaves the height of
            // the kept blocks that would move with child i.
            const double chainHeight = used - heightOf(fonts, width, 0, chain);
            // The child gets what is left here. On a new page it would share the page with its
            // chain, so the page height loses chainHeight. It is forced only when the column is
            // forced and no block before it could move instead.
            const SplitSpace childSpace{space.available - used, space.page - chainHeight,
                                        space.forced && chain == 0};
            std::vector<BlockPtr> head(children_.begin(), children_.begin() + static_cast<std::ptrdiff_t>(i));
            std::vector<BlockPtr> tail(children_.begin() + static_cast<std::ptrdiff_t>(i), children_.end());
            // The child splits: its first part ends this page and the rest leads the next.
            if (auto parts = child->split(fonts, childWide, childSpace)) {
                head.push_back(parts->first);
                tail.front() = parts->second;
            } else if (chain > 0 || !space.forced) {
                head.resize(chain);
                tail.insert(tail.begin(), children_.begin() + static_cast<std::ptrdiff_t>(chain),
                            children_.begin() + static_cast<std::ptrdiff_t>(i));
            }
            // Else the kept blocks stay alone on their page: nothing else fits on an empty one.
            if (std::all_of(head.begin(), head.end(), [](const BlockPtr& b) { return b->keepWithNext(); }) &&
                !space.forced)
                return std::nullopt;
            // A page left with only kept blocks moves the whole column instead, unless forced; an
            // empty head would place nothing, so the column does not split either.
            if (head.empty())
                return std::nullopt;
            // Both halves keep the stretch setting, so their children get the same widths as
            // before.
            return std::pair{std::make_shared<ColumnBlock>(head, stretch_),
                             std::make_shared<ColumnBlock>(tail, stretch_)};
        }
        // Reached only when every child fits in the space available.
        return std::nullopt;
    }

private:
    // Stretched children take the full width, others their natural width but never more than the
    // column. A child with infinite natural width, such as a centred block or a table, takes the
    // full width either way.
    double childWidth(const Fonts& fonts, const Block& child, double width) const {
        return stretch_ ? width : std::min(child.naturalWidth(fonts), width);
    }

    // Sum of the heights of children from..to, to excluded, each at its own width.
    double heightOf(const Fonts& fonts, double width, size_t from, size_t to) const {
        double total = 0;
        for (size_t i = from; i < to; ++i)
            total += children_[i]->height(fonts, childWidth(fonts, *children_[i], width));
        return total;
    }

    std::vector<BlockPtr> children_;
    bool stretch_;
};

// Takes the whole width offered and puts its child in the middle at the child's natural width, no
// wider than that width.
class CentredBlock : public Block {
public:
    explicit CentredBlock(BlockPtr child)
        : child_(std::move(child)) {}
    double naturalWidth(const Fonts&) const override { return fill; }
    double height(const Fonts& fonts, double width) const override {
        return child_->height(fonts, std::min(child_->naturalWidth(fonts), width));
    }
    void paint(QPainter& painter, const Fonts& fonts, const QRectF& rect) const override {
        const double width = std::min(child_->naturalWidth(fonts), rect.width());
        // Example: rect 400 wide, child natural 100: the child is drawn 100 wide, 150 in from the
        // left.
        child_->paint(painter, fonts,
                      QRectF(rect.left() + (rect.width() - width) / 2, rect.top(), width, rect.height()));
    }

private:
    BlockPtr child_;
};

// Forwards everything to its child except keepWithNext, which ColumnBlock::split uses to move it
// with the block that follows. It never splits.
class KeptBlock : public Block {
public:
    explicit KeptBlock(BlockPtr child)
        : child_(std::move(child)) {}
    double naturalWidth(const Fonts& fonts) const override { return child_->naturalWidth(fonts); }
    double wordWidth(const Fonts& fonts) const override { return child_->wordWidth(fonts); }
    double height(const Fonts& fonts, double width) const override { return child_->height(fonts, width); }
    void paint(QPainter& painter, const Fonts& fonts, const QRectF& rect) const override {
        child_->paint(painter, fonts, rect);
    }
    bool keepWithNext() const override { return true; }

private:
    BlockPtr child_;
};

// Items side by side at widths from widthsAt; the row is as high as its tallest item.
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
            // Each item is drawn at its own height, centred in the row's height.
            items_[i].block->paint(painter, fonts,
                                   QRectF(x, rect.top() + (rect.height() - height) / 2, widths[i], height));
            x += widths[i];
        }
    }

private:
    // Example: width 400 and items of 100, none and none give fixed 100, two flexible items and a
    // share of 150 each: 100, 150, 150.
    std::vector<double> widthsAt(double width) const {
        double fixed = 0;
        int flexible = 0;
        for (const RowItem& item : items_) {
            fixed += item.width.value_or(0);
            flexible += item.width ? 0 : 1;
        }
        // Fixed widths beyond the row leave flexible items a share of 0, never a negative one.
        const double share = flexible > 0 ? std::max(0.0, width - fixed) / flexible : 0;
        std::vector<double> widths;
        for (const RowItem& item : items_)
            widths.push_back(item.width.value_or(share));
        return widths;
    }

    std::vector<RowItem> items_;
};

// A child framed by padding, an optional fill and borders, with margins above and below that lie
// outside the frame.
class BoxBlock : public Block {
public:
    BoxBlock(BlockPtr child, BoxStyle style)
        : child_(std::move(child))
        , style_(std::move(style)) {}

    // fullWidth comes before a fixed width; otherwise the child's width plus left and right
    // padding, or padding alone with no child.
    double naturalWidth(const Fonts& fonts) const override {
        if (style_.fullWidth)
            return fill;
        if (style_.width)
            return *style_.width;
        return (child_ ? child_->naturalWidth(fonts) : 0) + style_.padding.left() + style_.padding.right();
    }

    // fullWidth is not looked at here, so a full-width box still reports a finite narrowest width.
    double wordWidth(const Fonts& fonts) const override {
        if (style_.width)
            return *style_.width;
        return (child_ ? child_->wordWidth(fonts) : 0) + style_.padding.left() + style_.padding.right();
    }

    // Margins count in the height but are never filled or bordered.
    double height(const Fonts& fonts, double width) const override {
        return style_.marginTop + frameHeight(fonts, width) + style_.marginBottom;
    }

    void paint(QPainter& painter, const Fonts& fonts, const QRectF& rect) const override {
        const QRectF frame(rect.left(), rect.top() + style_.marginTop, rect.width(),
                           frameHeight(fonts, rect.width()));
        // Fill, child, then borders, so the borders stay on top of both.
        if (style_.fill)
            painter.fillRect(frame, *style_.fill);
        if (child_) {
            const QRectF inner = frame.marginsRemoved(style_.padding);
            // The child gets its own height at the inner width, not the whole inner rectangle.
            child_->paint(
                painter, fonts,
                QRectF(inner.topLeft(), QSizeF(inner.width(), child_->height(fonts, inner.width()))));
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

    // A box moves whole; one higher than a page is cut where it stands and continues on the next
    // page in a frame of its own.
    std::optional<std::pair<BlockPtr, BlockPtr>> split(const Fonts& fonts, double width,
                                                       const SplitSpace& space) const override {
        // No child or a fixed height: nothing to cut. Not forced and no higher than a page: it
        // moves whole.
        if (!child_ || style_.height || (!space.forced && height(fonts, width) <= space.page))
            return std::nullopt;
        const double innerWidth = width - style_.padding.left() - style_.padding.right();
        const double frame = style_.padding.top() + style_.padding.bottom();
        // The child is cut in what is left after the top margin and the padding; on an empty page
        // both margins and the padding take space.
        auto parts =
            child_->split(fonts, innerWidth,
                          {space.available - style_.marginTop - frame,
                           space.page - style_.marginTop - style_.marginBottom - frame, space.forced});
        if (!parts)
            return std::nullopt;
        // The head loses its bottom margin and the tail its top margin, so neither gap lands at
        // the page break; both keep padding, fill and borders, so each page shows a frame of its
        // own.
        BoxStyle head = style_;
        head.marginBottom = 0;
        BoxStyle tail = style_;
        tail.marginTop = 0;
        return std::pair{std::make_shared<BoxBlock>(parts->first, head),
                         std::make_shared<BoxBlock>(parts->second, tail)};
    }

private:
    // A fixed height ignores the child; otherwise the child's height at the inner width plus top
    // and bottom padding.
    double frameHeight(const Fonts& fonts, double width) const {
        if (style_.height)
            return *style_.height;
        const double innerWidth = width - style_.padding.left() - style_.padding.right();
        return (child_ ? child_->height(fonts, innerWidth) : 0) + style_.padding.top() +
               style_.padding.bottom();
    }

    BlockPtr child_;
    BoxStyle style_;
};

class ImageBlock : public Block {
public:
    // The picture is decoded and scaled once, at construction; width and height are the space it
    // takes in the layout.
    ImageBlock(QByteArray bytes, double width, double height)
        : image_(imageForPdf(bytes, QSizeF(width, height)))
        , width_(width)
        , height_(height) {}
    // Fixed size: the width offered never changes the height.
    double naturalWidth(const Fonts&) const override { return width_; }
    double height(const Fonts&, double) const override { return height_; }
    void paint(QPainter& painter, const Fonts&, const QRectF& rect) const override {
        drawFitted(painter, image_, rect);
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
        // save and restore undo the translation and anything the callback changes on the painter.
        painter.save();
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
        // Clipped to the stack's own size from rect's top-left, not to rect.
        painter.setClipRect(QRectF(rect.topLeft(), size_));
        for (const Placed& child : children_) {
            // Positions are relative to the stack's top-left; each child is drawn at its own
            // height for its width.
            const QPointF at = rect.topLeft() + child.position;
            child.block->paint(painter, fonts,
                               QRectF(at, QSizeF(child.width, child.block->height(fonts, child.width))));
        }
        painter.restore();
    }

private:
    QSizeF size_;
    std::vector<Placed> children_;
};

// A page's content: the part laid out for it and its rectangle, just below the header.
struct PlacedBlock {
    BlockPtr block;
    QRectF rect;
};

} // namespace

// Example: a size of 144 by 72 points allows 600 by 300 pixels; a 1200 by 400 picture scales to
// 600 by 200, keeping its proportions.
QImage imageForPdf(const QByteArray& bytes, QSizeF size) {
    QImage image;
    image.loadFromData(bytes);
    // 300 dots per inch at the drawn size is all paper shows; a larger picture only makes the file big.
    const QSize most = (size * (300.0 / 72.0)).toSize();
    // A failed decode or a picture already small enough is returned as it is; drawFitted draws
    // nothing for a null image.
    if (image.isNull() || (image.width() <= most.width() && image.height() <= most.height()))
        return image;
    return image.scaled(most, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void drawFitted(QPainter& painter, const QImage& image, const QRectF& rect) {
    if (image.isNull())
        return;
    // Example: rect 200 by 100 and a 400 by 400 picture: fitted 100 by 100, drawn 50 in from the
    // left.
    const QSizeF fitted = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(rect.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted),
                      image);
}

// The factories return the block classes only as pointers to const Block.
BlockPtr text(QString content, TextStyle style) {
    return std::make_shared<TextBlock>(std::move(content), std::move(style));
}
BlockPtr spacer(double height) {
    return std::make_shared<SpacerBlock>(height);
}
BlockPtr column(std::vector<BlockPtr> children, bool stretchChildren) {
    return std::make_shared<ColumnBlock>(std::move(children), stretchChildren);
}
BlockPtr centred(BlockPtr child) {
    return std::make_shared<CentredBlock>(std::move(child));
}
BlockPtr keptWithNext(BlockPtr child) {
    return std::make_shared<KeptBlock>(std::move(child));
}
BlockPtr row(std::vector<RowItem> items) {
    return std::make_shared<RowBlock>(std::move(items));
}
BlockPtr box(BlockPtr child, BoxStyle style) {
    return std::make_shared<BoxBlock>(std::move(child), std::move(style));
}
BlockPtr image(QByteArray bytes, double width, double height) {
    return std::make_shared<ImageBlock>(std::move(bytes), width, height);
}
BlockPtr canvas(QSizeF size, std::function<void(QPainter&, const QSizeF&)> paint) {
    return std::make_shared<CanvasBlock>(size, std::move(paint));
}
BlockPtr stack(QSizeF size, std::vector<Placed> children) {
    return std::make_shared<StackBlock>(size, std::move(children));
}

// Fails with FormatError when a part cannot be cut to fit a page.
QByteArray renderDocument(const std::vector<Flow>& flows, const PageFrame& frame, const Fonts& typeset) {
    Fonts fonts = typeset;
    // The copy gets a laidTexts of its own, made for this render, so the caller's Fonts keeps its
    // own.
    fonts.laidTexts = std::make_shared<LaidTexts>();
    const double contentWidth = frame.pageSize.width() - frame.margins.left() - frame.margins.right();
    const BlockPtr header = frame.header();
    // The header is made and measured once and painted on every page.
    const double headerHeight = header->height(fonts, contentWidth);
    // The footer is measured once, as page 1 of 1, and that height is reserved on every page.
    const double footerHeight = frame.footer({1, 1})->height(fonts, contentWidth);
    const double top = frame.margins.top() + headerHeight;
    const double bottom = frame.pageSize.height() - frame.margins.bottom() - footerHeight;

    // Layout first: the page count must be known before any footer is painted.
    const double space = bottom - top;
    // One entry per page, each holding one part.
    std::vector<std::vector<PlacedBlock>> pages;
    for (const Flow& flow : flows) {
        // Each flow becomes one non-stretching column and so starts on a new page.
        BlockPtr rest = column(flow.blocks);
        while (rest) {
            const double height = rest->height(fonts, contentWidth);
            BlockPtr part = rest;
            rest = nullptr;
            // Too tall: cut forced, with this whole empty page as both the space available and the
            // page height.
            if (height > space + epsilon) {
                auto parts = part->split(fonts, contentWidth, {space, space, true});
                if (!parts)
                    throw FormatError(u"Un elemento del report è più alto di una pagina"_s);
                part = parts->first;
                rest = parts->second;
            }
            // Measured again because a part may differ from what the split aimed at.
            const double partHeight = part->height(fonts, contentWidth);
            // Whatever the blocks decide, nothing is drawn past the content area.
            if (partHeight > space + epsilon)
                throw FormatError(u"Impaginazione non riuscita: una parte del report supera la pagina"_s);
            pages.push_back({{part, QRectF(frame.margins.left(), top, contentWidth, partHeight)}});
        }
    }

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Writes into the buffer; resolution 72 makes one device unit one point, and with no page
    // margins the frame's margins are the only ones.
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(frame.pageSize, QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator(u"Deduvere"_s);
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::Antialiasing);
    // Pictures are already at print resolution; JPEG would blur artwork and lettering.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    const int count = static_cast<int>(pages.size());
    for (int index = 0; index < count; ++index) {
        // The writer starts on its first page, so newPage comes only between pages.
        if (index > 0)
            writer.newPage();
        // save and restore keep the background callback's painter changes away from the header and
        // blocks.
        painter.save();
        frame.background(painter, frame.pageSize);
        painter.restore();
        header->paint(painter, fonts,
                      QRectF(frame.margins.left(), frame.margins.top(), contentWidth, headerHeight));
        for (const PlacedBlock& placed : pages[static_cast<size_t>(index)])
            placed.block->paint(painter, fonts, placed.rect);
        const QRectF footerRect(frame.margins.left(), bottom, contentWidth, footerHeight);
        // The footer is made again for each page with its number and the count known from the
        // layout.
        frame.footer({index + 1, count})->paint(painter, fonts, footerRect);
        painter.save();
        frame.footerOverlay(painter, footerRect, frame.pageSize);
        painter.restore();
    }
    // end finishes the PDF in the buffer before its bytes are read.
    painter.end();
    return buffer.data();
}

} // namespace deduvere::pdf
