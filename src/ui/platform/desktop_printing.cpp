/*
 * Prints a PDF by letting Qt's print dialog choose the printer and options, then sending the bytes
 * unchanged to CUPS as one job rather than drawing them through QPrinter. An accepted dialog with
 * an output file set writes the bytes to that file instead. The options read from the printer are
 * turned into CUPS names and values, and the blocking CUPS calls run off the UI thread.
 */
#include "ui/platform/desktop_printing.h"

#include "core/errors.h"
#include "core/platform/async/next_signal.h"
#include "core/platform/async/off_thread.h"
#include "core/platform/file_io.h"

#include <QApplication>
#include <QPageSize>
#include <QPointer>
#include <QPrintDialog>
#include <cups/cups.h>

using namespace Qt::StringLiterals;

namespace deduvere {

QString cupsSides(QPrinter::DuplexMode duplex) {
    switch (duplex) {
    case QPrinter::DuplexNone:
        break;
    case QPrinter::DuplexShortSide:
        return u"two-sided-short-edge"_s;
    case QPrinter::DuplexLongSide:
    case QPrinter::DuplexAuto: // the report is portrait: bound on its long edge
        return u"two-sided-long-edge"_s;
    }
    return u"one-sided"_s;
}

PrintOptions printOptionsOf(const QPrinter& printer) {
    PrintOptions options;
    options.copies = printer.copyCount();
    // Page ranges are filled only when the user picked a range; otherwise the field stays empty
    // and no page-ranges option is sent.
    if (printer.printRange() == QPrinter::PageRange)
        options.pageRanges = printer.pageRanges().toString();
    options.sides = cupsSides(printer.duplex());
    return options;
}

void submitPdfToCups(const QByteArray& pdf, const QString& printer, const QString& jobName,
                     const PrintOptions& options) {
    const QByteArray queue = printer.toUtf8();
    const QByteArray title = jobName.toUtf8();
    int count = 0;
    // cupsAddOption grows the array and returns the new count, so each call is fed the previous
    // count; the array is freed right after the job is created, before any failure can throw.
    cups_option_t* cupsOptions = nullptr;
    count = cupsAddOption("copies", QByteArray::number(options.copies).constData(), count, &cupsOptions);
    count = cupsAddOption("sides", options.sides.toUtf8().constData(), count, &cupsOptions);
    if (!options.pageRanges.isEmpty())
        count = cupsAddOption("page-ranges", options.pageRanges.toUtf8().constData(), count, &cupsOptions);
    const int job =
        cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), title.constData(), count, cupsOptions);
    cupsFreeOptions(count, cupsOptions);
    if (job == 0)
        throw AppError(QString::fromUtf8(cupsLastErrorString()));
    // The three calls run in order and stop at the first failure; the error text is saved before
    // cupsCancelJob, so the message thrown is the failing call's.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, title.constData(), CUPS_FORMAT_PDF, 1) !=
            HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData(), static_cast<size_t>(pdf.size())) !=
            HTTP_STATUS_CONTINUE ||
        cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData()) != IPP_STATUS_OK) {
        const QString message = QString::fromUtf8(cupsLastErrorString());
        cupsCancelJob(queue.constData(), job);
        throw AppError(message);
    }
}

QCoro::Task<void> DesktopPrinting::printPdf(QByteArray pdf, QString jobName) {
    // The dialog edits this printer in place, so the choices read after it closes are the user's.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setDocName(jobName);
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), QApplication::activeWindow());
    dialog->open();
    NextSignal finished(dialog.data(), &QDialog::finished);
    const std::optional<int> result = co_await finished;
    if (dialog)
        dialog->deleteLater();
    if (result != QDialog::Accepted)
        co_return; // a cancelled dialog prints nothing
    const QString file = printer->outputFileName();
    if (!file.isEmpty()) {
        co_await writeFileAtomically(file, std::move(pdf));
        co_return;
    }
    const QString queue = printer->printerName();
    const PrintOptions options = printOptionsOf(*printer);
    // The lambda holds its own copies of the bytes, queue, name and options for the worker thread.
    auto submit = [pdf, queue, jobName, options] {
        submitPdfToCups(pdf, queue, jobName, options);
    };
    co_await runOffThread(std::move(submit));
}

} // namespace deduvere
