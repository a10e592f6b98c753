#include "core/storage/disk_writeback.h"

#include "core/errors.h"
#include "core/storage/storage_error_text.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace deduvere {

namespace {

bool sameFile(int descriptor, dev_t device, ino_t inode) {
    struct stat open {};
    return fstat(descriptor, &open) == 0 && S_ISREG(open.st_mode) && open.st_dev == device &&
           open.st_ino == inode;
}

// SQLite gives no handle of its file, so its descriptor is found among the process's own by
// device and inode. It is never closed here: closing any descriptor of the file would drop the
// locks SQLite holds on it.
int descriptorOf(dev_t device, ino_t inode) {
    DIR* descriptors = opendir("/proc/self/fd");
    if (!descriptors)
        return -1;
    int found = -1;
    while (const dirent* entry = readdir(descriptors)) {
        char* end = nullptr;
        const long number = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && sameFile(static_cast<int>(number), device, inode)) {
            found = static_cast<int>(number);
            break;
        }
    }
    closedir(descriptors);
    return found;
}

} // namespace

DiskWriteback::DiskWriteback(SqlSession& session, Flush flush)
    : flush_(std::move(flush)) {
    const char* path = sqlite3_db_filename(session.handle(), "main");
    struct stat file {};
    if (!path || !*path || stat(path, &file) != 0)
        return;
    device_ = file.st_dev;
    inode_ = file.st_ino;
    descriptor_ = descriptorOf(device_, inode_);
}

void DiskWriteback::start() {
    // Looked at again: the number could have been closed and given to another file since.
    if (descriptor_ < 0 || !sameFile(descriptor_, device_, inode_))
        return;
    sync_file_range(descriptor_, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (flushing_.valid()) {
        if (flushing_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return;
        takeFlushResult();
    }
    try {
        flushing_ = std::async(std::launch::async, flush_, descriptor_);
    } catch (const std::system_error&) {
        // No thread to be had: the commit flushes everything itself.
    }
}

void DiskWriteback::finish() {
    if (flushing_.valid())
        takeFlushResult();
}

int DiskWriteback::flushToDisk(int descriptor) {
    return fdatasync(descriptor) == 0 ? 0 : errno;
}

// The kernel tells a failed write once per open file, and the descriptor is SQLite's own: the
// commit's flush would no longer hear of it and commit over pages that never reached the disk.
void DiskWriteback::takeFlushResult() {
    if (flushing_.get() != 0)
        throw StorageError(storageErrorText(SQLITE_IOERR_FSYNC, "disk I/O error"));
}

} // namespace deduvere
