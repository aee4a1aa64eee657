// The Start button's road with a long plain-text script, of many paragraphs or
// of one: the editor built afresh, the script loaded into it (LoadScript) and
// the editor shown (ShowEdit), full screen with the default style. Timed in
// the same loop, interleaved with it, the yardstick: Qt taking the same text
// into a document and laying it out once at the field's width and page.
#include "benchsupport.h"
#include "platform/blockprinter.h"
#include "platform/styledtextfield.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace VARS;

namespace {

using BenchSupport::startButton;

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

QString scriptText(int lines)
{
    QString text;
    for (int i = 1; i <= lines; ++i)
        text += u"Line %1 of a long script that wraps now and then across the width.\n"_s.arg(i);
    return text;
}

// The same sentences with no line break: one paragraph of about `bytes`.
QString paragraphText(qsizetype bytes)
{
    QString text;
    text.reserve(bytes + 100);
    for (int i = 1; text.size() < bytes; ++i)
        text += u"Sentence %1 of a long script that wraps now and then across the width. "_s.arg(i);
    return text;
}

void loadAndShow(benchmark::State &state, const QString &text)
{
    QTemporaryDir config;
    QTemporaryDir files;
    BenchSupport::useDefaultSettings(config);
    const QString path = files.filePath(u"long.txt"_s);
    {
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(text.toUtf8());
    }
    FUNCTIONS::AddScript(path, false);
    // One untimed run, which also gives the field's width for the yardstick.
    startButton();
    StyledTextField *field = RE3_Edit::instance().Prompt_Edit();
    const int width = field->layoutWidth();
    if (field->textLength() < text.size() - 1)
        state.SkipWithError("the script did not load");
    QFont font(CV_FontName);
    font.setPixelSize(CV_FontSize);

    Seconds road {};
    Seconds yardstick {};
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            QTextDocument document;
            document.setDefaultFont(font);
            // The field's page: with no page height Qt's layout of a
            // paragraph taller than 2^23 pixels never ends.
            TextLines::setLayoutWidth(document, width);
            document.setPlainText(text);
            benchmark::DoNotOptimize(document.size());
        }
        const auto middle = Clock::now();
        startButton();
        const auto end = Clock::now();
        yardstick += middle - start;
        road += end - middle;
        state.SetIterationTime(Seconds(end - middle).count());
    }
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    field = RE3_Edit::instance().Prompt_Edit();
    state.counters["lines"] = field->lineCount();
    state.counters["field_width"] = field->width();
    state.counters["yardstick_ms"] = 1000 * yardstick.count() / n;
    state.counters["road_over_yardstick"] = road.count() / std::max(yardstick.count(), 1e-9);
    std::printf("start road %.0f ms, Qt setPlainText and layout %.0f ms\n", 1000 * road.count() / n,
        1000 * yardstick.count() / n);
    RE3_Edit::instance().close();
    QApplication::processEvents();
    XMLPreferences::release();
}

void BM_LoadAndShowLongScript(benchmark::State &state)
{
    loadAndShow(state, scriptText(int(state.range(0))));
}

void BM_LoadAndShowOneParagraph(benchmark::State &state)
{
    loadAndShow(state, paragraphText(state.range(0)));
}

BENCHMARK(BM_LoadAndShowLongScript)
    ->ArgName("lines")
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
// A script whose wrapped lines stand some 23 million pixels tall at full screen.
BENCHMARK(BM_LoadAndShowLongScript)
    ->ArgName("lines")
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

// A script of one paragraph: no line break anywhere, and 5 MB stand some 14
// million pixels tall at full screen. Qt lays a paragraph out whole.
BENCHMARK(BM_LoadAndShowOneParagraph)
    ->ArgName("bytes")
    ->Arg(1'000'000)
    ->Arg(5'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

} // namespace
