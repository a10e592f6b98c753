#pragma once

#include "services/zav_backup_codec.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <memory>

namespace deduvere {

// Hears, on the calling thread, the share of a backup file written or read so far, 0 to 100.
using ProgressReport = std::function<void(int percent)>;

// Writes the whole database to a backup file and merges a backup file into it, adding only
// sheets it does not hold yet. Both stream: memory stays bounded whatever the file's size.
class DatabaseBackupService {
public:
    explicit DatabaseBackupService(
        std::shared_ptr<const ZavBackupCodec> codec = std::make_shared<ZavBackupCodec>());

    // Through the save dialog; false when the user cancels.
    QCoro::Task<bool> exportDatabase(ProgressReport progress = {});
    // Through the open dialog; false when the user cancels, an error when the file is refused.
    QCoro::Task<bool> importDatabase(ProgressReport progress = {});

    // Writes the backup file of the database as it is now beside path and renames it over path
    // at the end, so that a failure leaves any earlier file as it was.
    QCoro::Task<void> writeBackupFile(QString path, ProgressReport progress = {});
    // Checks the tag of the file first, then decrypts, reads and merges it in one transaction;
    // yields how many sheets were added.
    QCoro::Task<int> importBackupFile(QString path, ProgressReport progress = {});

private:
    std::shared_ptr<const ZavBackupCodec> codec_;
};

} // namespace deduvere
