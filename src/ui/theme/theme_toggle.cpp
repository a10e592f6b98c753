/*
 * A tool button that shows the icon and tooltip of the theme it would switch to. On each click it
 * reports the opposite mode to its callback.
 */
#include "ui/theme/theme_toggle.h"

using namespace Qt::StringLiterals;

namespace deduvere {

ThemeToggle::ThemeToggle(ThemeMode mode, std::function<void(ThemeMode)> onThemeModeChanged, QWidget* parent)
    : IconButton(IconKind::Moon, QString(), parent)
    , mode_(mode)
    , onThemeModeChanged_(std::move(onThemeModeChanged)) {
    setObjectName(u"theme-toggle"_s);
    setThemeMode(mode);
    connect(this, &QToolButton::clicked, this, [this] {
        // mode_ is not changed here: the icon only flips once setThemeMode is called with the new
        // mode.
        onThemeModeChanged_(mode_ == ThemeMode::Dark ? ThemeMode::Light : ThemeMode::Dark);
    });
}

void ThemeToggle::setThemeMode(ThemeMode mode) {
    mode_ = mode;
    const bool dark = mode == ThemeMode::Dark;
    setIconKind(dark ? IconKind::Sun : IconKind::Moon);
    setToolTip(dark ? u"Usa tema chiaro"_s : u"Usa tema scuro"_s);
    setAccessibleName(toolTip());
}

} // namespace deduvere
