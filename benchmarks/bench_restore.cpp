// Start-up's restore of a long script list (10,000 stored scripts), next to
// filling the list control with the same rows directly, interleaved.
#include "core/re3_app.h"
#include "core/xmlpreferences.h"
#include "panel/re3_ui.h"
#include "platform/listbox.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The number of stored scripts: it is written as NumScripts, sets how many Script keys follow, and
// is the row count the final check expects.
constexpr int Scripts = 10000;

// Builds a settings file that lists Scripts script paths, inside a temporary config folder, before
// the benchmark opens the settings.
struct StoredList
{
    StoredList()
    {
        // Points the config home at the temporary folder where the file below is written, so the
        // stored list is read from there.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xmldict version=\"1.1\">\n"
                         "\t<key>InitialRun</key>\n\t<false/>\n\t<key>NumScripts</key>\n\t<integer>"
            + QByteArray::number(Scripts) + "</integer>\n\t<key>SelectedScript</key>\n\t<integer>0</integer>\n";
        // Keys run from Script1 to Script10000, and paths keeps them in the same order for the
        // yardstick and the final check.
        for (int i = 1; i <= Scripts; ++i) {
            paths << scripts.filePath(u"Script %1.rtf"_s.arg(i));
            xml += "\t<key>Script" + QByteArray::number(i) + "</key>\n\t<string>" + paths.last().toUtf8()
                + "</string>\n";
        }
        xml += "</xmldict>\n";
        QFile file(config.filePath(u"Reruri3.pref"_s));
        file.open(QIODevice::WriteOnly);
        file.write(xml);
    }
    QTemporaryDir config;
    QTemporaryDir scripts;
    QStringList paths;
};

// Empties the list without its change handling, which would store the empty list.
void emptied(ListBox &list)
{
    auto onChange = std::exchange(list.onChange, nullptr);
    list.deleteAllRows();
    list.onChange = std::move(onChange);
}

void BM_RestoreScriptsList(benchmark::State &state)
{
    // Static, so the file and both temporary folders are built only on the first call and stay
    // alive for the whole run.
    static StoredList stored;
    // Must come after stored exists, since only then is the written file in place.
    XMLPreferences::InitPrefFile(u"Reruri3.pref"_s);
    ListBox &list = *RE3_UI::instance().UI_Scripts_List();
    double restoreSeconds = 0;
    double yardstickSeconds = 0;
    for (auto _ : state) {
        emptied(list);
        QElapsedTimer timer;
        timer.start();
        RestoreScriptsList();
        // Converts nanoseconds to seconds: for example, 250,000,000 ns gives 0.25 s. Only the
        // restore is reported as the iteration's time.
        const double restore = timer.nsecsElapsed() * 1e-9;
        state.SetIterationTime(restore);
        restoreSeconds += restore;

        // The yardstick: the same rows put straight into the list control.
        emptied(list);
        // The handler stays detached for the whole fill, so no addRow, setCell or setListIndex
        // call runs it.
        auto onChange = std::exchange(list.onChange, nullptr);
        timer.start();
        for (const QString &path : std::as_const(stored.paths)) {
            // The row's title is the file name alone: ".../Script 7.rtf" becomes "Script 7.rtf".
            // Column 1 holds the full path.
            list.addRow({path.section(u'/', -1)});
            list.setCell(list.rowCount() - 1, 1, path);
        }
        list.setListIndex(0);
        yardstickSeconds += timer.nsecsElapsed() * 1e-9;
        list.onChange = std::move(onChange);
    }
    // One untimed restore is checked against the stored file: the row count, the selection
    // matching SelectedScript 0, and the last path.
    emptied(list);
    RestoreScriptsList();
    if (list.rowCount() != Scripts || list.listIndex() != 0 || list.cell(Scripts - 1, 1) != stored.paths.last())
        state.SkipWithError("the restored list is not the stored one");
    const double n = double(state.iterations());
    state.counters["yardstick_ms"] = yardstickSeconds / n * 1e3;
    // Both sums cover the same iterations, so the count cancels: 0.9 s over 0.3 s gives a ratio of
    // 3.
    state.counters["ratio"] = restoreSeconds / yardstickSeconds;
    XMLPreferences::release();
}
BENCHMARK(BM_RestoreScriptsList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
