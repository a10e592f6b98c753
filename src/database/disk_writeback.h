#pragma once

#include "database/sql_session.h"

#include <future>
#include <sys/types.h>

namespace deduvere {

// Asks the disk to start writing what a long transaction (a backup import) has put into the
// database file so far, without waiting for it, and to empty its own cache on a thread of its
// own, so that the commit does not find gigabytes left to write and flush at once. Only advice:
// where it cannot be given, the commit does all the writing.
class DiskWriteback {
public:
    explicit DiskWriteback(SqlSession& session);

    void start();
    // SQLite's descriptor of the database file, or -1 when it was not found.
    int descriptor() const { return descriptor_; }

private:
    int descriptor_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::future<void> flush_; // of std::async: its end waits for a flush still running
};

} // namespace deduvere
