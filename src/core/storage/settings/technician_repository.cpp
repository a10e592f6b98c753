#include "core/storage/settings/technician_repository.h"

#include "core/storage/app_database.h"
#include "core/storage/settings/settings_keys.h"

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {
// Built outside the coroutines: g++ 12 mishandles braced lists inside a coroutine body.
ColumnValues authorColumns(const Technician& technician) {
    return {{u"author_first_name"_s, technician.firstName.trimmed()},
            {u"author_last_name"_s, technician.lastName.trimmed()}};
}
} // namespace

QCoro::Task<std::optional<Technician>> TechnicianRepository::read() {
    const auto firstName = co_await settings_.read(settingsKeys::technicianFirstName);
    const auto lastName = co_await settings_.read(settingsKeys::technicianLastName);
    Technician technician;
    technician.firstName = firstName.value_or(QString());
    technician.lastName = lastName.value_or(QString());
    if (!technician.isComplete())
        co_return std::nullopt;
    co_return technician;
}

QCoro::Task<void> TechnicianRepository::save(Technician technician) {
    co_await settings_.write(settingsKeys::technicianFirstName, technician.firstName.trimmed());
    co_await settings_.write(settingsKeys::technicianLastName, technician.lastName.trimmed());
    co_await attributeLegacySheets(technician);
}

QCoro::Task<void> TechnicianRepository::attributeLegacySheets(Technician technician) {
    const auto database = co_await AppDatabase::instance().connection();
    co_await database->update(u"athlete_sheets"_s, authorColumns(technician),
                              u"author_first_name = '' AND author_last_name = ''"_s);
}

} // namespace deduvere
