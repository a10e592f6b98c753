#pragma once

#include "support/sqlite_file.h"

#include <QFile>
#include <QString>
#include <stdexcept>

namespace deduvere::test {

// Overwrites the head of the first page of a table or index in a closed database file with bytes
// no page starts with; page 1 stays whole, so the file still opens and only reading that page
// meets the damage.
inline void damagePageOf(const QString& object, const QString& path = databaseFilePath()) {
    qint64 page = 0;
    qint64 pageSize = 0;
    {
        SqliteFile file(path);
        page = file.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '%1'").arg(object))
                   .toLongLong();
        pageSize = file.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    }
    QFile file(path);
    if (page < 2 || !file.open(QIODevice::ReadWrite) || !file.seek((page - 1) * pageSize) ||
        file.write(QByteArray(256, '\xff')) != 256)
        throw std::runtime_error("cannot damage the page of " + object.toStdString());
}

} // namespace deduvere::test
