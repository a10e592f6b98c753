#pragma once

#include "core/backup/database_backup_service.h"
#include "core/storage/settings/technician.h"
#include "ui/dialogs/backup_password_prompt.h"

#include <QCoro/QCoroTask>
#include <optional>

namespace deduvere {

// The questions around the backup service's work: which file, whether to protect it, its
// password. Each yields none (or false) when the coach gives up a question.

// Through the save dialog, then the question of a password; how many sheets the program cannot
// read were left out.
QCoro::Task<std::optional<int>> exportDatabaseAsking(DatabaseBackupService& backups,
                                                     BackupPasswordPrompt& prompt,
                                                     ProgressReport progress = {});

// Through the open dialog, and for a protected file the question of its password, asked again
// after a wrong one; the new ids of the sheets added.
QCoro::Task<std::optional<QStringList>> importDatabaseAsking(DatabaseBackupService& backups,
                                                             BackupPasswordPrompt& prompt,
                                                             ProgressReport progress = {});

// The damaged database replaced by a backup chosen in the open dialog, asking as the import does;
// true once restored.
QCoro::Task<bool> restoreDatabaseAsking(DatabaseBackupService& backups, BackupPasswordPrompt& prompt,
                                        std::optional<Technician> technician, ProgressReport progress = {});

} // namespace deduvere
