/*
 * Builds plain QLabels with a changed font: the heading scales the inherited point size, while the
 * small label sets a fixed pixel size whatever the inherited size was.
 */
#include "ui/kit/heading.h"

namespace deduvere {

QLabel* headingLabel(const QString& text, QWidget* parent, double scale) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    label->setFont(font);
    return label;
}

QLabel* smallLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont small = label->font();
    small.setPixelSize(11);
    label->setFont(small);
    return label;
}

} // namespace deduvere
