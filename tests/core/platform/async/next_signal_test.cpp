/*
 * Checks that awaiting a NextSignal suspends a coroutine until the sender's next emission and
 * yields that emission's first argument, never resuming inside the emit itself. It also checks
 * that a destroyed sender yields an empty optional and that a signal with no argument yields true.
 * Each test starts the coroutine, which runs up to its co_await, then emits or deletes the sender,
 * and finally drains the coroutine with awaitTask.
 */
#include "core/platform/async/next_signal.h"
#include "support/await_task.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;

namespace {

class Emitter : public QObject {
    Q_OBJECT

signals:
    void valued(int value);
    void plain();
};

QCoro::Task<std::optional<int>> nextValue(Emitter* emitter, bool* resumed) {
    NextSignal next(emitter, &Emitter::valued);
    const std::optional<int> value = co_await next;
    *resumed = true;
    co_return value;
}

TEST(NextSignalTest, ResumesAfterTheEmissionWithItsFirstValue) {
    Emitter emitter;
    bool resumed = false;
    auto waiting = nextValue(&emitter, &resumed);
    emit emitter.valued(7);
    EXPECT_FALSE(resumed); // never inside the emission
    // The first emission already ended the wait, so this second one changes nothing and the result
    // stays 7.
    emit emitter.valued(8);
    EXPECT_EQ(awaitTask(std::move(waiting)), 7);
}

TEST(NextSignalTest, ResumesWithNoneWhenTheSenderGoesFirst) {
    auto emitter = std::make_unique<Emitter>();
    bool resumed = false;
    auto waiting = nextValue(emitter.get(), &resumed);
    emitter.reset();
    EXPECT_EQ(awaitTask(std::move(waiting)), std::nullopt);
}

TEST(NextSignalTest, ASignalWithoutArgumentYieldsTrue) {
    Emitter emitter;
    auto waiting = [](Emitter* from) -> QCoro::Task<std::optional<bool>> {
        NextSignal next(from, &Emitter::plain);
        co_return co_await next;
    }(&emitter);
    emit emitter.plain();
    EXPECT_EQ(awaitTask(std::move(waiting)), true);
}

} // namespace

#include "next_signal_test.moc"
