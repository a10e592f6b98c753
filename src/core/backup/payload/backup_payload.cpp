/*
 * Turns database tables into a backup payload of compact JSON and turns payload rows back into
 * column values. writeBackupPayload reports a size estimate, then runs each table's rows through a
 * rapidjson Writer whose output stream fills fixed-size pieces and hands each full one to onPiece.
 * Blob columns bypass the writer: writeValue has the writer place the separator, then writes
 * {"bytes":"…"} straight into the same stream. So writer and stream share one position and must be
 * used in that order. decodeRow, checkRow, findMember and memberText work on rows already parsed
 * into BackupRow.
 */
#include "core/backup/payload/backup_payload.h"

#include "core/errors.h"
#include "core/storage/sheet_loader.h"

#include <algorithm>
#include <cstring>
#include <openssl/evp.h>
#include <rapidjson/writer.h>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// A rapidjson output stream that fills pieces of a fixed size through a raw pointer and hands
// each full piece on.
class PieceStream {
public:
    using Ch = char;
    // onPiece_ is kept by reference, so the caller's function must outlive the stream.
    explicit PieceStream(const std::function<bool(QByteArray)>& onPiece)
        : onPiece_(onPiece) {
        fresh();
    }
    void Put(char c) {
        // A full piece is handed on only when another byte arrives. A payload of exactly two
        // pieces therefore leaves its second full piece for finish() and never produces an empty
        // trailing piece.
        if (size_ == payloadPieceSize)
            handOn();
        data_[size_++] = c;
    }
    void Flush() {}
    void append(QByteArrayView bytes) {
        while (!bytes.isEmpty()) {
            if (size_ == payloadPieceSize)
                handOn();
            // Copies no more than the room left in the current piece, so long runs are split
            // across pieces.
            const qsizetype count = std::min(bytes.size(), payloadPieceSize - size_);
            std::memcpy(data_ + size_, bytes.data(), static_cast<size_t>(count));
            size_ += count;
            bytes = bytes.sliced(count);
        }
    }
    // Writes the Base64 of bytes straight into the pieces (OpenSSL's encoder runs about twice as
    // fast as Qt's, which counts on photos).
    void appendBase64(QByteArrayView bytes) {
        while (!bytes.isEmpty()) {
            const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
            // Whole groups of three that fit, with room for the NUL the encoder puts after them.
            const qsizetype groups = (payloadPieceSize - size_ - 1) / 4;
            // Fewer than 5 bytes of room remain. One group of at most 3 bytes is encoded into text
            // (4 characters plus NUL), and append spreads those characters over this piece and the
            // next.
            if (groups == 0) {
                // The piece's last bytes: one group through a buffer, split across two pieces.
                unsigned char text[5];
                const qsizetype count = std::min<qsizetype>(3, bytes.size());
                append(QByteArrayView(text, EVP_EncodeBlock(text, in, static_cast<int>(count))));
                bytes = bytes.sliced(count);
                continue;
            }
            // count is a multiple of 3 unless it takes the blob's last bytes, so '=' padding
            // appears only at the very end of the Base64 text.
            const qsizetype count = std::min(bytes.size(), groups * 3);
            size_ +=
                EVP_EncodeBlock(reinterpret_cast<unsigned char*>(data_ + size_), in, static_cast<int>(count));
            bytes = bytes.sliced(count);
        }
    }
    // Hands on the last, shorter piece.
    void finish() {
        // Drops the unused tail of the piece before the last hand-on.
        piece_.truncate(size_);
        if (!onPiece_(std::move(piece_)))
            throw WritingRefused{};
    }

    struct WritingRefused {};

private:
    void handOn() {
        if (!onPiece_(std::move(piece_)))
            throw WritingRefused{};
        fresh();
    }
    void fresh() {
        piece_ = QByteArray(payloadPieceSize, Qt::Uninitialized);
        data_ = piece_.data();
        size_ = 0;
    }

    const std::function<bool(QByteArray)>& onPiece_;
    QByteArray piece_;
    char* data_ = nullptr;
    qsizetype size_ = 0;
};

using Writer = rapidjson::Writer<PieceStream>;

void writeValue(Writer& writer, PieceStream& stream, const SqlCursor& cursor, int column) {
    switch (cursor.type(column)) {
    case ColumnType::Null:
        writer.Null();
        break;
    case ColumnType::Integer:
        writer.Int64(cursor.integer(column));
        break;
    case ColumnType::Real:
        writer.Double(cursor.real(column));
        break;
    case ColumnType::Blob: {
        // Base64 needs no escaping: the writer places the separator, the object goes out as it is.
        writer.RawValue("", 0, rapidjson::kObjectType);
        const QByteArrayView bytes = cursor.blob(column);
        stream.append("{\"bytes\":\"");
        stream.appendBase64(bytes);
        stream.append("\"}");
        break;
    }
    case ColumnType::Text: {
        // The UTF-8 bytes go through the writer, which escapes quotes and control characters.
        const QByteArrayView text = cursor.utf8(column);
        writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    }
    }
}

[[noreturn]] void invalidBase64(const QString& column) {
    throw FormatError(u"Dati Base64 non validi nel campo %1"_s.arg(column));
}

} // namespace

int writeBackupPayload(SqlSession& session, const std::function<void(qint64)>& onEstimate,
                        const std::function<bool(QByteArray)>& onPiece) {
    qint64 estimate = 0;
    // Base64 makes photos 4/3 as long, and each row gets a rough allowance for names and
    // punctuation. This is a progress figure, not the exact length.
    session.forEachRow(
        u"SELECT (SELECT coalesce(sum(length(photo)), 0) FROM athlete_sheets) * 4 / 3 + "
        u"(SELECT count(*) FROM athlete_sheets) * 200 + "
        u"(SELECT coalesce(sum(length(athlete_id) + length(field_key) + length(value) + 50), 0) "
        u"FROM athlete_fields) + (SELECT count(*) FROM athlete_checks) * 60 + "
        u"(SELECT coalesce(sum(length(athlete_id) + length(notes) + 80), 0) FROM assessments)"_s,
        {}, [&](const SqlCursor& row) { estimate = row.integer(0); });
    onEstimate(estimate);
    // Sheets the program cannot read stay in the file and out of its backups.
    const std::unordered_set<QString> unreadable = unreadableSheetIds(session);
    // The writer and writeValue's direct appends both write into this one stream.
    PieceStream stream(onPiece);
    Writer writer(stream);
    try {
        writer.StartObject();
        writer.Key("format");
        writer.Int(1);
        for (int index = 0; index < backupTableCount; ++index) {
            const auto table = static_cast<BackupTable>(index);
            const std::string_view name = backupTableNames[static_cast<size_t>(index)];
            writer.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
            writer.StartArray();
            std::vector<QByteArray> columns;
            // The first column of every table but the settings names the sheet of the row.
            const bool perSheet = table != BackupTable::Settings;
            session.forEachRow(u"SELECT * FROM "_s + quotedIdentifier(backupTableName(table)), {}, [&](const SqlCursor& row) {
                // The empty() test saves fetching the sheet id when no sheet is unreadable. Rows
                // of unreadable sheets are dropped from every per-sheet table.
                if (perSheet && !unreadable.empty() && unreadable.contains(row.text(0)))
                    return;
                // Column names are taken once, from the first row kept. A table with no kept rows
                // writes just [].
                if (columns.empty())
                    for (int i = 0; i < row.columnCount(); ++i)
                        columns.push_back(row.columnName(i).toUtf8());
                writer.StartObject();
                for (int i = 0; i < row.columnCount(); ++i) {
                    writer.Key(columns[static_cast<size_t>(i)].constData(),
                               static_cast<rapidjson::SizeType>(columns[static_cast<size_t>(i)].size()));
                    writeValue(writer, stream, row, i);
                }
                writer.EndObject();
            });
            writer.EndArray();
        }
        writer.EndObject();
        // Not reached after a refusal, so a refused writing never hands on a shorter last piece.
        stream.finish();
    } catch (const PieceStream::WritingRefused&) {
        // The reader of the pieces gave up and tells why itself.
    }
    // The count is returned even when the reader of the pieces refused.
    return static_cast<int>(unreadable.size());
}

// Validates only the Base64 of bytes members, without building column values.
void checkRow(const BackupRow& row) {
    for (const BackupMember& member : row)
        if (const auto* bytes = std::get_if<BytesValue>(&member.value); bytes && !bytes->bytes)
            invalidBase64(member.name);
}

ColumnValues decodeRow(const BackupRow& row) {
    ColumnValues values;
    values.reserve(row.size());
    for (const BackupMember& member : row) {
        QVariant decoded;
        if (const auto* bytes = std::get_if<BytesValue>(&member.value)) {
            if (!bytes->bytes)
                invalidBase64(member.name);
            decoded = *bytes->bytes;
        } else if (const auto* text = std::get_if<QString>(&member.value)) {
            decoded = *text;
        } else if (const auto* integer = std::get_if<qint64>(&member.value)) {
            decoded = QVariant::fromValue<qint64>(*integer);
        } else if (const auto* real = std::get_if<double>(&member.value)) {
            decoded = *real;
        } else if (std::holds_alternative<OtherValue>(member.value)) {
            throw FormatError(u"Valore non valido nel campo %1"_s.arg(member.name));
        }
        values.emplace_back(member.name, std::move(decoded));
    }
    return values;
}

const BackupValue* findMember(const BackupRow& row, const QString& name) {
    // With repeated names, the first member wins. The pointer stays valid only while row is alive
    // and unchanged.
    for (const BackupMember& member : row)
        if (member.name == name)
            return &member.value;
    return nullptr;
}

std::optional<QString> memberText(const BackupRow& row, const QString& name) {
    const BackupValue* value = findMember(row, name);
    // Missing and null both give an empty text. Use findMember to tell them apart.
    if (!value || std::holds_alternative<std::monostate>(*value))
        return QString();
    if (const auto* text = std::get_if<QString>(value))
        return *text;
    if (const auto* integer = std::get_if<qint64>(value))
        return QString::number(*integer);
    if (const auto* real = std::get_if<double>(value))
        return QString::number(*real);
    // Bytes and other values are no text.
    return std::nullopt;
}

} // namespace deduvere
