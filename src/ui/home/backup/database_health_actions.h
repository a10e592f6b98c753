#pragma once

#include "core/backup/database_backup_service.h"
#include "core/storage/settings/technician.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <stop_token>

class QWidget;

namespace deduvere {

class BackupProgressBar;
class NoticeStrip;

// The daily check of the database file and, when it is damaged, an alarm strip offering
// "Ripristina da backup".
class DatabaseHealthActions : public QObject {
    Q_OBJECT

public:
    struct Hooks {
        // Shows the alarm strip in its place on the screen.
        std::function<void(QWidget* strip)> placeStrip;
        // While true, nothing else may reach the file: it is being replaced.
        std::function<void(bool)> fileInUse;
        // The file was replaced: the lists read it again.
        std::function<QCoro::Task<void>()> restored;
        // Carried into the new file when the damaged one's settings cannot be read.
        std::function<std::optional<Technician>()> technician;
    };

    DatabaseHealthActions(QWidget* screen, BackupProgressBar* progress, Hooks hooks);

    QCoro::Task<void> checkOnceADay();
    // Ends the daily check at once if it runs.
    void stopCheck() { checkStop_.request_stop(); }

private:
    QCoro::Task<void> restoreFromBackup();

    QPointer<QWidget> screen_;
    QPointer<BackupProgressBar> progress_;
    Hooks hooks_;
    DatabaseBackupService backups_;
    QPointer<NoticeStrip> strip_;
    std::stop_source checkStop_;
};

} // namespace deduvere
