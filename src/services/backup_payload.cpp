/*
 * Writes the whole database to a JSON backup marked as format 1, and reads such a backup back.
 * Writing streams each table in backupTables as an array of row objects into one buffer sized up
 * front. Blobs go out as objects holding Base64 under "bytes", and rows of sheets that cannot be
 * loaded are left out. Reading checks UTF-8, parses in place and checks the format. The other
 * functions then take tables and rows from that parsed document, decoding values and throwing
 * FormatError on anything they cannot use.
 */
#include "services/backup_payload.h"

#include "models/errors.h"
#include "repositories/sheet_loader.h"

#include <rapidjson/error/en.h>
#include <rapidjson/writer.h>

#include <openssl/evp.h>

#include <cstring>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// OpenSSL's Base64 runs about twice as fast as Qt's here, which counts on photos.
QByteArray toBase64(QByteArrayView bytes) {
    // Four characters for each started group of three bytes: 10 bytes give 4 * ((10 + 2) / 3) =
    // 16.
    QByteArray text(4 * ((bytes.size() + 2) / 3), Qt::Uninitialized);
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<int>(bytes.size()));
    return text;
}

// Decodes text already checked to be strict, padded Base64.
QByteArray fromBase64(std::string_view text) {
    // Three bytes per four characters, padding included; the padding bytes are removed afterwards.
    // Eight characters ending in "==" give 6 bytes, cut to 4.
    QByteArray bytes(static_cast<qsizetype>(text.size() / 4 * 3), Qt::Uninitialized);
    EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()), reinterpret_cast<const unsigned char*>(text.data()),
                    static_cast<int>(text.size()));
    // Counts '=' only among the last two characters, or fewer for shorter text, which is where
    // isStrictBase64 allows padding.
    const auto padding = static_cast<qsizetype>(std::count(text.end() - std::min<size_t>(2, text.size()), text.end(), '='));
    bytes.chop(padding);
    return bytes;
}

// A rapidjson output stream into a QByteArray, growing it geometrically and writing through a
// raw pointer: appending char by char through QByteArray costs a check per byte.
class ByteArrayStream {
public:
    using Ch = char;
    // Writing starts after what the buffer already holds, so the headroom bytes of
    // writeBackupPayload stay in front.
    explicit ByteArrayStream(QByteArray& out)
        : out_(out)
        , size_(out.size()) {
        grow();
    }
    void Put(char c) {
        if (size_ == capacity_)
            grow();
        data_[size_++] = c;
    }
    void Flush() {}
    void append(QByteArrayView bytes) {
        while (size_ + bytes.size() > capacity_)
            grow();
        // Callers must have grown the buffer first; the loop above guarantees room for the whole
        // view.
        std::memcpy(data_ + size_, bytes.data(), static_cast<size_t>(bytes.size()));
        size_ += bytes.size();
    }
    // Trims the spare room once writing is done.
    void finish() { out_.resize(size_); }

private:
    void grow() {
        // First the room already reserved, then twice the size.
        const qsizetype reserved = out_.capacity();
        // Example: with 100 bytes held and 10 MB reserved, the first grow resizes to the reserved
        // room without reallocating. Once that fills, each grow doubles the size. A buffer with no
        // spare room starts at 64 KiB.
        out_.resize(reserved > out_.size() ? reserved : std::max<qsizetype>(1 << 16, out_.size() * 2));
        // The pointer is taken again after every resize, because the buffer may have moved.
        data_ = out_.data();
        capacity_ = out_.size();
    }

    QByteArray& out_;
    qsizetype size_;
    char* data_ = nullptr;
    qsizetype capacity_ = 0;
};

using Writer = rapidjson::Writer<ByteArrayStream>;

void writeValue(Writer& writer, ByteArrayStream& stream, const SqlCursor& cursor, int column) {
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
        // This hand-written text must keep the shape decodeRow reads back: an object whose bytes
        // member is a Base64 string.
        stream.append("{\"bytes\":\"");
        stream.append(toBase64(bytes));
        stream.append("\"}");
        break;
    }
    case ColumnType::Text: {
        const QByteArrayView text = cursor.utf8(column);
        // The text goes to the writer with its length, and the writer escapes it.
        writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    }
    }
}

bool isStrictBase64(std::string_view text) {
    // The length must be a multiple of 4, and no letter may follow an '='. At most two '=' are
    // allowed. "AB==" passes, while "A=B=" and "AB" fail.
    if (text.size() % 4 != 0)
        return false;
    size_t padding = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                            c == '/';
        if (c == '=') {
            ++padding;
        } else if (!letter || padding > 0) {
            return false;
        }
    }
    return padding <= 2;
}

const JsonValue* bytesMember(const JsonValue& value) {
    if (!value.IsObject())
        return nullptr;
    const auto member = value.FindMember("bytes");
    // Any other object, or an object whose bytes member is not a string, is not treated as a blob.
    return member != value.MemberEnd() && member->value.IsString() ? &member->value : nullptr;
}

QString columnName(const JsonValue& name) { return QString::fromUtf8(name.GetString(), name.GetStringLength()); }

[[noreturn]] void invalidBase64(const JsonValue& name) {
    throw FormatError(u"Dati Base64 non validi nel campo %1"_s.arg(columnName(name)));
}

} // namespace

QByteArray writeBackupPayload(SqlSession& session, qsizetype headroom) {
    // The output starts with headroom zero bytes left for the caller in front of the JSON.
    QByteArray out(headroom, '\0');
    // Room for the photos as Base64 and a generous share per row, reserved but not yet touched,
    // spares copying a large payload each time it would outgrow its buffer.
    qint64 estimate = 0;
    // Estimate: photo bytes times 4/3 for Base64, 256 per child row, plus 1 MiB. Example:
    // 3,000,000 photo bytes and 1000 child rows give 4,000,000 + 256,000 + 1,048,576.
    session.forEachRow(u"SELECT (SELECT coalesce(sum(length(photo)), 0) FROM athlete_sheets) * 4 / 3 + "
                       u"((SELECT count(*) FROM athlete_fields) + (SELECT count(*) FROM athlete_checks) + "
                       u"(SELECT count(*) FROM assessments)) * 256 + (1 << 20)"_s,
                       {}, [&](const SqlCursor& row) { estimate = row.integer(0); });
    out.reserve(headroom + estimate + 64);
    // Sheets the program cannot read stay in the file and out of its backups.
    const std::unordered_set<QString> unreadable = unreadableSheetIds(session);
    ByteArrayStream stream(out);
    Writer writer(stream);
    writer.StartObject();
    // Format comes first so that parse can check it before any table is read.
    writer.Key("format");
    writer.Int(1);
    for (const QString& table : backupTables) {
        const QByteArray key = table.toUtf8();
        writer.Key(key.constData(), static_cast<rapidjson::SizeType>(key.size()));
        writer.StartArray();
        std::vector<QByteArray> columns;
        // The first column of every table but the settings names the sheet of the row.
        const bool perSheet = table != u"settings"_s;
        session.forEachRow(u"SELECT * FROM "_s + quotedIdentifier(table), {}, [&](const SqlCursor& row) {
            // When every sheet loads, the empty set skips the lookup for each row.
            if (perSheet && !unreadable.empty() && unreadable.contains(row.text(0)))
                return;
            // Column names come from the first row written and are reused. A table with no rows
            // written gives an empty array.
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
    stream.finish();
    return out;
}

std::shared_ptr<BackupPayload> BackupPayload::parse(QByteArray text) {
    if (!QByteArrayView(text).isValidUtf8())
        throw FormatError(u"Il backup non è testo UTF-8 valido"_s);
    auto payload = std::make_shared<BackupPayload>();
    payload->text = std::move(text);
    // In-place parsing writes into the text, so the payload first takes its own copy rather than
    // altering a buffer shared with other QByteArrays.
    payload->text.detach();
    // Parsed in place: the strings of the document stay in the text, nothing is copied.
    rapidjson::ParseResult result = payload->document.ParseInsitu(payload->text.data());
    if (result.IsError())
        throw FormatError(u"Il backup non è JSON valido (posizione %1: %2)"_s.arg(result.Offset())
                              .arg(QString::fromUtf8(rapidjson::GetParseError_En(result.Code()))));
    const JsonValue& root = payload->document;
    if (!root.IsObject())
        throw FormatError(u"Formato del backup non valido"_s);
    const auto format = root.FindMember("format");
    // The format must be a number equal to 1. Both 1 and 1.0 pass; the string "1" and the number 2
    // do not.
    if (format == root.MemberEnd() || !format->value.IsNumber() || format->value.GetDouble() != 1.0)
        throw FormatError(u"Formato del backup non valido"_s);
    return payload;
}

// An absent table and a non-array throw the same error, and a table with any non-object row is
// refused as a whole.
const JsonValue& backupTable(const BackupPayload& payload, const char* table) {
    const JsonValue& root = payload.document;
    const auto member = root.FindMember(table);
    if (member == root.MemberEnd() || !member->value.IsArray())
        throw FormatError(u"Backup incompleto"_s);
    for (const JsonValue& row : member->value.GetArray())
        if (!row.IsObject())
            throw FormatError(u"Dati non validi"_s);
    return member->value;
}

void checkRow(const JsonValue& row) {
    // Only blob members are checked here; decodeRow checks every other kind of value as it
    // converts it.
    for (const auto& member : row.GetObject())
        if (const JsonValue* bytes = bytesMember(member.value); bytes && !isStrictBase64(jsonText(*bytes)))
            invalidBase64(member.name);
}

// Strings become QString and 64-bit integers become qint64. Other numbers become double, and
// booleans become 1 or 0 as qint64. Null stays an invalid QVariant, and arrays or other objects
// throw.
ColumnValues decodeRow(const JsonValue& row) {
    ColumnValues values;
    values.reserve(row.MemberCount());
    for (const auto& member : row.GetObject()) {
        const JsonValue& value = member.value;
        QVariant decoded;
        if (const JsonValue* bytes = bytesMember(value)) {
            // Checked again here because child tables are not passed through checkRow before
            // decoding.
            if (!isStrictBase64(jsonText(*bytes)))
                invalidBase64(member.name);
            decoded = fromBase64(jsonText(*bytes));
        } else if (value.IsString()) {
            decoded = QString::fromUtf8(value.GetString(), value.GetStringLength());
        } else if (value.IsInt64()) {
            decoded = QVariant::fromValue<qint64>(value.GetInt64());
        } else if (value.IsNumber()) {
            decoded = value.GetDouble();
        } else if (value.IsBool()) {
            decoded = QVariant::fromValue<qint64>(value.GetBool() ? 1 : 0);
        } else if (!value.IsNull()) {
            throw FormatError(u"Valore non valido nel campo %1"_s.arg(columnName(member.name)));
        }
        values.emplace_back(columnName(member.name), std::move(decoded));
    }
    return values;
}

// An absent or null member gives "", and numbers become text, so 42 gives "42". A boolean, array
// or object throws.
QString memberText(const JsonValue& row, const char* member) {
    const auto found = row.FindMember(member);
    if (found == row.MemberEnd() || found->value.IsNull())
        return {};
    if (found->value.IsString())
        return QString::fromUtf8(found->value.GetString(), found->value.GetStringLength());
    if (found->value.IsInt64())
        return QString::number(found->value.GetInt64());
    if (found->value.IsNumber())
        return QString::number(found->value.GetDouble());
    throw FormatError(u"Valore non valido nel campo %1"_s.arg(QString::fromLatin1(member)));
}

// Only for values already known to be strings; the view points into the payload's text.
std::string_view jsonText(const JsonValue& value) { return {value.GetString(), value.GetStringLength()}; }

} // namespace deduvere
