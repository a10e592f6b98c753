#pragma once

#include "core/backup/payload/backup_reader.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <array>
#include <exception>

namespace deduvere {

// Merges a backup's rows into the database as the reader hands them on, inside the caller's
// transaction. Whether a sheet is a duplicate is known only once the whole payload has been read
// (its fields and the backup's technician come after it), and a duplicate must cost no writes. So
// a sheet is stored at once only while it surely is new (its author has no sheet in the database)
// and every sheet before it was stored; from the first other sheet on, the sheets found new are
// stored by a second reading of the payload, which also takes a payload whose child rows come
// before their sheets. Faults of a sheet that turns out to be a duplicate are forgotten with it.
class BackupMerge : public BackupRowSink {
public:
    // Reads the local technician and the keys of the sheets already stored.
    explicit BackupMerge(SqlSession& session);

    void row(BackupTable table, BackupRow row) override;
    void notAnObject(BackupTable table) override;
    void finish(const std::array<bool, backupTableCount>& present) override;

    // After the first reading: whether new sheets wait for the payload to be read again.
    bool needsSecondReading() const { return reading_ == Reading::First && waiting_ > 0; }
    void startSecondReading();

    // The new ids of the sheets the merge added; known after the last finish().
    const QStringList& added() const { return added_; }

private:
    enum class Reading { First, Second };
    struct StagedSheet {
        QString oldId;
        std::optional<QString> firstName; // none: the row has no value, the backup's technician stands in
        std::optional<QString> lastName;
        std::optional<QString> newId; // set once the sheet is to be stored
        bool atOnce = false;          // given to the database as it came in the first reading
        bool stored = false;
        bool waits = false; // for the second reading
        std::exception_ptr fault;
    };

    void addSheet(BackupRow row);
    bool surelyNew(const StagedSheet& sheet) const;
    void storeSheet(StagedSheet& sheet, const BackupRow& row);
    void addChild(BackupTable table, const BackupRow& row);
    void noteIdentity(const BackupRow& row);
    void noteSetting(const BackupRow& row);
    void decide(const std::array<bool, backupTableCount>& present);
    void countStored(const StagedSheet& sheet);
    QString newId(int count) const;
    // Runs a write for one staged sheet; a constraint that fails is that sheet's fault.
    template <typename Write> void forSheet(StagedSheet& sheet, Write write);
    void insertChecked(const QString& table, const ColumnValues& values);
    const QStringList& columnsOf(const QString& table);

    SqlSession& session_;
    QString localFirstName_;
    QString localLastName_;
    QSet<QString> keys_;
    QSet<QString> localAuthors_;
    qint64 stamp_;
    Reading reading_ = Reading::First;
    size_t position_ = 0; // of the next sheet row in the current reading
    bool storingAtOnce_ = true;
    int waiting_ = 0; // sheets for the second reading
    std::vector<StagedSheet> sheets_;
    QHash<QString, std::vector<size_t>> sheetsByOldId_;
    QHash<QString, std::array<std::optional<QString>, 3>> identities_; // surname, name, date
    std::optional<QString> backupFirstName_;
    std::optional<QString> backupLastName_;
    std::exception_ptr childTableFault_; // matters only when a sheet is added
    QHash<QString, QStringList> columns_;
    QStringList added_;
};

// Surname, name, date and author's last and first name, trimmed, lower-cased, joined by "|".
QString duplicateKey(const QString& surname, const QString& name, const QString& date,
                     const QString& authorLastName, const QString& authorFirstName);

// Equal after trimming and lower-casing both.
bool sameName(const QString& a, const QString& b);

} // namespace deduvere
