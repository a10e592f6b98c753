// What g++ 12 gets right and wrong in coroutines, as the code relies on it: a task may be awaited
// as a temporary and take temporaries as arguments, but a co_returned member is moved away (the
// code copies it first), and the temporary of a lambda or of a conditional (?:) written inside a
// co_await expression is destroyed twice (the code names the lambda first and awaits each branch
// of an if). scripts/check-coroutines keeps the code clear of these.
#include "support/await_task.h"

#include <QCoro/QCoroTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>

using namespace deduvere::test;

namespace {

struct Counted {
    static inline int alive = 0;
    Counted() { ++alive; }
    Counted(const Counted&) { ++alive; }
    Counted(Counted&&) noexcept { ++alive; }
    ~Counted() { --alive; }
};

// Holds an object by value, built from another: a temporary of one type becomes an argument of another.
struct Wrapped {
    Wrapped(Counted c)
        : held(std::move(c)) {}
    Counted held;
};

QCoro::Task<void> laterOnTheEventLoop() {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await timer;
}

QCoro::Task<int> resumeLater(Counted byValue, const Counted& byReference, Wrapped wrapped, QString text,
                             bool fail) {
    co_await laterOnTheEventLoop();
    (void)byValue, (void)byReference, (void)wrapped;
    if (fail)
        throw std::runtime_error(text.toStdString());
    co_return static_cast<int>(text.size());
}

TEST(CoroutineRulesTest, TemporaryTasksAndTheirTemporaryArgumentsAreDestroyedOnce) {
    Counted::alive = 0;
    const int caught = awaitTask([]() -> QCoro::Task<int> {
        int total = co_await resumeLater(Counted(), Counted(), Counted(), QString::number(42), false);
        for (int i = 0; i < 3; ++i) {
            try {
                co_await resumeLater(Counted(), Counted(), Counted(), QString::number(i) + QStringLiteral("x"), true);
            } catch (const std::runtime_error& error) {
                total += static_cast<int>(std::strlen(error.what()));
            }
        }
        co_return total;
    }());
    EXPECT_EQ(caught, 2 + 3 * 2);
    EXPECT_EQ(Counted::alive, 0);
}

class Holder {
public:
    QCoro::Task<std::shared_ptr<int>> copyOfHeld() {
        std::shared_ptr<int> copy = held_;
        co_return copy;
    }
    const std::shared_ptr<int>& held() const { return held_; }

private:
    std::shared_ptr<int> held_ = std::make_shared<int>(7);
};

TEST(CoroutineRulesTest, AMemberCopiedBeforeItIsReturnedStaysWithItsObject) {
    Holder holder;
    const std::shared_ptr<int> first = awaitTask(holder.copyOfHeld());
    const std::shared_ptr<int> second = awaitTask(holder.copyOfHeld());
    EXPECT_TRUE(first && second && holder.held());
    EXPECT_EQ(second, holder.held());
}

QCoro::Task<void> runLater(std::function<void()> work) {
    co_await laterOnTheEventLoop();
    work();
}

TEST(CoroutineRulesTest, ALambdaNamedBeforeTheAwaitIsDestroyedOnce) {
    Counted::alive = 0;
    int runs = 0;
    awaitTask([](int* counter) -> QCoro::Task<void> {
        std::function<void()> work = [counter, captured = Counted()] { ++*counter; };
        co_await runLater(std::move(work));
    }(&runs));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Counted::alive, 0);
}

} // namespace
