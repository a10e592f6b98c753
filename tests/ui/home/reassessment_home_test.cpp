/*
 * Drives the home screen's reassessment features end to end against a SQLite file, with settings
 * that make a reassessment due 90 days after a sheet's date and flag it 14 days ahead. The helpers
 * store sheets directly with SQL, show the home screen in a page stack, and read back each card's
 * name, its reassessment phrase and the filter chip labels. The tests cover the card states and
 * chip counts, filtering together with search and keyboard access, the picker's due line, the
 * effect of adding or deleting sheets, the settings dialog's validation, and the change of state
 * at midnight with a replaced clock.
 */
#include "core/storage/app_database.h"
#include "support/await_task.h"
#include "support/shown_home.h"
#include "support/sql_jobs.h"
#include "support/sqlite_file.h"
#include "support/widget_helpers.h"
#include "ui/dialogs/reassessment_dialog.h"
#include "ui/editor/athlete_form_page.h"
#include "ui/home/athlete_card_view.h"
#include "ui/home/athlete_sheet_picker.h"
#include "ui/home/home_athlete_grid.h"
#include "ui/home/home_screen.h"
#include "ui/kit/page_stack.h"
#include "ui/kit/text_field.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;
using namespace Qt::StringLiterals;

namespace {

// A negative argument gives a future day, so dayText(-10) is ten days from today.
QString dayText(int daysAgo) { return italianDateText(QDate::currentDate().addDays(-daysAgo)); }

class ReassessmentHomeTest : public ::testing::Test {
protected:
    // The reassessment rule is 90 days between assessments, with a 14-day notice window before the
    // due date.
    void SetUp() override {
        awaitTask(openedConnection());
        file.exec(u"INSERT INTO settings VALUES ('technician_first_name', 'Giulia'), ('technician_last_name', 'Ferri'),"
                  "('reassessment_interval_days', '90'), ('reassessment_notice_days', '14')"_s);
    }
    void TearDown() override {
        stack.popAll();
        drainPendingWork();
    }

    // One sheet of surname, its date given as text, created createdDaysAgo days ago.
    void storeSheet(const QString& id, const QString& surname, const QString& date, int createdDaysAgo = 400) {
        const QString created = QDateTime(QDate::currentDate().addDays(-createdDaysAgo), QTime(10, 0))
                                    .toString(u"yyyy-MM-ddThh:mm:ss.zzz"_s);
        file.exec(u"INSERT INTO athlete_sheets (id, created_at, updated_at) VALUES ('%1', '%2', '%2');"
                  "INSERT INTO athlete_fields VALUES ('%1', 'cognome', '%3'), ('%1', 'dataScheda', '%4')"_s.arg(
                      id, created, surname, date));
    }
    void storeSheetDaysAgo(const QString& id, const QString& surname, int days) {
        storeSheet(id, surname, isoDateText(QDate::currentDate().addDays(-days)));
    }

    // Waits until loading finishes so that the cards and chips reflect the stored sheets.
    void startHome() {
        home = showHome(stack);
        stack.activateWindow();
        waitUntil([&] { return !home->isLoading(); });
    }

    AthleteCardView* cards() { return home->findChild<HomeAthleteGrid*>()->cardView(); }

    // Each shown card's name and the end of its description.
    QStringList shown() {
        QStringList lines;
        for (int i = 0; i < static_cast<int>(cards()->groups().size()); ++i)
            lines << cards()->groups()[static_cast<size_t>(i)].front()->displayName() + u" | "_s +
                         cards()->descriptionText(i).section(u" · "_s, -1);
        return lines;
    }

    // Matched by prefix because each chip label ends with its count in parentheses.
    QPushButton* chip(const QString& startingWith) {
        for (auto* button : home->findChild<QWidget*>(u"reassessment-chips"_s)->findChildren<QPushButton*>())
            if (button->text().startsWith(startingWith))
                return button;
        return nullptr;
    }

    QStringList chipTexts() {
        return {chip(u"Tutti"_s)->text(), chip(u"Da rivalutare"_s)->text(), chip(u"In scadenza"_s)->text()};
    }

    SqliteFile file;
    PageStack stack;
    HomeScreen* home = nullptr;
};

TEST_F(ReassessmentHomeTest, StatesChipsAndAFreshSheetFollowAtOnce) {
    storeSheetDaysAgo(u"a1"_s, u"Alfa"_s, 100);
    storeSheetDaysAgo(u"b1"_s, u"Beta"_s, 80);
    storeSheetDaysAgo(u"c1"_s, u"Gamma"_s, 10);
    // 31 February is not a real date, so Delta is expected to fall back on its creation date 200
    // days ago: 200 − 90 puts it 110 days overdue.
    storeSheet(u"d1"_s, u"Delta"_s, u"31/02/2026"_s, 200);
    startHome();

    // The cards are in name order. Alfa is dated 100 days ago, so it was due 10 days ago. Beta at
    // 80 days is due in 10 days, inside the 14-day notice, so it is due soon. Gamma at 10 days is
    // due in 80 days.
    EXPECT_EQ(shown(), (QStringList{u"Alfa | Da rivalutare dal "_s + dayText(10),
                                    u"Beta | In scadenza il "_s + dayText(-10),
                                    u"Delta | Da rivalutare dal "_s + dayText(110),
                                    u"Gamma | Prossima rivalutazione "_s + dayText(-80)}));
    EXPECT_EQ(cards()->reassessment(0).state, ReassessmentState::Overdue);
    EXPECT_EQ(cards()->reassessment(1).state, ReassessmentState::DueSoon);
    EXPECT_EQ(cards()->reassessment(2).state, ReassessmentState::Overdue);
    EXPECT_EQ(cards()->reassessment(3).state, ReassessmentState::Current);
    // Alfa and Delta are overdue and Beta is due soon, so the counts are 4, 2 and 1.
    EXPECT_EQ(chipTexts(), (QStringList{u"Tutti (4)"_s, u"Da rivalutare (2)"_s, u"In scadenza (1)"_s}));

    // A chip filters together with the search; the keyboard reaches and presses the chips.
    chip(u"Da rivalutare"_s)->click();
    EXPECT_EQ(shown().size(), 2);
    // The search text narrows the list within the active chip, leaving only Delta of the two
    // overdue cards.
    QTest::keyClicks(home->findChild<QLineEdit*>(u"athlete-search"_s), u"del"_s);
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown()[0].startsWith(u"Delta"_s));
    home->findChild<QLineEdit*>(u"athlete-search"_s)->clear();
    QPushButton* dueSoon = chip(u"In scadenza"_s);
    chip(u"Da rivalutare"_s)->setFocus();
    // Tab must move from one chip to the next, and Space must check it, so the filter can be used
    // from the keyboard alone.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dueSoon);
    QTest::keyClick(dueSoon, Qt::Key_Space);
    EXPECT_TRUE(dueSoon->isChecked());
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown()[0].startsWith(u"Beta"_s));
    chip(u"Tutti"_s)->click();
    EXPECT_EQ(shown().size(), 4);

    // The picker tells when the assessment ran out; a new sheet from it ends that.
    QTest::mouseClick(cards()->viewport(), Qt::LeftButton, {}, cards()->cardRect(0).center() + QPoint(0, 30));
    // Clicking below the card's centre opens the sheet picker as a second page.
    waitUntil([&] { return stack.depth() == 2; });
    EXPECT_EQ(stack.top()->findChild<QLabel*>(u"picker-reassessment"_s)->text(),
              u"Rivalutazione scaduta il "_s + dayText(10));
    buttonWithText(stack.top(), u"Nuova scheda"_s)->click();
    waitUntil([&] { return qobject_cast<AthleteFormPage*>(stack.top()) != nullptr; });
    stack.pop();
    // The home screen reloads asynchronously after the form page is popped, so the test waits on
    // the chip count.
    waitUntil([&] { return chip(u"Da rivalutare"_s)->text() == u"Da rivalutare (1)"_s; });
    // The new sheet is dated today, so Alfa becomes current, with its next reassessment 90 days
    // ahead.
    EXPECT_EQ(shown()[0], u"Alfa | Prossima rivalutazione "_s + dayText(-90));
    EXPECT_EQ(cards()->reassessment(0).state, ReassessmentState::Current);
    EXPECT_EQ(chipTexts(), (QStringList{u"Tutti (4)"_s, u"Da rivalutare (1)"_s, u"In scadenza (1)"_s}));
}

// Both sheets belong to one card, and the latest date (5 days ago) governs, giving a due date 85
// days ahead.
TEST_F(ReassessmentHomeTest, DeletingTheLatestSheetBringsTheEarlierDateBack) {
    storeSheetDaysAgo(u"e1"_s, u"Epsilon"_s, 120);
    storeSheetDaysAgo(u"e2"_s, u"Epsilon"_s, 5);
    startHome();
    EXPECT_EQ(shown(), QStringList{u"Epsilon | Prossima rivalutazione "_s + dayText(-85)});
    QTest::mouseClick(cards()->viewport(), Qt::LeftButton, {}, cards()->cardRect(0).center() + QPoint(0, 30));
    waitUntil([&] { return stack.depth() == 2; });
    EXPECT_EQ(stack.top()->findChild<QLabel*>(u"picker-reassessment"_s)->text(),
              u"Prossima rivalutazione: "_s + dayText(-85));
    const auto* card = stack.top()->findChild<QWidget*>(u"sheet-card-e2"_s);
    ASSERT_NE(card, nullptr);
    for (auto* button : card->findChildren<QAbstractButton*>())
        button->click(); // its only button: "Elimina scheda"
    // Deleting asks for confirmation in a separate top-level dialog.
    auto* dialog = waitForTopLevel(u"confirm-dialog"_s);
    buttonWithText(dialog, u"Elimina"_s)->click();
    waitUntil([&] { return stack.depth() == 1; });
    // With e2 gone, the sheet from 120 days ago governs again: 120 − 90 means overdue since 30
    // days ago.
    EXPECT_EQ(shown(), QStringList{u"Epsilon | Da rivalutare dal "_s + dayText(30)});
    EXPECT_EQ(chipTexts(), (QStringList{u"Tutti (1)"_s, u"Da rivalutare (1)"_s, u"In scadenza (0)"_s}));
}

TEST_F(ReassessmentHomeTest, TheDialogRefusesValuesOutOfRangeAndStoresTheRule) {
    // Dated 40 days ago, the sheet is due in 50 days under the 90-day rule.
    storeSheetDaysAgo(u"a1"_s, u"Alfa"_s, 40);
    startHome();
    EXPECT_EQ(cards()->reassessment(0).state, ReassessmentState::Current);
    home->findChild<QAbstractButton*>(u"reassessment-button"_s)->click();
    auto* dialog = qobject_cast<ReassessmentDialog*>(waitForTopLevel(u"reassessment-dialog"_s));
    ASSERT_NE(dialog, nullptr);
    auto* interval = dialog->findChild<QLineEdit*>(u"reassessment-interval"_s);
    auto* notice = dialog->findChild<QLineEdit*>(u"reassessment-notice"_s);
    EXPECT_EQ(interval->text(), u"90"_s);
    EXPECT_EQ(notice->text(), u"14"_s);
    const auto fields = dialog->findChildren<TextField*>();
    ASSERT_EQ(fields.size(), 2);
    // Both numbers are days, said beside each field.
    for (QLineEdit* edit : {interval, notice}) {
        // The "giorni" unit label must sit on the same line as the field and to its right.
        QLabel* unit = nullptr;
        for (auto* label : edit->parentWidget()->findChildren<QLabel*>())
            if (label->text() == u"giorni"_s && label->geometry().center().y() == edit->geometry().center().y() &&
                label->x() > edit->geometry().right())
                unit = label;
        EXPECT_NE(unit, nullptr) << edit->objectName().toStdString();
        // Screen readers must also hear the unit, as the field's accessible description.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Description), u"giorni"_s);
    }

    // The interval is accepted from 1 to 3650 and the notice from 0 to 365; text that is not a
    // number, negative numbers and empty input are refused. An empty message means that field
    // passed.
    const struct {
        const char* interval;
        const char* notice;
        const char* intervalError;
        const char* noticeError;
    } refused[] = {
        {"0", "14", "Inserisci un numero di giorni da 1 a 3650", ""},
        {"3651", "366", "Inserisci un numero di giorni da 1 a 3650", "Inserisci un numero di giorni da 0 a 365"},
        {"novanta", "-1", "Inserisci un numero di giorni da 1 a 3650", "Inserisci un numero di giorni da 0 a 365"},
        {"90", "", "", "Inserisci un numero di giorni da 0 a 365"},
    };
    for (const auto& c : refused) {
        interval->setText(QString::fromLatin1(c.interval));
        notice->setText(QString::fromLatin1(c.notice));
        buttonWithText(dialog, u"Salva"_s)->click();
        EXPECT_TRUE(dialog->isVisible()) << c.interval << " " << c.notice;
        EXPECT_EQ(fields[0]->error(), QString::fromUtf8(c.intervalError)) << c.interval;
        EXPECT_EQ(fields[1]->error(), QString::fromUtf8(c.noticeError)) << c.notice;
    }
    EXPECT_EQ(cards()->reassessment(0).dueDate, QDate::currentDate().addDays(50)); // still 90 days

    interval->setText(u"45"_s);
    notice->setText(u"0"_s);
    // Return in a field saves the dialog, just as the Salva button does.
    QTest::keyClick(notice, Qt::Key_Return);
    // The test waits until both values have been written to the settings table before checking the
    // card.
    waitUntil([&] {
        return file.rows(u"SELECT setting_key, value FROM settings WHERE setting_key LIKE 'reassessment%' ORDER BY 1"_s) ==
               QStringList{u"reassessment_interval_days|45"_s, u"reassessment_notice_days|0"_s};
    });
    EXPECT_EQ(cards()->reassessment(0).state, ReassessmentState::Current); // due in 5 days, no notice
    EXPECT_EQ(cards()->reassessment(0).dueDate, QDate::currentDate().addDays(5));

    // With a 30-day interval, the sheet from 40 days ago was due 10 days ago, so it turns overdue
    // whatever the notice.
    home->findChild<QAbstractButton*>(u"reassessment-button"_s)->click();
    dialog = qobject_cast<ReassessmentDialog*>(waitForTopLevel(u"reassessment-dialog"_s));
    dialog->findChild<QLineEdit*>(u"reassessment-interval"_s)->setText(u"30"_s);
    dialog->findChild<QLineEdit*>(u"reassessment-notice"_s)->setText(u"365"_s);
    buttonWithText(dialog, u"Salva"_s)->click();
    waitUntil([&] { return cards()->reassessment(0).state == ReassessmentState::Overdue; });
    EXPECT_EQ(chip(u"Da rivalutare"_s)->text(), u"Da rivalutare (1)"_s);
}

TEST_F(ReassessmentHomeTest, AnOpenPickerMovesOnAtMidnight) {
    const QDate today = QDate::currentDate();
    Timestamp now = Timestamp::fromLocal(QDateTime(today, QTime(23, 59, 59, 850)));
    // The replaced clock starts 150 ms before midnight, so the state must change while the picker
    // is open, without any reload.
    const Timestamp::ClockReplacement clock([&] { return now; });
    storeSheetDaysAgo(u"a1"_s, u"Alfa"_s, 90);
    startHome();
    QTest::mouseClick(cards()->viewport(), Qt::LeftButton, {}, cards()->cardRect(0).center() + QPoint(0, 30));
    waitUntil([&] { return stack.depth() == 2; });
    auto* line = stack.top()->findChild<QLabel*>(u"picker-reassessment"_s);
    // The due day itself still counts as upcoming, not expired.
    EXPECT_EQ(line->text(), u"Prossima rivalutazione: "_s + italianDateText(today));
    now = Timestamp::fromLocal(QDateTime(today.addDays(1), QTime(0, 0, 0, 5)));
    // The timeout leaves room for a timer that fires at midnight to update the open picker.
    waitUntil([&] { return line->text() == u"Rivalutazione scaduta il "_s + italianDateText(today); }, 3000);
    EXPECT_EQ(chip(u"Da rivalutare"_s)->text(), u"Da rivalutare (1)"_s);
}

// Checks the grid on its own, with no database, on a fixed day whose sheet dated 90 days earlier
// is due on that very day.
TEST(ReassessmentMidnightTest, AnOpenGridMovesOnAtMidnight) {
    const QDate day(2026, 3, 12);
    Timestamp now = Timestamp::fromLocal(QDateTime(day, QTime(23, 59, 59, 850)));
    const Timestamp::ClockReplacement clock([&] { return now; });
    FieldMap fields;
    fields.insertOrAssign(u"cognome"_s, u"Rossi"_s);
    fields.insertOrAssign(u"dataScheda"_s, isoDateText(day.addDays(-90)));
    const SummaryList sheets{std::make_shared<SheetSummary>(u"r1"_s, now, now, SheetSummary::fieldsOf(fields), false)};
    // The callbacks do nothing, since only the grid's own timer and state are under test.
    HomeAthleteGrid grid({[] {}, [](const SummaryList&) {}, [](const SummaryList&) {}, [] {}, [] {}, [] {}});
    grid.setSheets(sheets);
    EXPECT_EQ(grid.cardView()->reassessment(0).state, ReassessmentState::DueSoon); // the due day itself
    now = Timestamp::fromLocal(QDateTime(day.addDays(1), QTime(0, 0, 0, 5)));
    waitUntil([&] { return grid.cardView()->reassessment(0).state == ReassessmentState::Overdue; }, 2000);
    // After midnight the overdue date shown is still the due day, not the new day.
    EXPECT_EQ(grid.cardView()->descriptionText(0), u"1 scheda · Da rivalutare dal 12/03/2026"_s);
}

} // namespace
