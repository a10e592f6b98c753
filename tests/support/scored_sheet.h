/*
 * Builds a shared sheet of Rossi Mario with the given id and date field, and one assessment entry
 * per score with its other two parts empty. Every sheet made here has the same creation and update
 * time, so only the date field and the scores tell them apart.
 */
#pragma once

#include "core/sheet/athlete_sheet.h"
#include "core/sheet/sheet_vocabulary.h"

#include <memory>
#include <utility>
#include <vector>

namespace deduvere::test {

// A sheet of Rossi Mario dated date, with the given scores.
inline std::shared_ptr<AthleteSheet> sheetOn(const QString& id, const QString& date,
                                             std::vector<std::pair<QString, int>> scores) {
    const Timestamp created = Timestamp::fromMicroseconds(1700000000000000);
    FieldMap fields;
    fields.insertOrAssign(sheetkeys::cognome, QStringLiteral("Rossi"));
    fields.insertOrAssign(sheetkeys::nome, QStringLiteral("Mario"));
    fields.insertOrAssign(sheetkeys::dataScheda, date);
    AssessmentMap entries;
    for (const auto& [item, score] : scores)
        entries.insertOrAssign(item, AssessmentEntry{score, {}, {}});
    return std::make_shared<AthleteSheet>(SheetValues{.id = id,
                                                      .createdAt = created,
                                                      .updatedAt = created,
                                                      .fields = std::move(fields),
                                                      .assessments = std::move(entries)});
}

} // namespace deduvere::test
