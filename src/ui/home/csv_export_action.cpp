#include "ui/home/csv_export_action.h"

#include "core/analysis/csv_export.h"
#include "core/platform/async/action_result.h"
#include "core/platform/file_io.h"
#include "core/storage/athlete_repository.h"
#include "ui/home/home_messages.h"
#include "ui/kit/transient_message.h"
#include "ui/platform/file_dialog_service.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// True once written; false when the dialog is cancelled.
QCoro::Task<bool> saveCsv(QByteArray bytes) {
    const QString title = u"Esporta CSV"_s;
    const QString name = u"deduvere_schede.csv"_s;
    const std::optional<QString> path = co_await FileDialogService::instance().choosePathToSave(title, name);
    if (!path)
        co_return false;
    co_await writeFileAtomically(*path, std::move(bytes));
    co_return true;
}

// The sheets are read a batch at a time, without their photos, in the order of the list; only
// the table grows with the number of sheets.
QCoro::Task<bool> writeCsvOf(QStringList ids) {
    constexpr qsizetype batchSize = 100;
    AthleteRepository repository;
    SheetsCsvWriter writer;
    for (qsizetype from = 0; from < ids.size(); from += batchSize) {
        const SheetList batch =
            co_await repository.findEach(ids.mid(from, batchSize), SheetParts::WithoutPhoto);
        for (const auto& sheet : batch)
            writer.add(*sheet);
    }
    co_return co_await saveCsv(writer.bytes());
}

} // namespace

QCoro::Task<void> exportSheetsCsv(QWidget* screen, QStringList ids) {
    QPointer<QWidget> context = screen;
    const ActionResult<bool> exported = co_await resultOf(writeCsvOf(std::move(ids)));
    if (context && showFileActionFailure(context, exported.failure) && *exported.value)
        showTransientMessage(context, u"Schede esportate in CSV"_s);
}

} // namespace deduvere
