#pragma once

#include "core/report/layout/pdf_text.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QPainter>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A small layout engine for the report: blocks measured and painted in points on a QPainter,
// flows of blocks broken into pages, each page framed by a header, a footer and a background.
namespace deduvere::pdf {

class Block;
using BlockPtr = std::shared_ptr<const Block>;

struct SplitSpace {
    double available; // left on this page
    double page;      // on an empty page: a block higher than this is cut wherever it stands
    bool forced;      // the block starts an empty page and must give up something
};

class Block : public std::enable_shared_from_this<Block> {
public:
    virtual ~Block() = default;
    // Width on one line, inner spacing included.
    virtual double naturalWidth(const Fonts& fonts) const = 0;
    // Width of its longest word, inner spacing included: narrower, the word must be broken.
    virtual double wordWidth(const Fonts& fonts) const { return naturalWidth(fonts); }
    virtual double height(const Fonts& fonts, double width) const = 0;
    virtual void paint(QPainter& painter, const Fonts& fonts, const QRectF& rect) const = 0;
    // A first part no higher than space.available and the rest, or none when the block does not
    // split there (it then moves whole to the next page).
    virtual std::optional<std::pair<BlockPtr, BlockPtr>> split(const Fonts&, double /*width*/,
                                                               const SplitSpace&) const {
        return std::nullopt;
    }
    // Never ends a page: it goes with the block after it.
    virtual bool keepWithNext() const { return false; }
};

struct TextStyle {
    double size = 8;
    bool bold = false;
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft;
};

BlockPtr text(QString content, TextStyle style);
BlockPtr spacer(double height);
// Children one under the other; stretched children take the full width, others their natural one.
BlockPtr column(std::vector<BlockPtr> children, bool stretchChildren = false);
// Centres its child at the child's natural width.
BlockPtr centred(BlockPtr child);
// The child, kept on the page of the block that follows it.
BlockPtr keptWithNext(BlockPtr child);

struct RowItem {
    BlockPtr block;
    std::optional<double> width; // none: shares the free width
};
// Children side by side, centred vertically.
BlockPtr row(std::vector<RowItem> items);

struct BoxStyle {
    QMarginsF padding;
    std::optional<QColor> fill;
    bool borderLeft = false, borderTop = false, borderRight = false, borderBottom = false;
    QColor borderColor = QColor(208, 216, 224);
    double borderWidth = 0.5;
    std::optional<double> width;
    std::optional<double> height;
    double marginTop = 0;
    double marginBottom = 0;
    bool fullWidth = false;
};
BlockPtr box(BlockPtr child, BoxStyle style);

// An encoded image scaled uniformly to fit width x height, centred; bytes that do not decode
// leave the space empty.
BlockPtr image(QByteArray bytes, double width, double height);
// Decoded and, when larger, scaled down to 300 dots per inch at size (in points).
QImage imageForPdf(const QByteArray& bytes, QSizeF size);
// Scaled uniformly to fit rect, centred.
void drawFitted(QPainter& painter, const QImage& image, const QRectF& rect);

// A drawing area of the given size; paint receives the painter translated to its top-left corner.
BlockPtr canvas(QSizeF size, std::function<void(QPainter&, const QSizeF&)> paint);

struct Placed {
    QPointF position;
    BlockPtr block;
    double width;
};
// Children at fixed positions inside a size x size area, clipped to it.
BlockPtr stack(QSizeF size, std::vector<Placed> children);

struct TableStyle {
    double padding = 4;
    std::optional<QColor> headerFill;
    bool repeatHeader = true;
};
// Rows of cells; the first row is the header when style.headerFill is set; cells stretch to the
// row's height. Every column is as wide as its header's longest word and its cells' longest word
// (up to its even share of the width); what remains goes to the columns in proportion to their
// widest cell on one line. A table cut over pages keeps its columns on every part.
BlockPtr table(std::vector<std::vector<BlockPtr>> rows, TableStyle style);

// One multi-page flow: its blocks and the frame of each of its pages.
struct Flow {
    std::vector<BlockPtr> blocks;
};

struct PageInfo {
    int number;
    int count;
};

// What every page carries, around and under the flow's blocks.
struct PageFrame {
    QSizeF pageSize;
    QMarginsF margins;
    std::function<BlockPtr()> header;
    std::function<BlockPtr(PageInfo)> footer;
    // Painted first, on the whole page, ignoring the margins.
    std::function<void(QPainter&, const QSizeF&)> background;
    // Painted after the footer row, over it, in the footer's rectangle.
    std::function<void(QPainter&, const QRectF& footer, const QSizeF& page)> footerOverlay;
};

// Lays the flows out (each starting on a new page), numbers the pages over the whole document
// and writes the PDF.
QByteArray renderDocument(const std::vector<Flow>& flows, const PageFrame& frame, const Fonts& fonts);

} // namespace deduvere::pdf
