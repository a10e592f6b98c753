/*
 * Builds the application style as a proxy over Fusion that repaints only check box indicators and
 * passes every other primitive to Fusion. The check box reads the current colour scheme on each
 * paint, so a scheme change shows at the next repaint.
 */
#include "ui/theme/app_style.h"

#include "ui/theme/color_scheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

class AppStyle : public QProxyStyle {
public:
    AppStyle()
        : QProxyStyle(QStyleFactory::create(u"Fusion"_s)) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_IndicatorCheckBox)
            drawCheckBox(*option, *painter);
        else
            QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    // An outlined square when empty; filled in the primary colour with a tick (or a dash for a
    // partial state) when set. A disabled box keeps its shape at a lower opacity.
    static void drawCheckBox(const QStyleOption& option, QPainter& painter) {
        const ColorScheme& scheme = currentColorScheme();
        // A partial state counts as set, so it gets the filled box, with a dash instead of the
        // tick.
        const bool set = option.state & (State_On | State_NoChange);
        const int side = std::min(option.rect.width(), option.rect.height());
        // The box is the square on the indicator rect's top-left corner, inset by 1: a 20x16 rect
        // at the origin gives a 14x14 box at (1,1).
        const QRectF box = QRectF(QRect(option.rect.topLeft(), QSize(side, side))).adjusted(1, 1, -1, -1);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        if (!(option.state & State_Enabled))
            painter.setOpacity(0.38);
        if (!set) {
            painter.setPen(QPen(scheme.onSurfaceVariant, 2));
            painter.setBrush(Qt::NoBrush);
            // The outline is inset a further 1, so its 2-wide stroke ends at the box's edge
            // instead of spilling past it.
            painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(scheme.primary);
            painter.drawRoundedRect(box, 2, 2);
            painter.setPen(QPen(scheme.onPrimary, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            const double w = box.width();
            QPainterPath mark;
            if (option.state & State_NoChange) {
                mark.moveTo(box.left() + w * 0.25, box.center().y());
                mark.lineTo(box.right() - w * 0.25, box.center().y());
            } else {
                // The tick's points scale with the box width: in a 14-wide box at (1,1) it runs
                // from (4.08, 8.28) to (6.88, 11.08) to (11.92, 5.2).
                mark.moveTo(box.left() + w * 0.22, box.top() + w * 0.52);
                mark.lineTo(box.left() + w * 0.42, box.top() + w * 0.72);
                mark.lineTo(box.left() + w * 0.78, box.top() + w * 0.30);
            }
            painter.drawPath(mark);
        }
        painter.restore();
    }
};

} // namespace

std::unique_ptr<QStyle> makeAppStyle() {
    return std::make_unique<AppStyle>();
}

} // namespace deduvere
