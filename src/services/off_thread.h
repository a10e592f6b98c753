#pragma once

#include <QCoro/QCoroTask>
#include <functional>

namespace deduvere {

// Runs work on a pool thread and completes on the calling thread once it is done, passing on
// what it throws. The worker itself posts the completion into the caller's event queue, so a
// completion cannot be missed however late the caller gets to wait for it.
QCoro::Task<void> runOffThread(std::function<void()> work);

} // namespace deduvere
