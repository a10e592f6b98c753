#pragma once

#include "support/qt_printers.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QTimer>

#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <variant>

namespace deduvere::test {

template <typename T>
struct TaskOutcome {
    bool done = false;
    std::conditional_t<std::is_void_v<T>, std::monostate, std::optional<T>> value;
    std::exception_ptr error;
};

// Runs the task to its end and records how it ended; QCoro::waitFor would hang on a throw.
template <typename T>
QCoro::Task<void> recordOutcome(QCoro::Task<T> task, TaskOutcome<T>* outcome) {
    try {
        if constexpr (std::is_void_v<T>)
            co_await task;
        else
            outcome->value.emplace(co_await task);
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

// Spins the event loop until the task ends; rethrows its error, fails after the timeout.
template <typename T>
T awaitTask(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    TaskOutcome<T> outcome;
    auto running = recordOutcome(std::move(task), &outcome);
    const QDeadlineTimer deadline(timeout);
    // Sleeps until an event comes (a completion is one); the timer wakes it to check the deadline.
    QTimer wake;
    wake.start(50);
    while (!outcome.done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!outcome.done)
        throw std::runtime_error("task did not finish in time");
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome.value);
}

// The message of the error the task ends with; "" when it succeeds.
template <typename T>
QString errorOf(QCoro::Task<T> task) {
    try {
        awaitTask(std::move(task));
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

} // namespace deduvere::test
