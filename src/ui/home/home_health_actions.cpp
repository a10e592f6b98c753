// The daily check of the database file and, when it is damaged, the restore from a backup.

#include "core/backup/database_restore.h"
#include "core/platform/async/action_result.h"
#include "core/storage/database_health.h"
#include "ui/dialogs/dialog_password_prompt.h"
#include "ui/home/home_athlete_grid.h"
#include "ui/home/home_screen.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/notice_strip.h"
#include "ui/kit/transient_message.h"

#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace deduvere {

QCoro::Task<void> HomeScreen::checkHealth() {
    QPointer<HomeScreen> self = this;
    const ActionResult<DatabaseHealth> health = co_await resultOf(checkHealthOnceADay(healthCheckStop_.get_token()));
    // A check that could not run (a busy file, a failed read) runs again at the next start.
    if (!self || !health || *health.value != DatabaseHealth::Damaged || damageStrip_)
        co_return;
    // A strip rather than a dialog: the sheets still readable stay at hand, and the way out in sight.
    auto* strip = new NoticeStrip(NoticeStrip::Tone::Alarm, u"Ripristina da backup"_s, [this] { restoreFromBackup(); }, this);
    strip->setObjectName(u"damaged-database-strip"_s);
    strip->setText(u"Il database è danneggiato: alcune schede potrebbero non essere leggibili. "
                   u"Ripristina i dati da un backup."_s);
    static_cast<QVBoxLayout*>(layout())->insertWidget(layout()->indexOf(titleBar_) + 1, strip);
    damageStrip_ = strip;
    strip->show();
    raiseAlert(strip->findChild<QLabel*>());
}

QCoro::Task<void> HomeScreen::restoreFromBackup() {
    QPointer<HomeScreen> self = this;
    DialogPasswordPrompt prompt(this);
    // Nothing else may reach the file while it is replaced.
    titleBar_->setEnabled(false);
    body_->setEnabled(false);
    damageStrip_->setEnabled(false);
    const ActionResult<bool> restored = co_await resultOf(restoreDatabaseFromBackup(
        backupService_, prompt, technician_, showBackupProgress(u"Ripristino del database"_s)));
    if (!self)
        co_return;
    backupProgress_->hide();
    titleBar_->setEnabled(true);
    body_->setEnabled(true);
    damageStrip_->setEnabled(true);
    if (!restored) {
        showTransientMessage(this, u"Ripristino non riuscito: "_s + restored.failure);
        co_return;
    }
    if (!*restored.value)
        co_return;
    damageStrip_->deleteLater();
    // The sheets of an earlier import are no longer this file's to remove.
    importedSheets_.clear();
    grid_->setImportUndoable(false);
    showTransientMessage(this, u"Database ripristinato"_s);
    co_await load();
}

} // namespace deduvere
