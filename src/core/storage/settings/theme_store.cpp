#include "core/storage/settings/theme_store.h"

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {
const QString themeKey = u"theme_mode"_s;
} // namespace

QCoro::Task<ThemeMode> ThemeStore::load() {
    const auto stored = co_await settings_.read(themeKey);
    co_return stored == u"dark"_s ? ThemeMode::Dark : ThemeMode::Light;
}

QCoro::Task<void> ThemeStore::save(ThemeMode mode) {
    const QString text = mode == ThemeMode::Dark ? u"dark"_s : u"light"_s;
    co_await settings_.write(themeKey, text);
}

} // namespace deduvere
