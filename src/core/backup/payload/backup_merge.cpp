#include "core/backup/payload/backup_merge.h"

#include "core/errors.h"
#include "core/platform/timestamp.h"
#include "core/sheet/sheet_vocabulary.h"
#include "core/storage/settings/settings_keys.h"
#include "core/storage/sheet_loader.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

QString localSetting(SqlSession& session, const QString& key) {
    std::optional<QString> value;
    session.forEachRow(u"SELECT setting_key, value FROM settings"_s, {}, [&](const SqlCursor& row) {
        if (!value && row.value(0).toString() == key)
            value = row.value(1).toString();
    });
    return value.value_or(QString());
}

// The author's names as they end a duplicate key.
QString authorKey(const QString& lastName, const QString& firstName) {
    return lastName.trimmed().toLower() + QLatin1Char('|') + firstName.trimmed().toLower();
}

const QString identityKeys[] = {sheetkeys::cognome, sheetkeys::nome, sheetkeys::dataScheda};

struct LocalSheets {
    QSet<QString> keys;
    QSet<QString> authors;
};

// One streamed pass that keeps only the keys, whatever the size of the database: each sheet with
// its identity fields. A key stored as bytes is no text key, however it reads.
LocalSheets localSheets(SqlSession& session) {
    LocalSheets local;
    QString sheet;
    QString names[3]; // surname, name, date
    QString authorFirst;
    QString authorLast;
    auto close = [&] {
        if (sheet.isNull())
            return;
        local.keys.insert(duplicateKey(names[0], names[1], names[2], authorLast, authorFirst));
        local.authors.insert(authorKey(authorLast, authorFirst));
    };
    session.forEachRow(
        u"SELECT s.id, s.author_first_name, s.author_last_name, f.field_key, f.value FROM athlete_sheets s "
        "LEFT JOIN athlete_fields f ON f.athlete_id = s.id AND typeof(f.field_key) = 'text' "
        "AND f.field_key IN (?, ?, ?) ORDER BY s.id"_s,
        {sheetkeys::cognome, sheetkeys::nome, sheetkeys::dataScheda}, [&](const SqlCursor& row) {
            if (row.text(0) != sheet) {
                close();
                sheet = row.text(0);
                authorFirst = row.text(1);
                authorLast = row.text(2);
                for (QString& part : names)
                    part.clear();
            }
            if (row.isNull(3))
                return;
            const QString key = row.text(3);
            for (int i = 0; i < 3; ++i)
                if (key == identityKeys[i])
                    names[i] = row.text(4);
        });
    close();
    return local;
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
    , localFirstName_(localSetting(session, settingsKeys::technicianFirstName))
    , localLastName_(localSetting(session, settingsKeys::technicianLastName))
    , stamp_(Timestamp::now().microsecondsSinceEpoch()) {
    LocalSheets local = localSheets(session);
    keys_ = std::move(local.keys);
    localAuthors_ = std::move(local.authors);
    // What is stored at once is undone when one of those sheets repeats an earlier one.
    session_.execute(u"SAVEPOINT stored_at_once"_s);
}

void BackupMerge::row(BackupTable table, BackupRow row) {
    if (reading_ == Reading::Second) {
        if (table == BackupTable::Sheets && position_ < sheets_.size()) {
            StagedSheet& sheet = sheets_[position_++];
            if (sheet.waits)
                storeSheet(sheet, row);
        } else if (table != BackupTable::Settings && table != BackupTable::Sheets) {
            addChild(table, row);
        }
        return;
    }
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
    const BackupValue* id = findMember(row, u"id"_s);
    if (!id || std::holds_alternative<std::monostate>(*id))
        throw FormatError(u"Scheda non valida"_s);
    const auto* oldId = std::get_if<QString>(id);
    if (!oldId)
        throw FormatError(u"Identificativo di scheda non valido"_s);

    StagedSheet& sheet = sheets_.emplace_back();
    sheet.oldId = *oldId;
    sheet.firstName = authorColumn(row, u"author_first_name"_s);
    sheet.lastName = authorColumn(row, u"author_last_name"_s);
    sheetsByOldId_[sheet.oldId].push_back(sheets_.size() - 1);
    storingAtOnce_ = storingAtOnce_ && surelyNew(sheet);
    if (!storingAtOnce_)
        return;
    // Every sheet before it was stored at once, so its position is the count of sheets added.
    sheet.newId = newId(static_cast<int>(sheets_.size() - 1));
    sheet.atOnce = true;
    storeSheet(sheet, row);
}

// Its author is its own row's and has no sheet in the database, so no stored sheet has its key.
bool BackupMerge::surelyNew(const StagedSheet& sheet) const {
    if (!sheet.firstName || !sheet.lastName)
        return false;
    const Author author = authorOf(sheet.firstName, sheet.lastName, {}, {});
    return !localAuthors_.contains(authorKey(author.lastName, author.firstName));
}

void BackupMerge::storeSheet(StagedSheet& sheet, const BackupRow& row) {
    const Author author = authorOf(sheet.firstName, sheet.lastName, backupFirstName_.value_or(QString()),
                                   backupLastName_.value_or(QString()));
    const bool own = sameName(author.firstName, localFirstName_) && sameName(author.lastName, localLastName_);
    forSheet(sheet, [&] {
        ColumnValues values = decodeRow(row);
        setColumn(values, u"id"_s, *sheet.newId);
        setColumn(values, u"author_first_name"_s, author.firstName);
        setColumn(values, u"author_last_name"_s, author.lastName);
        setColumn(values, u"is_imported"_s, QVariant::fromValue<qint64>(own ? 0 : 1));
        insertChecked(backupTableName(BackupTable::Sheets), values);
        sheet.stored = true;
    });
}

void BackupMerge::addChild(BackupTable table, const BackupRow& row) {
    const std::optional<QString> owner = athleteId(row);
    if (!owner)
        return;
    const auto found = sheetsByOldId_.constFind(*owner);
    if (found == sheetsByOldId_.cend()) {
        // Its sheet may come later, and could not be given this row: it is stored on a second reading.
        storingAtOnce_ = false;
        return;
    }
    const QString name = backupTableName(table);
    for (const size_t index : *found) {
        StagedSheet& sheet = sheets_[index];
        const bool owns = reading_ == Reading::First ? sheet.stored && !sheet.fault : sheet.waits;
        if (!owns)
            continue;
        forSheet(sheet, [&] {
            ColumnValues values = decodeRow(row);
            setColumn(values, u"athlete_id"_s, *sheet.newId);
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
    if (*key == settingsKeys::technicianFirstName && !backupFirstName_)
        backupFirstName_ = memberText(row, u"value"_s).value_or(QString());
    if (*key == settingsKeys::technicianLastName && !backupLastName_)
        backupLastName_ = memberText(row, u"value"_s).value_or(QString());
}

QString BackupMerge::newId(int count) const {
    return u"import_%1_%2"_s.arg(stamp_).arg(count);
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
    // Only sheets known to be added are stored on the second reading.
    if (reading_ == Reading::Second && sheet.fault)
        std::rethrow_exception(sheet.fault);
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

void BackupMerge::startSecondReading() {
    reading_ = Reading::Second;
    position_ = 0;
    // A sheet's rows may come before the sheet itself.
    session_.execute(u"PRAGMA defer_foreign_keys = ON"_s);
}

void BackupMerge::finish(const std::array<bool, backupTableCount>& present) {
    if (reading_ == Reading::Second) {
        for (const StagedSheet& sheet : sheets_)
            if (sheet.waits)
                countStored(sheet);
        return;
    }
    decide(present);
}

void BackupMerge::decide(const std::array<bool, backupTableCount>& present) {
    for (BackupTable needed : {BackupTable::Sheets, BackupTable::Fields, BackupTable::Settings})
        if (!present[static_cast<size_t>(needed)])
            throw FormatError(u"Backup incompleto"_s);
    std::vector<StagedSheet*> added;
    bool repeatStoredAtOnce = false;
    for (StagedSheet& sheet : sheets_) {
        const Author author = authorOf(sheet.firstName, sheet.lastName, backupFirstName_.value_or(QString()),
                                       backupLastName_.value_or(QString()));
        const auto identity = identities_.value(sheet.oldId);
        const QString key = duplicateKey(identity[0].value_or(QString()), identity[1].value_or(QString()),
                                         identity[2].value_or(QString()), author.lastName, author.firstName);
        if (keys_.contains(key)) {
            repeatStoredAtOnce = repeatStoredAtOnce || sheet.atOnce;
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
        added.push_back(&sheet);
    }
    if (repeatStoredAtOnce) {
        // Its number would leave a gap: every sheet to add is stored on the second reading instead.
        session_.execute(u"ROLLBACK TO stored_at_once"_s);
        for (StagedSheet& sheet : sheets_)
            sheet.atOnce = sheet.stored = false;
    }
    session_.execute(u"RELEASE stored_at_once"_s);
    int count = 0;
    for (StagedSheet* sheet : added) {
        if (sheet->atOnce) {
            countStored(*sheet);
        } else {
            sheet->newId = newId(count);
            sheet->waits = true;
            ++waiting_;
        }
        ++count;
    }
}

void BackupMerge::countStored(const StagedSheet& sheet) {
    if (const std::optional<QString> problem = unreadableValue(session_, *sheet.newId))
        throw FormatError(u"Scheda non valida: "_s + *problem);
    added_ << *sheet.newId;
}

} // namespace deduvere
