/*
 * Checks how the home screen reacts to the database file's health check. A whole file shows no
 * warning strip and records the time of its check in settings. A file with a damaged page shows a
 * strip whose restore button asks for a backup through the fake open dialog. A file that is not a
 * backup is refused and the damaged file stays byte for byte. A real backup replaces the data,
 * hides the strip and keeps the damaged file beside the new one under a marked name.
 */
#include "core/backup/database_backup_service.h"
#include "core/storage/app_database.h"
#include "support/await_task.h"
#include "support/damaged_database.h"
#include "support/fake_file_dialogs.h"
#include "support/file_bytes.h"
#include "support/shown_home.h"
#include "support/sql_jobs.h"
#include "support/sqlite_file.h"
#include "support/widget_helpers.h"
#include "ui/home/athlete_card_view.h"
#include "ui/home/home_athlete_grid.h"
#include "ui/home/home_screen.h"
#include "ui/kit/notice_strip.h"
#include "ui/kit/page_stack.h"

#include <QDir>
#include <QLabel>
#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;

namespace {

// Empty when the transient label is missing or hidden, so a wait can tell a shown message from
// none.
QString transientMessage(QWidget* window) {
    auto* label = window->findChild<QLabel*>(QStringLiteral("transient-message"));
    return label && label->isVisible() ? label->text() : QString();
}

// Each test starts with two sheets by different authors, one surname each and one check on b1;
// TearDown pops every page and drains queued work so nothing runs after the test ends.
class HomeHealthTest : public ::testing::Test {
protected:
    void SetUp() override {
        awaitTask(openedConnection());
        SqliteFile().exec(QStringLiteral(
            "INSERT INTO settings VALUES ('technician_first_name', 'Giulia'), ('technician_last_name', "
            "'Ferri');"
            "INSERT INTO athlete_sheets (id, created_at, updated_at, author_first_name, author_last_name) "
            "VALUES "
            "('b1', '2025-01-01T10:00:00.000', '2025-01-01T10:00:00.000', 'Giulia', 'Ferri'),"
            "('b2', '2025-01-02T10:00:00.000', '2025-01-02T10:00:00.000', 'Marco', 'Neri');"
            "INSERT INTO athlete_fields VALUES ('b1', 'cognome', 'Rossi'), ('b2', 'cognome', 'Verdi');"
            "INSERT INTO athlete_checks VALUES ('b1', 'divTrad', 1)"));
    }

    void TearDown() override {
        stack.popAll();
        drainPendingWork();
    }

    HomeScreen& startHome() {
        home = showHome(stack);
        return *home;
    }

    // Collects the surname of the first summary in each grid group, sorted so the check does not
    // depend on group order; home must already be set by startHome and every group must be
    // non-empty.
    QStringList gridSurnames() {
        QStringList surnames;
        for (const SummaryList& group : home->findChild<HomeAthleteGrid*>()->cardView()->groups())
            surnames << group.front()->f(QStringLiteral("cognome"));
        surnames.sort();
        return surnames;
    }

    PageStack stack;
    HomeScreen* home = nullptr;
};

// The time of the last check that found the file whole.
QString lastCheck() {
    return SqliteFile().scalar(
        QStringLiteral("SELECT value FROM settings WHERE setting_key = 'last_health_check_at'"));
}

TEST_F(HomeHealthTest, AWholeFileShowsNoStripAndItsCheckIsRemembered) {
    startHome();
    // Waits until the health check has written last_health_check_at, then drains queued work so a
    // strip shown late would still be seen.
    waitUntil([] { return !lastCheck().isEmpty(); });
    drainPendingWork();
    EXPECT_EQ(visibleChild(home, QStringLiteral("damaged-database-strip")), nullptr);
}

TEST_F(HomeHealthTest, ADamagedFileIsToldAndRestoredFromABackupAfterARefusedOne) {
    // The backup is taken while the file holds the two seeded sheets, so restoring it brings back
    // the surnames Rossi and Verdi.
    const QString backup = QDir::current().absoluteFilePath(QStringLiteral("backup.zav"));
    DatabaseBackupService service;
    awaitTask(service.writeBackupFile(backup));
    // The data is then replaced by a single Bianchi sheet, so the grid shows which contents are in
    // force.
    SqliteFile().exec(
        QStringLiteral("DELETE FROM athlete_checks; DELETE FROM athlete_fields; DELETE FROM athlete_sheets;"
                       "INSERT INTO athlete_sheets (id, created_at, updated_at) VALUES "
                       "('d1', '2025-02-01T10:00:00.000', '2025-02-01T10:00:00.000');"
                       "INSERT INTO athlete_fields VALUES ('d1', 'cognome', 'Bianchi');"
                       "INSERT INTO athlete_checks VALUES ('d1', 'divTrad', 1)"));
    // The connection is closed before the file's bytes are altered. The damage goes to a page of
    // athlete_checks, while the sheet and field rows stay readable, as the Bianchi grid shows.
    awaitTask(AppDatabase::instance().close());
    damagePageOf(QStringLiteral("athlete_checks"));
    const QString notABackup = QDir::current().absoluteFilePath(QStringLiteral("other.zav"));
    writeFileBytes(notABackup, "non è un backup");
    FakeFileDialogs& dialogs = installFakeFileDialogs();
    // Two queued answers: the first restore gets the file that is not a backup, the second gets
    // the real backup.
    dialogs.openPathAnswers = {notABackup, backup};

    startHome();
    QWidget* strip = nullptr;
    waitUntil(
        [&] { return (strip = visibleChild(home, QStringLiteral("damaged-database-strip"))) != nullptr; });
    EXPECT_EQ(qobject_cast<NoticeStrip*>(strip)->text(),
              QStringLiteral("Il database è danneggiato: alcune schede potrebbero non essere leggibili. "
                             "Ripristina i dati da un backup."));
    EXPECT_EQ(gridSurnames(), QStringList{QStringLiteral("Bianchi")});
    drainPendingWork();
    // Snapshot of the damaged file, compared after the refused restore and against the copy kept
    // after the real restore.
    const QByteArray damaged = readFileBytes(databaseFilePath());
    auto* restore = buttonWithText(strip, QStringLiteral("Ripristina da backup"));
    ASSERT_NE(restore, nullptr);
    // The restore button must be reachable with Tab.
    EXPECT_TRUE(restore->focusPolicy() & Qt::TabFocus);

    restore->click();
    waitUntil([&] {
        return transientMessage(&stack) == QStringLiteral("Ripristino non riuscito: File ZAV non valido");
    });
    drainPendingWork();
    // A refused backup leaves the database file untouched and the strip visible and enabled for
    // another attempt.
    EXPECT_TRUE(readFileBytes(databaseFilePath()) == damaged);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_TRUE(strip->isEnabled());

    restore->click();
    waitUntil([&] { return transientMessage(&stack) == QStringLiteral("Database ripristinato"); });
    waitUntil([&] {
        return gridSurnames() == QStringList{QStringLiteral("Rossi"), QStringLiteral("Verdi")};
    });
    EXPECT_EQ(visibleChild(home, QStringLiteral("damaged-database-strip")), nullptr);
    // After the restore the folder holds exactly the live file and the damaged copy. Sorting by
    // name puts deduvere.sqlite first, because '.' sorts before the '_' of the
    // deduvere_danneggiato_ prefix.
    const QStringList folder = QDir(QStringLiteral("databases")).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(folder.size(), 2);
    EXPECT_EQ(folder.front(), QStringLiteral("deduvere.sqlite"));
    EXPECT_TRUE(folder.back().startsWith(QStringLiteral("deduvere_danneggiato_")));
    EXPECT_TRUE(readFileBytes(QStringLiteral("databases/") + folder.back()) == damaged);
}

} // namespace
