#pragma once

#include "core/storage/sql_row.h"
#include "core/storage/sql_session.h"

#include <QByteArray>
#include <array>
#include <functional>
#include <string_view>
#include <variant>

namespace deduvere {

// The tables a backup carries, in the order they are written.
enum class BackupTable { Sheets, Fields, Checks, Assessments, Settings };
constexpr int backupTableCount = 5;
inline constexpr std::array<std::string_view, backupTableCount> backupTableNames{
    "athlete_sheets", "athlete_fields", "athlete_checks", "assessments", "settings"};

inline QString backupTableName(BackupTable table) {
    return QString::fromLatin1(backupTableNames[static_cast<size_t>(table)]);
}

// Size of the pieces a payload is written in; a whole number of keystream blocks.
constexpr qsizetype payloadPieceSize = 1 << 20;

// Writes the payload of a backup, {"format":1, then every row of each table}, without white
// space, handing it on in pieces of payloadPieceSize (the last one shorter). A piece that is
// refused (false) ends the writing. Yields an estimate of the size first, for progress. Sheets
// the program cannot read are left out; returns how many.
int writeBackupPayload(SqlSession& session, const std::function<void(qint64)>& onEstimate,
                        const std::function<bool(QByteArray)>& onPiece);

// A member value of a payload row, as read: a text, a number, null, the bytes of a
// {"bytes": text} object, or something else (an array or another object).
struct BytesValue {
    std::optional<QByteArray> bytes; // nothing when the text is not strict Base64
};
struct OtherValue {};
using BackupValue = std::variant<std::monostate, QString, qint64, double, BytesValue, OtherValue>;

struct BackupMember {
    QString name;
    BackupValue value;
};
using BackupRow = std::vector<BackupMember>;

// A row as column values: bytes, texts and numbers pass as they are; fails with
// "Dati Base64 non validi nel campo …" or "Valore non valido nel campo …".
ColumnValues decodeRow(const BackupRow& row);

// Checks that the Base64 of a row was valid.
void checkRow(const BackupRow& row);

// A member's value, or null when the row has no such member.
const BackupValue* findMember(const BackupRow& row, const QString& name);

// A member's text: "" when missing or null, numbers in their decimal form; bytes and other
// values are no text (nothing).
std::optional<QString> memberText(const BackupRow& row, const QString& name);

} // namespace deduvere
