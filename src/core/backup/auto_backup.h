#pragma once

#include "core/backup/auto_backup_store.h"
#include "core/backup/database_backup_service.h"

#include <stop_token>

namespace deduvere {

// The name under which the keyring keeps the password of the automatic backups.
inline const QString autoBackupPasswordName = QStringLiteral("auto_backup_password");

// Writes a backup into the chosen folder when one is due, notes its time and removes the
// oldest automatic backups beyond the number kept.
class AutoBackup {
public:
    // The time of the backup written, or none when none was due. A failure (the folder, the disk,
    // the keyring) is thrown and leaves the last backup's time as it was, so the next start tries
    // again; a stop ends it with BackupStopped. Neither leaves a file under the backup's name.
    QCoro::Task<std::optional<Timestamp>> runIfDue(ProgressReport progress = {}, std::stop_token stop = {});

private:
    QCoro::Task<int> write(AutoBackupSettings settings, QString path, ProgressReport progress,
                           std::stop_token stop);

    DatabaseBackupService service_;
    AutoBackupStore store_;
};

} // namespace deduvere
