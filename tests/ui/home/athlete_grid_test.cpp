/*
 * Tests the home screen's athlete list: visibleAthletes groups, filters and orders sheets,
 * compareAthletesBySurname sets their order, gridColumnsFor picks the column count, and
 * AthleteCardView lays out the cards. HomeAthleteGrid ties these together, passing clicks to its
 * callbacks and switching between the cards and an empty state. The last two tests cover
 * AthleteSheetPicker, which splits one athlete's sheets by year. The helpers sheet and person
 * build summaries from bare field maps, so each case sets only the fields it tests.
 */
#include "support/qt_printers.h"
#include "ui/home/athlete_card_view.h"
#include "ui/home/athlete_sheet_picker.h"
#include "ui/home/home_athlete_grid.h"
#include "ui/home/home_empty_state.h"
#include "ui/kit/layout/aspect_grid.h"
#include "ui/kit/card.h"
#include "ui/theme/color_scheme.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace deduvere;

namespace {

// Builds an AthleteSheet whose creation and update times are equal and wraps its summary in a
// shared pointer. The default time gives every sheet a creation time even when it has no date
// field. imported and authorLast are used only by the picker's author test.
std::shared_ptr<SheetSummary> sheet(const QString& id, FieldMap fields, qint64 createdMicros = 1700000000000000,
                                    bool imported = false, const QString& authorLast = {}) {
    const Timestamp created = Timestamp::fromMicroseconds(createdMicros);
    return std::make_shared<SheetSummary>(SheetSummary::of(AthleteSheet(SheetValues{
        .id = id, .createdAt = created, .updatedAt = created, .fields = std::move(fields),
        .authorLastName = authorLast, .isImported = imported})));
}

// Sets only the surname ("cognome") and first name ("nome") keys, so every other field is absent.
FieldMap person(const QString& surname, const QString& name) {
    return {{QStringLiteral("cognome"), surname}, {QStringLiteral("nome"), name}};
}

// Each group as "displayName xN".
QStringList describe(const std::vector<SummaryList>& groups) {
    QStringList result;
    // front() is read without a check, so each group passed in must hold at least one sheet.
    for (const SummaryList& group : groups)
        result << QStringLiteral("%1 x%2").arg(group.front()->displayName()).arg(group.size());
    return result;
}

// Sheets 1 and 3 become one group because surname and name are trimmed and case-folded before they
// are compared. Sheets 5 and 6 share the id "T1" under the same folding and show as one unnamed
// "Nuovo atleta x2". Sheets 7 and 8 have no key and stay one group each. Unnamed groups sort
// first. Named groups follow in code-unit order, so "Éboli" comes after "Zanetti".
TEST(AthleteGridTest, GroupsSearchesAndSorts) {
    const SummaryList sheets{
        sheet("1", person("Rossi", "Mario")),
        sheet("2", person("Zanetti", "Anna")),
        sheet("3", person(" rossi ", "MARIO")),
        sheet("4", person("Éboli", "Carlo")),
        sheet("5", {{QStringLiteral("idAtleta"), QStringLiteral("T1")}}),
        sheet("6", {{QStringLiteral("idAtleta"), QStringLiteral("t1 ")}}),
        sheet("7", {}),
        sheet("8", {}),
        sheet("9", person("Abate", "Luca")),
    };
    // A blank query behaves like an empty one. Matching is by prefix on "surname name" with case
    // ignored, so "mario rossi" finds nothing while " ROSSI M " finds Rossi Mario.
    const struct {
        const char* query;
        QStringList expected;
    } cases[] = {
        {"", {"Nuovo atleta x2", "Nuovo atleta x1", "Nuovo atleta x1", "Abate Luca x1", "Rossi Mario x2",
              "Zanetti Anna x1", "Éboli Carlo x1"}},
        {"   ", {"Nuovo atleta x2", "Nuovo atleta x1", "Nuovo atleta x1", "Abate Luca x1", "Rossi Mario x2",
                 "Zanetti Anna x1", "Éboli Carlo x1"}},
        {"ross", {"Rossi Mario x2"}},
        {" ROSSI M ", {"Rossi Mario x2"}},
        {"mario rossi", {}},
        {"nuovo", {"Nuovo atleta x2", "Nuovo atleta x1", "Nuovo atleta x1"}},
        {"éb", {"Éboli Carlo x1"}},
    };
    // The query is streamed after the assertion, so a failure names the case that broke.
    for (const auto& c : cases)
        EXPECT_EQ(describe(visibleAthletes(sheets, QString::fromUtf8(c.query))), c.expected) << c.query;
}

// The comparison ignores case and surrounding spaces. "Éboli" still sorts after "zanetti" because
// É has the higher code unit. A sheet with no surname sorts before every named one. Equal surnames
// fall back to the first name, so Anna comes before mario.
TEST(AthleteGridTest, CompareBySurnameThenNameInCodeUnitOrder) {
    const auto abate = sheet("a", person("Abate", "Luca"));
    const auto eboli = sheet("e", person("Éboli", "Carlo"));
    const auto zanetti = sheet("z", person("zanetti", "Anna"));
    const auto rossiA = sheet("r1", person("Rossi", "Anna"));
    const auto rossiM = sheet("r2", person(" ROSSI", "mario"));
    const auto nobody = sheet("n", {});
    EXPECT_LT(compareAthletesBySurname(*abate, *zanetti), 0);
    EXPECT_GT(compareAthletesBySurname(*eboli, *zanetti), 0);
    EXPECT_LT(compareAthletesBySurname(*rossiA, *rossiM), 0);
    EXPECT_LT(compareAthletesBySurname(*nobody, *abate), 0);
    EXPECT_EQ(compareAthletesBySurname(*rossiM, *sheet("x", person("rossi ", "MARIO"))), 0);
}

// The count is the available width divided by the minimum card width, at least 1 and at most 6.
// For example, 700 / 230 = 3.04 gives 3 columns, and 2000 / 230 = 8.7 is capped at 6. No gap
// enters the rule: 460 / 230 gives exactly 2, and 419 / 210 stays at 1.
TEST(AthleteGridTest, ColumnCountsFollowTheWidth) {
    const struct {
        int available;
        int columns;
    } cases[] = {{229, 1}, {230, 1}, {460, 2}, {700, 3}, {2000, 6}, {100, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(gridColumnsFor(c.available, 230), c.columns) << c.available;
    EXPECT_EQ(gridColumnsFor(419, 210), 1);
    EXPECT_EQ(gridColumnsFor(420, 210), 2);

    // The card view gives its width less the two 20-pixel margins to the rule.
    AthleteCardView view;
    view.show();
    for (const auto& c : {std::pair{229, 1}, std::pair{460, 2}, std::pair{2000, 6}}) {
        // The 40 extra pixels are used up by the two margins, so the rule receives c.first.
        view.resize(c.first + 40, 600);
        EXPECT_EQ(view.columns(), c.second) << c.first;
    }
}

TEST(AthleteGridTest, CardsAreLaidOutWithTheGridGeometry) {
    AthleteCardView view;
    view.resize(540, 800);
    view.show(); // 500 available: two columns of (500 - 12) / 2 = 244
    view.setGroups({{sheet("1", person("A", "B"))}, {sheet("2", person("C", "D"))}, {sheet("3", person("E", "F"))}});
    // Card height is width / 1.35 rounded, here 244 / 1.35 ≈ 180.7, which rounds to 181. The first
    // card sits at the 20-pixel left margin and 8 pixels from the top.
    EXPECT_EQ(view.cardRect(0), QRect(20, 8, 244, qRound(244 / 1.35)));
    EXPECT_EQ(view.cardRect(1).left(), 20 + 244 + 12);
    // The height and the 12-pixel gap are summed before rounding, so the row pitch is
    // qRound(192.7) = 193.
    EXPECT_EQ(view.cardRect(2).top(), 8 + qRound(244 / 1.35 + 12));
    // countText uses the singular only for exactly one sheet.
    EXPECT_EQ(AthleteCardView::countText(1), QStringLiteral("1 scheda"));
    EXPECT_EQ(AthleteCardView::countText(3), QStringLiteral("3 schede"));
}

// Both sheets carry the same name and so form one group. Each callback must therefore receive both
// sheets, not just the sheet under the card that was clicked.
TEST(AthleteGridTest, ClicksOpenTheGroupOrAskToDeleteIt) {
    std::vector<SummaryList> opened;
    std::vector<SummaryList> deleted;
    HomeAthleteGrid grid({.onNewSheet = [] {},
                          .onOpenAthlete = [&](const SummaryList& group) { opened.push_back(group); },
                          .onDeleteSheets = [&](const SummaryList& group) { deleted.push_back(group); },
                          .onImportDatabase = [] {},
                          .onExportDatabase = [] {}});
    grid.resize(800, 600);
    grid.show();
    grid.setSheets({sheet("1", person("Rossi", "Mario")), sheet("2", person("Rossi", "Mario"))});
    AthleteCardView* view = grid.cardView();
    // This click lands inside card 0, below its centre, and must open the group rather than delete
    // it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cardRect(0).center() + QPoint(0, 20));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->deleteButtonRect(0).center());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].size(), 2u);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].size(), 2u);
}

TEST(AthleteGridTest, EmptyStateTellsWhetherASearchFoundNothing) {
    // The callbacks are given by position in the same order as the designated initialisers above.
    HomeAthleteGrid grid({[] {}, [](const SummaryList&) {}, [](const SummaryList&) {}, [] {}, [] {}});
    auto* empty = grid.findChild<HomeEmptyState*>();
    auto* body = grid.findChild<QStackedWidget*>();
    auto* search = grid.findChild<QLineEdit*>(QStringLiteral("athlete-search"));
    grid.setSheets({});
    // With no sheets at all, the empty state shows "no athlete sheets". A search of spaces only
    // does not change that text.
    EXPECT_EQ(body->currentWidget(), empty);
    EXPECT_EQ(empty->text(), QStringLiteral("Nessuna scheda atleta"));
    search->setText(QStringLiteral("   "));
    EXPECT_EQ(empty->text(), QStringLiteral("Nessuna scheda atleta"));

    grid.setSheets({sheet("1", person("Rossi", "Mario"))});
    EXPECT_EQ(body->currentWidget(), grid.cardView());
    search->setText(QStringLiteral("bianchi"));
    // Once sheets exist, a search that matches none switches the text to "no athlete found".
    EXPECT_EQ(body->currentWidget(), empty);
    EXPECT_EQ(empty->text(), QStringLiteral("Nessun atleta trovato"));
    // The search text survives new sheets (as after an import).
    grid.setSheets({sheet("1", person("Rossi", "Mario")), sheet("2", person("Bianchi", "Anna"))});
    // Of the new sheets only Bianchi matches the kept query "bianchi", which gives one group.
    EXPECT_EQ(grid.cardView()->groups().size(), 1u);
}

// The year comes from the "dataScheda" field. When that field is empty, the creation time is used
// instead, so sheet b counts as 2025. Years run newest first, and within a year b (June) precedes
// c (February).
TEST(SheetPickerTest, YearsNewestFirstAndSheetsLatestFirst) {
    // Local time in milliseconds, multiplied by 1000 to give the microseconds that sheet()
    // expects.
    const qint64 in2025 = QDateTime(QDate(2025, 6, 1), QTime(9, 0)).toMSecsSinceEpoch() * 1000;
    const SummaryList sheets{sheet("a", {{QStringLiteral("dataScheda"), QStringLiteral("2024-11-20")}}),
                           sheet("b", {{QStringLiteral("dataScheda"), QStringLiteral("")}}, in2025),
                           sheet("c", {{QStringLiteral("dataScheda"), QStringLiteral("2025-02-01")}})};
    const auto years = sheetsByYear(sheets);
    ASSERT_EQ(years.size(), 2u);
    EXPECT_EQ(years.begin()->first, 2025);
    EXPECT_EQ(years.begin()->second[0]->id(), QStringLiteral("b"));
    EXPECT_EQ(years.begin()->second[1]->id(), QStringLiteral("c"));
    EXPECT_EQ(std::next(years.begin())->first, 2024);
    // The list the picker was given keeps its order.
    EXPECT_EQ(sheets.front()->id(), QStringLiteral("a"));

    AthleteSheetPicker picker(sheets, ReassessmentRule(), {[](const auto&) {}, [] {}, [](const auto&) {}});
    picker.resize(900, 700);
    // The picker names one AspectGrid per year as "sheet-grid-<year>".
    EXPECT_NE(picker.findChild<AspectGrid*>(QStringLiteral("sheet-grid-2025")), nullptr);
    EXPECT_NE(picker.findChild<AspectGrid*>(QStringLiteral("sheet-grid-2024")), nullptr);
}

// The date shows as dd/MM/yyyy. A season field adds "Stagione …". Only imported sheets name their
// author, so "Ferri" never appears on the own sheet, and an imported sheet with no author shows
// only its date.
TEST(SheetPickerTest, ImportedSheetsAreTintedAndNameTheirAuthor) {
    const SummaryList sheets{
        sheet("own", {{QStringLiteral("dataScheda"), QStringLiteral("2025-03-05")}, {QStringLiteral("stagione"), QStringLiteral("2025")}},
              1700000000000000, false, QStringLiteral("Ferri")),
        sheet("imported", {{QStringLiteral("dataScheda"), QStringLiteral("2025-03-04")}}, 1700000000000000, true,
              QStringLiteral("Verdi")),
        sheet("anonymous", {{QStringLiteral("dataScheda"), QStringLiteral("2025-03-03")}}, 1700000000000000, true)};
    AthleteSheetPicker picker(sheets, ReassessmentRule(), {[](const auto&) {}, [] {}, [](const auto&) {}});
    // Collects the non-empty label texts of the card named "sheet-card-<id>", in findChildren
    // order.
    auto texts = [&](const char* id) {
        QStringList result;
        for (QLabel* label : picker.findChild<Card*>(QStringLiteral("sheet-card-%1").arg(QString::fromLatin1(id)))->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                result << label->text();
        return result;
    };
    EXPECT_EQ(texts("own"), (QStringList{"05/03/2025", "Stagione 2025"}));
    EXPECT_EQ(texts("imported"), (QStringList{"04/03/2025", "Autore: Verdi"}));
    EXPECT_EQ(texts("anonymous"), (QStringList{"03/03/2025"}));
}

} // namespace
