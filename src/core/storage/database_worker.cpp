/*
 * Runs posted jobs one at a time on a thread of its own, taking them in post order from a deque
 * guarded by a mutex. The destructor sets stopping_ and joins the thread, and the thread drains
 * everything still queued before it returns.
 */
#include "core/storage/database_worker.h"

namespace deduvere {

DatabaseWorker::DatabaseWorker()
    : thread_([this] { runJobs(); }) {}

DatabaseWorker::~DatabaseWorker() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void DatabaseWorker::post(std::function<void()> job) {
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void DatabaseWorker::runJobs() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            // The predicate covers spurious wakeups and a notify sent before the thread began to
            // wait.
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Jobs already queued still run, so that no issued write is dropped at shutdown.
            if (jobs_.empty())
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Run outside the lock, so a post from another thread, or from the job itself, does not
        // block.
        job();
    }
}

} // namespace deduvere
