/*
 * Implements the backup password prompt with the two dialogs, shown over parent_.
 */
#include "ui/dialogs/dialog_password_prompt.h"

#include "ui/dialogs/backup_password_dialog.h"
#include "ui/dialogs/protect_backup_dialog.h"

namespace deduvere {

QCoro::Task<std::optional<ExportProtection>> DialogPasswordPrompt::askExportProtection() {
    // parent_ is a QPointer, so a destroyed parent yields none, the same answer as the coach
    // giving up.
    if (!parent_)
        co_return std::nullopt;
    QCoro::Task<std::optional<ExportProtection>> asking = ProtectBackupDialog::ask(parent_);
    co_return co_await asking;
}

QCoro::Task<std::optional<SecretBytes>>
DialogPasswordPrompt::askImportPassword(std::optional<QString> problem) {
    if (!parent_)
        co_return std::nullopt;
    co_return co_await BackupPasswordDialog::ask(parent_, std::move(problem));
}

} // namespace deduvere
