// The sheets as a CSV table for a spreadsheet, from the home screen's toolbar.

#include "screens/home_screen.h"
#include "services/csv_export.h"
#include "services/file_dialog_service.h"

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// True once written; false when the dialog is cancelled.
QCoro::Task<bool> saveCsv(QByteArray bytes) {
    const QString title = u"Esporta CSV"_s;
    const QString name = u"deduvere_schede.csv"_s;
    const std::optional<QString> path = co_await FileDialogService::instance().saveFile(title, name, std::move(bytes));
    co_return path.has_value();
}

} // namespace

QCoro::Task<void> HomeScreen::exportCsv() {
    const QString done = u"Schede esportate in CSV"_s;
    co_await runBackupAction(saveCsv(sheetsCsv(sheets_)), done);
}

} // namespace deduvere
