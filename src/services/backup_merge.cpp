/*
 * Adds a parsed backup's sheets to the local database without overwriting any stored sheet.
 * prepareMerge first checks the Base64 in three backup tables. It also gathers both technicians'
 * names and the duplicate key of every stored sheet. applyMerge then uses that plan to insert each
 * backup sheet whose key is still new, under a fresh id, with its fields, checks and assessments.
 * A key joins the athlete's surname, name and sheet date from the field rows with the author's
 * names. So one author's sheet for one athlete and date is added once, whether it is already
 * stored or repeated inside the backup.
 */
#include "services/backup_merge.h"

#include "data/sheet_vocabulary.h"
#include "models/errors.h"
#include "models/timestamp.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// Keys for the local settings lookup; the backup lookup passes the same texts as literals.
const QString technicianFirstNameKey = u"technician_first_name"_s;
const QString technicianLastNameKey = u"technician_last_name"_s;

// The value of the first settings row with the key; "" when none or null.
QString backupSetting(const JsonValue& rows, const char* key) {
    // Rows with another or no setting_key are passed over, and memberText throws FormatError on a
    // value that is neither text nor a number.
    for (const JsonValue& row : rows.GetArray())
        if (memberText(row, "setting_key") == QString::fromLatin1(key))
            return memberText(row, "value");
    return {};
}

QString localSetting(SqlSession& session, const QString& key) {
    // Every settings row is read and filtered here. The first match wins, and a NULL value turns
    // into an empty string.
    for (const SqlRow& row : session.rawQuery(u"SELECT setting_key, value FROM settings"_s))
        if (row.value(u"setting_key"_s).toString() == key)
            return row.value(u"value"_s).toString();
    return {};
}

QSet<QString> existingKeys(SqlSession& session) {
    // Only the first row per sheet and field key is kept, as fieldOf does for the backup, so both
    // sides build keys from the same value.
    QHash<QString, QHash<QString, QString>> identity; // sheet -> field key -> value
    session.forEachRow(u"SELECT athlete_id, field_key, value FROM athlete_fields"_s, {}, [&](const SqlCursor& row) {
        QHash<QString, QString>& fields = identity[row.text(0)];
        const QString key = row.text(1);
        if (!fields.contains(key))
            fields.insert(key, row.text(2));
    });
    QSet<QString> keys;
    session.forEachRow(u"SELECT id, author_first_name, author_last_name FROM athlete_sheets"_s, {},
                       [&](const SqlCursor& row) {
                           // A sheet with no field rows gets an empty surname, name and date but
                           // still adds a key. Column 2, the last name, is passed before column 1
                           // to follow duplicateKey's parameter order.
                           const QHash<QString, QString> fields = identity.value(row.text(0));
                           keys.insert(duplicateKey(fields.value(sheetkeys::cognome), fields.value(sheetkeys::nome),
                                                    fields.value(sheetkeys::dataScheda), row.text(2), row.text(1)));
                       });
    return keys;
}

using RowsBySheet = QHash<QString, std::vector<const JsonValue*>>;

// Rows without a string athlete_id are dropped. The pointers refer into the payload's document,
// which must outlive the map.
RowsBySheet rowsBySheet(const JsonValue& table) {
    RowsBySheet rows;
    for (const JsonValue& row : table.GetArray()) {
        const auto id = row.FindMember("athlete_id");
        if (id != row.MemberEnd() && id->value.IsString())
            rows[QString::fromUtf8(id->value.GetString(), id->value.GetStringLength())].push_back(&row);
    }
    return rows;
}

// The first field row of the sheet with the key gives the value; "" without one.
QString fieldOf(const std::vector<const JsonValue*>& fields, const QString& key) {
    for (const JsonValue* row : fields)
        if (memberText(*row, "field_key") == key)
            return memberText(*row, "value");
    return {};
}

// The row's value of an author column, or the backup's technician when the row has none.
QString authorOf(const JsonValue& row, const char* column, const QString& fallback) {
    const auto member = row.FindMember(column);
    // Only an absent or null column falls back. An empty string is kept as it is.
    return member == row.MemberEnd() || member->value.IsNull() ? fallback : memberText(row, column);
}

// Replaces the value of an existing column in place, or else appends the column. This way a backup
// row lacking id or is_imported still receives one.
void setColumn(ColumnValues& values, const QString& column, QVariant value) {
    for (auto& [name, current] : values)
        if (name == column) {
            current = std::move(value);
            return;
        }
    values.emplace_back(column, std::move(value));
}

// Member names become the column list of an insert, so only the table's own columns pass.
void insertChecked(SqlSession& session, const QString& table, const QStringList& columns, const ColumnValues& values) {
    // Every name is checked before the insert, so a row with an unknown column is never written at
    // all.
    for (const auto& [name, value] : values)
        if (!columns.contains(name))
            throw FormatError(u"Campo sconosciuto nella tabella %1: %2"_s.arg(table, name));
    session.insert(table, values);
}

} // namespace

// Example: " Rossi ", "MARIO", "d", "Bianchi", "" give "rossi|mario|d|bianchi|"; empty parts keep
// their separators.
QString duplicateKey(const QString& surname, const QString& name, const QString& date, const QString& authorLastName,
                     const QString& authorFirstName) {
    QStringList parts;
    for (const QString* part : {&surname, &name, &date, &authorLastName, &authorFirstName})
        parts << part->trimmed().toLower();
    return parts.join(QLatin1Char('|'));
}

bool sameName(const QString& a, const QString& b) { return a.trimmed().toLower() == b.trimmed().toLower(); }

MergePlan prepareMerge(SqlSession& session, const BackupPayload& payload) {
    // Child tables athlete_checks and assessments are not checked here; decodeRow checks their
    // Base64 when a sheet that owns rows in them is added.
    for (const char* table : {"athlete_sheets", "athlete_fields", "settings"})
        for (const JsonValue& row : backupTable(payload, table).GetArray())
            checkRow(row);
    const JsonValue& settings = backupTable(payload, "settings");
    return {
        .localFirstName = localSetting(session, technicianFirstNameKey),
        .localLastName = localSetting(session, technicianLastNameKey),
        .backupFirstName = backupSetting(settings, "technician_first_name"),
        .backupLastName = backupSetting(settings, "technician_last_name"),
        .existingKeys = existingKeys(session),
    };
}

// The plan is updated as sheets are added: each added key joins existingKeys, so a repeated sheet
// later in the same backup is skipped.
int applyMerge(SqlSession& session, const BackupPayload& payload, MergePlan& plan) {
    const RowsBySheet fieldsBySheet = rowsBySheet(backupTable(payload, "athlete_fields"));
    // The other child tables are read (and checked) only once a sheet is to be added.
    std::optional<RowsBySheet> childRows[3];
    const char* childTables[] = {"athlete_fields", "athlete_checks", "assessments"};
    QHash<QString, QStringList> columns;
    // Each table's columns are read from the schema once per merge and then reused.
    auto columnsOf = [&](const QString& table) -> const QStringList& {
        auto found = columns.find(table);
        if (found == columns.end())
            found = columns.insert(table, session.tableColumns(table));
        return *found;
    };
    int added = 0;
    for (const JsonValue& row : backupTable(payload, "athlete_sheets").GetArray()) {
        const auto idMember = row.FindMember("id");
        // A missing or null id and a non-string id throw different messages.
        if (idMember == row.MemberEnd() || idMember->value.IsNull())
            throw FormatError(u"Scheda non valida"_s);
        if (!idMember->value.IsString())
            throw FormatError(u"Identificativo di scheda non valido"_s);
        const QString oldId = QString::fromUtf8(idMember->value.GetString(), idMember->value.GetStringLength());

        const std::vector<const JsonValue*> noFields;
        const auto fields = fieldsBySheet.constFind(oldId);
        const std::vector<const JsonValue*>& sheetFields = fields == fieldsBySheet.cend() ? noFields : *fields;
        const QString firstName = authorOf(row, "author_first_name", plan.backupFirstName);
        QString lastName = authorOf(row, "author_last_name", plan.backupLastName);
        // When both author names are blank, the sheet gets a placeholder last name, which also
        // goes into its key. Two such sheets for the same athlete and date therefore collide.
        if (firstName.trimmed().isEmpty() && lastName.trimmed().isEmpty())
            lastName = u"Tecnico non indicato"_s;
        const QString key = duplicateKey(fieldOf(sheetFields, sheetkeys::cognome), fieldOf(sheetFields, sheetkeys::nome),
                                         fieldOf(sheetFields, sheetkeys::dataScheda), lastName, firstName);
        if (plan.existingKeys.contains(key))
            continue;
        // The key is recorded before the inserts, so any later backup row with the same key is
        // skipped.
        plan.existingKeys.insert(key);

        // The id joins the current time in microseconds with the count added so far. Sheets added
        // in one call therefore differ even if the clock does not advance, as in import_T_0 then
        // import_T_1.
        const QString newId =
            u"import_%1_%2"_s.arg(Timestamp::now().microsecondsSinceEpoch()).arg(added);
        ColumnValues sheet = decodeRow(row);
        setColumn(sheet, u"id"_s, newId);
        setColumn(sheet, u"author_first_name"_s, firstName);
        setColumn(sheet, u"author_last_name"_s, lastName);
        // is_imported is 0 only when both author names match the local technician, ignoring case
        // and surrounding spaces. A local technician whose names are both blank never matches,
        // since blank authors were given the placeholder.
        const bool own = sameName(firstName, plan.localFirstName) && sameName(lastName, plan.localLastName);
        setColumn(sheet, u"is_imported"_s, QVariant::fromValue<qint64>(own ? 0 : 1));
        insertChecked(session, u"athlete_sheets"_s, columnsOf(u"athlete_sheets"_s), sheet);

        // Each child table is grouped by sheet on first use and reused for later sheets.
        // athlete_fields is grouped again here, apart from fieldsBySheet. Every child row is
        // re-pointed at the new id.
        for (size_t t = 0; t < std::size(childTables); ++t) {
            if (!childRows[t])
                childRows[t] = rowsBySheet(backupTable(payload, childTables[t]));
            const QString table = QString::fromLatin1(childTables[t]);
            for (const JsonValue* child : childRows[t]->value(oldId)) {
                ColumnValues values = decodeRow(*child);
                setColumn(values, u"athlete_id"_s, newId);
                insertChecked(session, table, columnsOf(table), values);
            }
        }
        ++added;
    }
    return added;
}

} // namespace deduvere
