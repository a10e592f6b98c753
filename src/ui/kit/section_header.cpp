/*
 * A frame that paints a rounded primary-container rectangle behind a bold title and a smaller,
 * right-aligned subtitle. The labels get the onPrimaryContainer text colour through their palettes
 * at construction and again on each palette change of the header, so they follow scheme switches
 * that reach it as palette changes.
 */
#include "ui/kit/section_header.h"

#include "ui/theme/color_scheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QEvent>
#include <QPainter>

namespace deduvere {

SectionHeader::SectionHeader(const QString& title, const QString& subtitle, Size size, QWidget* parent)
    : QFrame(parent) {
    auto* row = new QHBoxLayout(this);
    const bool large = size == Size::Large;
    // The large form has 14-pixel vertical margins and a 16-pixel title; the small one has
    // 10-pixel margins and the inherited title size.
    row->setContentsMargins(16, large ? 14 : 10, 16, large ? 14 : 10);
    auto* titleLabel = new QLabel(title, this);
    QFont bold = titleLabel->font();
    bold.setBold(true);
    if (large)
        bold.setPixelSize(16);
    titleLabel->setFont(bold);
    titleLabel->setWordWrap(true);
    auto* subtitleLabel = new QLabel(subtitle, this);
    QFont small = subtitleLabel->font();
    small.setPixelSize(12);
    subtitleLabel->setFont(small);
    subtitleLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(titleLabel, 1);
    row->addWidget(subtitleLabel);
    applyTextColor();
}

void SectionHeader::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        applyTextColor();
    QFrame::changeEvent(event);
}

void SectionHeader::applyTextColor() {
    // findChildren searches recursively, so every QLabel below the header that exists at the time
    // of the call is recoloured.
    for (QLabel* label : findChildren<QLabel*>()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, currentColorScheme().onPrimaryContainer);
        label->setPalette(palette);
    }
}

void SectionHeader::paintEvent(QPaintEvent*) {
    const ColorScheme& scheme = currentColorScheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(scheme.primaryContainer);
    painter.drawRoundedRect(rect(), 8, 8);
}

} // namespace deduvere
