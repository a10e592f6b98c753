/*
 * Two coroutines turn a copy of the sheet into a PDF and send it on: one to a file chosen in a
 * save dialog, the other to the print service. The sheet and logo are taken by value, so they
 * remain valid across every suspension.
 */
#include "ui/editor/sheet_report_output.h"

#include "core/platform/file_io.h"
#include "core/report/pdf_export_service.h"
#include "core/report/pdf_file_name.h"
#include "ui/platform/file_dialog_service.h"
#include "ui/platform/print_service.h"

using namespace Qt::StringLiterals;

namespace deduvere {

QCoro::Task<void> saveSheetReport(AthleteSheet sheet, std::optional<QByteArray> logoBytes) {
    PdfExportService exporter;
    QByteArray pdf = co_await exporter.build(sheet, std::move(logoBytes));
    const QString title = u"Salva scheda atleta"_s;
    const QString name = pdf::pdfExportFileName(sheet);
    // The suggested file name and the print job name come from the same helper, so both are named
    // after the sheet.
    const std::optional<QString> path = co_await FileDialogService::instance().choosePathToSave(title, name);
    if (path)
        co_await writeFileAtomically(*path, std::move(pdf));
}

QCoro::Task<void> printSheetReport(AthleteSheet sheet, std::optional<QByteArray> logoBytes) {
    PdfExportService exporter;
    QByteArray pdf = co_await exporter.build(sheet, std::move(logoBytes));
    const QString jobName = pdf::pdfExportFileName(sheet);
    co_await PrintService::instance().printPdf(std::move(pdf), jobName);
}

} // namespace deduvere
