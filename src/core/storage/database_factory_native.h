#pragma once

#include "core/storage/database.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>

#include <memory>

namespace deduvere {

// Knows where databases live and opens them, one connection per file while it is held.
class DatabaseFactory {
public:
    // The folder "databases" below the data directory, as an absolute path.
    QString defaultDatabasesPath() const;

    // The connection to path, opening with the options before its next jobs (Database::open); a
    // second opening of a path whose connection is still held yields the same connection.
    std::shared_ptr<Database> openDatabase(const QString& path, OpenOptions options);

private:
    // Not owned: a connection closes once its last holder lets go of it.
    QHash<QString, std::weak_ptr<Database>> databases_;
};

// Sets the data directory, the folder that holds "databases"; until then (or when empty) it is
// the working directory.
void setDataDirectory(const QString& folder);

// The process's one factory.
QCoro::Task<DatabaseFactory*> createDatabaseFactory();

} // namespace deduvere
