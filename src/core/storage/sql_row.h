#pragma once

#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <utility>
#include <vector>

namespace deduvere {

// A value crosses the database layer as text (QString), integer (qint64), bytes (QByteArray) or
// null (a null QVariant); a real number (double) is read back as such when a file holds one.
using ColumnValues = std::vector<std::pair<QString, QVariant>>;

// One result row: its columns in the order of the statement, and their values.
class SqlRow {
public:
    SqlRow(QStringList columns, QVariantList values)
        : columns_(std::move(columns))
        , values_(std::move(values)) {}

    const QStringList& columns() const { return columns_; }
    const QVariantList& values() const { return values_; }
    bool contains(const QString& column) const { return columns_.contains(column); }
    // A null QVariant both for NULL and for a column the row does not have.
    QVariant value(const QString& column) const {
        const qsizetype index = columns_.indexOf(column);
        return index < 0 ? QVariant() : values_.at(index);
    }

private:
    QStringList columns_;
    QVariantList values_;
};

using SqlRows = std::vector<SqlRow>;

enum class ConflictAlgorithm { Abort, Replace };

struct QueryOptions {
    QStringList columns; // empty: every column
    QString where;       // with ? placeholders
    QVariantList whereArgs;
    QString orderBy;
};

} // namespace deduvere
