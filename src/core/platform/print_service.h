#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace deduvere {

// Hands a PDF to the system's printing: the print dialog, then the job under jobName. Whether the
// user printed or cancelled is not reported; a failure of the print system is.
class PrintService {
public:
    virtual ~PrintService() = default;
    virtual QCoro::Task<void> printPdf(QByteArray pdf, QString jobName) = 0;

    static PrintService& instance();
    static void setInstance(std::unique_ptr<PrintService> service);
};

} // namespace deduvere
