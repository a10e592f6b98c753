/*
 * Timestamp keeps microseconds since the Unix epoch. now() reads the system clock unless a
 * ClockReplacement has put another clock into the shared override. parseIso matches ISO text with
 * one pattern, then turns a zoned time into an instant through QDateTime and a zoneless local time
 * through localtime_r, falling back to QDateTime near an offset change. toIsoText and the date
 * helpers format local dates.
 */
#include "core/platform/timestamp.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <chrono>
#include <ctime>
#include <utility>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

std::function<Timestamp()>& clockOverride() {
    static std::function<Timestamp()> clock;
    return clock;
}

// Rounds toward minus infinity. floorDiv(-1500, 1000) is -1 from the division, minus 1 because the
// remainder is non-zero and the signs differ, so -2.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

QString padded(qint64 value, int width) { return u"%1"_s.arg(value, width, 10, QLatin1Char('0')); }

// Seconds east of UTC of a zone designator: Z, +hh, +hhmm or +hh:mm.
int zoneOffsetSeconds(const QString& zone) {
    if (zone == QLatin1String("Z") || zone == QLatin1String("z"))
        return 0;
    const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
    QString digits = zone.mid(1);
    digits.remove(QLatin1Char(':'));
    // "+05:30" loses its colon to become "0530": 5 hours and 30 minutes give 19800 seconds, and
    // "-03" gives -10800.
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
    return sign * (hours * 3600 + minutes * 60);
}

constexpr qint64 secondsPerDay = 86400;
constexpr qint64 unixEpochJulianDay = 2440588;

// The local zone's offset from UTC at an instant, in seconds east.
std::optional<long> localOffsetAt(qint64 seconds) {
    const auto instant = static_cast<std::time_t>(seconds);
    std::tm local{};
    // localtime_r fills tm_gmtoff with the offset in effect at that instant; a failed conversion
    // gives none.
    if (!localtime_r(&instant, &local))
        return std::nullopt;
    return local.tm_gmtoff;
}

// The instant of a local wall-clock time, given as seconds as if that time were UTC. QDateTime
// goes through mktime, which looks the zone's file up on disk again at every call: 5 µs each, a
// tenth of a second for the times of 10,000 sheets. localtime_r reads the zone as loaded. Within a
// day of an offset change (a skipped or repeated hour) the answer is left to QDateTime.
std::optional<qint64> instantOfLocalWallTime(qint64 wallAsUtc) {
    const std::optional<long> nearOffset = localOffsetAt(wallAsUtc);
    if (!nearOffset)
        return std::nullopt;
    // The offset guessed at the wall time read as UTC is applied once, and the offset is looked up
    // again at the corrected instant: at UTC+1, a wall time of 12:00 gives 11:00 UTC.
    const std::optional<long> offset = localOffsetAt(wallAsUtc - *nearOffset);
    if (!offset)
        return std::nullopt;
    const qint64 instant = wallAsUtc - *offset;
    // A failed lookup on either side is a nullopt that differs from offset, so it also falls back.
    if (localOffsetAt(instant - secondsPerDay) != offset || localOffsetAt(instant + secondsPerDay) != offset)
        return std::nullopt;
    return instant;
}

} // namespace

Timestamp Timestamp::fromLocal(const QDateTime& local) {
    return fromMicroseconds(local.toMSecsSinceEpoch() * 1000);
}

Timestamp Timestamp::now() {
    if (const auto& clock = clockOverride())
        return clock();
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return fromMicroseconds(std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count());
}

// std::exchange installs clock and keeps the earlier one, so nested replacements undo in reverse
// order.
Timestamp::ClockReplacement::ClockReplacement(std::function<Timestamp()> clock)
    : previous_(std::exchange(clockOverride(), std::move(clock))) {}

Timestamp::ClockReplacement::~ClockReplacement() { clockOverride() = std::move(previous_); }

std::optional<Timestamp> Timestamp::parseIso(const QString& text) {
    // Groups 1-3 are year, month and day; groups 4-6 are hour, minute and second, each optional
    // and with optional colons; group 7 is the fraction and group 8 the zone.
    static const QRegularExpression pattern(
        uR"(^([+-]?\d{4,6})-(\d\d)-(\d\d)(?:[Tt ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?\s?(Z|z|[+-]\d\d(?::?\d\d)?)?)?$)"_s);
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // A missing group captures empty text, which toInt reads as 0, so a date alone becomes
    // midnight.
    const int hour = match.captured(4).toInt();
    const int minute = match.captured(5).toInt();
    const int second = match.captured(6).toInt();
    const QTime time(hour, minute, second);
    // Numbers that fit the pattern but not the calendar, such as 2025-02-30 or hour 25, are
    // refused here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QString fraction = match.captured(7);
    // The fraction is cut or padded to six digits: "5" gives 500000 µs and "1234567" gives 123456.
    const qint64 fractionMicros = fraction.isEmpty() ? 0 : fraction.left(6).leftJustified(6, QLatin1Char('0')).toLongLong();

    const QString zone = match.captured(8);
    if (zone.isEmpty()) {
        // Whole days since the epoch times 86400, plus the seconds of the day: 1970-01-02T00:00:30
        // gives 86430.
        const qint64 wallAsUtc = (date.toJulianDay() - unixEpochJulianDay) * secondsPerDay + time.msecsSinceStartOfDay() / 1000;
        if (const std::optional<qint64> instant = instantOfLocalWallTime(wallAsUtc))
            return fromMicroseconds(*instant * 1000000 + fractionMicros);
    }
    // Reached with a zone, or without one when the fast path gave up.
    const QDateTime base = zone.isEmpty()
                               ? QDateTime(date, time, Qt::LocalTime)
                               : QDateTime(date, time, Qt::OffsetFromUTC, zoneOffsetSeconds(zone));
    if (!base.isValid())
        return std::nullopt;
    return fromMicroseconds(base.toMSecsSinceEpoch() * 1000 + fractionMicros);
}

QDateTime Timestamp::toLocalDateTime() const {
    // floorDiv keeps an instant before the epoch in the right millisecond: -1500 µs is millisecond
    // -2, not -1.
    return QDateTime::fromMSecsSinceEpoch(floorDiv(microseconds_, 1000), Qt::LocalTime);
}

QString Timestamp::toIsoText() const {
    const QDateTime local = toLocalDateTime();
    const QDate date = local.date();
    const QTime time = local.time();
    QString text = padded(date.year(), 4) + QLatin1Char('-') + padded(date.month(), 2) + QLatin1Char('-') +
                   padded(date.day(), 2) + QLatin1Char('T') + padded(time.hour(), 2) + QLatin1Char(':') +
                   padded(time.minute(), 2) + QLatin1Char(':') + padded(time.second(), 2) + QLatin1Char('.') +
                   padded(time.msec(), 3);
    // The remainder below the millisecond: 1234567 µs leaves 567, which is appended as three more
    // digits.
    const qint64 micros = microseconds_ - floorDiv(microseconds_, 1000) * 1000;
    if (micros != 0)
        text += padded(micros, 3);
    return text;
}

QString isoDateText(const QDate& date) {
    return QString::number(date.year()) + QLatin1Char('-') + padded(date.month(), 2) + QLatin1Char('-') +
           padded(date.day(), 2);
}

QString italianDateText(const QDate& date) {
    return padded(date.day(), 2) + QLatin1Char('/') + padded(date.month(), 2) + QLatin1Char('/') +
           QString::number(date.year());
}

} // namespace deduvere
