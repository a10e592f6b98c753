#pragma once

#include "core/storage/settings/settings_repository.h"
#include "core/storage/settings/technician.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace deduvere {

// The coach of this installation, kept in the settings; also the author of sheets without one.
class TechnicianRepository {
public:
    // The stored technician when both names are present.
    QCoro::Task<std::optional<Technician>> read();

    // Stores both names trimmed, then gives the sheets without author the technician's names.
    QCoro::Task<void> save(Technician technician);

    // Gives every sheet without author the technician's names. Finding them reads each sheet's
    // row to its end, past its photo: the start runs it once the sheets are listed.
    QCoro::Task<void> attributeLegacySheets(Technician technician);

private:

    SettingsRepository settings_;
};

} // namespace deduvere
