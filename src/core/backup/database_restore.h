#pragma once

#include "core/backup/database_backup_service.h"
#include "core/storage/settings/technician.h"

#include <QCoro/QCoroTask>
#include <optional>

namespace deduvere {

// Replaces the program's damaged database by a new one holding the sheets of the backup at path,
// locked with password when one is given. Sets the damaged file aside under a dated name, never
// deleting it; gives the new file the damaged one's settings, or the technician when they cannot
// be read, so that the coach's own sheets count as not imported; and imports the backup. Any
// failure after the file was set aside, a wrong password among them, removes the new file and
// puts the damaged one back before it is passed on.
QCoro::Task<void> restoreDatabaseFromBackup(DatabaseBackupService& backups, QString backup,
                                            std::optional<SecretBytes> password,
                                            std::optional<Technician> technician,
                                            ProgressReport progress = {});

} // namespace deduvere
