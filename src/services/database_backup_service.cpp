/*
 * Coordinates export and import of the database across threads. Table reads and writes go through
 * the database connection's run and transaction. Encryption, decryption and parsing go to
 * runOffThread, which rethrows worker errors in the awaiting coroutine. Export reads every table
 * into a buffer with room kept at the front for the envelope header, encrypts that buffer in place
 * and gives the bytes to the save dialog. Import takes bytes from the open dialog, decrypts and
 * parses them, then prepares a merge plan with a plain run and applies it in a transaction.
 */
#include "services/database_backup_service.h"

#include "database/app_database.h"
#include "services/backup_merge.h"
#include "services/file_dialog_service.h"
#include "services/off_thread.h"

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// Reserved at the front of the payload so that encryptInPlace can write the envelope header there.
constexpr qsizetype envelopeHeader = ZavBackupCodec::headerSize;

FileFilter backupFileFilter() { return {u"Custom"_s, {u"*.zav"_s}}; }

} // namespace

DatabaseBackupService::DatabaseBackupService(std::shared_ptr<const ZavBackupCodec> codec)
    : codec_(std::move(codec)) {}

QCoro::Task<QByteArray> DatabaseBackupService::backupFile() {
    const auto database = co_await AppDatabase::instance().connection();
    auto readTables = [](SqlSession& session) { return writeBackupPayload(session, envelopeHeader); };
    QByteArray tables = co_await database->run(std::move(readTables));
    // The buffers sit behind shared pointers because the work travels in a copyable std::function,
    // and its result is read back here after the thread ends.
    auto payload = std::make_shared<QByteArray>(std::move(tables));
    auto file = std::make_shared<QByteArray>();
    std::function<void()> encrypt = [codec = codec_, payload, file] {
        *file = codec->encryptInPlace(std::move(*payload));
    };
    co_await runOffThread(std::move(encrypt));
    co_return std::move(*file);
}

QCoro::Task<std::shared_ptr<BackupPayload>> DatabaseBackupService::readBackupFile(QByteArray file) {
    // Holds the parsed payload, which the worker fills and the coroutine returns once runOffThread
    // completes.
    auto payload = std::make_shared<std::shared_ptr<BackupPayload>>();
    auto bytes = std::make_shared<QByteArray>(std::move(file));
    std::function<void()> read = [codec = codec_, bytes, payload] {
        QByteArray text = codec->decrypt(std::move(*bytes));
        *payload = BackupPayload::parse(std::move(text));
    };
    co_await runOffThread(std::move(read));
    co_return *payload;
}

QCoro::Task<int> DatabaseBackupService::mergeBackup(std::shared_ptr<BackupPayload> payload) {
    const auto database = co_await AppDatabase::instance().connection();
    // Planning and applying are two separate calls. The payload and the plan are shared so that
    // the second lambda sees exactly what the first one prepared.
    auto prepare = [payload](SqlSession& session) { return prepareMerge(session, *payload); };
    MergePlan prepared = co_await database->run(std::move(prepare));
    auto plan = std::make_shared<MergePlan>(std::move(prepared));
    auto apply = [payload, plan](SqlSession& session) { return applyMerge(session, *payload, *plan); };
    co_return co_await database->transaction(std::move(apply));
}

QCoro::Task<bool> DatabaseBackupService::exportDatabase() {
    QByteArray file = co_await backupFile();
    const QString title = u"Esporta database"_s;
    const QString proposedName = u"deduvere_backup.zav"_s;
    const std::optional<QString> path =
        co_await FileDialogService::instance().saveFile(title, proposedName, std::move(file));
    // The bytes go to the save dialog together with the proposed name; when no path comes back,
    // the export counts as cancelled.
    co_return path.has_value();
}

QCoro::Task<bool> DatabaseBackupService::importDatabase() {
    const QString title = u"Importa database"_s;
    FileFilter backups = backupFileFilter();
    std::optional<QByteArray> file = co_await FileDialogService::instance().openFile(title, std::move(backups));
    if (!file)
        co_return false;
    // A file that cannot be decrypted or parsed throws here, so false means only that the dialog
    // was cancelled.
    std::shared_ptr<BackupPayload> payload = co_await readBackupFile(std::move(*file));
    co_await mergeBackup(std::move(payload));
    co_return true;
}

} // namespace deduvere
