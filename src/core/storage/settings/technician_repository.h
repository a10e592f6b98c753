#pragma once

#include "core/storage/settings/settings_repository.h"
#include "core/storage/settings/technician.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace deduvere {

// The coach of this installation, kept in the settings; also the author of sheets without one.
class TechnicianRepository {
public:
    // The stored technician when both names are present; every sheet without author then
    // receives the technician's names.
    QCoro::Task<std::optional<Technician>> read();

    // Stores both names trimmed, then gives the sheets without author the technician's names.
    QCoro::Task<void> save(Technician technician);

private:
    QCoro::Task<void> attributeLegacySheets(Technician technician);

    SettingsRepository settings_;
};

} // namespace deduvere
