/*
 * Wraps SQLite's C interface in synchronous calls that throw StorageError on failure. prepare
 * takes an idle statement from the cache by its text, or compiles one, and binds the QVariant
 * arguments. A SqlCursor then steps it, and its destructor hands it back through giveBack, which
 * resets it and returns it to the cache or finalizes it. insert builds its INSERT text from the
 * column list and reuses the previous text when the next insert has the same shape. Error text
 * comes from storageErrorText, built from the connection's latest result code.
 */
#include "core/storage/sql_session.h"

#include "core/storage/storage_error_text.h"

#include "core/errors.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// Statements with many distinct texts (backup rows with varying column lists) must not pile up.
constexpr qsizetype maxCachedStatements = 64;

// Reads the connection's latest error, so it has to run straight after the failing call, before
// any other call on the same handle replaces that code.
[[noreturn]] void fail(sqlite3* handle) {
    throw StorageError(storageErrorText(sqlite3_extended_errcode(handle), sqlite3_errmsg(handle)));
}

// The handle is fetched first so that a failed bind can report the connection's error. A null
// QVariant binds NULL whatever its type. Any type not listed throws, leaving earlier parameters
// bound until prepare's catch gives the statement back.
void bind(sqlite3_stmt* statement, int index, const QVariant& value) {
    sqlite3* handle = sqlite3_db_handle(statement);
    int rc = SQLITE_OK;
    if (value.isNull()) {
        rc = sqlite3_bind_null(statement, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::QString: {
            // utf8 dies at the end of this case, so SQLITE_TRANSIENT makes SQLite take its own
            // copy before that.
            const QByteArray utf8 = value.toString().toUtf8();
            rc = sqlite3_bind_text64(statement, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        case QMetaType::QByteArray: {
            // Not copied: the value outlives the statement's run, whose end clears the bindings.
            // Photos run to megabytes.
            const auto* bytes = static_cast<const QByteArray*>(value.constData());
            rc = sqlite3_bind_blob64(statement, index, bytes->constData(), static_cast<sqlite3_uint64>(bytes->size()),
                                     SQLITE_STATIC);
            break;
        }
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(statement, index, value.toDouble());
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
            // Every integer-like type, bool included, is stored as a 64-bit integer: true binds 1,
            // false binds 0.
            rc = sqlite3_bind_int64(statement, index, value.toLongLong());
            break;
        default:
            throw StorageError(u"unsupported value type %1"_s.arg(QString::fromUtf8(value.typeName())));
        }
    }
    if (rc != SQLITE_OK)
        fail(handle);
}

// placeholders(3) gives "?, ?, ?". insert never calls it with 0, because it rejects an empty
// column list first.
QString placeholders(qsizetype count) {
    QStringList marks;
    marks.fill(u"?"_s, count);
    return marks.join(u", "_s);
}

} // namespace

SqlCursor::~SqlCursor() { session_.giveBack(sql_, statement_); }

// SQLITE_ROW and SQLITE_DONE are the only results that return; any other code throws with the
// connection's error.
bool SqlCursor::next() {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(sqlite3_db_handle(statement_));
}

int SqlCursor::columnCount() const { return sqlite3_column_count(statement_); }

QString SqlCursor::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(statement_, column));
}

bool SqlCursor::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

bool SqlCursor::isInteger(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_INTEGER; }

// The text call comes before the bytes call, so the length is that of the UTF-8 form. A NULL
// column yields a null pointer and 0 bytes, which reads as "".
QString SqlCursor::text(int column) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(statement_, column));
}

QByteArrayView SqlCursor::utf8(int column) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return QByteArrayView(data, sqlite3_column_bytes(statement_, column));
}

bool SqlCursor::isBlob(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_BLOB; }

ColumnType SqlCursor::type(int column) const {
    switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_INTEGER:
        return ColumnType::Integer;
    case SQLITE_FLOAT:
        return ColumnType::Real;
    case SQLITE_TEXT:
        return ColumnType::Text;
    case SQLITE_BLOB:
        return ColumnType::Blob;
    default:
        return ColumnType::Null;
    }
}

double SqlCursor::real(int column) const { return sqlite3_column_double(statement_, column); }

QByteArrayView SqlCursor::blob(int column) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, column));
    return QByteArrayView(data, sqlite3_column_bytes(statement_, column));
}

qint64 SqlCursor::integer(int column) const { return sqlite3_column_int64(statement_, column); }

// Unlike blob, this copies the bytes, so the result stays valid after the cursor moves on or ends.
QByteArray SqlCursor::bytes(int column) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, column));
    return QByteArray(data, sqlite3_column_bytes(statement_, column));
}

QVariant SqlCursor::value(int column) const {
    switch (type(column)) {
    case ColumnType::Integer:
        // Wrapped as qint64, so an integer that is read back can be passed to bind again as a
        // LongLong.
        return QVariant::fromValue(integer(column));
    case ColumnType::Real:
        return real(column);
    case ColumnType::Text:
        return text(column);
    case ColumnType::Blob:
        return bytes(column);
    case ColumnType::Null:
        break;
    }
    return {};
}

SqlSession::~SqlSession() {
    // Only idle statements are in the cache. A statement that a live cursor is stepping is not
    // finalized here, so every cursor must end before its session does.
    for (sqlite3_stmt* statement : std::as_const(statements_))
        sqlite3_finalize(statement);
}

sqlite3_stmt* SqlSession::prepare(const QString& sql, const QVariantList& args) {
    // take removes the statement from the cache. While a cursor holds it, a nested prepare of the
    // same text compiles a second statement.
    sqlite3_stmt* statement = statements_.take(sql);
    if (!statement) {
        const QByteArray utf8 = sql.toUtf8();
        const char* tail = nullptr;
        if (sqlite3_prepare_v3(handle_, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                               &statement, &tail) != SQLITE_OK)
            fail(handle_);
        if (!statement) // only white space or a comment
            throw StorageError(u"empty statement"_s);
    }
    // On a count mismatch or a failed bind, the statement goes back through giveBack before the
    // rethrow, so it is neither lost nor left with stale bindings.
    try {
        if (args.size() != sqlite3_bind_parameter_count(statement))
            throw StorageError(u"%1 values for %2 parameters"_s
                                   .arg(args.size())
                                   .arg(sqlite3_bind_parameter_count(statement)));
        for (int i = 0; i < args.size(); ++i)
            bind(statement, i + 1, args.at(i));
    } catch (...) {
        giveBack(sql, statement);
        throw;
    }
    return statement;
}

void SqlSession::giveBack(const QString& sql, sqlite3_stmt* statement) {
    // Resetting ends the run and releases its read lock. Clearing sets every parameter back to
    // NULL, so no blob pointer bound without a copy outlives its value.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    // A nested statement of the same text came back first and holds the place already.
    if (statements_.contains(sql)) {
        sqlite3_finalize(statement);
        return;
    }
    // On reaching the bound, the whole cache is emptied instead of evicting one entry. For
    // example, with 64 idle statements, the next returning text is left as the only entry.
    if (statements_.size() >= maxCachedStatements) {
        for (sqlite3_stmt* cached : std::as_const(statements_))
            sqlite3_finalize(cached);
        statements_.clear();
    }
    statements_.insert(sql, statement);
}

void SqlSession::execute(const QString& sql, const QVariantList& args) {
    // The rows are stepped and discarded. The cursor gives the statement back even when a step
    // throws.
    SqlCursor cursor(*this, sql, prepare(sql, args));
    while (cursor.next()) {
    }
}

void SqlSession::insert(const QString& table, const ColumnValues& values, ConflictAlgorithm conflict) {
    if (values.empty())
        throw StorageError(u"insert into %1 without columns"_s.arg(table));
    QVariantList args;
    args.reserve(static_cast<qsizetype>(values.size()));
    // Arguments follow the order of values, which is the column order insertText writes, so each
    // placeholder meets its own column.
    for (const auto& [column, value] : values)
        args << value;
    execute(insertText(table, values, conflict), args);
}

// The returned reference points into lastInsert_ and holds only until the next call rebuilds it.
// The same columns in a different order do not match, so the text is rebuilt.
const QString& SqlSession::insertText(const QString& table, const ColumnValues& values, ConflictAlgorithm conflict) {
    const auto sameColumns = [&] {
        if (lastInsert_.columns.size() != static_cast<qsizetype>(values.size()))
            return false;
        for (qsizetype i = 0; i < lastInsert_.columns.size(); ++i)
            if (lastInsert_.columns.at(i) != values[static_cast<size_t>(i)].first)
                return false;
        return true;
    };
    // Never true before the first insert: no insert is without columns.
    if (lastInsert_.table == table && lastInsert_.conflict == conflict && sameColumns())
        return lastInsert_.sql;
    QStringList columns;
    QStringList quoted;
    for (const auto& [column, value] : values) {
        columns << column;
        quoted << quotedIdentifier(column);
    }
    const QString verb = conflict == ConflictAlgorithm::Replace ? u"INSERT OR REPLACE"_s : u"INSERT"_s;
    // For table t with columns a and b under Replace, this gives INSERT OR REPLACE INTO "t" ("a",
    // "b") VALUES (?, ?).
    lastInsert_ = {table, std::move(columns), conflict,
                   u"%1 INTO %2 (%3) VALUES (%4)"_s.arg(verb, quotedIdentifier(table), quoted.join(u", "_s),
                                                        placeholders(static_cast<qsizetype>(values.size())))};
    return lastInsert_.sql;
}

QStringList SqlSession::tableColumns(const QString& table) {
    QStringList columns;
    forEachRow(u"SELECT name FROM pragma_table_info(?) ORDER BY cid"_s, {table},
               [&](const SqlCursor& cursor) { columns << cursor.text(0); });
    return columns;
}

QString quotedIdentifier(const QString& name) {
    QString escaped = name;
    // Embedded quotes are doubled, so a"b becomes "a""b".
    escaped.replace(QLatin1Char('"'), u"\"\""_s);
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace deduvere
