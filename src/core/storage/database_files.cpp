/*
 * Moves or removes a SQLite database file together with its -journal, -wal and -shm companions,
 * and finds a free dated name for setting a file aside. Each operation goes through every suffix
 * and skips the files that do not exist. A move that fails partway renames back the files already
 * moved, so the set stays together at its old path.
 */
#include "core/storage/database_files.h"

#include "core/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// The empty suffix stands for the database file itself.
const QString companionSuffixes[] = {QString(), u"-journal"_s, u"-wal"_s, u"-shm"_s};

// A name counts as taken when any of its four files exists, so a file set aside never lands beside
// a stray companion of another.
bool anyExists(const QString& path) {
    for (const QString& suffix : companionSuffixes)
        if (QFileInfo::exists(path + suffix))
            return true;
    return false;
}

QString freeAsideName(const QString& path, const QDateTime& at) {
    const QFileInfo file(path);
    const QString stem =
        file.dir().filePath(file.completeBaseName() + u"_danneggiato_"_s + at.toString(u"yyyy-MM-dd_HHmm"_s));
    const QString extension = u"."_s + file.suffix();
    QString candidate = stem + extension;
    // Numbering starts at 2, since the unnumbered name counts as the first.
    for (int number = 2; anyExists(candidate); ++number)
        candidate = stem + u"_%1"_s.arg(number) + extension;
    return candidate;
}

} // namespace

QString setDatabaseFileAside(const QString& path, const QDateTime& at) {
    const QString aside = freeAsideName(path, at);
    moveDatabaseFile(path, aside);
    return aside;
}

void moveDatabaseFile(const QString& from, const QString& to) {
    QStringList moved;
    for (const QString& suffix : companionSuffixes) {
        if (!QFileInfo::exists(from + suffix))
            continue;
        // QFile::rename does not overwrite an existing file, so a destination that is taken fails
        // here as well.
        if (!QFile::rename(from + suffix, to + suffix)) {
            // Renames back in the order they were made; their results are not checked.
            for (const QString& back : moved)
                QFile::rename(to + back, from + back);
            throw StorageError(
                u"impossibile spostare il file %1"_s.arg(QDir::toNativeSeparators(from + suffix)));
        }
        moved << suffix;
    }
}

void removeDatabaseFile(const QString& path) {
    // Goes in suffix order, the database file first; an error ends the loop with the earlier files
    // already gone.
    for (const QString& suffix : companionSuffixes)
        if (QFileInfo::exists(path + suffix) && !QFile::remove(path + suffix))
            throw StorageError(
                u"impossibile eliminare il file %1"_s.arg(QDir::toNativeSeparators(path + suffix)));
}

} // namespace deduvere
