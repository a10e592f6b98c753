#pragma once

#include "models/branding_settings.h"
#include "models/theme_mode.h"
#include "services/branding_store.h"
#include "services/theme_store.h"

#include <QMainWindow>

namespace deduvere {

// The one main window: restores the theme and the branding at start and carries the title.
class DeduvereApp : public QMainWindow {
    Q_OBJECT

public:
    explicit DeduvereApp(QWidget* parent = nullptr);

    ThemeMode themeMode() const { return themeMode_; }
    const BrandingSettings& branding() const { return branding_; }

private:
    QCoro::Task<void> loadThemeMode();
    QCoro::Task<void> loadBranding();
    void applyBranding();

    ThemeStore themeStore_;
    BrandingStore brandingStore_;
    ThemeMode themeMode_ = ThemeMode::Light;
    BrandingSettings branding_;
};

} // namespace deduvere
