/*
 * Yields the same fixed text on every call; nothing is looked up.
 */
#include "ui/platform/print_service.h"

namespace deduvere {

QString PrintService::unavailableText() {
    return QStringLiteral("servizio di stampa non disponibile");
}

} // namespace deduvere
