/*
 * Keeps one Database per absolute file path for as long as anyone holds it, and places the default
 * database folder under a data directory that can be set. Paths are made absolute first, so that
 * two spellings of the same file share one connection.
 */
#include "core/storage/database_factory_native.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

QString& dataDirectory() {
    static QString folder;
    return folder;
}

} // namespace

void setDataDirectory(const QString& folder) { dataDirectory() = folder; }

QString DatabaseFactory::defaultDatabasesPath() const {
    const QDir base = dataDirectory().isEmpty() ? QDir::current() : QDir(dataDirectory());
    return base.absoluteFilePath(u"databases"_s);
}

std::shared_ptr<Database> DatabaseFactory::openDatabase(const QString& path, OpenOptions options) {
    const QString key = QFileInfo(path).absoluteFilePath();
    // An expired entry locks to null, so a file whose last holder let go gets a new Database in
    // place of the stale entry.
    std::shared_ptr<Database> database = databases_.value(key).lock();
    if (!database) {
        database = std::make_shared<Database>(key);
        databases_.insert(key, database);
    }
    // For a connection already open, these options are stored but not run.
    database->open(std::move(options));
    return database;
}

QCoro::Task<DatabaseFactory*> createDatabaseFactory() {
    // Made on the first call; every later call yields the same factory.
    static DatabaseFactory factory;
    co_return &factory;
}

} // namespace deduvere
