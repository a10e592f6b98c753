#include "core/storage/app_database.h"

#include "core/storage/database_factory_native.h"
#include "core/storage/schema.h"

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

AppDatabase*& replacement() {
    static AppDatabase* current = nullptr;
    return current;
}

} // namespace

AppDatabase& AppDatabase::instance() {
    if (AppDatabase* replaced = replacement())
        return *replaced;
    static AppDatabase database;
    return database;
}

AppDatabase::Replacement::Replacement()
    : own_(std::make_unique<AppDatabase>())
    , previous_(replacement()) {
    replacement() = own_.get();
}

AppDatabase::Replacement::~Replacement() {
    own_->waitForIssuedJobs();
    replacement() = previous_;
}

void AppDatabase::waitForIssuedJobs() {
    if (database_)
        database_->waitForIssuedJobs();
}

namespace {

// Built outside the coroutine: g++ 12 mishandles braced initialisers inside a coroutine body.
OpenOptions openOptions() {
    return {
        .version = schemaVersion,
        .onConfigure = configureConnection,
        .onCreate = createSchema,
        .onUpgrade = upgradeSchema,
    };
}

} // namespace

QCoro::Task<std::shared_ptr<Database>> AppDatabase::connection() {
    // A copy made explicitly: g++ 12 moves a co_returned member away, which emptied the held
    // connection after its first use.
    if (database_ && open_) {
        std::shared_ptr<Database> held = database_;
        co_return held;
    }
    DatabaseFactory* factory = co_await createDatabaseFactory();
    const QString path = factory->defaultDatabasesPath() + u"/deduvere.sqlite"_s;
    std::shared_ptr<Database> opened = factory->openDatabase(path, openOptions());
    database_ = opened;
    open_ = true;
    co_return opened;
}

QCoro::Task<void> AppDatabase::close() {
    if (!open_)
        co_return;
    open_ = false;
    std::shared_ptr<Database> held = database_;
    co_await held->close();
}

} // namespace deduvere
