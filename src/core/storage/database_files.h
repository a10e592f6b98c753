#pragma once

#include <QDateTime>
#include <QString>

namespace deduvere {

// A database file moves together with the companions SQLite keeps beside it (-journal, -wal,
// -shm): apart from them, a file may lack its last writes. These block; run them off the UI
// thread.

// Moves the file beside itself under a dated name, deduvere_danneggiato_2025-03-05_1407.sqlite
// for deduvere.sqlite, with a number added when that name is taken; yields the new path.
QString setDatabaseFileAside(const QString& path, const QDateTime& at);

// Moves the file and its companions from one path to another, all or none.
void moveDatabaseFile(const QString& from, const QString& to);

// Removes the file and its companions.
void removeDatabaseFile(const QString& path);

} // namespace deduvere
