#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <compare>
#include <functional>
#include <optional>

namespace deduvere {

// An instant at microsecond resolution, shown and stored as local time.
class Timestamp {
public:
    constexpr Timestamp() = default;
    static constexpr Timestamp fromMicroseconds(qint64 microsecondsSinceEpoch) {
        Timestamp t;
        t.microseconds_ = microsecondsSinceEpoch;
        return t;
    }
    static Timestamp fromLocal(const QDateTime& local);

    // The current time, from the system clock unless a ClockReplacement lives.
    static Timestamp now();

    // While it lives, now() answers from clock; at its end the clock before it is back.
    class ClockReplacement {
    public:
        explicit ClockReplacement(std::function<Timestamp()> clock);
        ~ClockReplacement();
        ClockReplacement(const ClockReplacement&) = delete;
        ClockReplacement& operator=(const ClockReplacement&) = delete;

    private:
        std::function<Timestamp()> previous_;
    };

    // ISO 8601 text without zone, read back as local time when it carries no zone. Accepts a date
    // alone (local midnight), "T" or a space before the time, any fraction and an optional zone.
    static std::optional<Timestamp> parseIso(const QString& text);

    constexpr qint64 microsecondsSinceEpoch() const { return microseconds_; }
    QDateTime toLocalDateTime() const;
    QDate localDate() const { return toLocalDateTime().date(); }

    // Local time, milliseconds always, microseconds only when not zero: 2025-03-05T14:07:09.123
    QString toIsoText() const;

    friend constexpr auto operator<=>(Timestamp, Timestamp) = default;

private:
    qint64 microseconds_ = 0;
};

// Year as a plain number, two-digit month and day: 2025-03-05.
QString isoDateText(const QDate& date);

// Two-digit day and month, plain year: 05/03/2025.
QString italianDateText(const QDate& date);

} // namespace deduvere
