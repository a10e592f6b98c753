#pragma once

#include "services/backup_payload.h"
#include "services/zav_backup_codec.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace deduvere {

// Writes the whole database to a backup file and merges a backup file into it, adding only
// sheets it does not hold yet.
class DatabaseBackupService {
public:
    explicit DatabaseBackupService(std::shared_ptr<const ZavBackupCodec> codec = std::make_shared<ZavBackupCodec>());

    // Through the save dialog; false when the user cancels.
    QCoro::Task<bool> exportDatabase();
    // Through the open dialog; false when the user cancels, an error when the file is refused.
    QCoro::Task<bool> importDatabase();

    // The backup file of the database as it is now.
    QCoro::Task<QByteArray> backupFile();
    // Checks and decrypts a backup file, and parses its payload.
    QCoro::Task<std::shared_ptr<BackupPayload>> readBackupFile(QByteArray file);
    // Adds the payload's new sheets in one transaction; yields how many were added.
    QCoro::Task<int> mergeBackup(std::shared_ptr<BackupPayload> payload);

private:
    std::shared_ptr<const ZavBackupCodec> codec_;
};

} // namespace deduvere
