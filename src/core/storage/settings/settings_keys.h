/*
 * Names each key of the settings table once, as a shared constant, so that the stores and the
 * repository all use the same text. Changing a key's text would leave values already stored under
 * the old text unread.
 */
#pragma once

#include <QString>

namespace deduvere::settingsKeys {

// Every key of the settings table, as stored in the file and in backups.
inline const QString themeMode = QStringLiteral("theme_mode");
// OrganizationText and LogoText return these two from key(), so BrandingStore reads and writes
// them.
inline const QString brandingOrganization = QStringLiteral("branding_organization");
inline const QString brandingLogo = QStringLiteral("branding_logo");
inline const QString comparePrevious = QStringLiteral("compare_previous");
inline const QString reassessmentIntervalDays = QStringLiteral("reassessment_interval_days");
inline const QString reassessmentNoticeDays = QStringLiteral("reassessment_notice_days");
// TechnicianRepository reads both, and it reports a technician only when neither is blank.
inline const QString technicianFirstName = QStringLiteral("technician_first_name");
inline const QString technicianLastName = QStringLiteral("technician_last_name");
inline const QString lastHealthCheckAt = QStringLiteral("last_health_check_at");
inline const QString autoBackupFolder = QStringLiteral("auto_backup_folder");
inline const QString autoBackupFrequency = QStringLiteral("auto_backup_frequency");
inline const QString autoBackupKeep = QStringLiteral("auto_backup_keep");
inline const QString autoBackupProtected = QStringLiteral("auto_backup_protected");
inline const QString lastBackupAt = QStringLiteral("last_backup_at");

} // namespace deduvere::settingsKeys
