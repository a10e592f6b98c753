#include "core/platform/async/off_thread.h"

#include <openssl/crypto.h>

#include <QObject>
#include <QThreadPool>
#include <coroutine>
#include <exception>
#include <limits>
#include <memory>

namespace deduvere {

namespace {

// Stages of a stream block on one another (a writer waits for its reader through a bounded
// queue), so work never waits for a free thread: the pool grows as needed.
class GrowingPool : public QThreadPool {
public:
    GrowingPool() { setMaxThreadCount(std::numeric_limits<int>::max()); }
};

QThreadPool& pool() {
    static GrowingPool threads;
    return threads;
}

// A context object living in the calling thread, for the completions posted to it.
QObject& callerContext() {
    thread_local QObject context;
    return context;
}

// Suspends the caller, runs the work on a pool thread, and has that thread post the caller's
// resumption into the caller's event queue: no state is checked and no signal connected after
// the work has started, so nothing can end unseen in between.
class OffThreadAwaiter {
public:
    OffThreadAwaiter(QThreadPool& pool, std::function<void()> work)
        : pool_(pool)
        , state_(std::make_shared<State>(std::move(work))) {}

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> caller) {
        QObject* context = &callerContext();
        pool_.start([state = state_, context, caller] {
            try {
                state->work();
            } catch (...) {
                state->error = std::current_exception();
            }
            // OpenSSL keeps a random generator per thread and frees it when the thread ends; its
            // clean-up at exit runs before the pool's, which would orphan those of idle threads.
            OPENSSL_thread_stop();
            QMetaObject::invokeMethod(
                context, [caller] { caller.resume(); }, Qt::QueuedConnection);
        });
    }

    void await_resume() const {
        if (state_->error)
            std::rethrow_exception(state_->error);
    }

private:
    struct State {
        explicit State(std::function<void()> w)
            : work(std::move(w)) {}
        std::function<void()> work;
        std::exception_ptr error;
    };
    QThreadPool& pool_;
    std::shared_ptr<State> state_;
};

} // namespace

QCoro::Task<void> runOffThread(QThreadPool& pool, std::function<void()> work) {
    OffThreadAwaiter awaiter(pool, std::move(work));
    co_await awaiter;
}

QCoro::Task<void> runOffThread(std::function<void()> work) {
    return runOffThread(pool(), std::move(work));
}

} // namespace deduvere
