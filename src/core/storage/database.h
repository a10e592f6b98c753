#pragma once

#include "core/platform/async/resumption.h"
#include "core/storage/database_worker.h"
#include "core/storage/sql_session.h"

#include <QObject>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

struct sqlite3;

namespace deduvere {

// What an opening runs on a file, on the worker, before the connection is handed out.
struct OpenOptions {
    int version = 1;
    std::function<void(SqlSession&)> onConfigure;
    std::function<void(SqlSession&, int version)> onCreate;
    std::function<void(SqlSession&, int oldVersion, int newVersion)> onUpgrade;
};

// One SQLite connection owned by a worker thread of its own. Every operation is one job; jobs
// run in the order they are issued and each completes on the thread that issued it.
class Database {
public:
    explicit Database(QString path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& path() const { return path_; }

    // Blocks until every job issued so far has run: the last saves, when the program ends.
    void waitForIssuedJobs();

    // Opens the file and runs the version procedure before the jobs issued after this, unless the
    // connection is already open. Nothing waits for it: an opening that fails fails those jobs,
    // each of which tries it again, until one succeeds or close() is called.
    void open(OpenOptions options);
    // Closes the file once the jobs issued before have run; open() may open it again.
    QCoro::Task<void> close();

    QCoro::Task<void> insert(QString table, ColumnValues values,
                             ConflictAlgorithm conflict = ConflictAlgorithm::Abort);

    // Runs job(session) as one job on the worker and yields its result.
    template <typename Job>
    auto run(Job job) -> QCoro::Task<std::invoke_result_t<Job&, SqlSession&>>;

    // Runs action(session) between BEGIN IMMEDIATE and COMMIT as one job; nothing else runs in
    // between. When the action throws, the transaction is rolled back and the error passed on.
    template <typename Action>
    auto transaction(Action action) -> QCoro::Task<std::invoke_result_t<Action&, SqlSession&>>;

private:
    // Runs work() as one job on the worker and yields its result on the issuing thread.
    template <typename Work>
    auto onWorker(Work work) -> QCoro::Task<std::invoke_result_t<Work&>>;

    SqlSession& openSession(); // worker only
    void openOnWorker(const OpenOptions& options);
    void closeOnWorker();

    QString path_;
    // Lives on the issuing thread; completions are delivered through its event queue.
    std::unique_ptr<QObject> context_;
    std::optional<OpenOptions> openOptions_; // worker only: set by open(), until close()
    sqlite3* handle_ = nullptr;            // worker only
    std::unique_ptr<SqlSession> session_;  // worker only
    std::unique_ptr<DatabaseWorker> worker_;
};

template <typename Work>
auto Database::onWorker(Work work) -> QCoro::Task<std::invoke_result_t<Work&>> {
    using Result = std::invoke_result_t<Work&>;
    using Handover = typename Resumption<Result>::Handover;
    auto start = [this, work = std::move(work)](Handover handover) mutable {
        worker_->post([handover, work = std::move(work)]() mutable { handover.complete(work); });
    };
    Resumption<Result> done(context_.get(), std::move(start));
    if constexpr (std::is_void_v<Result>)
        co_await done;
    else
        co_return co_await done;
}

template <typename Job>
auto Database::run(Job job) -> QCoro::Task<std::invoke_result_t<Job&, SqlSession&>> {
    return onWorker([this, job = std::move(job)]() mutable { return job(openSession()); });
}

template <typename Action>
auto Database::transaction(Action action) -> QCoro::Task<std::invoke_result_t<Action&, SqlSession&>> {
    return run([action = std::move(action)](SqlSession& session) mutable {
        session.execute(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<Action&, SqlSession&>>) {
                action(session);
                session.execute(QStringLiteral("COMMIT"));
            } else {
                auto result = action(session);
                session.execute(QStringLiteral("COMMIT"));
                return result;
            }
        } catch (...) {
            session.dropPhotoVersions();
            try {
                session.execute(QStringLiteral("ROLLBACK"));
            } catch (const std::exception&) {
                // SQLite may already have rolled back on its own (a full disk, for one).
            }
            throw;
        }
    });
}

} // namespace deduvere
