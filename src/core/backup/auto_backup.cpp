/*
 * Runs an automatic backup only when its frequency says one is due. It loads the settings and the
 * last backup's time from the store, checks the folder off the UI thread, and writes the file,
 * locked with the keyring's password when the settings ask for it. It then records the time and
 * removes older automatic backups. The time is recorded only after the write returns, so a thrown
 * failure leaves it unchanged and also skips the removal.
 */
#include "core/backup/auto_backup.h"

#include "core/platform/async/off_thread.h"
#include "core/platform/keyring.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// Runs off the UI thread because it touches the file system. An empty folder is a settings fault
// (FormatError); a missing path or a path that is not a directory is a StorageError.
void checkFolder(const QString& folder) {
    if (folder.isEmpty())
        throw FormatError(u"Nessuna cartella scelta per i backup automatici"_s);
    const QFileInfo found(folder);
    if (!found.exists())
        throw StorageError(u"La cartella %1 non esiste"_s.arg(folder));
    if (!found.isDir())
        throw StorageError(u"%1 non è una cartella"_s.arg(folder));
}

// A file that cannot be removed stays for the next backup to try again.
void removeBeyond(const QString& folder, int keep) {
    const QDir dir(folder);
    // autoBackupsToRemove only yields names matching the automatic backup pattern, so other files
    // in the folder are left alone.
    for (const QString& name : autoBackupsToRemove(dir.entryList(QDir::Files), keep))
        QFile::remove(dir.filePath(name));
}

} // namespace

QCoro::Task<std::optional<Timestamp>> AutoBackup::runIfDue(ProgressReport progress, std::stop_token stop) {
    const AutoBackupSettings settings = co_await store_.load();
    const std::optional<Timestamp> last = co_await store_.lastBackup();
    const Timestamp now = Timestamp::now();
    if (!isAutoBackupDue(settings.frequency, last, now))
        co_return std::nullopt;
    const QString folder = settings.folder;
    // The folder and keep values are captured by value because the lambdas run on another thread
    // while this coroutine is suspended.
    auto check = [folder] { checkFolder(folder); };
    co_await runOffThread(std::move(check));
    const QString path = QDir(folder).filePath(autoBackupFileName(now));
    co_await write(settings, path, std::move(progress), std::move(stop));
    co_await store_.setLastBackup(now);
    const int keep = settings.keep;
    auto removeOld = [folder, keep] { removeBeyond(folder, keep); };
    co_await runOffThread(std::move(removeOld));
    co_return now;
}

QCoro::Task<int> AutoBackup::write(AutoBackupSettings settings, QString path, ProgressReport progress,
                                   std::stop_token stop) {
    if (!settings.protectedByPassword)
        co_return co_await service_.writeBackupFile(path, std::move(progress), std::move(stop));
    // The keyring is read only for protected backups. A missing entry throws before any file is
    // opened.
    std::optional<SecretBytes> password = co_await Keyring::instance().read(autoBackupPasswordName);
    if (!password)
        throw AppError(u"La password dei backup automatici non è nel portachiavi"_s);
    QCoro::Task<int> writing = service_.writeProtectedBackupFile(
        path, std::move(*password), std::move(progress), defaultKdfParameters, std::move(stop));
    password.reset(); // the password lives on in the task only
    co_return co_await writing;
}

} // namespace deduvere
