/*
 * Delivers a sheet's report in one of two ways; both await the same off-thread build and then name
 * the result with pdfExportFileName, as the suggested file name or as the print job name.
 */
#include "core/report/pdf_output_service.h"

#include "core/platform/file_dialog_service.h"
#include "core/platform/print_service.h"
#include "core/report/pdf_export_service.h"
#include "core/report/pdf_file_name.h"

using namespace Qt::StringLiterals;

namespace deduvere {

QCoro::Task<void> PdfOutputService::savePdf(const AthleteSheet& sheet, std::optional<QByteArray> logoBytes) const {
    PdfExportService exporter;
    // If build throws (missing footer picture, failed layout), the error leaves the coroutine here
    // and no dialog opens.
    QByteArray pdf = co_await exporter.build(sheet, std::move(logoBytes));
    const QString title = u"Salva scheda atleta"_s;
    const QString name = pdf::pdfExportFileName(sheet);
    co_await FileDialogService::instance().saveFile(title, name, std::move(pdf));
}

QCoro::Task<void> PdfOutputService::printPdf(const AthleteSheet& sheet, std::optional<QByteArray> logoBytes) const {
    PdfExportService exporter;
    QByteArray pdf = co_await exporter.build(sheet, std::move(logoBytes));
    const QString jobName = pdf::pdfExportFileName(sheet);
    co_await PrintService::instance().printPdf(std::move(pdf), jobName);
}

} // namespace deduvere
