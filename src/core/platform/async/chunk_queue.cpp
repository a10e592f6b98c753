/*
 * One mutex and one condition variable serve both sides. Every change of chunks or state wakes all
 * waiters, because producer and consumer wait on the same variable for different conditions.
 */
#include "core/platform/async/chunk_queue.h"

namespace deduvere {

bool ChunkQueue::push(QByteArray chunk) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return chunks_.size() < capacity_ || state_ == State::Abandoned; });
    if (state_ == State::Abandoned)
        return false;
    chunks_.push_back(std::move(chunk));
    changed_.notify_all();
    return true;
}

void ChunkQueue::finish() {
    const std::lock_guard lock(mutex_);
    // Only an open stream can end, so a finish after abandon or fail changes nothing.
    if (state_ == State::Open)
        state_ = State::Finished;
    changed_.notify_all();
}

void ChunkQueue::fail() {
    const std::lock_guard lock(mutex_);
    if (state_ == State::Open)
        state_ = State::Failed;
    changed_.notify_all();
}

std::optional<QByteArray> ChunkQueue::pop() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !chunks_.empty() || state_ != State::Open; });
    // Failure is reported even while chunks are still queued.
    if (state_ == State::Failed)
        throw StreamInterrupted{};
    if (chunks_.empty())
        return std::nullopt;
    QByteArray chunk = std::move(chunks_.front());
    chunks_.pop_front();
    changed_.notify_all();
    return chunk;
}

void ChunkQueue::abandon() {
    const std::lock_guard lock(mutex_);
    state_ = State::Abandoned;
    // Dropping the queued chunks and setting Abandoned release a producer blocked in push.
    chunks_.clear();
    changed_.notify_all();
}

} // namespace deduvere
