#include "ui/home/backup/database_health_actions.h"

#include "core/platform/async/action_result.h"
#include "core/storage/database_health.h"
#include "ui/dialogs/dialog_password_prompt.h"
#include "ui/home/backup/backup_file_questions.h"
#include "ui/home/backup/backup_progress_bar.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/notice_strip.h"
#include "ui/kit/transient_message.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace deduvere {

DatabaseHealthActions::DatabaseHealthActions(QWidget* screen, BackupProgressBar* progress, Hooks hooks)
    : QObject(screen)
    , screen_(screen)
    , progress_(progress)
    , hooks_(std::move(hooks)) {}

QCoro::Task<void> DatabaseHealthActions::checkOnceADay() {
    QPointer<DatabaseHealthActions> self = this;
    const ActionResult<DatabaseHealth> health =
        co_await resultOf(checkHealthOnceADay(checkStop_.get_token()));
    // A check that could not run (a busy file, a failed read) runs again at the next start.
    if (!self || !health || *health.value != DatabaseHealth::Damaged || strip_)
        co_return;
    // A strip rather than a dialog: the sheets still readable stay at hand, and the way out in sight.
    auto* strip = new NoticeStrip(
        NoticeStrip::Tone::Alarm, u"Ripristina da backup"_s, [this] { restoreFromBackup(); }, screen_);
    strip->setObjectName(u"damaged-database-strip"_s);
    strip->setText(u"Il database è danneggiato: alcune schede potrebbero non essere leggibili. "
                   u"Ripristina i dati da un backup."_s);
    hooks_.placeStrip(strip);
    strip_ = strip;
    strip->show();
    raiseAlert(strip->findChild<QLabel*>());
}

QCoro::Task<void> DatabaseHealthActions::restoreFromBackup() {
    QPointer<DatabaseHealthActions> self = this;
    DialogPasswordPrompt prompt(screen_);
    // Nothing else may reach the file while it is replaced.
    hooks_.fileInUse(true);
    strip_->setEnabled(false);
    const ActionResult<bool> restored = co_await resultOf(restoreDatabaseAsking(
        backups_, prompt, hooks_.technician(), progress_->reporter(u"Ripristino del database"_s)));
    if (!self)
        co_return;
    progress_->hide();
    hooks_.fileInUse(false);
    strip_->setEnabled(true);
    if (!restored) {
        showTransientMessage(screen_, u"Ripristino non riuscito: "_s + restored.failure);
        co_return;
    }
    if (!*restored.value)
        co_return;
    strip_->deleteLater();
    showTransientMessage(screen_, u"Database ripristinato"_s);
    co_await hooks_.restored();
}

} // namespace deduvere
