#include "screens/deduvere_app.h"

#include <QLabel>
#include <QPointer>

namespace deduvere {

DeduvereApp::DeduvereApp(QWidget* parent)
    : QMainWindow(parent) {
    resize(1200, 800);
    setCentralWidget(new QLabel(this));
    applyBranding();
    // Each load is applied as it arrives; neither waits for the other.
    loadThemeMode();
    loadBranding();
}

QCoro::Task<void> DeduvereApp::loadThemeMode() {
    QPointer self = this;
    try {
        const ThemeMode mode = co_await themeStore_.load();
        if (self)
            self->themeMode_ = mode;
    } catch (const std::exception&) {
        // An unreadable setting keeps the light theme.
    }
}

QCoro::Task<void> DeduvereApp::loadBranding() {
    QPointer self = this;
    try {
        BrandingSettings loaded = co_await brandingStore_.load();
        if (self) {
            self->branding_ = std::move(loaded);
            self->applyBranding();
        }
    } catch (const std::exception&) {
        // An unreadable setting keeps the default branding.
    }
}

void DeduvereApp::applyBranding() { setWindowTitle(branding_.title()); }

} // namespace deduvere
