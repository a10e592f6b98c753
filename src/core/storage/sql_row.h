#pragma once

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

namespace deduvere {

// A value crosses the database layer as text (QString), integer (qint64), bytes (QByteArray) or
// null (a null QVariant); a real number (double) is read back as such when a file holds one.
using ColumnValues = std::vector<std::pair<QString, QVariant>>;

enum class ConflictAlgorithm { Abort, Replace };

} // namespace deduvere
