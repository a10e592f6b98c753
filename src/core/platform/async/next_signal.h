#pragma once

#include "core/platform/async/resumption.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>
#include <tuple>

namespace deduvere {

// Awaits the next emission of one signal of one object: `co_await` yields the signal's
// argument (true for a signal without one), or none when the object is destroyed before it
// emits. The connections and the posted resumption belong to a context object that ends with the
// awaiter: a finished or destroyed wait can no longer be reached by the signal.
template <typename Sender, typename... Args> class NextSignal {
    static_assert(sizeof...(Args) <= 1, "a signal with one argument at most");

public:
    using Value = std::tuple_element_t<0, std::tuple<std::decay_t<Args>..., bool>>;

    NextSignal(Sender* sender, void (Sender::*signal)(Args...))
        : listening_(std::make_shared<Listening>(sender, signal))
        , resumption_(listening_->context.get(),
                      [listening = listening_](Handover handover) { listening->listen(std::move(handover)); }) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting) { resumption_.await_suspend(awaiting); }
    std::optional<Value> await_resume() { return resumption_.await_resume(); }

private:
    using Handover = typename Resumption<std::optional<Value>>::Handover;

    struct Listening {
        Listening(Sender* from, void (Sender::*which)(Args...))
            : sender(from)
            , signal(which) {}

        void listen(Handover handover) {
            if (!sender) {
                end(handover, std::nullopt);
                return;
            }
            QObject* receiver = context.get();
            emitted = QObject::connect(sender.data(), signal, receiver,
                                       [this, handover](const std::decay_t<Args>&... args) {
                                           if constexpr (sizeof...(Args) == 0)
                                               end(handover, true);
                                           else
                                               end(handover, Value(args...));
                                       });
            destroyed = QObject::connect(sender.data(), &QObject::destroyed, receiver,
                                         [this, handover] { end(handover, std::nullopt); });
        }

        void end(const Handover& handover, std::optional<Value> value) {
            if (ended)
                return;
            ended = true;
            QObject::disconnect(emitted);
            QObject::disconnect(destroyed);
            auto yield = [&value] { return std::move(value); };
            handover.complete(yield);
        }

        QPointer<Sender> sender;
        void (Sender::*signal)(Args...);
        bool ended = false;
        QMetaObject::Connection emitted;
        QMetaObject::Connection destroyed;
        // Receiver of both connections and of the posted resumption; last, so it goes first.
        std::unique_ptr<QObject> context = std::make_unique<QObject>();
    };

    std::shared_ptr<Listening> listening_;
    Resumption<std::optional<Value>> resumption_;
};

// The sender may be of a class derived from the one declaring the signal.
template <typename Object, typename Sender, typename... Args>
NextSignal(Object*, void (Sender::*)(Args...)) -> NextSignal<Sender, Args...>;

} // namespace deduvere
