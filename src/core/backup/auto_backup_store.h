#pragma once

#include "core/backup/auto_backup_plan.h"
#include "core/storage/settings/typed_setting.h"

namespace deduvere {

// Where and how often backups are written by themselves, and how many are kept.
struct AutoBackupSettings {
    QString folder;
    AutoBackupFrequency frequency = AutoBackupFrequency::Never;
    int keep = 10;
    // Whether they are locked with the password kept in the keyring.
    bool protectedByPassword = false;

    friend bool operator==(const AutoBackupSettings&, const AutoBackupSettings&) = default;
};

struct AutoBackupFolderText {
    using Value = QString;
    static const QString& key();
    static QString fromText(const std::optional<QString>& stored) { return stored.value_or(QString()); }
    static QString toText(const QString& folder) { return folder; }
};

// daily, weekly or never; never when unknown.
struct AutoBackupFrequencyText {
    using Value = AutoBackupFrequency;
    static const QString& key();
    static AutoBackupFrequency fromText(const std::optional<QString>& stored);
    static QString toText(AutoBackupFrequency frequency);
};

// A decimal number of at least 1; the default otherwise.
struct AutoBackupKeepText {
    using Value = int;
    static const QString& key();
    static int fromText(const std::optional<QString>& stored);
    static QString toText(int keep) { return QString::number(keep); }
};

struct AutoBackupProtectedText {
    using Value = bool;
    static const QString& key();
    static bool fromText(const std::optional<QString>& stored) { return stored == QStringLiteral("1"); }
    static QString toText(bool locked) { return locked ? QStringLiteral("1") : QStringLiteral("0"); }
};

// ISO 8601 local time of the last backup written, by hand or by itself; none when never or
// unreadable.
struct LastBackupText {
    using Value = std::optional<Timestamp>;
    static const QString& key();
    static std::optional<Timestamp> fromText(const std::optional<QString>& stored);
    static QString toText(const std::optional<Timestamp>& at) { return at ? at->toIsoText() : QString(); }
};

class AutoBackupStore {
public:
    QCoro::Task<AutoBackupSettings> load();
    QCoro::Task<void> save(AutoBackupSettings settings);

    QCoro::Task<std::optional<Timestamp>> lastBackup() { return last_.load(); }
    QCoro::Task<void> setLastBackup(Timestamp at) { return last_.save(at); }

private:
    TypedSetting<AutoBackupFolderText> folder_;
    TypedSetting<AutoBackupFrequencyText> frequency_;
    TypedSetting<AutoBackupKeepText> keep_;
    TypedSetting<AutoBackupProtectedText> protected_;
    TypedSetting<LastBackupText> last_;
};

} // namespace deduvere
