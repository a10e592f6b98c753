// The editor showing "Mentale" (16 rows and the radar): a keystroke in a notes field until the
// page has repainted, and switching between sections.

#include "bench_support.h"
#include "sheet_generator.h"
#include "ui/charts/radar_chart.h"
#include "ui/editor/assessment_row.h"
#include "ui/editor/assessment_table.h"
#include "ui/editor/athlete_form_page.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTest>

#include <benchmark/benchmark.h>

using namespace deduvere;
using namespace deduvere::bench;

namespace {

// The sheet member holds makeSheet(1) before the constructor body hands it to the page. Because it
// is declared first, it also outlives the window that holds the page.
struct Page {
    Page() {
        window.resize(1280, 900);
        page = new AthleteFormPage(sheet, [] {}, BrandingSettings());
        window.setCentralWidget(page);
        window.show();
        // Processes the pending show and layout events so that the setup is not counted in the
        // first sample.
        QCoreApplication::processEvents();
    }
    std::shared_ptr<AthleteSheet> sheet = std::make_shared<AthleteSheet>(makeSheet(1));
    QMainWindow window;
    AthleteFormPage* page;
};

void BM_NotesKeystroke(benchmark::State& state) {
    Page editor;
    // Section 3 is expected to be an AssessmentTable. The keystrokes go to the notes of its sixth
    // row.
    editor.page->selectSection(3);
    QCoreApplication::processEvents();
    auto* table = qobject_cast<AssessmentTable*>(editor.page->section(3));
    QPlainTextEdit* notes = table->rows()[5]->notesField();
    notes->setFocus();
    std::vector<double> samples;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(notes, Qt::Key_A);
        // repaint paints at once, so each sample covers the key's handling and the whole window's
        // paint, converted from nanoseconds to milliseconds.
        editor.window.repaint();
        samples.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["median_ms"] = percentile(samples, 0.5);
    state.counters["p99_ms"] = percentile(samples, 0.99);
    // The radar's paint count is read after all 200 keystrokes, which shows how many of them made
    // the chart repaint.
    state.counters["radar_paints"] = table->radar()->paintCount();
}
BENCHMARK(BM_NotesKeystroke)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_SwitchSection(benchmark::State& state) {
    Page editor;
    for (int section = 0; section < 5; ++section)
        editor.page->selectSection(section); // every section built once, as after a first visit
    std::vector<double> samples;
    int next = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // next cycles through sections 0 to 4. Setup left section 4 selected, so the first sample
        // already switches to 0.
        editor.page->selectSection(next++ % 5);
        editor.window.repaint();
        samples.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["median_ms"] = percentile(samples, 0.5);
    state.counters["p99_ms"] = percentile(samples, 0.99);
}
BENCHMARK(BM_SwitchSection)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace
