/*
 * Decides which sheets of a backup are new. For each sheet it builds a duplicate key from the
 * identity of its first field rows and its author; the author falls back to the backup's
 * technician and then to a fixed last name. planMerge walks the sheets in order against the stored
 * keys and the keys already added, then numbers the sheets it keeps. planAtOnce decides a single
 * sheet early, and only when its author cannot collide with any stored sheet.
 */
#include "core/backup/payload/merge_plan.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

PersonName authorOf(const BackupSheet& sheet, const PersonName& fallback) {
    PersonName author{sheet.authorFirstName.value_or(fallback.firstName),
                      sheet.authorLastName.value_or(fallback.lastName)};
    // With both names blank, a fixed last name is used, so the key never ends in two empty names.
    if (author.firstName.trimmed().isEmpty() && author.lastName.trimmed().isEmpty())
        author.lastName = u"Tecnico non indicato"_s;
    return author;
}

bool isImported(const PersonName& author, const PersonName& localTechnician) {
    return !sameName(author.firstName, localTechnician.firstName) ||
           !sameName(author.lastName, localTechnician.lastName);
}

// Stamp 1700 and count 2 give "import_1700_2".
QString newId(qint64 stamp, size_t count) {
    return u"import_%1_%2"_s.arg(stamp).arg(count);
}

} // namespace

QString duplicateKey(const QString& surname, const QString& name, const QString& date,
                     const QString& authorLastName, const QString& authorFirstName) {
    QStringList parts;
    for (const QString* part : {&surname, &name, &date, &authorLastName, &authorFirstName})
        parts << part->trimmed().toLower();
    return parts.join(QLatin1Char('|'));
}

QString authorKey(const QString& lastName, const QString& firstName) {
    return lastName.trimmed().toLower() + QLatin1Char('|') + firstName.trimmed().toLower();
}

bool sameName(const QString& a, const QString& b) {
    return a.trimmed().toLower() == b.trimmed().toLower();
}

std::optional<PlannedSheet> planAtOnce(const BackupSheet& sheet, size_t position, const LocalSheets& local,
                                       qint64 stamp) {
    // Without both names in its own row, the author would come from the backup's technician, which
    // this function is not given.
    if (!sheet.authorFirstName || !sheet.authorLastName)
        return std::nullopt;
    const PersonName author = authorOf(sheet, {});
    if (local.authors.contains(authorKey(author.lastName, author.firstName)))
        return std::nullopt;
    // Every sheet before it is added, so its position is the count of sheets added.
    return PlannedSheet{position, newId(stamp, position), author, isImported(author, local.technician), true};
}

MergePlan planMerge(const FirstReading& reading, const LocalSheets& local, qint64 stamp) {
    const PersonName backupTechnician{reading.technicianFirstName.value_or(QString()),
                                      reading.technicianLastName.value_or(QString())};
    MergePlan plan;
    QSet<QString> added;
    for (size_t position = 0; position < reading.sheets.size(); ++position) {
        const BackupSheet& sheet = reading.sheets[position];
        const PersonName author = authorOf(sheet, backupTechnician);
        // An old id without identity rows gives three empty values rather than a refusal.
        const auto identity = reading.identities.value(sheet.oldId);
        const QString key = duplicateKey(identity[0].value_or(QString()), identity[1].value_or(QString()),
                                         identity[2].value_or(QString()), author.lastName, author.firstName);
        const bool storedAtOnce = position < reading.storedAtOnce;
        if (local.keys.contains(key) || added.contains(key)) {
            // Example: three sheets are stored at once and the second is a duplicate. The third
            // was stored as import_<stamp>_2 but is numbered 1 here, so the flag is raised.
            plan.undoStoredAtOnce = plan.undoStoredAtOnce || storedAtOnce;
            continue;
        }
        added.insert(key);
        // Its id is left empty until the second loop, since numbering counts only the sheets kept.
        plan.added.push_back({position, {}, author, isImported(author, local.technician), storedAtOnce});
    }
    for (size_t count = 0; count < plan.added.size(); ++count) {
        PlannedSheet& sheet = plan.added[count];
        sheet.newId = newId(stamp, count);
        sheet.storedAtOnce = sheet.storedAtOnce && !plan.undoStoredAtOnce;
    }
    return plan;
}

} // namespace deduvere
