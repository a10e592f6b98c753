/*
 * Exercises the undo offers of a home screen shown in a bare PageStack: undoing a deletion with
 * the transient message's button or Ctrl+Z, and undoing a database import from its message or from
 * the toolbar. SetUp stores one athlete with one sheet and another with three, so the grid opens
 * with two cards. Helpers click cards, confirm dialogs, import an encrypted backup through faked
 * file dialogs and read the message bar by object name. Most checks take file.exactRows() before
 * an action and compare it after the undo, so an undo must bring back each row exactly. Other
 * tests cover when an offer ends, how a failed undo is reported and where keyboard focus lands.
 */
#include "core/backup/envelope/zav_backup_codec.h"
#include "core/storage/app_database.h"
#include "support/await_task.h"
#include "support/fake_file_dialogs.h"
#include "support/file_bytes.h"
#include "support/shown_home.h"
#include "support/sql_jobs.h"
#include "support/sqlite_file.h"
#include "support/widget_helpers.h"
#include "ui/editor/athlete_form_page.h"
#include "ui/home/athlete_card_view.h"
#include "ui/home/home_athlete_grid.h"
#include "ui/home/home_screen.h"
#include "ui/kit/card.h"
#include "ui/kit/page_stack.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;
using namespace Qt::StringLiterals;

namespace {

class UndoHomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The program's connection is opened before any row is written through the test's own
        // handle.
        awaitTask(openedConnection());
        file.exec(
            u"INSERT INTO settings VALUES ('technician_first_name', 'Giulia'), ('technician_last_name', 'Ferri')"_s);
        // One athlete with the single sheet a1, then three sheets b1 to b3 sharing another
        // surname.
        storeSheet(u"a1"_s, u"Alone"_s);
        for (const QString& id : {u"b1"_s, u"b2"_s, u"b3"_s})
            storeSheet(id, u"Bianchi"_s);
        // b2 carries 200000 random bytes of photo, so the exact row comparisons also cover a large
        // blob.
        file.exec(u"UPDATE athlete_sheets SET photo = randomblob(200000) WHERE id = 'b2'"_s);
    }

    void TearDown() override {
        // Pops every page, then drains the work those pops queued before the next test starts.
        stack.popAll();
        drainPendingWork();
    }

    void storeSheet(const QString& id, const QString& surname) {
        // The id's last character picks the day of both updated_at and dataScheda, so b3 gets day
        // 3 in each; ids must end in a single digit for the day to keep two digits.
        file.exec(
            u"INSERT INTO athlete_sheets (id, created_at, updated_at, author_first_name, author_last_name) "
            "VALUES ('%1', '2025-01-01T10:00:00.000', '2025-01-0%2T10:00:00.000', 'Giulia', 'Ferri');"
            "INSERT INTO athlete_fields VALUES ('%1', 'cognome', '%3'), ('%1', 'dataScheda', '2025-03-0%2')"_s
                .arg(id, id.right(1), surname));
    }

    void startHome() {
        // The wait returns once the home screen's first load has ended.
        home = showHome(stack);
        waitUntil([&] { return !home->isLoading(); });
    }

    AthleteCardView* cards() { return home->findChild<HomeAthleteGrid*>()->cardView(); }

    // The athletes of the grid with their number of sheets.
    QStringList shownAthletes() {
        QStringList shown;
        // Each entry is the group's first sheet's display name, ': ', and the card description up
        // to its first ' · ', which holds the sheet count; the athlete with three sheets reads '…:
        // 3 schede'.
        for (size_t i = 0; i < cards()->groups().size(); ++i)
            shown << cards()->groups()[i].front()->displayName() + u": "_s +
                         cards()->descriptionText(static_cast<int>(i)).section(u" · "_s, 0, 0);
        return shown;
    }

    void deleteCard(int card) {
        // Clicks the delete button drawn inside that card and confirms in the dialog, without
        // waiting for the deletion to finish.
        QTest::mouseClick(cards()->viewport(), Qt::LeftButton, {}, cards()->deleteButtonRect(card).center());
        QWidget* dialog = waitForTopLevel(u"confirm-dialog"_s);
        buttonWithText(dialog, u"Elimina"_s)->click();
    }

    // Two sheets of another coach, new to this database, as a backup file; its path.
    static QString writeVerdiBackup() {
        // Two sheets by another author, each with a surname and a sheet-date field, plus empty
        // lists for the other tables.
        const QByteArray payload =
            R"({"format":1,"athlete_sheets":[)"
            R"({"id":"x1","created_at":"2025-01-01T10:00:00.000","updated_at":"2025-01-01T10:00:00.000","photo":null,)"
            R"("author_first_name":"Luca","author_last_name":"Verdi","is_imported":0},)"
            R"({"id":"x2","created_at":"2025-01-02T10:00:00.000","updated_at":"2025-01-02T10:00:00.000","photo":null,)"
            R"("author_first_name":"Luca","author_last_name":"Verdi","is_imported":0}],"athlete_fields":[)"
            R"({"athlete_id":"x1","field_key":"cognome","value":"Verdi"},)"
            R"({"athlete_id":"x1","field_key":"dataScheda","value":"2025-02-01"},)"
            R"({"athlete_id":"x2","field_key":"cognome","value":"Verdi"},)"
            R"({"athlete_id":"x2","field_key":"dataScheda","value":"2025-02-02"}],)"
            R"("athlete_checks":[],"assessments":[],"settings":[]})";
        // The payload is encrypted with ZavBackupCodec before it is written to the current
        // directory, and the returned path is what the faked open dialog hands back.
        const QString backup = QDir::current().absoluteFilePath(u"verdi.zav"_s);
        writeFileBytes(backup, ZavBackupCodec().encrypt(payload));
        return backup;
    }

    // Imports the backup through the toolbar; the ids of the sheets added, in order.
    QStringList importVerdi(FakeFileDialogs& dialogs) {
        // The faked dialog answers the next open request with the backup's path.
        dialogs.openPathAnswers = {writeVerdiBackup()};
        home->findChild<QAbstractButton*>(u"import-database-button"_s)->click();
        // Done once the success message shows and the grid holds a third athlete.
        waitUntil([&] { return message() == u"Database importato"_s && shownAthletes().size() == 3; });
        // Imported sheets are read back by their import prefix, sorted by id, so callers can index
        // the two of them.
        return file.rows(u"SELECT id FROM athlete_sheets WHERE id LIKE 'import%' ORDER BY id"_s);
    }

    // Opens the sheet in the editor from the grid, through its athlete's sheets.
    AthleteFormPage* openInEditor(const QString& surname, const QString& id) {
        drainPendingWork(); // the lists read again after an import or an undo
        int card = 0;
        // Linear search for the first grid entry starting with surname; that surname must be
        // shown, or at() runs past the end.
        while (!shownAthletes().at(card).startsWith(surname))
            ++card;
        // A click below the card's centre opens the athlete's sheets as the second page.
        QTest::mouseClick(cards()->viewport(), Qt::LeftButton, {}, cards()->cardRect(card).center() + QPoint(0, 30));
        waitUntil([&] { return stack.depth() == 2; });
        // Lets the sheets page fill in before its card is looked up.
        drainPendingWork();
        auto* sheetCard = stack.top()->findChild<Card*>(u"sheet-card-"_s + id);
        // Return on a sheet card opens that sheet in the editor.
        QTest::keyClick(sheetCard, Qt::Key_Return);
        waitUntil([&] { return qobject_cast<AthleteFormPage*>(stack.top()) != nullptr; });
        return qobject_cast<AthleteFormPage*>(stack.top());
    }

    // Leaves the editor and the athlete's sheets for the grid, saving on the way.
    void backToGrid() {
        while (stack.depth() > 1)
            stack.pop();
        // Drains the work the pops queued, including the save made on leaving the editor, before
        // callers read the file or the grid.
        drainPendingWork();
    }

    QString message() {
        auto* label = stack.findChild<QLabel*>(u"transient-message"_s);
        // Empty whenever the label is missing or hidden, so a wait on a text cannot match a
        // message that has already gone.
        return label && label->isVisible() ? label->text() : QString();
    }

    // The message's button, when one shows.
    QPushButton* messageAction() {
        // Null when no action is visible, which tests use to check that no undo is offered.
        auto* button = stack.findChild<QPushButton*>(u"transient-message-action"_s);
        return button && button->isVisible() ? button : nullptr;
    }

    QTimer* messageTimer() { return stack.findChild<QTimer*>(u"transient-message-timer"_s); }

    void pressUndoKeys() {
        // Ctrl+Z goes to the window handle, so the window is activated first and the key press
        // waits until it is active.
        stack.activateWindow();
        waitUntil([&] { return stack.isActiveWindow(); });
        QTest::keyClick(stack.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    }

    SqliteFile file;
    PageStack stack;
    // Set by startHome; one test deletes it and builds a new one.
    HomeScreen* home = nullptr;
};

// Both cases run in order on one fixture: the state after the first undo is the start of the
// second case.
TEST_F(UndoHomeTest, ADeletionIsUndoneByItsButtonOrCtrlZ) {
    // card indexes the grid, message is the text expected after deleting it, and byKeys picks
    // Ctrl+Z over the message's button.
    const struct {
        int card;
        const char* message;
        bool byKeys;
    } cases[] = {
        {1, "Atleta eliminato", false},
        {0, "Scheda eliminata", true},
    };
    startHome();
    const QStringList athletes{u"Alone: 1 scheda"_s, u"Bianchi: 3 schede"_s};
    ASSERT_EQ(shownAthletes(), athletes);
    // Every row before any deletion; each undo must return the file to exactly these.
    const QStringList rows = file.exactRows();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        deleteCard(c.card);
        waitUntil([&] { return message() == QString::fromUtf8(c.message); });
        EXPECT_EQ(shownAthletes().size(), 1);
        ASSERT_NE(messageAction(), nullptr);
        EXPECT_EQ(messageAction()->text(), u"Annulla"_s);
        EXPECT_EQ(messageAction()->accessibleName(), u"Annulla"_s);
        EXPECT_TRUE(messageAction()->focusPolicy() & Qt::TabFocus);
        // The offer stays up for 10000 ms.
        EXPECT_EQ(messageTimer()->interval(), 10000);
        // Lets the deletion reach the file before the rows are compared.
        drainPendingWork();
        EXPECT_NE(file.exactRows(), rows);

        if (c.byKeys)
            pressUndoKeys();
        else
            messageAction()->click();
        waitUntil([&] { return shownAthletes() == athletes; });
        EXPECT_EQ(message(), QString());
        EXPECT_EQ(file.exactRows(), rows);
    }
}

// Only the newest deletion can be undone, and the offer lapses when the message's timer fires.
TEST_F(UndoHomeTest, TheOfferEndsWithItsTimeOrANewerDeletion) {
    startHome();
    deleteCard(0); // Alone
    waitUntil([&] { return message() == u"Scheda eliminata"_s; });
    deleteCard(0); // Bianchi, now first
    waitUntil([&] { return message() == u"Atleta eliminato"_s && shownAthletes().isEmpty(); });
    // Undoing the second deletion restores only the athlete with three sheets; the first deletion
    // stays done.
    messageAction()->click();
    waitUntil([&] { return shownAthletes() == QStringList{u"Bianchi: 3 schede"_s}; });

    deleteCard(0);
    waitUntil([&] { return message() == u"Atleta eliminato"_s; });
    // Restarting the timer at 0 ms ends the offer at once instead of after 10000 ms.
    messageTimer()->start(0);
    waitUntil([&] { return message().isEmpty(); });
    // Ctrl+Z after the offer has ended restores nothing.
    pressUndoKeys();
    drainPendingWork();
    EXPECT_TRUE(shownAthletes().isEmpty());
    // The rows kept for the undo are gone with the offer.
    awaitTask(AthleteRepository().restoreDeleted());
    EXPECT_EQ(file.scalar(u"SELECT count(*) FROM athlete_sheets"_s), u"0"_s);
}

// A restore that meets a conflicting row reports the database error, offers no further undo and
// leaves the file and the grid as they were.
TEST_F(UndoHomeTest, AFailedUndoIsSaidAndChangesNothing) {
    startHome();
    deleteCard(1);
    waitUntil([&] { return message() == u"Atleta eliminato"_s; });
    drainPendingWork();
    // A row reusing a deleted sheet's id, written straight into the file, so that the restore
    // breaks the unique id constraint.
    file.exec(u"INSERT INTO athlete_sheets (id, created_at, updated_at) VALUES ('b3', 'x', 'x')"_s);
    // Taken after the conflicting insert: the failed undo must leave the file at these rows.
    const QStringList rows = file.exactRows();
    messageAction()->click();
    waitUntil([&] {
        return message() == u"Ripristino non riuscito: UNIQUE constraint failed: athlete_sheets.id"_s;
    });
    EXPECT_EQ(messageAction(), nullptr);
    EXPECT_EQ(file.exactRows(), rows);
    EXPECT_EQ(shownAthletes(), QStringList{u"Alone: 1 scheda"_s});
}

TEST_F(UndoHomeTest, AnImportIsUndoneFromItsMessageOrTheToolbarUntilTheNextOneOrARestart) {
    const QString backup = writeVerdiBackup();
    FakeFileDialogs& dialogs = installFakeFileDialogs();
    startHome();
    auto* toolbarUndo = home->findChild<QPushButton*>(u"undo-import-button"_s);
    ASSERT_NE(toolbarUndo, nullptr);
    EXPECT_EQ(toolbarUndo->accessibleName(), u"Annulla importazione"_s);
    // The same backup is imported on each call, and the dialog's answer is set again each time
    // because a call uses it up.
    auto importBackup = [&] {
        if (auto* shown = stack.findChild<QWidget*>(u"transient-message-bar"_s))
            shown->hide(); // so that the message waited for is this import's
        dialogs.openPathAnswers = {backup};
        home->findChild<QAbstractButton*>(u"import-database-button"_s)->click();
        waitUntil([&] { return message() == u"Database importato"_s && shownAthletes().size() == 3; });
    };

    // Rows before any import; each undo must return the file to these.
    const QStringList rows = file.exactRows();
    const struct {
        const char* way;
        std::function<void()> undo;
    } ways[] = {
        {"the message's button", [&] { messageAction()->click(); }},
        {"the toolbar", [&] { toolbarUndo->click(); }},
    };
    // Each way imports afresh and then undoes, so the second way starts from the same rows as the
    // first.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        importBackup();
        ASSERT_NE(messageAction(), nullptr);
        EXPECT_EQ(messageAction()->text(), u"Annulla importazione"_s);
        EXPECT_TRUE(toolbarUndo->isVisible());
        way.undo();
        waitUntil([&] { return message() == u"Importazione annullata"_s && shownAthletes().size() == 2; });
        EXPECT_FALSE(toolbarUndo->isVisible());
        EXPECT_EQ(file.exactRows(), rows);
    }

    // An import adding nothing offers nothing, and ends the offer of the one before.
    importBackup();
    const QStringList imported = file.exactRows();
    // Importing the same backup again adds nothing, so no undo is offered and the first import's
    // undo is gone while its rows stay.
    importBackup();
    EXPECT_EQ(messageAction(), nullptr);
    EXPECT_FALSE(toolbarUndo->isVisible());
    EXPECT_EQ(file.exactRows(), imported);

    // Nor does a home screen started afterwards.
    file.exec(u"DELETE FROM athlete_sheets WHERE id LIKE 'import%'"_s);
    // The imported rows were deleted by hand, so this import adds sheets again and the toolbar
    // offers its undo.
    importBackup();
    EXPECT_TRUE(toolbarUndo->isVisible());
    drainPendingWork();
    // The home screen is destroyed and a fresh one built, which must not offer the earlier
    // import's undo.
    delete home;
    startHome();
    EXPECT_FALSE(home->findChild<QPushButton*>(u"undo-import-button"_s)->isVisible());
}

TEST_F(UndoHomeTest, UndoingAnImportKeepsTheSheetsSavedSinceOrOpenInTheEditor) {
    FakeFileDialogs& dialogs = installFakeFileDialogs();
    startHome();
    auto* toolbarUndo = home->findChild<QPushButton*>(u"undo-import-button"_s);

    // One sheet edited and saved since the import: it stays as saved, the other goes.
    QStringList added = importVerdi(dialogs);
    ASSERT_EQ(added.size(), 2);
    // Changes a field of the first imported sheet; leaving the editor below saves it, so the sheet
    // counts as changed since the import.
    openInEditor(u"Verdi"_s, added[0])->sheet()->setField(u"societa"_s, u"Arco Alto"_s);
    backToGrid();
    // Every row but the unchanged sheet's: after the undo, the file holds exactly these.
    const QStringList edited = file.exactRows({added[1]});
    toolbarUndo->click();
    waitUntil([&] { return message().startsWith(u"Importazione annullata"_s); });
    // The message counts the sheets kept because they changed after the import, one in this case.
    EXPECT_EQ(message(), u"Importazione annullata; 1 scheda modificata dopo l’importazione è stata mantenuta"_s);
    EXPECT_EQ(file.exactRows(), edited);
    // The unchanged imported sheet is gone from the file.
    EXPECT_EQ(file.rows(u"SELECT count(*) FROM athlete_sheets WHERE id = '%1'"_s.arg(added[1])), QStringList{u"0"_s});
    EXPECT_FALSE(toolbarUndo->isVisible());
    waitUntil([&] { return shownAthletes().contains(u"Verdi: 1 scheda"_s); });

    // A sheet open in the editor when the import is undone stays stored, and listed once it closes.
    file.exec(u"DELETE FROM athlete_sheets WHERE id LIKE 'import%'"_s);
    // Second round, after the imported rows were removed by hand so that the import adds two
    // sheets again.
    added = importVerdi(dialogs);
    ASSERT_EQ(added.size(), 2);
    // The second imported sheet stays open, unedited, in the editor while the undo runs.
    openInEditor(u"Verdi"_s, added[1]);
    ASSERT_NE(messageAction(), nullptr);
    messageAction()->click();
    waitUntil([&] { return message().startsWith(u"Importazione annullata"_s); });
    EXPECT_EQ(message(), u"Importazione annullata; 1 scheda modificata dopo l’importazione è stata mantenuta"_s);
    backToGrid();
    // Of the imported sheets, only the one that was open remains.
    EXPECT_EQ(file.rows(u"SELECT id FROM athlete_sheets WHERE id LIKE 'import%'"_s), QStringList{added[1]});
    EXPECT_TRUE(shownAthletes().contains(u"Verdi: 1 scheda"_s));
}

TEST_F(UndoHomeTest, DeletingAnImportedSheetEndsTheImportsUndo) {
    FakeFileDialogs& dialogs = installFakeFileDialogs();
    startHome();
    auto* toolbarUndo = home->findChild<QPushButton*>(u"undo-import-button"_s);
    importVerdi(dialogs);
    EXPECT_TRUE(toolbarUndo->isVisible());
    // Index of the imported athlete's card in the grid.
    int verdi = 0;
    while (!shownAthletes().at(verdi).startsWith(u"Verdi"_s))
        ++verdi;
    deleteCard(verdi);
    waitUntil([&] { return message() == u"Atleta eliminato"_s; });
    EXPECT_FALSE(toolbarUndo->isVisible());
}

// The window's focus, whether or not the window is active after a dialog.
bool focusedOn(PageStack& stack, AthleteCardView* cards, const QString& surname) {
    // currentIndex is negative when no card is current, which the check rules out before it
    // indexes groups.
    const int current = cards->currentIndex();
    return stack.focusWidget() == cards && current >= 0 &&
           cards->groups()[static_cast<size_t>(current)].front()->displayName().startsWith(surname);
}

TEST_F(UndoHomeTest, TheFocusComesBackToTheCardOfAnUndoneDeletion) {
    startHome();
    deleteCard(1);
    waitUntil([&] { return message() == u"Atleta eliminato"_s; });
    pressUndoKeys();
    waitUntil([&] { return shownAthletes().size() == 2; });
    // Focus returns to the restored athlete's card, checked through focusWidget, which works
    // whether or not the window is active.
    waitUntil([&] { return focusedOn(stack, cards(), u"Bianchi"_s); });
}

TEST_F(UndoHomeTest, TheFocusComesBackToTheCardOfTheAthleteLeft) {
    startHome();
    stack.activateWindow();
    waitUntil([&] { return stack.isActiveWindow(); });
    // Opens the sheets of the athlete with three sheets, the second card.
    QTest::mouseClick(cards()->viewport(), Qt::LeftButton, {}, cards()->cardRect(1).center() + QPoint(0, 30));
    waitUntil([&] { return stack.depth() == 2; });
    stack.pop();
    drainPendingWork(); // the page closed is deleted from the event loop
    // After the pop, focus rests on the card of the athlete whose page was closed.
    EXPECT_TRUE(focusedOn(stack, cards(), u"Bianchi"_s));
}

} // namespace
