// The slide renderer and the picture mirror, each measured against its
// yardstick in the same run: the mirror against a plain copy of the slide's
// bytes, the render (per slide) against Qt drawing the same text once, line
// by line, at the same width. The ratios are printed as counters.
#include "core/vars.h"
#include "editor/re3_edit.h"
#include "platform/graphics.h"
#include "platform/picture.h"
#include "platform/styledtextfield.h"
#include "prompt/promptfunctions.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;
using namespace VARS;

namespace {

constexpr int kSlideWidth = 1906;
constexpr int kSlideHeight = 122;
constexpr int kFieldWidth = 1920;
constexpr int kFontSize = 100;
constexpr int kLines = 1000;

// Nanoseconds per iteration of the last run of each yardstick.
double s_copyNs = 0;
double s_qtLineNs = 0;

// Runs the benchmark's loop and returns the wall time per iteration in ns.
template<class Body> double timedLoop(benchmark::State &state, Body body)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        body(state);
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    return state.iterations() > 0 ? spent.count() / double(state.iterations()) : 0.0;
}

void reportRatio(benchmark::State &state, double ns, double yardstickNs, const char *name)
{
    if (yardstickNs > 0) {
        state.counters[name] = ns / yardstickNs;
        std::printf("%s = %.2f\n", name, ns / yardstickNs);
    }
}

PicturePtr slide()
{
    auto picture = std::make_shared<Picture>(kSlideWidth, kSlideHeight, 16);
    Graphics &g = picture->graphics();
    g.setForeColor(Color(0x202020));
    g.fillRect(0, 0, kSlideWidth, kSlideHeight);
    g.setForeColor(Color(0xFFFFFF));
    g.setTextSize(kFontSize);
    g.drawString(u"The quick brown fox"_s, 10, 100);
    return picture;
}

// The yardstick of the mirror: one memcpy of the slide's bytes.
void BM_CopySlideBytes(benchmark::State &state)
{
    const PicturePtr picture = slide();
    const size_t bytes = size_t(kSlideWidth) * kSlideHeight * 4;
    std::vector<uchar> target(bytes);
    const uchar *source = std::as_const(*picture).image().constBits();
    s_copyNs = timedLoop(state, [&](benchmark::State &) {
        std::memcpy(target.data(), source, bytes);
        benchmark::ClobberMemory();
    });
    state.SetBytesProcessed(state.iterations() * qint64(bytes));
}
BENCHMARK(BM_CopySlideBytes);

// A slide turned by 180 degrees in place, as a mirrored second display needs it.
void BM_MirrorPicBoth(benchmark::State &state)
{
    const PicturePtr picture = slide();
    const double ns = timedLoop(state, [&](benchmark::State &) {
        FUNCTIONS::MirrorPic(picture, true, true);
        benchmark::ClobberMemory();
    });
    state.SetBytesProcessed(state.iterations() * qint64(kSlideWidth) * kSlideHeight * 4);
    reportRatio(state, ns, s_copyNs, "mirror_over_copy");
}
BENCHMARK(BM_MirrorPicBoth);

QString script()
{
    QStringList lines;
    for (int i = 0; i < kLines; ++i)
        lines << u"Line %1 of the fixed script"_s.arg(i);
    return lines.join(u'\n');
}

QFont scriptFont()
{
    QFont font(u"Arial"_s);
    font.setPixelSize(kFontSize);
    return font;
}

// The yardstick of the render: Qt lays the script out at the slide width and
// draws each line once into a line-sized picture.
void BM_QtDrawScriptPerLine(benchmark::State &state)
{
    const QString text = script();
    const int lineHeight = QFontMetrics(scriptFont()).lineSpacing();
    QImage line(kFieldWidth - 14, lineHeight, QImage::Format_RGB32);
    int drawn = 0;
    const double ns = timedLoop(state, [&](benchmark::State &) {
        QTextDocument document;
        document.setDefaultFont(scriptFont());
        document.setPlainText(text);
        document.setTextWidth(line.width());
        document.documentLayout()->blockBoundingRect(document.lastBlock());
        QPainter painter(&line);
        painter.setPen(Qt::white);
        drawn = 0;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            const QTextLayout *layout = block.layout();
            for (int i = 0; i < layout->lineCount(); ++i, ++drawn) {
                const QTextLine textLine = layout->lineAt(i);
                painter.fillRect(line.rect(), Qt::black);
                painter.save();
                painter.translate(0, -(layout->position().y() + textLine.y()));
                textLine.draw(&painter, layout->position());
                painter.restore();
            }
        }
        benchmark::ClobberMemory();
    });
    s_qtLineNs = ns / std::max(drawn, 1);
    state.counters["lines"] = drawn;
    state.counters["ns_per_line"] = s_qtLineNs;
}
BENCHMARK(BM_QtDrawScriptPerLine)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole render of the script into slides (one screen, no mirror).
void BM_RenderSlides(benchmark::State &state)
{
    VARS::initialise();
    CV_FullScreen = false;
    CV_Margin = 10;
    CV_EditWinX = 0;
    CV_EditWinY = 0;
    CV_EditWinW = kFieldWidth + 2 * CV_Margin;
    CV_EditWinH = 600;
    CV_DualScreen = false;
    CV_Spacing = 1.0;
    CV_FontName = u"Arial"_s;
    CV_FontSize = kFontSize;
    RE3_Edit &editor = RE3_Edit::instance();
    StyledTextField *field = editor.Prompt_Edit();
    field->setFieldFontName(CV_FontName);
    field->setFieldFontSize(kFontSize);
    field->setFieldTextColor(Color(0xFFFFFF));
    field->setText(script());
    editor.show();
    QApplication::processEvents();

    // Only the renders count: releasing the slides between them is not timed.
    std::chrono::duration<double, std::nano> spent {};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!FUNCTIONS::RenderSlides())
            state.SkipWithError("render aborted");
        spent += std::chrono::steady_clock::now() - start;
        state.PauseTiming();
        FUNCTIONS::ClearSlides();
        state.ResumeTiming();
    }
    const double ns = spent.count() / double(std::max<qint64>(state.iterations(), 1));
    // Count the slides of one more render, outside the timing.
    FUNCTIONS::RenderSlides();
    const int slides = std::max(CV_NumSlides, 1);
    state.counters["slides"] = CV_NumSlides;
    state.counters["field_width"] = field->width();
    state.counters["ns_per_slide"] = ns / slides;
    FUNCTIONS::ClearSlides();
    reportRatio(state, ns / slides, s_qtLineNs, "render_over_qt_per_line");
    editor.close();
    QApplication::processEvents();
}
BENCHMARK(BM_RenderSlides)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
