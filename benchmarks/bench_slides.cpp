// The slide renderer and the picture mirror, each measured against its
// yardstick in the same loop, interleaved: the mirror against a plain copy of
// the slide's bytes, the render (per slide) against Qt laying the same text
// out and drawing it once, line by line, at the same width and font. The
// render runs with the prompt font set as the program sets it (the default
// size and a smaller one), full screen on a 1920-wide display, and
// dual-screen beside a second display 1920 or 3840 wide.
#include "benchsupport.h"
#include "core/vars.h"
#include "editor/re3_edit.h"
#include "panel/panelfunctions.h"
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

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;
using namespace VARS;

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr int kSlideWidth = 1906;
constexpr int kSlideHeight = 122;
constexpr int kFontSize = 100;
constexpr int kLines = 300;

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

// A slide turned by 180 degrees in place, as a mirrored second display needs
// it, beside one memcpy of the slide's bytes.
void BM_MirrorPicBoth(benchmark::State &state)
{
    const PicturePtr picture = slide();
    const size_t bytes = size_t(kSlideWidth) * kSlideHeight * 4;
    std::vector<uchar> target(bytes);
    const uchar *source = std::as_const(*picture).image().constBits();
    Seconds mirror {};
    Seconds copy {};
    for (auto _ : state) {
        const auto start = Clock::now();
        FUNCTIONS::MirrorPic(picture, true, true);
        benchmark::ClobberMemory();
        const auto middle = Clock::now();
        std::memcpy(target.data(), source, bytes);
        benchmark::ClobberMemory();
        const auto end = Clock::now();
        mirror += middle - start;
        copy += end - middle;
        state.SetIterationTime(Seconds(middle - start).count());
    }
    state.SetBytesProcessed(state.iterations() * qint64(bytes));
    state.counters["copy_ns"] = 1e9 * copy.count() / double(std::max<qint64>(state.iterations(), 1));
    state.counters["mirror_over_copy"] = mirror.count() / std::max(copy.count(), 1e-12);
}
BENCHMARK(BM_MirrorPicBoth)->UseManualTime();

QString script()
{
    QStringList lines;
    for (int i = 0; i < kLines; ++i)
        lines << u"Line %1 of the fixed script"_s.arg(i);
    return lines.join(u'\n');
}

// The yardstick of the render: Qt lays the script out at the slide width and
// draws each line once into a line-sized picture. Returns the lines drawn.
int qtDrawScriptPerLine(const QString &text, const QFont &font, int width, int lineHeight)
{
    QImage line(width, lineHeight, QImage::Format_RGB32);
    QTextDocument document;
    document.setDefaultFont(font);
    document.setPlainText(text);
    document.setTextWidth(line.width());
    document.documentLayout()->blockBoundingRect(document.lastBlock());
    QPainter painter(&line);
    painter.setPen(Qt::white);
    int drawn = 0;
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
    return drawn;
}

// Pixels of the text's colour in a picture.
int textPixels(const QImage &image, QRgb text)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        count += int(std::count(row, row + image.width(), text));
    }
    return count;
}

// One slide as it should be: as high as the slide pitch, the prompt font's
// line (not a default font's) within it, and text drawn on it.
const char *slideFault(const QFont &font)
{
    if (CV_NumSlides < 1 || CV_Prompt_Slides.empty() || !CV_Prompt_Slides.front())
        return "no slides";
    const PicturePtr first = CV_Prompt_Slides.front();
    const QImage &image = std::as_const(*first).image();
    if (image.height() != CV_ActualSlideHeight)
        return "the slide is not as high as the slide pitch";
    if (CV_SlideHeight < QFontMetrics(font).height())
        return "the slide is lower than a line of the prompt font";
    if (textPixels(image, 0xFF000000u | CV_FontColor.value) == 0)
        return "the slide shows no text";
    return nullptr;
}

// The whole render of the script into slides (no mirror) at a font size, each
// render beside the yardstick, per slide: the render lays the text out, and
// every slide of each list is then asked for, so each is drawn once. On one
// display, or dual-screen with the talent's display of the same size (both
// lists share one picture per slide) or twice as large each way (the
// talent's slides drawn again at twice the scale).
void BM_RenderSlides(benchmark::State &state)
{
    QTemporaryDir config;
    BenchSupport::useDefaultSettings(config);
    CV_FontSize = int(state.range(0));
    const int talent = int(state.range(1));
    CV_DualScreen = talent > 0;
    CV_FullScreen = true;
    CV_Screen1 = 0;
    CV_Screen2 = talent;
    CV_PrompterWidth = 1920;
    CV_PrompterHeight = 1080;
    FUNCTIONS::ShowEdit();
    // What the Open event and the Styles page do: the prompt font on the editor's field and the prompt surfaces.
    FUNCTIONS::UpdateFont();
    RE3_Edit &editor = RE3_Edit::instance();
    StyledTextField *field = editor.Prompt_Edit();
    const QString text = script();
    field->setText(text);
    QApplication::processEvents();
    QFont font(CV_FontName);
    font.setPixelSize(CV_FontSize);

    // One untimed render: its slides are checked, and give the yardstick's size.
    if (!FUNCTIONS::RenderSlides()) {
        state.SkipWithError("render aborted");
        return;
    }
    if (const char *fault = slideFault(font)) {
        state.SkipWithError(fault);
        return;
    }
    const int slides = std::max(CV_NumSlides, 1);
    const int slideWidth = CV_SlideWidth;
    const int slideHeight = CV_SlideHeight;
    FUNCTIONS::ClearSlides();

    Seconds render {};
    Seconds qt {};
    int qtLines = 1;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!FUNCTIONS::RenderSlides())
            state.SkipWithError("render aborted");
        for (size_t i = 0; i < CV_Prompt_Slides.size(); ++i) {
            benchmark::DoNotOptimize(CV_Prompt_Slides[i]);
            if (CV_DualScreen)
                benchmark::DoNotOptimize(CV_Prompt_Slides2[i]);
        }
        const auto rendered = Clock::now();
        FUNCTIONS::ClearSlides();
        const auto cleared = Clock::now();
        qtLines = std::max(qtDrawScriptPerLine(text, font, slideWidth, slideHeight), 1);
        const auto drawn = Clock::now();
        render += rendered - start;
        qt += drawn - cleared;
        state.SetIterationTime(Seconds(rendered - start).count());
    }
    const double n = double(std::max<qint64>(state.iterations(), 1));
    const double renderPerSlide = render.count() / n / slides;
    const double qtPerLine = qt.count() / n / qtLines;
    state.counters["slides"] = slides;
    state.counters["slide_width"] = slideWidth;
    state.counters["slide_height"] = slideHeight;
    state.counters["us_per_slide"] = 1e6 * renderPerSlide;
    state.counters["qt_us_per_line"] = 1e6 * qtPerLine;
    state.counters["render_over_qt_per_line"] = renderPerSlide / std::max(qtPerLine, 1e-12);
    editor.close();
    QApplication::processEvents();
    XMLPreferences::release();
}
BENCHMARK(BM_RenderSlides)
    ->ArgNames({"font_size", "talent"})
    ->ArgsProduct({{kFontSize, 48}, {0, 1, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
