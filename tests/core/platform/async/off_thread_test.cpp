#include "core/errors.h"
#include "core/platform/async/off_thread.h"
#include "support/await_task.h"

#include <QRandomGenerator>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace deduvere;
using namespace deduvere::test;

namespace {

// Busy-waits, so that the thread is not put to sleep and woken late.
void spinFor(std::chrono::microseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
    }
}

// Threads that keep every core busy, so that the scheduler holds the UI thread up at random
// points, also between any check it makes and the wait that follows.
class CoreHogs {
public:
    CoreHogs() {
        for (int i = 0; i < 2 * QThread::idealThreadCount(); ++i)
            threads_.emplace_back([this] {
                while (!stop_)
                    spinFor(std::chrono::microseconds(100));
            });
    }
    ~CoreHogs() {
        stop_ = true;
        for (std::thread& thread : threads_)
            thread.join();
    }

private:
    std::atomic<bool> stop_ = false;
    std::vector<std::thread> threads_;
};

// Work that ends at a random moment close to when the UI thread starts waiting for it, and a
// UI thread that is itself held up at random: no completion may be missed.
TEST(OffThreadTest, EveryCompletionArrivesWhateverTheTiming) {
    const CoreHogs hogs;
    QRandomGenerator random(11);
    std::atomic<int> ran = 0;
    for (int i = 0; i < 3000; ++i) {
        const auto workTime = std::chrono::microseconds(random.bounded(25));
        const auto uiDelay = std::chrono::microseconds(random.bounded(60));
        auto call = [&ran, workTime, uiDelay]() -> QCoro::Task<void> {
            QCoro::Task<void> running = runOffThread([&ran, workTime] {
                spinFor(workTime);
                ++ran;
            });
            spinFor(uiDelay);
            co_await std::move(running);
        };
        ASSERT_NO_THROW(awaitTask(call(), std::chrono::seconds(5))) << "call " << i;
    }
    EXPECT_EQ(ran.load(), 3000);
}

TEST(OffThreadTest, RunsOffTheCallingThreadAndCompletesOnIt) {
    QThread* caller = QThread::currentThread();
    QThread* worker = nullptr;
    auto call = [&]() -> QCoro::Task<QThread*> {
        co_await runOffThread([&worker] { worker = QThread::currentThread(); });
        co_return QThread::currentThread();
    };
    EXPECT_EQ(awaitTask(call()), caller);
    EXPECT_NE(worker, nullptr);
    EXPECT_NE(worker, caller);
}

// A pool of one thread that never expires runs every work on the same thread, and the work runs
// in that pool, not in the shared one.
TEST(OffThreadTest, WorkGivenAPoolRunsOnItsThread) {
    QThreadPool own;
    own.setMaxThreadCount(1);
    own.setExpiryTimeout(-1);
    QThread* caller = QThread::currentThread();
    std::vector<QThread*> workers;
    std::vector<int> active;
    auto call = [&]() -> QCoro::Task<void> {
        for (int i = 0; i < 3; ++i)
            co_await runOffThread(own, [&] {
                workers.push_back(QThread::currentThread());
                active.push_back(own.activeThreadCount());
            });
    };
    awaitTask(call());
    ASSERT_EQ(workers.size(), 3u);
    EXPECT_NE(workers[0], caller);
    EXPECT_EQ(workers[1], workers[0]);
    EXPECT_EQ(workers[2], workers[0]);
    EXPECT_EQ(active, std::vector<int>(3, 1));
}

TEST(OffThreadTest, WhatTheWorkThrowsReachesTheCaller) {
    EXPECT_EQ(errorOf(runOffThread([] { throw FormatError(QStringLiteral("Disco pieno")); })),
              QStringLiteral("Disco pieno"));
}

} // namespace
