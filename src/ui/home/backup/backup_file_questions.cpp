/*
 * Asks the coach the questions around the backup service's export, import and restore, then hands
 * the answers to that service. Export asks for a save path, then whether and how to protect the
 * file. Import and restore share chooseBackupFile and withFilePassword. A protected file makes
 * withFilePassword loop on the password prompt until an attempt succeeds or the prompt is
 * cancelled. Each password is moved into the task that uses it and dropped from the local
 * variable.
 */
#include "ui/home/backup/backup_file_questions.h"

#include "core/backup/database_restore.h"
#include "core/backup/envelope/protected_backup_codec.h"
#include "ui/platform/file_dialog_service.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

QCoro::Task<std::optional<QString>> chooseBackupFile(QString title) {
    FileFilter backups{u"Custom"_s, {u"*.zav"_s}};
    co_return co_await FileDialogService::instance().choosePathToOpen(std::move(title), std::move(backups));
}

using PasswordAttempt = std::function<QCoro::Task<void>(std::optional<SecretBytes> password)>;

// Runs attempt once for a file without password; for a protected one, with the password asked
// for, again after each wrong one. False when the coach gives up.
QCoro::Task<bool> withFilePassword(DatabaseBackupService& backups, QString path, BackupPasswordPrompt& prompt,
                                   PasswordAttempt attempt) {
    // An unprotected file gets exactly one attempt, with no password, and no prompt is shown.
    if (!co_await backups.isProtectedFile(path)) {
        co_await attempt(std::nullopt);
        co_return true;
    }
    // Empty on the first ask; afterwards it holds the last wrong-password message, shown by the
    // next prompt.
    std::optional<QString> problem;
    for (;;) {
        std::optional<SecretBytes> password = co_await prompt.askImportPassword(problem);
        if (!password)
            co_return false;
        try {
            QCoro::Task<void> attempting = attempt(std::move(password));
            password.reset(); // the password lives on in the task only
            co_await attempting;
            co_return true;
        } catch (const WrongPasswordError& error) {
            // Only a wrong password asks again; any other exception leaves the loop and reaches
            // the caller.
            problem = error.message();
        }
    }
}

} // namespace

QCoro::Task<std::optional<int>> exportDatabaseAsking(DatabaseBackupService& backups,
                                                     BackupPasswordPrompt& prompt, ProgressReport progress) {
    const QString title = u"Esporta database"_s;
    const QString proposedName = u"deduvere_backup.zav"_s;
    const std::optional<QString> path =
        co_await FileDialogService::instance().choosePathToSave(title, proposedName);
    if (!path)
        co_return std::nullopt;
    // Asked only after a path is chosen; cancelling here also yields none, and nothing is written.
    std::optional<ExportProtection> protection = co_await prompt.askExportProtection();
    if (!protection)
        co_return std::nullopt;
    if (protection->password) {
        QCoro::Task<int> writing =
            backups.writeProtectedBackupFile(*path, std::move(*protection->password), std::move(progress));
        protection.reset(); // the password lives on in the task only
        co_return co_await writing;
    }
    // No password chosen: the file is written unprotected.
    co_return co_await backups.writeBackupFile(*path, std::move(progress));
}

QCoro::Task<std::optional<QStringList>>
importDatabaseAsking(DatabaseBackupService& backups, BackupPasswordPrompt& prompt, ProgressReport progress) {
    const std::optional<QString> path = co_await chooseBackupFile(u"Importa database"_s);
    if (!path)
        co_return std::nullopt;
    QStringList added;
    // added is captured by reference and filled only by the attempt that finishes; a wrong
    // password throws before the assignment.
    PasswordAttempt import = [&backups, &added, path = *path,
                              progress](std::optional<SecretBytes> password) -> QCoro::Task<void> {
        added = co_await backups.importFile(path, std::move(password), progress);
    };
    if (!co_await withFilePassword(backups, *path, prompt, std::move(import)))
        co_return std::nullopt;
    co_return added;
}

QCoro::Task<bool> restoreDatabaseAsking(DatabaseBackupService& backups, BackupPasswordPrompt& prompt,
                                        std::optional<Technician> technician, ProgressReport progress) {
    const std::optional<QString> path = co_await chooseBackupFile(u"Ripristina da backup"_s);
    if (!path)
        co_return false;
    // A plain lambda returning the restore task; withFilePassword awaits it the same way as the
    // import's coroutine lambda.
    PasswordAttempt restore = [&backups, path = *path, technician,
                               progress](std::optional<SecretBytes> password) {
        return restoreDatabaseFromBackup(backups, path, std::move(password), technician, progress);
    };
    co_return co_await withFilePassword(backups, *path, prompt, std::move(restore));
}

} // namespace deduvere
