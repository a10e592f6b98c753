/*
 * A calm band: a label and a text button in one row, with the background painted at each paint in
 * the current scheme's secondary-container colour and the label kept in the matching text colour.
 * setText also names the strip by its text.
 */
#include "ui/kit/reminder_strip.h"

#include "ui/kit/buttons.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/scheme_color.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace deduvere {

ReminderStrip::ReminderStrip(const QString& actionText, std::function<void()> onAction, QWidget* parent)
    : QFrame(parent)
    , label_(new QLabel(this))
    , action_(new LabelButton(actionText, ButtonVariant::Text, std::nullopt, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 6, 16, 6);
    row->addWidget(label_, 1);
    row->addWidget(action_);
    keepTextInSchemeColor(label_, &ColorScheme::onSecondaryContainer);
    // The strip is the context, so the connection ends with it.
    connect(action_, &QPushButton::clicked, this, std::move(onAction));
}

void ReminderStrip::setText(const QString& text) {
    label_->setText(text);
    setAccessibleName(text);
}

QString ReminderStrip::text() const {
    return label_->text();
}

void ReminderStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), currentColorScheme().secondaryContainer);
}

} // namespace deduvere
