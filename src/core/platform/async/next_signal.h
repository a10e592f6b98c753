#pragma once

#include <QObject>
#include <QPointer>
#include <coroutine>
#include <memory>
#include <optional>
#include <tuple>

namespace deduvere {

// Awaits the next emission of one signal of one object: `co_await` yields the signal's
// argument (true for a signal without one), or none when the object is destroyed before it
// emits. The awaiting coroutine resumes through the event queue, never inside the emission,
// and the connections and the posted resumption belong to a context object that ends with the
// awaiter: a finished or destroyed wait can no longer be reached by the signal.
// Await a named object (NextSignal finished(dialog, &QDialog::finished); co_await finished;):
// g++ 12 may destroy a temporary of a co_await expression twice. It also awaits a copy of a
// named awaiter, so copies share one state.
template <typename Sender, typename... Args> class NextSignal {
    static_assert(sizeof...(Args) <= 1, "a signal with one argument at most");

public:
    using Value = std::tuple_element_t<0, std::tuple<std::decay_t<Args>..., bool>>;

    NextSignal(Sender* sender, void (Sender::*signal)(Args...))
        : state_(std::make_shared<State>(sender, signal)) {}

    bool await_ready() const noexcept { return state_->sender.isNull(); }
    void await_suspend(std::coroutine_handle<> awaiting) { state_->listen(awaiting); }
    std::optional<Value> await_resume() { return std::move(state_->value); }

private:
    struct State {
        State(Sender* from, void (Sender::*which)(Args...))
            : sender(from)
            , signal(which) {}

        void listen(std::coroutine_handle<> awaiting) {
            QObject* receiver = context.get();
            auto resumeLater = [this, receiver, awaiting] {
                if (fired)
                    return;
                fired = true;
                QObject::disconnect(emitted);
                QObject::disconnect(destroyed);
                QMetaObject::invokeMethod(
                    receiver, [awaiting] { awaiting.resume(); }, Qt::QueuedConnection);
            };
            emitted = QObject::connect(sender.data(), signal, receiver,
                                       [this, resumeLater](const std::decay_t<Args>&... args) {
                                           if constexpr (sizeof...(Args) == 0)
                                               value.emplace(true);
                                           else
                                               value.emplace(args...);
                                           resumeLater();
                                       });
            destroyed = QObject::connect(sender.data(), &QObject::destroyed, receiver, resumeLater);
        }

        QPointer<Sender> sender;
        void (Sender::*signal)(Args...);
        std::optional<Value> value;
        bool fired = false;
        QMetaObject::Connection emitted;
        QMetaObject::Connection destroyed;
        // Receiver of both connections and of the posted resumption; last, so it goes first.
        std::unique_ptr<QObject> context = std::make_unique<QObject>();
    };

    std::shared_ptr<State> state_;
};

// The sender may be of a class derived from the one declaring the signal.
template <typename Object, typename Sender, typename... Args>
NextSignal(Object*, void (Sender::*)(Args...)) -> NextSignal<Sender, Args...>;

} // namespace deduvere
