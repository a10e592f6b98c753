#pragma once

#include "core/backup/backup_password_prompt.h"
#include "core/backup/envelope/backup_key.h"
#include "core/backup/envelope/zav_backup_codec.h"
#include "core/errors.h"
#include "core/platform/async/chunk_queue.h"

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

    // Through the save dialog, then the question of a password; nothing when the user cancels
    // either, otherwise how many sheets the program cannot read were left out.
    QCoro::Task<std::optional<int>> exportDatabase(BackupPasswordPrompt& prompt, ProgressReport progress = {});
    // Through the open dialog, and for a protected file the question of its password, asked
    // again after a wrong one; nothing when the user cancels, an error when the file is refused,
    // otherwise the new ids of the sheets added.
    QCoro::Task<std::optional<QStringList>> importDatabase(BackupPasswordPrompt& prompt,
                                                           ProgressReport progress = {});
    // The open dialog's choice of a backup file; none when the user cancels.
    QCoro::Task<std::optional<QString>> chooseBackupFile(QString title);
    // The import of a chosen file, asking as importDatabase does for the password.
    QCoro::Task<std::optional<QStringList>> importChosenFile(QString path, BackupPasswordPrompt& prompt,
                                                             ProgressReport progress = {});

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
