/*
 * A frame whose background is painted from the current colour scheme at each paint, holding a
 * word-wrapped label and one button wired to the given callback. The tone decides the rest: Alarm
 * uses error-container colours, a filled button, taller margins and the alert-message role; Calm
 * uses secondary-container colours and a text button.
 */
#include "ui/kit/notice_strip.h"

#include "ui/kit/accessibility.h"
#include "ui/kit/buttons.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/scheme_color.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace deduvere {

NoticeStrip::NoticeStrip(Tone tone, const QString& actionText, std::function<void()> onAction,
                         QWidget* parent)
    : QFrame(parent)
    , tone_(tone)
    , label_(new QLabel(this))
    , action_(new LabelButton(actionText, tone == Tone::Alarm ? ButtonVariant::Filled : ButtonVariant::Text,
                              std::nullopt, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, tone == Tone::Alarm ? 10 : 6, 16, tone == Tone::Alarm ? 10 : 6);
    label_->setWordWrap(true);
    row->addWidget(label_, 1);
    row->addWidget(action_);
    if (tone == Tone::Alarm) {
        setAccessibleBehaviour(label_, {.role = QAccessible::AlertMessage});
        keepTextInSchemeColor(label_, &ColorScheme::onErrorContainer);
    } else {
        keepTextInSchemeColor(label_, &ColorScheme::onSecondaryContainer);
    }
    // With the strip as context, the callback is disconnected when the strip is deleted.
    connect(action_, &QPushButton::clicked, this, std::move(onAction));
}

void NoticeStrip::setText(const QString& text) {
    label_->setText(text);
    // Both the label and the strip carry the text as their name, so either one reads as the
    // message.
    label_->setAccessibleName(text);
    setAccessibleName(text);
}

QString NoticeStrip::text() const {
    return label_->text();
}

void NoticeStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ColorScheme& scheme = currentColorScheme();
    // The scheme is read on every paint, so a scheme change shows at the next repaint.
    painter.fillRect(rect(), tone_ == Tone::Alarm ? scheme.errorContainer : scheme.secondaryContainer);
}

} // namespace deduvere
