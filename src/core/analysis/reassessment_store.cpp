/*
 * Reads and writes the two reassessment settings as decimal text and combines them into one
 * ReassessmentRule. Stored text that is missing, not a number, or out of range falls back to the
 * rule's default value.
 */
#include "core/analysis/reassessment_store.h"

#include "core/storage/settings/settings_keys.h"

namespace deduvere {

namespace {

int daysFromText(const std::optional<QString>& stored, DayRange range, int fallback) {
    bool isNumber = false;
    // With nothing stored, isNumber stays false and the fallback wins. A stored interval of "4000"
    // is a number but lies outside 1 to 3650, so it also reads as 90.
    const int days = stored ? stored->toInt(&isNumber) : 0;
    return isNumber && range.contains(days) ? days : fallback;
}

} // namespace

const QString& ReassessmentIntervalText::key() { return settingsKeys::reassessmentIntervalDays; }

int ReassessmentIntervalText::fromText(const std::optional<QString>& stored) {
    return daysFromText(stored, reassessmentIntervalRange, ReassessmentRule().intervalDays);
}

QString ReassessmentIntervalText::toText(int days) { return QString::number(days); }

const QString& ReassessmentNoticeText::key() { return settingsKeys::reassessmentNoticeDays; }

int ReassessmentNoticeText::fromText(const std::optional<QString>& stored) {
    return daysFromText(stored, reassessmentNoticeRange, ReassessmentRule().noticeDays);
}

QString ReassessmentNoticeText::toText(int days) { return QString::number(days); }

QCoro::Task<ReassessmentRule> ReassessmentStore::load() {
    // The interval is read first, then the notice; save writes them in the same order.
    const int interval = co_await interval_.load();
    const int notice = co_await notice_.load();
    co_return ReassessmentRule{interval, notice};
}

QCoro::Task<void> ReassessmentStore::save(ReassessmentRule rule) {
    co_await interval_.save(rule.intervalDays);
    co_await notice_.save(rule.noticeDays);
}

} // namespace deduvere
