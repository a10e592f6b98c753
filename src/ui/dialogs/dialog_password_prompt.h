#pragma once

#include "ui/dialogs/backup_password_prompt.h"

#include <QPointer>
#include <QWidget>

namespace deduvere {

// Asks for backup passwords with the dialogs "Proteggi il backup" and "Password del backup",
// over the window of the given widget.
class DialogPasswordPrompt : public BackupPasswordPrompt {
public:
    explicit DialogPasswordPrompt(QWidget* parent)
        : parent_(parent) {}

    QCoro::Task<std::optional<ExportProtection>> askExportProtection() override;
    QCoro::Task<std::optional<SecretBytes>> askImportPassword(std::optional<QString> problem) override;

private:
    QPointer<QWidget> parent_;
};

} // namespace deduvere
