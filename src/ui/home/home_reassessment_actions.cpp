// The reassessment interval and notice, changed from the home screen's title bar.

#include "ui/dialogs/reassessment_dialog.h"
#include "ui/home/home_athlete_grid.h"
#include "ui/home/home_screen.h"
#include "ui/kit/transient_message.h"

namespace deduvere {

QCoro::Task<void> HomeScreen::editReassessment() {
    QPointer<HomeScreen> self = this;
    const ReassessmentRule current = reassessmentRule_;
    const std::optional<ReassessmentRule> rule = co_await ReassessmentDialog::ask(this, current);
    if (!self || !rule)
        co_return;
    // The grid follows the new rule before it is stored, so after a failed save the screen keeps
    // the new rule and the message says it was not saved.
    reassessmentRule_ = *rule;
    grid_->setReassessmentRule(*rule);
    QString failure;
    try {
        co_await reassessmentStore_.save(*rule);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // A null failure means the save returned normally; self is checked because the save was
    // awaited.
    if (self && !failure.isNull())
        showTransientMessage(this, QStringLiteral("Salvataggio non riuscito: ") + failure);
}

} // namespace deduvere
