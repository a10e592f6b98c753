// The sheets as a CSV table for a spreadsheet, from the home screen's toolbar.

#include "core/analysis/csv_export.h"
#include "core/platform/file_dialog_service.h"
#include "ui/home/home_screen.h"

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

// The sheets are read a batch at a time, without their photos, in the order of the list; only
// the table grows with the number of sheets.
QCoro::Task<bool> writeCsvOf(QStringList ids) {
    constexpr qsizetype batchSize = 100;
    AthleteRepository repository;
    SheetsCsvWriter writer;
    for (qsizetype from = 0; from < ids.size(); from += batchSize) {
        QCoro::Task<SheetList> reading = repository.findEach(ids.mid(from, batchSize), SheetParts::WithoutPhoto);
        const SheetList batch = co_await reading;
        for (const auto& sheet : batch)
            writer.add(*sheet);
    }
    QCoro::Task<bool> saving = saveCsv(writer.bytes());
    co_return co_await saving;
}

} // namespace

QCoro::Task<void> HomeScreen::exportCsv() {
    const QString done = u"Schede esportate in CSV"_s;
    QStringList ids;
    for (const auto& summary : summaries_)
        ids << summary->id();
    QCoro::Task<bool> exporting = runBackupAction(writeCsvOf(std::move(ids)), done);
    co_await exporting;
}

} // namespace deduvere
