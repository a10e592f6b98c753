/*
 * Runs work on a QThread created for this call and suspends the coroutine until that thread
 * finishes. An exception thrown by work is captured on the thread and rethrown to the awaiter.
 */
#include "services/off_thread.h"

#include <QCoro/QCoroThread>
#include <QThread>

#include <exception>
#include <memory>

namespace deduvere {

QCoro::Task<void> runOffThread(std::function<void()> work) {
    auto error = std::make_shared<std::exception_ptr>();
    std::unique_ptr<QThread> thread(QThread::create([work = std::move(work), error] {
        try {
            work();
        } catch (...) {
            *error = std::current_exception();
        }
    }));
    thread->start();
    co_await qCoro(thread.get()).waitForFinished();
    if (*error)
        std::rethrow_exception(*error);
}

} // namespace deduvere
