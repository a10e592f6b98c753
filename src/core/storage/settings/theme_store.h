#pragma once

#include "core/storage/settings/settings_repository.h"
#include "core/storage/settings/theme_mode.h"

#include <QCoro/QCoroTask>

namespace deduvere {

// The light or dark theme, kept in the settings as "light" or "dark".
class ThemeStore {
public:
    // Dark only when the stored text is exactly "dark".
    QCoro::Task<ThemeMode> load();
    QCoro::Task<void> save(ThemeMode mode);

private:
    SettingsRepository settings_;
};

} // namespace deduvere
