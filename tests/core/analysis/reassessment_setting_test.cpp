/*
 * Tests the reassessment rule store. It checks the defaults of a 90-day interval and a 14-day
 * notice before any save, that the two values go into separate settings rows, and how the stored
 * text of each field is parsed back.
 */
#include "core/analysis/reassessment_store.h"
#include "core/storage/app_database.h"
#include "support/await_task.h"
#include "support/sql_jobs.h"
#include "support/sqlite_file.h"

#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;

namespace {

TEST(ReassessmentSettingTest, DefaultsUntilSavedAndEachValueInItsOwnRow) {
    awaitTask(openedConnection());
    SqliteFile file;
    // This is read before any save, so both defaults apply.
    ReassessmentRule rule = awaitTask(ReassessmentStore().load());
    EXPECT_EQ(rule.intervalDays, 90);
    EXPECT_EQ(rule.noticeDays, 14);
    // A notice of 0 days is valid, and it is stored and read back as 0.
    awaitTask(ReassessmentStore().save({180, 0}));
    EXPECT_EQ(file.rows(QStringLiteral("SELECT setting_key, value FROM settings ORDER BY setting_key")),
              (QStringList{"reassessment_interval_days|180", "reassessment_notice_days|0"}));
    rule = awaitTask(ReassessmentStore().load());
    EXPECT_EQ(rule.intervalDays, 180);
    EXPECT_EQ(rule.noticeDays, 0);
}

TEST(ReassessmentSettingTest, StoredTextOutOfRangeOrNotANumberReadsAsTheDefault) {
    const struct {
        const char* text;
        int interval;
        int notice;
    } cases[] = {
        {"1", 1, 1}, {"3650", 3650, 14}, {"365", 365, 365}, {"0", 90, 0},
        {"3651", 90, 14}, {"366", 366, 14}, {"-1", 90, 14}, {"", 90, 14}, {"30 giorni", 90, 14},
    };
    // Per the cases, the interval accepts 1 to 3650 and the notice accepts 0 to 365. Zero for the
    // interval, out-of-range numbers, negatives, empty text and numbers followed by words each
    // fall back to that field's default.
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(ReassessmentIntervalText::fromText(text), c.interval) << c.text;
        EXPECT_EQ(ReassessmentNoticeText::fromText(text), c.notice) << c.text;
    }
    // A row that is absent gives the defaults as well.
    EXPECT_EQ(ReassessmentIntervalText::fromText(std::nullopt), 90);
    EXPECT_EQ(ReassessmentNoticeText::fromText(std::nullopt), 14);
}

} // namespace
