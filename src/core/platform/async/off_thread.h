#pragma once

#include "core/platform/async/resumption.h"

#include <QCoro/QCoroTask>
#include <QThreadPool>
#include <type_traits>

namespace deduvere {

// The pool runOffThread uses unless given one; it grows as needed, since stages of a stream
// block on one another.
QThreadPool& offThreadPool();

// The calling thread's object for the completions posted to it.
QObject& callingThreadContext();

// Runs work on a thread of the pool and yields, on the calling thread, what it returns or throws.
// A pool of its own keeps what Qt holds per thread (its fonts) for the next task.
template <typename Work>
auto runOffThread(QThreadPool& pool, Work work) -> QCoro::Task<std::invoke_result_t<Work&>> {
    using Result = std::invoke_result_t<Work&>;
    using Handover = typename Resumption<Result>::Handover;
    auto start = [&pool, work = std::move(work)](Handover handover) mutable {
        pool.start([handover, work = std::move(work)]() mutable { handover.complete(work); });
    };
    Resumption<Result> done(&callingThreadContext(), std::move(start));
    if constexpr (std::is_void_v<Result>)
        co_await done;
    else
        co_return co_await done;
}

template <typename Work>
auto runOffThread(Work work) -> QCoro::Task<std::invoke_result_t<Work&>> {
    return runOffThread(offThreadPool(), std::move(work));
}

} // namespace deduvere
