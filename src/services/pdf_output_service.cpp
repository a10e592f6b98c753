/*
 * Turns a sheet into its PDF report and hands the bytes on, either to a save dialog or to the
 * print service. The same export file name serves both as the suggested file name and as the print
 * job name.
 */
#include "services/pdf_output_service.h"

#include "services/file_dialog_service.h"
#include "services/pdf/pdf_file_name.h"
#include "services/pdf_export_service.h"
#include "services/print_service.h"

using namespace Qt::StringLiterals;

namespace deduvere {

QCoro::Task<void> PdfOutputService::savePdf(AthleteSheet& sheet, std::optional<QByteArray> logoBytes) const {
    PdfExportService exporter;
    // An error thrown while building the report propagates out of this coroutine, so no dialog is
    // opened.
    QByteArray pdf = co_await exporter.build(sheet, std::move(logoBytes));
    const QString title = u"Salva scheda atleta"_s;
    const QString name = pdf::pdfExportFileName(sheet);
    co_await FileDialogService::instance().saveFile(title, name, std::move(pdf));
}

QCoro::Task<void> PdfOutputService::printPdf(AthleteSheet& sheet, std::optional<QByteArray> logoBytes) const {
    PdfExportService exporter;
    QByteArray pdf = co_await exporter.build(sheet, std::move(logoBytes));
    const QString jobName = pdf::pdfExportFileName(sheet);
    co_await PrintService::instance().printPdf(std::move(pdf), jobName);
}

} // namespace deduvere
