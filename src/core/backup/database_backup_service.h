#pragma once

#include "core/backup/envelope/backup_key.h"
#include "core/backup/envelope/zav_backup_codec.h"
#include "core/errors.h"
#include "core/platform/async/chunk_queue.h"
#include "core/platform/secret_bytes.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <memory>
#include <stop_token>

namespace deduvere {

// Hears, on the calling thread, the share of a backup file written or read so far, 0 to 100.
using ProgressReport = std::function<void(int percent)>;

// A backup stopped on request before its file was complete; nothing was left under its name.
class BackupStopped : public AppError {
public:
    BackupStopped();
};

// Writes the whole database to a backup file and merges a backup file into it, adding only
// sheets it does not hold yet. Both stream: memory stays bounded whatever the file's size.
class DatabaseBackupService {
public:
    explicit DatabaseBackupService(
        std::shared_ptr<const ZavBackupCodec> codec = std::make_shared<ZavBackupCodec>());

    // Whether the file at path is locked with a password; read off the UI thread.
    QCoro::Task<bool> isProtectedFile(QString path);

    // Writes the backup file of the database as it is now beside path and renames it over path
    // at the end, so that a failure leaves any earlier file as it was. Yields how many sheets the
    // program cannot read were left out. A stop requested before the file is complete ends the
    // writing at the next piece with BackupStopped.
    QCoro::Task<int> writeBackupFile(QString path, ProgressReport progress = {}, std::stop_token stop = {});
    // The same, locked with the password (key derivation with the given cost).
    QCoro::Task<int> writeProtectedBackupFile(QString path, SecretBytes password,
                                              ProgressReport progress = {},
                                              KdfParameters kdf = defaultKdfParameters,
                                              std::stop_token stop = {});
    // Checks the tag of the file first, then decrypts, reads and merges it in one transaction;
    // yields the new ids of the sheets added.
    QCoro::Task<QStringList> importBackupFile(QString path, ProgressReport progress = {});
    // The same for a protected file: a wrong password (or a damaged file) fails with
    // WrongPasswordError, and nothing is stored.
    QCoro::Task<QStringList> importProtectedBackupFile(QString path, SecretBytes password,
                                                       ProgressReport progress = {});
    // importBackupFile, or importProtectedBackupFile with the password when one is given.
    QCoro::Task<QStringList> importFile(QString path, std::optional<SecretBytes> password,
                                        ProgressReport progress = {});

private:
    struct Pipeline;
    QCoro::Task<int> writeFile(std::shared_ptr<Pipeline> pipeline, std::function<void()> write,
                               std::stop_token stop);
    // decrypt hands the payload to the queue it is given; it runs again when the merge needs a
    // second reading.
    QCoro::Task<QStringList> mergeFile(std::shared_ptr<Pipeline> pipeline,
                                       std::function<void(ChunkQueue&)> decrypt);

    std::shared_ptr<const ZavBackupCodec> codec_;
};

} // namespace deduvere
