// Sheet loading and saving against bare SQLite on the same file.
// Usage: storage_bench --sheets=N [benchmark flags]

#include "bench_support.h"
#include "core/storage/app_database.h"
#include "core/storage/athlete_repository.h"
#include "sheet_generator.h"
#include "support/await_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>

using namespace deduvere;
using namespace deduvere::bench;

namespace {

// Set from --sheets before any benchmark runs; BM_FindAll checks the loaded count against it and
// BM_DeleteAndUndo numbers its extra sheets after it.
int sheetCount = 1000;

// Relative to the current folder, which main sets to a temporary folder.
QString databasePath() { return QDir::current().absoluteFilePath(QStringLiteral("databases/deduvere.sqlite")); }

// The sqlite3 shell selecting every row of the four sheet tables of the same file.
double shellSelectMilliseconds() {
    // The timer includes starting the sqlite3 process; its output goes to the null device, and the
    // wait has no time limit.
    QElapsedTimer timer;
    timer.start();
    QProcess shell;
    shell.setStandardOutputFile(QProcess::nullDevice());
    shell.start(QStringLiteral("sqlite3"),
                {databasePath(), QStringLiteral("SELECT * FROM athlete_sheets; SELECT * FROM athlete_fields; "
                                                "SELECT * FROM athlete_checks; SELECT * FROM assessments;")});
    shell.waitForFinished(-1);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Each pass times findAll, then the shell with benchmark timing paused; ratio compares the two
// medians, so 120 ms against 40 ms gives 3.
void BM_FindAll(benchmark::State& state) {
    AthleteRepository repository;
    std::vector<double> ours;
    std::vector<double> shell;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const SheetList sheets = test::awaitTask(repository.findAll()).sheets;
        ours.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        // A wrong count marks the run as failed, while the loop goes on to the end.
        if (static_cast<int>(sheets.size()) != sheetCount)
            state.SkipWithError("wrong sheet count");
        state.PauseTiming();
        shell.push_back(shellSelectMilliseconds());
        state.ResumeTiming();
    }
    state.counters["sheets"] = sheetCount;
    state.counters["findAll_ms_median"] = percentile(ours, 0.5);
    state.counters["sqlite3_shell_ms_median"] = percentile(shell, 0.5);
    state.counters["ratio"] = percentile(ours, 0.5) / percentile(shell, 0.5);
    // Peak of the whole process so far, database generation included.
    state.counters["peak_rss_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_FindAll)->Unit(benchmark::kMillisecond)->Iterations(5);

// One full sheet through the repository, call to completion.
void BM_SaveSheet(benchmark::State& state) {
    AthleteRepository repository;
    // range(0) is the byte count reported as photo_bytes: 0, and 1 << 20 = 1,048,576. The same
    // sheet is saved on every pass, so each save writes over the rows of the last.
    const AthleteSheet sheet = makeSheet(1, state.range(0));
    std::vector<double> samples;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        test::awaitTask(repository.save(sheet));
        samples.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["photo_bytes"] = static_cast<double>(state.range(0));
    state.counters["median_ms"] = percentile(samples, 0.5);
    state.counters["p99_ms"] = percentile(samples, 0.99);
}
BENCHMARK(BM_SaveSheet)->Arg(0)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->Iterations(200);

// The same rows in one bare SQLite transaction, with the connection settings of the program.
void BM_SaveSheetBareSqlite(benchmark::State& state) {
    // A connection of its own beside the repository's, with foreign keys on as in the program.
    sqlite3* handle = nullptr;
    sqlite3_open(databasePath().toUtf8().constData(), &handle);
    sqlite3_exec(handle, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    const AthleteSheet sheet = makeSheet(2, state.range(0));
    const QByteArray id = sheet.id().toUtf8();
    auto prepare = [&](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr);
        return statement;
    };
    // INSERT OR REPLACE writes over the sheet row, and the three deletes clear its child rows, so
    // each pass leaves the same rows as the first instead of adding to them.
    sqlite3_stmt* insertSheet = prepare("INSERT OR REPLACE INTO athlete_sheets (id, created_at, updated_at, photo, "
                                        "author_first_name, author_last_name, is_imported) VALUES (?, ?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* deletes[] = {prepare("DELETE FROM athlete_fields WHERE athlete_id = ?"),
                               prepare("DELETE FROM athlete_checks WHERE athlete_id = ?"),
                               prepare("DELETE FROM assessments WHERE athlete_id = ?")};
    sqlite3_stmt* insertField = prepare("INSERT INTO athlete_fields (athlete_id, field_key, value) VALUES (?, ?, ?)");
    sqlite3_stmt* insertCheck = prepare("INSERT INTO athlete_checks (athlete_id, check_key, value) VALUES (?, ?, ?)");
    sqlite3_stmt* insertEntry = prepare(
        "INSERT INTO assessments (athlete_id, assessment_id, score, priority, notes) VALUES (?, ?, ?, ?, ?)");
    // SQLITE_TRANSIENT makes SQLite copy the text, needed because utf8 ends when the lambda
    // returns.
    auto text = [](sqlite3_stmt* statement, int index, const QString& value) {
        const QByteArray utf8 = value.toUtf8();
        sqlite3_bind_text(statement, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    };
    // Reset after each step, so the statement can be bound and run again on the next row; the
    // results are not checked.
    auto step = [](sqlite3_stmt* statement) {
        sqlite3_step(statement);
        sqlite3_reset(statement);
    };
    std::vector<double> samples;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // BEGIN IMMEDIATE takes the write lock at the start; all rows of the sheet go in one
        // transaction and one commit.
        sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // Length -1 makes SQLite read up to the terminating NUL that QByteArray keeps after its
        // data.
        sqlite3_bind_text(insertSheet, 1, id.constData(), -1, SQLITE_TRANSIENT);
        text(insertSheet, 2, sheet.createdAt().toIsoText());
        text(insertSheet, 3, sheet.updatedAt().toIsoText());
        // The photo goes in as a blob, or NULL when the sheet has none.
        if (sheet.photoBytes())
            sqlite3_bind_blob(insertSheet, 4, sheet.photoBytes()->constData(), static_cast<int>(sheet.photoBytes()->size()),
                              SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(insertSheet, 4);
        text(insertSheet, 5, sheet.authorFirstName());
        text(insertSheet, 6, sheet.authorLastName());
        // is_imported is always 0 here.
        sqlite3_bind_int(insertSheet, 7, 0);
        step(insertSheet);
        // Child rows are deleted after the sheet row is written and before the new ones go in.
        for (sqlite3_stmt* statement : deletes) {
            sqlite3_bind_text(statement, 1, id.constData(), -1, SQLITE_TRANSIENT);
            step(statement);
        }
        for (const auto& [key, value] : sheet.fields()) {
            sqlite3_bind_text(insertField, 1, id.constData(), -1, SQLITE_TRANSIENT);
            text(insertField, 2, key);
            text(insertField, 3, value);
            step(insertField);
        }
        for (const auto& [key, value] : sheet.checks()) {
            sqlite3_bind_text(insertCheck, 1, id.constData(), -1, SQLITE_TRANSIENT);
            text(insertCheck, 2, key);
            sqlite3_bind_int(insertCheck, 3, value ? 1 : 0);
            step(insertCheck);
        }
        for (const auto& [key, entry] : sheet.assessments()) {
            sqlite3_bind_text(insertEntry, 1, id.constData(), -1, SQLITE_TRANSIENT);
            text(insertEntry, 2, key);
            sqlite3_bind_int(insertEntry, 3, entry.score);
            text(insertEntry, 4, entry.priority);
            text(insertEntry, 5, entry.notes);
            step(insertEntry);
        }
        sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
        samples.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    // All seven prepared statements are finalized before the connection is closed.
    for (sqlite3_stmt* statement : {insertSheet, deletes[0], deletes[1], deletes[2], insertField, insertCheck, insertEntry})
        sqlite3_finalize(statement);
    sqlite3_close(handle);
    state.counters["photo_bytes"] = static_cast<double>(state.range(0));
    state.counters["median_ms"] = percentile(samples, 0.5);
    state.counters["p99_ms"] = percentile(samples, 0.99);
}
BENCHMARK(BM_SaveSheetBareSqlite)->Arg(0)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->Iterations(200);

// range(0) sheets, each with a 32 MiB photo, deleted in one go and brought back: the rows travel
// inside SQLite, to its temporary file and back, so the peak memory of the two steps does not
// follow the photos as they add up.
void BM_DeleteAndUndo(benchmark::State& state) {
    // range(0) extra sheets with indexes from sheetCount + 1: for 1000 sheets and Arg(2), indexes
    // 1001 and 1002.
    AthleteRepository repository;
    QStringList ids;
    for (int i = 0; i < state.range(0); ++i) {
        const AthleteSheet sheet = makeSheet(sheetCount + 1 + i);
        test::awaitTask(repository.save(sheet));
        ids << sheet.id();
    }
    sqlite3* handle = nullptr;
    sqlite3_open(databasePath().toUtf8().constData(), &handle);
    // zeroblob: stored in full, yet never held whole in this process's memory while written.
    sqlite3_exec(handle,
                 QStringLiteral("UPDATE athlete_sheets SET photo = zeroblob(%1) WHERE id IN ('%2')")
                     .arg(32 << 20)
                     .arg(ids.join(QStringLiteral("','")))
                     .toUtf8()
                     .constData(),
                 nullptr, nullptr, nullptr);
    sqlite3_close(handle);
    std::vector<double> samples;
    double growth = 0;
    for (auto _ : state) {
        // The peak is reset to the current level, so peak minus before is the growth of this pass
        // alone; the largest over the passes is kept.
        const double before = residentMiB("VmRSS:");
        resetPeakResident();
        QElapsedTimer timer;
        timer.start();
        // Delete and restore are timed together, each with a ten-minute limit.
        test::awaitTask(repository.deleteSheets(ids), std::chrono::minutes(10));
        test::awaitTask(repository.restoreDeleted(), std::chrono::minutes(10));
        samples.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        growth = std::max(growth, peakResidentMiB() - before);
    }
    // 32 MiB per sheet: Arg(2) gives 64, Arg(16) gives 512.
    state.counters["photos_MiB"] = static_cast<double>(state.range(0) * 32);
    state.counters["median_ms"] = percentile(samples, 0.5);
    state.counters["peak_growth_MiB"] = growth;
}
BENCHMARK(BM_DeleteAndUndo)->Arg(2)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // --sheets is read before benchmark::Initialize sees the arguments; mid(9) skips the nine
    // characters of --sheets=, and text that is not a number gives 0.
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(QStringLiteral("--sheets=")))
            sheetCount = argument.mid(9).toInt();
    }
    // The temporary folder is removed when main returns; databasePath resolves inside it.
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    generateDatabase(databasePath(), sheetCount);
    // The database is generated and a connection opened before any benchmark, so the first timed
    // pass does not include opening it.
    test::awaitTask(AppDatabase::instance().connection());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
