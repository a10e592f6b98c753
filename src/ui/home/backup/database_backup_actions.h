#pragma once

#include "core/backup/database_backup_service.h"
#include "core/storage/athlete_repository.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace deduvere {

class BackupProgressBar;

// "Esporta database" and "Importa database" from the home screen, and the offer to undo an import.
class DatabaseBackupActions : public QObject {
    Q_OBJECT

public:
    struct Hooks {
        // The sheets in the file changed: the lists read them again.
        std::function<QCoro::Task<void>()> reload;
        // Whether an import can be undone from the toolbar.
        std::function<void(bool)> importUndoable;
        // The coach's own backup was written.
        std::function<QCoro::Task<void>()> backupWritten;
        // Whether the sheet with this id is open in the editor.
        std::function<bool(const QString&)> isOpen;
    };

    DatabaseBackupActions(QWidget* screen, BackupProgressBar* progress, Hooks hooks);

    QCoro::Task<void> exportDatabase();
    QCoro::Task<void> importDatabase();
    // Removes the sheets the last import added that are unchanged since and not open in the editor.
    QCoro::Task<void> undoImport();
    // The sheets of the last import are no longer this file's to remove.
    void forgetImport();
    // Sheets deleted another way: an offer holding one of them ends.
    void sheetsDeleted(const QStringList& ids);

private:
    QCoro::Task<void> offerImportUndo(QStringList added);
    // Hides the progress and shows a failure; true when there was none.
    bool endAction(const QString& failure);

    QPointer<QWidget> screen_;
    QPointer<BackupProgressBar> progress_;
    Hooks hooks_;
    DatabaseBackupService backups_;
    AthleteRepository repository_;
    // The sheets the last import added, with their update time then, while their removal is offered.
    QHash<QString, QVariant> importedSheets_;
};

} // namespace deduvere
