/*
 * Tests the editor's comparison switch, the trend page, the picker's trend button and the home
 * screen's CSV export, each through real widgets backed by a database file. CompareTest awaits the
 * database connection and applies the light theme before each test. openFundamentals builds the
 * editor in a fresh main window, and stored() reads the persisted switch back from the file after
 * queued work has run. The editor reads the stored switch asynchronously, so pending work must be
 * drained before the table is inspected. In the export test, fake file dialogs with queued answers
 * decide what each click does: cancel, save to a path, or fail.
 */
#include "core/analysis/csv_export.h"
#include "core/errors.h"
#include "core/sheet/sheet_vocabulary.h"
#include "core/storage/app_database.h"
#include "support/await_task.h"
#include "support/fake_file_dialogs.h"
#include "support/file_bytes.h"
#include "support/sql_jobs.h"
#include "support/sqlite_file.h"
#include "support/summaries.h"
#include "support/widget_helpers.h"
#include "ui/charts/radar_comparison.h"
#include "ui/editor/assessment_row.h"
#include "ui/editor/assessment_table.h"
#include "ui/editor/athlete_form_page.h"
#include "ui/home/athlete_sheet_picker.h"
#include "ui/home/home_screen.h"
#include "ui/kit/page_stack.h"
#include "ui/theme/theme.h"
#include "ui/trend/athlete_trend_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;
using namespace Qt::StringLiterals;

namespace {

// One fixed creation and update time is shared by every built sheet, so sheets differ only in id,
// sheet date and scores.
const Timestamp created = Timestamp::fromMicroseconds(1700000000000000);

// Every sheet is for the same athlete name. Each (item, score) pair becomes an assessment entry
// keyed by the item, with that score and two empty further values.
std::shared_ptr<AthleteSheet> sheetOn(const QString& id, const QString& date,
                                      std::vector<std::pair<QString, int>> scores) {
    FieldMap fields;
    fields.insertOrAssign(sheetkeys::cognome, u"Rossi"_s);
    fields.insertOrAssign(sheetkeys::nome, u"Mario"_s);
    fields.insertOrAssign(sheetkeys::dataScheda, date);
    AssessmentMap entries;
    for (const auto& [item, score] : scores)
        entries.insertOrAssign(item, AssessmentEntry{score, {}, {}});
    return std::make_shared<AthleteSheet>(SheetValues{.id = id,
                                                      .createdAt = created,
                                                      .updatedAt = created,
                                                      .fields = std::move(fields),
                                                      .assessments = std::move(entries)});
}

class CompareTest : public ::testing::Test {
protected:
    // The connection is awaited first because the editor and stored() both read settings through
    // it. Every test then paints with the same light colours, which the picture comparison below
    // relies on.
    void SetUp() override {
        awaitTask(openedConnection());
        applyColorScheme(ColorScheme::fromSeed(seedColor, ThemeMode::Light));
    }
    void TearDown() override {
        // The window owns the page, so resetting it destroys the editor. Draining afterwards runs
        // whatever work the destroyed widgets had queued.
        window.reset();
        drainPendingWork();
    }

    // The editor on current, comparing with previous, showing "Fondamentali".
    AssessmentTable* openFundamentals(std::shared_ptr<AthleteSheet> earlier) {
        // Each call makes a new window, which destroys any earlier editor. This lets one test
        // reopen the editor and see the remembered switch.
        window = std::make_unique<QMainWindow>();
        window->resize(1280, 900);
        page = new AthleteFormPage(
            current, [] {}, BrandingSettings(), [earlier](const AthleteSheet&) -> QCoro::Task<std::shared_ptr<AthleteSheet>> { co_return earlier; });
        window->setCentralWidget(page);
        window->show();
        page->selectSection(1);
        drainPendingWork(); // the stored switch is read
        return qobject_cast<AssessmentTable*>(page->section(1));
    }

    // Draining first lets a write started by a click reach the file. The tests expect "1" when the
    // switch is on and "0" when it is off.
    QString stored() {
        drainPendingWork();
        return file.scalar(u"SELECT value FROM settings WHERE setting_key = 'compare_previous'"_s);
    }

    // Against previous: sec2_01 goes 2→3, sec2_02 goes 4→2 and sec2_03 stays at 4. sec2_04 is
    // scored only before and sec2_05 only now, so neither has a change.
    std::shared_ptr<AthleteSheet> current =
        sheetOn(u"cur"_s, u"2025-05-10"_s,
                {{u"sec2_01"_s, 3}, {u"sec2_02"_s, 2}, {u"sec2_03"_s, 4}, {u"sec2_05"_s, 5}});
    std::shared_ptr<AthleteSheet> previous =
        sheetOn(u"prev"_s, u"2025-03-01"_s,
                {{u"sec2_01"_s, 2}, {u"sec2_02"_s, 4}, {u"sec2_03"_s, 4}, {u"sec2_04"_s, 3}});
    SqliteFile file;
    std::unique_ptr<QMainWindow> window;
    AthleteFormPage* page = nullptr;
};

// The switch starts off. Pressing Space turns it on, stores "1", shows per-row changes and a dated
// legend. Reopening the editor keeps it on, and a click turns it off again.
TEST_F(CompareTest, SwitchShowsChangesPreviousOutlineAndDatesAndIsRemembered) {
    AssessmentTable* table = openFundamentals(previous);
    QCheckBox* toggle = table->comparison()->toggle();
    ASSERT_TRUE(toggle->isEnabled());
    EXPECT_FALSE(toggle->isChecked()); // off by default
    EXPECT_EQ(toggle->accessibleName(), u"Confronta con la scheda precedente"_s);
    for (AssessmentRow* row : table->rows())
        EXPECT_FALSE(row->changeLabel()->isVisible());

    // By keyboard: Tab reaches it, Space switches it.
    toggle->setFocus(Qt::TabFocusReason);
    QTest::keyClick(toggle, Qt::Key_Space);
    ASSERT_TRUE(toggle->isChecked());
    EXPECT_EQ(stored(), u"1"_s);
    // Traced from the sheets: 3 against 2 gives "▲ +1", and 2 against 4 gives "▼ −2" (written with
    // the minus sign character, not a hyphen). 4 against 4 gives "=". Rows lacking a score on
    // either sheet show an empty label.
    const QString expected[] = {u"▲ +1"_s, u"▼ −2"_s, u"="_s, {}, {}, {}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_TRUE(table->rows()[i]->changeLabel()->isVisible()) << i;
        EXPECT_EQ(table->rows()[i]->changeLabel()->text(), expected[i]) << i;
    }
    auto* legend = table->findChild<QWidget*>(u"radar-legend"_s);
    ASSERT_TRUE(legend->isVisible());
    EXPECT_EQ(legend->accessibleName(),
              u"Legenda: linea tratteggiata scheda del 01/03/2025, linea piena scheda del 10/05/2025"_s);

    // A score chosen now shows its change at once.
    QComboBox* score = table->rows()[4]->scoreSelector();
    score->setCurrentIndex(1);
    // setCurrentIndex emits no activated signal, so the user-choice signal is emitted by hand.
    emit score->activated(1);
    EXPECT_EQ(table->rows()[4]->changeLabel()->text(), QString()); // previous sheet did not score it
    // Index 0 on the fourth row gives −2 against the previous score of 3, so the change follows
    // the newly chosen score at once.
    table->rows()[3]->scoreSelector()->setCurrentIndex(0);
    emit table->rows()[3]->scoreSelector()->activated(0);
    EXPECT_EQ(table->rows()[3]->changeLabel()->text(), u"▼ −2"_s);

    // A new editor starts with the switch as it was left.
    AssessmentTable* again = openFundamentals(previous);
    EXPECT_TRUE(again->comparison()->toggle()->isChecked());
    EXPECT_TRUE(again->rows()[0]->changeLabel()->isVisible());
    again->comparison()->toggle()->click();
    EXPECT_EQ(stored(), u"0"_s);
    EXPECT_FALSE(again->rows()[0]->changeLabel()->isVisible());
}

TEST_F(CompareTest, WithoutAPreviousSheetTheSwitchIsOffAndSaysWhy) {
    // The stored switch is on, yet with no earlier sheet the toggle must come up disabled and
    // unchecked, and nothing comparative may show.
    file.exec(u"INSERT INTO settings VALUES ('compare_previous', '1')"_s);
    AssessmentTable* table = openFundamentals(nullptr);
    QCheckBox* toggle = table->comparison()->toggle();
    EXPECT_FALSE(toggle->isEnabled());
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(toggle->toolTip(), u"Nessuna scheda precedente"_s);
    EXPECT_FALSE(table->findChild<QWidget*>(u"radar-legend"_s)->isVisible());
    for (AssessmentRow* row : table->rows())
        EXPECT_FALSE(row->changeLabel()->isVisible());
}

// The widget's picture once layout and painting have come to rest.
QImage settledPicture(QWidget* widget) {
    QImage last = widget->grab().toImage();
    // Grabs every 20 ms until two pictures in a row are equal. It gives up after 50 rounds (about
    // one second) and returns the latest picture.
    for (int round = 0; round < 50; ++round) {
        QTest::qWait(20);
        QImage next = widget->grab().toImage();
        if (next == last)
            return next;
        last = std::move(next);
    }
    return last;
}

TEST_F(CompareTest, SwitchedOffTheSectionLooksAsBeforeComparing) {
    AssessmentTable* table = openFundamentals(previous);
    const QImage before = settledPicture(table);
    table->comparison()->toggle()->click();
    const QImage comparing = settledPicture(table);
    table->comparison()->toggle()->click();
    const QImage after = settledPicture(table);
    // Turning the comparison on must change the picture. Turning it off must restore the earlier
    // picture pixel for pixel.
    EXPECT_NE(comparing, before);
    EXPECT_EQ(after, before);
}

TEST(TrendPageTest, OneSheetAsksForAnother) {
    // A single sheet gives no trend: the page shows the message label and creates no chart widget
    // at all.
    AthleteTrendPage page({sheetOn(u"1"_s, u"2025-01-01"_s, {{u"sec2_01"_s, 3}})});
    auto* message = page.findChild<QLabel*>(u"trend-too-few"_s);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), u"Servono almeno due schede per l’andamento"_s);
    EXPECT_EQ(page.findChild<QWidget*>(u"trend-chart"_s), nullptr);
}

TEST(TrendPageTest, ChartTextAndChangesTable) {
    AthleteTrendPage page({
        sheetOn(u"2"_s, u"2025-06-01"_s, {{u"sec2_01"_s, 5}, {u"sec4_02"_s, 1}}),
        sheetOn(u"1"_s, u"2025-01-01"_s, {{u"sec2_01"_s, 2}, {u"sec2_02"_s, 3}, {u"sec4_02"_s, 2}}),
    });
    auto* chart = page.findChild<QWidget*>(u"trend-chart"_s);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    // Sheets are passed newest first but described oldest first. Each section score is the mean of
    // its scored items, written with a decimal comma: 2 and 3 give 2,5. A section with no scored
    // items reads "nessun punteggio".
    EXPECT_EQ(chart->accessibleDescription(),
              u"01/01/2025: Fondamentali 2,5, Esecuzione nessun punteggio, Mentale 2,0; "
              "01/06/2025: Fondamentali 5,0, Esecuzione nessun punteggio, Mentale 1,0"_s);
    auto* table = page.findChild<QTableWidget*>(u"changes-table"_s);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->accessibleName(), u"Variazioni"_s);
    // Only items scored on both sheets get a row: sec2_01 from 2 to 5 (+3) and sec4_02 from 2 to 1
    // (−1). sec2_02, scored once, is left out.
    ASSERT_EQ(table->rowCount(), 2);
    const QStringList first{u"Fondamentali"_s, u"1. "_s + fundamentalsDefinitions()[0].label,
                            u"2 (01/01/2025)"_s, u"5 (01/06/2025)"_s, u"+3"_s};
    const QStringList second{u"Mentale"_s, u"2. "_s + mentalDefinitions()[1].label, u"2 (01/01/2025)"_s,
                             u"1 (01/06/2025)"_s, u"−1"_s};
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(table->item(0, column)->text(), first[column]);
        EXPECT_EQ(table->item(1, column)->text(), second[column]);
    }
}

TEST(TrendPageTest, PickerButtonAsksForTheTrendOfItsSheets) {
    const SheetList sheets{sheetOn(u"1"_s, u"2025-01-01"_s, {}), sheetOn(u"2"_s, u"2025-02-01"_s, {})};
    SummaryList asked;
    const SummaryList summaries = summariesOf(sheets);
    AthleteSheetPicker picker(summaries, ReassessmentRule(),
                              {[](auto) {}, [] {}, [](auto) {}, [&](const SummaryList& of) { asked = of; }});
    picker.show();
    QAbstractButton* trend = buttonWithText(&picker, u"Andamento"_s);
    ASSERT_NE(trend, nullptr);
    // The name assistive tools read is the accessible name when one is set, otherwise the button
    // text.
    EXPECT_EQ(trend->accessibleName().isEmpty() ? trend->text() : trend->accessibleName(), u"Andamento"_s);
    trend->click();
    EXPECT_EQ(asked, summaries);
}

// Save dialogs that fail as a full disk would.
class FailingSaveDialogs : public FakeFileDialogs {
public:
    // The co_return makes this a coroutine, so the thrown StorageError is kept in the task and
    // surfaces where the caller awaits it.
    QCoro::Task<std::optional<QString>> choosePathToSave(QString, QString) override {
        throw StorageError(u"disco pieno"_s);
        co_return std::nullopt;
    }
};

QString transientMessage(QWidget* window) {
    auto* label = window->findChild<QLabel*>(u"transient-message"_s);
    // Returns the text of the visible transient label, or empty when that label is hidden or
    // absent.
    return label && label->isVisible() ? label->text() : QString();
}

TEST(CsvExportActionTest, SavesTheHomeListUnderItsNameAndReportsTheOutcome) {
    awaitTask(openedConnection());
    SqliteFile file;
    // Two sheets named only by surname, with b updated after a, plus the technician's name
    // settings.
    file.exec(
        u"INSERT INTO settings VALUES ('technician_first_name', 'Giulia'), ('technician_last_name', 'Ferri');"
        "INSERT INTO athlete_sheets (id, created_at, updated_at) VALUES "
        "('a', '2025-01-01T10:00:00.000', '2025-01-02T10:00:00.000'),"
        "('b', '2025-01-01T10:00:00.000', '2025-01-03T10:00:00.000');"
        "INSERT INTO athlete_fields VALUES ('a', 'cognome', 'Rossi'), ('b', 'cognome', 'Bianchi')"_s);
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

    // A single queued nullopt answer makes the save dialog behave as cancelled.
    dialogs.savePathAnswers = {std::nullopt};
    button->click();
    // The recorded request shows the dialog was asked. Draining then lets the cancelled export
    // finish before checking that it reported nothing and wrote no file.
    waitUntil([&] { return dialogs.asked.size() == 1; });
    drainPendingWork();
    EXPECT_EQ(transientMessage(&stack), QString()); // cancelled: nothing to say
    EXPECT_EQ(dialogs.asked[0].title, u"Esporta CSV"_s);
    EXPECT_EQ(dialogs.asked[0].proposedName, u"deduvere_schede.csv"_s);
    EXPECT_FALSE(QFile::exists(u"schede.csv"_s));

    dialogs.savePathAnswers = {u"schede.csv"_s};
    button->click();
    waitUntil([&] { return transientMessage(&stack) == u"Schede esportate in CSV"_s; });
    // The home screen's order: most recently updated first.
    ASSERT_EQ(home->summaries().front()->id(), u"b"_s);
    // The written bytes must equal the CSV built from every stored sheet, in the order the
    // repository returns them.
    EXPECT_EQ(readFileBytes(u"schede.csv"_s), sheetsCsv(awaitTask(AthleteRepository().findAll()).sheets));

    // Many sheets are written a few at a time, all of them, in order.
    file.exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250) "
              "INSERT INTO athlete_sheets (id, created_at, updated_at) "
              "SELECT 'm' || i, '2025-01-01T10:00:00.000', '2024-01-01T10:00:00.000' FROM n"_s);
    stack.popAll();
    delete home;
    // The home screen loads its list after construction, so a new one is built to pick up the
    // inserted rows.
    home = new HomeScreen(
        stack, ThemeMode::Light, [](ThemeMode) {}, BrandingSettings(), [](BrandingSettings) {}, &stack);
    stack.addWidget(home);
    waitUntil([&] { return !home->isLoading(); });
    ASSERT_EQ(home->summaries().size(), 252u);
    QFile::remove(u"schede.csv"_s);
    dialogs.savePathAnswers = {u"schede.csv"_s};
    buttonWithText(home, u"Esporta CSV"_s)->click();
    waitUntil([&] { return QFile::exists(u"schede.csv"_s); });
    const QByteArray many = readFileBytes(u"schede.csv"_s);
    EXPECT_EQ(many, sheetsCsv(awaitTask(AthleteRepository().findAll()).sheets));
    // 252 sheet lines and one further line, each ended by CRLF, make 253.
    EXPECT_EQ(many.count("\r\n"), 253);

    // Replacing the dialog service makes the next save request throw. The screen must then report
    // a failure message carrying the error text.
    FileDialogService::setInstance(std::make_unique<FailingSaveDialogs>());
    button = buttonWithText(home, u"Esporta CSV"_s);
    button->click();
    waitUntil([&] { return transientMessage(&stack) == u"Operazione non riuscita: disco pieno"_s; });
    // Popping the stack and draining lets the failed export's remaining work finish before the
    // test ends.
    stack.popAll();
    drainPendingWork();
}

} // namespace
