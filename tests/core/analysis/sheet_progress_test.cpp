/*
 * Tests the analysis of one athlete's sheets across time. previousSheet picks the sheet to compare
 * against. scoreChangeText labels the move of a single score. sectionTrend gives per-section mean
 * scores in date order, and itemChanges lists the items whose score moved between their first and
 * last scoring sheet. Every sheet is built by the helper below with the same first name, and each
 * differs by surname, date, scores and update time.
 */
#include "core/analysis/athlete_trend.h"
#include "core/analysis/sheet_comparison.h"
#include "core/sheet/sheet_vocabulary.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace deduvere;
using namespace Qt::StringLiterals;

namespace {

// This is a fixed creation time. It is also the time that an undated sheet counts from.
const Timestamp created = Timestamp::fromMicroseconds(1700000000000000);

// A sheet of an athlete on a date, with the given scores (item id to score).
std::shared_ptr<AthleteSheet> sheet(const QString& id, const QString& surname, const QString& date,
                                    std::vector<std::pair<QString, int>> scores = {},
                                    Timestamp updated = created) {
    FieldMap fields;
    fields.insertOrAssign(sheetkeys::cognome, surname);
    fields.insertOrAssign(sheetkeys::nome, u"Anna"_s);
    if (!date.isEmpty())
        fields.insertOrAssign(sheetkeys::dataScheda, date);
    AssessmentMap entries;
    // Each score is stored with an empty priority and an empty note.
    for (const auto& [item, score] : scores)
        entries.insertOrAssign(item, AssessmentEntry{score, {}, {}});
    return std::make_shared<AthleteSheet>(SheetValues{.id = id,
                                                      .createdAt = created,
                                                      .updatedAt = updated,
                                                      .fields = std::move(fields),
                                                      .assessments = std::move(entries)});
}

TEST(SheetComparisonTest, PreviousIsTheAthletesLatestStrictlyEarlierSheet) {
    // This is 1000 microseconds after created, enough to break a tie between sheets of equal date
    // by update time.
    const Timestamp later = Timestamp::fromMicroseconds(1700000000000000 + 1000);
    const auto current = sheet(u"cur"_s, u"Rossi"_s, u"2025-05-10"_s);
    const auto sameDay = sheet(u"same"_s, u"Rossi"_s, u"2025-05-10"_s);
    const auto march = sheet(u"march"_s, u"Rossi"_s, u"2025-03-01"_s);
    const auto april = sheet(u"april"_s, u"rossi "_s, u"2025-04-01"_s); // same athlete: case and spaces
    const auto aprilEdited = sheet(u"april2"_s, u"Rossi"_s, u"2025-04-01"_s, {}, later);
    const auto otherAthlete = sheet(u"other"_s, u"Bianchi"_s, u"2025-05-01"_s);
    const auto june = sheet(u"june"_s, u"Rossi"_s, u"2025-06-01"_s);
    const struct {
        const char* what;
        SheetList sheets;
        std::shared_ptr<AthleteSheet> expected;
    } cases[] = {
        {"only the sheet itself", {current}, nullptr},
        {"same date is not earlier", {current, sameDay}, nullptr},
        {"another athlete's earlier sheet", {current, otherAthlete}, nullptr},
        {"a later sheet", {current, june}, nullptr},
        {"the latest of the earlier ones", {march, current, april, june, otherAthlete}, april},
        {"on equal earlier dates, the one updated last", {aprilEdited, april, current, march}, aprilEdited},
    };
    for (const auto& c : cases)
        EXPECT_EQ(previousSheet(c.sheets, *current), c.expected) << c.what;
    // A sheet without a date counts from its creation time (November 2023).
    const auto undated = sheet(u"undated"_s, u"Rossi"_s, {});
    // The undated sheet counts from November 2023, which is before current's May 2025. A dated
    // March 2025 sheet is later than that, so March wins in the next check.
    EXPECT_EQ(previousSheet(SheetList{undated, current}, *current), undated);
    EXPECT_EQ(previousSheet(SheetList{undated, march, current}, *current), march);
}

// A rise shows ▲ and a plus, a fall shows ▼ and the minus sign character, and no change shows "=".
// The text is empty when either score is 0, and also for the pair 7 and 3.
TEST(SheetComparisonTest, ChangeTexts) {
    const struct {
        int previous;
        int current;
        QString text;
    } cases[] = {{2, 3, u"▲ +1"_s}, {5, 3, u"▼ −2"_s}, {4, 4, u"="_s}, {1, 5, u"▲ +4"_s},
                 {0, 3, {}},        {3, 0, {}},        {0, 0, {}},     {7, 3, {}}};
    for (const auto& c : cases)
        EXPECT_EQ(scoreChangeText(c.previous, c.current), c.text) << c.previous << " -> " << c.current;
}

// Section 0 gathers sec2 items, section 1 sec3 and section 2 sec4. Zero scores are left out of a
// mean: sheet a averages 2 and 3 into 2.5, while sheet b's sec2_05 at 0 leaves section 0 empty.
// The 9 in sheet c's sec3_12 does not count either, so its section 1 stays empty.
TEST(AthleteTrendTest, MeansPerSectionInDateOrderWithGaps) {
    // Given out of date order; the middle sheet scores nothing in "Fondamentali".
    const SheetList sheets{
        sheet(u"b"_s, u"Rossi"_s, u"2025-02-01"_s, {{u"sec3_01"_s, 4}, {u"sec2_05"_s, 0}}),
        sheet(u"c"_s, u"Rossi"_s, u"2025-03-01"_s, {{u"sec2_01"_s, 5}, {u"sec4_16"_s, 1}, {u"sec3_12"_s, 9}}),
        sheet(u"a"_s, u"Rossi"_s, u"2025-01-01"_s, {{u"sec2_01"_s, 2}, {u"sec2_12"_s, 3}, {u"sec4_01"_s, 5}}),
    };
    // The points come back sorted by date, whatever order the sheets were given in.
    const std::vector<TrendPoint> points = sectionTrend(sheets);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].date, QDate(2025, 1, 1));
    EXPECT_EQ(points[1].date, QDate(2025, 2, 1));
    EXPECT_EQ(points[2].date, QDate(2025, 3, 1));
    const std::optional<double> none;
    const std::array<std::optional<double>, 3> expected[] = {
        {2.5, none, 5.0}, {none, 4.0, none}, {5.0, none, 1.0}};
    for (size_t i = 0; i < 3; ++i) {
        for (size_t section = 0; section < 3; ++section) {
            ASSERT_EQ(points[i].means[section].has_value(), expected[i][section].has_value()) << i << section;
            if (expected[i][section]) {
                EXPECT_DOUBLE_EQ(*points[i].means[section], *expected[i][section]) << i << section;
            }
        }
    }
}

TEST(AthleteTrendTest, ItemChangesFromFirstToLastScoringSheet) {
    const SheetList sheets{
        sheet(u"late"_s, u"Rossi"_s, u"2025-06-01"_s,
              {{u"sec2_01"_s, 4}, {u"sec2_02"_s, 1}, {u"sec4_03"_s, 5}}),
        sheet(u"early"_s, u"Rossi"_s, u"2025-01-01"_s,
              {{u"sec2_01"_s, 2}, {u"sec2_03"_s, 3}, {u"sec4_03"_s, 1}}),
        sheet(u"mid"_s, u"Rossi"_s, u"2025-03-01"_s,
              {{u"sec2_02"_s, 5}, {u"sec2_03"_s, 3}, {u"sec3_07"_s, 2}}),
    };
    // Each item is compared between the earliest and latest sheets that score it. sec2_02 goes
    // from 5 to 1 (-4), sec4_03 from 1 to 5 (+4) and sec2_01 from 2 to 4 (+2). The list is ordered
    // by the size of the move, largest first.
    const std::vector<ItemChange> changes = itemChanges(sheets);
    // sec2_03 did not move and sec3_07 was scored once: neither is listed. Equal moves (sec2_02 and
    // sec4_03, both 4) keep catalogue order.
    ASSERT_EQ(changes.size(), 3u);
    // Here section is the index into trendSections, and number is the 1-based position of the item
    // within that section. The label below is looked up at number - 1.
    const struct {
        size_t section;
        int number;
        int first;
        QDate firstDate;
        int last;
        QDate lastDate;
    } expected[] = {{0, 2, 5, {2025, 3, 1}, 1, {2025, 6, 1}},
                    {2, 3, 1, {2025, 1, 1}, 5, {2025, 6, 1}},
                    {0, 1, 2, {2025, 1, 1}, 4, {2025, 6, 1}}};
    for (size_t i = 0; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i].section, expected[i].section) << i;
        EXPECT_EQ(changes[i].number, expected[i].number) << i;
        EXPECT_EQ(
            changes[i].label,
            trendSections()[expected[i].section].items[static_cast<size_t>(expected[i].number - 1)].label);
        EXPECT_EQ(changes[i].firstScore, expected[i].first) << i;
        EXPECT_EQ(changes[i].firstDate, expected[i].firstDate) << i;
        EXPECT_EQ(changes[i].lastScore, expected[i].last) << i;
        EXPECT_EQ(changes[i].lastDate, expected[i].lastDate) << i;
    }
    // change is last minus first: 1 - 5 = -4.
    EXPECT_EQ(changes[0].change(), -4);
}

} // namespace
