/*
 * Exercises the home screen and the main window through real widgets, real key and mouse events
 * and a real SQLite file, checking results both on screen and by querying the file. The fixture
 * opens the connection, seeds settings and sheets with SQL and puts a home screen on a page stack.
 * TearDown pops every page and drains queued work so each test leaves no jobs behind. The tests
 * cover the first-start technician dialog, a file that cannot be opened, and deleting, creating
 * and editing sheets. They also cover backups with and without a password, closing the window
 * during an edit, unreadable sheets and the theme at first show.
 */
#include "core/storage/app_database.h"
#include "support/await_task.h"
#include "support/fake_file_dialogs.h"
#include "support/shown_home.h"
#include "support/sql_jobs.h"
#include "support/sqlite_file.h"
#include "support/widget_helpers.h"
#include "ui/deduvere_app.h"
#include "ui/dialogs/technician_dialog.h"
#include "ui/editor/athlete_form_page.h"
#include "ui/editor/form_fields.h"
#include "ui/home/athlete_card_view.h"
#include "ui/home/athlete_sheet_picker.h"
#include "ui/home/home_athlete_grid.h"
#include "ui/home/home_screen.h"
#include "ui/home/photo_thumbnails.h"
#include "ui/kit/layout/aspect_grid.h"
#include "ui/kit/card.h"
#include "ui/kit/page_stack.h"
#include "ui/kit/text_field.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_toggle.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;

namespace {

class HomeScreenTest : public ::testing::Test {
protected:
    // Every test starts with an opened connection.
    void SetUp() override { awaitTask(openedConnection()); }
    // Popping all pages and draining queued work keeps any save or load from outliving the test.
    void TearDown() override {
        stack.popAll();
        drainPendingWork();
    }

    // With a stored technician, later starts skip the first-start dialog.
    void storeTechnician() {
        file.exec(QStringLiteral("INSERT INTO settings VALUES ('technician_first_name', 'Giulia'), "
                                 "('technician_last_name', 'Ferri')"));
    }

    // Inserts a sheet with its surname and dataScheda fields. The day of updated_at is the id's
    // last character, so "s1" gives 2025-01-01 and "b3" gives 2025-01-03, and higher digits are
    // more recent. That character must be a digit from 1 to 9, and the values must contain no
    // single quote, since they are placed straight into the SQL.
    void storeSheet(const QString& id, const QString& surname, const QString& date) {
        file.exec(QStringLiteral("INSERT INTO athlete_sheets (id, created_at, updated_at, author_first_name, author_last_name) "
                                 "VALUES ('%1', '2025-01-01T10:00:00.000', '2025-01-0%2T10:00:00.000', 'Giulia', 'Ferri');"
                                 "INSERT INTO athlete_fields VALUES ('%1', 'cognome', '%3'), ('%1', 'dataScheda', '%4')")
                      .arg(id)
                      .arg(id.right(1))
                      .arg(surname, date));
    }

    // A home screen on a page stack, shown once its sheets are loaded.
    HomeScreen& startHome() {
        // Sets home, which the helpers below read, so they are usable only after this call.
        home = showHome(stack);
        return *home;
    }

    void waitLoaded() { waitUntil([&] { return !home->isLoading(); }); }

    // The card view inside the home grid, from which groups, card rectangles and delete buttons
    // are read.
    AthleteCardView* cards() { return home->findChild<HomeAthleteGrid*>()->cardView(); }

    // Returns the query's single value as text, so counts are compared as strings such as "4".
    QString count(const char* sql) { return file.scalar(QString::fromLatin1(sql)); }

    // Returns a named top-level dialog only once it is active, so QTest key clicks sent to it land
    // there.
    QWidget* waitForDialog(const char* name) {
        QWidget* dialog = waitForTopLevel(QString::fromLatin1(name));
        // Its keys go to it once it is the active window, as the window manager makes it.
        waitUntil([&] { return dialog->isActiveWindow(); });
        return dialog;
    }

    SqliteFile file;
    PageStack stack;
    HomeScreen* home = nullptr;
};

TEST_F(HomeScreenTest, FirstStartAsksTheTechnicianAndNothingElseClosesTheDialog) {
    file.exec(QStringLiteral("INSERT INTO athlete_sheets (id, created_at, updated_at) VALUES ('old', '2025-01-01T10:00:00.000', '2025-01-01T10:00:00.000')"));
    startHome();
    auto* dialog = qobject_cast<TechnicianDialog*>(waitForDialog("technician-dialog"));
    ASSERT_NE(dialog, nullptr);
    // The load stays pending while the technician is unknown.
    EXPECT_TRUE(home->isLoading());

    // Saving with both fields empty marks each one as required.
    buttonWithText(dialog, QStringLiteral("Salva"))->click();
    const auto fields = dialog->findChildren<TextField*>();
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[0]->error(), QStringLiteral("Campo obbligatorio"));
    EXPECT_EQ(fields[1]->error(), QStringLiteral("Campo obbligatorio"));
    // Neither Escape nor an explicit close gets rid of the dialog while the technician is unknown.
    QTest::keyClick(dialog, Qt::Key_Escape);
    dialog->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->isVisible());

    // Surrounding spaces are typed on purpose; the stored values below have none, so the input is
    // trimmed.
    QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("technician-last-name")), QStringLiteral(" Ferri "));
    buttonWithText(dialog, QStringLiteral("Salva"))->click();
    EXPECT_TRUE(dialog->isVisible()); // the name is still missing
    EXPECT_EQ(fields[0]->error(), QString());
    QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("technician-first-name")), QStringLiteral("  Giulia"));
    buttonWithText(dialog, QStringLiteral("Salva"))->click();
    waitLoaded();
    // The daily health check may have stored its time by now.
    EXPECT_EQ(file.rows(QStringLiteral(
                  "SELECT setting_key, value FROM settings WHERE setting_key LIKE 'technician%' "
                  "ORDER BY setting_key")),
              (QStringList{"technician_first_name|Giulia", "technician_last_name|Ferri"}));
    // The existing sheet without an author receives the newly stored technician's names, surname
    // first.
    EXPECT_EQ(count("SELECT author_last_name || ' ' || author_first_name FROM athlete_sheets"), QStringLiteral("Ferri Giulia"));
}

// Counts the keys and shortcuts that reach anything inside a widget.
class KeysReaching : public QObject {
public:
    // Filters every event of the application for as long as this object lives; the destructor
    // removes the filter.
    explicit KeysReaching(QWidget* beneath)
        : beneath_(beneath) {
        qApp->installEventFilter(this);
    }
    ~KeysReaching() override { qApp->removeEventFilter(this); }

    int count = 0;

protected:
    // Shortcut events can go to objects that are not widgets, so the owner is found by walking up
    // the parents to the nearest widget before testing whether it lies inside the watched one.
    // Returning false lets every event go on to its target.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::Shortcut;
        QObject* owner = watched;
        while (owner && !owner->isWidgetType())
            owner = owner->parent();
        if (key && owner && (owner == beneath_ || beneath_->isAncestorOf(static_cast<QWidget*>(owner))))
            ++count;
        return false;
    }

private:
    QWidget* beneath_;
};

TEST_F(HomeScreenTest, KeysUnderTheFirstStartBackdropReachNothing) {
    startHome();
    auto* dialog = waitForDialog("technician-dialog");
    // The coach brings the main window forward while the dialog is open, and types.
    stack.activateWindow();
    // The keys are sent only once the main window is active, so they really go to it.
    waitUntil([&] { return stack.isActiveWindow(); });
    const KeysReaching reaching(home);
    // Tab, Space, Ctrl+N, Ctrl+F, Return and a letter are sent to the window handle, as the
    // platform would deliver them.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Tab, Qt::NoModifier}, {Qt::Key_Space, Qt::NoModifier},
                                         {Qt::Key_N, Qt::ControlModifier}, {Qt::Key_F, Qt::ControlModifier},
                                         {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_A, Qt::NoModifier}})
        QTest::keyClick(stack.windowHandle(), key, modifiers);
    QCoreApplication::processEvents();
    // None of the keys reached the home screen, no page was pushed, the dialog stayed and no sheet
    // was created.
    EXPECT_EQ(reaching.count, 0);
    EXPECT_EQ(stack.depth(), 1);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(count("SELECT count(*) FROM athlete_sheets"), QStringLiteral("0"));

    // The start then goes on, so that nothing is left waiting.
    QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("technician-first-name")), QStringLiteral("Giulia"));
    QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("technician-last-name")), QStringLiteral("Ferri"));
    buttonWithText(dialog, QStringLiteral("Salva"))->click();
    waitLoaded();
}

TEST_F(HomeScreenTest, AFileThatCannotBeOpenedIsToldAndRiprovaOpensTheFileThenInItsPlace) {
    // The connection is closed so that the file can be overwritten with 4096 bytes that are not a
    // database.
    awaitTask(AppDatabase::instance().close());
    const QByteArray junk(4096, 'x');
    {
        QFile database(databaseFilePath());
        ASSERT_TRUE(database.open(QIODevice::WriteOnly | QIODevice::Truncate));
        database.write(junk);
    }
    startHome();
    auto* error = home->findChild<QLabel*>(QStringLiteral("home-error"));
    ASSERT_NE(error, nullptr);
    waitUntil([&] { return error->isVisible(); });
    EXPECT_EQ(error->text(), QStringLiteral("Impossibile leggere o salvare i dati del tecnico: il file dei dati non è "
                                            "un database di Deduvere o è danneggiato"));
    // The failed open did not rewrite the file: its bytes are still the junk.
    QFile database(databaseFilePath());
    ASSERT_TRUE(database.open(QIODevice::ReadOnly));
    EXPECT_EQ(database.readAll(), junk);
    database.close();

    // The coach moves the file away; the next try makes a new one and asks who the technician is.
    ASSERT_TRUE(QFile::rename(databaseFilePath(), databaseFilePath() + QStringLiteral(".rotto")));
    // With nothing at the path, retrying makes a new empty database, so the technician dialog
    // appears and the list ends up empty.
    buttonWithText(home, QStringLiteral("Riprova"))->click();
    auto* dialog = qobject_cast<TechnicianDialog*>(waitForDialog("technician-dialog"));
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("technician-first-name")), QStringLiteral("Giulia"));
    QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("technician-last-name")), QStringLiteral("Ferri"));
    buttonWithText(dialog, QStringLiteral("Salva"))->click();
    waitLoaded();
    EXPECT_TRUE(home->summaries().empty());
    EXPECT_EQ(SqliteFile().scalar(QStringLiteral("SELECT value FROM settings WHERE setting_key = 'technician_last_name'")),
              QStringLiteral("Ferri"));
}

TEST_F(HomeScreenTest, LaterStartsShowTheSheetsDirectly) {
    storeTechnician();
    storeSheet(QStringLiteral("s1"), QStringLiteral("Rossi"), QStringLiteral("2025-03-05"));
    // A second sheet with no author and no fields.
    file.exec(QStringLiteral("INSERT INTO athlete_sheets (id, created_at, updated_at) "
                             "VALUES ('old', '2025-01-01T10:00:00.000', '2025-01-01T10:00:00.000')"));
    startHome();
    waitLoaded();
    EXPECT_EQ(visibleTopLevel(QStringLiteral("technician-dialog")), nullptr);
    // Two summaries, shown in two groups.
    ASSERT_EQ(home->summaries().size(), 2u);
    EXPECT_EQ(cards()->groups().size(), 2u);
    // A sheet without author gets the technician's names once the sheets are listed.
    waitUntil([&] { return count("SELECT author_last_name || ' ' || author_first_name FROM athlete_sheets WHERE id = 'old'") ==
                           QStringLiteral("Ferri Giulia"); });
}

TEST_F(HomeScreenTest, DeleteDialogTextsAndOutcomes) {
    storeTechnician();
    storeSheet(QStringLiteral("a1"), QStringLiteral("Alone"), QStringLiteral("2025-03-01"));
    // Three sheets with the same surname form one athlete; their dates follow the id digit, so b2
    // gets 2025-03-02.
    for (const char* id : {"b1", "b2", "b3"})
        storeSheet(QString::fromLatin1(id), QStringLiteral("Bianchi"), QStringLiteral("2025-03-0%1").arg(id[1]));
    startHome();
    waitLoaded();
    ASSERT_EQ(cards()->groups().size(), 2u); // Alone, Bianchi

    // Each case clicks a card's delete button, checks the dialog's title and text, answers and
    // waits for the remaining sheet count. Cancelling by button, by Escape or by a click on the
    // scrim keeps all 4 sheets. Elimina on the athlete card removes its 3, leaving 1, and then
    // Elimina on the lone sheet leaves 0.
    const struct {
        int card;
        const char* title;
        const char* text;
        const char* answer;
        const char* remaining;
    } cases[] = {
        {1, "Eliminare l’atleta?", "3 schede verranno eliminate definitivamente.", "Annulla", "4"},
        {1, "Eliminare l’atleta?", "3 schede verranno eliminate definitivamente.", "Escape", "4"},
        {1, "Eliminare l’atleta?", "3 schede verranno eliminate definitivamente.", "outside", "4"},
        {1, "Eliminare l’atleta?", "3 schede verranno eliminate definitivamente.", "Elimina", "1"},
        {0, "Eliminare la scheda?", "1 schede verranno eliminate definitivamente.", "Elimina", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        QTest::mouseClick(cards()->viewport(), Qt::LeftButton, {}, cards()->deleteButtonRect(c.card).center());
        QWidget* dialog = waitForDialog("confirm-dialog");
        QStringList texts;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            texts << label->text();
        EXPECT_EQ(texts, (QStringList{QString::fromUtf8(c.title), QString::fromUtf8(c.text)}));
        // Escape and "outside" are not buttons, so they are answered by a key or by a click on the
        // backdrop at (5, 5).
        if (QString::fromLatin1(c.answer) == QStringLiteral("Escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (QString::fromLatin1(c.answer) == QStringLiteral("outside"))
            QTest::mouseClick(visibleChild(&stack, QStringLiteral("dialog-scrim")), Qt::LeftButton, {}, QPoint(5, 5));
        else
            buttonWithText(dialog, QString::fromLatin1(c.answer))->click();
        // The row count and the closed dialog are waited for together; then the home list must
        // catch up to the same count.
        waitUntil([&] { return count("SELECT count(*) FROM athlete_sheets") == QString::fromLatin1(c.remaining) &&
                               !visibleTopLevel(QStringLiteral("confirm-dialog")); });
        waitUntil([&] { return home->summaries().size() == QString::fromLatin1(c.remaining).toUInt(); });
        // No answer leaves a page pushed.
        EXPECT_EQ(stack.depth(), 1);
    }
    // The fields of the deleted sheets are removed with them.
    EXPECT_EQ(count("SELECT count(*) FROM athlete_fields"), QStringLiteral("0"));
}

TEST_F(HomeScreenTest, DeletingASheetInThePickerClosesIt) {
    storeTechnician();
    for (const char* id : {"b1", "b2", "b3"})
        storeSheet(QString::fromLatin1(id), QStringLiteral("Bianchi"), QStringLiteral("2025-03-0%1").arg(id[1]));
    startHome();
    waitLoaded();
    // A click 30 pixels below a card's centre opens that athlete's sheet picker as a second page.
    QTest::mouseClick(cards()->viewport(), Qt::LeftButton, {}, cards()->cardRect(0).center() + QPoint(0, 30));
    waitUntil([&] { return stack.depth() == 2; });
    auto* picker = qobject_cast<AthleteSheetPicker*>(stack.top());
    ASSERT_NE(picker, nullptr);
    auto* card = picker->findChild<Card*>(QStringLiteral("sheet-card-b2"));
    ASSERT_NE(card, nullptr);
    // Deleting one sheet from the picker asks the single-sheet question and then closes the
    // picker.
    buttonWithText(card, QStringLiteral("Elimina scheda"))->click();
    QWidget* dialog = waitForDialog("confirm-dialog");
    EXPECT_EQ(dialog->findChildren<QLabel*>().front()->text(), QStringLiteral("Eliminare la scheda?"));
    buttonWithText(dialog, QStringLiteral("Elimina"))->click();
    waitUntil([&] { return stack.depth() == 1; });
    waitUntil([&] { return count("SELECT count(*) FROM athlete_sheets") == QStringLiteral("2"); });
    // Only b2 is gone, and the grid shows the other two in one group.
    EXPECT_EQ(count("SELECT group_concat(id) FROM (SELECT id FROM athlete_sheets ORDER BY id)"), QStringLiteral("b1,b3"));
    ASSERT_EQ(cards()->groups().size(), 1u);
    EXPECT_EQ(cards()->groups()[0].size(), 2u);
}

TEST_F(HomeScreenTest, NewSheetIsDatedStampedSavedAndOpenedAndSavedAgainOnClose) {
    storeTechnician();
    startHome();
    waitLoaded();
    // A fixed clock makes the new sheet's id and date predictable: the id is that instant's
    // microseconds since the epoch, and dataScheda is its local date.
    const Timestamp march5 = Timestamp::fromLocal(QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
    {
        // The replacement clock lasts until the end of this block, after the editor page has been
        // pushed.
        const Timestamp::ClockReplacement clock([&] { return march5; });
        buttonWithText(home, QStringLiteral("Aggiungi scheda"))->click();
        waitUntil([&] { return stack.depth() == 2; });
    }
    EXPECT_NE(qobject_cast<AthleteFormPage*>(stack.top()), nullptr);
    // The sheet is stored at once with the technician as author, before any edit.
    EXPECT_EQ(file.rows(QStringLiteral("SELECT id, author_first_name, author_last_name FROM athlete_sheets")),
              QStringList{QString::number(march5.microsecondsSinceEpoch()) + QStringLiteral("|Giulia|Ferri")});
    EXPECT_EQ(file.rows(QStringLiteral("SELECT field_key, value FROM athlete_fields")), QStringList{"dataScheda|2025-03-05"});

    // An edit made while the editor is open reaches the database when it closes.
    qobject_cast<AthleteFormPage*>(stack.top())->sheet()->setField(QStringLiteral("cognome"), QStringLiteral("Verdi"));
    // Popping the editor schedules its deletion; sending the DeferredDelete events runs that
    // deletion now, and the save is then waited for.
    stack.pop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // as the event loop does
    waitUntil([&] { return count("SELECT count(*) FROM athlete_fields WHERE field_key = 'cognome'") == QStringLiteral("1"); });
    waitUntil([&] { return cards()->groups().size() == 1u; }); // the home screen rebuilds after the save
    EXPECT_EQ(cards()->groups()[0].front()->displayName(), QStringLiteral("Verdi"));
}

TEST_F(HomeScreenTest, NewSheetFromThePickerCarriesTheAthleteIdentity) {
    storeTechnician();
    storeSheet(QStringLiteral("b1"), QStringLiteral("Bianchi"), QStringLiteral("2024-03-01"));
    // The source sheet gets a phone, a season and four photo bytes.
    file.exec(QStringLiteral("INSERT INTO athlete_fields VALUES ('b1', 'telefono', '333'), ('b1', 'stagione', '2024');"
                             "UPDATE athlete_sheets SET photo = X'89504E47' WHERE id = 'b1'"));
    startHome();
    waitLoaded();
    QTest::mouseClick(cards()->viewport(), Qt::LeftButton, {}, cards()->cardRect(0).center() + QPoint(0, 30));
    waitUntil([&] { return stack.depth() == 2; });
    buttonWithText(stack.top(), QStringLiteral("Nuova scheda"))->click();
    waitUntil([&] { return qobject_cast<AthleteFormPage*>(stack.top()) != nullptr; });
    EXPECT_EQ(stack.depth(), 2); // the picker closed, the editor opened
    const auto& created = qobject_cast<AthleteFormPage*>(stack.top())->sheet();
    // The new sheet is appended to the end of the home list.
    EXPECT_EQ(home->summaries().back()->id(), created->id());
    // Identity fields and the photo are carried over, the season is not, the author is the
    // technician and the date is today.
    EXPECT_EQ(created->f(QStringLiteral("cognome")), QStringLiteral("Bianchi"));
    EXPECT_EQ(created->f(QStringLiteral("telefono")), QStringLiteral("333"));
    EXPECT_EQ(created->f(QStringLiteral("stagione")), QString());
    EXPECT_EQ(created->photoBytes(), QByteArray("\x89PNG"));
    EXPECT_EQ(created->authorName(), QStringLiteral("Ferri Giulia"));
    EXPECT_EQ(created->f(QStringLiteral("dataScheda")), isoDateText(QDate::currentDate()));
}

// The toggle offers the opposite of its mode. Built dark, its tooltip offers light and a click
// asks for Light. After setThemeMode(Light), the tooltip and icon change and a click asks for
// Dark.
TEST(ThemeToggleTest, ShowsTheOtherModeAndAsksForIt) {
    std::vector<ThemeMode> asked;
    ThemeToggle toggle(ThemeMode::Dark, [&](ThemeMode mode) { asked.push_back(mode); });
    EXPECT_EQ(toggle.toolTip(), QStringLiteral("Usa tema chiaro"));
    const QImage sun = toggle.icon().pixmap(24, 24).toImage();
    toggle.click();
    EXPECT_EQ(asked, std::vector<ThemeMode>{ThemeMode::Light});
    toggle.setThemeMode(ThemeMode::Light);
    EXPECT_EQ(toggle.toolTip(), QStringLiteral("Usa tema scuro"));
    EXPECT_NE(toggle.icon().pixmap(24, 24).toImage(), sun);
    toggle.click();
    EXPECT_EQ(asked.back(), ThemeMode::Dark);
}

} // namespace

namespace {

// Empty when the transient label is missing or hidden, so waits can tell a shown message from
// none.
QString transientMessage(QWidget* window) {
    auto* label = window->findChild<QLabel*>(QStringLiteral("transient-message"));
    return label && label->isVisible() ? label->text() : QString();
}

TEST_F(HomeScreenTest, BackupActionsReportTheirOutcome) {
    storeTechnician();
    storeSheet(QStringLiteral("s1"), QStringLiteral("Rossi"), QStringLiteral("2025-03-05"));
    FakeFileDialogs& dialogs = installFakeFileDialogs();
    startHome();
    waitLoaded();
    auto* exportButton = home->findChild<QAbstractButton*>(QStringLiteral("export-database-button"));
    auto* importButton = home->findChild<QAbstractButton*>(QStringLiteral("import-database-button"));

    // A cancelled save dialog writes nothing and shows no message.
    dialogs.savePathAnswers = {std::nullopt};
    exportButton->click();
    waitUntil([&] { return dialogs.asked.size() == 1; });
    drainPendingWork();
    EXPECT_EQ(transientMessage(&stack), QString()); // a cancelled dialog shows nothing

    const QString backup = QDir::current().absoluteFilePath(QStringLiteral("backup.zav"));
    dialogs.savePathAnswers = {backup};
    exportButton->click();
    // The protect dialog follows the chosen path. Exporting without a password ends with a
    // message, the file exists and the progress widget is hidden again.
    buttonWithText(waitForTopLevel(QStringLiteral("protect-backup-dialog")), QStringLiteral("Esporta senza password"))
        ->click();
    waitUntil([&] { return transientMessage(&stack) == QStringLiteral("Database esportato"); });
    EXPECT_TRUE(QFile::exists(backup));
    EXPECT_FALSE(home->findChild<QWidget*>(QStringLiteral("backup-progress"))->isVisible());

    // A file holding plain text is refused, and the reader's own error follows the failure prefix.
    const QString notABackup = QDir::current().absoluteFilePath(QStringLiteral("other.zav"));
    QFile other(notABackup);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("non è un backup");
    other.close();
    dialogs.openPathAnswers = {notABackup};
    importButton->click();
    waitUntil([&] { return transientMessage(&stack) == QStringLiteral("Operazione non riuscita: File ZAV non valido"); });

    // One's own backup adds nothing, but the import succeeds and the list is loaded again.
    const SummaryList before = home->summaries();
    dialogs.openPathAnswers = {backup};
    importButton->click();
    waitUntil([&] { return transientMessage(&stack) == QStringLiteral("Database importato"); });
    // A new first summary object shows the list was loaded again, even though it is the same
    // single sheet.
    waitUntil([&] { return home->summaries().size() == 1 && home->summaries().front() != before.front(); });
    EXPECT_EQ(count("SELECT count(*) FROM athlete_sheets"), QStringLiteral("1"));
}

TEST_F(HomeScreenTest, ListsHoldSummariesThroughEveryFlow) {
    storeTechnician();
    for (const char* id : {"r1", "r2"})
        storeSheet(QString::fromLatin1(id), QStringLiteral("Rossi"), QStringLiteral("2025-03-0%1").arg(id[1]));
    storeSheet(QStringLiteral("b3"), QStringLiteral("Bianchi"), QStringLiteral("2025-03-03"));
    // Both Rossi sheets get a phone field and a 300000-byte random photo. The checks below require
    // summaries to carry no telefono value and only a flag for the photo.
    file.exec(QStringLiteral("INSERT INTO athlete_fields VALUES ('r1', 'telefono', '333'), ('r2', 'telefono', '333');"
                             "UPDATE athlete_sheets SET photo = randomblob(300000) WHERE id LIKE 'r%'"));
    FakeFileDialogs& dialogs = installFakeFileDialogs();
    const QString backup = QDir::current().absoluteFilePath(QStringLiteral("backup.zav"));
    // Opens the picker of the athlete on the second card and waits for it as the second page.
    auto openRossi = [&] {
        QTest::mouseClick(cards()->viewport(), Qt::LeftButton, {}, cards()->cardRect(1).center() + QPoint(0, 30));
        waitUntil([&] { return stack.depth() == 2; });
    };
    // The flows run in order and build on one another. After each one, the loop checks that no
    // sheet is held whole and that summaries lack telefono and agree with the photo column. It
    // also checks that the grid shows only the home screen's own summary objects and that the list
    // size equals the row count.
    const struct {
        const char* flow;
        std::function<void()> run;
    } flows[] = {
        {"start", [&] { startHome(); waitLoaded(); }},
        {"search", [&] { home->findChild<QLineEdit*>(QStringLiteral("athlete-search"))->setText(QStringLiteral("ross")); }},
        {"picker", [&] { home->findChild<QLineEdit*>(QStringLiteral("athlete-search"))->clear(); openRossi(); }},
        {"back", [&] { stack.pop(); waitUntil([&] { return stack.depth() == 1; }); }},
        {"new sheet",
         [&] {
             openRossi();
             buttonWithText(stack.top(), QStringLiteral("Nuova scheda"))->click();
             waitUntil([&] { return qobject_cast<AthleteFormPage*>(stack.top()) != nullptr; });
             EXPECT_TRUE(home->hasWorkToSave()); // the one sheet open, whole
             stack.pop();
             drainPendingWork();
             // The new sheet makes four rows; the wait ends once that sheet is saved and released.
             waitUntil([&] { return !home->hasWorkToSave() && count("SELECT count(*) FROM athlete_sheets") == QStringLiteral("4"); });
         }},
        {"import",
         [&] {
             dialogs.savePathAnswers = {backup};
             home->findChild<QAbstractButton*>(QStringLiteral("export-database-button"))->click();
             buttonWithText(waitForTopLevel(QStringLiteral("protect-backup-dialog")), QStringLiteral("Esporta senza password"))->click();
             waitUntil([&] { return transientMessage(&stack) == QStringLiteral("Database esportato"); });
             const SummaryList before = home->summaries();
             dialogs.openPathAnswers = {backup};
             home->findChild<QAbstractButton*>(QStringLiteral("import-database-button"))->click();
             // Importing one's own backup reloads the list, so the first summary object changes.
             waitUntil([&] { return home->summaries().front() != before.front(); });
         }},
        {"delete",
         [&] {
             QTest::mouseClick(cards()->viewport(), Qt::LeftButton, {}, cards()->deleteButtonRect(0).center());
             buttonWithText(waitForDialog("confirm-dialog"), QStringLiteral("Elimina"))->click();
             // The first card's group holds one sheet, so 4 rows become 3.
             waitUntil([&] { return home->summaries().size() == 3u; });
         }},
    };
    for (const auto& f : flows) {
        SCOPED_TRACE(f.flow);
        f.run();
        drainPendingWork();
        EXPECT_FALSE(home->hasWorkToSave()); // no sheet is held whole once its editor is closed
        QStringList listed;
        for (const auto& summary : home->summaries()) {
            const QString id = summary->id();
            listed << summary->displayName() + (summary->hasPhoto() ? QStringLiteral(" (foto)") : QString());
            EXPECT_EQ(summary->f(QStringLiteral("telefono")), QString()) << id.toStdString();
            // hasPhoto must agree with whether that sheet's photo column is set.
            EXPECT_EQ(summary->hasPhoto(), count(qPrintable(QStringLiteral("SELECT photo IS NOT NULL FROM athlete_sheets WHERE id = '%1'").arg(id))) == QStringLiteral("1"));
        }
        // The grid shows the very summaries the home screen holds.
        for (const SummaryList& group : cards()->groups())
            for (const auto& summary : group)
                EXPECT_NE(std::find(home->summaries().begin(), home->summaries().end(), summary), home->summaries().end());
        // On failure the listed names are printed to show what the list held.
        EXPECT_EQ(home->summaries().size(), QString(count("SELECT count(*) FROM athlete_sheets")).toUInt()) << listed.join(u',').toStdString();
    }
}

TEST_F(HomeScreenTest, EditsReachThePickerAndTheGrid) {
    storeTechnician();
    storeSheet(QStringLiteral("r1"), QStringLiteral("Rossi"), QStringLiteral("2025-03-01"));
    startHome();
    waitLoaded();
    QTest::mouseClick(cards()->viewport(), Qt::LeftButton, {}, cards()->cardRect(0).center() + QPoint(0, 30));
    waitUntil([&] { return stack.depth() == 2; });
    auto* picker = qobject_cast<AthleteSheetPicker*>(stack.top());
    Card* sheetCard = picker->findChild<Card*>(QStringLiteral("sheet-card-r1"));
    // A click near the bottom left of the sheet card opens its editor.
    QTest::mouseClick(sheetCard, Qt::LeftButton, {}, QPoint(20, sheetCard->height() - 10));
    waitUntil([&] { return qobject_cast<AthleteFormPage*>(stack.top()) != nullptr; });
    auto* editor = qobject_cast<AthleteFormPage*>(stack.top());

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    red.save(&buffer, "PNG");
    // Changes the surname, club, date and photo, then saves explicitly.
    const std::shared_ptr<AthleteSheet>& sheet = editor->sheet();
    sheet->setField(QStringLiteral("cognome"), QStringLiteral("Verdi"));
    sheet->setField(QStringLiteral("societa"), QStringLiteral("Arco Club"));
    sheet->setField(QStringLiteral("dataScheda"), QStringLiteral("2024-12-24"));
    sheet->setPhotoBytes(png);
    buttonWithText(editor, QStringLiteral("Salva"))->click();
    // The picker card's accessible name becomes the new date as day/month/year, and the sheet
    // moves into the grid for 2024.
    waitUntil([&] { return picker->findChild<Card*>(QStringLiteral("sheet-card-r1"))->accessibleName() == QStringLiteral("24/12/2024"); });
    EXPECT_NE(picker->findChild<AspectGrid*>(QStringLiteral("sheet-grid-2024")), nullptr);

    // Both the editor and the picker are popped to get back home.
    stack.pop();
    stack.pop();
    drainPendingWork();
    waitUntil([&] { return stack.depth() == 1 && !home->hasWorkToSave(); });
    ASSERT_EQ(cards()->groups().size(), 1u);
    const SheetSummary& shown = *cards()->groups()[0].front();
    EXPECT_EQ(shown.displayName(), QStringLiteral("Verdi"));
    // The description starts with the sheet count and the club; section keeps only those first two
    // parts.
    EXPECT_EQ(cards()->descriptionText(0).section(QStringLiteral(" · "), 0, 1), QStringLiteral("1 scheda · Arco Club"));
    // The thumbnail loads later, so it is waited for.
    waitUntil([&] { return !cards()->photos().picture(shown).isNull(); });
}

TEST_F(HomeScreenTest, APasswordBackupIsWrittenAndReadThroughItsDialogs) {
    storeTechnician();
    storeSheet(QStringLiteral("s1"), QStringLiteral("Rossi"), QStringLiteral("2025-03-05"));
    FakeFileDialogs& dialogs = installFakeFileDialogs();
    startHome();
    waitLoaded();
    const QString backup = QDir::current().absoluteFilePath(QStringLiteral("locked.zav"));
    const QString password = QStringLiteral("arco-ricurvo-70");
    // Sets the text directly instead of typing it key by key.
    auto typeInto = [](QWidget* dialog, const char* field, const QString& text) {
        auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(field));
        edit->setText(text);
    };

    dialogs.savePathAnswers = {backup};
    home->findChild<QAbstractButton*>(QStringLiteral("export-database-button"))->click();
    QWidget* protect = waitForTopLevel(QStringLiteral("protect-backup-dialog"));
    typeInto(protect, "backup-password", password);
    typeInto(protect, "backup-password-confirmation", password);
    buttonWithText(protect, QStringLiteral("Esporta"))->click();
    // Password exports and imports are given 60 seconds each.
    waitUntil([&] { return transientMessage(&stack) == QStringLiteral("Database esportato"); }, 60000);
    QFile locked(backup);
    ASSERT_TRUE(locked.open(QIODevice::ReadOnly));
    // The protected file starts with these four bytes.
    EXPECT_EQ(locked.read(4), QByteArray("\x43\x52\x56\x02", 4));

    // Into an empty database: a wrong password is said in the dialog, which asks again.
    file.exec(QStringLiteral("DELETE FROM athlete_fields; DELETE FROM athlete_sheets;"));
    dialogs.openPathAnswers = {backup};
    home->findChild<QAbstractButton*>(QStringLiteral("import-database-button"))->click();
    // Held by a QPointer so the wait can tell when the wrong-password dialog has been destroyed. A
    // new dialog with the same name then asks again, with its field describing the error.
    QPointer<QWidget> asked = waitForTopLevel(QStringLiteral("backup-password-dialog"));
    typeInto(asked, "backup-password", QStringLiteral("arco-ricurvo-71"));
    buttonWithText(asked, QStringLiteral("Importa"))->click();
    waitUntil([&] { return asked.isNull(); });
    QWidget* again = waitForTopLevel(QStringLiteral("backup-password-dialog"));
    EXPECT_EQ(again->findChild<QLineEdit*>(QStringLiteral("backup-password"))->accessibleDescription(),
              QStringLiteral("Password errata o backup danneggiato"));
    // A wrong password imports nothing.
    EXPECT_EQ(count("SELECT count(*) FROM athlete_sheets"), QStringLiteral("0"));
    typeInto(again, "backup-password", password);
    buttonWithText(again, QStringLiteral("Importa"))->click();
    waitUntil([&] { return transientMessage(&stack) == QStringLiteral("Database importato"); }, 60000);
    EXPECT_EQ(count("SELECT count(*) FROM athlete_sheets"), QStringLiteral("1"));
}

} // namespace

namespace {

// The ways into the editor whose page stacks differ when the window closes.
enum class WayIn { PickerCard, AddSheet, PickerNewSheet, PickerCardBackAndCardAgain };

// Runs the whole application window instead of a bare home screen. pages() finds its page stack,
// and the window is owned here so the test controls when it is destroyed.
class WindowCloseTest : public HomeScreenTest, public ::testing::WithParamInterface<WayIn> {
protected:
    // Opens the first athlete's picker in the window and waits for it to be on top.
    void clickAthleteCard(HomeScreen* screen) {
        AthleteCardView* view = screen->findChild<HomeAthleteGrid*>()->cardView();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cardRect(0).center() + QPoint(0, 30));
        waitUntil([&] { return qobject_cast<AthleteSheetPicker*>(pages()->top()) != nullptr; });
    }

    // Waits for sheet s1's card in the top page, then opens its editor.
    void clickSheetCard() {
        Card* sheetCard = nullptr;
        waitUntil([&] { return (sheetCard = pages()->top()->findChild<Card*>(QStringLiteral("sheet-card-s1"))) != nullptr; });
        QTest::mouseClick(sheetCard, Qt::LeftButton, {}, QPoint(20, sheetCard->height() - 10));
        waitUntil([&] { return qobject_cast<AthleteFormPage*>(pages()->top()) != nullptr; });
    }

    PageStack* pages() { return window->findChild<PageStack*>(); }

    std::unique_ptr<DeduvereApp> window;
};

TEST_P(WindowCloseTest, ClosingTheWindowWithTheEditorOpenExitsCleanlyAndKeepsTheLastEdit) {
    storeTechnician();
    storeSheet(QStringLiteral("s1"), QStringLiteral("Rossi"), QStringLiteral("2025-03-05"));
    window = std::make_unique<DeduvereApp>();
    window->show();
    HomeScreen* screen = window->homeScreen();
    waitUntil([&] { return !screen->isLoading(); });

    // Depth 3 is home, picker and editor. Adding a sheet, or starting one from the picker, leaves
    // 2, since the picker closes when the editor opens.
    int expectedDepth = 3;
    switch (GetParam()) {
    case WayIn::PickerCard:
        clickAthleteCard(screen);
        clickSheetCard();
        break;
    case WayIn::AddSheet:
        buttonWithText(screen, QStringLiteral("Aggiungi scheda"))->click();
        expectedDepth = 2;
        break;
    case WayIn::PickerNewSheet:
        clickAthleteCard(screen);
        buttonWithText(pages()->top(), QStringLiteral("Nuova scheda"))->click();
        expectedDepth = 2;
        break;
    // Opens the editor, goes back with Indietro and opens it again, so an earlier editor has
    // already closed.
    case WayIn::PickerCardBackAndCardAgain:
        clickAthleteCard(screen);
        clickSheetCard();
        buttonWithText(pages()->top(), QStringLiteral("Indietro"))->click();
        waitUntil([&] { return qobject_cast<AthleteSheetPicker*>(pages()->top()) != nullptr; });
        clickSheetCard();
        break;
    }
    FormField* name = nullptr;
    // Waits until the editor's nome field exists.
    waitUntil([&] {
        return qobject_cast<AthleteFormPage*>(pages()->top()) &&
               (name = pages()->top()->findChild<FormField*>(QStringLiteral("field-nome"))) != nullptr;
    });
    ASSERT_EQ(pages()->depth(), expectedDepth);
    // Typed text that no autosave has stored yet.
    QTest::keyClicks(name->editor(), QStringLiteral("Mario"));
    const QString id = qobject_cast<AthleteFormPage*>(pages()->top())->sheet()->id();

    // As the window manager's close button does, at once (no autosave has run yet), while the
    // program's own event loop runs; the loop ends when its last window has closed.
    QTimer::singleShot(0, window.get(), [this] { window->close(); });
    // The close is queued so that it happens inside exec. The 10-second timer ends the loop with 1
    // if the close never finishes, so a hang shows up as a wrong exit code.
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QApplication::exec(), 0);
    // Waits for the jobs the close issued so that the row can be read.
    AppDatabase::instance().waitForIssuedJobs();
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT value FROM athlete_fields WHERE athlete_id = '%1' AND field_key = 'nome'").arg(id)),
              QStringLiteral("Mario"));
    // Closing pops the stack back to the home page.
    EXPECT_EQ(pages()->depth(), 1);
    // What the closing pages left queued runs while the window still exists, then without it.
    drainPendingWork();
    window.reset();
    drainPendingWork();
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT value FROM athlete_fields WHERE athlete_id = '%1' AND field_key = 'nome'").arg(id)),
              QStringLiteral("Mario"));
}

// Each way in runs as its own test.
INSTANTIATE_TEST_SUITE_P(EveryWayIn, WindowCloseTest,
                         ::testing::Values(WayIn::PickerCard, WayIn::AddSheet, WayIn::PickerNewSheet,
                                           WayIn::PickerCardBackAndCardAgain));

} // namespace

namespace {

TEST_F(HomeScreenTest, OneUnreadableSheetIsToldInTheSingular) {
    storeTechnician();
    storeSheet(QStringLiteral("g1"), QStringLiteral("Rossi"), QStringLiteral("2025-03-05"));
    storeSheet(QStringLiteral("w2"), QStringLiteral("Rossi"), QStringLiteral("2025-03-06"));
    // A created_at that is not a timestamp makes w2 unreadable, so one sheet is left out and the
    // message uses the singular form.
    file.exec(QStringLiteral("UPDATE athlete_sheets SET created_at = 'ieri' WHERE id = 'w2'"));
    startHome();
    waitUntil([&] { return !transientMessage(&stack).isEmpty(); });
    EXPECT_EQ(transientMessage(&stack), QStringLiteral("1 scheda non leggibile è stata lasciata nel database"));
}

TEST_F(HomeScreenTest, UnreadableSheetsAreCountedAndLeftInTheFileAsTheyWere) {
    storeTechnician();
    for (const char* id : {"g1", "g2", "g3", "w4", "x5", "y6", "z7"})
        storeSheet(QString::fromLatin1(id), QStringLiteral("Rossi"), QStringLiteral("2025-03-05"));
    // Four ways to be unreadable: a created_at that is not a timestamp, February 30, an assessment
    // score written as a word, and a score of 2.5.
    file.exec(QStringLiteral("UPDATE athlete_sheets SET created_at = 'ieri' WHERE id = 'w4';"
                             "UPDATE athlete_sheets SET updated_at = '2024-02-30T00:00:00.000' WHERE id = 'x5';"
                             "INSERT INTO assessments VALUES ('y6', 'sec2_01', 'tre', '', ''), ('z7', 'sec4_16', 2.5, 'A', 'n');"));
    // Collects every row of the four unreadable sheets from each table, keyed by id in
    // athlete_sheets and by athlete_id elsewhere, to show later that they were not changed.
    auto unreadableRows = [&] {
        QStringList rows;
        for (const char* table : {"athlete_sheets", "athlete_fields", "athlete_checks", "assessments"})
            rows << file.rows(QStringLiteral("SELECT * FROM %1 WHERE %2 IN ('w4', 'x5', 'y6', 'z7') ORDER BY 1, 2")
                                  .arg(QString::fromLatin1(table), table == std::string("athlete_sheets") ? "id" : "athlete_id"));
        return rows;
    };
    const QStringList before = unreadableRows();
    startHome();
    // The scores are looked at once the grid is shown; the message comes after them.
    waitUntil([&] { return !transientMessage(&stack).isEmpty(); });
    QStringList listed;
    for (const auto& sheet : home->summaries())
        listed << sheet->id();
    // Only the readable sheets are listed, newest first by their day digit: g3, g2, g1.
    EXPECT_EQ(listed, (QStringList{"g3", "g2", "g1"}));
    EXPECT_EQ(transientMessage(&stack), QStringLiteral("4 schede non leggibili sono state lasciate nel database"));

    // Opening and closing a readable sheet of the same athlete leaves the others as they were.
    QTest::mouseClick(cards()->viewport(), Qt::LeftButton, {}, cards()->cardRect(0).center() + QPoint(0, 30));
    waitUntil([&] { return stack.depth() == 2; });
    auto* card = stack.top()->findChild<Card*>(QStringLiteral("sheet-card-g2"));
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, card->height() - 10));
    waitUntil([&] { return qobject_cast<AthleteFormPage*>(stack.top()) != nullptr; });
    stack.popAll();
    drainPendingWork();
    EXPECT_EQ(unreadableRows(), before);
    // All 7 rows remain.
    EXPECT_EQ(count("SELECT count(*) FROM athlete_sheets"), QStringLiteral("7"));
}

} // namespace

namespace {

// The scheme in force when a widget is first shown.
class SchemeAtShow : public QObject {
public:
    std::optional<QColor> surface;

protected:
    // Records the surface colour only at the first Show event and lets every event through.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show && !surface)
            surface = currentColorScheme().surface;
        return false;
    }
};

TEST_F(HomeScreenTest, AStoredDarkThemeIsInPlaceWhenTheWindowFirstShows) {
    storeTechnician();
    file.exec(QStringLiteral("INSERT INTO settings VALUES ('theme_mode', 'dark')"));
    auto window = std::make_unique<DeduvereApp>();
    SchemeAtShow watch;
    window->installEventFilter(&watch);
    // The stored dark theme must already be applied when the window first shows, which the filter
    // records.
    window->showWhenThemed();
    waitUntil([&] { return window->isVisible(); });
    ASSERT_TRUE(watch.surface.has_value());
    EXPECT_EQ(*watch.surface, ColorScheme::fromSeed(seedColor, ThemeMode::Dark).surface);
    // The global colour scheme is set back to light so that later tests start from it.
    window.reset();
    drainPendingWork();
    applyColorScheme(ColorScheme::fromSeed(seedColor, ThemeMode::Light));
}

TEST_F(HomeScreenTest, TheDefaultWindowFitsA1280By800ScreenWithItsFrame) {
    storeTechnician();
    auto window = std::make_unique<DeduvereApp>();
    const QSize frame(16, 48); // borders and a title bar
    // The window's size plus the frame must fit both a 1280×800 screen and the screen the window
    // is on.
    const QSize outer = window->size() + frame;
    EXPECT_LE(outer.width(), 1280);
    EXPECT_LE(outer.height(), 800);
    const QSize available = window->screen()->availableGeometry().size();
    EXPECT_LE(outer.width(), available.width());
    EXPECT_LE(outer.height(), available.height());
    window.reset();
    drainPendingWork();
}

TEST_F(HomeScreenTest, SettingsChangedWhileTheFileCannotBeOpenedAreSaidToBeUnstored) {
    awaitTask(AppDatabase::instance().close());
    {
        QFile database(databaseFilePath());
        ASSERT_TRUE(database.open(QIODevice::WriteOnly | QIODevice::Truncate));
        database.write(QByteArray(4096, 'x'));
    }
    auto window = std::make_unique<DeduvereApp>();
    window->show();
    auto* error = window->findChild<QLabel*>(QStringLiteral("home-error"));
    waitUntil([&] { return error->isVisible(); });
    auto message = [&] {
        auto* label = window->findChild<QLabel*>(QStringLiteral("transient-message"));
        return label && label->isVisible() ? label->text() : QString();
    };
    const QString unstored = QStringLiteral("Impostazione non salvata, vale fino alla chiusura: il file dei dati "
                                            "non è un database di Deduvere o è danneggiato");
    // The theme toggle is used while the file cannot be opened, and the message must say the
    // setting was not stored.
    window->findChild<ThemeToggle*>()->click();
    waitUntil([&] { return message() == unstored; });
    ASSERT_TRUE(QFile::remove(databaseFilePath())); // so that the rest of the test can drain its work
    window.reset();
    drainPendingWork();
    // Restores the light scheme that the toggle changed.
    applyColorScheme(ColorScheme::fromSeed(seedColor, ThemeMode::Light));
}

} // namespace
