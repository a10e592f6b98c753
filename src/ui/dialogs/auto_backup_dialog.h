#pragma once

#include "core/backup/auto_backup_store.h"
#include "core/platform/secret_bytes.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

namespace deduvere {

class TextField;

// What the coach saved: the settings, and a new password for the keyring when one was typed.
struct AutoBackupChoice {
    AutoBackupSettings settings;
    std::optional<SecretBytes> newPassword;
};

// "Backup automatico": the folder (chosen through the desktop's folder dialog), how often, how
// many files are kept and, with a keyring, a password. A frequency without a folder, or a
// password asked for and not given, is refused with the reason in the dialog.
class AutoBackupDialog : public QDialog {
    Q_OBJECT

public:
    AutoBackupDialog(const AutoBackupSettings& settings, bool keyringAvailable, QWidget* parent = nullptr);

    static QCoro::Task<std::optional<AutoBackupChoice>> ask(QWidget* parent, AutoBackupSettings settings,
                                                            bool keyringAvailable);

    AutoBackupChoice takeChoice() { return std::move(choice_); }

private:
    void save();
    QCoro::Task<void> chooseFolder();
    void showFolder();

    AutoBackupChoice choice_;
    QString folder_;
    QLabel* folderText_;
    QComboBox* frequency_;
    QSpinBox* keep_;
    QCheckBox* protect_ = nullptr;
    TextField* password_ = nullptr;
    QLabel* problem_;
};

} // namespace deduvere
