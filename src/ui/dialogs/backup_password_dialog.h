#pragma once

#include "core/platform/secret_bytes.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <optional>

namespace deduvere {

class TextField;

// "Password del backup": asks the password of a protected backup, showing why the last one
// was refused. Yields none on "Annulla", Escape or a click outside.
class BackupPasswordDialog : public QDialog {
    Q_OBJECT

public:
    explicit BackupPasswordDialog(const std::optional<QString>& problem, QWidget* parent = nullptr);
    ~BackupPasswordDialog() override;

    static QCoro::Task<std::optional<SecretBytes>> ask(QWidget* parent, std::optional<QString> problem);

    // The password, taken out of the field (which is emptied).
    SecretBytes takePassword();

private:
    void tryImport();

    TextField* password_;
};

} // namespace deduvere
