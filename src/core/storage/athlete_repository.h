#pragma once

#include "core/sheet/athlete_sheet.h"
#include "core/storage/sheet_loader.h"

#include <QCoro/QCoroTask>

namespace deduvere {

// Moves whole sheets between memory and the database.
class AthleteRepository {
public:
    // Every readable stored sheet, most recently updated first, and the number of unreadable
    // ones left in the file, read as one consistent state.
    QCoro::Task<LoadedSheets> findAll();

    // Stores the sheet as it is now, with exactly its fields, checks and entries, in one
    // transaction. Later edits to the sheet do not reach this save.
    QCoro::Task<void> save(const AthleteSheet& sheet);

    // Removes the sheet and, by cascade, its fields, checks and entries.
    QCoro::Task<void> deleteSheet(QString id);
};

} // namespace deduvere
