#pragma once

#include "core/storage/database_worker.h"
#include "core/storage/sql_session.h"

#include <QObject>
#include <QPointer>
#include <QCoro/QCoroTask>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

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

    // Opens the file and runs the version procedure, unless the connection is already open.
    QCoro::Task<void> open(OpenOptions options);

    QCoro::Task<SqlRows> query(QString table, QueryOptions options = {});
    QCoro::Task<void> insert(QString table, ColumnValues values,
                             ConflictAlgorithm conflict = ConflictAlgorithm::Abort);
    QCoro::Task<int> update(QString table, ColumnValues values, QString where, QVariantList whereArgs = {});
    QCoro::Task<int> deleteRows(QString table, QString where, QVariantList whereArgs = {});

    // Runs job(session) as one job on the worker and yields its result.
    template <typename Job>
    auto run(Job job) -> QCoro::Task<std::invoke_result_t<Job&, SqlSession&>>;

    // Runs action(session) between BEGIN IMMEDIATE and COMMIT as one job; nothing else runs in
    // between. When the action throws, the transaction is rolled back and the error passed on.
    template <typename Action>
    auto transaction(Action action) -> QCoro::Task<std::invoke_result_t<Action&, SqlSession&>>;

private:
    template <typename Result>
    class JobAwaiter;

    SqlSession& openSession() const; // worker only
    void openOnWorker(const OpenOptions& options);
    void closeOnWorker();

    QString path_;
    // Lives on the issuing thread; completions are delivered through its event queue.
    std::unique_ptr<QObject> context_;
    sqlite3* handle_ = nullptr;            // worker only
    std::unique_ptr<SqlSession> session_;  // worker only
    std::unique_ptr<DatabaseWorker> worker_;
};

// Resumes the awaiting coroutine on the issuing thread once the job has run on the worker.
template <typename Result>
class Database::JobAwaiter {
public:
    JobAwaiter(Database& database, std::function<Result()> job)
        : database_(database)
        , job_(std::move(job))
        , outcome_(std::make_shared<Outcome>()) {}

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> awaiting) {
        QPointer<QObject> context = database_.context_.get();
        database_.worker_->post([job = std::move(job_), outcome = outcome_, context, awaiting] {
            try {
                outcome->result.emplace(job());
            } catch (...) {
                outcome->error = std::current_exception();
            }
            QMetaObject::invokeMethod(context, [awaiting] { awaiting.resume(); }, Qt::QueuedConnection);
        });
    }

    Result await_resume() {
        if (outcome_->error)
            std::rethrow_exception(outcome_->error);
        return std::move(*outcome_->result);
    }

private:
    struct Outcome {
        std::optional<Result> result;
        std::exception_ptr error;
    };

    Database& database_;
    std::function<Result()> job_;
    std::shared_ptr<Outcome> outcome_;
};

// g++ 12 may destroy a temporary of a co_await expression, or a braced list, twice inside a
// coroutine: coroutines here and in the callers await named objects and build lists in plain
// functions.
template <typename Job>
auto Database::run(Job job) -> QCoro::Task<std::invoke_result_t<Job&, SqlSession&>> {
    using Result = std::invoke_result_t<Job&, SqlSession&>;
    if constexpr (std::is_void_v<Result>) {
        JobAwaiter<std::monostate> awaiter(*this, [this, job = std::move(job)]() mutable {
            job(openSession());
            return std::monostate{};
        });
        co_await awaiter;
    } else {
        JobAwaiter<Result> awaiter(*this, [this, job = std::move(job)]() mutable { return job(openSession()); });
        co_return co_await awaiter;
    }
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
