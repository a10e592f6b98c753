/*
 * Runs the home screen's database export and import, then offers to undo an import. Both actions
 * go through the file questions with a dialog password prompt, and endAction hides the progress
 * bar and reports any failure. After an import, offerImportUndo stores the added sheets' update
 * stamps in importedSheets_. undoImport later hands those stamps to the repository to remove the
 * sheets still unchanged. forgetImport, and any deletion of one of those sheets, ends the offer.
 */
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
    // A null optional in the value means the coach cancelled a question, so nothing is reported.
    if (!self || !endAction(exported.failure) || !*exported.value)
        co_return;
    const int leftOut = **exported.value;
    // The hook runs before the message, and self is checked again after it.
    co_await hooks_.backupWritten();
    if (!self)
        co_return;
    // leftOut chooses the wording: 0 gives the plain message, 1 the singular, and for example 3
    // gives "3 schede non leggibili non incluse".
    if (leftOut == 0)
        showTransientMessage(screen_, u"Database esportato"_s);
    else if (leftOut == 1)
        showTransientMessage(screen_, u"Database esportato; 1 scheda non leggibile non inclusa"_s);
    else
        showTransientMessage(screen_,
                             u"Database esportato; %1 schede non leggibili non incluse"_s.arg(leftOut));
}

QCoro::Task<void> DatabaseBackupActions::importDatabase() {
    QPointer<DatabaseBackupActions> self = this;
    DialogPasswordPrompt prompt(screen_);
    const ActionResult<std::optional<QStringList>> imported = co_await resultOf(
        importDatabaseAsking(backups_, prompt, progress_->reporter(u"Importazione del database"_s)));
    if (!self || !endAction(imported.failure) || !*imported.value)
        co_return;
    co_await offerImportUndo(**imported.value);
    // The lists are reloaded whether or not an undo was offered.
    if (self)
        co_await hooks_.reload();
}

QCoro::Task<void> DatabaseBackupActions::offerImportUndo(QStringList added) {
    QPointer<DatabaseBackupActions> self = this;
    // What the import stored, so that an undo can tell the sheets edited since.
    const ActionResult<QHash<QString, QVariant>> stamps =
        co_await resultOf(repository_.findUpdateStamps(added));
    if (!self)
        co_return;
    // If the stamps cannot be read the map is left empty, so the import stands without an undo
    // offer.
    importedSheets_ = stamps ? *stamps.value : QHash<QString, QVariant>();
    hooks_.importUndoable(!importedSheets_.isEmpty());
    if (importedSheets_.isEmpty()) {
        showTransientMessage(screen_, u"Database importato"_s);
        co_return;
    }
    // Captures a QPointer, so a click after this object is gone does nothing.
    UndoAction undo{.label = u"Annulla importazione"_s, .undo = [self] {
                        if (self)
                            self->undoImport();
                    }};
    showTransientMessage(screen_, u"Database importato"_s, std::move(undo), undoOfferDuration);
}

// A sheet saved since the import, or open in the editor, holds the coach's later work: it stays.
QCoro::Task<void> DatabaseBackupActions::undoImport() {
    QPointer<DatabaseBackupActions> self = this;
    // Open sheets are dropped from the request, so they are never removed.
    QHash<QString, QVariant> unopened = importedSheets_;
    unopened.removeIf([this](const auto& sheet) { return hooks_.isOpen(sheet.key()); });
    const qsizetype imported = importedSheets_.size();
    const ActionResult<QStringList> removed = co_await resultOf(repository_.removeSheetsUnchanged(unopened));
    if (!self)
        co_return;
    // On failure importedSheets_ is kept, so the toolbar can still offer the undo.
    if (!removed) {
        showTransientMessage(screen_, u"Ripristino non riuscito: "_s + removed.failure);
        co_return;
    }
    forgetImport();
    // Counts every imported sheet not removed, whether open or edited: 5 imported with 3 removed
    // gives 2 kept and the plural message.
    const qsizetype kept = imported - removed.value->size();
    if (kept == 0)
        showTransientMessage(screen_, u"Importazione annullata"_s);
    else if (kept == 1)
        showTransientMessage(
            screen_, u"Importazione annullata; 1 scheda modificata dopo l’importazione è stata mantenuta"_s);
    else
        showTransientMessage(
            screen_,
            u"Importazione annullata; %1 schede modificate dopo l’importazione sono state mantenute"_s.arg(
                kept));
    co_await hooks_.reload();
}

void DatabaseBackupActions::forgetImport() {
    importedSheets_.clear();
    hooks_.importUndoable(false);
}

void DatabaseBackupActions::sheetsDeleted(const QStringList& ids) {
    // One shared id is enough to end the whole offer, not just for that sheet.
    if (std::any_of(ids.cbegin(), ids.cend(),
                    [this](const QString& id) { return importedSheets_.contains(id); }))
        forgetImport();
}

bool DatabaseBackupActions::endAction(const QString& failure) {
    progress_->hide();
    // showFileActionFailure returns true when failure reports none, which lets callers go on to
    // read the value.
    return showFileActionFailure(screen_, failure);
}

} // namespace deduvere
