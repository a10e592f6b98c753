#pragma once

#include <QByteArray>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace deduvere {

// Carries a stream of byte chunks from one thread to another, holding at most a few at once:
// the producer waits while it is full, the consumer while it is empty.
class ChunkQueue {
public:
    explicit ChunkQueue(size_t capacity = 4)
        : capacity_(capacity) {}

    // Producer side. push yields false once the consumer has given up.
    bool push(QByteArray chunk);
    void finish();
    void fail();

    // Consumer side. pop yields nothing at the end of a finished stream and throws
    // StreamInterrupted when the producer failed.
    std::optional<QByteArray> pop();
    void abandon();

private:
    enum class State { Open, Finished, Failed, Abandoned };

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<QByteArray> chunks_;
    size_t capacity_;
    State state_ = State::Open;
};

// The producer failed; its own error tells why.
struct StreamInterrupted {};

} // namespace deduvere
