#pragma once

#include "services/print_service.h"

namespace deduvere {

// Qt's print dialog to choose the printer (A4), then the PDF bytes themselves as one CUPS job
// named after the report; printing to a file writes the bytes to that file.
class DesktopPrinting : public PrintService {
public:
    QCoro::Task<void> printPdf(QByteArray pdf, QString jobName) override;
};

// Submits the PDF to a CUPS queue as an application/pdf job; fails with CUPS's message.
void submitPdfToCups(const QByteArray& pdf, const QString& printer, const QString& jobName);

} // namespace deduvere
