/*
 * Runs the automatic backup and keeps the reminder of the last backup up to date. It also stores
 * the settings chosen in the dialog, writing or removing the keyring password alongside them. The
 * last backup time is read inside runIfDue, so the reminder stays hidden until that first read
 * succeeds. stop_ holds the stop source of the one run in progress. stop() requests a stop on it
 * and waits for the ended signal that runIfDue emits after clearing stop_. Both the reminder's
 * button and its text depend on hooks_, which the constructor uses.
 */
#include "ui/home/backup/auto_backup_actions.h"

#include "core/backup/auto_backup.h"
#include "core/backup/auto_backup_plan.h"
#include "core/platform/async/action_result.h"
#include "core/platform/async/next_signal.h"
#include "core/platform/keyring.h"
#include "ui/dialogs/auto_backup_dialog.h"
#include "ui/home/backup/backup_progress_bar.h"
#include "ui/home/home_messages.h"
#include "ui/kit/notice_strip.h"
#include "ui/kit/transient_message.h"

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// Any std::exception from the keyring counts as unavailable, so the dialog is still shown, told
// that no password can be stored.
QCoro::Task<bool> keyringAvailable() {
    try {
        co_return co_await Keyring::instance().isAvailable();
    } catch (const std::exception&) {
        co_return false;
    }
}

// Stores the choice, the password first: settings that ask for a password never come without it.
QCoro::Task<void> storeChoice(AutoBackupChoice choice, bool wasProtected) {
    if (choice.newPassword) {
        QCoro::Task<void> writing =
            Keyring::instance().write(autoBackupPasswordName, std::move(*choice.newPassword));
        choice.newPassword.reset(); // the password lives on in the task only
        co_await writing;
    } else if (wasProtected && !choice.settings.protectedByPassword) {
        co_await Keyring::instance().remove(autoBackupPasswordName);
    }
    AutoBackupStore store;
    co_await store.save(choice.settings);
}

} // namespace

AutoBackupActions::AutoBackupActions(QWidget* screen, BackupProgressBar* progress, Hooks hooks)
    : QObject(screen)
    , screen_(screen)
    , progress_(progress)
    , hooks_(std::move(hooks))
    , reminder_(new NoticeStrip(NoticeStrip::Tone::Calm, u"Esporta ora"_s, hooks_.exportNow, screen)) {
    reminder_->setObjectName(u"backup-reminder"_s);
    reminder_->hide();
}

QCoro::Task<void> AutoBackupActions::editSettings() {
    QPointer<AutoBackupActions> self = this;
    // Each await can outlive this object, so self is checked after every one before members are
    // touched.
    const ActionResult<AutoBackupSettings> current = co_await resultOf(store_.load());
    if (!self)
        co_return;
    if (!current) {
        showReadFailure(screen_, current.failure);
        co_return;
    }
    const bool available = co_await keyringAvailable();
    if (!self)
        co_return;
    std::optional<AutoBackupChoice> choice =
        co_await AutoBackupDialog::ask(screen_, *current.value, available);
    if (!self || !choice)
        co_return;
    const ActionResult<void> stored =
        co_await resultOf(storeChoice(std::move(*choice), current.value->protectedByPassword));
    if (!self)
        co_return;
    if (!stored) {
        showSaveFailure(screen_, stored.failure);
        co_return;
    }
    // The new settings may make a backup due at once.
    co_await runIfDue();
}

QCoro::Task<void> AutoBackupActions::runIfDue() {
    QPointer<AutoBackupActions> self = this;
    // Only one run at a time: a call while another runs returns at once.
    if (stop_)
        co_return;
    std::stop_source stop;
    // Set before the first await, so a second call and stop() both see the run from its start.
    stop_ = stop;
    // Its own runner: the run may outlive this screen when the window closes.
    AutoBackup autoBackup;
    const ActionResult<std::optional<Timestamp>> last = co_await resultOf(store_.lastBackup());
    ActionResult<std::optional<Timestamp>> ran;
    if (self && last) {
        lastBackup_ = *last.value;
        lastBackupRead_ = true;
        refreshReminder();
        ran = co_await resultOf(
            autoBackup.runIfDue(progress_->reporter(u"Backup automatico"_s), stop.get_token()));
    }
    if (!self)
        co_return;
    // Cleared before ended is emitted, so isRunning() is already false for anyone woken by the
    // signal.
    stop_.reset();
    progress_->hide();
    emit ended();
    // A failed read of the last backup or a requested stop ends without any message.
    if (!last || stop.stop_requested())
        co_return;
    if (!ran) {
        showTransientMessage(screen_, u"Backup automatico non riuscito: "_s + ran.failure);
    } else if (*ran.value) {
        lastBackup_ = *ran.value;
        refreshReminder();
    }
}

QCoro::Task<void> AutoBackupActions::stop() {
    if (!stop_)
        co_return;
    stop_->request_stop();
    NextSignal ended(this, &AutoBackupActions::ended);
    co_await ended;
}

QCoro::Task<void> AutoBackupActions::noteBackupWritten() {
    const Timestamp now = Timestamp::now();
    // Set in memory before storing, so the reminder updates even if the time cannot be saved; that
    // failure is discarded.
    lastBackup_ = now;
    lastBackupRead_ = true;
    refreshReminder();
    co_await resultOf(store_.setLastBackup(now));
}

void AutoBackupActions::refreshReminder() {
    const std::optional<BackupReminder> reminder =
        !lastBackupRead_ ? std::nullopt : backupReminder(lastBackup_, Timestamp::now(), hooks_.hasSheets());
    reminder_->setVisible(reminder.has_value());
    if (!reminder)
        return;
    reminder_->setText(reminder->days ? u"Ultimo backup: %1 giorni fa"_s.arg(*reminder->days)
                                      : u"Nessun backup"_s);
}

} // namespace deduvere
