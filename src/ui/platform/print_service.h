#pragma once

#include "core/platform/registered_service.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

namespace deduvere {

// Hands a PDF to the system's printing: the print dialog, then the job under jobName. Whether the
// user printed or cancelled is not reported; a failure of the print system is.
class PrintService : public RegisteredService<PrintService> {
public:
    virtual ~PrintService() = default;
    virtual QCoro::Task<void> printPdf(QByteArray pdf, QString jobName) = 0;

    static QString unavailableText();
};

} // namespace deduvere
