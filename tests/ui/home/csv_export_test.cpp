/*
 * Drives the home screen's CSV export button end to end against a real SQLite file, with the file
 * dialogs replaced by a fake whose queued answers stand in for the user's choices. Each export
 * goes through the save dialog. A cancelled answer writes nothing and shows no message, and a
 * chosen path receives bytes equal to what sheetsCsv makes of the repository's full list. A dialog
 * that throws ends in a transient failure message. A second test checks that an edit the autosave
 * has not yet stored is part of the exported table.
 */
#include "core/analysis/csv_export.h"
#include "core/errors.h"
#include "core/storage/athlete_repository.h"
#include "support/await_task.h"
#include "support/fake_file_dialogs.h"
#include "support/file_bytes.h"
#include "support/shown_home.h"
#include "support/sql_jobs.h"
#include "support/sqlite_file.h"
#include "support/widget_helpers.h"
#include "ui/editor/athlete_form_page.h"
#include "ui/home/home_screen.h"
#include "ui/kit/page_stack.h"
#include "ui/theme/theme.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;
using namespace Qt::StringLiterals;

namespace {

// Save dialogs that fail as a full disk would.
class FailingSaveDialogs : public FakeFileDialogs {
public:
    // The co_return makes this body a coroutine, so the StorageError is raised inside the task and
    // reaches whoever awaits the dialog, the way a failing save would.
    QCoro::Task<std::optional<QString>> choosePathToSave(QString, QString) override {
        throw StorageError(u"disco pieno"_s);
        co_return std::nullopt;
    }
};

// Returns the text of the window's transient message label, or an empty string when the label does
// not exist or is hidden, so a wait can tell a shown message from none at all.
QString transientMessage(QWidget* window) {
    auto* label = window->findChild<QLabel*>(u"transient-message"_s);
    return label && label->isVisible() ? label->text() : QString();
}

TEST(CsvExportActionTest, SavesTheHomeListUnderItsNameAndReportsTheOutcome) {
    awaitTask(openedConnection());
    SqliteFile file;
    // Sheet b is updated a day after a, so the home list puts b first; each sheet has only a
    // surname field.
    file.exec(
        u"INSERT INTO settings VALUES ('technician_first_name', 'Giulia'), ('technician_last_name', 'Ferri');"
        "INSERT INTO athlete_sheets (id, created_at, updated_at) VALUES "
        "('a', '2025-01-01T10:00:00.000', '2025-01-02T10:00:00.000'),"
        "('b', '2025-01-01T10:00:00.000', '2025-01-03T10:00:00.000');"
        "INSERT INTO athlete_fields VALUES ('a', 'cognome', 'Rossi'), ('b', 'cognome', 'Bianchi')"_s);
    // Installed before the home screen is built; before each click the test sets savePathAnswers,
    // and afterwards it reads back what the dialogs were asked.
    FakeFileDialogs& dialogs = installFakeFileDialogs();
    PageStack stack;
    stack.resize(1000, 700);
    auto* home = new HomeScreen(
        stack, ThemeMode::Light, [](ThemeMode) {}, BrandingSettings(), [](BrandingSettings) {}, &stack);
    stack.addWidget(home);
    stack.show();
    waitUntil([&] { return !home->isLoading(); });
    QAbstractButton* button = buttonWithText(home, u"Esporta CSV"_s);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->objectName(), u"export-csv-button"_s);

    // A nullopt answer stands for a cancelled save dialog: no file may appear and no message may
    // be shown.
    dialogs.savePathAnswers = {std::nullopt};
    button->click();
    waitUntil([&] { return dialogs.asked.size() == 1; });
    // Lets the cancelled export finish, so a late message would still be caught by the check
    // below.
    drainPendingWork();
    EXPECT_EQ(transientMessage(&stack), QString()); // cancelled: nothing to say
    EXPECT_EQ(dialogs.asked[0].title, u"Esporta CSV"_s);
    EXPECT_EQ(dialogs.asked[0].proposedName, u"deduvere_schede.csv"_s);
    EXPECT_FALSE(QFile::exists(u"schede.csv"_s));

    // With a path given, the export is complete once its success message shows.
    dialogs.savePathAnswers = {u"schede.csv"_s};
    button->click();
    waitUntil([&] { return transientMessage(&stack) == u"Schede esportate in CSV"_s; });
    // The home screen's order: most recently updated first.
    ASSERT_EQ(home->summaries().front()->id(), u"b"_s);
    // The expected bytes come from sheetsCsv over the repository's full list, so this checks that
    // the file holds every sheet in that order with nothing added.
    EXPECT_EQ(readFileBytes(u"schede.csv"_s), sheetsCsv(awaitTask(AthleteRepository().findAll()).sheets));

    // Many sheets are written a few at a time, all of them, in order.
    file.exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250) "
              "INSERT INTO athlete_sheets (id, created_at, updated_at) "
              "SELECT 'm' || i, '2025-01-01T10:00:00.000', '2024-01-01T10:00:00.000' FROM n"_s);
    // The home screen is rebuilt so that it loads the 250 added sheets; the old one is taken off
    // the stack and deleted first.
    stack.popAll();
    delete home;
    home = new HomeScreen(
        stack, ThemeMode::Light, [](ThemeMode) {}, BrandingSettings(), [](BrandingSettings) {}, &stack);
    stack.addWidget(home);
    waitUntil([&] { return !home->isLoading(); });
    // 2 seeded sheets plus the 250 from the recursive insert give 252.
    ASSERT_EQ(home->summaries().size(), 252u);
    // Removing the previous export lets the wait below detect the new file by its existence alone.
    QFile::remove(u"schede.csv"_s);
    dialogs.savePathAnswers = {u"schede.csv"_s};
    buttonWithText(home, u"Esporta CSV"_s)->click();
    waitUntil([&] { return QFile::exists(u"schede.csv"_s); });
    const QByteArray many = readFileBytes(u"schede.csv"_s);
    EXPECT_EQ(many, sheetsCsv(awaitTask(AthleteRepository().findAll()).sheets));
    // 253 line ends: one for each of the 252 sheets plus one further line.
    EXPECT_EQ(many.count("\r\n"), 253);

    // Swaps in dialogs that throw; the button is fetched again because the earlier pointer
    // belonged to the deleted home screen.
    FileDialogService::setInstance(std::make_unique<FailingSaveDialogs>());
    button = buttonWithText(home, u"Esporta CSV"_s);
    button->click();
    // The thrown StorageError's text appears after the fixed failure prefix.
    waitUntil([&] { return transientMessage(&stack) == u"Operazione non riuscita: disco pieno"_s; });
    stack.popAll();
    drainPendingWork();
}

TEST(CsvExportActionTest, EditsWaitingForTheirSaveAreInTheTable) {
    awaitTask(openedConnection());
    SqliteFile file;
    file.exec(u"INSERT INTO settings VALUES ('technician_first_name', 'Giulia'), ('technician_last_name', 'Ferri');"
              "INSERT INTO athlete_sheets (id, created_at, updated_at) VALUES "
              "('a', '2025-01-01T10:00:00.000', '2025-01-02T10:00:00.000')"_s);
    FakeFileDialogs& dialogs = installFakeFileDialogs();
    PageStack stack;
    HomeScreen* home = showHome(stack);
    waitUntil([&] { return !home->isLoading(); });
    buttonWithText(home, u"Aggiungi scheda"_s)->click();
    waitUntil([&] { return qobject_cast<AthleteFormPage*>(stack.top()) != nullptr; });
    // Lets the editor finish opening before the edit is made on its sheet.
    drainPendingWork();
    // An edit the autosave has not stored yet.
    qobject_cast<AthleteFormPage*>(stack.top())->sheet()->setField(u"cognome"_s, u"Verdi"_s);

    dialogs.savePathAnswers = {u"schede.csv"_s};
    // The home screen's button, under the editor's page.
    home->findChild<QAbstractButton*>(u"export-csv-button"_s)->click();
    waitUntil([&] { return QFile::exists(u"schede.csv"_s); });
    // Only the in-memory edit carries this surname, so finding it shows the export used the open
    // sheet and not only what is stored.
    EXPECT_TRUE(readFileBytes(u"schede.csv"_s).contains("Verdi"));
    stack.popAll();
    drainPendingWork();
}

} // namespace
