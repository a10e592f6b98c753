// Backup export and import on the full path (file written and read), of sheets with 500 KB
// photos each, beside `openssl dgst -sha256` over the same file (the floor for one pass over it).
// Usage: backup_bench --phase=export|import [--sheets=N, default 1000; 3000 make a 2 GB file]
//        backup_bench --phase=zeros [--megabytes=N, default 100]: imports a payload that is
//        mostly an ignored member of N MB of zeros, for the memory a reader needs for it.
//        --password: export and import lock the file with a password (scrypt at the default
//        cost, then AES-256-GCM chunks); the time includes the key derivation.
//        backup_bench --phase=kdf: the key derivation alone, five times.
//        backup_bench --phase=keystream: the keystream and the tag of the backup without password
//        alone, on one thread, over 256 MiB in memory, by the CPU time they take.
// One phase per process, so that each peak RSS is its own.

#include "bench_support.h"
#include "core/backup/database_backup_service.h"
#include "core/backup/envelope/backup_key.h"
#include "core/backup/envelope/zav_backup_codec.h"
#include "core/storage/app_database.h"
#include "sheet_generator.h"
#include "support/await_task.h"
#include "support/sql_jobs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

using namespace deduvere;
using namespace deduvere::bench;
using namespace Qt::StringLiterals;

namespace {

int option(const QString& name, int fallback) {
    for (const QString& argument : QCoreApplication::arguments())
        if (argument.startsWith(u"--"_s + name + u"="_s))
            return argument.section(QLatin1Char('='), 1).toInt();
    return fallback;
}

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

qint64 fileSize(const QString& path) {
    return QFileInfo(path).size();
}

double opensslSeconds(const QString& path) {
    QElapsedTimer timer;
    timer.start();
    QProcess::execute(
        QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("openssl dgst -sha256 '%1' > /dev/null").arg(path)});
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// User and system CPU seconds of the process so far.
std::pair<double, double> processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

void report(const char* phase, qsizetype fileBytes, double seconds, std::pair<double, double> cpuBefore,
            double opensslTime) {
    const auto [user, system] = processCpuSeconds();
    const double megabytes = static_cast<double>(fileBytes) / 1e6;
    std::printf(
        "%s: file %.0f MB, %.2f s, %.0f MB/s (CPU %.2f s user, %.2f s system); openssl dgst -sha256 %.2f s, "
        "%.0f MB/s; peak RSS %.0f MiB (%.2fx the file)\n",
        phase, megabytes, seconds, megabytes / seconds, user - cpuBefore.first, system - cpuBefore.second,
        opensslTime, megabytes / opensslTime, peakResidentMiB(),
        peakResidentMiB() * 1048576.0 / static_cast<double>(fileBytes));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString folder = QDir::temp().absoluteFilePath(QStringLiteral("deduvere-backup-bench"));
    const QString backupPath = folder + QStringLiteral("/backup.zav");
    QDir().mkpath(folder);
    QDir::setCurrent(folder);
    DatabaseBackupService service;
    const auto minutes = std::chrono::minutes(30);
    const bool locked = arguments.contains(u"--password"_s);
    const SecretBytes password = SecretBytes::fromText(u"arco-ricurvo-70-metri"_s);

    if (arguments.contains(u"--phase=kdf"_s)) {
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer timer;
            timer.start();
            const std::optional<SecretBytes> key =
                deriveBackupKey(password, QByteArray(16, 'x'), defaultKdfParameters);
            std::printf("kdf: scrypt N = 2^%d, r = %u, p = %u: %.3f s%s\n", defaultKdfParameters.log2N,
                        defaultKdfParameters.r, defaultKdfParameters.p,
                        static_cast<double>(timer.nsecsElapsed()) / 1e9, key ? "" : " (refused)");
        }
        std::printf("kdf: peak RSS %.0f MiB\n", peakResidentMiB());
        return 0;
    }

    if (arguments.contains(u"--phase=keystream"_s)) {
        const ZavBackupCodec codec;
        const QByteArray nonce(16, 'n');
        QByteArray piece(512 * 1024, 'x');
        constexpr int pieces = 512;
        const double megabytes = pieces * static_cast<double>(piece.size()) / 1e6;
        const double keystreamStart = threadCpuSeconds();
        for (int i = 0; i < pieces; ++i)
            codec.applyKeystream(piece.data(), piece.size(), nonce, qint64(i) * piece.size());
        const double keystreamSeconds = threadCpuSeconds() - keystreamStart;
        HmacSha256::Stream tag(codec.authentication());
        const double tagStart = threadCpuSeconds();
        for (int i = 0; i < pieces; ++i)
            tag.update(piece);
        tag.finish();
        const double tagSeconds = threadCpuSeconds() - tagStart;
        std::printf("keystream: %.0f MB per CPU second; tag: %.0f MB per CPU second\n",
                    megabytes / keystreamSeconds, megabytes / tagSeconds);
        return 0;
    }

    if (arguments.contains(u"--phase=zeros"_s)) {
        // Written piece by piece, so that this process holds no more than the reader needs.
        const QString zerosPath = folder + QStringLiteral("/zeros.zav");
        const ZavBackupCodec codec;
        ZavStreamEncryptor encryptor(codec);
        QFile out(zerosPath);
        out.open(QIODevice::WriteOnly);
        out.write(encryptor.header());
        auto put = [&](QByteArray piece) {
            encryptor.encrypt(piece.data(), piece.size());
            out.write(piece);
        };
        put(R"({"format":1,"x":[0)");
        QByteArray zeros;
        for (int i = 0; i < (1 << 19); ++i)
            zeros.append(",0");
        for (qint64 written = 0; written < qint64(option(u"megabytes"_s, 100)) * 1000000;
             written += zeros.size())
            put(zeros);
        put(R"(],"athlete_sheets":[],"athlete_fields":[],"settings":[]})");
        out.write(encryptor.finish());
        out.close();
        zeros = QByteArray();
        const double before = peakResidentMiB();
        QElapsedTimer timer;
        timer.start();
        test::awaitTask(service.importBackupFile(zerosPath), minutes);
        std::printf("zeros: file %.0f MB, %.2f s; peak RSS %.0f MiB (%.0f MiB before the import)\n",
                    static_cast<double>(fileSize(zerosPath)) / 1e6,
                    static_cast<double>(timer.nsecsElapsed()) / 1e9, peakResidentMiB(), before);
        return 0;
    }

    if (!arguments.contains(u"--phase=import"_s)) {
        QFile::remove(backupPath);
        generateDatabase(QDir::current().absoluteFilePath(QStringLiteral("databases/deduvere.sqlite")),
                         option(u"sheets"_s, 1000), qsizetype(option(u"photo-kb"_s, 500)) * 1000);
        const auto cpuBefore = processCpuSeconds();
        QElapsedTimer timer;
        timer.start();
        if (locked)
            test::awaitTask(service.writeProtectedBackupFile(backupPath, password), minutes);
        else
            test::awaitTask(service.writeBackupFile(backupPath), minutes);
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        report(locked ? "export with password" : "export", fileSize(backupPath), seconds, cpuBefore,
               opensslSeconds(backupPath));
        return 0;
    }

    // Into a database without those sheets, so that every one of them is added.
    const auto database = test::awaitTask(AppDatabase::instance().connection());
    test::awaitTask(test::executeSql(*database, QStringLiteral("DELETE FROM athlete_sheets")), minutes);
    test::awaitTask(test::executeSql(*database, QStringLiteral("VACUUM")), minutes);
    const auto cpuBefore = processCpuSeconds();
    QElapsedTimer timer;
    timer.start();
    const QStringList added =
        locked ? test::awaitTask(service.importProtectedBackupFile(backupPath, password), minutes)
               : test::awaitTask(service.importBackupFile(backupPath), minutes);
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    std::printf("import added %d sheets\n", static_cast<int>(added.size()));
    report(locked ? "import with password" : "import", fileSize(backupPath), seconds, cpuBefore,
           opensslSeconds(backupPath));
    return 0;
}
