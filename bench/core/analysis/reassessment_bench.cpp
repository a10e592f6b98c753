// Reassessment states and counts of 10,000 sheets (2,000 athletes with five each, one sheet in ten
// with a date that does not parse), as the home grid works them out on every change and at midnight.

#include "bench_support.h"
#include "core/analysis/reassessment.h"
#include "core/sheet/sheet_vocabulary.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace deduvere;
using namespace deduvere::bench;

namespace {

// Sheet i goes to group i / perAthlete: with 10,000 and 5 there are 2,000 groups, and sheet 7
// lands in group 1. Every tenth sheet (i % 10 == 0) gets a date that does not parse; the rest fall
// within 400 days from 2025-01-01, so i = 401 gives 2025-01-02.
std::vector<SummaryList> athletes(int sheetCount, int perAthlete) {
    std::vector<SummaryList> groups(static_cast<size_t>(sheetCount / perAthlete));
    // One time for creation and update of every sheet, so only the sheet date varies.
    const Timestamp created = Timestamp::fromLocal(QDateTime(QDate(2024, 1, 1), QTime(10, 0)));
    for (int i = 0; i < sheetCount; ++i) {
        FieldMap fields;
        fields.insertOrAssign(sheetkeys::cognome, QStringLiteral("Cognome%1").arg(i / perAthlete));
        fields.insertOrAssign(sheetkeys::dataScheda, i % 10 == 0 ? QStringLiteral("non valida")
                                                                 : QDate(2025, 1, 1).addDays(i % 400).toString(Qt::ISODate));
        groups[static_cast<size_t>(i / perAthlete)].push_back(
            std::make_shared<SheetSummary>(QString::number(i), created, created, SheetSummary::fieldsOf(fields), false));
    }
    return groups;
}

void BM_StatesAndCountsOf10000Sheets(benchmark::State& state) {
    const std::vector<SummaryList> groups = athletes(10000, 5);
    // A fixed day, so the states and counts do not shift with the day the bench runs.
    const QDate today(2026, 3, 12);
    std::vector<double> samples;
    int overdue = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        std::vector<Reassessment> due;
        due.reserve(groups.size());
        for (const SummaryList& group : groups)
            due.push_back(reassessmentOf(group, today, ReassessmentRule()));
        // Counting is inside the timed span; the last overdue count goes to DoNotOptimize after
        // the loop, so that the work is not discarded.
        overdue = countReassessments(due).overdue;
        samples.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    benchmark::DoNotOptimize(overdue);
    state.counters["median_ms"] = percentile(samples, 0.5);
    state.counters["p99_ms"] = percentile(samples, 0.99);
}
// Fifty passes over the same groups; median and p99 come from the samples of these passes.
BENCHMARK(BM_StatesAndCountsOf10000Sheets)->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
