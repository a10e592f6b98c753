#pragma once

#include "core/storage/sql_session.h"

#include <functional>
#include <future>
#include <sys/types.h>

namespace deduvere {

// Asks the disk to start writing what a long transaction (a backup import) has put into the
// database file so far, without waiting for it, and to empty its own cache on a thread of its
// own, so that the commit does not find gigabytes left to write and flush at once. Only advice:
// where it cannot be given, the commit does all the writing. A flush that fails ends the
// transaction, though: the commit's own flush would not hear of that failure again.
class DiskWriteback {
public:
    // Flushes a descriptor's file to the disk: 0, or the errno of the failure.
    using Flush = std::function<int(int descriptor)>;

    explicit DiskWriteback(SqlSession& session, Flush flush = flushToDisk);

    // Throws StorageError when the previous flush failed.
    void start();
    // Waits for the running flush and throws as start() does; to be called before the commit.
    void finish();
    // SQLite's descriptor of the database file, or -1 when it was not found.
    int descriptor() const { return descriptor_; }

    static int flushToDisk(int descriptor);

private:
    void takeFlushResult();

    int descriptor_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    Flush flush_;
    std::future<int> flushing_; // of std::async: its end waits for a flush still running
};

} // namespace deduvere
