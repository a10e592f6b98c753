// Backups written by themselves into a folder, their settings, and the reminder of the last one.

#include "core/backup/auto_backup.h"
#include "core/platform/async/action_result.h"
#include "core/platform/async/next_signal.h"
#include "core/platform/keyring.h"
#include "ui/dialogs/auto_backup_dialog.h"
#include "ui/home/home_screen.h"
#include "ui/kit/notice_strip.h"
#include "ui/kit/transient_message.h"

#include <QProgressBar>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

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

QCoro::Task<void> HomeScreen::editAutoBackup() {
    QPointer<HomeScreen> self = this;
    const ActionResult<AutoBackupSettings> current = co_await resultOf(autoBackupStore_.load());
    if (!self)
        co_return;
    if (!current) {
        showReadFailure(current.failure);
        co_return;
    }
    const bool available = co_await keyringAvailable();
    if (!self)
        co_return;
    std::optional<AutoBackupChoice> choice = co_await AutoBackupDialog::ask(this, *current.value, available);
    if (!self || !choice)
        co_return;
    const ActionResult<void> stored =
        co_await resultOf(storeChoice(std::move(*choice), current.value->protectedByPassword));
    if (!self)
        co_return;
    if (!stored) {
        showTransientMessage(this, u"Salvataggio non riuscito: "_s + stored.failure);
        co_return;
    }
    co_await runAutoBackup();
}

QCoro::Task<void> HomeScreen::runAutoBackup() {
    QPointer<HomeScreen> self = this;
    if (autoBackupStop_)
        co_return;
    std::stop_source stop;
    autoBackupStop_ = stop;
    // Its own runner: the run may outlive this screen when the window closes.
    AutoBackup autoBackup;
    const ActionResult<std::optional<Timestamp>> last = co_await resultOf(autoBackupStore_.lastBackup());
    ActionResult<std::optional<Timestamp>> ran;
    if (self && last) {
        lastBackup_ = *last.value;
        lastBackupRead_ = true;
        refreshReminder();
        ran = co_await resultOf(
            autoBackup.runIfDue(showBackupProgress(u"Backup automatico"_s), stop.get_token()));
    }
    if (!self)
        co_return;
    autoBackupStop_.reset();
    backupProgress_->hide();
    emit autoBackupEnded();
    if (!last || stop.stop_requested())
        co_return;
    if (!ran) {
        showTransientMessage(this, u"Backup automatico non riuscito: "_s + ran.failure);
    } else if (*ran.value) {
        lastBackup_ = *ran.value;
        refreshReminder();
    }
}

QCoro::Task<void> HomeScreen::endAutoBackup() {
    if (!autoBackupStop_)
        co_return;
    autoBackupStop_->request_stop();
    NextSignal ended(this, &HomeScreen::autoBackupEnded);
    co_await ended;
}

// After the coach's own export. A time that cannot be stored only brings the reminder back at
// the next start: the backup itself is written.
QCoro::Task<void> HomeScreen::noteBackupWritten() {
    const Timestamp now = Timestamp::now();
    lastBackup_ = now;
    lastBackupRead_ = true;
    refreshReminder();
    co_await resultOf(autoBackupStore_.setLastBackup(now));
}

void HomeScreen::refreshReminder() {
    const std::optional<BackupReminder> reminder =
        !lastBackupRead_ ? std::nullopt : backupReminder(lastBackup_, Timestamp::now(), !summaries_.empty());
    reminder_->setVisible(reminder.has_value());
    if (!reminder)
        return;
    reminder_->setText(reminder->days ? u"Ultimo backup: %1 giorni fa"_s.arg(*reminder->days)
                                      : u"Nessun backup"_s);
}

} // namespace deduvere
