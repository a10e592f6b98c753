/*
 * Draws the program's icons as vector strokes on a 24 by 24 grid and turns them into a QIcon.
 * makeIcon renders each icon twice, at device pixel ratio 1 and 2, and scales the painter so the
 * grid fills the requested size. draw picks the shapes by kind with a round pen 2 units wide,
 * filling closed shapes when filled is set. Sun, Moon and Target set their own brushes whatever
 * filled says.
 */
#include "widgets/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <numbers>

namespace deduvere {

namespace {

// Draws on a 24 x 24 grid.
void draw(QPainter& p, IconKind kind, const QColor& color, bool filled) {
    // The pen is 2 grid units wide. At size 24 that is 2 px, and at size 18 it is 2 × 18 / 24 =
    // 1.5 px.
    QPen pen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(filled ? QBrush(color) : QBrush(Qt::NoBrush));
    switch (kind) {
    case IconKind::Sun:
        // The sun's centre is always filled.
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 12), 4, 4);
        // Eight rays at 45° steps, each running from radius 7 to radius 9.5 around the centre.
        for (int i = 0; i < 8; ++i) {
            const double a = i * std::numbers::pi / 4;
            p.drawLine(QPointF(12 + 7 * std::cos(a), 12 + 7 * std::sin(a)),
                       QPointF(12 + 9.5 * std::cos(a), 12 + 9.5 * std::sin(a)));
        }
        break;
    case IconKind::Moon: {
        QPainterPath moon;
        moon.addEllipse(QPointF(12, 12), 8, 8);
        QPainterPath cut;
        // Subtracting a circle shifted up and right leaves a crescent. It is drawn with no pen, so
        // only the fill shows.
        cut.addEllipse(QPointF(16, 8), 7, 7);
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        p.drawPath(moon.subtracted(cut));
        break;
    }
    case IconKind::Image:
        p.drawRoundedRect(QRectF(3, 4, 18, 16), 2, 2);
        p.drawPolyline(QPolygonF({QPointF(5, 18), QPointF(10, 12), QPointF(13, 15), QPointF(16, 11), QPointF(20, 17)}));
        p.drawEllipse(QPointF(8, 8.5), 1.5, 1.5);
        break;
    case IconKind::Business:
        p.drawRect(QRectF(4, 4, 9, 16));
        p.drawRect(QRectF(13, 9, 7, 11));
        for (int row = 0; row < 3; ++row)
            p.drawPoint(QPointF(8.5, 8 + row * 4));
        p.drawPoint(QPointF(16.5, 13));
        break;
    case IconKind::Download:
        p.drawLine(QPointF(12, 4), QPointF(12, 15));
        p.drawPolyline(QPolygonF({QPointF(7, 10), QPointF(12, 15), QPointF(17, 10)}));
        p.drawLine(QPointF(5, 20), QPointF(19, 20));
        break;
    case IconKind::Upload:
        p.drawLine(QPointF(12, 15), QPointF(12, 4));
        p.drawPolyline(QPolygonF({QPointF(7, 9), QPointF(12, 4), QPointF(17, 9)}));
        p.drawLine(QPointF(5, 20), QPointF(19, 20));
        break;
    case IconKind::PersonAdd:
        p.drawEllipse(QPointF(10, 8), 3.5, 3.5);
        // Qt angles are in sixteenths of a degree. 0 to 180 × 16 is the upper half of the ellipse,
        // which forms the shoulders.
        p.drawArc(QRectF(3, 14, 14, 12), 0, 180 * 16);
        p.drawLine(QPointF(19, 6), QPointF(19, 12));
        p.drawLine(QPointF(16, 9), QPointF(22, 9));
        break;
    case IconKind::Person:
        p.drawEllipse(QPointF(12, 8), 4, 4);
        // The filled form closes the shoulders into a chord, so the brush fills them.
        if (filled)
            p.drawChord(QRectF(4, 15, 16, 12), 0, 180 * 16);
        else
            p.drawArc(QRectF(4, 15, 16, 12), 0, 180 * 16);
        break;
    case IconKind::Compass:
        p.drawEllipse(QPointF(12, 5), 2, 2);
        p.drawLine(QPointF(11, 7), QPointF(5, 21));
        p.drawLine(QPointF(13, 7), QPointF(19, 21));
        // The arc starts at 200° and spans 140°, to 340°, which is the lower part of the ellipse.
        // It forms the crossbar between the two legs.
        p.drawArc(QRectF(6, 9, 12, 10), 200 * 16, 140 * 16);
        break;
    case IconKind::Target:
        // The two rings are never filled. Only the centre dot grows, from radius 1.5 to 3, in the
        // filled form.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawEllipse(QPointF(12, 12), 5.5, 5.5);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 12), filled ? 3 : 1.5, filled ? 3 : 1.5);
        break;
    case IconKind::Mind: {
        QPainterPath head;
        head.moveTo(8, 21);
        head.lineTo(8, 17);
        head.cubicTo(3, 14, 4, 3, 12, 3);
        head.cubicTo(17, 3, 20, 6, 20, 10);
        head.lineTo(21.5, 13);
        head.lineTo(19.5, 13.5);
        head.lineTo(19.5, 17);
        head.lineTo(16, 17);
        head.lineTo(16, 21);
        p.drawPath(head);
        // In the filled form, DestinationOut with an opaque brush cuts the small circle out of the
        // filled head, leaving a transparent hole. The outlined form just strokes it.
        p.setPen(QPen(filled ? QColor(Qt::transparent) : color, 1.5));
        p.setBrush(filled ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
        p.setCompositionMode(filled ? QPainter::CompositionMode_DestinationOut : QPainter::CompositionMode_SourceOver);
        p.drawEllipse(QPointF(12, 10), 2.5, 2.5);
        // The composition mode is reset so later drawing on this painter blends normally.
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        break;
    }
    case IconKind::Flag:
        p.drawLine(QPointF(6, 21), QPointF(6, 3));
        // The pole is drawn first, then the notched flag, which the brush fills only in the filled
        // form.
        p.drawPolygon(QPolygonF({QPointF(6, 4), QPointF(18, 4), QPointF(15, 8.5), QPointF(18, 13), QPointF(6, 13)}));
        break;
    case IconKind::Delete:
        p.drawLine(QPointF(5, 6), QPointF(19, 6));
        p.drawLine(QPointF(10, 6), QPointF(10, 4));
        p.drawLine(QPointF(10, 4), QPointF(14, 4));
        p.drawLine(QPointF(14, 4), QPointF(14, 6));
        p.drawPolyline(QPolygonF({QPointF(7, 6), QPointF(8, 20), QPointF(16, 20), QPointF(17, 6)}));
        p.drawLine(QPointF(10.5, 10), QPointF(10.5, 16));
        p.drawLine(QPointF(13.5, 10), QPointF(13.5, 16));
        break;
    case IconKind::Document:
        p.drawPolygon(QPolygonF({QPointF(6, 3), QPointF(14, 3), QPointF(19, 8), QPointF(19, 21), QPointF(6, 21)}));
        p.drawLine(QPointF(9, 12), QPointF(16, 12));
        p.drawLine(QPointF(9, 16), QPointF(16, 16));
        break;
    case IconKind::Add:
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case IconKind::Search:
        p.drawEllipse(QPointF(10, 10), 6, 6);
        p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
        break;
    case IconKind::Back:
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        p.drawPolyline(QPolygonF({QPointF(11, 6), QPointF(5, 12), QPointF(11, 18)}));
        break;
    case IconKind::Save:
        p.drawPolygon(QPolygonF({QPointF(4, 4), QPointF(17, 4), QPointF(20, 7), QPointF(20, 20), QPointF(4, 20)}));
        p.drawRect(QRectF(8, 4, 7, 5));
        p.drawEllipse(QPointF(12, 14.5), 2.5, 2.5);
        break;
    case IconKind::Print:
        p.drawRect(QRectF(7, 3, 10, 5));
        p.drawRoundedRect(QRectF(3, 8, 18, 9), 2, 2);
        p.drawRect(QRectF(7, 14, 10, 7));
        break;
    case IconKind::Calendar:
        p.drawRoundedRect(QRectF(4, 5, 16, 15), 2, 2);
        p.drawLine(QPointF(4, 10), QPointF(20, 10));
        p.drawLine(QPointF(8, 3), QPointF(8, 7));
        p.drawLine(QPointF(16, 3), QPointF(16, 7));
        break;
    case IconKind::AddPhoto:
        p.drawRoundedRect(QRectF(3, 7, 15, 12), 2, 2);
        p.drawEllipse(QPointF(10.5, 13), 3, 3);
        p.drawLine(QPointF(19, 2), QPointF(19, 8));
        p.drawLine(QPointF(16, 5), QPointF(22, 5));
        break;
    }
}

} // namespace

QIcon makeIcon(IconKind kind, const QColor& color, int size, bool filled) {
    QIcon icon;
    // One pixmap is made at ratio 1 and one at ratio 2, so QIcon can pick the sharper one on
    // high-density screens.
    for (const qreal ratio : {1.0, 2.0}) {
        // The physical size is size × ratio, so size 20 gives 20 and 40 pixels. Both count as 20
        // logical pixels once the ratio is set.
        QPixmap pixmap(qRound(size * ratio), qRound(size * ratio));
        pixmap.setDevicePixelRatio(ratio);
        // The fill leaves every pixel outside the strokes transparent.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The scale maps the 24-unit grid onto size logical pixels. Size 48 doubles every
        // coordinate.
        painter.scale(size / 24.0, size / 24.0);
        draw(painter, kind, color, filled);
        // The painter is ended before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace deduvere
