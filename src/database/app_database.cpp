/*
 * Opens the program's single database connection on first request and keeps it. Later calls return
 * the kept shared pointer.
 */
#include "database/app_database.h"

#include "database/database_factory_native.h"
#include "database/schema.h"

using namespace Qt::StringLiterals;

namespace deduvere {

AppDatabase& AppDatabase::instance() {
    // A function-local static, built on the first call.
    static AppDatabase database;
    return database;
}

QCoro::Task<std::shared_ptr<Database>> AppDatabase::connection() {
    if (database_)
        co_return database_;
    DatabaseFactory* factory = co_await createDatabaseFactory();
    const QString path = factory->defaultDatabasesPath() + u"/deduvere.sqlite"_s;
    OpenOptions options{
        .version = schemaVersion,
        .onConfigure = [](SqlSession& session) { session.execute(u"PRAGMA foreign_keys = ON"_s); },
        .onCreate = createSchema,
        .onUpgrade = upgradeSchema,
    };
    // database_ is set only once opening returns. If opening throws, it stays empty.
    database_ = co_await factory->openDatabase(path, std::move(options));
    co_return database_;
}

} // namespace deduvere
