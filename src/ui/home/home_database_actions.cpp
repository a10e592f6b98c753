// Backup export and import from the home screen's toolbar.

#include "core/platform/async/action_result.h"
#include "ui/dialogs/dialog_password_prompt.h"
#include "ui/home/home_athlete_grid.h"
#include "ui/home/home_screen.h"
#include "ui/kit/transient_message.h"

#include <QProgressBar>

using namespace Qt::StringLiterals;

namespace deduvere {

// The export runs with a password prompt and a progress bar. endBackupAction hides the bar and
// reports any failure, and an empty optional means the coach cancelled. The value counts the
// unreadable sheets left out. The backup time is noted before the message, and self is checked
// again after that await.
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

// The value lists the ids of the sheets the import added; they are offered for undo before the
// list is reloaded.
QCoro::Task<void> HomeScreen::importDatabase() {
    QPointer<HomeScreen> self = this;
    DialogPasswordPrompt prompt(this);
    const ActionResult<std::optional<QStringList>> imported = co_await resultOf(
        backupService_.importDatabase(prompt, showBackupProgress(u"Importazione del database"_s)));
    if (!self || !endBackupAction(imported.failure) || !*imported.value)
        co_return;
    offerImportUndo(**imported.value);
    co_await load();
}

// An import that added nothing offers no undo and hides the undo button. The undo action holds a
// QPointer, so it does nothing once the screen is gone.
void HomeScreen::offerImportUndo(const QStringList& added) {
    importedSheets_ = added;
    grid_->setImportUndoable(!added.isEmpty());
    if (added.isEmpty()) {
        showTransientMessage(this, u"Database importato"_s);
        return;
    }
    QPointer<HomeScreen> self = this;
    UndoAction undo{.label = u"Annulla importazione"_s, .undo = [self] {
                        if (self)
                            self->undoImport();
                    }};
    showTransientMessage(this, u"Database importato"_s, std::move(undo), undoOfferDuration);
}

// Sheets of the import deleted since are skipped; sheets stored otherwise are left as they are.
QCoro::Task<void> HomeScreen::undoImport() {
    // importedSheets_ is kept when the removal fails, so the undo button can try again. The list
    // is cleared and the button hidden only after the removal succeeds.
    QPointer<HomeScreen> self = this;
    const ActionResult<void> removed = co_await resultOf(repository_.removeSheets(importedSheets_));
    if (!self)
        co_return;
    if (!removed) {
        showTransientMessage(this, u"Ripristino non riuscito: "_s + removed.failure);
        co_return;
    }
    importedSheets_.clear();
    grid_->setImportUndoable(false);
    showTransientMessage(this, u"Importazione annullata"_s);
    co_await load();
}

// The bar appears with the first share reported, once the file dialog has been answered.
ProgressReport HomeScreen::showBackupProgress(QString what) {
    // The bar is held by a QPointer and checked on each report, because a report may arrive after
    // the bar is gone. The label is set again with every report.
    QPointer<QProgressBar> bar = backupProgress_;
    return [bar, what = std::move(what)](int percent) {
        if (!bar)
            return;
        bar->setFormat(what + u": %p%"_s);
        bar->setValue(percent);
        bar->show();
    };
}

// Only a null failure counts as success or cancellation; an empty but non-null text is still
// reported.
bool HomeScreen::endBackupAction(const QString& failure) {
    backupProgress_->hide();
    // A cancelled dialog is no failure; only errors are reported.
    if (failure.isNull())
        return true;
    showTransientMessage(this, u"Operazione non riuscita: "_s + failure);
    return false;
}

} // namespace deduvere
