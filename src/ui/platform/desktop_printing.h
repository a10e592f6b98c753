#pragma once

#include "ui/platform/print_service.h"

#include <QPrinter>

namespace deduvere {

// Qt's print dialog to choose the printer (A4), then the PDF bytes themselves as one CUPS job
// named after the report; printing to a file writes the bytes to that file.
class DesktopPrinting : public PrintService {
public:
    QCoro::Task<void> printPdf(QByteArray pdf, QString jobName) override;
};

// What the print dialog asks of a job besides the printer.
struct PrintOptions {
    int copies = 1;
    QString pageRanges; // as CUPS reads them: "2-4,7"; empty: every page
    QString sides = QStringLiteral("one-sided");
};

// The options chosen in the print dialog on printer.
PrintOptions printOptionsOf(const QPrinter& printer);
// CUPS's name of a duplex mode.
QString cupsSides(QPrinter::DuplexMode duplex);

// Submits the PDF to a CUPS queue as an application/pdf job with options; fails with CUPS's message.
void submitPdfToCups(const QByteArray& pdf, const QString& printer, const QString& jobName,
                     const PrintOptions& options);

} // namespace deduvere
