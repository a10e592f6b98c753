/*
 * Draws a QLabel's text itself, broken into at most maxLines lines, with the last line cut by an
 * ellipsis. elidedLines does the breaking, and both sizeHint and paintEvent call it, so the height
 * a layout is asked for matches the lines that get painted.
 */
#include "ui/kit/elided_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace deduvere {

QStringList elidedLines(const QString& text, const QFont& font, int width, int maxLines) {
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (int i = 0; i < maxLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (i == maxLines - 1) {
            // The last allowed line takes all the remaining text, its whitespace collapsed, and
            // elides it to the width; with maxLines 2, a four-line text gives one full line and
            // one line ending in an ellipsis.
            lines << QFontMetrics(font).elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

ElidedLabel::ElidedLabel(const QString& text, int maxLines, QWidget* parent)
    : QLabel(text, parent)
    , maxLines_(maxLines) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    // The width is floored at 40 so the line count is not measured at a near-zero width before the
    // label is first laid out.
    const int lines = static_cast<int>(elidedLines(text(), font(), std::max(width(), 40), maxLines_).size());
    return QSize(metrics.horizontalAdvance(text()), metrics.lineSpacing() * std::max(lines, 1));
}

QSize ElidedLabel::minimumSizeHint() const { return QSize(20, QFontMetrics(font()).lineSpacing()); }

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QFontMetrics metrics(font());
    // drawText places text on its baseline, so the first line sits one ascent below the top.
    int y = metrics.ascent();
    for (const QString& line : elidedLines(text(), font(), width(), maxLines_)) {
        painter.drawText(0, y, line);
        y += metrics.lineSpacing();
    }
}

} // namespace deduvere
