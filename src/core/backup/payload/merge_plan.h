#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace deduvere {

struct PersonName {
    QString firstName;
    QString lastName;
};

// A sheet row of a backup, as far as the merge decides on it.
struct BackupSheet {
    QString oldId;
    // None: the row has no value, and the backup's technician stands in.
    std::optional<QString> authorFirstName;
    std::optional<QString> authorLastName;
};

// What the first reading of a payload kept, and how many sheets it stored.
struct FirstReading {
    std::vector<BackupSheet> sheets; // in payload order
    // By old id: surname, name and date, each from the sheet's first field row of that key.
    QHash<QString, std::array<std::optional<QString>, 3>> identities;
    std::optional<QString> technicianFirstName; // of the backup's settings
    std::optional<QString> technicianLastName;
    size_t storedAtOnce = 0; // the first sheets, stored as they came
};

// What the database holds that a backup's sheets are compared with.
struct LocalSheets {
    QSet<QString> keys;    // duplicateKey of every stored sheet
    QSet<QString> authors; // authorKey of their authors
    PersonName technician;
};

struct PlannedSheet {
    size_t position = 0; // among the backup's sheets
    QString newId;
    PersonName author;
    bool imported = true; // false for the local technician's own sheets
    bool storedAtOnce = false;
};

struct MergePlan {
    std::vector<PlannedSheet> added; // in payload order, their ids numbered from 0
    // A sheet stored at once repeats an earlier one: its number would leave a gap, so every sheet to
    // add is stored again.
    bool undoStoredAtOnce = false;
};

// The sheets a backup adds: each one whose duplicate key is neither stored nor carried by an
// earlier sheet of the backup.
MergePlan planMerge(const FirstReading& reading, const LocalSheets& local, qint64 stamp);

// The plan of a sheet read while every sheet before it was stored, when it surely is new: its own
// row names its author, who has no sheet in the database, so no stored sheet has its key.
std::optional<PlannedSheet> planAtOnce(const BackupSheet& sheet, size_t position, const LocalSheets& local,
                                       qint64 stamp);

// Surname, name, date and author's last and first name, trimmed, lower-cased, joined by "|".
QString duplicateKey(const QString& surname, const QString& name, const QString& date,
                     const QString& authorLastName, const QString& authorFirstName);

// The author's names as they end a duplicate key.
QString authorKey(const QString& lastName, const QString& firstName);

// Equal after trimming and lower-casing both.
bool sameName(const QString& a, const QString& b);

} // namespace deduvere
