/*
 * Keeps the technician's first and last names as two settings and stamps them onto sheets stored
 * with no author. read returns a technician only when both names are non-blank. save writes both
 * names trimmed, then runs the stamping update through the database connection.
 */
#include "core/storage/settings/technician_repository.h"

#include "core/storage/app_database.h"
#include "core/storage/settings/settings_keys.h"

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {
// Built outside the coroutines: g++ 12 mishandles braced lists inside a coroutine body.
void attributeSheetsWithoutAuthor(SqlSession& session, const Technician& technician) {
    // Only sheets whose two author columns are both empty text change. A sheet with one name set,
    // or with NULL authors, keeps what it has.
    session.execute(u"UPDATE athlete_sheets SET author_first_name = ?, author_last_name = ? "
                    u"WHERE author_first_name = '' AND author_last_name = ''"_s,
                    {technician.firstName.trimmed(), technician.lastName.trimmed()});
}
} // namespace

QCoro::Task<std::optional<Technician>> TechnicianRepository::read() {
    const auto firstName = co_await settings_.read(settingsKeys::technicianFirstName);
    const auto lastName = co_await settings_.read(settingsKeys::technicianLastName);
    Technician technician;
    technician.firstName = firstName.value_or(QString());
    technician.lastName = lastName.value_or(QString());
    // A missing key reads as empty, so a single stored name alone gives none.
    if (!technician.isComplete())
        co_return std::nullopt;
    co_return technician;
}

QCoro::Task<void> TechnicianRepository::save(Technician technician) {
    co_await settings_.write(settingsKeys::technicianFirstName, technician.firstName.trimmed());
    co_await settings_.write(settingsKeys::technicianLastName, technician.lastName.trimmed());
    // Runs after both names are stored, so the sheets get the same trimmed names the settings now
    // hold.
    co_await attributeLegacySheets(technician);
}

QCoro::Task<void> TechnicianRepository::attributeLegacySheets(Technician technician) {
    const auto database = co_await AppDatabase::instance().connection();
    // The lambda owns its own copy of the technician, and run hands it the connection's session.
    auto attribute = [technician = std::move(technician)](SqlSession& session) {
        attributeSheetsWithoutAuthor(session, technician);
    };
    co_await database->run(std::move(attribute));
}

} // namespace deduvere
