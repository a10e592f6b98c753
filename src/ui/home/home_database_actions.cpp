// Backup export and import from the home screen's toolbar.

#include "core/platform/async/action_result.h"
#include "ui/dialogs/dialog_password_prompt.h"
#include "ui/home/home_screen.h"
#include "ui/kit/transient_message.h"

#include <QProgressBar>

using namespace Qt::StringLiterals;

namespace deduvere {

QCoro::Task<void> HomeScreen::exportDatabase() {
    QPointer<HomeScreen> self = this;
    DialogPasswordPrompt prompt(this);
    const ActionResult<std::optional<int>> exported =
        co_await resultOf(backupService_.exportDatabase(prompt, showBackupProgress(u"Esportazione del database"_s)));
    if (!self || !endBackupAction(exported.failure) || !*exported.value)
        co_return;
    const int leftOut = **exported.value;
    co_await noteBackupWritten();
    if (!self)
        co_return;
    showTransientMessage(self, leftOut == 0 ? u"Database esportato"_s
                                            : u"Database esportato; %1 schede non leggibili non incluse"_s.arg(leftOut));
}

QCoro::Task<void> HomeScreen::importDatabase() {
    QPointer<HomeScreen> self = this;
    DialogPasswordPrompt prompt(this);
    const ActionResult<bool> imported =
        co_await resultOf(backupService_.importDatabase(prompt, showBackupProgress(u"Importazione del database"_s)));
    if (!self || !endBackupAction(imported.failure) || !*imported.value)
        co_return;
    showTransientMessage(self, u"Database importato"_s);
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

bool HomeScreen::endBackupAction(const QString& failure) {
    backupProgress_->hide();
    // A cancelled dialog is no failure; only errors are reported.
    if (failure.isNull())
        return true;
    showTransientMessage(this, u"Operazione non riuscita: "_s + failure);
    return false;
}

} // namespace deduvere
