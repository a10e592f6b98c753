// An athlete's progress and the CSV export: building the CSV of 10,000 sheets in all and 100 at a
// time (the stretch the UI thread is held between pauses), finding the previous sheet among 3,000 (on every
// edit while an assessment section is shown), and the trend of an athlete with 100 sheets.

#include "bench_support.h"
#include "core/analysis/athlete_trend.h"
#include "core/analysis/csv_export.h"
#include "core/analysis/sheet_comparison.h"
#include "sheet_generator.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace deduvere;
using namespace deduvere::bench;

namespace {

// count sheets of count / perAthlete athletes, dated a week apart.
SheetList sheetsOf(int count, int perAthlete) {
    SheetList sheets;
    for (int i = 0; i < count; ++i) {
        auto sheet = std::make_shared<AthleteSheet>(makeSheet(i));
        sheet->setField(QStringLiteral("cognome"), QStringLiteral("Cognome%1").arg(i / perAthlete));
        sheet->setField(QStringLiteral("nome"), QStringLiteral("Nome%1").arg(i / perAthlete));
        sheet->setField(QStringLiteral("dataScheda"),
                        QDate(2020, 1, 1).addDays(7 * (i % perAthlete)).toString(Qt::ISODate));
        sheets.push_back(sheet);
    }
    return sheets;
}

template <typename Work> void measure(benchmark::State& state, Work work) {
    std::vector<double> samples;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        work();
        samples.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["median_ms"] = percentile(samples, 0.5);
    state.counters["p99_ms"] = percentile(samples, 0.99);
}

void BM_CsvOf10000Sheets(benchmark::State& state) {
    const SheetList sheets = sheetsOf(10000, 3);
    qsizetype size = 0;
    measure(state, [&] { size = sheetsCsv(sheets).size(); });
    state.counters["MiB"] = static_cast<double>(size) / (1024.0 * 1024.0);
}
BENCHMARK(BM_CsvOf10000Sheets)->Iterations(10)->Unit(benchmark::kMillisecond);

// The longest the export holds the UI thread at a time: 100 sheets, then a pause.
void BM_CsvChunkOf100Sheets(benchmark::State& state) {
    const SheetList sheets = sheetsOf(100, 3);
    SheetsCsvWriter writer;
    measure(state, [&] {
        for (const auto& sheet : sheets)
            writer.add(*sheet);
    });
}
BENCHMARK(BM_CsvChunkOf100Sheets)->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_PreviousSheetAmong3000(benchmark::State& state) {
    const SheetList sheets = sheetsOf(3000, 3);
    const AthleteSheet& current = *sheets[1502];
    measure(state, [&] { benchmark::DoNotOptimize(previousSheet(sheets, current)); });
}
BENCHMARK(BM_PreviousSheetAmong3000)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_TrendOf100Sheets(benchmark::State& state) {
    const SheetList sheets = sheetsOf(100, 100);
    measure(state, [&] {
        benchmark::DoNotOptimize(sectionTrend(sheets));
        benchmark::DoNotOptimize(itemChanges(sheets));
    });
}
BENCHMARK(BM_TrendOf100Sheets)->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
