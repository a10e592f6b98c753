// The sheets as a CSV table for a spreadsheet, from the home screen's toolbar.

#include "core/analysis/csv_export.h"
#include "core/platform/async/next_signal.h"
#include "core/platform/file_dialog_service.h"
#include "ui/home/home_screen.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// True once written; false when the dialog is cancelled.
QCoro::Task<bool> saveCsv(QByteArray bytes) {
    const QString title = u"Esporta CSV"_s;
    const QString name = u"deduvere_schede.csv"_s;
    // Named tasks: g++ 12 mishandles a task awaited as a temporary.
    QCoro::Task<std::optional<QString>> saving =
        FileDialogService::instance().saveFile(title, name, std::move(bytes));
    const std::optional<QString> path = co_await saving;
    co_return path.has_value();
}

// Made on the UI thread, which edits the sheets, a few sheets at a time with a pause for the
// event loop in between, so that thousands of sheets leave the window responsive.
QCoro::Task<bool> writeCsvOf(SheetList sheets) {
    SheetsCsvWriter writer;
    for (size_t i = 0; i < sheets.size(); ++i) {
        writer.add(*sheets[i]);
        if ((i + 1) % 100 == 0) {
            QTimer pause;
            pause.setSingleShot(true);
            NextSignal elapsed(&pause, &QTimer::timeout);
            pause.start(0);
            co_await elapsed;
        }
    }
    QCoro::Task<bool> saving = saveCsv(writer.bytes());
    co_return co_await saving;
}

} // namespace

QCoro::Task<void> HomeScreen::exportCsv() {
    const QString done = u"Schede esportate in CSV"_s;
    QCoro::Task<bool> exporting = runBackupAction(writeCsvOf(sheets_), done);
    co_await exporting;
}

} // namespace deduvere
