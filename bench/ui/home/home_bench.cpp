// The home grid with 1,000 athletes (3,000 sheets) in memory: a keystroke in the search field
// until the grid has repainted, a reassessment chip chosen until the grid has repainted, and the
// first paint after the sheets arrive.

#include "bench_support.h"
#include "sheet_generator.h"
#include "ui/home/athlete_card_view.h"
#include "ui/home/home_athlete_grid.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

#include <benchmark/benchmark.h>

using namespace deduvere;
using namespace deduvere::bench;

namespace {

// Names come from i % 1000, so sheets 5, 1005 and 2005 share Cognome5 and Nome5. Their dates fall
// 5, 275 and 545 days back.
SummaryList threeSheetsPerAthlete() {
    SummaryList sheets;
    for (int i = 0; i < 3000; ++i) {
        auto sheet = std::make_shared<AthleteSheet>(makeSheet(i));
        sheet->setField(QStringLiteral("cognome"), QStringLiteral("Cognome%1").arg(i % 1000));
        sheet->setField(QStringLiteral("nome"), QStringLiteral("Nome%1").arg(i % 1000));
        // Spread over two years, so that every chip lets some athletes through.
        sheet->setField(QStringLiteral("dataScheda"), QDate::currentDate().addDays(-(i % 730)).toString(Qt::ISODate));
        sheets.push_back(std::make_shared<SheetSummary>(SheetSummary::of(*sheet)));
    }
    return sheets;
}

// Five empty callbacks, so nothing outside the grid runs when the grid calls its actions.
HomeGridActions noActions() { return {[] {}, [](const SummaryList&) {}, [](const SummaryList&) {}, [] {}, [] {}}; }

void BM_SearchKeystroke(benchmark::State& state) {
    HomeAthleteGrid grid(noActions());
    // A fixed 1280x760 size on a shown widget gives every iteration the same area to paint.
    grid.resize(1280, 760);
    grid.show();
    grid.setSheets(threeSheetsPerAthlete());
    auto* search = grid.findChild<QLineEdit*>(QStringLiteral("athlete-search"));
    // The texts narrow step by step, and the last, empty text clears the search so the cycle
    // starts again from the full list. Over 100 iterations the first two texts run 15 times and
    // the rest 14.
    const QStringList texts{QStringLiteral("c"), QStringLiteral("co"), QStringLiteral("cog"), QStringLiteral("cogn"),
                            QStringLiteral("cognome1"), QStringLiteral("cognome12"), QString()};
    std::vector<double> samples;
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        search->setText(texts[i++ % texts.size()]);
        // repaint() paints right away instead of scheduling an update, so the sample includes the
        // paint itself.
        grid.cardView()->viewport()->repaint();
        // Nanoseconds divided by 1e6 give milliseconds as a double.
        samples.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["median_ms"] = percentile(samples, 0.5);
    state.counters["p99_ms"] = percentile(samples, 0.99);
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_ReassessmentChip(benchmark::State& state) {
    HomeAthleteGrid grid(noActions());
    grid.resize(1280, 760);
    grid.show();
    grid.setSheets(threeSheetsPerAthlete());
    // Buttons are collected label by label in the order listed. startsWith also matches a button
    // whose text goes on past the label.
    std::vector<QPushButton*> chips;
    for (const QString& text : {QStringLiteral("Da rivalutare"), QStringLiteral("In scadenza"), QStringLiteral("Tutti")})
        for (auto* chip : grid.findChildren<QPushButton*>())
            if (chip->text().startsWith(text))
                chips.push_back(chip);
    std::vector<double> samples;
    std::vector<double> shown;
    size_t i = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // If exactly three chips are found, 99 iterations click each one 33 times.
        chips[i++ % chips.size()]->click();
        grid.cardView()->viewport()->repaint();
        samples.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        // The number of groups in the card view after each click is recorded as the count of
        // athletes shown.
        shown.push_back(static_cast<double>(grid.cardView()->groups().size()));
    }
    // How many athletes each chip let through, to see that every step filtered and painted cards.
    state.counters["athletes_shown_min"] = percentile(shown, 0);
    state.counters["athletes_shown_max"] = percentile(shown, 1);
    state.counters["median_ms"] = percentile(samples, 0.5);
    state.counters["p99_ms"] = percentile(samples, 0.99);
}
BENCHMARK(BM_ReassessmentChip)->Unit(benchmark::kMillisecond)->Iterations(99);

void BM_FirstPaintAfterLoad(benchmark::State& state) {
    // The sheets are built once, outside the loop, and every iteration loads the same list.
    const SummaryList sheets = threeSheetsPerAthlete();
    std::vector<double> samples;
    for (auto _ : state) {
        // Building and showing a new grid stays out of the measured time, so each iteration times
        // only the load and the first paint.
        state.PauseTiming();
        HomeAthleteGrid grid(noActions());
        grid.resize(1280, 760);
        grid.show();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        grid.setSheets(sheets);
        // This repaints the whole grid, not only the card viewport as the other two benchmarks do.
        grid.repaint();
        samples.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["median_ms"] = percentile(samples, 0.5);
    state.counters["p99_ms"] = percentile(samples, 0.99);
}
BENCHMARK(BM_FirstPaintAfterLoad)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
