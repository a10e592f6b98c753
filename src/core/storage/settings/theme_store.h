#pragma once

#include "core/storage/settings/theme_mode.h"
#include "core/storage/settings/typed_setting.h"

namespace deduvere {

// Kept as "light" or "dark"; dark only when the stored text is exactly "dark".
struct ThemeText {
    using Value = ThemeMode;
    static const QString& key();
    static ThemeMode fromText(const std::optional<QString>& stored);
    static QString toText(ThemeMode mode);
};

// The light or dark theme.
class ThemeStore : public TypedSetting<ThemeText> {};

} // namespace deduvere
