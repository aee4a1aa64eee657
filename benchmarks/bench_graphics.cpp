// The prompt frame's hot path: slide pictures drawn onto a full-HD canvas
// surface, each case measured against a plain copy of the same bytes timed in
// the same iterations (interleaved): the time is the case's alone, the copy's
// is copy_us and the ratio vs_copy.
#include "platform/canvas.h"
#include "platform/graphics.h"
#include "platform/picture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCanvasWidth = 1920;
constexpr int kCanvasHeight = 1080;
constexpr int kSlideWidth = 1906;
constexpr int kSlideHeight = 122;
// As many slides as a prompt holds around its screenful (the screenful, those
// drawn ahead and the screenfuls kept for jumps): each a picture of its own,
// as a frame finds them, not one picture kept warm in the cache.
constexpr int kSlides = 40;

PicturePtr slide(int line)
{
    auto picture = std::make_shared<Picture>(kSlideWidth, kSlideHeight, 16);
    picture->graphics().setForeColor(Color(0x202020));
    picture->graphics().fillRect(0, 0, kSlideWidth, kSlideHeight);
    picture->graphics().setForeColor(Color(0xFFFFFF));
    picture->graphics().setTextSize(100);
    picture->graphics().drawString(QStringLiteral("Line %1: the quick brown fox").arg(line), 10, 100);
    return picture;
}

// A full-HD prompt canvas and the slides to draw on it.
struct PromptCanvas
{
    PromptCanvas()
    {
        canvas.resize(kCanvasWidth, kCanvasHeight);
        for (int k = 0; k < kSlides; ++k)
            slides.push_back(slide(k + 1));
    }
    Canvas canvas;
    Graphics &g = canvas.graphics();
    std::vector<PicturePtr> slides;
};

// Sums of the case's and the yardstick's times over the iterations.
struct Interleaved
{
    std::chrono::duration<double> work {};
    std::chrono::duration<double> copy {};

    void report(benchmark::State &state) const
    {
        const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
        state.counters["copy_us"] = copy.count() / n * 1e6;
        state.counters["vs_copy"] = work.count() / std::max(copy.count(), 1e-12);
    }
};

// One slide drawn at a point on the canvas's surface, the slides in turn;
// beside it, the yardstick: one memcpy of that slide's bytes.
void BM_DrawSlideOnCanvas(benchmark::State &state)
{
    PromptCanvas prompt;
    const size_t bytes = size_t(kSlideWidth) * kSlideHeight * 4;
    std::vector<uchar> target(bytes);
    Interleaved times;
    int y = 0;
    int k = 0;
    bool copyFirst = false;
    for (auto _ : state) {
        const Picture &picture = *prompt.slides[size_t(k)];
        // Whichever reads the slide second finds it in the cache: they take turns.
        const auto copy = [&] {
            const auto start = Clock::now();
            std::memcpy(target.data(), picture.image().constBits(), bytes);
            benchmark::ClobberMemory();
            times.copy += Clock::now() - start;
        };
        if (copyFirst)
            copy();
        const auto start = Clock::now();
        prompt.g.drawPicture(picture, 7, y);
        benchmark::ClobberMemory();
        const std::chrono::duration<double> drawn = Clock::now() - start;
        times.work += drawn;
        state.SetIterationTime(drawn.count());
        if (!copyFirst)
            copy();
        copyFirst = !copyFirst;
        y = (y + 1) % (kCanvasHeight - kSlideHeight);
        k = (k + 1) % kSlides;
    }
    state.SetBytesProcessed(state.iterations() * qint64(bytes));
    times.report(state);
}
BENCHMARK(BM_DrawSlideOnCanvas)->UseManualTime();

// A whole slide layer as scrolling draws it: the visible slides, partly off
// the bottom edge, moving up a pixel a frame and the next slide coming in
// each time one leaves, and the fills beside them; beside it, the yardstick
// of a frame: one memcpy of a whole canvas's bytes.
void BM_SlideFrameOnCanvas(benchmark::State &state)
{
    PromptCanvas prompt;
    Graphics &g = prompt.g;
    const size_t bytes = size_t(kCanvasWidth) * kCanvasHeight * 4;
    std::vector<uchar> source(bytes, 1);
    std::vector<uchar> target(bytes);
    Interleaved times;
    int offset = 0;
    int first = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        int y = -offset;
        for (int k = first; y < kCanvasHeight; k = (k + 1) % kSlides) {
            g.drawPicture(*prompt.slides[size_t(k)], 7, y);
            y += kSlideHeight;
        }
        g.setForeColor(Color(0x202020));
        g.fillRect(7 + kSlideWidth, 0, kCanvasWidth - 7 - kSlideWidth, kCanvasHeight);
        g.fillRect(0, 0, 7, kCanvasHeight);
        benchmark::ClobberMemory();
        const auto drawn = Clock::now();
        std::memcpy(target.data(), source.data(), bytes);
        benchmark::ClobberMemory();
        times.work += drawn - start;
        times.copy += Clock::now() - drawn;
        state.SetIterationTime(std::chrono::duration<double>(drawn - start).count());
        if (++offset == kSlideHeight) {
            offset = 0;
            first = (first + 1) % kSlides;
        }
    }
    times.report(state);
}
BENCHMARK(BM_SlideFrameOnCanvas)->UseManualTime()->Unit(benchmark::kMicrosecond);

// What fresh memory costs a picture: a slide as wide as a 4K screen filled in
// pages the kernel maps as they are first touched, against the same fill of
// memory already mapped (interleaved). pages_per_picture times fresh_page_us
// is what a picture pays for being new; the prompting benchmark counts the
// pages a first frame and a jump map.
void BM_FreshPagesForAPicture(benchmark::State &state)
{
    const size_t bytes = size_t(3826) * 125 * 4;
    std::vector<uchar> mapped(bytes, 1);
    Interleaved times;
    for (auto _ : state) {
        auto start = Clock::now();
        void *fresh = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (fresh == MAP_FAILED) {
            state.SkipWithError("no memory");
            break;
        }
        std::memset(fresh, 0x20, bytes);
        benchmark::ClobberMemory();
        munmap(fresh, bytes);
        const std::chrono::duration<double> took = Clock::now() - start;
        times.work += took;
        state.SetIterationTime(took.count());
        start = Clock::now();
        std::memset(mapped.data(), 0x20, bytes);
        benchmark::ClobberMemory();
        times.copy += Clock::now() - start;
    }
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const double pages = double(bytes) / double(sysconf(_SC_PAGESIZE));
    state.counters["pages_per_picture"] = pages;
    state.counters["reused_us"] = times.copy.count() / n * 1e6;
    state.counters["fresh_page_us"] = (times.work - times.copy).count() / n / pages * 1e6;
    state.counters["vs_reused"] = times.work.count() / std::max(times.copy.count(), 1e-12);
}
BENCHMARK(BM_FreshPagesForAPicture)->UseManualTime()->Unit(benchmark::kMicrosecond);

class PaintCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// Showing the surface: the paint that puts it into the window's backing store.
void BM_CanvasRepaint(benchmark::State &state)
{
    Canvas canvas;
    canvas.resize(kCanvasWidth, kCanvasHeight);
    canvas.show();
    for (int turn = 0; turn < 100 && !(canvas.windowHandle() && canvas.windowHandle()->isExposed()); ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Counted as the paints reach the canvas: one that only shows the surface runs no Paint handler.
    PaintCounter paints;
    canvas.installEventFilter(&paints);
    canvas.graphics().setForeColor(Color(0x202020));
    canvas.graphics().fillRect(0, 0, kCanvasWidth, kCanvasHeight);
    for (auto _ : state)
        canvas.repaint();
    canvas.removeEventFilter(&paints);
    state.counters["paints_per_repaint"]
        = double(paints.count) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    if (paints.count == 0)
        state.SkipWithError("the canvas never painted");
}
BENCHMARK(BM_CanvasRepaint)->Unit(benchmark::kMicrosecond);

} // namespace
