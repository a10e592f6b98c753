/*
 * Tests Timestamp's ISO text round trip, the forms its parser accepts and refuses, and that its
 * reading of local times agrees with QDateTime in zones whose offset changes. It also covers the
 * two date texts and the nested replacement of its clock. ZoneReplacement swaps the TZ environment
 * variable for a scope and calls tzset, so the process's local time follows the chosen zone.
 */
#include "core/platform/timestamp.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace deduvere;

namespace {

// Builds the expected value through Qt: the local wall time's milliseconds since the epoch, times
// 1000, plus the extra microseconds. For example, 123456 adds .123456 on top of a whole second.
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
    const Case cases[] = {
        {local(2025, 3, 5, 14, 7, 9, 123456), "2025-03-05T14:07:09.123456"},
        {local(2025, 3, 5, 14, 7, 9, 123000), "2025-03-05T14:07:09.123"},
        {local(2025, 3, 5, 14, 7, 9, 0), "2025-03-05T14:07:09.000"},
        {local(2025, 3, 5, 14, 7, 9, 7), "2025-03-05T14:07:09.000007"},
        {local(999, 1, 2, 3, 4, 5, 0), "0999-01-02T03:04:05.000"},
    };
    for (const Case& c : cases) {
        // Each text is both the expected formatting and a parser input that must give back the
        // same instant, so formatting and parsing are checked as inverses.
        EXPECT_EQ(c.time.toIsoText(), QString::fromLatin1(c.text));
        EXPECT_EQ(Timestamp::parseIso(QString::fromLatin1(c.text)), c.time) << c.text;
    }
}

TEST(TimestampTest, ParsesIsoVariantsAndRejectsOtherText) {
    EXPECT_EQ(Timestamp::parseIso(QStringLiteral("2024-03-05")), local(2024, 3, 5, 0, 0, 0, 0));
    EXPECT_EQ(Timestamp::parseIso(QStringLiteral("2024-03-05T10:30:00")), local(2024, 3, 5, 10, 30, 0, 0));
    EXPECT_EQ(Timestamp::parseIso(QStringLiteral("2024-03-05 10:30")), local(2024, 3, 5, 10, 30, 0, 0));
    // A trailing Z or an explicit offset fixes the instant whatever the local zone is: 02:00 at
    // +02:00 on the epoch's day is microsecond 0.
    EXPECT_EQ(Timestamp::parseIso(QStringLiteral("1970-01-01T00:00:01Z")), Timestamp::fromMicroseconds(1000000));
    EXPECT_EQ(Timestamp::parseIso(QStringLiteral("1970-01-01T02:00:00+02:00")), Timestamp::fromMicroseconds(0));
    // The refused texts cover a non-ISO order, month 13, a day past the month's end, hour 25, a
    // plain word and unpadded fields.
    for (const char* bad : {"", "5/3/2024", "2024-13-01", "2024-02-30", "2024-03-05T25:00", "yesterday", "2024-3-5"})
        EXPECT_FALSE(Timestamp::parseIso(QString::fromLatin1(bad))) << bad;
}

// The process's zone set by TZ while it lives, as a coach's machine elsewhere would have it.
class ZoneReplacement {
public:
    explicit ZoneReplacement(const char* zone)
        : previous_(qgetenv("TZ"))
        , hadZone_(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        // tzset makes the C library reread TZ at once; without it the previous zone could stay in
        // effect.
        tzset();
    }
    ~ZoneReplacement() {
        if (hadZone_)
            qputenv("TZ", previous_);
        else
            qunsetenv("TZ");
        tzset();
    }
    // Copying is deleted so that two destructors cannot both restore TZ.
    ZoneReplacement(const ZoneReplacement&) = delete;
    ZoneReplacement& operator=(const ZoneReplacement&) = delete;

private:
    QByteArray previous_;
    bool hadZone_;
};

TEST(TimestampTest, LocalTimesReadAsTheSameInstantsAsQtReadsThemInZonesWithOffsetChanges) {
    struct Case {
        const char* zone;
        const char* text;
    };
    const Case cases[] = {
        {"Europe/Rome", "2025-01-15T09:30:00.250"},     // winter, +01:00
        {"Europe/Rome", "2025-07-15T18:45:10.123456"},  // summer, +02:00
        {"Europe/Rome", "2025-03-30T01:59:59.999"},     // the last second before the skipped hour
        {"Europe/Rome", "2025-03-30T02:30:00.000"},     // inside the skipped hour
        {"Europe/Rome", "2025-03-30T03:00:00.000"},     // the first second after it
        {"Europe/Rome", "2025-03-31T02:30:00.000"},     // a day after
        {"Europe/Rome", "2025-10-26T02:30:00.000"},     // the repeated hour
        {"Europe/Rome", "2025-10-25T02:30:00.000"},     // a day before it
        {"America/St_Johns", "2025-06-01T12:00:00.000"}, // -02:30
        {"Asia/Kathmandu", "2025-06-01T12:00:00.000"},   // +05:45
        {"Australia/Lord_Howe", "2025-04-06T01:45:00.000"}, // a change of half an hour
        {"Pacific/Apia", "2011-12-29T23:59:59.000"},     // the day before Samoa skipped a whole day
        {"Pacific/Apia", "2011-12-31T00:00:00.000"},     // the day after
        {"UTC", "1969-12-31T23:59:59.500"},             // before the epoch
    };
    {
        const ZoneReplacement rome("Europe/Rome");
        // An offset of 3600 s for a Rome winter time proves the zone data is installed; without
        // it, the cases below would not exercise their zones.
        ASSERT_EQ(QDateTime(QDate(2025, 1, 15), QTime(12, 0), Qt::LocalTime).offsetFromUtc(), 3600)
            << "the system's time zone data is needed";
    }
    for (const Case& c : cases) {
        const ZoneReplacement zone(c.zone);
        const QString text = QString::fromLatin1(c.text);
        // Qt's reading is the reference: the first 10 characters give the date and the 8 after the
        // T give the time.
        const QDateTime qt(QDate::fromString(text.left(10), Qt::ISODate),
                           QTime::fromString(text.mid(11, 8), Qt::ISODate), Qt::LocalTime);
        std::optional<Timestamp> expected; // none for a time the zone skips
        // Only a valid QDateTime gives an expected instant. The digits from the 21st character on
        // are padded to six, so "250" becomes 250000 microseconds.
        if (qt.isValid())
            expected = Timestamp::fromMicroseconds(qt.toMSecsSinceEpoch() * 1000 +
                                                   text.mid(20).leftJustified(6, QLatin1Char('0')).toLongLong());
        EXPECT_EQ(Timestamp::parseIso(text), expected) << c.zone << " " << c.text;
    }
}

TEST(TimestampTest, DateTexts) {
    EXPECT_EQ(isoDateText(QDate(2025, 3, 5)), QStringLiteral("2025-03-05"));
    EXPECT_EQ(italianDateText(QDate(2025, 3, 5)), QStringLiteral("05/03/2025"));
}

TEST(TimestampTest, ClockCanBeReplacedWhileTheReplacementLives) {
    {
        // While a ClockReplacement lives, now() returns its function's value. The inner
        // replacement takes over and, once destroyed, hands back to the outer one, so replacements
        // nest like a stack.
        const Timestamp::ClockReplacement outer([] { return Timestamp::fromMicroseconds(42); });
        EXPECT_EQ(Timestamp::now(), Timestamp::fromMicroseconds(42));
        {
            const Timestamp::ClockReplacement inner([] { return Timestamp::fromMicroseconds(7); });
            EXPECT_EQ(Timestamp::now(), Timestamp::fromMicroseconds(7));
        }
        EXPECT_EQ(Timestamp::now(), Timestamp::fromMicroseconds(42));
    }
    // With both replacements gone, now() reads the real clock again, which is far past 42 µs after
    // the epoch.
    EXPECT_GT(Timestamp::now(), Timestamp::fromMicroseconds(42));
}

} // namespace
