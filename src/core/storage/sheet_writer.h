#pragma once

#include "core/sheet/athlete_sheet.h"
#include "core/storage/sql_session.h"

#include <QHash>

namespace deduvere {

// Which version of each sheet's photo the file holds, as one connection last wrote or read it, so
// that a save leaves an unchanged photo unbound. It ends with its connection, and a rolled-back
// transaction drops it: what that wrote is no longer there.
class PhotoVersions {
public:
    // The connection's own, made on first use.
    static PhotoVersions& of(SqlSession& session);

    void note(const QString& sheetId, quint64 version) { versions_.insert(sheetId, version); }
    bool holds(const QString& sheetId, quint64 version) const { return versions_.value(sheetId) == version; }
    // A sheet later stored under the same id, by an import, holds a photo of its own.
    void forget(const QString& sheetId) { versions_.remove(sheetId); }

private:
    QHash<QString, quint64> versions_;
};

// Stores the sheet so that its rows equal what replacing its row and all its child rows would
// leave, but writes only what differs from the stored rows: a save after one keystroke changes
// one field row, and a photo the file already holds is not even bound.
// Runs inside the caller's transaction.
void writeSheet(SqlSession& session, const AthleteSheet& sheet);

} // namespace deduvere
