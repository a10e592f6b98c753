#pragma once

#include "core/storage/settings/theme_mode.h"
#include "ui/kit/buttons.h"

#include <functional>

namespace deduvere {

// Switches between the light and the dark theme: a sun in the dark theme, a moon in the light one.
class ThemeToggle : public IconButton {
    Q_OBJECT

public:
    ThemeToggle(ThemeMode mode, std::function<void(ThemeMode)> onThemeModeChanged, QWidget* parent = nullptr);
    void setThemeMode(ThemeMode mode);

private:
    ThemeMode mode_;
    std::function<void(ThemeMode)> onThemeModeChanged_;
};

} // namespace deduvere
