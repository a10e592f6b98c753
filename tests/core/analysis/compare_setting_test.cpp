/*
 * Checks that the compare-with-previous setting reads as off until the text "1" is stored, and
 * that each save rewrites one settings row instead of adding another.
 */
#include "core/analysis/compare_store.h"
#include "core/storage/app_database.h"
#include "support/await_task.h"
#include "support/sql_jobs.h"
#include "support/sqlite_file.h"

#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;

namespace {

TEST(CompareSettingTest, OffUnlessStoredOnAndKeptInOneRow) {
    awaitTask(openedConnection());
    SqliteFile file;
    // Nothing has been saved yet, so load gives false.
    EXPECT_FALSE(awaitTask(CompareStore().load()));
    awaitTask(CompareStore().save(true));
    EXPECT_EQ(
        file.scalar(QStringLiteral("SELECT value FROM settings WHERE setting_key = 'compare_previous'")),
        QStringLiteral("1"));
    EXPECT_TRUE(awaitTask(CompareStore().load()));
    awaitTask(CompareStore().save(false));
    EXPECT_FALSE(awaitTask(CompareStore().load()));
    // A save of true followed by a save of false must still leave exactly one row under this key.
    EXPECT_EQ(
        file.scalar(QStringLiteral("SELECT count(*) FROM settings WHERE setting_key = 'compare_previous'")),
        QStringLiteral("1"));
    // Only the exact text "1" counts as on. These other spellings are each written straight into
    // the row, and every one must load as false.
    for (const char* other : {"true", "on", "", "2"}) {
        file.exec(QStringLiteral("INSERT OR REPLACE INTO settings VALUES ('compare_previous', '%1')")
                      .arg(QLatin1String(other)));
        EXPECT_FALSE(awaitTask(CompareStore().load())) << other;
    }
}

} // namespace
