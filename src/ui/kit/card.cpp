/*
 * Paints a rounded card in the scheme's colours, with an optional fill of its own. A card made
 * clickable takes strong focus and exposes a ListItem press action to assistive technology. It
 * emits clicked on a left release inside it or on Enter, Return or Space, emits deletePressed on
 * Delete, and moves focus among visible clickable sibling cards with the arrows.
 */
#include "ui/kit/card.h"

#include "ui/kit/accessibility.h"
#include "ui/theme/color_scheme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace deduvere {

Card::Card(QWidget* parent, bool clickable)
    : QFrame(parent)
    , clickable_(clickable) {
    if (clickable) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleBehaviour(this, {.role = QAccessible::ListItem, .press = [this] { emit clicked(); }});
    }
}

void Card::setFill(std::optional<QColor> fill) {
    fill_ = std::move(fill);
    update();
}

void Card::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme& scheme = currentColorScheme();
    const bool focused = hasFocus();
    // The inset is half the pen width, 1.5 for the 3 px focus ring and 0.5 otherwise, so the
    // stroke stays inside the widget.
    painter.setPen(focused ? QPen(scheme.primary, 3) : QPen(scheme.outlineVariant, 1));
    painter.setBrush(fill_.value_or(scheme.surfaceContainerLow));
    const double inset = focused ? 1.5 : 0.5;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 12, 12);
}

void Card::keyPressEvent(QKeyEvent* event) {
    // A card that is not clickable switches on 0, which matches no case, so every key goes to
    // QFrame.
    switch (clickable_ ? event->key() : 0) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit clicked();
        break;
    case Qt::Key_Delete:
        emit deletePressed();
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        focusNeighbour(-1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        focusNeighbour(1);
        break;
    default:
        return QFrame::keyPressEvent(event);
    }
    event->accept();
}

// The clickable cards beside this one, in the order they were added.
void Card::focusNeighbour(int step) {
    QList<Card*> cards;
    for (Card* card : parentWidget()->findChildren<Card*>(Qt::FindDirectChildrenOnly))
        if (card->clickable_ && card->isVisible())
            cards << card;
    // If this card is absent, indexOf yields -1: step 1 then lands on the first card, and step -1
    // on -2, which is ignored.
    const qsizetype at = cards.indexOf(this) + step;
    if (at >= 0 && at < cards.size())
        cards[at]->setFocus(Qt::OtherFocusReason);
}

void Card::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the card, such as a press dragged off it, emits nothing.
    if (clickable_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QFrame::mouseReleaseEvent(event);
}

} // namespace deduvere
