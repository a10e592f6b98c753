#pragma once

#include <QObject>
#include <QPointer>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

namespace deduvere {

// The one way a coroutine here waits for what ends elsewhere (a worker thread, a signal). The side
// that ends the wait hands over a value or an exception once, from any thread; the coroutine then
// resumes through the event queue of a context object's thread, never inside the hand-over, and
// not at all once the context is gone. The hand-over is posted by that side itself, so an end
// cannot be missed however late the coroutine gets to wait. Copies share one wait.
template <typename T>
class Resumption {
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    struct State {
        QPointer<QObject> context;
        std::coroutine_handle<> awaiting;
        std::optional<Stored> value;
        std::exception_ptr error;
    };

public:
    // What ends the wait.
    class Handover {
    public:
        // Runs work, keeps what it yields or throws, and resumes the waiting coroutine.
        template <typename Work>
        void complete(Work& work) const noexcept {
            try {
                if constexpr (std::is_void_v<T>) {
                    work();
                    state_->value.emplace();
                } else {
                    state_->value.emplace(work());
                }
            } catch (...) {
                state_->error = std::current_exception();
            }
            const std::coroutine_handle<> awaiting = state_->awaiting;
            QMetaObject::invokeMethod(state_->context, [awaiting] { awaiting.resume(); }, Qt::QueuedConnection);
        }

    private:
        friend class Resumption;
        explicit Handover(std::shared_ptr<State> state)
            : state_(std::move(state)) {}
        std::shared_ptr<State> state_;
    };

    // start receives the handover once the coroutine is suspended.
    Resumption(QObject* context, std::function<void(Handover)> start)
        : state_(std::make_shared<State>())
        , start_(std::move(start)) {
        state_->context = context;
    }

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> awaiting) {
        state_->awaiting = awaiting;
        start_(Handover(state_));
    }

    T await_resume() {
        if (state_->error)
            std::rethrow_exception(state_->error);
        if constexpr (!std::is_void_v<T>)
            return std::move(*state_->value);
    }

private:
    std::shared_ptr<State> state_;
    std::function<void(Handover)> start_;
};

} // namespace deduvere
