#pragma once

#include "ui/dialogs/backup_password_prompt.h"

#include <QCoro/QCoroTask>
#include <QDialog>

class QLabel;

namespace deduvere {

class TextField;

// "Proteggi il backup": a password typed twice, or the export without one. Yields none on
// "Annulla", Escape or a click outside.
class ProtectBackupDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int minimumLength = 8;

    explicit ProtectBackupDialog(QWidget* parent = nullptr);
    ~ProtectBackupDialog() override;

    static QCoro::Task<std::optional<ExportProtection>> ask(QWidget* parent);

    // What the coach chose, the password taken out of the fields (which are emptied).
    ExportProtection takeChoice();

private:
    void tryExport();
    void refreshStrength();

    TextField* password_;
    TextField* confirmation_;
    QLabel* strength_;
    bool withPassword_ = false;
};

// A hint of how hard a password is to guess, from its length and the kinds of character in it.
QString passwordStrengthHint(const QString& password);

// Characters as a coach counts them (a character outside the BMP counts once).
qsizetype characterCount(const QString& text);

} // namespace deduvere
