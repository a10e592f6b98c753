/*
 * Tests the switch that compares the athlete editor's Fundamentals section with the previous
 * sheet. The fixture opens the database, applies a light theme and builds two dated sheets with
 * overlapping scores. It opens an AthleteFormPage whose previous-sheet lookup returns a given
 * sheet, or null for none. The tests cover the per-row change labels and the radar legend. They
 * also check that the switch state is stored in the settings table under compare_previous and
 * restored by a new editor, that it is disabled without a previous sheet, and that switching it
 * off gives back the exact picture.
 */
#include "support/await_task.h"
#include "support/scored_sheet.h"
#include "support/sql_jobs.h"
#include "support/sqlite_file.h"
#include "support/widget_helpers.h"
#include "ui/charts/radar_comparison.h"
#include "ui/editor/assessment_row.h"
#include "ui/editor/assessment_table.h"
#include "ui/editor/athlete_form_page.h"
#include "ui/theme/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMainWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;
using namespace Qt::StringLiterals;

namespace {

class CompareTest : public ::testing::Test {
protected:
    // The connection must be open before the page reads or writes the stored switch.
    void SetUp() override {
        awaitTask(openedConnection());
        applyColorScheme(ColorScheme::fromSeed(seedColor, ThemeMode::Light));
    }
    // The window goes first, so anything the page's destruction queues is drained within this
    // test.
    void TearDown() override {
        window.reset();
        drainPendingWork();
    }

    // The editor on current, comparing with previous, showing "Fondamentali".
    AssessmentTable* openFundamentals(std::shared_ptr<AthleteSheet> earlier) {
        // Each call replaces the window, destroying any earlier page. The lookup ignores its
        // argument and always returns earlier.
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

    // Drains first, because the switch's value reaches the table only after queued work runs.
    QString stored() {
        drainPendingWork();
        return file.scalar(u"SELECT value FROM settings WHERE setting_key = 'compare_previous'"_s);
    }

    // Row by row against previous: 3 vs 2 gives "▲ +1", 2 vs 4 gives "▼ −2", 4 vs 4 gives "=".
    // sec2_04 is unscored now and sec2_05 was unscored before, so both labels are empty.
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
    // setCurrentIndex alone does not emit activated, so the signal is emitted as a user's choice
    // would emit it.
    score->setCurrentIndex(1);
    emit score->activated(1);
    EXPECT_EQ(table->rows()[4]->changeLabel()->text(), QString()); // previous sheet did not score it
    // Index 0 is score 1, so against the previous 3 the label reads −2.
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

// The stored "1" is overridden. Without a previous sheet the switch is disabled and unchecked, the
// tooltip says why, and the legend stays hidden.
TEST_F(CompareTest, WithoutAPreviousSheetTheSwitchIsOffAndSaysWhy) {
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
    // Grabs every 20 ms until two successive pictures match, for at most 50 rounds; past that it
    // returns the last grab.
    QImage last = widget->grab().toImage();
    for (int round = 0; round < 50; ++round) {
        QTest::qWait(20);
        QImage next = widget->grab().toImage();
        if (next == last)
            return next;
        last = std::move(next);
    }
    return last;
}

// The comparing picture must differ, and switching off must give back a pixel-identical picture.
TEST_F(CompareTest, SwitchedOffTheSectionLooksAsBeforeComparing) {
    AssessmentTable* table = openFundamentals(previous);
    const QImage before = settledPicture(table);
    table->comparison()->toggle()->click();
    const QImage comparing = settledPicture(table);
    table->comparison()->toggle()->click();
    const QImage after = settledPicture(table);
    EXPECT_NE(comparing, before);
    EXPECT_EQ(after, before);
}

} // namespace
