/*
 * Binds each automatic-backup setting to its key and to the text stored under it. AutoBackupStore
 * loads and saves them together through TypedSetting. Each fromText falls back to a default when
 * the text is missing or unknown, so a fresh or damaged settings table still yields usable
 * settings.
 */
#include "core/backup/auto_backup_store.h"

#include "core/storage/settings/settings_keys.h"

using namespace Qt::StringLiterals;

namespace deduvere {

const QString& AutoBackupFolderText::key() {
    return settingsKeys::autoBackupFolder;
}

const QString& AutoBackupFrequencyText::key() {
    return settingsKeys::autoBackupFrequency;
}

// An empty optional never equals a string, so missing text gives Never, just like unknown text.
AutoBackupFrequency AutoBackupFrequencyText::fromText(const std::optional<QString>& stored) {
    if (stored == u"daily"_s)
        return AutoBackupFrequency::Daily;
    if (stored == u"weekly"_s)
        return AutoBackupFrequency::Weekly;
    return AutoBackupFrequency::Never;
}

QString AutoBackupFrequencyText::toText(AutoBackupFrequency frequency) {
    switch (frequency) {
    case AutoBackupFrequency::Daily:
        return u"daily"_s;
    case AutoBackupFrequency::Weekly:
        return u"weekly"_s;
    // Never breaks out instead of returning, so the function still returns a value if the switch
    // meets a value outside the enum.
    case AutoBackupFrequency::Never:
        break;
    }
    return u"never"_s;
}

const QString& AutoBackupKeepText::key() {
    return settingsKeys::autoBackupKeep;
}

int AutoBackupKeepText::fromText(const std::optional<QString>& stored) {
    bool isNumber = false;
    // With no text, isNumber stays false. The texts "0", "-3" or "ten" also give the default,
    // which is 10 as AutoBackupSettings sets it.
    const int keep = stored ? stored->toInt(&isNumber) : 0;
    return isNumber && keep >= 1 ? keep : AutoBackupSettings().keep;
}

const QString& AutoBackupProtectedText::key() {
    return settingsKeys::autoBackupProtected;
}

const QString& LastBackupText::key() {
    return settingsKeys::lastBackupAt;
}

std::optional<Timestamp> LastBackupText::fromText(const std::optional<QString>& stored) {
    return stored ? Timestamp::parseIso(*stored) : std::nullopt;
}

QCoro::Task<AutoBackupSettings> AutoBackupStore::load() {
    // Each setting is awaited in turn. The last backup's time is kept apart and read only through
    // lastBackup.
    AutoBackupSettings settings;
    settings.folder = co_await folder_.load();
    settings.frequency = co_await frequency_.load();
    settings.keep = co_await keep_.load();
    settings.protectedByPassword = co_await protected_.load();
    co_return settings;
}

QCoro::Task<void> AutoBackupStore::save(AutoBackupSettings settings) {
    co_await folder_.save(settings.folder);
    co_await frequency_.save(settings.frequency);
    co_await keep_.save(settings.keep);
    co_await protected_.save(settings.protectedByPassword);
}

} // namespace deduvere
