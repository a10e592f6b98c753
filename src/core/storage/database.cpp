/*
 * Runs one SQLite connection on a worker thread of its own. open() queues the opening as a job,
 * and every later job reaches the session through openSession, which tries the opening again if it
 * failed. The opening creates the folder, opens the file and runs onConfigure. When the stored
 * user_version differs from the wanted one, it calls onCreate or onUpgrade under an exclusive
 * transaction and then stores the new version. handle_, session_ and openOptions_ are touched only
 * from jobs on the worker, so no lock guards them.
 */
#include "core/storage/database.h"

#include "core/storage/storage_error_text.h"

#include "core/errors.h"

#include <QDir>
#include <QFileInfo>

#include <future>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// A new, empty file reads 0, which the opening takes as the sign to create the schema.
int userVersion(SqlSession& session) {
    int version = 0;
    session.forEachRow(u"PRAGMA user_version"_s, {},
                       [&](const SqlCursor& cursor) { version = static_cast<int>(cursor.integer(0)); });
    return version;
}

class CompletionContext : public QObject {};

} // namespace

Database::Database(QString path)
    : path_(std::move(path))
    , context_(std::make_unique<CompletionContext>())
    , worker_(std::make_unique<DatabaseWorker>()) {}

Database::~Database() {
    // Queued behind every pending job, so the writes issued before destruction reach the file
    // before it closes.
    worker_->post([this] { closeOnWorker(); });
    worker_.reset(); // runs what is queued, then joins
}

void Database::waitForIssuedJobs() {
    // The worker runs jobs in order, so this marker job is fulfilled only after everything queued
    // before it has run; done stays valid because this frame waits for it.
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    worker_->post([&done] { done.set_value(); });
    finished.wait();
}

SqlSession& Database::openSession() {
    // openOptions_ survives a failed opening, so every job tries again and gets its error; after
    // close() the options are gone and jobs fail as not open.
    if (!session_ && openOptions_)
        openOnWorker(*openOptions_);
    if (!session_)
        throw StorageError(u"database is not open"_s);
    return *session_;
}

void Database::open(OpenOptions options) {
    worker_->post([this, options = std::move(options)]() mutable {
        // Stored before the attempt so that a failure leaves them for openSession to retry.
        openOptions_ = std::move(options);
        try {
            openOnWorker(*openOptions_);
        } catch (const std::exception&) {
            // The next job tries again and fails with the reason.
        }
    });
}

QCoro::Task<void> Database::close() {
    return onWorker([this] { closeOnWorker(); });
}

void Database::openOnWorker(const OpenOptions& options) {
    // An open connection makes a later open() do nothing, so the first opening's setup stays in
    // force.
    if (handle_)
        return;
    const QFileInfo file(path_);
    if (!file.exists() && !QDir().mkpath(file.absolutePath()))
        throw StorageError(u"impossibile creare la cartella dei dati %1"_s.arg(file.absolutePath()));

    // SQLite's allocation counters cost a global lock on every allocation and are never read.
    static const int noMemoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    Q_UNUSED(noMemoryStatistics);
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(path_.toUtf8().constData(), &handle,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 may hand back a handle even when it fails; its message is more precise
        // than the code's text, and the handle is closed either way.
        const QString message = storageErrorText(rc, handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
        sqlite3_close_v2(handle);
        throw StorageError(message);
    }
    // Extended codes tell, for one, SQLITE_IOERR_FSYNC apart from a bare I/O error;
    // database_health masks them back to the primary code.
    sqlite3_extended_result_codes(handle, 1);
    // Another program instance started from the same folder may hold the file for a moment.
    sqlite3_busy_timeout(handle, 5000);

    auto session = std::make_unique<SqlSession>(handle);
    try {
        if (options.onConfigure)
            options.onConfigure(*session);
        // This cheap read skips locking in the usual case. The read below repeats it under the
        // exclusive lock, because another process may have created or upgraded the file in
        // between.
        if (userVersion(*session) != options.version) {
            session->execute(u"BEGIN EXCLUSIVE"_s);
            try {
                const int current = userVersion(*session);
                // A new file reads 0 and gets onCreate; a file at 1 opened for version 2 gets
                // onUpgrade(session, 1, 2).
                if (current == 0) {
                    if (options.onCreate)
                        options.onCreate(*session, options.version);
                } else if (current < options.version) {
                    if (options.onUpgrade)
                        options.onUpgrade(*session, current, options.version);
                }
                session->execute(u"PRAGMA user_version = %1"_s.arg(options.version));
                session->execute(u"COMMIT"_s);
            } catch (...) {
                // A transaction SQLite has already ended on its own leaves autocommit on, so
                // ROLLBACK is sent only while one is still open.
                if (!sqlite3_get_autocommit(handle))
                    sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
        }
    } catch (...) {
        // The session is built on this handle, so it goes first.
        session.reset();
        sqlite3_close_v2(handle);
        throw;
    }
    // Set only once everything has succeeded, so a failed opening leaves handle_ null for the next
    // job to retry.
    handle_ = handle;
    session_ = std::move(session);
}

void Database::closeOnWorker() {
    // Without the options, openSession no longer reopens: jobs fail until open() is called again.
    openOptions_.reset();
    session_.reset();
    if (handle_)
        sqlite3_close_v2(handle_);
    handle_ = nullptr;
}

QCoro::Task<void> Database::insert(QString table, ColumnValues values, ConflictAlgorithm conflict) {
    return run([table = std::move(table), values = std::move(values), conflict](SqlSession& s) {
        s.insert(table, values, conflict);
    });
}

} // namespace deduvere
