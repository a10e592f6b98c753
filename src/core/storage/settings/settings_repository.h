#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace deduvere {

// Text values under text keys in the settings table.
class SettingsRepository {
public:
    QCoro::Task<std::optional<QString>> read(QString key);
    // Replaces the key's value, so each key has at most one row.
    QCoro::Task<void> write(QString key, QString value);
};

} // namespace deduvere
