/*
 * Builds a fixed sheet whose photo is large enough to span several chunks of a backup's payload.
 * The photo is 200000 bytes computed from their index, so every call gives the same bytes. The
 * sheet has fixed timestamps, two name fields and an author.
 */
#pragma once

#include "core/sheet/athlete_sheet.h"

#include <QByteArray>

namespace deduvere::test {

// A photo that spreads a backup's payload over several chunks.
inline QByteArray chunkSpanningPhoto() {
    QByteArray photo;
    for (int i = 0; i < 200000; ++i)
        photo.append(static_cast<char>((i * 7919) >> 3));
    return photo;
}

// Rossi Anna, by another coach, with that photo.
inline AthleteSheet photographedSheet() {
    // The id is the creation time in microseconds as text; updatedAt lies 123456 microseconds
    // after createdAt.
    return AthleteSheet(SheetValues{.id = QStringLiteral("1700000000000000"),
                                    .createdAt = Timestamp::fromMicroseconds(1700000000000000),
                                    .updatedAt = Timestamp::fromMicroseconds(1700000000123456),
                                    .fields = {{QStringLiteral("cognome"), QStringLiteral("Rossi")},
                                               {QStringLiteral("nome"), QStringLiteral("Anna")}},
                                    .photoBytes = chunkSpanningPhoto(),
                                    .authorFirstName = QStringLiteral("Luca"),
                                    .authorLastName = QStringLiteral("Verdi")});
}

} // namespace deduvere::test
