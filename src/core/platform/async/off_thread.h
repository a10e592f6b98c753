#pragma once

#include <QCoro/QCoroTask>
#include <functional>

class QThreadPool;

namespace deduvere {

// Runs work on a pool thread and completes on the calling thread once it is done, passing on
// what it throws. The worker itself posts the completion into the caller's event queue, so a
// completion cannot be missed however late the caller gets to wait for it.
QCoro::Task<void> runOffThread(std::function<void()> work);

// The same on a thread of the given pool: a pool of its own keeps what Qt holds per thread (its
// fonts) for the next task.
QCoro::Task<void> runOffThread(QThreadPool& pool, std::function<void()> work);

} // namespace deduvere
