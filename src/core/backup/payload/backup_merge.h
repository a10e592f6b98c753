#pragma once

#include "core/backup/payload/backup_reader.h"
#include "core/backup/payload/merge_plan.h"

#include <QHash>
#include <QString>
#include <array>
#include <exception>

namespace deduvere {

// Stores a backup's rows in the database as the reader hands them on, inside the caller's
// transaction: the sheets planMerge adds, under their new ids. Whether a sheet is a duplicate is
// known only once the whole payload has been read (its fields and the backup's technician may come
// after it), a duplicate must cost no writes, and no row is kept, so that memory does not grow with
// the photos: hence two readings of the file.
//
// First reading: a sheet is stored at once, with its rows as they come, only while it surely is new
// (planAtOnce: no stored sheet can have its key) and every sheet before it was stored, since only
// then is its number, the count of sheets added before it, known: its position. A row that comes
// before its sheet ends this too, as it found no sheet to go with. Should a sheet stored at once
// still repeat an earlier one of the backup, all that was stored at once is undone. Faults of a
// sheet that turns out to be a duplicate are forgotten with it.
//
// Second reading: once the whole payload is planned, it is read again to store the rest of the
// sheets found new, with their rows wherever these stand.
class BackupMerge : public BackupRowSink {
public:
    // Reads the local technician and the keys of the sheets already stored.
    explicit BackupMerge(SqlSession& session);

    void row(BackupTable table, BackupRow row) override;
    void notAnObject(BackupTable table) override;
    void finish(const std::array<bool, backupTableCount>& present) override;

    // After the first reading: whether new sheets wait for the payload to be read again.
    bool needsSecondReading() const { return !secondReading_ && waiting_ > 0; }
    void startSecondReading();

    // The new ids of the sheets the merge added; known after the last finish().
    const QStringList& added() const { return added_; }

private:
    // A sheet the current reading stores, and the first fault in storing it or its rows.
    struct Storing {
        PlannedSheet plan;
        std::exception_ptr fault;
    };

    void readSheet(const BackupRow& row);
    void noteIdentity(const BackupRow& row);
    void noteSetting(const BackupRow& row);
    void follow(const MergePlan& plan, const std::array<bool, backupTableCount>& present);
    Storing* storingAt(size_t position);
    void storeSheet(Storing& sheet, const BackupRow& row);
    void storeChild(BackupTable table, const BackupRow& row);
    void countStored(const QString& newId);
    // Runs a write for one sheet; a constraint that fails is that sheet's fault.
    template <typename Write> void forSheet(Storing& sheet, Write write);
    void insertChecked(const QString& table, const ColumnValues& values);
    const QStringList& columnsOf(const QString& table);

    SqlSession& session_;
    qint64 stamp_;
    LocalSheets local_;
    FirstReading read_;
    QHash<QString, std::vector<size_t>> positionsByOldId_;
    std::vector<std::optional<Storing>> storing_; // by position: the sheets this reading stores
    bool storingAtOnce_ = true;
    bool secondReading_ = false;
    size_t position_ = 0;                // of the next sheet row in the second reading
    int waiting_ = 0;                    // sheets for the second reading
    std::exception_ptr childTableFault_; // matters only when a sheet is added
    QHash<QString, QStringList> columns_;
    QStringList added_;
};

} // namespace deduvere
