#pragma once

#include "core/backup/database_backup_service.h"
#include "core/storage/settings/technician.h"

#include <QCoro/QCoroTask>
#include <optional>

namespace deduvere {

// Replaces the program's damaged database by a new one holding a backup's sheets. Asks for the
// backup file, and for a protected one its password; sets the damaged file aside under a dated
// name, never deleting it; gives the new file the damaged one's settings, or the technician
// when they cannot be read, so that the coach's own sheets count as not imported; and imports
// the backup. False when the coach cancels a question. Any failure after the file was set aside
// removes the new file and puts the damaged one back before it is passed on, as does a
// cancelled password question.
QCoro::Task<bool> restoreDatabaseFromBackup(DatabaseBackupService& backups, BackupPasswordPrompt& prompt,
                                            std::optional<Technician> technician,
                                            ProgressReport progress = {});

} // namespace deduvere
