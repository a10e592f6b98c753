/*
 * Works out when an athlete is due for reassessment: the latest sheet day plus the rule's
 * interval, compared with today. It also counts how many of a set of results are overdue or due
 * soon.
 */
#include "core/analysis/reassessment.h"

namespace deduvere {

QDate lastAssessmentDay(const SummaryList& sheets) {
    // latest stays invalid until the first sheet is seen, so an empty list returns an invalid
    // date.
    QDate latest;
    for (const auto& sheet : sheets) {
        const QDate& day = sheet->sheetDay();
        if (!latest.isValid() || day > latest)
            latest = day;
    }
    return latest;
}

Reassessment reassessmentOf(const SummaryList& sheets, const QDate& today, const ReassessmentRule& rule) {
    const QDate due = lastAssessmentDay(sheets).addDays(rule.intervalDays);
    const qint64 daysLeft = today.daysTo(due);
    // For example, a latest sheet on 1 March with a 90-day interval is due on 30 May. The day
    // after is overdue; from 16 May through 30 May, 14 days or fewer are left, so it is due soon.
    if (daysLeft < 0)
        return {ReassessmentState::Overdue, due};
    if (daysLeft <= rule.noticeDays)
        return {ReassessmentState::DueSoon, due};
    return {ReassessmentState::Current, due};
}

ReassessmentCounts countReassessments(const std::vector<Reassessment>& reassessments) {
    ReassessmentCounts counts;
    for (const Reassessment& reassessment : reassessments) {
        // Current results are counted in neither total.
        if (reassessment.state == ReassessmentState::Overdue)
            ++counts.overdue;
        else if (reassessment.state == ReassessmentState::DueSoon)
            ++counts.dueSoon;
    }
    return counts;
}

} // namespace deduvere
