/*
 * Merges the sheets of a backup into the local database as the backup's rows reach row, table by
 * table. On the first reading each row is checked, and sheets, identity fields and technician
 * settings are noted. While planAtOnce allows it, sheets and their child rows are inserted at once
 * under the savepoint the constructor opens. finish plans the merge, keeps or rolls back what was
 * stored at once, and marks the other added sheets. A second reading, begun with
 * startSecondReading, stores those sheets as their rows pass again. A sheet's fault is held in its
 * Storing and thrown only if that sheet is added.
 */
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

// Scans every settings row and keeps the first whose key matches; with none, the result is a null
// QString.
QString localSetting(SqlSession& session, const QString& key) {
    std::optional<QString> value;
    session.forEachRow(u"SELECT setting_key, value FROM settings"_s, {}, [&](const SqlCursor& row) {
        if (!value && row.value(0).toString() == key)
            value = row.value(1).toString();
    });
    return value.value_or(QString());
}

const QString identityKeys[] = {sheetkeys::cognome, sheetkeys::nome, sheetkeys::dataScheda};

// One streamed pass that keeps only the keys, whatever the size of the database: each sheet with
// its identity fields. A key stored as bytes is no text key, however it reads.
LocalSheets localSheets(SqlSession& session) {
    LocalSheets local;
    local.technician = {localSetting(session, settingsKeys::technicianFirstName),
                        localSetting(session, settingsKeys::technicianLastName)};
    QString sheet;
    QString names[3]; // surname, name, date
    QString authorFirst;
    QString authorLast;
    // close records the sheet just finished; the null check skips the call before the first row,
    // so an empty table adds nothing.
    auto close = [&] {
        if (sheet.isNull())
            return;
        local.keys.insert(duplicateKey(names[0], names[1], names[2], authorLast, authorFirst));
        local.authors.insert(authorKey(authorLast, authorFirst));
    };
    // ORDER BY s.id keeps a sheet's rows together, so a change of id ends the previous sheet. The
    // LEFT JOIN still gives a sheet without identity fields one row, so it is recorded with empty
    // names.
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
    // Only a string athlete_id counts: a number or null yields none.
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
    // A present, non-null value that memberText cannot read as text fails the whole backup rather
    // than being dropped.
    std::optional<QString> text = memberText(row, column);
    if (!text)
        throw FormatError(u"Valore non valido nel campo %1"_s.arg(column));
    return text;
}


// Replaces an existing column's value in place or appends it: decoding {id, name} and then setting
// id and is_imported gives {id: new id, name, is_imported}.
void setColumn(ColumnValues& values, const QString& column, QVariant value) {
    for (auto& [name, current] : values)
        if (name == column) {
            current = std::move(value);
            return;
        }
    values.emplace_back(column, std::move(value));
}

} // namespace

// stamp_ is taken once, so every plan of this merge uses the same time, and local_ is read before
// anything is inserted.
BackupMerge::BackupMerge(SqlSession& session)
    : session_(session)
    , stamp_(Timestamp::now().microsecondsSinceEpoch())
    , local_(localSheets(session)) {
    // What is stored at once is undone when one of those sheets repeats an earlier one.
    session_.execute(u"SAVEPOINT stored_at_once"_s);
}

void BackupMerge::row(BackupTable table, BackupRow row) {
    // The second reading matches sheets by order: the nth sheet row is read_.sheets[n], so the
    // backup must give its sheets in the same order both times. Settings are not read again.
    if (secondReading_) {
        if (table == BackupTable::Sheets) {
            if (Storing* sheet = storingAt(position_++))
                storeSheet(*sheet, row);
        } else if (table != BackupTable::Settings) {
            storeChild(table, row);
        }
        return;
    }
    switch (table) {
    case BackupTable::Sheets:
        readSheet(row);
        break;
    // A faulty field row fails the merge at once, whereas faults in checks and assessments wait
    // until a sheet is added.
    case BackupTable::Fields:
        checkRow(row);
        noteIdentity(row);
        storeChild(table, row);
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
        storeChild(table, row);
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

void BackupMerge::readSheet(const BackupRow& row) {
    checkRow(row);
    // The id must be present, non-null and a string; a number is rejected with its own message.
    const BackupValue* id = findMember(row, u"id"_s);
    if (!id || std::holds_alternative<std::monostate>(*id))
        throw FormatError(u"Scheda non valida"_s);
    const auto* oldId = std::get_if<QString>(id);
    if (!oldId)
        throw FormatError(u"Identificativo di scheda non valido"_s);

    const BackupSheet& sheet = read_.sheets.emplace_back(BackupSheet{
        *oldId, authorColumn(row, u"author_first_name"_s), authorColumn(row, u"author_last_name"_s)});
    const size_t position = read_.sheets.size() - 1;
    // Each old id keeps every position it appears at, so a repeated id in the backup yields
    // several sheets, and a child row goes to each of them.
    positionsByOldId_[sheet.oldId].push_back(position);
    // Once storing at once has stopped it stays stopped. Until then storing_ holds one entry per
    // sheet read, so its index is the sheet's position.
    if (!storingAtOnce_)
        return;
    std::optional<PlannedSheet> planned = planAtOnce(sheet, position, local_, stamp_);
    storingAtOnce_ = planned.has_value();
    if (!storingAtOnce_)
        return;
    // storedAtOnce counts the leading sheets stored at once: after sheets 0 to 2, it is 3.
    read_.storedAtOnce = position + 1;
    storeSheet(storing_.emplace_back(Storing{std::move(*planned), {}}).value(), row);
}

void BackupMerge::noteIdentity(const BackupRow& row) {
    const std::optional<QString> owner = athleteId(row);
    const std::optional<QString> key = memberText(row, u"field_key"_s);
    if (!owner || !key)
        return;
    for (int i = 0; i < 3; ++i)
        if (*key == identityKeys[i]) {
            std::optional<QString>& value = read_.identities[*owner][static_cast<size_t>(i)];
            // The first value for each owner and identity key wins; a row without a readable value
            // gives an empty string.
            if (!value)
                value = memberText(row, u"value"_s).value_or(QString());
        }
}

void BackupMerge::noteSetting(const BackupRow& row) {
    const std::optional<QString> key = memberText(row, u"setting_key"_s);
    if (!key)
        return;
    if (*key == settingsKeys::technicianFirstName && !read_.technicianFirstName)
        read_.technicianFirstName = memberText(row, u"value"_s).value_or(QString());
    if (*key == settingsKeys::technicianLastName && !read_.technicianLastName)
        read_.technicianLastName = memberText(row, u"value"_s).value_or(QString());
}

BackupMerge::Storing* BackupMerge::storingAt(size_t position) {
    // Null both beyond storing_ and for a sheet with no entry: one not planned, or one already
    // stored at once when the second reading begins.
    if (position >= storing_.size() || !storing_[position])
        return nullptr;
    return &*storing_[position];
}

void BackupMerge::storeSheet(Storing& sheet, const BackupRow& row) {
    forSheet(sheet, [&] {
        ColumnValues values = decodeRow(row);
        setColumn(values, u"id"_s, sheet.plan.newId);
        setColumn(values, u"author_first_name"_s, sheet.plan.author.firstName);
        setColumn(values, u"author_last_name"_s, sheet.plan.author.lastName);
        setColumn(values, u"is_imported"_s, QVariant::fromValue<qint64>(sheet.plan.imported ? 1 : 0));
        insertChecked(backupTableName(BackupTable::Sheets), values);
    });
}

void BackupMerge::storeChild(BackupTable table, const BackupRow& row) {
    const std::optional<QString> owner = athleteId(row);
    // A child row without a text athlete_id is skipped, not stored.
    if (!owner)
        return;
    const auto found = positionsByOldId_.constFind(*owner);
    if (found == positionsByOldId_.cend()) {
        // Its sheet may come later, and could not be given this row: it is stored on a second reading.
        storingAtOnce_ = false;
        return;
    }
    const QString name = backupTableName(table);
    // Each sheet with this old id gets its own copy under its new id; sheets already faulted, or
    // not being stored, are passed over.
    for (const size_t position : *found) {
        Storing* sheet = storingAt(position);
        if (!sheet || sheet->fault)
            continue;
        forSheet(*sheet, [&] {
            ColumnValues values = decodeRow(row);
            setColumn(values, u"athlete_id"_s, sheet->plan.newId);
            insertChecked(name, values);
        });
    }
}

// Runs one insert for a sheet. It turns format errors, and storage errors that leave the
// transaction open, into the sheet's fault, so the first reading carries on with other sheets.
template <typename Write> void BackupMerge::forSheet(Storing& sheet, Write write) {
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
    if (secondReading_ && sheet.fault)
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
    secondReading_ = true;
    position_ = 0;
    // A sheet's rows may come before the sheet itself.
    session_.execute(u"PRAGMA defer_foreign_keys = ON"_s);
}

// A backup lacking sheets, fields or settings fails before planning; checks and assessments are
// required only when follow finds sheets to add.
void BackupMerge::finish(const std::array<bool, backupTableCount>& present) {
    if (secondReading_) {
        for (const std::optional<Storing>& sheet : storing_)
            if (sheet)
                countStored(sheet->plan.newId);
        return;
    }
    for (BackupTable needed : {BackupTable::Sheets, BackupTable::Fields, BackupTable::Settings})
        if (!present[static_cast<size_t>(needed)])
            throw FormatError(u"Backup incompleto"_s);
    follow(planMerge(read_, local_, stamp_), present);
}

void BackupMerge::follow(const MergePlan& plan, const std::array<bool, backupTableCount>& present) {
    if (!plan.added.empty()) {
        if (!present[static_cast<size_t>(BackupTable::Checks)] ||
            !present[static_cast<size_t>(BackupTable::Assessments)])
            throw FormatError(u"Backup incompleto"_s);
        if (childTableFault_)
            std::rethrow_exception(childTableFault_);
    }
    for (const PlannedSheet& sheet : plan.added)
        if (const Storing* stored = storingAt(sheet.position); stored && stored->fault)
            std::rethrow_exception(stored->fault);
    // The savepoint is rolled back when the plan undoes the inserts made at once, and released in
    // either case, so none remains.
    if (plan.undoStoredAtOnce)
        session_.execute(u"ROLLBACK TO stored_at_once"_s);
    session_.execute(u"RELEASE stored_at_once"_s);
    // storing_ is rebuilt with one empty entry per sheet. Sheets stored at once are counted now;
    // the others get an entry and are stored on the second reading.
    storing_.assign(read_.sheets.size(), std::nullopt);
    for (const PlannedSheet& sheet : plan.added) {
        if (sheet.storedAtOnce) {
            countStored(sheet.newId);
        } else {
            storing_[sheet.position] = Storing{sheet, {}};
            ++waiting_;
        }
    }
}

void BackupMerge::countStored(const QString& newId) {
    // A stored sheet with an unreadable value fails the merge; otherwise its new id joins added_.
    if (const std::optional<QString> problem = unreadableValue(session_, newId))
        throw FormatError(u"Scheda non valida: "_s + *problem);
    added_ << newId;
}

} // namespace deduvere
