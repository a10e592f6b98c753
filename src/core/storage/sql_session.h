#pragma once

#include "core/storage/sql_row.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace deduvere {

enum class ColumnType { Null, Integer, Real, Text, Blob };

class PhotoVersions;
class SqlSession;

// A prepared statement stepping through its rows; the column getters read the current row.
class SqlCursor {
public:
    // Resets the statement, so that an abandoned read holds no lock, and hands it back.
    ~SqlCursor();
    SqlCursor(const SqlCursor&) = delete;
    SqlCursor& operator=(const SqlCursor&) = delete;

    bool next();
    int columnCount() const;
    QString columnName(int column) const;
    bool isNull(int column) const;
    bool isInteger(int column) const;
    QString text(int column) const;
    // The column's bytes as text, valid until the cursor moves on.
    QByteArrayView utf8(int column) const;
    bool isBlob(int column) const;
    ColumnType type(int column) const;
    double real(int column) const;
    // The column's bytes, valid until the cursor moves on.
    QByteArrayView blob(int column) const;
    qint64 integer(int column) const;
    QByteArray bytes(int column) const;
    QVariant value(int column) const;

private:
    friend class SqlSession;
    SqlCursor(SqlSession& session, QString sql, sqlite3_stmt* statement)
        : session_(session)
        , sql_(std::move(sql))
        , statement_(statement) {}

    SqlSession& session_;
    QString sql_;
    sqlite3_stmt* statement_;
};

// Synchronous statements on one open SQLite handle. Lives on the database worker: jobs and
// transaction actions receive it there, and nothing else may touch it.
class SqlSession {
public:
    explicit SqlSession(sqlite3* handle)
        : handle_(handle) {}
    ~SqlSession();
    SqlSession(const SqlSession&) = delete;
    SqlSession& operator=(const SqlSession&) = delete;

    void execute(const QString& sql, const QVariantList& args = {});
    void insert(const QString& table, const ColumnValues& values,
                ConflictAlgorithm conflict = ConflictAlgorithm::Abort);

    // Runs a SELECT and hands each row to onRow without building row objects.
    template <typename OnRow>
    void forEachRow(const QString& sql, const QVariantList& args, OnRow&& onRow) {
        SqlCursor cursor(*this, sql, prepare(sql, args));
        while (cursor.next())
            onRow(static_cast<const SqlCursor&>(cursor));
    }

    // The columns of a table in declaration order; empty when the table does not exist.
    QStringList tableColumns(const QString& table);

    sqlite3* handle() const { return handle_; }

    // After a rollback: what the sheet writer remembers of this connection's writes is no longer there.
    void dropPhotoVersions() { photoVersions_.reset(); }

private:
    friend class SqlCursor;
    friend class PhotoVersions;
    // Takes the statement out of the cache while a cursor steps it, so that neither a nested
    // statement of the same text nor the cache's bound can reset or finalize it under that cursor.
    // Blobs are bound without a copy: args must outlive the cursor, whose end clears the bindings.
    sqlite3_stmt* prepare(const QString& sql, const QVariantList& args);
    void giveBack(const QString& sql, sqlite3_stmt* statement);
    const QString& insertText(const QString& table, const ColumnValues& values, ConflictAlgorithm conflict);

    sqlite3* handle_;
    // Idle prepared statements by their text.
    QHash<QString, sqlite3_stmt*> statements_;
    // The sheet writer's (sheet_writer.h), made there on first use; carried here so that it ends
    // with the connection. A shared_ptr deletes what this header knows by name only.
    std::shared_ptr<PhotoVersions> photoVersions_;
    // The last insert's text: a backup import inserts hundreds of thousands of rows of one shape.
    struct InsertText {
        QString table;
        QStringList columns;
        ConflictAlgorithm conflict = ConflictAlgorithm::Abort;
        QString sql;
    };
    InsertText lastInsert_;
};

// Double-quoted SQL identifier, safe for any name.
QString quotedIdentifier(const QString& name);

} // namespace deduvere
