#include "core/backup/payload/backup_merge.h"

#include "core/errors.h"
#include "core/sheet/sheet_vocabulary.h"
#include "core/sheet/timestamp.h"
#include "core/storage/sheet_loader.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

QString localSetting(SqlSession& session, const QString& key) {
    for (const SqlRow& row : session.rawQuery(u"SELECT setting_key, value FROM settings"_s))
        if (row.value(u"setting_key"_s).toString() == key)
            return row.value(u"value"_s).toString();
    return {};
}

QSet<QString> existingKeys(SqlSession& session) {
    QHash<QString, QHash<QString, QString>> identity; // sheet -> field key -> value
    // A key stored as bytes is no text key, however it reads.
    session.forEachRow(
        u"SELECT athlete_id, field_key, value FROM athlete_fields WHERE typeof(field_key) = 'text'"_s, {},
        [&](const SqlCursor& row) {
            QHash<QString, QString>& fields = identity[row.text(0)];
            const QString key = row.text(1);
            if (!fields.contains(key))
                fields.insert(key, row.text(2));
        });
    QSet<QString> keys;
    session.forEachRow(u"SELECT id, author_first_name, author_last_name FROM athlete_sheets"_s, {},
                       [&](const SqlCursor& row) {
                           const QHash<QString, QString> fields = identity.value(row.text(0));
                           keys.insert(
                               duplicateKey(fields.value(sheetkeys::cognome), fields.value(sheetkeys::nome),
                                            fields.value(sheetkeys::dataScheda), row.text(2), row.text(1)));
                       });
    return keys;
}

// The row's owning sheet, when it names one by text.
std::optional<QString> athleteId(const BackupRow& row) {
    const BackupValue* id = findMember(row, u"athlete_id"_s);
    if (const auto* text = id ? std::get_if<QString>(id) : nullptr)
        return *text;
    return std::nullopt;
}

// An author column's value; none when the row lacks it or holds null.
std::optional<QString> authorColumn(const BackupRow& row, const QString& column) {
    const BackupValue* value = findMember(row, column);
    if (!value || std::holds_alternative<std::monostate>(*value))
        return std::nullopt;
    std::optional<QString> text = memberText(row, column);
    if (!text)
        throw FormatError(u"Valore non valido nel campo %1"_s.arg(column));
    return text;
}

struct Author {
    QString firstName;
    QString lastName;
};

Author authorOf(const std::optional<QString>& first, const std::optional<QString>& last,
                const QString& fallbackFirst, const QString& fallbackLast) {
    Author author{first.value_or(fallbackFirst), last.value_or(fallbackLast)};
    if (author.firstName.trimmed().isEmpty() && author.lastName.trimmed().isEmpty())
        author.lastName = u"Tecnico non indicato"_s;
    return author;
}

void setColumn(ColumnValues& values, const QString& column, QVariant value) {
    for (auto& [name, current] : values)
        if (name == column) {
            current = std::move(value);
            return;
        }
    values.emplace_back(column, std::move(value));
}

const QString identityKeys[] = {sheetkeys::cognome, sheetkeys::nome, sheetkeys::dataScheda};

} // namespace

QString duplicateKey(const QString& surname, const QString& name, const QString& date,
                     const QString& authorLastName, const QString& authorFirstName) {
    QStringList parts;
    for (const QString* part : {&surname, &name, &date, &authorLastName, &authorFirstName})
        parts << part->trimmed().toLower();
    return parts.join(QLatin1Char('|'));
}

bool sameName(const QString& a, const QString& b) {
    return a.trimmed().toLower() == b.trimmed().toLower();
}

BackupMerge::BackupMerge(SqlSession& session)
    : session_(session)
    , localFirstName_(localSetting(session, u"technician_first_name"_s))
    , localLastName_(localSetting(session, u"technician_last_name"_s))
    , keys_(existingKeys(session))
    , stamp_(Timestamp::now().microsecondsSinceEpoch()) {}

void BackupMerge::row(BackupTable table, BackupRow row) {
    switch (table) {
    case BackupTable::Sheets:
        addSheet(std::move(row));
        break;
    case BackupTable::Fields:
        checkRow(row);
        noteIdentity(row);
        addChild(table, row);
        break;
    case BackupTable::Checks:
    case BackupTable::Assessments:
        // These tables are decoded whole only when a sheet is added.
        try {
            checkRow(row);
        } catch (const FormatError&) {
            if (!childTableFault_)
                childTableFault_ = std::current_exception();
        }
        addChild(table, row);
        break;
    case BackupTable::Settings:
        checkRow(row);
        noteSetting(row);
        break;
    }
}

void BackupMerge::notAnObject(BackupTable table) {
    const FormatError invalid(u"Dati non validi"_s);
    if (table == BackupTable::Checks || table == BackupTable::Assessments) {
        if (!childTableFault_)
            childTableFault_ = std::make_exception_ptr(invalid);
        return;
    }
    throw invalid;
}

void BackupMerge::addSheet(BackupRow row) {
    checkRow(row);
    if (childrenBeforeSheets_)
        throw FormatError(u"Backup non in ordine: le schede devono precedere i loro dati"_s);
    const BackupValue* id = findMember(row, u"id"_s);
    if (!id || std::holds_alternative<std::monostate>(*id))
        throw FormatError(u"Scheda non valida"_s);
    const auto* oldId = std::get_if<QString>(id);
    if (!oldId)
        throw FormatError(u"Identificativo di scheda non valido"_s);

    StagedSheet& sheet = sheets_.emplace_back();
    sheet.oldId = *oldId;
    sheet.newId = u"import_%1_%2"_s.arg(stamp_).arg(sheets_.size() - 1);
    sheet.firstName = authorColumn(row, u"author_first_name"_s);
    sheet.lastName = authorColumn(row, u"author_last_name"_s);
    sheetsByOldId_[sheet.oldId].push_back(sheets_.size() - 1);

    forSheet(sheet, [&] {
        ColumnValues values = decodeRow(row);
        // Final when the row names its author; otherwise set once the backup's technician is known.
        const Author author = authorOf(sheet.firstName, sheet.lastName, {}, {});
        const bool own =
            sameName(author.firstName, localFirstName_) && sameName(author.lastName, localLastName_);
        setColumn(values, u"id"_s, sheet.newId);
        setColumn(values, u"author_first_name"_s, author.firstName);
        setColumn(values, u"author_last_name"_s, author.lastName);
        setColumn(values, u"is_imported"_s, QVariant::fromValue<qint64>(own ? 0 : 1));
        insertChecked(u"athlete_sheets"_s, values);
        sheet.stored = true;
    });
}

void BackupMerge::addChild(BackupTable table, const BackupRow& row) {
    const std::optional<QString> owner = athleteId(row);
    if (sheets_.empty())
        childrenBeforeSheets_ = true;
    if (!owner)
        return;
    const auto found = sheetsByOldId_.constFind(*owner);
    if (found == sheetsByOldId_.cend())
        return;
    const QString name = backupTables[static_cast<qsizetype>(table)];
    for (const size_t index : *found) {
        StagedSheet& sheet = sheets_[index];
        if (!sheet.stored || sheet.fault)
            continue;
        forSheet(sheet, [&] {
            ColumnValues values = decodeRow(row);
            setColumn(values, u"athlete_id"_s, sheet.newId);
            insertChecked(name, values);
        });
    }
}

void BackupMerge::noteIdentity(const BackupRow& row) {
    const std::optional<QString> owner = athleteId(row);
    const std::optional<QString> key = memberText(row, u"field_key"_s);
    if (!owner || !key)
        return;
    for (int i = 0; i < 3; ++i)
        if (*key == identityKeys[i]) {
            std::optional<QString>& value = identities_[*owner][static_cast<size_t>(i)];
            if (!value)
                value = memberText(row, u"value"_s).value_or(QString());
        }
}

void BackupMerge::noteSetting(const BackupRow& row) {
    const std::optional<QString> key = memberText(row, u"setting_key"_s);
    if (!key)
        return;
    if (*key == u"technician_first_name"_s && !backupFirstName_)
        backupFirstName_ = memberText(row, u"value"_s).value_or(QString());
    if (*key == u"technician_last_name"_s && !backupLastName_)
        backupLastName_ = memberText(row, u"value"_s).value_or(QString());
}

template <typename Write> void BackupMerge::forSheet(StagedSheet& sheet, Write write) {
    try {
        write();
    } catch (const StorageError&) {
        // A failed constraint undoes its statement only; anything worse ends the transaction.
        if (sqlite3_get_autocommit(session_.handle()))
            throw;
        sheet.fault = std::current_exception();
    } catch (const FormatError&) {
        sheet.fault = std::current_exception();
    }
}

const QStringList& BackupMerge::columnsOf(const QString& table) {
    auto found = columns_.find(table);
    if (found == columns_.end())
        found = columns_.insert(table, session_.tableColumns(table));
    return *found;
}

// Member names become the column list of an insert, so only the table's own columns pass.
void BackupMerge::insertChecked(const QString& table, const ColumnValues& values) {
    const QStringList& columns = columnsOf(table);
    for (const auto& [name, value] : values)
        if (!columns.contains(name))
            throw FormatError(u"Campo sconosciuto nella tabella %1: %2"_s.arg(table, name));
    session_.insert(table, values);
}

void BackupMerge::finish(const std::array<bool, backupTableCount>& present) {
    for (BackupTable needed : {BackupTable::Sheets, BackupTable::Fields, BackupTable::Settings})
        if (!present[static_cast<size_t>(needed)])
            throw FormatError(u"Backup incompleto"_s);
    std::vector<const StagedSheet*> duplicates;
    for (StagedSheet& sheet : sheets_) {
        const Author author = authorOf(sheet.firstName, sheet.lastName, backupFirstName_.value_or(QString()),
                                       backupLastName_.value_or(QString()));
        const auto identity = identities_.value(sheet.oldId);
        const QString key = duplicateKey(identity[0].value_or(QString()), identity[1].value_or(QString()),
                                         identity[2].value_or(QString()), author.lastName, author.firstName);
        if (keys_.contains(key)) {
            duplicates.push_back(&sheet);
            continue;
        }
        keys_.insert(key);
        if (!present[static_cast<size_t>(BackupTable::Checks)] ||
            !present[static_cast<size_t>(BackupTable::Assessments)])
            throw FormatError(u"Backup incompleto"_s);
        if (childTableFault_)
            std::rethrow_exception(childTableFault_);
        if (sheet.fault)
            std::rethrow_exception(sheet.fault);
        if (!sheet.firstName || !sheet.lastName) {
            const bool own =
                sameName(author.firstName, localFirstName_) && sameName(author.lastName, localLastName_);
            session_.execute(
                u"UPDATE athlete_sheets SET author_first_name = ?, author_last_name = ?, is_imported = ? "
                u"WHERE id = ?"_s,
                {author.firstName, author.lastName, QVariant::fromValue<qint64>(own ? 0 : 1), sheet.newId});
        }
        if (const std::optional<QString> problem = unreadableValue(session_, sheet.newId))
            throw FormatError(u"Scheda non valida: "_s + *problem);
        ++added_;
    }
    for (const StagedSheet* sheet : duplicates)
        if (sheet->stored)
            session_.execute(u"DELETE FROM athlete_sheets WHERE id = ?"_s, {sheet->newId});
}

} // namespace deduvere
