/*
 * Spins a 270-degree arc in the scheme's primary colour, turned by a 16 ms timer that runs only
 * while the widget is shown.
 */
#include "ui/kit/busy_indicator.h"

#include "ui/theme/color_scheme.h"

#include <QPainter>

namespace deduvere {

BusyIndicator::BusyIndicator(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("busy-indicator"));
    setFixedSize(48, 48);
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Wraps within 0..359; at 8 degrees per 16 ms tick a full turn takes 45 ticks, 720 ms.
        angle_ = (angle_ + 8) % 360;
        update();
    });
}

void BusyIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(currentColorScheme().primary, 4, Qt::SolidLine, Qt::RoundCap));
    // Qt arc angles are in sixteenths of a degree, counter-clockwise, so negating angle_ turns the
    // arc clockwise.
    painter.drawArc(QRectF(rect()).adjusted(6, 6, -6, -6), -angle_ * 16, 270 * 16);
}

void BusyIndicator::showEvent(QShowEvent*) { timer_.start(); }

void BusyIndicator::hideEvent(QHideEvent*) { timer_.stop(); }

} // namespace deduvere
