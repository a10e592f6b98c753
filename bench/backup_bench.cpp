// Backup export and import of 1,000 sheets with 500 KB photos each, beside `openssl dgst -sha256`
// over the same file (the floor for one pass over it).
// Usage: backup_bench --phase=export|import  (one phase per process, so each peak RSS is its own)

#include "bench_support.h"
#include "database/app_database.h"
#include "services/database_backup_service.h"
#include "sheet_generator.h"
#include "support/await_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace deduvere;
using namespace deduvere::bench;

namespace {

// 500 * 1000 is 500 KB in decimal units, so 1,000 sheets carry about 500 MB of photos before any
// other data in the backup.
constexpr int sheetCount = 1000;
constexpr qsizetype photoBytes = 500 * 1000;

// Wall time of a shell running openssl over the file, with process start included and the digest
// discarded; the exit status is not looked at, so a failed run still gives a time.
double opensslSeconds(const QString& path) {
    QElapsedTimer timer;
    timer.start();
    QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("openssl dgst -sha256 '%1' > /dev/null").arg(path)});
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// Megabytes are decimal (1e6) while peak RSS is in MiB, so the ratio turns MiB back into bytes: a
// 500 MB file with a 750 MiB peak gives 750 * 1048576 / 5e8, about 1.57x.
void report(const char* phase, qsizetype fileBytes, double seconds, double opensslTime) {
    const double megabytes = static_cast<double>(fileBytes) / 1e6;
    std::printf("%s: file %.0f MB, %.2f s, %.0f MB/s; openssl dgst -sha256 %.2f s, %.0f MB/s; peak RSS %.0f MiB "
                "(%.2fx the file)\n",
                phase, megabytes, seconds, megabytes / seconds, opensslTime, megabytes / opensslTime,
                peakResidentMiB(), peakResidentMiB() * 1048576.0 / static_cast<double>(fileBytes));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // Any argument list without exactly --phase=import, including none, runs the export.
    const bool import = QCoreApplication::arguments().contains(QStringLiteral("--phase=import"));
    const QString folder = QDir::temp().absoluteFilePath(QStringLiteral("deduvere-backup-bench"));
    const QString backupPath = folder + QStringLiteral("/backup.zav");
    QDir().mkpath(folder);
    // Both phases run in this one folder, so the import process finds the backup.zav the export
    // process left.
    QDir::setCurrent(folder);
    DatabaseBackupService service;

    if (!import) {
        // Removed first, so that nothing from an earlier run stays behind if this export stops
        // before writing.
        QFile::remove(backupPath);
        generateDatabase(QDir::current().absoluteFilePath(QStringLiteral("databases/deduvere.sqlite")), sheetCount, photoBytes);
        QElapsedTimer timer;
        timer.start();
        // The timer covers only building the bytes in memory; writing them to disk below is
        // outside it.
        const QByteArray file = test::awaitTask(service.backupFile(), std::chrono::minutes(10));
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        QFile out(backupPath);
        out.open(QIODevice::WriteOnly);
        out.write(file);
        out.close();
        report("export", file.size(), seconds, opensslSeconds(backupPath));
        return 0;
    }

    // Into a database without those sheets, so that every one of them is added.
    const auto database = test::awaitTask(AppDatabase::instance().connection());
    // Emptying the sheets and then rebuilding the file with VACUUM gives the merge a database that
    // has none of the backup's sheets.
    test::awaitTask(database->execute(QStringLiteral("DELETE FROM athlete_sheets")));
    test::awaitTask(database->execute(QStringLiteral("VACUUM")));
    QFile in(backupPath);
    in.open(QIODevice::ReadOnly);
    // Read whole before the timer starts, so disk reading is not timed; the size is kept because
    // the buffer is moved away below.
    QByteArray file = in.readAll();
    const qsizetype size = file.size();
    QElapsedTimer timer;
    timer.start();
    // Both reading the payload and merging it are timed; each buffer is moved into the next call
    // rather than kept here.
    auto payload = test::awaitTask(service.readBackupFile(std::move(file)), std::chrono::minutes(10));
    const int added = test::awaitTask(service.mergeBackup(std::move(payload)), std::chrono::minutes(10));
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    std::printf("import added %d sheets\n", added);
    report("import", size, seconds, opensslSeconds(backupPath));
    return 0;
}
