/*
 * A QLayout that owns its items: the destructor deletes those still held, and takeAt hands one
 * back to the caller. One arrange pass both measures and places. heightForWidth runs it on a
 * zero-height rect without applying, and setGeometry runs it applying, so the reported height
 * matches the placement. sizeHint puts every item on one line to get its width.
 */
#include "ui/kit/layout/flow_layout.h"

#include <QWidget>

namespace deduvere {

FlowLayout::FlowLayout(QWidget* parent, int horizontalGap, int verticalGap)
    : QLayout(parent)
    , horizontalGap_(horizontalGap)
    , verticalGap_(verticalGap) {
    // The margins start at zero; arrange still honours any set later.
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    for (QLayoutItem* item : items_)
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    items_.push_back(item);
}

int FlowLayout::count() const {
    return static_cast<int>(items_.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<size_t>(index)] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = items_[static_cast<size_t>(index)];
    items_.erase(items_.begin() + index);
    return item;
}

int FlowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
    int width = 0;
    for (const QLayoutItem* item : items_)
        width += item->sizeHint().width() + horizontalGap_;
    return QSize(width, heightForWidth(width));
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    std::vector<std::pair<QLayoutItem*, QSize>> line;
    int y = area.y();
    auto placeLine = [&](int lineHeight) {
        int x = area.x();
        for (const auto& [item, size] : line) {
            if (apply)
                item->setGeometry(QRect(QPoint(x, y + (lineHeight - size.height()) / 2), size));
            x += size.width() + horizontalGap_;
        }
        line.clear();
    };
    int lineWidth = 0;
    int lineHeight = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        QSize size = item->sizeHint();
        // Items that grow sideways or depend on width are narrowed to the area, and
        // width-dependent ones then take their height for that narrower width.
        if (item->hasHeightForWidth() || (item->expandingDirections() & Qt::Horizontal))
            size.setWidth(std::min(size.width(), area.width()));
        if (item->hasHeightForWidth())
            size.setHeight(item->heightForWidth(size.width()));
        // The width is at least the item's minimum but no more than the area, and the cap is at
        // least 1 even when the area has no width.
        size.setWidth(
            std::min(std::max(size.width(), item->minimumSize().width()), std::max(area.width(), 1)));
        const int needed = line.empty() ? size.width() : lineWidth + horizontalGap_ + size.width();
        // A line's first item always stays on it, even when wider than the area. Example: area
        // 100, gap 8, widths 40, 40, 30: 40 + 8 + 40 = 88 fits, 88 + 8 + 30 = 126 does not, so the
        // third item wraps.
        if (!line.empty() && needed > area.width()) {
            placeLine(lineHeight);
            y += lineHeight + verticalGap_;
            lineWidth = 0;
            lineHeight = 0;
        }
        lineWidth = line.empty() ? size.width() : lineWidth + horizontalGap_ + size.width();
        lineHeight = std::max(lineHeight, size.height());
        line.emplace_back(item, size);
    }
    if (!line.empty())
        placeLine(lineHeight);
    const QMargins m = contentsMargins();
    // The top margin is already in y through area, so with no items this gives the top plus bottom
    // margins.
    return y + lineHeight - rect.y() + m.bottom();
}

} // namespace deduvere
