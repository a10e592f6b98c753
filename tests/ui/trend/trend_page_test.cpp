/*
 * Checks the athlete trend page and the picker's trend button. One sheet yields a message instead
 * of a chart. Two sheets yield a focusable chart whose accessible text lists section means by
 * date, and a changes table of items scored on both. The picker hands its own summaries to the
 * trend callback.
 */
#include "core/sheet/assessment_definitions.h"
#include "support/scored_sheet.h"
#include "support/summaries.h"
#include "support/widget_helpers.h"
#include "ui/home/athlete_sheet_picker.h"
#include "ui/trend/athlete_trend_page.h"

#include <QLabel>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;
using namespace Qt::StringLiterals;

namespace {

TEST(TrendPageTest, OneSheetAsksForAnother) {
    // With one sheet there is nothing to compare, so the chart widget must not exist at all, not
    // merely be hidden.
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
    // The chart must be reachable by Tab so its accessible description can be read.
    EXPECT_EQ(chart->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    // Dates run oldest first even though the sheets are given newest first. Means use a decimal
    // comma, so 2 and 3 average to 2,5.
    EXPECT_EQ(chart->accessibleDescription(),
              u"01/01/2025: Fondamentali 2,5, Esecuzione nessun punteggio, Mentale 2,0; "
              "01/06/2025: Fondamentali 5,0, Esecuzione nessun punteggio, Mentale 1,0"_s);
    auto* table = page.findChild<QTableWidget*>(u"changes-table"_s);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->accessibleName(), u"Variazioni"_s);
    // sec2_02 is scored on only one sheet, which leaves two rows: 2 to 5 is +3, and 2 to 1 is −1,
    // written with the minus sign character.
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
    EXPECT_EQ(trend->accessibleName().isEmpty() ? trend->text() : trend->accessibleName(), u"Andamento"_s);
    trend->click();
    // The button must hand over exactly the summaries the picker was built with.
    EXPECT_EQ(asked, summaries);
}

} // namespace
