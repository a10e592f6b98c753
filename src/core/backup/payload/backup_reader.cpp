#include "core/backup/payload/backup_reader.h"

#include "core/backup/payload/base64_decoder.h"
#include "core/errors.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <limits>
#include <rapidjson/reader.h>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// rapidjson's input stream over the pieces of the payload; '\0' past the end.
class PieceInput {
public:
    using Ch = char;

    explicit PieceInput(const std::function<std::optional<QByteArray>()>& nextPiece)
        : nextPiece_(nextPiece) {}

    char Peek() {
        if (at_ == piece_.size() && !advance())
            return '\0';
        return piece_.constData()[at_];
    }
    char Take() {
        const char c = Peek();
        if (at_ < piece_.size()) {
            ++at_;
            ++position_;
        }
        return c;
    }
    size_t Tell() const { return static_cast<size_t>(position_); }
    // Takes the bytes of a string from the position up to the first quote, backslash or
    // control character, within the current piece; empty when the next byte is one of those.
    QByteArrayView takePlainRun() {
        if (at_ == piece_.size() && !advance())
            return {};
        const char* begin = piece_.constData() + at_;
        const char* const pieceEnd = piece_.constData() + piece_.size();
        const char* end = begin;
        while (pieceEnd - end >= blockSize && !hasStop(end))
            end += blockSize;
        end = std::find_if(end, pieceEnd, [](char c) { return isStop(static_cast<unsigned char>(c)); });
        at_ += end - begin;
        position_ += end - begin;
        return QByteArrayView(begin, end - begin);
    }
    // True when bytes are left after the position (a NUL rapidjson took for the end).
    bool hasMore() {
        Peek();
        return at_ < piece_.size();
    }

    // Not used for reading.
    char* PutBegin() { return nullptr; }
    void Put(char) {}
    void Flush() {}
    size_t PutEnd(char*) { return 0; }

private:
    static bool isStop(unsigned char c) { return (c < 0x20) | (c == '"') | (c == '\\'); }
    // Whether a block holds a stop byte, looked at without a branch per byte so that the compiler
    // checks the block at once.
    static constexpr qsizetype blockSize = 32;
    static bool hasStop(const char* block) {
        unsigned char found = 0; // not a bool, which keeps the compiler from it
        for (qsizetype i = 0; i < blockSize; ++i)
            found |= static_cast<unsigned char>(isStop(static_cast<unsigned char>(block[i])));
        return found != 0;
    }

    bool advance() {
        while (!ended_) {
            std::optional<QByteArray> next = nextPiece_();
            if (!next) {
                ended_ = true;
                break;
            }
            piece_ = std::move(*next);
            at_ = 0;
            if (!piece_.isEmpty())
                return true;
        }
        return false;
    }

    const std::function<std::optional<QByteArray>()>& nextPiece_;
    QByteArray piece_;
    qsizetype at_ = 0;
    qint64 position_ = 0;
    bool ended_ = false;
};

} // namespace

} // namespace deduvere

// rapidjson copies a string from a stream of its own kind byte by byte, with a call per byte;
// photos make this most of the payload, so runs without escapes are copied whole.
template <>
template <>
inline void
rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>,
                         rapidjson::CrtAllocator>::ScanCopyUnescapedString(deduvere::PieceInput& input,
                                                                           StackStream<char>& output) {
    for (QByteArrayView run = input.takePlainRun(); !run.isEmpty(); run = input.takePlainRun())
        std::memcpy(output.Push(static_cast<rapidjson::SizeType>(run.size())), run.data(),
                    static_cast<size_t>(run.size()));
}

namespace deduvere {

namespace {

// One Italian text per kind of JSON error.
QString jsonErrorText(rapidjson::ParseErrorCode code) {
    switch (code) {
    case rapidjson::kParseErrorDocumentEmpty:
        return u"il testo è vuoto"_s;
    case rapidjson::kParseErrorDocumentRootNotSingular:
        return u"altro testo dopo il valore"_s;
    case rapidjson::kParseErrorValueInvalid:
        return u"valore non valido"_s;
    case rapidjson::kParseErrorObjectMissName:
        return u"manca il nome di un membro"_s;
    case rapidjson::kParseErrorObjectMissColon:
        return u"manca ‘:’ dopo il nome di un membro"_s;
    case rapidjson::kParseErrorObjectMissCommaOrCurlyBracket:
        return u"manca ‘,’ o ‘}’ dopo un membro"_s;
    case rapidjson::kParseErrorArrayMissCommaOrSquareBracket:
        return u"manca ‘,’ o ‘]’ dopo un elemento"_s;
    case rapidjson::kParseErrorStringUnicodeEscapeInvalidHex:
        return u"sequenza \\u non valida"_s;
    case rapidjson::kParseErrorStringUnicodeSurrogateInvalid:
        return u"surrogato UTF-16 isolato"_s;
    case rapidjson::kParseErrorStringEscapeInvalid:
        return u"sequenza di escape non valida"_s;
    case rapidjson::kParseErrorStringMissQuotationMark:
        return u"manca la virgoletta di chiusura"_s;
    case rapidjson::kParseErrorStringInvalidEncoding:
        return u"codifica non valida"_s;
    case rapidjson::kParseErrorNumberTooBig:
        return u"numero troppo grande"_s;
    case rapidjson::kParseErrorNumberMissFraction:
        return u"manca la parte decimale del numero"_s;
    case rapidjson::kParseErrorNumberMissExponent:
        return u"manca l’esponente del numero"_s;
    default:
        return u"errore di sintassi"_s;
    }
}

[[noreturn]] void refuseJson(size_t position, const QString& what) {
    throw FormatError(u"Il backup non è JSON valido (posizione %1: %2)"_s.arg(position).arg(what));
}

std::optional<BackupTable> tableNamed(std::string_view name) {
    for (int i = 0; i < backupTableCount; ++i)
        if (backupTableNames[static_cast<size_t>(i)] == name)
            return static_cast<BackupTable>(i);
    return std::nullopt;
}

// Member names repeat on every row, so each distinct name becomes a QString once. Only the first
// few dozen are kept, so that a payload of ever new names cannot grow the list.
class MemberNames {
public:
    QString operator()(QByteArrayView utf8) {
        for (const auto& [bytes, name] : names_)
            if (bytes == utf8)
                return name;
        QString name = QString::fromUtf8(utf8);
        if (names_.size() < maxNames)
            names_.emplace_back(utf8.toByteArray(), name);
        return name;
    }

private:
    static constexpr size_t maxNames = 64;
    std::vector<std::pair<QByteArray, QString>> names_;
};

// Follows the SAX events: the root object, its "format" and its tables, each row of a table
// gathered into a BackupRow. Everything else is passed over by depth alone.
class PayloadHandler {
public:
    PayloadHandler(BackupRowSink& sink, PieceInput& input)
        : sink_(sink)
        , input_(input) {}

    bool Null() { return scalar(std::monostate{}); }
    bool Bool(bool b) {
        // Only the number 1 is format 1.
        if (depth_ == 1 && rootKey_ == "format") {
            formatSeen(false, 0);
            return true;
        }
        return scalar(qint64(b ? 1 : 0));
    }
    bool Int(int i) { return scalar(qint64(i)); }
    bool Uint(unsigned u) { return scalar(qint64(u)); }
    bool Int64(int64_t i) { return scalar(qint64(i)); }
    bool Uint64(uint64_t u) {
        return u > uint64_t(std::numeric_limits<qint64>::max()) ? scalar(double(u)) : scalar(qint64(u));
    }
    bool Double(double d) { return scalar(d); }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return true; }

    bool String(const char* text, rapidjson::SizeType length, bool) {
        const QByteArrayView bytes(text, length);
        if (depth_ == 4 && rowLevel() && bytesObject_ && memberKey_ == "bytes") {
            std::optional<QByteArray> decoded = decodeStrictBase64(bytes);
            // Base64 letters are ASCII: only text that is not Base64 can hold a broken escape.
            if (!decoded)
                checkText(bytes);
            pending_ = BytesValue{std::move(decoded)};
            return true;
        }
        checkText(bytes);
        if (depth_ == 3 && rowLevel())
            setMember(QString::fromUtf8(bytes));
        else if (depth_ == 1 && rootKey_ == "format")
            formatSeen(false, 0);
        else if (depth_ == 1)
            topLevelScalar();
        return true;
    }

    bool Key(const char* text, rapidjson::SizeType length, bool) {
        const QByteArrayView bytes(text, length);
        checkText(bytes);
        if (depth_ == 1)
            rootKey_.assign(text, length);
        else if (depth_ == 3 && rowLevel())
            memberName_ = memberNames_(bytes);
        else if (depth_ == 4 && rowLevel())
            memberKey_.assign(text, length);
        return true;
    }

    bool StartObject() {
        ++depth_;
        if (depth_ == 1) {
            rootIsObject_ = true;
        } else if (depth_ == 2) {
            topLevelScalar();
        } else if (depth_ == 3 && table_ && !stopped()) {
            inRow_ = true;
            row_.clear();
        } else if (depth_ == 4 && rowLevel()) {
            bytesObject_ = true;
            pending_ = OtherValue{};
            memberKey_.clear();
        }
        return true;
    }

    bool EndObject(rapidjson::SizeType) {
        if (depth_ == 4 && rowLevel()) {
            bytesObject_ = false;
            setMember(std::move(pending_));
        } else if (depth_ == 3 && rowLevel()) {
            inRow_ = false;
            deliver([&] { sink_.row(*table_, std::move(row_)); });
        }
        --depth_;
        return true;
    }

    bool StartArray() {
        ++depth_;
        if (depth_ == 2 && !seen(rootKey_)) {
            if (const auto table = tableNamed(rootKey_)) {
                table_ = table;
                present_[static_cast<size_t>(*table)] = true;
            }
            markSeen(rootKey_);
        } else if (depth_ == 4 && rowLevel()) {
            bytesObject_ = false;
            setMember(OtherValue{});
        } else if (depth_ == 3 && table_) {
            elementNotObject();
        }
        return true;
    }

    bool EndArray(rapidjson::SizeType) {
        if (depth_ == 2)
            table_.reset();
        --depth_;
        return true;
    }

    // Whether the root was an object whose "format" was 1.
    bool formatIsOne() const { return rootIsObject_ && formatOne_; }
    std::exception_ptr sinkError() const { return sinkError_; }
    const std::array<bool, backupTableCount>& present() const { return present_; }

private:
    bool rowLevel() const { return inRow_; }
    bool stopped() const { return static_cast<bool>(sinkError_); }

    // A lone low surrogate escape comes out as bytes that are not UTF-8; a lone high one is
    // refused by the parser itself. Both are the same fault.
    void checkText(QByteArrayView bytes) {
        if (!bytes.isValidUtf8())
            refuseJson(input_.Tell(), jsonErrorText(rapidjson::kParseErrorStringUnicodeSurrogateInvalid));
    }

    template <typename Value> bool scalar(Value value) {
        if (depth_ == 3 && rowLevel()) {
            setMember(BackupValue(std::move(value)));
        } else if (depth_ == 4 && rowLevel() && bytesObject_ && memberKey_ == "bytes") {
            pending_ = OtherValue{};
        } else if (depth_ == 1 && rootKey_ == "format") {
            if constexpr (std::is_same_v<Value, qint64>)
                formatSeen(true, double(value));
            else if constexpr (std::is_same_v<Value, double>)
                formatSeen(true, value);
            else
                formatSeen(false, 0);
        } else if (depth_ == 1) {
            topLevelScalar();
        } else if (depth_ == 2 && table_) {
            elementNotObject();
        }
        return true;
    }

    void setMember(BackupValue value) { row_.push_back({std::move(memberName_), std::move(value)}); }

    void formatSeen(bool isNumber, double value) {
        if (seen(rootKey_))
            return;
        markSeen(rootKey_);
        formatOne_ = isNumber && value == 1.0;
    }

    // A top-level member whose value is not an array: a table given so counts as missing.
    void topLevelScalar() { markSeen(rootKey_); }

    void elementNotObject() {
        deliver([&] { sink_.notAnObject(*table_); });
    }

    template <typename Call> void deliver(Call call) {
        if (stopped())
            return;
        try {
            call();
        } catch (...) {
            sinkError_ = std::current_exception();
        }
    }

    bool seen(const std::string& key) const {
        for (const std::string& name : seenKeys_)
            if (name == key)
                return true;
        return false;
    }
    // Only the first of equal top-level names counts; the few names that matter are kept.
    void markSeen(const std::string& key) {
        if ((key == "format" || tableNamed(key)) && !seen(key))
            seenKeys_.push_back(key);
    }

    BackupRowSink& sink_;
    PieceInput& input_;
    qint64 depth_ = 0;
    std::string rootKey_;
    std::vector<std::string> seenKeys_;
    bool rootIsObject_ = false;
    bool formatOne_ = false;
    std::optional<BackupTable> table_;
    std::array<bool, backupTableCount> present_{};
    bool inRow_ = false;
    BackupRow row_;
    QString memberName_;
    MemberNames memberNames_;
    bool bytesObject_ = false;
    std::string memberKey_;
    BackupValue pending_;
    std::exception_ptr sinkError_;
};

} // namespace

void readBackupPayload(const std::function<std::optional<QByteArray>()>& nextPiece, BackupRowSink& sink) {
    PieceInput input(nextPiece);
    PayloadHandler handler(sink, input);
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<rapidjson::kParseIterativeFlag>(input, handler);
    if (result.IsError())
        refuseJson(result.Offset(), jsonErrorText(result.Code()));
    if (input.hasMore())
        refuseJson(input.Tell(), jsonErrorText(rapidjson::kParseErrorDocumentRootNotSingular));
    if (!handler.formatIsOne())
        throw FormatError(u"Formato del backup non valido"_s);
    if (handler.sinkError())
        std::rethrow_exception(handler.sinkError());
    sink.finish(handler.present());
}

} // namespace deduvere
