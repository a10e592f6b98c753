/*
 * Converts the theme between ThemeMode and its text under the theme_mode key, for ThemeStore's
 * load and save.
 */
#include "core/storage/settings/theme_store.h"

#include "core/storage/settings/settings_keys.h"

using namespace Qt::StringLiterals;

namespace deduvere {

const QString& ThemeText::key() { return settingsKeys::themeMode; }

ThemeMode ThemeText::fromText(const std::optional<QString>& stored) {
    // A key never written is not equal to "dark", so a fresh file starts light.
    return stored == u"dark"_s ? ThemeMode::Dark : ThemeMode::Light;
}

QString ThemeText::toText(ThemeMode mode) { return mode == ThemeMode::Dark ? u"dark"_s : u"light"_s; }

} // namespace deduvere
