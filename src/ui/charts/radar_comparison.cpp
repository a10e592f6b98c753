/*
 * Offers the choice to compare a sheet's radar with the previous sheet, and shows a legend for the
 * two outlines. RadarComparison stacks a checkbox above a legend. A user's click is forwarded as
 * its toggled signal, and the owner then calls present to set the enabled, checked and visible
 * state. RadarLegend draws a line sample and a date for each outline.
 */
#include "ui/charts/radar_comparison.h"

#include "core/platform/timestamp.h"
#include "ui/theme/color_scheme.h"

#include <QCheckBox>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace deduvere {

// The two outlines of the radar with the date of their sheet: dashed the previous, solid this one.
class RadarLegend : public QWidget {
public:
    explicit RadarLegend(QWidget* parent)
        : QWidget(parent) {
        setObjectName(u"radar-legend"_s);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    void setDates(QDate previous, QDate current) {
        previous_ = italianDateText(previous);
        current_ = italianDateText(current);
        setAccessibleName(u"Legenda: linea tratteggiata scheda del %1, linea piena scheda del %2"_s.arg(
            previous_, current_));
        // The date texts set the width returned by sizeHint, so the layout has to be told that the
        // hint has changed.
        updateGeometry();
        update();
    }

    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        // The width ends exactly where the second date ends. With two dates 70 pixels wide, it is
        // 2·(28+6) + 70 + 70 + 20 = 228.
        return {2 * (sample + gap) + metrics.horizontalAdvance(previous_) +
                    metrics.horizontalAdvance(current_) + spacing,
                std::max(metrics.height(), 12)};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ColorScheme& scheme = currentColorScheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFontMetrics metrics(font());
        const double middle = height() / 2.0;
        int x = 0;
        // These pens match the ones paintRadar uses for the previous and the current values, so
        // each sample looks like the outline it stands for.
        for (const auto& [text, pen] : {std::pair(previous_, QPen(scheme.secondary, 2, Qt::DashLine)),
                                        std::pair(current_, QPen(scheme.tertiary, 2.4))}) {
            painter.setPen(pen);
            painter.drawLine(QPointF(x, middle), QPointF(x + sample, middle));
            x += sample + gap;
            painter.setPen(scheme.onSurface);
            painter.drawText(QRect(x, 0, metrics.horizontalAdvance(text), height()), Qt::AlignVCenter, text);
            x += metrics.horizontalAdvance(text) + spacing;
        }
    }

private:
    static constexpr int sample = 28;
    static constexpr int gap = 6;
    static constexpr int spacing = 20;
    QString previous_;
    QString current_;
};

RadarComparison::RadarComparison(QWidget* parent)
    : QWidget(parent)
    , toggle_(new QCheckBox(u"Confronta con la scheda precedente"_s, this))
    , legend_(new RadarLegend(this)) {
    setObjectName(u"radar-comparison"_s);
    toggle_->setObjectName(u"compare-previous"_s);
    toggle_->setAccessibleName(toggle_->text());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(8);
    column->addWidget(toggle_, 0, Qt::AlignHCenter);
    column->addWidget(legend_, 0, Qt::AlignHCenter);
    legend_->hide();
    // clicked fires only on user interaction, not on setChecked, so present does not emit toggled
    // again.
    connect(toggle_, &QCheckBox::clicked, this, &RadarComparison::toggled);
}

void RadarComparison::present(bool available, bool on, QDate previous, QDate current) {
    toggle_->setEnabled(available);
    toggle_->setToolTip(available ? QString() : u"Nessuna scheda precedente"_s);
    // Without a previous sheet, the box is left unchecked whatever on says, and the legend is
    // hidden.
    toggle_->setChecked(available && on);
    if (available && on)
        legend_->setDates(previous, current);
    legend_->setVisible(available && on);
}

} // namespace deduvere
