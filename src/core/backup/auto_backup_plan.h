#pragma once

#include "core/platform/timestamp.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace deduvere {

enum class AutoBackupFrequency { Daily, Weekly, Never };

// Whether an automatic backup is to be written at now. A last time later than now (a clock set
// back) is not trusted, so a backup is due then too.
bool isAutoBackupDue(AutoBackupFrequency frequency, std::optional<Timestamp> last, Timestamp now);

// deduvere_YYYY-MM-DD_HHMM.zav, in local time.
QString autoBackupFileName(Timestamp at);

// Of the names in a folder, the automatic backups beyond the keep newest, by the time in their
// name; no other file is ever among them.
QStringList autoBackupsToRemove(const QStringList& names, int keep);

// After so many days without a backup the home screen reminds the coach to write one.
inline constexpr int backupReminderDays = 30;

// The days since the last backup when a reminder is due, none for a reminder of no backup ever
// written. Nothing when no reminder is due.
struct BackupReminder {
    std::optional<int> days;
};
std::optional<BackupReminder> backupReminder(std::optional<Timestamp> last, Timestamp now, bool hasSheets);

} // namespace deduvere
