/*
 * A rounded frame painted with the current scheme's colours at each paint, so it follows theme
 * changes. A clickable card emits clicked on a left-button release inside it.
 */
#include "widgets/card.h"

#include "widgets/color_scheme.h"

#include <QMouseEvent>
#include <QPainter>

namespace deduvere {

Card::Card(QWidget* parent, bool clickable)
    : QFrame(parent)
    , clickable_(clickable) {
    if (clickable)
        setCursor(Qt::PointingHandCursor);
}

void Card::setFill(std::optional<QColor> fill) {
    fill_ = std::move(fill);
    update();
}

void Card::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme& scheme = currentColorScheme();
    painter.setPen(QPen(scheme.outlineVariant, 1));
    // A fill set by setFill wins, and nullopt falls back to the scheme's card colour.
    painter.setBrush(fill_.value_or(scheme.surfaceContainerLow));
    // The half-pixel inset centres the 1 px outline on whole pixels inside the widget. The corner
    // radius is 12.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

void Card::mouseReleaseEvent(QMouseEvent* event) {
    // The release must land inside the card, so pressing, dragging off and releasing emits
    // nothing.
    if (clickable_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QFrame::mouseReleaseEvent(event);
}

} // namespace deduvere
