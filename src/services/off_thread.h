#pragma once

#include <QCoro/QCoroTask>

#include <functional>

namespace deduvere {

// Runs work on a thread of its own and completes on the caller's thread once it is done,
// passing on what it throws. Keeps long file and crypto work off the UI thread.
QCoro::Task<void> runOffThread(std::function<void()> work);

} // namespace deduvere
