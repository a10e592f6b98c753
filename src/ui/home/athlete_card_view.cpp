/*
 * Paints a scrolling grid of athlete cards, one card per group of sheet summaries, and draws only
 * the rows that reach the viewport. setGroups stores the groups, rebuilds one reassessment per
 * group through reassess, clamps the current card and recomputes the scroll range. Painting,
 * hit-testing and scrolling all derive card positions from cells() and the scroll bar value, so
 * they stay in step after resizes and scrolls. Mouse clicks and keys both end in openCard or
 * deleteCard, which emit a copy of the group. current_, deleteFocused_ and hovered_ are shared by
 * painting, input handling and the accessibility notifications.
 */
#include "ui/home/athlete_card_view.h"

#include "core/sheet/sheet_vocabulary.h"
#include "ui/home/athlete_card_accessible.h"
#include "ui/home/photo_thumbnails.h"
#include "ui/home/reassessment_texts.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/layout/aspect_grid.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/icons.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

constexpr int sideMargin = 20;
constexpr int topMargin = 8;
constexpr int bottomMargin = 28;
constexpr int gap = 12;
constexpr double aspectRatio = 1.35;
constexpr int padding = 16;
constexpr int avatarSize = 44;
constexpr int deleteSize = 36;
// Pictures of a few hundred cards: a screenful many times over.
constexpr qint64 photoCacheBytes = 8 * 1024 * 1024;

} // namespace

AthleteCardView::AthleteCardView(QWidget* parent)
    : QAbstractScrollArea(parent)
    , today_(Timestamp::now().localDate())
    , photos_(new PhotoThumbnails(QSize(2 * avatarSize, 2 * avatarSize), photoCacheBytes, this)) {
    setObjectName(u"athlete-grid"_s);
    installAthleteGridAccessibility();
    setAccessibleName(u"Atleti"_s);
    forgetAccessibleInterface(this);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(40);
    // Card rectangles are recomputed from the scroll value at paint time, and the viewport content
    // is not scrolled any other way, so every scroll bar change has to trigger a full repaint.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
    // Thumbnails can arrive after a card is first painted with the person icon; repainting when
    // pictureReady fires swaps in the photo.
    connect(photos_, &PhotoThumbnails::pictureReady, viewport(), qOverload<>(&QWidget::update));
}

// Picks the singular only for exactly one: 1 gives "1 scheda", while 0 and 3 give "0 schede" and
// "3 schede".
QString AthleteCardView::countText(size_t sheetCount) {
    return u"%1 %2"_s.arg(sheetCount).arg(sheetCount == 1 ? u"scheda"_s : u"schede"_s);
}

// Needs a valid index and a non-empty group, because front() supplies the club. The club part is
// dropped when it is empty, so a card can read just "1 scheda · " followed by the reassessment
// text.
QString AthleteCardView::descriptionText(int index) const {
    const SummaryList& group = groups_[static_cast<size_t>(index)];
    QStringList parts{countText(group.size())};
    const QString club = group.front()->f(sheetkeys::societa);
    if (!club.isEmpty())
        parts << club;
    parts << reassessmentCardText(reassessment(index));
    return parts.join(u" · "_s);
}

// Stores the rule and the day first, because reassess reads rule_ and today_; the repaint then
// redraws the badges.
void AthleteCardView::setReassessment(const ReassessmentRule& rule, const QDate& today) {
    rule_ = rule;
    today_ = today;
    reassess();
    viewport()->update();
}

// due_ is rebuilt in the same order as groups_, so reassessment(index) holds for every group
// index; it must run after each change of groups_.
void AthleteCardView::reassess() {
    due_.clear();
    due_.reserve(groups_.size());
    for (const SummaryList& group : groups_)
        due_.push_back(reassessmentOf(group, today_, rule_));
}

// hovered_ is reset because the old index may now point at a different athlete. current_ is
// clamped to the new last card: with 5 groups a current_ of 7 becomes 4, and with no groups it
// becomes -1.
void AthleteCardView::setGroups(std::vector<SummaryList> groups) {
    groups_ = std::move(groups);
    reassess();
    hovered_ = -1;
    if (current_ >= static_cast<int>(groups_.size()))
        current_ = static_cast<int>(groups_.size()) - 1;
    updateScrollRange();
    viewport()->update();
    // ObjectReorder tells assistive technology that the list items have changed.
    notifyAccessibility(QAccessible::ObjectReorder);
}

// Does nothing on an empty grid; any other index is clamped, so -3 goes to 0. The ring returns
// from "Elimina" to the card, and the focus event is sent only while the view has keyboard focus.
void AthleteCardView::setCurrentIndex(int index) {
    if (groups_.empty())
        return;
    current_ = std::clamp(index, 0, static_cast<int>(groups_.size()) - 1);
    deleteFocused_ = false;
    scrollToCard(current_);
    viewport()->update();
    if (hasFocus())
        notifyAccessibility(QAccessible::Focus, current_);
}

// The loop does not stop at the first match, so the last group holding any of the ids wins. With
// no match it keeps current_, or 0 when there is none.
void AthleteCardView::focusCardOf(const QStringList& sheetIds) {
    if (groups_.empty())
        return;
    int index = std::max(current_, 0);
    for (size_t i = 0; i < groups_.size(); ++i)
        if (std::any_of(groups_[i].cbegin(), groups_[i].cend(),
                        [&](const auto& sheet) { return sheetIds.contains(sheet->id()); }))
            index = static_cast<int>(i);
    // Focus is taken first so that hasFocus() holds when setCurrentIndex sends the accessibility
    // focus event.
    setFocus(Qt::OtherFocusReason);
    setCurrentIndex(index);
}

void AthleteCardView::openCard(int index) {
    if (index < 0 || index >= static_cast<int>(groups_.size()))
        return;
    // A copy: the handler may replace the groups.
    const SummaryList group = groups_[static_cast<size_t>(index)];
    emit openRequested(group);
}

// Bounds-checked like openCard, and emits a copy of the group for the same reason.
void AthleteCardView::deleteCard(int index) {
    if (index < 0 || index >= static_cast<int>(groups_.size()))
        return;
    const SummaryList group = groups_[static_cast<size_t>(index)];
    emit deleteRequested(group);
}

// Scrolls only when the card is partly hidden. With a card top at -50 and a value of 300, the
// value becomes 242, leaving the card topMargin below the edge. With a bottom of 700 in a 600-high
// viewport at value 100, it becomes 228, leaving bottomMargin below the card.
void AthleteCardView::scrollToCard(int index) {
    const QRect card = cardRect(index);
    QScrollBar* bar = verticalScrollBar();
    if (card.top() < 0)
        bar->setValue(bar->value() + card.top() - topMargin);
    else if (card.bottom() > viewport()->height())
        bar->setValue(bar->value() + card.bottom() - viewport()->height() + bottomMargin);
}

// A child of -1 addresses the view itself rather than one of its cards.
void AthleteCardView::notifyAccessibility(QAccessible::Event type, int child) {
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(this, type);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

// When assistive technology is active, the focus event goes to the current card's first child, the
// "Elimina" button, or to the card itself. This relies on the installed interface exposing cards
// as children indexed like groups_.
void AthleteCardView::setDeleteFocused(bool focused) {
    deleteFocused_ = focused;
    viewport()->update();
    if (!QAccessible::isActive() || current_ < 0)
        return;
    QAccessibleInterface* card = QAccessible::queryAccessibleInterface(this)->child(current_);
    QAccessibleEvent event(focused ? card->child(0) : card, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

bool AthleteCardView::focusNextPrevChild(bool next) {
    // Tab from a card to its "Elimina", Shift+Tab back; from there on out of the grid.
    if (hasFocus() && current_ >= 0 && next != deleteFocused_) {
        setDeleteFocused(next);
        return true;
    }
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void AthleteCardView::keyPressEvent(QKeyEvent* event) {
    const int count = static_cast<int>(groups_.size());
    if (count == 0)
        return QAbstractScrollArea::keyPressEvent(event);
    // With no current card, keys act as if the first card were current.
    const int at = std::max(current_, 0);
    switch (event->key()) {
    // Left and Right rely on setCurrentIndex clamping, so Left on the first card stays there.
    case Qt::Key_Left:
        setCurrentIndex(at - 1);
        break;
    case Qt::Key_Right:
        setCurrentIndex(at + 1);
        break;
    case Qt::Key_Up:
        // Up and Down are checked here rather than clamped, so a short last row does not jump to
        // the end: with 3 columns and 7 cards, Down from card 5 would reach 8 and is ignored.
        if (at - columns() >= 0)
            setCurrentIndex(at - columns());
        break;
    case Qt::Key_Down:
        if (at + columns() < count)
            setCurrentIndex(at + columns());
        break;
    case Qt::Key_Home:
        setCurrentIndex(0);
        break;
    case Qt::Key_End:
        setCurrentIndex(count - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (deleteFocused_)
            deleteCard(at);
        else
            openCard(at);
        break;
    // Delete asks to delete the current athlete whether the ring is on the card or on its bin.
    case Qt::Key_Delete:
        deleteCard(at);
        break;
    default:
        return QAbstractScrollArea::keyPressEvent(event);
    }
    event->accept();
}

void AthleteCardView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // Gaining focus makes the first card current when none was, scrolls to it and announces it.
    setCurrentIndex(std::max(current_, 0));
}

void AthleteCardView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    // The next focus-in starts on the card again, not on its bin.
    deleteFocused_ = false;
    viewport()->update();
}

int AthleteCardView::columns() const {
    return cells().columns();
}

AspectCells AthleteCardView::cells() const {
    // Column count and cell size are recomputed from the current viewport width on every call,
    // after subtracting both side margins; 230, aspectRatio and gap go to AspectCells unchanged.
    return AspectCells(viewport()->width() - 2 * sideMargin, 230, aspectRatio, gap);
}

// Converts the cell origin to viewport coordinates by adding the margins and subtracting the
// scroll value, so off-screen cards get negative or past-the-bottom rectangles.
QRect AthleteCardView::cardRect(int index) const {
    const AspectCells cells = this->cells();
    const QPointF origin = cells.origin(index);
    const double x = sideMargin + origin.x();
    const double y = topMargin + origin.y() - verticalScrollBar()->value();
    return QRectF(QPointF(x, y), cells.cell()).toRect();
}

QRect AthleteCardView::deleteButtonRect(int index) const {
    const QRect card = cardRect(index);
    // A deleteSize square set 8 pixels in from the card's right and top edges.
    return QRect(card.right() - 8 - deleteSize, card.top() + 8, deleteSize, deleteSize);
}

// Content height runs to the bottom of the last row plus bottomMargin and is rounded up so the
// last pixel row can be reached. It must be recomputed on resize and on new groups, because the
// row count depends on the width.
void AthleteCardView::updateScrollRange() {
    const double contentHeight =
        cells().bottom(static_cast<qsizetype>(groups_.size()), topMargin) + bottomMargin;
    verticalScrollBar()->setPageStep(viewport()->height());
    // The max with 0 gives a 0..0 range when everything fits.
    verticalScrollBar()->setRange(
        0, std::max(0, static_cast<int>(std::ceil(contentHeight)) - viewport()->height()));
}

// The inverse of cardRect: the point is moved into grid coordinates, and any cell past the last
// group gives -1.
int AthleteCardView::indexAt(const QPoint& point) const {
    const QPointF inGrid(point.x() - sideMargin, point.y() + verticalScrollBar()->value() - topMargin);
    const int index = cells().indexAt(inGrid);
    return index < static_cast<int>(groups_.size()) ? index : -1;
}

void AthleteCardView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

void AthleteCardView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    if (groups_.empty())
        return;
    const AspectCells cells = this->cells();
    const int columns = cells.columns();
    const QSizeF cell = cells.cell();
    const double rowHeight = cell.height() + gap;
    // Only rows that can reach the viewport are visited. With a cell 188 high (row 200), a value
    // of 450 and a height of 600, firstRow is 442 / 200 = 2 and lastRow is 1050 / 200 + 1 = 6, the
    // +1 covering a partly shown row.
    const int firstRow =
        std::max(0, static_cast<int>((verticalScrollBar()->value() - topMargin) / rowHeight));
    const int lastRow =
        static_cast<int>((verticalScrollBar()->value() + viewport()->height()) / rowHeight) + 1;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int index = row * columns + column;
            if (index >= static_cast<int>(groups_.size()))
                return;
            const QRect rect = cardRect(index);
            // Cards outside the exposed region are skipped.
            if (rect.intersects(event->rect()))
                paintCard(painter, index, rect);
        }
    }
}

void AthleteCardView::paintCard(QPainter& painter, int index, const QRect& rect) {
    const ColorScheme& scheme = currentColorScheme();
    const SummaryList& group = groups_[static_cast<size_t>(index)];
    const SheetSummary& first = *group.front();

    const bool focused = index == current_ && hasFocus();
    painter.setPen(focused ? QPen(scheme.primary, 3) : QPen(scheme.outlineVariant, 1));
    painter.setBrush(index == hovered_ ? scheme.surfaceContainer : scheme.surfaceContainerLow);
    // The inset is half the pen width (1.5 for the 3-pixel ring), which keeps the stroke inside
    // the card rectangle.
    const double inset = focused ? 1.5 : 0.5;
    painter.drawRoundedRect(QRectF(rect).adjusted(inset, inset, -inset, -inset), 12, 12);

    // Avatar: the photo in a circle, or a person icon.
    const QRect avatar(rect.left() + padding, rect.top() + padding, avatarSize, avatarSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(scheme.primaryContainer);
    painter.drawEllipse(avatar);
    const QPixmap photo = photos_->picture(first);
    if (!photo.isNull()) {
        QPainterPath circle;
        circle.addEllipse(QRectF(avatar));
        painter.save();
        painter.setClipPath(circle);
        // The photo is centre-cropped to a square before being clipped to the circle: a 120×80
        // picture gives side 80 and a source starting at x = 20.
        const int side = std::min(photo.width(), photo.height());
        const QRect source((photo.width() - side) / 2, (photo.height() - side) / 2, side, side);
        painter.drawPixmap(avatar, photo, source);
        painter.restore();
    } else {
        makeIcon(IconKind::Person, scheme.onPrimaryContainer)
            .paint(&painter, avatar.adjusted(10, 10, -10, -10));
    }

    const QRect bin = deleteButtonRect(index);
    // The hover circle appears only when the pointer is over this card's bin.
    if (index == hovered_ && deleteHovered_) {
        painter.setBrush(scheme.surfaceContainerHighest);
        painter.drawEllipse(bin);
    }
    makeIcon(IconKind::Delete, scheme.onSurfaceVariant).paint(&painter, bin.adjusted(8, 8, -8, -8));
    paintBadge(painter, index, rect);
    if (focused && deleteFocused_) {
        painter.setPen(QPen(scheme.primary, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(bin).adjusted(1, 1, -1, -1));
    }

    // Bottom-up: club (only when set), count, then the name in up to two lines.
    QFont base = font();
    const QFontMetrics baseMetrics(base);
    const int textWidth = rect.width() - 2 * padding;
    int bottom = rect.bottom() - padding;
    const QString club = first.f(sheetkeys::societa);
    painter.setFont(base);
    if (!club.isEmpty()) {
        painter.setPen(scheme.onSurfaceVariant);
        painter.drawText(QPoint(rect.left() + padding, bottom - baseMetrics.descent()),
                         baseMetrics.elidedText(club, Qt::ElideRight, textWidth));
        bottom -= baseMetrics.lineSpacing() + 2;
    }
    painter.setPen(scheme.primary);
    painter.drawText(QPoint(rect.left() + padding, bottom - baseMetrics.descent()), countText(group.size()));
    bottom -= baseMetrics.lineSpacing() + 4;

    QFont bold = base;
    bold.setWeight(QFont::Bold);
    bold.setPointSizeF(base.pointSizeF() * 1.15);
    const QFontMetrics boldMetrics(bold);
    const QStringList lines = elidedLines(first.displayName(), bold, textWidth, 2);
    painter.setFont(bold);
    painter.setPen(scheme.onSurface);
    // This is the first baseline, set so that the lines fill the space just above bottom. With
    // bottom 200, lineSpacing 20, ascent 15 and two lines, the baselines are 175 and 195.
    int y = bottom - boldMetrics.lineSpacing() * static_cast<int>(lines.size()) + boldMetrics.ascent();
    for (const QString& line : lines) {
        painter.drawText(QPoint(rect.left() + padding, y), line);
        y += boldMetrics.lineSpacing();
    }
}

void AthleteCardView::paintBadge(QPainter& painter, int index, const QRect& rect) {
    const ReassessmentState state = reassessment(index).state;
    const QString text = reassessmentBadgeText(state);
    // States with no badge text draw nothing.
    if (text.isEmpty())
        return;
    const ColorScheme& scheme = currentColorScheme();
    const bool overdue = state == ReassessmentState::Overdue;
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    small.setWeight(QFont::DemiBold);
    const QFontMetrics metrics(small);
    // In the free space of the top row, between the avatar and the bin, so nothing else moves.
    const int left = rect.left() + padding + avatarSize + 8;
    // The free space runs from 8 pixels past the avatar to 4 pixels before the bin. The text is
    // elided to leave 8 pixels each side inside the pill, and the pill never grows wider than that
    // space; it is centred on the avatar's height.
    const int room = deleteButtonRect(index).left() - 4 - left;
    const QString shown = metrics.elidedText(text, Qt::ElideRight, room - 16);
    const int height = metrics.height() + 6;
    const QRect pill(left, rect.top() + padding + (avatarSize - height) / 2,
                     std::min(room, metrics.horizontalAdvance(shown) + 16), height);
    painter.setPen(Qt::NoPen);
    painter.setBrush(overdue ? scheme.error : scheme.tertiary);
    painter.drawRoundedRect(QRectF(pill), height / 2.0, height / 2.0);
    painter.setFont(small);
    painter.setPen(overdue ? scheme.onError : scheme.onTertiary);
    painter.drawText(pill, Qt::AlignCenter, shown);
}

void AthleteCardView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    const int index = indexAt(point);
    const bool onDelete = index >= 0 && deleteButtonRect(index).contains(point);
    // Repaints only when the hovered card or the bin state changes, not on every pointer move.
    if (index != hovered_ || onDelete != deleteHovered_) {
        hovered_ = index;
        deleteHovered_ = onDelete;
        viewport()->setCursor(index >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        viewport()->update();
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void AthleteCardView::leaveEvent(QEvent* event) {
    // Clearing hovered_ is enough to drop the bin highlight, since paintCard also requires index
    // == hovered_.
    hovered_ = -1;
    viewport()->update();
    QAbstractScrollArea::leaveEvent(event);
}

void AthleteCardView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    const int index = indexAt(point);
    // Only a left-button release over a card acts; anything else is ignored.
    if (event->button() != Qt::LeftButton || index < 0)
        return;
    // current_ is set directly, without scrolling or an accessibility notice.
    current_ = index;
    if (deleteButtonRect(index).contains(point))
        deleteCard(index);
    else
        openCard(index);
}

bool AthleteCardView::viewportEvent(QEvent* event) {
    // Every tooltip event is consumed: the tooltip shows "Elimina" over a bin, and any other
    // tooltip is hidden.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = indexAt(help->pos());
        if (index >= 0 && deleteButtonRect(index).contains(help->pos()))
            QToolTip::showText(help->globalPos(), u"Elimina"_s, viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

} // namespace deduvere
