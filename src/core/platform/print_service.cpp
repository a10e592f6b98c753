/*
 * Keeps the one PrintService in a function-local static. instance() throws an AppError with an
 * Italian message while none is set, and setInstance replaces the one held before.
 */
#include "core/platform/print_service.h"

#include "core/errors.h"

namespace deduvere {

namespace {
std::unique_ptr<PrintService>& registered() {
    static std::unique_ptr<PrintService> service;
    return service;
}
} // namespace

PrintService& PrintService::instance() {
    if (!registered())
        throw AppError(QStringLiteral("servizio di stampa non disponibile"));
    return *registered();
}

void PrintService::setInstance(std::unique_ptr<PrintService> service) { registered() = std::move(service); }

} // namespace deduvere
