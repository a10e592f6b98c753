#include "ui/home/backup/database_backup_actions.h"

#include "core/platform/async/action_result.h"
#include "ui/dialogs/dialog_password_prompt.h"
#include "ui/home/backup/backup_file_questions.h"
#include "ui/home/backup/backup_progress_bar.h"
#include "ui/home/home_messages.h"
#include "ui/kit/transient_message.h"

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// How long a message offers to undo an import.
constexpr std::chrono::seconds undoOfferDuration{10};

} // namespace

DatabaseBackupActions::DatabaseBackupActions(QWidget* screen, BackupProgressBar* progress, Hooks hooks)
    : QObject(screen)
    , screen_(screen)
    , progress_(progress)
    , hooks_(std::move(hooks)) {}

QCoro::Task<void> DatabaseBackupActions::exportDatabase() {
    QPointer<DatabaseBackupActions> self = this;
    DialogPasswordPrompt prompt(screen_);
    const ActionResult<std::optional<int>> exported = co_await resultOf(
        exportDatabaseAsking(backups_, prompt, progress_->reporter(u"Esportazione del database"_s)));
    if (!self || !endAction(exported.failure) || !*exported.value)
        co_return;
    const int leftOut = **exported.value;
    co_await hooks_.backupWritten();
    if (!self)
        co_return;
    showTransientMessage(
        screen_, leftOut == 0 ? u"Database esportato"_s
                              : u"Database esportato; %1 schede non leggibili non incluse"_s.arg(leftOut));
}

QCoro::Task<void> DatabaseBackupActions::importDatabase() {
    QPointer<DatabaseBackupActions> self = this;
    DialogPasswordPrompt prompt(screen_);
    const ActionResult<std::optional<QStringList>> imported = co_await resultOf(
        importDatabaseAsking(backups_, prompt, progress_->reporter(u"Importazione del database"_s)));
    if (!self || !endAction(imported.failure) || !*imported.value)
        co_return;
    offerImportUndo(**imported.value);
    co_await hooks_.reload();
}

void DatabaseBackupActions::offerImportUndo(const QStringList& added) {
    importedSheets_ = added;
    hooks_.importUndoable(!added.isEmpty());
    if (added.isEmpty()) {
        showTransientMessage(screen_, u"Database importato"_s);
        return;
    }
    QPointer<DatabaseBackupActions> self = this;
    UndoAction undo{.label = u"Annulla importazione"_s, .undo = [self] {
                        if (self)
                            self->undoImport();
                    }};
    showTransientMessage(screen_, u"Database importato"_s, std::move(undo), undoOfferDuration);
}

// Sheets of the import deleted since are skipped; sheets stored otherwise are left as they are.
QCoro::Task<void> DatabaseBackupActions::undoImport() {
    QPointer<DatabaseBackupActions> self = this;
    const ActionResult<void> removed = co_await resultOf(repository_.removeSheets(importedSheets_));
    if (!self)
        co_return;
    if (!removed) {
        showTransientMessage(screen_, u"Ripristino non riuscito: "_s + removed.failure);
        co_return;
    }
    forgetImport();
    showTransientMessage(screen_, u"Importazione annullata"_s);
    co_await hooks_.reload();
}

void DatabaseBackupActions::forgetImport() {
    importedSheets_.clear();
    hooks_.importUndoable(false);
}

bool DatabaseBackupActions::endAction(const QString& failure) {
    progress_->hide();
    return showFileActionFailure(screen_, failure);
}

} // namespace deduvere
