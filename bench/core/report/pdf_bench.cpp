// Building the report of a full sheet, beside the floor: the same texts written as plain lines
// with QPdfWriter in the same run.

#include "bench_support.h"
#include "core/report/pdf_export_service.h"
#include "core/report/report_sheets.h"
#include "support/await_task.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <thread>

using namespace deduvere;
using namespace deduvere::bench;

namespace {

void buildReport(benchmark::State& state, AthleteSheet sheet) {
    std::vector<double> samples;
    std::vector<double> cpu;
    qsizetype bytes = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = processCpuMs();
        bytes = test::awaitTask(PdfExportService().build(sheet, std::nullopt)).size();
        samples.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(processCpuMs() - cpuStart);
    }
    state.counters["median_ms"] = percentile(samples, 0.5);
    state.counters["cpu_median_ms"] = percentile(cpu, 0.5);
    state.counters["file_KB"] = static_cast<double>(bytes) / 1024.0;
}

// The same texts written as plain lines: what writing them into a PDF costs at the least.
void plainLines(benchmark::State& state, const AthleteSheet& sheet) {
    const QStringList texts = textsOf(sheet);
    const pdf::Fonts fonts = reportFonts();
    std::vector<double> samples;
    std::vector<double> cpu;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = processCpuMs();
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        QPainter painter(&writer);
        QFont font(fonts.regularFamily);
        font.setPixelSize(8);
        painter.setFont(font);
        double y = 40;
        for (const QString& line : texts) {
            if (y > 800) {
                writer.newPage();
                y = 40;
            }
            painter.drawText(QPointF(38, y), line);
            y += 11;
        }
        painter.end();
        samples.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(processCpuMs() - cpuStart);
    }
    state.counters["median_ms"] = percentile(samples, 0.5);
    state.counters["cpu_median_ms"] = percentile(cpu, 0.5);
}

void BM_BuildReport(benchmark::State& state) {
    buildReport(state, fullReportSheet());
}
BENCHMARK(BM_BuildReport)->Unit(benchmark::kMillisecond)->Iterations(30);

// The same report laid out on a thread that has built none (Qt loads and caches fonts per
// thread): what a report cost after half a minute idle while reports ran on the shared pool,
// whose threads end after 30 s.
void BM_BuildReportOnNewThread(benchmark::State& state) {
    const AthleteSheet sheet = fullReportSheet();
    QFile asset(QStringLiteral(":/assets/icons/image.png"));
    asset.open(QIODevice::ReadOnly);
    const QByteArray assetBytes = asset.readAll();
    const pdf::Fonts fonts = reportFonts();
    std::vector<double> samples;
    std::vector<double> cpu;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = processCpuMs();
        std::thread worker([&] {
            AthleteSheet copy = sheet;
            benchmark::DoNotOptimize(renderSheetReport(copy, assetBytes, std::nullopt, fonts));
        });
        worker.join();
        samples.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(processCpuMs() - cpuStart);
    }
    state.counters["median_ms"] = percentile(samples, 0.5);
    state.counters["cpu_median_ms"] = percentile(cpu, 0.5);
}
BENCHMARK(BM_BuildReportOnNewThread)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_PlainLinesFloor(benchmark::State& state) {
    plainLines(state, fullReportSheet());
}
BENCHMARK(BM_PlainLinesFloor)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_BuildLongNoteReport(benchmark::State& state) {
    buildReport(state, longNoteReportSheet());
}
BENCHMARK(BM_BuildLongNoteReport)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_LongNotePlainLinesFloor(benchmark::State& state) {
    plainLines(state, longNoteReportSheet());
}
BENCHMARK(BM_LongNotePlainLinesFloor)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
