#pragma once

#include "ui/theme/color_scheme.h"

#include <QObject>
#include <QPointer>
#include <QVariantAnimation>

namespace deduvere {

// Applies a colour scheme to the whole application: one palette and one style sheet.
void applyColorScheme(const ColorScheme& scheme);

// Switches the application between schemes, blending the colours over 200 ms.
class ThemeAnimator : public QObject {
    Q_OBJECT

public:
    explicit ThemeAnimator(QObject* parent = nullptr);
    void switchTo(ThemeMode mode);
    // Applies the mode's scheme at once, as for a window not yet shown.
    void jumpTo(ThemeMode mode);

private:
    ThemeMode mode_ = ThemeMode::Light;
    ColorScheme from_;
    ColorScheme to_;
    QVariantAnimation animation_;
};

} // namespace deduvere
