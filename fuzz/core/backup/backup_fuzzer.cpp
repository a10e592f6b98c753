// libFuzzer target: decrypt, decode and merge a backup into a database of its own.
// The first input byte chooses what the rest is: 0, a whole backup file (almost always refused
// by the tag check); anything else, a payload that is first encrypted, so that the JSON reader
// and the merge see the fuzzer's bytes.

#include "core/backup/database_backup_service.h"
#include "core/errors.h"
#include "core/storage/app_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

using namespace deduvere;

namespace {

// Plain coroutines, no templates of our own: clang 14 fails on coroutines it must emit as
// inline functions once sanitizers are on ("Cannot represent a difference across sections").
QCoro::Task<void> openDatabase(std::shared_ptr<Database>* database, bool* done) {
    *database = co_await AppDatabase::instance().connection();
    *done = true;
}

QCoro::Task<void> readAndMerge(DatabaseBackupService* service, QString path, bool* done) {
    try {
        co_await service->importBackupFile(std::move(path));
    } catch (const AppError&) {
        // Refused input: the expected outcome for almost every case.
    }
    *done = true;
}

QCoro::Task<void> execute(std::shared_ptr<Database> database, QString sql, bool* done) {
    co_await database->execute(std::move(sql));
    *done = true;
}

void spinUntil(const bool& done) {
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

struct Harness {
    Harness() {
        static int argc = 1;
        static char name[] = "backup_fuzzer";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QCoreApplication>(argc, argv);
        QDir::setCurrent(folder.path());
        bool done = false;
        auto opening = openDatabase(&database, &done);
        spinUntil(done);
        // A scratch database: no waiting for the disk on every commit.
        bool fast = false;
        auto configuring = execute(database, QStringLiteral("PRAGMA synchronous = OFF"), &fast);
        spinUntil(fast);
    }

    QTemporaryDir folder;
    std::unique_ptr<QCoreApplication> application;
    std::shared_ptr<Database> database;
    ZavBackupCodec codec;
    DatabaseBackupService service;
    int runs = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness harness;
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    const QByteArray file = data[0] == 0 ? rest : harness.codec.encrypt(rest);
    const QString path = harness.folder.filePath(QStringLiteral("input.zav"));
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
            std::abort();
    }
    bool done = false;
    auto running = readAndMerge(&harness.service, path, &done);
    spinUntil(done);
    // Keeps the database small, so that every run costs about the same.
    if (++harness.runs % 500 == 0) {
        bool cleared = false;
        auto clearing = execute(harness.database, QStringLiteral("DELETE FROM athlete_sheets"), &cleared);
        spinUntil(cleared);
    }
    return 0;
}
