#pragma once

#include "core/errors.h"

#include <QCoro/QCoroTask>
#include <optional>
#include <type_traits>
#include <variant>

namespace deduvere {

// How an action started by the coach ended: with its value, or with the text of what it threw,
// for the screen to show as it shows failures.
template <typename T>
struct ActionResult {
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
    QString failure;

    explicit operator bool() const { return value.has_value(); }
};

template <typename T>
QCoro::Task<ActionResult<T>> resultOf(QCoro::Task<T> action) {
    ActionResult<T> result;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await action;
            result.value.emplace();
        } else {
            result.value.emplace(co_await action);
        }
    } catch (const std::exception& error) {
        result.failure = failureText(error);
    }
    co_return result;
}

} // namespace deduvere
