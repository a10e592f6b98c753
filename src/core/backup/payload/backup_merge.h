#pragma once

#include "core/backup/payload/backup_reader.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <array>
#include <exception>

namespace deduvere {

// Merges a backup's rows into the database as the reader hands them on, inside the caller's
// transaction. A sheet row is stored at once under a new identifier, with its children as they
// come; whether it is a duplicate is known only once the whole payload has been read (its
// fields and the backup's technician come later), and finish() removes the duplicates again.
// Faults of a sheet that turns out to be a duplicate are forgotten with it.
class BackupMerge : public BackupRowSink {
public:
    // Reads the local technician and the keys of the sheets already stored.
    explicit BackupMerge(SqlSession& session);

    void row(BackupTable table, BackupRow row) override;
    void notAnObject(BackupTable table) override;
    void finish(const std::array<bool, backupTableCount>& present) override;

    // How many sheets the merge added; known after finish().
    int added() const { return added_; }

private:
    struct StagedSheet {
        QString oldId;
        QString newId;
        std::optional<QString> firstName; // none: the row has no value, the backup's technician stands in
        std::optional<QString> lastName;
        bool stored = false;
        std::exception_ptr fault;
    };

    void addSheet(BackupRow row);
    void addChild(BackupTable table, const BackupRow& row);
    void noteIdentity(const BackupRow& row);
    void noteSetting(const BackupRow& row);
    // Runs a write for one staged sheet; a constraint that fails is that sheet's fault.
    template <typename Write> void forSheet(StagedSheet& sheet, Write write);
    void insertChecked(const QString& table, const ColumnValues& values);
    const QStringList& columnsOf(const QString& table);

    SqlSession& session_;
    QString localFirstName_;
    QString localLastName_;
    QSet<QString> keys_;
    qint64 stamp_;
    std::vector<StagedSheet> sheets_;
    QHash<QString, std::vector<size_t>> sheetsByOldId_;
    QHash<QString, std::array<std::optional<QString>, 3>> identities_; // surname, name, date
    std::optional<QString> backupFirstName_;
    std::optional<QString> backupLastName_;
    std::exception_ptr childTableFault_; // matters only when a sheet is added
    bool childrenBeforeSheets_ = false;
    QHash<QString, QStringList> columns_;
    int added_ = 0;
};

// Surname, name, date and author's last and first name, trimmed, lower-cased, joined by "|".
QString duplicateKey(const QString& surname, const QString& name, const QString& date,
                     const QString& authorLastName, const QString& authorFirstName);

// Equal after trimming and lower-casing both.
bool sameName(const QString& a, const QString& b);

} // namespace deduvere
