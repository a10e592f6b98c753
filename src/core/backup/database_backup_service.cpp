#include "core/backup/database_backup_service.h"

#include "core/backup/envelope/backup_streams.h"
#include "core/backup/envelope/protected_backup_streams.h"
#include "core/backup/payload/backup_merge.h"
#include "core/platform/async/off_thread.h"
#include "core/storage/app_database.h"
#include "core/storage/disk_writeback.h"

#include <QTimer>
#include <openssl/crypto.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// During an import the database file is handed to the disk every so many payload pieces.
constexpr int writebackPieces = 32;

// Runs backup work on a pool thread. OpenSSL keeps state per thread and frees it when the thread
// ends; its own clean-up at exit runs before the pool's, which would orphan that of idle threads.
template <typename Work> auto runCryptoOffThread(Work work) {
    auto freeingOpenSslState = [work = std::move(work)]() mutable {
        const struct FreeAfterwards {
            ~FreeAfterwards() { OPENSSL_thread_stop(); }
        } freeAfterwards;
        return work();
    };
    return runOffThread(std::move(freeingOpenSslState));
}

// Tells the share done every tenth of a second while it lives, on the thread that made it.
class ProgressTicker {
public:
    ProgressTicker(const StreamProgress& progress, ProgressReport report) {
        if (!report)
            return;
        QObject::connect(&timer_, &QTimer::timeout,
                         [&progress, report = std::move(report)] { report(progress.percent()); });
        timer_.start(100);
    }

private:
    QTimer timer_;
};

// Reads everything the queue still holds, so that its producer runs to its end and reports
// what it found on the way.
void drain(ChunkQueue& queue) {
    try {
        while (queue.pop()) {
        }
    } catch (const StreamInterrupted&) {
    }
}

void mergeFromQueue(ChunkQueue& queue, BackupMerge& merging, DiskWriteback& writeback) {
    int pieces = 0;
    readBackupPayload(
        [&] {
            if (++pieces % writebackPieces == 0)
                writeback.start();
            return queue.pop();
        },
        merging);
}

// The payload read once more, on a thread of its own, inside the merge's transaction; a fault of
// the file itself explains any error of the merge.
void mergeAgain(const std::function<void(ChunkQueue&)>& decrypt, BackupMerge& merging,
                DiskWriteback& writeback) {
    ChunkQueue queue;
    std::exception_ptr readError;
    std::thread reader([&] {
        try {
            decrypt(queue);
        } catch (...) {
            readError = std::current_exception();
        }
    });
    std::exception_ptr mergeError;
    try {
        mergeFromQueue(queue, merging, writeback);
    } catch (...) {
        mergeError = std::current_exception();
        drain(queue);
    }
    reader.join();
    if (readError)
        std::rethrow_exception(readError);
    if (mergeError)
        std::rethrow_exception(mergeError);
}

} // namespace

// What the threads of one export or import share.
struct DatabaseBackupService::Pipeline {
    ChunkQueue queue;
    StreamProgress progress;
};

DatabaseBackupService::DatabaseBackupService(std::shared_ptr<const ZavBackupCodec> codec)
    : codec_(std::move(codec)) {}

BackupStopped::BackupStopped()
    : AppError(u"Backup interrotto"_s) {}

QCoro::Task<int> DatabaseBackupService::writeBackupFile(QString path, ProgressReport progress,
                                                        std::stop_token stop) {
    auto pipeline = std::make_shared<Pipeline>();
    const ProgressTicker ticker(pipeline->progress, std::move(progress));
    std::function<void()> write = [codec = codec_, pipeline, path] {
        encryptIntoFile(*codec, pipeline->queue, path, pipeline->progress);
    };
    co_return co_await writeFile(pipeline, std::move(write), std::move(stop));
}

QCoro::Task<int> DatabaseBackupService::writeProtectedBackupFile(QString path, SecretBytes password,
                                                                 ProgressReport progress, KdfParameters kdf,
                                                                 std::stop_token stop) {
    auto pipeline = std::make_shared<Pipeline>();
    const ProgressTicker ticker(pipeline->progress, std::move(progress));
    auto derive = [kdf, password = std::move(password)] { return ProtectedBackupKey::create(password, kdf); };
    const ProtectedBackupKey key = co_await runCryptoOffThread(std::move(derive));
    std::function<void()> write = [key, pipeline, path] {
        encryptIntoFile(key, pipeline->queue, path, pipeline->progress);
    };
    co_return co_await writeFile(pipeline, std::move(write), std::move(stop));
}

QCoro::Task<int> DatabaseBackupService::writeFile(std::shared_ptr<Pipeline> pipeline,
                                                  std::function<void()> write, std::stop_token stop) {
    const auto database = co_await AppDatabase::instance().connection();
    QCoro::Task<void> writing = runCryptoOffThread(std::move(write));
    auto produce = [pipeline, stop](SqlSession& session) {
        try {
            auto handOn = [&](QByteArray piece) {
                if (stop.stop_requested()) {
                    // The writer drops its unfinished file instead of completing it.
                    pipeline->queue.fail();
                    return false;
                }
                return pipeline->queue.push(std::move(piece));
            };
            const int leftOut = writeBackupPayload(
                session, [&](qint64 estimate) { pipeline->progress.total = estimate; }, handOn);
            pipeline->queue.finish();
            return leftOut;
        } catch (...) {
            pipeline->queue.fail();
            throw;
        }
    };
    std::exception_ptr readError;
    int leftOut = 0;
    try {
        leftOut = co_await database->run(std::move(produce));
    } catch (...) {
        readError = std::current_exception();
    }
    std::exception_ptr writeError;
    try {
        co_await writing;
    } catch (...) {
        writeError = std::current_exception();
    }
    if (readError)
        std::rethrow_exception(readError);
    if (writeError && stop.stop_requested())
        throw BackupStopped();
    if (writeError)
        std::rethrow_exception(writeError);
    co_return leftOut;
}

QCoro::Task<QStringList> DatabaseBackupService::importBackupFile(QString path, ProgressReport progress) {
    auto pipeline = std::make_shared<Pipeline>();
    const ProgressTicker ticker(pipeline->progress, std::move(progress));
    auto check = [codec = codec_, pipeline, path] {
        return checkBackupFile(*codec, path, pipeline->progress);
    };
    // Nothing of the file is decrypted, let alone stored, before its tag has been checked.
    const std::uint32_t fingerprint = co_await runCryptoOffThread(std::move(check));
    std::function<void(ChunkQueue&)> decrypt = [codec = codec_, pipeline, path,
                                                fingerprint](ChunkQueue& queue) {
        decryptFromFile(*codec, path, fingerprint, queue, pipeline->progress);
    };
    co_return co_await mergeFile(pipeline, std::move(decrypt));
}

QCoro::Task<QStringList> DatabaseBackupService::importProtectedBackupFile(QString path, SecretBytes password,
                                                                          ProgressReport progress) {
    auto pipeline = std::make_shared<Pipeline>();
    const ProgressTicker ticker(pipeline->progress, std::move(progress));
    auto unlock = [path, password = std::move(password)] { return unlockBackupFile(path, password); };
    const ProtectedBackupKey key = co_await runCryptoOffThread(std::move(unlock));
    // Every chunk is checked before its rows reach the merge, whose one transaction is rolled
    // back when a later chunk fails or the file ends early.
    std::function<void(ChunkQueue&)> decrypt = [key, pipeline, path](ChunkQueue& queue) {
        decryptFromFile(key, path, queue, pipeline->progress);
    };
    co_return co_await mergeFile(pipeline, std::move(decrypt));
}

QCoro::Task<QStringList> DatabaseBackupService::mergeFile(std::shared_ptr<Pipeline> pipeline,
                                                          std::function<void(ChunkQueue&)> decrypt) {
    const auto database = co_await AppDatabase::instance().connection();
    std::function<void()> firstReading = [pipeline, decrypt] { decrypt(pipeline->queue); };
    QCoro::Task<void> decrypting = runCryptoOffThread(std::move(firstReading));
    auto merge = [pipeline, decrypt](SqlSession& session) {
        try {
            BackupMerge merging(session);
            DiskWriteback writeback(session);
            mergeFromQueue(pipeline->queue, merging, writeback);
            if (merging.needsSecondReading()) {
                merging.startSecondReading();
                mergeAgain(decrypt, merging, writeback);
            }
            writeback.finish();
            return merging.added();
        } catch (...) {
            drain(pipeline->queue);
            throw;
        }
    };
    std::exception_ptr mergeError;
    QStringList added;
    try {
        added = co_await database->transaction(std::move(merge));
    } catch (...) {
        mergeError = std::current_exception();
    }
    // A transaction that could not begin never ran the merge: the reading side, waiting for it
    // with a full queue, is let go.
    pipeline->queue.abandon();
    // A fault of the file itself (tag, UTF-8, reading) explains any error of the merge.
    co_await decrypting;
    if (mergeError)
        std::rethrow_exception(mergeError);
    co_return added;
}

QCoro::Task<bool> DatabaseBackupService::isProtectedFile(QString path) {
    auto look = [path] { return isProtectedBackupFile(path); };
    co_return co_await runOffThread(std::move(look));
}

QCoro::Task<QStringList> DatabaseBackupService::importFile(QString path, std::optional<SecretBytes> password,
                                                           ProgressReport progress) {
    if (!password)
        co_return co_await importBackupFile(std::move(path), std::move(progress));
    QCoro::Task<QStringList> importing =
        importProtectedBackupFile(std::move(path), std::move(*password), std::move(progress));
    password.reset(); // the password lives on in the task only
    co_return co_await importing;
}

} // namespace deduvere
