#pragma once

#include "core/sheet/athlete_sheet.h"
#include "core/storage/sheet_loader.h"

#include <QCoro/QCoroTask>

namespace deduvere {

// Moves whole sheets between memory and the database.
class AthleteRepository {
public:
    // The summary of every stored sheet whose times can be read, most recently updated first,
    // and the number of the others left in the file, read as one consistent state.
    QCoro::Task<LoadedSummaries> findSummaries();
    // The sheets holding a score that cannot be read: a pass over every score, which a list can
    // do without until it is shown.
    QCoro::Task<std::unordered_set<QString>> findSheetsWithUnreadableScores();

    // Every readable stored sheet whole, as findSummaries orders them: for checking a file.
    QCoro::Task<LoadedSheets> findAll();

    // One stored sheet whole, photo included; none when it is not stored.
    QCoro::Task<std::shared_ptr<AthleteSheet>> find(QString id);

    // These sheets read as parts says, in the order given; sheets no longer stored are left out.
    QCoro::Task<SheetList> findEach(QStringList ids, SheetParts parts);

    // Authors and the imported mark of these sheets, by id.
    QCoro::Task<QHash<QString, Authorship>> findAuthorship(QStringList ids);

    // The stored photo of one sheet.
    QCoro::Task<std::optional<QByteArray>> findPhoto(QString id);

    // Stores the sheet as it is now, with exactly its fields, checks and entries, in one
    // transaction. Later edits to the sheet do not reach this save.
    QCoro::Task<void> save(const AthleteSheet& sheet);

    // Removes the sheet and, by cascade, its fields, checks and entries.
    QCoro::Task<void> deleteSheet(QString id);

    // Removes these sheets with every child row in one transaction, keeping their rows for
    // restoreDeleted in place of the ones an earlier deletion kept.
    QCoro::Task<void> deleteSheets(QStringList ids);
    // Puts back the rows the last deleteSheets removed, exactly as they were, in one transaction.
    QCoro::Task<void> restoreDeleted();
    // Lets go of those rows once their deletion can no longer be undone.
    QCoro::Task<void> forgetDeleted();

    // The update time of each of these sheets as stored, by id; sheets no longer stored are left
    // out.
    QCoro::Task<QHash<QString, QVariant>> findUpdateStamps(QStringList ids);
    // Removes, with every child row, in one transaction and keeping nothing, those of these sheets
    // whose update time is still the one given: a sheet saved since stays. Yields the ids removed.
    QCoro::Task<QStringList> removeSheetsUnchanged(QHash<QString, QVariant> stamps);
};

} // namespace deduvere
