#include "database/disk_writeback.h"

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace deduvere {

namespace {

// SQLite gives no handle of its file, so its descriptor is found among the process's own by
// device and inode. It is never closed here: closing any descriptor of the file would drop the
// locks SQLite holds on it.
int descriptorOf(const char* path) {
    struct stat file {};
    if (!path || !*path || stat(path, &file) != 0)
        return -1;
    DIR* descriptors = opendir("/proc/self/fd");
    if (!descriptors)
        return -1;
    int found = -1;
    while (const dirent* entry = readdir(descriptors)) {
        char* end = nullptr;
        const long number = std::strtol(entry->d_name, &end, 10);
        struct stat open {};
        if (end != entry->d_name && *end == '\0' && fstat(static_cast<int>(number), &open) == 0 &&
            S_ISREG(open.st_mode) && open.st_dev == file.st_dev && open.st_ino == file.st_ino) {
            found = static_cast<int>(number);
            break;
        }
    }
    closedir(descriptors);
    return found;
}

} // namespace

DiskWriteback::DiskWriteback(SqlSession& session)
    : descriptor_(descriptorOf(sqlite3_db_filename(session.handle(), "main"))) {}

void DiskWriteback::start() const {
    if (descriptor_ >= 0)
        sync_file_range(descriptor_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

} // namespace deduvere
