/*
 * Tests the database health check: `isDatabaseIntact` on an open connection, and
 * `checkHealthOnceADay`, which stores the time of its last whole-file result under
 * `last_health_check_at` in `settings`. Before each test, the fixture builds a real file of 40
 * sheets, each with one field and one check, and then closes it. The file can then be damaged with
 * `damagePageOf` while no connection holds it. Each check goes back through `openedConnection`,
 * which reopens the file. Clock replacement and a `std::stop_source` drive the once-a-day and
 * stopping cases.
 */
#include "core/sheet/athlete_sheet.h"
#include "core/storage/app_database.h"
#include "core/storage/athlete_repository.h"
#include "core/storage/database_health.h"
#include "support/await_task.h"
#include "support/damaged_database.h"
#include "support/sql_jobs.h"
#include "support/sqlite_file.h"

#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;

namespace {

// Gives a local timestamp for a day and hour in one fixed month, so tests can move the replaced
// clock across midnight: `at(5, 23)` and `at(6, 0)` fall on different days.
Timestamp at(int day, int hour) {
    return Timestamp::fromLocal(QDateTime(QDate(2025, 3, day), QTime(hour, 0), Qt::LocalTime));
}

class DatabaseHealthTest : public ::testing::Test {
protected:
    void SetUp() override { makeDatabase(); }

    // A real database with sheets, their fields and checks, closed so that its file can be damaged.
    void makeDatabase() {
        // Opens the app connection so its tables exist before rows are written straight into the
        // file through `SqliteFile`.
        awaitTask(openedConnection());
        SqliteFile file;
        // All 120 inserts go into one transaction, so the file holds either all of them or none.
        file.exec(QStringLiteral("BEGIN"));
        for (int i = 1; i <= 40; ++i)
            file.exec(QStringLiteral("INSERT INTO athlete_sheets (id, created_at, updated_at) VALUES ('s%1', "
                                     "'2025-01-01T10:00:00.000', '2025-01-02T10:00:00.000');"
                                     "INSERT INTO athlete_fields VALUES ('s%1', 'cognome', 'Rossi %1');"
                                     "INSERT INTO athlete_checks VALUES ('s%1', 'divTrad', 1)")
                          .arg(i));
        file.exec(QStringLiteral("COMMIT"));
        // Closing releases the file, so `damagePageOf` can change it underneath no open
        // connection.
        close();
    }

    void close() { awaitTask(AppDatabase::instance().close()); }

    bool intact() {
        // Reopens after any earlier `close()`, so the check reads the file as it is now on disk.
        const auto database = awaitTask(openedConnection());
        return awaitTask(isDatabaseIntact(*database));
    }

    QString lastCheck() {
        return SqliteFile().scalar(
            QStringLiteral("SELECT value FROM settings WHERE setting_key = 'last_health_check_at'"));
    }
};

TEST_F(DatabaseHealthTest, TheQuickCheckTellsADamagedPageFromAWholeFile) {
    struct Case {
        const char* damaged;
        bool intact;
    };
    // A null name means the file is left undamaged; each other name is the object whose page gets
    // damaged.
    for (const Case& c : {Case{nullptr, true}, Case{"athlete_checks", false},
                          Case{"athlete_sheets_updated", false}, Case{"athlete_fields", false}}) {
        if (c.damaged)
            damagePageOf(QString::fromLatin1(c.damaged));
        // The undamaged case is reported as "whole" in a failure message.
        EXPECT_EQ(intact(), c.intact) << (c.damaged ? c.damaged : "whole");
        // Each case starts from a freshly built file; otherwise a page damaged in one case would
        // still be damaged in the next.
        close();
        QFile::remove(databaseFilePath());
        makeDatabase();
    }
}

TEST_F(DatabaseHealthTest, RunsOnceADayAndRemembersOnlyAWholeFile) {
    Timestamp now = at(5, 10);
    // The lambda captures `now` by reference, so each later assignment to `now` moves the clock
    // every check sees.
    const Timestamp::ClockReplacement clock([&] { return now; });
    EXPECT_EQ(awaitTask(checkHealthOnceADay()), DatabaseHealth::Healthy);
    EXPECT_EQ(lastCheck(), at(5, 10).toIsoText());

    // Damaged later the same day: not looked at again until the next day.
    close();
    damagePageOf(QStringLiteral("athlete_checks"));
    now = at(5, 23);
    // The file is damaged by now, but a second check on the same calendar day is not run at all.
    EXPECT_EQ(awaitTask(checkHealthOnceADay()), DatabaseHealth::NotDue);
    // Hours 0 and 9 both come before 10 on the next day, so the check becomes due by calendar day,
    // not after 24 hours.
    for (const int hour : {0, 9}) {
        now = at(6, hour);
        EXPECT_EQ(awaitTask(checkHealthOnceADay()), DatabaseHealth::Damaged) << hour;
        // A damaged result leaves the stored time alone; that is why the hour 9 pass runs again
        // and finds the damage again.
        EXPECT_EQ(lastCheck(), at(5, 10).toIsoText()) << hour;
    }
}

TEST_F(DatabaseHealthTest, ACheckThatCannotReadTheFileFailsInsteadOfTellingDamage) {
    const auto database = awaitTask(openedConnection());
    SqliteFile holder;
    // A second connection holds an exclusive lock, so the check cannot read the file and must
    // report an error instead of returning false.
    holder.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    EXPECT_EQ(errorOf(isDatabaseIntact(*database)),
              QStringLiteral("il file dei dati è in uso da un altro programma"));
    holder.exec(QStringLiteral("COMMIT"));
    EXPECT_TRUE(awaitTask(isDatabaseIntact(*database)));
}

TEST_F(DatabaseHealthTest, ASaveIssuedWhileTheCheckRunsWaitsForItAndSucceeds) {
    const auto database = awaitTask(openedConnection());
    AthleteRepository repository;
    const AthleteSheet sheet(SheetValues{.id = QStringLiteral("saved"),
                                         .createdAt = at(5, 10),
                                         .updatedAt = at(5, 10),
                                         .fields = {{QStringLiteral("cognome"), QStringLiteral("Bianchi")}}});
    // The check is started but not awaited; the save issued after it is awaited first, and it must
    // still complete with the check intact.
    QCoro::Task<bool> checking = isDatabaseIntact(*database);
    QCoro::Task<void> saving = repository.save(sheet);
    awaitTask(std::move(saving));
    EXPECT_TRUE(awaitTask(std::move(checking)));
    EXPECT_EQ(
        SqliteFile().scalar(QStringLiteral("SELECT value FROM athlete_fields WHERE athlete_id = 'saved'")),
        QStringLiteral("Bianchi"));
}

TEST_F(DatabaseHealthTest, AStoppedCheckEndsAtOnceWithoutTellingDamageOrRememberingTheDay) {
    // Enough rows for the check to call back while it walks them.
    {
        const auto database = awaitTask(openedConnection());
        SqliteFile file;
        // Adds 20000 rows of 100-character text to one sheet, so the check runs long enough to
        // reach its stop callback.
        file.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                                 "INSERT INTO athlete_fields SELECT 's1', 'k' || i, printf('%0100d', i) FROM n"));
    }
    std::stop_source stop;
    // The stop is requested before either call, so each is stopped at its first chance.
    stop.request_stop();
    const auto database = awaitTask(openedConnection());
    EXPECT_FALSE(errorOf(isDatabaseIntact(*database, stop.get_token())).isEmpty());
    EXPECT_FALSE(errorOf(checkHealthOnceADay(stop.get_token())).isEmpty());
    // A stopped daily check stores no time, so the next one is still due.
    EXPECT_EQ(lastCheck(), QString());
    // The connection is left as it was: the next check runs whole.
    EXPECT_TRUE(intact());
}

} // namespace
