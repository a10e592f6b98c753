#pragma once

#include "database/sql_row.h"
#include "database/sql_session.h"

#include <QByteArray>

#include <rapidjson/document.h>

#include <string_view>
#include <vector>

namespace deduvere {

// The tables a backup carries, in the order they are written.
inline const QStringList backupTables{QStringLiteral("athlete_sheets"), QStringLiteral("athlete_fields"),
                                      QStringLiteral("athlete_checks"), QStringLiteral("assessments"),
                                      QStringLiteral("settings")};

// The payload of a backup: {"format":1, then every row of each table}, without white space.
// headroom bytes are left free at the start of the result, for the envelope to be written in place.
QByteArray writeBackupPayload(SqlSession& session, qsizetype headroom = 0);

// A payload read back: the JSON document, whose strings point into text.
struct BackupPayload {
    QByteArray text;
    rapidjson::Document document;

    // Parses the decrypted bytes: valid UTF-8 and JSON, an object whose "format" is 1.
    static std::shared_ptr<BackupPayload> parse(QByteArray text);
};

using JsonValue = rapidjson::Value;

// The elements of a table of the payload: "Backup incompleto" when it is not an array, "Dati
// non validi" when an element is not an object.
const JsonValue& backupTable(const BackupPayload& payload, const char* table);

// A row as column values: {"bytes": Base64} becomes bytes, other values pass as they are.
ColumnValues decodeRow(const JsonValue& row);

// Checks a row's values without decoding them (a bytes member must hold valid Base64).
void checkRow(const JsonValue& row);

// A member's text, or "" when it is missing or null.
QString memberText(const JsonValue& row, const char* member);

std::string_view jsonText(const JsonValue& value);

} // namespace deduvere
