/*
 * Buttons that follow the theme. Each sets a dynamic "variant" property naming its ButtonVariant.
 * Each also builds its icon from the current colour scheme at construction and again on every
 * palette change, so the icon colour tracks the scheme in use.
 */
#include "ui/kit/buttons.h"

#include "ui/theme/color_scheme.h"

#include <QEvent>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

QString variantName(ButtonVariant variant) {
    switch (variant) {
    case ButtonVariant::Filled:
        return u"filled"_s;
    case ButtonVariant::Outlined:
        return u"outlined"_s;
    case ButtonVariant::Tonal:
        return u"tonal"_s;
    case ButtonVariant::Text:
        // Text falls through to the return after the switch, which also covers any value outside
        // the enum.
        break;
    }
    return u"text"_s;
}

} // namespace

IconButton::IconButton(IconKind kind, const QString& toolTip, QWidget* parent, ButtonVariant variant)
    : QToolButton(parent)
    , kind_(kind) {
    setToolTip(toolTip);
    // The tooltip doubles as the accessible name, since an icon button shows no text.
    setAccessibleName(toolTip);
    setProperty("variant", variantName(variant));
    setIconSize(QSize(22, 22));
    setCursor(Qt::PointingHandCursor);
    refreshIcon();
}

void IconButton::setIconKind(IconKind kind) {
    kind_ = kind;
    refreshIcon();
}

void IconButton::setIconRole(SchemeRole role) {
    role_ = role;
    refreshIcon();
}

void IconButton::changeEvent(QEvent* event) {
    // makeIcon takes a fixed colour, so the icon is rebuilt from the current scheme whenever the
    // palette changes.
    if (event->type() == QEvent::PaletteChange)
        refreshIcon();
    QToolButton::changeEvent(event);
}

void IconButton::refreshIcon() {
    // role_ points to a ColorScheme member, so this reads that colour from whichever scheme is
    // current.
    setIcon(makeIcon(kind_, currentColorScheme().*role_));
}

LabelButton::LabelButton(const QString& text, ButtonVariant variant, std::optional<IconKind> icon, QWidget* parent)
    : QPushButton(text, parent)
    , variant_(variant)
    , icon_(icon) {
    setProperty("variant", variantName(variant));
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(18, 18));
    refreshIcon();
}

void LabelButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        refreshIcon();
    QPushButton::changeEvent(event);
}

void LabelButton::refreshIcon() {
    if (!icon_)
        return;
    const ColorScheme& scheme = currentColorScheme();
    // Filled buttons draw the icon in onPrimary, every other variant in primary.
    setIcon(makeIcon(*icon_, variant_ == ButtonVariant::Filled ? scheme.onPrimary : scheme.primary));
}

} // namespace deduvere
