// Backup export and import from the home screen's toolbar.

#include "ui/dialogs/dialog_password_prompt.h"
#include "ui/home/home_screen.h"
#include "ui/kit/transient_message.h"

#include <QProgressBar>
#include <exception>
#include <memory>

using namespace Qt::StringLiterals;

namespace deduvere {

QCoro::Task<void> HomeScreen::exportDatabase() {
    QPointer<HomeScreen> self = this;
    DialogPasswordPrompt prompt(this);
    // The message depends on the outcome, so runBackupAction reports failures only.
    auto leftOut = std::make_shared<std::optional<int>>();
    auto exporting = [](QCoro::Task<std::optional<int>> task,
                        std::shared_ptr<std::optional<int>> outcome) -> QCoro::Task<bool> {
        *outcome = co_await task;
        co_return false;
    };
    co_await runBackupAction(
        exporting(backupService_.exportDatabase(prompt, showBackupProgress(u"Esportazione del database"_s)),
                  leftOut),
        {});
    if (!self || !*leftOut)
        co_return;
    showTransientMessage(self, **leftOut == 0
                                   ? u"Database esportato"_s
                                   : u"Database esportato; %1 schede non leggibili non incluse"_s.arg(**leftOut));
}

QCoro::Task<void> HomeScreen::importDatabase() {
    QPointer<HomeScreen> self = this;
    const QString done = u"Database importato"_s;
    DialogPasswordPrompt prompt(this);
    const bool imported = co_await runBackupAction(
        backupService_.importDatabase(prompt, showBackupProgress(u"Importazione del database"_s)), done);
    if (self && imported)
        co_await load();
}

// The bar appears with the first share reported, once the file dialog has been answered.
ProgressReport HomeScreen::showBackupProgress(QString what) {
    QPointer<QProgressBar> bar = backupProgress_;
    return [bar, what = std::move(what)](int percent) {
        if (!bar)
            return;
        bar->setFormat(what + u": %p%"_s);
        bar->setValue(percent);
        bar->show();
    };
}

QCoro::Task<bool> HomeScreen::runBackupAction(QCoro::Task<bool> action, QString successMessage) {
    QPointer<HomeScreen> self = this;
    QString failure;
    try {
        const bool done = co_await action;
        if (self) {
            backupProgress_->hide();
            if (done)
                showTransientMessage(self, successMessage);
        }
        co_return done;
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // A cancelled dialog is no failure; only errors get here.
    if (self) {
        backupProgress_->hide();
        showTransientMessage(self, u"Operazione non riuscita: "_s + failure);
    }
    co_return false;
}

} // namespace deduvere
