/*
 * Drives the full application window against a SQLite file whose program connection is made to
 * refuse writes. It checks how the home screen, the sheet picker and the athlete editor report
 * failed saves and deletions, and how they recover from them. Each Cause pairs a statement that
 * starts the failure with one that ends it, plus the error text the program appends to its
 * messages. StorageFailureTest runs each test once per cause through gtest's value parameters.
 * Tests store rows through the test's own SqliteFile, start the window, click their way to a page,
 * start the cause, act, then stop the cause and check that the next action succeeds.
 */
#include "core/storage/app_database.h"
#include "support/await_task.h"
#include "support/sql_jobs.h"
#include "support/sqlite_file.h"
#include "support/widget_helpers.h"
#include "ui/deduvere_app.h"
#include "ui/editor/athlete_form_page.h"
#include "ui/editor/form_fields.h"
#include "ui/home/athlete_card_view.h"
#include "ui/home/athlete_sheet_picker.h"
#include "ui/home/home_athlete_grid.h"
#include "ui/home/home_screen.h"
#include "ui/kit/card.h"
#include "ui/kit/page_stack.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;

namespace {

// What makes every write of the program's connection fail, and what ends it.
struct Cause {
    // Shown by PrintTo and used as the suffix of each instantiated test's name.
    const char* name;
    std::function<QString(SqliteFile&)> start; // the statement to run on the program's connection
    // Statement run on the program's connection to lift the failure again.
    const char* stop;
    // Text that follows the action's prefix in the message shown when this cause makes a write
    // fail, joined as failure() does.
    const char* error;
};

// query_only makes the connection refuse every statement that changes the file, while reads keep
// working.
const Cause readOnly{"ReadOnly", [](SqliteFile&) { return QStringLiteral("PRAGMA query_only = 1"); },
                     "PRAGMA query_only = 0", "il file dei dati è di sola lettura"};
// No page beyond those the file has now: a disk with no room left.
const Cause diskFull{"DiskFull",
                     [](SqliteFile& file) {
                         // Caps the file at its current page count, read through the test's own
                         // handle: a file of 40 pages gets max_page_count = 40, so any write
                         // needing a 41st page fails.
                         return QStringLiteral("PRAGMA max_page_count = %1")
                             .arg(file.scalar(QStringLiteral("PRAGMA page_count")));
                     },
                     "PRAGMA max_page_count = 1073741823", "spazio su disco esaurito"};

// gtest calls this to print the parameter in failure output, so only the cause's name shows.
void PrintTo(const Cause& cause, std::ostream* out) {
    *out << cause.name;
}

// Runs a statement on the program's own connection.
void onProgramConnection(const QString& sql) {
    const auto database = awaitTask(openedConnection());
    awaitTask(executeSql(*database, sql));
}

class StorageFailureTest : public ::testing::TestWithParam<Cause> {
protected:
    void SetUp() override {
        // Pages of 4 KiB, as files were made before: the small writes below then need new pages,
        // which a disk without room refuses; the larger pages of new files would take them in.
        file.exec(QStringLiteral("PRAGMA page_size = 4096; PRAGMA user_version = 0"));
        // The program opens its connection here, after the page size is set and before the
        // settings rows are written through the test's handle.
        awaitTask(openedConnection());
        file.exec(QStringLiteral("INSERT INTO settings VALUES ('technician_first_name', 'Giulia'), "
                                 "('technician_last_name', 'Ferri')"));
    }

    void TearDown() override {
        // Both causes are lifted whatever the parameter, so the next test does not start with
        // writes refused or the file capped.
        onProgramConnection(QString::fromLatin1(readOnly.stop));
        onProgramConnection(QString::fromLatin1(diskFull.stop));
        // The window goes first, then drainPendingWork processes what its teardown left queued.
        window.reset();
        drainPendingWork();
    }

    void storeSheet(const QString& id, const QString& updatedAt) {
        // created_at and updated_at both take updatedAt, and one field row gives the sheet a
        // surname.
        file.exec(QStringLiteral(
                      "INSERT INTO athlete_sheets (id, created_at, updated_at) VALUES ('%1', '%2', '%2');"
                      "INSERT INTO athlete_fields VALUES ('%1', 'cognome', 'Bianchi')")
                      .arg(id, updatedAt));
    }

    void startWindow() {
        window = std::make_unique<DeduvereApp>();
        window->show();
        // Returns once the home screen has finished its first load, so the grid has its cards.
        waitUntil([&] { return !home()->isLoading(); });
    }

    // start receives the test's handle so a cause can read the file's state, as diskFull does,
    // before its statement runs on the program's connection.
    void startCause() { onProgramConnection(GetParam().start(file)); }
    void stopCause() { onProgramConnection(QString::fromLatin1(GetParam().stop)); }
    // Expected message text: the action's prefix followed by the cause's error text.
    QString failure(const char* action) {
        return QString::fromUtf8(action) + QString::fromUtf8(GetParam().error);
    }

    HomeScreen* home() { return window->homeScreen(); }
    PageStack* pages() { return window->findChild<PageStack*>(); }
    AthleteCardView* cards() { return home()->findChild<HomeAthleteGrid*>()->cardView(); }

    void openPicker() {
        // The click lands 30 px below the centre of the first card and opens that athlete's sheet
        // picker, which the wait then finds on top of the page stack.
        QTest::mouseClick(cards()->viewport(), Qt::LeftButton, {},
                          cards()->cardRect(0).center() + QPoint(0, 30));
        waitUntil([&] { return qobject_cast<AthleteSheetPicker*>(pages()->top()) != nullptr; });
    }

    // The editor of sheet id, opened from its card in the picker.
    AthleteFormPage* openEditor(const QString& id) {
        openPicker();
        // Picker cards are found by the object name sheet-card- plus the sheet id; the click lands
        // 20 px in from the left and 10 px above the card's bottom edge.
        auto* card = pages()->top()->findChild<Card*>(QStringLiteral("sheet-card-") + id);
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, card->height() - 10));
        waitUntil([&] { return qobject_cast<AthleteFormPage*>(pages()->top()) != nullptr; });
        return qobject_cast<AthleteFormPage*>(pages()->top());
    }

    QPlainTextEdit* notes(AthleteFormPage* page) {
        // The notes field's editor is cast statically, so that field must use a QPlainTextEdit.
        return static_cast<QPlainTextEdit*>(
            page->findChild<FormField*>(QStringLiteral("field-notePreliminari"))->editor());
    }

    QLabel* message() { return window->findChild<QLabel*>(QStringLiteral("transient-message")); }

    // Waits for the transient message to show text, after hiding the one shown now.
    void expectMessage(const std::function<void()>& action, const QString& text) {
        // Hiding first keeps a message left visible by an earlier step from satisfying the wait
        // below.
        if (message())
            message()->hide();
        action();
        waitUntil([&] { return message() && message()->isVisible(); });
        EXPECT_EQ(message()->text(), text);
    }

    QString storedNotes(const QString& id) {
        // While no save has reached the file, the checks below expect QString() from this query.
        return file.scalar(
            QStringLiteral(
                "SELECT value FROM athlete_fields WHERE athlete_id = '%1' AND field_key = 'notePreliminari'")
                .arg(id));
    }

    QStringList listedIds() {
        QStringList ids;
        // Ids in the order the home screen keeps its summaries.
        for (const auto& sheet : home()->summaries())
            ids << sheet->id();
        return ids;
    }

    SqliteFile file;
    std::unique_ptr<DeduvereApp> window;
    // Larger than the free room of any page, so that storing it needs new pages.
    const QString longNotes = QString(30000, QLatin1Char('n'));
};

// Both the automatic save of an edit and the explicit save button fail and leave the file
// untouched; after stopCause one keystroke saves the whole text.
TEST_P(StorageFailureTest, EditorSavesThatFailAreShownAndTheNextSaveStoresEverything) {
    storeSheet(QStringLiteral("s1"), QStringLiteral("2025-01-01T10:00:00.000"));
    startWindow();
    AthleteFormPage* page = openEditor(QStringLiteral("s1"));
    startCause();

    // Inserting the 30000-character text sets off a save that the cause refuses.
    expectMessage([&] { notes(page)->insertPlainText(longNotes); }, failure("Salvataggio non riuscito: "));
    EXPECT_EQ(storedNotes(QStringLiteral("s1")), QString());
    expectMessage([&] { buttonWithText(page, QStringLiteral("Salva"))->click(); },
                  failure("Salvataggio non riuscito: "));
    EXPECT_EQ(storedNotes(QStringLiteral("s1")), QString());

    // Once the cause is gone, the next edit's save stores the earlier edit as well.
    stopCause();
    // One more character starts a new save, which must also carry the long text refused before.
    QTest::keyClicks(notes(page), QStringLiteral("!"));
    // The stored value must be 30000 'n' characters followed by '!'.
    waitUntil([&] { return storedNotes(QStringLiteral("s1")) == longNotes + QStringLiteral("!"); });
}

TEST_P(StorageFailureTest, ClosingTheWindowAfterAFailedSaveAsksFirst) {
    storeSheet(QStringLiteral("s1"), QStringLiteral("2025-01-01T10:00:00.000"));
    startWindow();
    AthleteFormPage* page = openEditor(QStringLiteral("s1"));
    startCause();
    notes(page)->insertPlainText(longNotes);

    // A failed save still pending, so closing asks for confirmation instead of closing.
    window->close();
    QWidget* dialog = waitForTopLevel(QStringLiteral("confirm-dialog"));
    QStringList texts;
    // The dialog's labels in order: the question, then the same failure text the message showed.
    for (QLabel* label : dialog->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("Chiudere comunque?"), failure("Salvataggio non riuscito: ")}));
    // Cancelling keeps the window open with the editor still on top.
    buttonWithText(dialog, QStringLiteral("Annulla"))->click();
    waitUntil([&] { return !visibleTopLevel(QStringLiteral("confirm-dialog")); });
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(pages()->top(), page);

    // Closing once more after the cause is gone stores the edit and closes without asking.
    stopCause();
    window->close();
    waitUntil([&] { return !window->isVisible(); });
    EXPECT_EQ(visibleTopLevel(QStringLiteral("confirm-dialog")), nullptr);
    // Waits for every job the program has issued, so the read below sees the save made on close.
    AppDatabase::instance().waitForIssuedJobs();
    EXPECT_EQ(storedNotes(QStringLiteral("s1")), longNotes);
}

// Confirming the close shuts the window, and the refused edit never reaches the file, even after
// all issued jobs finish.
TEST_P(StorageFailureTest, ClosingAnywayLeavesTheFileAsItWas) {
    storeSheet(QStringLiteral("s1"), QStringLiteral("2025-01-01T10:00:00.000"));
    startWindow();
    AthleteFormPage* page = openEditor(QStringLiteral("s1"));
    startCause();
    notes(page)->insertPlainText(longNotes);
    window->close();
    QWidget* dialog = waitForTopLevel(QStringLiteral("confirm-dialog"));
    buttonWithText(dialog, QStringLiteral("Chiudi"))->click();
    waitUntil([&] { return !window->isVisible(); });
    AppDatabase::instance().waitForIssuedJobs();
    EXPECT_EQ(storedNotes(QStringLiteral("s1")), QString());
}

// Creating a sheet while writes fail shows the failure, adds nothing to the list or the file, and
// leaves only the home screen on the stack.
TEST_P(StorageFailureTest, ANewSheetWhoseSaveFailsIsNeitherListedNorOpened) {
    storeSheet(QStringLiteral("s1"), QStringLiteral("2025-01-01T10:00:00.000"));
    // The new sheet carries the photo: more than the free room of any page.
    file.exec(QStringLiteral("UPDATE athlete_sheets SET photo = randomblob(200000)"));
    startWindow();
    openPicker();
    startCause();
    expectMessage([&] { buttonWithText(pages()->top(), QStringLiteral("Nuova scheda"))->click(); },
                  failure("Salvataggio non riuscito: "));
    EXPECT_EQ(listedIds(), QStringList{QStringLiteral("s1")});
    // Depth 1: the picker has closed and no editor opened.
    EXPECT_EQ(pages()->depth(), 1);
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT count(*) FROM athlete_sheets")), QStringLiteral("1"));

    stopCause();
    // Opened again, since the failed creation left only the home screen.
    openPicker();
    buttonWithText(pages()->top(), QStringLiteral("Nuova scheda"))->click();
    waitUntil([&] { return qobject_cast<AthleteFormPage*>(pages()->top()) != nullptr; });
    // With the cause stopped, creation works: the editor opens, and both the home screen and the
    // file hold two sheets.
    EXPECT_EQ(home()->summaries().size(), 2u);
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT count(*) FROM athlete_sheets")), QStringLiteral("2"));
}

// Each cause gives its own instance of every test above.
INSTANTIATE_TEST_SUITE_P(Causes, StorageFailureTest, ::testing::Values(readOnly, diskFull),
                         [](const auto& test) { return std::string(test.param.name); });

// A delete needs no room, so only a read-only file makes it fail.
using DeleteFailureTest = StorageFailureTest;

// Three sheets with one surname, newest first by updated_at, which is the order listedIds returns.
TEST_P(DeleteFailureTest, SheetsWhoseDeleteFailsAreBackInTheGridAndThePicker) {
    storeSheet(QStringLiteral("b1"), QStringLiteral("2025-01-03T10:00:00.000"));
    storeSheet(QStringLiteral("b2"), QStringLiteral("2025-01-02T10:00:00.000"));
    storeSheet(QStringLiteral("b3"), QStringLiteral("2025-01-01T10:00:00.000"));
    startWindow();
    const QStringList listed = listedIds();
    ASSERT_EQ(listed, (QStringList{"b1", "b2", "b3"}));
    startCause();

    // One sheet from the picker: the picker stays open with the sheet.
    openPicker();
    // The middle sheet's card, whose delete button asks for confirmation before deleting.
    auto* card = pages()->top()->findChild<Card*>(QStringLiteral("sheet-card-b2"));
    buttonWithText(card, QStringLiteral("Elimina scheda"))->click();
    QWidget* dialog = waitForTopLevel(QStringLiteral("confirm-dialog"));
    expectMessage([&] { buttonWithText(dialog, QStringLiteral("Elimina"))->click(); },
                  failure("Eliminazione non riuscita: "));
    EXPECT_EQ(listedIds(), listed);
    // Depth 2: the picker is still on top of the home screen.
    EXPECT_EQ(pages()->depth(), 2);
    // Popped by hand to reach the grid for the second attempt.
    pages()->pop();

    // The whole athlete from the grid.
    waitUntil([&] { return pages()->depth() == 1; });
    // The grid's only card belongs to this athlete, and its delete button deletes all of the
    // athlete's sheets.
    QTest::mouseClick(cards()->viewport(), Qt::LeftButton, {}, cards()->deleteButtonRect(0).center());
    dialog = waitForTopLevel(QStringLiteral("confirm-dialog"));
    expectMessage([&] { buttonWithText(dialog, QStringLiteral("Elimina"))->click(); },
                  failure("Eliminazione non riuscita: "));
    EXPECT_EQ(listedIds(), listed);
    // One group of three sheets: the failed deletion dropped no sheet from the grid either.
    ASSERT_EQ(cards()->groups().size(), 1u);
    EXPECT_EQ(cards()->groups()[0].size(), 3u);
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT count(*) FROM athlete_sheets")), QStringLiteral("3"));

    stopCause();
    // With writes allowed again, the same grid deletion succeeds; the wait reads the file until no
    // sheet is left.
    QTest::mouseClick(cards()->viewport(), Qt::LeftButton, {}, cards()->deleteButtonRect(0).center());
    dialog = waitForTopLevel(QStringLiteral("confirm-dialog"));
    buttonWithText(dialog, QStringLiteral("Elimina"))->click();
    waitUntil([&] {
        return file.scalar(QStringLiteral("SELECT count(*) FROM athlete_sheets")) == QStringLiteral("0");
    });
    EXPECT_TRUE(home()->summaries().empty());
}

INSTANTIATE_TEST_SUITE_P(Causes, DeleteFailureTest, ::testing::Values(readOnly),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
