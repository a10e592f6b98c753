/*
 * Tests reassessmentOf and countReassessments. The due date is the day of a person's latest sheet
 * plus the interval. The state is Overdue after the due day, DueSoon from notice days before it
 * through the due day itself, and Current before that. A sheet whose date is missing or does not
 * parse counts from its creation day.
 */
#include "core/analysis/reassessment.h"
#include "core/sheet/sheet_vocabulary.h"

#include <gtest/gtest.h>

using namespace deduvere;
using namespace Qt::StringLiterals;

namespace {

// A fixed today keeps every day count in the cases exact.
const QDate today(2026, 3, 12);

// A sheet dated as given (nothing when empty), created at 10:00 on createdDay.
std::shared_ptr<SheetSummary> sheet(const QString& date, const QDate& createdDay = QDate(2020, 1, 1)) {
    FieldMap fields;
    fields.insertOrAssign(sheetkeys::cognome, u"Rossi"_s);
    if (!date.isEmpty())
        fields.insertOrAssign(sheetkeys::dataScheda, date);
    const Timestamp created = Timestamp::fromLocal(QDateTime(createdDay, QTime(10, 0)));
    // Every sheet gets the same id and the surname Rossi, so only its date or creation day
    // differs.
    return std::make_shared<SheetSummary>(u"s"_s, created, created, SheetSummary::fieldsOf(fields), false);
}

QString daysAgo(int days) { return isoDateText(today.addDays(-days)); }

TEST(ReassessmentTest, StateAndDueDateFollowTheLatestSheet) {
    const ReassessmentRule standard{90, 14};
    const struct {
        const char* what;
        SummaryList sheets;
        ReassessmentRule rule;
        ReassessmentState state;
        QDate due;
    } cases[] = {
        {"100 days old", {sheet(daysAgo(100))}, standard, ReassessmentState::Overdue, today.addDays(-10)},
        {"80 days old", {sheet(daysAgo(80))}, standard, ReassessmentState::DueSoon, today.addDays(10)},
        {"10 days old", {sheet(daysAgo(10))}, standard, ReassessmentState::Current, today.addDays(80)},
        {"no date, created 200 days ago", {sheet({}, today.addDays(-200))}, standard, ReassessmentState::Overdue,
         today.addDays(-110)},
        {"a date that does not parse counts by creation", {sheet(u"31/02/2026"_s, today.addDays(-5))}, standard,
         ReassessmentState::Current, today.addDays(85)},
        {"exactly on the due day", {sheet(daysAgo(90))}, standard, ReassessmentState::DueSoon, today},
        {"the day after the due day", {sheet(daysAgo(91))}, standard, ReassessmentState::Overdue, today.addDays(-1)},
        {"exactly at the notice edge", {sheet(daysAgo(76))}, standard, ReassessmentState::DueSoon, today.addDays(14)},
        {"a day before the notice", {sheet(daysAgo(75))}, standard, ReassessmentState::Current, today.addDays(15)},
        {"the latest wins, wherever it stands", {sheet(daysAgo(300)), sheet(daysAgo(5)), sheet(daysAgo(120))}, standard,
         ReassessmentState::Current, today.addDays(85)},
        {"a date with a time counts by its day", {sheet(daysAgo(100) + u"T23:30:00"_s)}, standard,
         ReassessmentState::Overdue, today.addDays(-10)},
        {"a date followed by other text does not parse", {sheet(daysAgo(100) + u" circa"_s, today.addDays(-5))},
         standard, ReassessmentState::Current, today.addDays(85)},
        {"no notice: due soon only on the day", {sheet(daysAgo(90))}, {90, 0}, ReassessmentState::DueSoon, today},
        {"no notice: the day before is current", {sheet(daysAgo(89))}, {90, 0}, ReassessmentState::Current,
         today.addDays(1)},
    };
    // Worked example: a sheet 80 days old is due at today - 80 + 90 = today + 10. That is within
    // the 14-day notice, so it is DueSoon. At 76 days the gap is 14, still DueSoon; at 75 days it
    // is 15, which is Current.
    for (const auto& c : cases) {
        const Reassessment result = reassessmentOf(c.sheets, today, c.rule);
        EXPECT_EQ(result.state, c.state) << c.what;
        EXPECT_EQ(result.dueDate, c.due) << c.what;
    }
}

// Two groups are overdue: the one 100 days old and the undated one created 200 days ago. The
// 80-day group is due soon. The 10-day group is current and counts in neither total.
TEST(ReassessmentTest, CountsOverdueAndDueSoon) {
    const ReassessmentRule rule{90, 14};
    std::vector<Reassessment> all;
    for (const auto& group : std::vector<SummaryList>{{sheet(daysAgo(100))},
                                                      {sheet(daysAgo(80))},
                                                      {sheet(daysAgo(10))},
                                                      {sheet({}, today.addDays(-200))}})
        all.push_back(reassessmentOf(group, today, rule));
    const ReassessmentCounts counts = countReassessments(all);
    EXPECT_EQ(counts.overdue, 2);
    EXPECT_EQ(counts.dueSoon, 1);
}

} // namespace
