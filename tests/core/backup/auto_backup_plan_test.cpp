/*
 * Tests the pure planning rules for automatic backups. The rules decide whether a backup is due
 * for a frequency and the time of the last one, name the file after the local minute, pick which
 * of this program's own backup files to delete beyond a keep count, and decide when the backup
 * reminder shows and with how many days.
 */
#include "core/backup/auto_backup_plan.h"

#include <gtest/gtest.h>

using namespace deduvere;
using namespace Qt::StringLiterals;

namespace {

// The parse result is dereferenced directly, so every text passed here must be a valid timestamp.
Timestamp at(const char* iso) {
    return *Timestamp::parseIso(QString::fromLatin1(iso));
}

// A backup is due once at least a full day or week has passed, or when none was ever written.
// Never is never due. A last time later than now, as after the clock moved back, also counts as
// due.
TEST(AutoBackupPlanTest, DueAfterTheFrequencysSpan) {
    const Timestamp now = at("2025-03-10T12:00:00");
    const struct {
        AutoBackupFrequency frequency;
        std::optional<Timestamp> last;
        bool due;
        const char* why;
    } cases[] = {
        {AutoBackupFrequency::Daily, std::nullopt, true, "never written"},
        {AutoBackupFrequency::Daily, at("2025-03-09T12:00:00"), true, "exactly a day"},
        {AutoBackupFrequency::Daily, at("2025-03-09T12:00:01"), false, "a second short of a day"},
        {AutoBackupFrequency::Daily, at("2025-03-10T11:00:00"), false, "an hour ago"},
        {AutoBackupFrequency::Weekly, std::nullopt, true, "never written, weekly"},
        {AutoBackupFrequency::Weekly, at("2025-03-03T12:00:00"), true, "exactly a week"},
        {AutoBackupFrequency::Weekly, at("2025-03-04T12:00:00"), false, "six days"},
        {AutoBackupFrequency::Never, std::nullopt, false, "never, nothing written"},
        {AutoBackupFrequency::Never, at("2024-01-01T12:00:00"), false, "never, long ago"},
        {AutoBackupFrequency::Daily, at("2025-03-11T09:00:00"), true, "clock earlier than the last"},
        {AutoBackupFrequency::Weekly, at("2026-01-01T09:00:00"), true, "clock earlier, weekly"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isAutoBackupDue(c.frequency, c.last, now), c.due) << c.why;
}

// Seconds are dropped, not rounded: 09:07:59.999 gives 0907.
TEST(AutoBackupPlanTest, TheNameCarriesTheLocalMinute) {
    EXPECT_EQ(autoBackupFileName(at("2025-03-05T09:07:59.999")), u"deduvere_2025-03-05_0907.zav"_s);
    EXPECT_EQ(autoBackupFileName(at("2024-12-31T23:59:00")), u"deduvere_2024-12-31_2359.zav"_s);
}

// A file only counts as ours when its name is exactly deduvere_, a valid date, an underscore, four
// digits of a valid time and .zav. A capital letter, a prefix or suffix, month 13, minute 61 or
// five digits each disqualify it.
TEST(AutoBackupPlanTest, OnlyOurOldestBackupsBeyondTheKeepCountGo) {
    const QStringList others = {u"deduvere_notes.zav"_s,
                                u"x.zav"_s,
                                u"deduvere_2025-01-01_1200.zav.tmp"_s,
                                u"deduvere_2025-01-01_1200.zav.AbCdEf"_s,
                                u"deduvere_backup.zav"_s,
                                u"Deduvere_2020-01-01_1200.zav"_s,
                                u"deduvere_2020-13-01_1200.zav"_s,
                                u"deduvere_2020-01-01_2561.zav"_s,
                                u"deduvere_2020-01-01_12000.zav"_s,
                                u"old_deduvere_2020-01-01_1200.zav"_s};
    // Listed out of order: the time in the name decides, across days, months and years.
    const QStringList ours = {u"deduvere_2025-01-02_0800.zav"_s, u"deduvere_2024-12-31_2359.zav"_s,
                              u"deduvere_2025-01-10_0000.zav"_s, u"deduvere_2025-01-02_0759.zav"_s,
                              u"deduvere_2025-02-01_0000.zav"_s};
    const struct {
        int keep;
        QStringList removed;
    } cases[] = {
        {10, {}},
        {5, {}},
        {4, {u"deduvere_2024-12-31_2359.zav"_s}},
        {2,
         {u"deduvere_2025-01-02_0800.zav"_s, u"deduvere_2025-01-02_0759.zav"_s,
          u"deduvere_2024-12-31_2359.zav"_s}},
        {1,
         {u"deduvere_2025-01-10_0000.zav"_s, u"deduvere_2025-01-02_0800.zav"_s,
          u"deduvere_2025-01-02_0759.zav"_s, u"deduvere_2024-12-31_2359.zav"_s}},
    };
    // The removed list runs from newest to oldest. With keep 2, the two 2025-01-02 files and the
    // 2024 file go, and the 2025-01-10 and 2025-02-01 files stay.
    for (const auto& c : cases) {
        const QStringList removed = autoBackupsToRemove(others + ours, c.keep);
        EXPECT_EQ(removed, c.removed) << c.keep;
        for (const QString& other : others)
            EXPECT_FALSE(removed.contains(other)) << other.toStdString();
    }
    // When there are only foreign names, nothing is removed even with keep 1.
    EXPECT_EQ(autoBackupsToRemove(others, 1), QStringList());
}

// With no backup, the reminder shows without a day count, but only if sheets exist. Once a backup
// exists, it shows from exactly 30 days on with the day count, whether or not sheets exist. A
// second short of 30 days, or a last backup in the future, keeps it hidden.
TEST(AutoBackupPlanTest, TheReminderComesAfterThirtyDaysOrWithSheetsAndNoBackup) {
    const Timestamp now = at("2025-03-10T12:00:00");
    const struct {
        std::optional<Timestamp> last;
        bool hasSheets;
        std::optional<std::optional<int>> shown; // none: hidden; a none inside: "Nessun backup"
    } cases[] = {
        {std::nullopt, true, std::optional<int>()},      {std::nullopt, false, std::nullopt},
        {at("2025-02-08T12:00:00"), true, 30},           {at("2025-02-08T12:00:01"), true, std::nullopt},
        {at("2024-03-10T12:00:00"), false, 365},         {at("2025-03-01T12:00:00"), true, std::nullopt},
        {at("2025-04-01T12:00:00"), true, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<BackupReminder> reminder = backupReminder(c.last, now, c.hasSheets);
        ASSERT_EQ(reminder.has_value(), c.shown.has_value())
            << (c.last ? c.last->toIsoText().toStdString() : "none");
        if (reminder) {
            EXPECT_EQ(reminder->days, *c.shown);
        }
    }
}

} // namespace
