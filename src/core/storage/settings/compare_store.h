#pragma once

#include "core/storage/settings/settings_repository.h"

#include <QCoro/QCoroTask>

namespace deduvere {

// Whether the editor compares a sheet with the athlete's previous one; kept in the settings as
// "1" or "0", off unless stored as "1".
class CompareStore {
public:
    QCoro::Task<bool> load();
    QCoro::Task<void> save(bool on);

private:
    SettingsRepository settings_;
};

} // namespace deduvere
