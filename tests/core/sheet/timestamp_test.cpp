/*
 * Checks how Timestamp formats and parses ISO text, the two date-text helpers, and the scoped
 * clock override. The text test round-trips each case: formatting must give the expected text, and
 * parsing that text must give back the same timestamp. The clock test nests two ClockReplacement
 * objects. It checks that now() follows the innermost one still alive and falls back as each ends.
 */
#include "core/sheet/timestamp.h"

#include <gtest/gtest.h>

using namespace deduvere;

namespace {

// Builds a timestamp from local wall-clock fields. The local time becomes milliseconds since the
// epoch, which are scaled by 1000 before the sub-second micros are added, so micros 123456 adds
// 0.123456 s to the whole second.
Timestamp local(int y, int mo, int d, int h, int mi, int s, int micros) {
    return Timestamp::fromMicroseconds(QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime).toMSecsSinceEpoch() *
                                           1000 +
                                       micros);
}

TEST(TimestampTest, TextShowsMillisecondsAlwaysAndMicrosecondsWhenNotZero) {
    struct Case {
        Timestamp time;
        const char* text;
    };
    // Three digits are shown when the microseconds make whole milliseconds (123000 gives .123, 0
    // gives .000) and six otherwise (7 gives .000007). Years below 1000 are padded to four digits.
    const Case cases[] = {
        {local(2025, 3, 5, 14, 7, 9, 123456), "2025-03-05T14:07:09.123456"},
        {local(2025, 3, 5, 14, 7, 9, 123000), "2025-03-05T14:07:09.123"},
        {local(2025, 3, 5, 14, 7, 9, 0), "2025-03-05T14:07:09.000"},
        {local(2025, 3, 5, 14, 7, 9, 7), "2025-03-05T14:07:09.000007"},
        {local(999, 1, 2, 3, 4, 5, 0), "0999-01-02T03:04:05.000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.time.toIsoText(), QString::fromLatin1(c.text));
        EXPECT_EQ(Timestamp::parseIso(QString::fromLatin1(c.text)), c.time) << c.text;
    }
}

// Texts without an offset are read as local time. With Z or an offset they are absolute, so 02:00
// at +02:00 is the epoch itself.
TEST(TimestampTest, ParsesIsoVariantsAndRejectsOtherText) {
    EXPECT_EQ(Timestamp::parseIso(QStringLiteral("2024-03-05")), local(2024, 3, 5, 0, 0, 0, 0));
    EXPECT_EQ(Timestamp::parseIso(QStringLiteral("2024-03-05T10:30:00")), local(2024, 3, 5, 10, 30, 0, 0));
    EXPECT_EQ(Timestamp::parseIso(QStringLiteral("2024-03-05 10:30")), local(2024, 3, 5, 10, 30, 0, 0));
    EXPECT_EQ(Timestamp::parseIso(QStringLiteral("1970-01-01T00:00:01Z")), Timestamp::fromMicroseconds(1000000));
    EXPECT_EQ(Timestamp::parseIso(QStringLiteral("1970-01-01T02:00:00+02:00")), Timestamp::fromMicroseconds(0));
    // The rejected texts are: empty text, another date order, month 13, 30 February, hour 25, a
    // word, and an unpadded month and day.
    for (const char* bad : {"", "5/3/2024", "2024-13-01", "2024-02-30", "2024-03-05T25:00", "yesterday", "2024-3-5"})
        EXPECT_FALSE(Timestamp::parseIso(QString::fromLatin1(bad))) << bad;
}

TEST(TimestampTest, DateTexts) {
    EXPECT_EQ(isoDateText(QDate(2025, 3, 5)), QStringLiteral("2025-03-05"));
    EXPECT_EQ(italianDateText(QDate(2025, 3, 5)), QStringLiteral("05/03/2025"));
}

// The real clock's return is checked only as being later than 42 microseconds after the epoch.
TEST(TimestampTest, ClockCanBeReplacedWhileTheReplacementLives) {
    {
        const Timestamp::ClockReplacement outer([] { return Timestamp::fromMicroseconds(42); });
        EXPECT_EQ(Timestamp::now(), Timestamp::fromMicroseconds(42));
        {
            const Timestamp::ClockReplacement inner([] { return Timestamp::fromMicroseconds(7); });
            EXPECT_EQ(Timestamp::now(), Timestamp::fromMicroseconds(7));
        }
        EXPECT_EQ(Timestamp::now(), Timestamp::fromMicroseconds(42));
    }
    EXPECT_GT(Timestamp::now(), Timestamp::fromMicroseconds(42));
}

} // namespace
