// Slide lines of large type drawn by the block printer (from its glyph masks)
// beside Qt drawing the same lines itself, interleaved in the same
// iterations: prose in Arial, wrapped at the full-HD slide width, at the
// sizes and scales a prompt draws, plain or with bold and italic lines and
// words. Two moments of a prompt:
// - the first screenful, by a printer that has drawn nothing yet (what the
//   first frame after Prompt waits for);
// - a screenful further on, by a printer that has drawn the text before it,
//   as scrolling asks for lines one after another.
// Before timing, one line of each case is held to Qt's picture of it.
#include "platform/blockprinter.h"
#include "platform/devicepixels.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr int SlideWidth = 1906;
constexpr int ScreenHeight = 1080;
constexpr int Paragraphs = 120;

// Prose of ordinary words, the same on every run.
QString prose()
{
    static const char *const words[]
        = {"the", "evening", "news", "tonight", "at", "nine", "and", "welcome", "Minister", "said", "that",
            "budget", "would", "rise", "by", "three", "percent", "next", "year", "while", "weather", "turns",
            "colder", "over", "the", "north", "with", "snow", "expected", "on", "high", "ground", "Quickly",
            "jumping", "zebras", "vex", "our", "boxing", "wizards", "2024", "figures", "of", "17,5%"};
    constexpr int count = int(std::size(words));
    QStringList paragraphs;
    unsigned seed = 12345;
    for (int p = 0; p < Paragraphs; ++p) {
        QStringList sentence;
        const int length = 6 + p % 9;
        for (int w = 0; w < length; ++w) {
            seed = seed * 1103515245u + 12345u;
            sentence << QString::fromLatin1(words[(seed >> 16) % count]);
        }
        paragraphs << sentence.join(u' ') + u'.';
    }
    return paragraphs.join(u'\n');
}

// The script at a size; with `mixed`, every third paragraph bold, every
// fourth italic, and every fifth word of the others bold italic.
std::unique_ptr<QTextDocument> script(int pixelSize, bool mixed)
{
    auto doc = std::make_unique<QTextDocument>();
    QFont font(u"Arial"_s);
    font.setPixelSize(pixelSize);
    doc->setDefaultFont(font);
    doc->setDocumentMargin(0);
    doc->setPlainText(prose());
    if (!mixed)
        return doc;
    int paragraph = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next(), ++paragraph) {
        QTextCursor cursor(block);
        QTextCharFormat format;
        if (paragraph % 3 == 0 || paragraph % 4 == 0) {
            format.setFontWeight(paragraph % 3 == 0 ? QFont::Bold : QFont::Normal);
            format.setFontItalic(paragraph % 4 == 0);
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(format);
            continue;
        }
        format.setFontWeight(QFont::Bold);
        format.setFontItalic(true);
        for (int word = 0; !cursor.atBlockEnd(); ++word) {
            cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
            if (word % 5 == 4)
                cursor.mergeCharFormat(format);
            cursor.movePosition(QTextCursor::NextWord);
        }
    }
    return doc;
}

// Qt's own drawing of a laid-out line, as the printer draws one it leaves to Qt.
void qtDrawLine(QPainter &painter, const TextLines::Line &line, int height)
{
    const QTextLayout *layout = line.block.layout();
    const QTextLine text = layout->lineAt(line.index);
    painter.save();
    painter.setClipRect(QRect(0, 0, SlideWidth, height), Qt::IntersectClip);
    painter.translate(0, -TextLines::rect(line).top());
    painter.setPen(Qt::white);
    text.draw(&painter, layout->position());
    painter.restore();
}

struct Road
{
    Road(int pixelSize, qreal ratio, bool mixed)
        : doc(script(pixelSize, mixed))
        , ratio(ratio)
    {
        TextLines::setLayoutWidth(*doc, SlideWidth);
        TextLines::ensureLaidOut(*doc);
        lines = TextLines::count(*doc);
        for (int i = 0; i < lines; ++i)
            laidOut.push_back(TextLines::find(*doc, i));
        const BlockPrinter probe(*doc, SlideWidth, Qt::white);
        lineHeight = probe.blockHeight(0);
        screenful = ScreenHeight / std::max(lineHeight, 1) + 1;
        image = QImage(DevicePixels::span(SlideWidth, ratio), DevicePixels::span(lineHeight, ratio),
            QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
    }

    void clear() { image.fill(Qt::black); }
    // Line `index` drawn by the printer or by Qt into the line picture.
    void printed(const BlockPrinter &printer, int index)
    {
        clear();
        QPainter painter(&image);
        DevicePixels::scalePainter(painter, image);
        printer.drawBlock(painter, index, 0, 0, lineHeight);
    }
    void qt(int index)
    {
        clear();
        QPainter painter(&image);
        DevicePixels::scalePainter(painter, image);
        qtDrawLine(painter, laidOut[size_t(index)], lineHeight);
    }

    std::unique_ptr<QTextDocument> doc;
    qreal ratio;
    int lines = 0;
    // Found once, as the printer finds its lines once.
    std::vector<TextLines::Line> laidOut;
    int lineHeight = 0;
    int screenful = 0;
    QImage image;
};

// The summed difference of the two pictures against Qt's ink: the printer's
// line is Qt's within a quarter pixel when it is small.
double inkDifference(Road &road, const BlockPrinter &printer, int index)
{
    road.printed(printer, index);
    const QImage mine = road.image.copy();
    road.qt(index);
    double ink = 0;
    double difference = 0;
    for (int y = 0; y < mine.height(); ++y) {
        for (int x = 0; x < mine.width(); ++x) {
            ink += qGray(road.image.pixel(x, y));
            difference += qGray(mine.pixel(x, y));
        }
    }
    return ink > 0 ? std::abs(difference - ink) / ink : 1.0;
}

void report(benchmark::State &state, Seconds printer, Seconds qt, int lines, const Road &road)
{
    const double n = double(std::max<qint64>(state.iterations(), 1)) * lines;
    state.counters["lines"] = lines;
    state.counters["line_height"] = road.lineHeight;
    state.counters["ms_per_line"] = 1e3 * printer.count() / n;
    state.counters["qt_ms_per_line"] = 1e3 * qt.count() / n;
    state.counters["over_qt"] = printer.count() / std::max(qt.count(), 1e-12);
}

// Arguments: pixel size, scale in hundredths, mixed styles.
Road makeRoad(const benchmark::State &state)
{
    return Road(int(state.range(0)), qreal(state.range(1)) / 100, state.range(2) != 0);
}

bool holdsQtsPicture(benchmark::State &state, Road &road)
{
    const BlockPrinter printer(*road.doc, SlideWidth, Qt::white);
    const double difference = inkDifference(road, printer, std::min(3, road.lines - 1));
    if (difference > 0.01) {
        state.SkipWithError("a line differs from Qt's picture of it");
        return false;
    }
    return true;
}

// Lines first..first+count-1 drawn by the printer, then by Qt, each time
// added to its total; the printer's is the iteration's time.
void drawBeside(benchmark::State &state, Road &road, const BlockPrinter &printer, int first, int count,
    Seconds &printed, Seconds &qt)
{
    const auto start = Clock::now();
    for (int i = first; i < first + count; ++i)
        road.printed(printer, i);
    const auto middle = Clock::now();
    for (int i = first; i < first + count; ++i)
        road.qt(i);
    const auto end = Clock::now();
    printed += middle - start;
    qt += end - middle;
    state.SetIterationTime(Seconds(middle - start).count());
}

// The first screenful of lines, by a printer that has drawn nothing yet.
void BM_FirstScreenful(benchmark::State &state)
{
    Road road = makeRoad(state);
    if (!holdsQtsPicture(state, road))
        return;
    const int lines = std::min(road.screenful, road.lines);
    Seconds printed {};
    Seconds qt {};
    for (auto _ : state) {
        const BlockPrinter printer(*road.doc, SlideWidth, Qt::white);
        drawBeside(state, road, printer, 0, lines, printed, qt);
    }
    report(state, printed, qt, lines, road);
}

// A screenful of lines after the text before it was drawn, as a scroll asks
// for them; each iteration the next screenful, from the start again at the end.
void BM_ScrollingScreenful(benchmark::State &state)
{
    Road road = makeRoad(state);
    if (!holdsQtsPicture(state, road))
        return;
    const BlockPrinter printer(*road.doc, SlideWidth, Qt::white);
    const int lines = std::min(road.screenful, road.lines);
    // Drawn once before: what a prompt has scrolled past.
    int next = std::min(road.lines, 4 * lines);
    for (int i = 0; i < next; ++i)
        road.printed(printer, i);
    Seconds printed {};
    Seconds qt {};
    for (auto _ : state) {
        const int first = next + lines > road.lines ? 0 : next;
        next = first + lines;
        drawBeside(state, road, printer, first, lines, printed, qt);
    }
    report(state, printed, qt, lines, road);
    state.counters["mask_MiB"] = double(printer.glyphMaskBytes()) / (1024.0 * 1024.0);
}

// Size, scale (hundredths), mixed styles: the default size on a display of
// ratio 1 and on the talent's of twice the scale, 150 at 1.6, and large
// type with bold and italic lines.
void cases(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"size", "scale", "mixed"});
    b->Args({100, 100, 0});
    b->Args({100, 100, 1});
    b->Args({100, 200, 0});
    b->Args({150, 160, 0});
    b->Args({250, 100, 1});
    b->Args({250, 200, 1});
    b->Args({500, 100, 1});
    b->UseManualTime();
    b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_FirstScreenful)->Apply(cases)->Iterations(5);
BENCHMARK(BM_ScrollingScreenful)->Apply(cases)->MinTime(1.0);

} // namespace
