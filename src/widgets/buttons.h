#pragma once

#include "widgets/icons.h"

#include <QPushButton>
#include <QToolButton>

#include <optional>

namespace deduvere {

enum class ButtonVariant { Text, Filled, Outlined, Tonal };

// A round icon button with a tooltip; its icon follows the theme.
class IconButton : public QToolButton {
    Q_OBJECT

public:
    IconButton(IconKind kind, const QString& toolTip, QWidget* parent = nullptr,
               ButtonVariant variant = ButtonVariant::Text);
    void setIconKind(IconKind kind);
    // A fixed colour instead of the theme's (the photo's remove button draws in the error colour).
    void setIconColor(std::optional<QColor> color);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshIcon();

    IconKind kind_;
    std::optional<QColor> color_;
};

// A labelled button, optionally with a leading icon, in one of the variants of the theme.
class LabelButton : public QPushButton {
    Q_OBJECT

public:
    LabelButton(const QString& text, ButtonVariant variant, std::optional<IconKind> icon = std::nullopt,
                QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshIcon();

    ButtonVariant variant_;
    std::optional<IconKind> icon_;
};

} // namespace deduvere
