// The editor's comparison of a sheet with the athlete's previous one.

#include "core/analysis/compare_store.h"
#include "ui/editor/assessment_table.h"
#include "ui/editor/athlete_form_page.h"

#include <QPointer>
#include <exception>

namespace deduvere {

namespace {

QCoro::Task<void> storeCompare(bool on) {
    try {
        CompareStore store;
        co_await store.save(on);
    } catch (const std::exception&) {
        // The editor reports no storage error; the switch keeps working for this run.
    }
}

} // namespace

QCoro::Task<void> AthleteFormPage::loadComparePreference() {
    QPointer<AthleteFormPage> self = this;
    bool on = false;
    try {
        CompareStore store;
        on = co_await store.load();
    } catch (const std::exception&) {
        co_return; // stays off
    }
    if (self && on) {
        self->compare_ = true;
        self->showComparison();
    }
}

void AthleteFormPage::setCompare(bool on) {
    if (on == compare_)
        return;
    compare_ = on;
    storeCompare(on);
    showComparison();
}

// The previous sheet is looked up again on every refresh: the date or the name may just have
// changed.
QCoro::Task<void> AthleteFormPage::showComparison() {
    QPointer<AssessmentTable> table = qobject_cast<AssessmentTable*>(sections_[static_cast<size_t>(selected_)]);
    if (!table)
        co_return;
    std::shared_ptr<AthleteSheet> previous;
    if (previousOf_) {
        try {
            previous = co_await previousOf_(*sheet_);
        } catch (const std::exception&) {
            // The editor reports no storage error; there is nothing to compare with.
        }
    }
    if (table)
        table->setComparison(std::move(previous), compare_);
}

} // namespace deduvere
