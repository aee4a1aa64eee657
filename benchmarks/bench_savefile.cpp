// Writing a file whole, as every save of the settings and of a script does: a temporary beside the
// file, synced and renamed over it. Timed in the same loop, interleaved with each save, the
// yardstick: Qt's own QSaveFile writing the same bytes over a file beside it.
#include "platform/savefile.h"

#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

bool qtSave(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Argument: the file's size in bytes (a settings file of some kilobytes, a script of a megabyte).
void BM_SaveFileWhole(benchmark::State &state)
{
    QByteArray bytes(state.range(0), Qt::Uninitialized);
    for (char &c : bytes)
        c = char('a' + QRandomGenerator::global()->bounded(26));
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("ours"));
    const QString theirs = dir.filePath(QStringLiteral("theirs"));
    // Each save replaces a file that is there, as the program's saves mostly do.
    if (!saveFileWhole(ours, bytes) || !qtSave(theirs, bytes)) {
        state.SkipWithError("the first save failed");
        return;
    }
    Seconds ourTime {};
    Seconds qtTime {};
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool qtSaved = qtSave(theirs, bytes);
        const auto middle = Clock::now();
        const bool saved = saveFileWhole(ours, bytes);
        const auto end = Clock::now();
        qtTime += middle - start;
        ourTime += end - middle;
        state.SetIterationTime(Seconds(end - middle).count());
        if (!qtSaved || !saved)
            state.SkipWithError("a save failed");
    }
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["qt_ms"] = 1000 * qtTime.count() / n;
    state.counters["over_qt"] = ourTime.count() / std::max(qtTime.count(), 1e-9);
}
BENCHMARK(BM_SaveFileWhole)->Arg(4 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
