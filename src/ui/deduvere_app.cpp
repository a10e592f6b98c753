#include "ui/deduvere_app.h"

#include "core/errors.h"
#include "ui/home/home_screen.h"
#include "ui/kit/dialog/confirm_dialog.h"
#include "ui/kit/page_stack.h"
#include "ui/kit/transient_message.h"

#include <QCloseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <chrono>
#include <utility>

using namespace Qt::StringLiterals;

namespace deduvere {

DeduvereApp::DeduvereApp(QWidget* parent)
    : QMainWindow(parent)
    , pages_(new PageStack(this)) {
    setObjectName(QStringLiteral("main-window"));
    // With a window frame, on a 1280 x 800 screen and on the screen the window starts on.
    const QSize frameAllowance(16, 48);
    resize(QSize(1280, 800).boundedTo(screen()->availableGeometry().size()) - frameAllowance);
    applyColorScheme(ColorScheme::fromSeed(seedColor, ThemeMode::Light));
    // Each load is applied as it arrives; neither waits for the other. Issued before the home
    // screen issues its reads of the lists, so that the theme does not wait behind them.
    loadThemeMode();
    loadBranding();
    home_ = new HomeScreen(
        *pages_, themeMode_, [this](ThemeMode mode) { changeTheme(mode); }, branding_,
        [this](BrandingSettings branding) { changeBranding(std::move(branding)); }, pages_);
    pages_->addWidget(home_);
    setCentralWidget(pages_);
    rebuild();
}

void DeduvereApp::closeEvent(QCloseEvent* event) {
    if (!closeAllowed_ && (home_->hasWorkToSave() || home_->isBackingUp())) {
        event->ignore();
        closeAfterSaving();
        return;
    }
    // Open pages close while the home screen still lives, so that an editor's last save is
    // queued; the database runs every queued job before the process ends.
    home_->stopHealthCheck();
    pages_->popAll();
    QMainWindow::closeEvent(event);
}

QCoro::Task<void> DeduvereApp::closeAfterSaving() {
    if (savingToClose_)
        co_return;
    savingToClose_ = true;
    QPointer self = this;
    // An automatic backup finishes or drops its file; the coach's work does not wait for more.
    co_await home_->endAutoBackup();
    if (!self)
        co_return;
    const std::optional<QString> failure = co_await home_->saveWorkBeforeClosing();
    if (!self)
        co_return;
    bool close = true;
    if (failure) {
        const QString title = u"Chiudere comunque?"_s;
        const QString text = u"Salvataggio non riuscito: "_s + *failure;
        const QString cancel = u"Annulla"_s;
        const QString confirm = u"Chiudi"_s;
        close = co_await askConfirmation(this, title, text, cancel, confirm);
        if (!self)
            co_return;
    }
    savingToClose_ = false;
    if (close) {
        closeAllowed_ = true;
        this->close();
    }
}

void DeduvereApp::rebuild() {
    setWindowTitle(branding_.title());
    animator_.switchTo(themeMode_);
    home_->setThemeMode(themeMode_);
    home_->setBranding(branding_);
}

QCoro::Task<void> DeduvereApp::changeTheme(ThemeMode mode) {
    QPointer<DeduvereApp> self = this;
    themeMode_ = mode;
    rebuild();
    QString failure;
    try {
        co_await themeStore_.save(mode);
    } catch (const std::exception& error) {
        failure = failureText(error);
    }
    if (self)
        tellUnstored(failure);
}

QCoro::Task<void> DeduvereApp::changeBranding(BrandingSettings branding) {
    QPointer<DeduvereApp> self = this;
    branding_ = branding;
    rebuild();
    QString failure;
    try {
        co_await brandingStore_.save(std::move(branding));
    } catch (const std::exception& error) {
        failure = failureText(error);
    }
    if (self)
        tellUnstored(failure);
}

void DeduvereApp::tellUnstored(const QString& failure) {
    // The change stays for this run only, which the coach must know: it is gone at the next start.
    if (!failure.isNull())
        showTransientMessage(this, u"Impostazione non salvata, vale fino alla chiusura: "_s + failure);
}

void DeduvereApp::showWhenThemed() {
    if (themed_) {
        show();
        return;
    }
    showWhenThemed_ = true;
    QTimer::singleShot(std::chrono::milliseconds(200), this, [this] {
        if (std::exchange(showWhenThemed_, false))
            show();
    });
}

QCoro::Task<void> DeduvereApp::loadThemeMode() {
    QPointer self = this;
    try {
        const ThemeMode mode = co_await themeStore_.load();
        if (self) {
            self->themeMode_ = mode;
            if (!self->isVisible())
                self->animator_.jumpTo(mode);
            self->rebuild();
        }
    } catch (const std::exception&) {
        // An unreadable setting keeps the light theme.
    }
    if (!self)
        co_return;
    themed_ = true;
    if (std::exchange(showWhenThemed_, false))
        show();
}

QCoro::Task<void> DeduvereApp::loadBranding() {
    QPointer self = this;
    try {
        BrandingSettings loaded = co_await brandingStore_.load();
        if (self) {
            self->branding_ = std::move(loaded);
            self->rebuild();
        }
    } catch (const std::exception&) {
        // An unreadable setting (a logo that is not Base64) keeps the default branding.
    }
}

} // namespace deduvere
