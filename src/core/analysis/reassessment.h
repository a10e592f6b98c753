#pragma once

#include "core/sheet/sheet_summary.h"

#include <QDate>

#include <vector>

namespace deduvere {

// How long an assessment holds and how early the coach hears that it runs out, in days.
struct ReassessmentRule {
    int intervalDays = 90;
    int noticeDays = 14;
};

enum class ReassessmentState { Current, DueSoon, Overdue };

struct Reassessment {
    ReassessmentState state = ReassessmentState::Current;
    QDate dueDate;
};

// The day of the athlete's latest sheet: its date, or its creation day when that does not parse.
QDate lastAssessmentDay(const SummaryList& sheets);

// Overdue once the due day has passed, due soon from notice days before it through the day itself.
// sheets is one athlete's group, never empty.
Reassessment reassessmentOf(const SummaryList& sheets, const QDate& today, const ReassessmentRule& rule);

struct ReassessmentCounts {
    int overdue = 0;
    int dueSoon = 0;
};

ReassessmentCounts countReassessments(const std::vector<Reassessment>& reassessments);

} // namespace deduvere
