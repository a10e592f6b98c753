#pragma once

#include "core/storage/settings/branding_settings.h"
#include "core/storage/settings/branding_store.h"
#include "core/storage/settings/theme_mode.h"
#include "core/storage/settings/theme_store.h"
#include "ui/theme/theme.h"

#include <QMainWindow>

namespace deduvere {

class HomeScreen;
class PageStack;

// The one main window: owns the theme and the branding, restores both at start, shows every
// change at once and then stores it.
class DeduvereApp : public QMainWindow {
    Q_OBJECT

public:
    explicit DeduvereApp(QWidget* parent = nullptr);

    HomeScreen* homeScreen() const { return home_; }

    // Shows the window once the stored theme is applied, so that its first frame is already in
    // that theme instead of blending into it; at the latest after a fifth of a second.
    void showWhenThemed();

    QCoro::Task<void> changeTheme(ThemeMode mode);
    QCoro::Task<void> changeBranding(BrandingSettings branding);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QCoro::Task<void> loadThemeMode();
    QCoro::Task<void> loadBranding();
    void rebuild();
    // Tells the coach that a setting changed could not be stored, when failure is not null.
    void tellUnstored(const QString& failure);
    // Closes the window once the open work is stored, or once the coach accepts losing it.
    QCoro::Task<void> closeAfterSaving();

    ThemeStore themeStore_;
    BrandingStore brandingStore_;
    ThemeMode themeMode_ = ThemeMode::Light;
    BrandingSettings branding_;
    ThemeAnimator animator_;
    PageStack* pages_;
    HomeScreen* home_;
    bool themed_ = false; // the stored theme is read and applied
    bool showWhenThemed_ = false;
    bool savingToClose_ = false;
    bool closeAllowed_ = false;
};

} // namespace deduvere
