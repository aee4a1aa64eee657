// Reading an RTF file whose runs name many distinct fonts, against its yardstick: the same file (the
// same font table, text and number of runs) whose runs use four of those fonts. Each iteration
// reads the yardstick and then the workload, so both are timed in the same conditions; the ratio is
// printed as a counter.
#include "platform/rtfreader.h"

#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

// A font table of `fonts` entries and one run per entry, each run in font (run % families).
QByteArray rtfWithFonts(int fonts, int families)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl";
    for (int f = 0; f < fonts; ++f)
        rtf += "{\\f" + QByteArray::number(f) + "\\fnil Family " + QByteArray::number(f) + ";}";
    rtf += "}\n";
    for (int run = 0; run < fonts; ++run) {
        rtf += "\\f" + QByteArray::number(run % families) + " word " + QByteArray::number(run) + ' ';
        if (run % 10 == 9)
            rtf += "\\par\n";
    }
    rtf += '}';
    return rtf;
}

double secondsToRead(const QByteArray &rtf)
{
    QTextDocument doc;
    const auto start = std::chrono::steady_clock::now();
    RtfReader::read(rtf, doc);
    benchmark::DoNotOptimize(doc.characterCount());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReadRtfWithManyFonts(benchmark::State &state)
{
    const int fonts = int(state.range(0));
    const QByteArray workload = rtfWithFonts(fonts, fonts);
    const QByteArray yardstick = rtfWithFonts(fonts, 4);
    double workloadSeconds = 0;
    double yardstickSeconds = 0;
    for (auto _ : state) {
        yardstickSeconds += secondsToRead(yardstick);
        const double seconds = secondsToRead(workload);
        workloadSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    const double n = double(std::max<qint64>(state.iterations(), 1));
    state.counters["bytes"] = double(workload.size());
    state.counters["yardstick_ms"] = yardstickSeconds / n * 1e3;
    state.counters["over_yardstick"] = workloadSeconds / yardstickSeconds;
    std::printf("%d fonts, %lld bytes: %.1f ms, yardstick %.1f ms, ratio %.2f\n", fonts,
        qint64(workload.size()), workloadSeconds / n * 1e3, yardstickSeconds / n * 1e3,
        workloadSeconds / yardstickSeconds);
}
BENCHMARK(BM_ReadRtfWithManyFonts)
    ->Arg(2000)
    ->Arg(20000)
    ->Arg(50000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
