#pragma once

#include "core/storage/settings/branding_settings.h"
#include "core/storage/settings/settings_repository.h"

#include <QCoro/QCoroTask>

namespace deduvere {

// The organization name and logo, kept in the settings (the logo as Base64 text).
class BrandingStore {
public:
    // Fails when the stored logo text is not valid Base64.
    QCoro::Task<BrandingSettings> load();
    // Two writes: the trimmed organization, then the logo ("" without one).
    QCoro::Task<void> save(BrandingSettings settings);

private:
    SettingsRepository settings_;
};

} // namespace deduvere
