#pragma once

#include "core/sheet/athlete_sheet.h"

#include <memory>

namespace deduvere::test {

// A sheet created later the greater its numeric id.
inline std::shared_ptr<AthleteSheet> sheet(const QString& id, FieldMap fields) {
    const Timestamp created = Timestamp::fromMicroseconds(1700000000000000 + id.toLongLong());
    return std::make_shared<AthleteSheet>(
        SheetValues{.id = id, .createdAt = created, .updatedAt = created, .fields = std::move(fields)});
}

inline FieldMap athlete(const char* surname, const char* name, const char* club = "") {
    return {{QStringLiteral("cognome"), QString::fromUtf8(surname)},
            {QStringLiteral("nome"), QString::fromUtf8(name)},
            {QStringLiteral("societa"), QString::fromUtf8(club)},
            {QStringLiteral("dataScheda"), QStringLiteral("2025-03-05")}};
}

// Five sheets of four athletes: Rossi Mario twice, with and without a club.
inline SheetList someAthletes() {
    return {sheet("1", athlete("Rossi", "Mario", "Arcieri del Lago")), sheet("2", athlete("Rossi", "Mario")),
            sheet("3", athlete("Bianchi", "Laura")), sheet("4", athlete("Verdi", "Anna", "Arco Club")),
            sheet("5", athlete("Neri", "Luca"))};
}

} // namespace deduvere::test
