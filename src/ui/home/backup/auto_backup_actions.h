#pragma once

#include "core/backup/auto_backup_store.h"
#include "core/platform/timestamp.h"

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

// Backups written by themselves into a folder, their settings ("Backup automatico"), and the
// reminder of the last backup with its "Esporta ora".
class AutoBackupActions : public QObject {
    Q_OBJECT

public:
    struct Hooks {
        // "Esporta ora" on the reminder.
        std::function<void()> exportNow;
        // Whether the database holds sheets, which makes a missing backup worth a reminder.
        std::function<bool()> hasSheets;
    };

    // The reminder is made here, hidden, for the screen to place.
    AutoBackupActions(QWidget* screen, BackupProgressBar* progress, Hooks hooks);

    NoticeStrip* reminder() const { return reminder_; }

    QCoro::Task<void> editSettings();
    // Writes the automatic backup when one is due; the reminder follows.
    QCoro::Task<void> runIfDue();
    bool isRunning() const { return stop_.has_value(); }
    // Stops the automatic backup being written, if any, and waits until its file is finished or
    // dropped.
    QCoro::Task<void> stop();
    // After the coach's own export. A time that cannot be stored only brings the reminder back at
    // the next start: the backup itself is written.
    QCoro::Task<void> noteBackupWritten();
    void refreshReminder();

signals:
    void ended();

private:
    QPointer<QWidget> screen_;
    QPointer<BackupProgressBar> progress_;
    Hooks hooks_;
    NoticeStrip* reminder_;
    AutoBackupStore store_;
    std::optional<Timestamp> lastBackup_;
    bool lastBackupRead_ = false;
    std::optional<std::stop_source> stop_;
};

} // namespace deduvere
