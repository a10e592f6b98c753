#pragma once

#include "ui/theme/icons.h"
#include "ui/theme/scheme_color.h"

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
    // Another colour of the scheme than onSurfaceVariant (the photo's remove button draws in error).
    void setIconRole(SchemeRole role);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshIcon();

    IconKind kind_;
    SchemeRole role_ = &ColorScheme::onSurfaceVariant;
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
