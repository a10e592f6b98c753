// The sheets as a CSV table for a spreadsheet, from the home screen's toolbar.

#include "screens/home_screen.h"
#include "services/csv_export.h"
#include "services/file_dialog_service.h"
#include "services/off_thread.h"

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

// The table is made off the UI thread from copies taken here, which share their texts, so that
// many sheets keep the window responsive and later edits do not reach into the export.
QCoro::Task<bool> writeCsvOf(SheetList sheets) {
    auto copies = std::make_shared<SheetList>();
    copies->reserve(sheets.size());
    for (const auto& sheet : sheets)
        copies->push_back(std::make_shared<AthleteSheet>(*sheet));
    auto bytes = std::make_shared<QByteArray>();
    std::function<void()> work = [copies, bytes] { *bytes = sheetsCsv(*copies); };
    QCoro::Task<void> making = runOffThread(std::move(work));
    co_await making;
    QCoro::Task<bool> saving = saveCsv(std::move(*bytes));
    co_return co_await saving;
}

} // namespace

QCoro::Task<void> HomeScreen::exportCsv() {
    const QString done = u"Schede esportate in CSV"_s;
    QCoro::Task<bool> exporting = runBackupAction(writeCsvOf(sheets_), done);
    co_await exporting;
}

} // namespace deduvere
