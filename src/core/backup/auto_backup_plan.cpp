/*
 * Pure functions that decide when an automatic backup is due, name its file, pick which old
 * automatic backups to remove, and decide whether the home screen should remind the coach to back
 * up.
 */
#include "core/backup/auto_backup_plan.h"

#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

constexpr qint64 microsecondsPerDay = 24LL * 60 * 60 * 1000 * 1000;

// Quoted parts are literal text in a QDateTime format, so the same format both writes names and
// parses them back.
const QString nameFormat = u"'deduvere_'yyyy-MM-dd_HHmm'.zav'"_s;

// The time in the name of an automatic backup; none for any other name.
std::optional<QDateTime> timeInName(const QString& name) {
    // The pattern rejects any other name before parsing; fromString then rejects impossible dates,
    // such as month 13.
    static const QRegularExpression pattern(u"^deduvere_\\d{4}-\\d{2}-\\d{2}_\\d{4}\\.zav$"_s);
    if (!pattern.match(name).hasMatch())
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(name, nameFormat);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

} // namespace

bool isAutoBackupDue(AutoBackupFrequency frequency, std::optional<Timestamp> last, Timestamp now) {
    if (frequency == AutoBackupFrequency::Never)
        return false;
    if (!last || *last > now)
        return true;
    // Compares elapsed time, not calendar days: a daily backup written at 10:00 is due again at
    // 10:00 the next day, not at midnight.
    const qint64 days = frequency == AutoBackupFrequency::Daily ? 1 : 7;
    return now.microsecondsSinceEpoch() - last->microsecondsSinceEpoch() >= days * microsecondsPerDay;
}

QString autoBackupFileName(Timestamp at) {
    return at.toLocalDateTime().toString(nameFormat);
}

QStringList autoBackupsToRemove(const QStringList& names, int keep) {
    std::vector<std::pair<QDateTime, QString>> backups;
    for (const QString& name : names)
        if (const std::optional<QDateTime> time = timeInName(name))
            backups.emplace_back(*time, name);
    // Newest first, so the first keep entries survive. A negative keep counts as 0 and marks every
    // automatic backup.
    std::sort(backups.begin(), backups.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList beyond;
    for (size_t i = static_cast<size_t>(std::max(keep, 0)); i < backups.size(); ++i)
        beyond << backups[i].second;
    return beyond;
}

std::optional<BackupReminder> backupReminder(std::optional<Timestamp> last, Timestamp now, bool hasSheets) {
    if (!last)
        return hasSheets ? std::optional(BackupReminder{}) : std::nullopt;
    // Integer division floors: 29 days and 23 hours gives 29, which is below backupReminderDays,
    // so no reminder is shown. A last time later than now gives a negative count and also no
    // reminder.
    const qint64 days = (now.microsecondsSinceEpoch() - last->microsecondsSinceEpoch()) / microsecondsPerDay;
    if (days < backupReminderDays)
        return std::nullopt;
    return BackupReminder{static_cast<int>(days)};
}

} // namespace deduvere
