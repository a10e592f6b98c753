#pragma once

#include "services/backup_payload.h"

#include <QSet>
#include <QString>

namespace deduvere {

// What a merge needs to know before it writes: the checked tables, both technicians and the
// sheets already present.
struct MergePlan {
    QString localFirstName;
    QString localLastName;
    QString backupFirstName;
    QString backupLastName;
    QSet<QString> existingKeys;
};

// Checks the payload's sheets, fields and settings and reads the local state; writes nothing.
MergePlan prepareMerge(SqlSession& session, const BackupPayload& payload);

// Inserts every backup sheet whose key is new, with its children; runs inside the caller's
// transaction and yields how many sheets it added.
int applyMerge(SqlSession& session, const BackupPayload& payload, MergePlan& plan);

// Surname, name, date and author's last and first name, trimmed, lower-cased, joined by "|".
QString duplicateKey(const QString& surname, const QString& name, const QString& date, const QString& authorLastName,
                     const QString& authorFirstName);

// Equal after trimming and lower-casing both.
bool sameName(const QString& a, const QString& b);

} // namespace deduvere
