// The prompt frame's hot path: slide pictures drawn onto a full-HD canvas
// surface, measured against plain copies of the same bytes in the same run.
#include "platform/canvas.h"
#include "platform/graphics.h"
#include "platform/picture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kCanvasWidth = 1920;
constexpr int kCanvasHeight = 1080;
constexpr int kSlideWidth = 1906;
constexpr int kSlideHeight = 122;

PicturePtr slide()
{
    auto picture = std::make_shared<Picture>(kSlideWidth, kSlideHeight, 16);
    picture->graphics().setForeColor(Color(0x202020));
    picture->graphics().fillRect(0, 0, kSlideWidth, kSlideHeight);
    picture->graphics().setForeColor(Color(0xFFFFFF));
    picture->graphics().setTextSize(100);
    picture->graphics().drawString(QStringLiteral("The quick brown fox"), 10, 100);
    return picture;
}

// A full-HD prompt canvas and one slide to draw on it.
struct PromptCanvas
{
    PromptCanvas() { canvas.resize(kCanvasWidth, kCanvasHeight); }
    Canvas canvas;
    Graphics &g = canvas.graphics();
    const PicturePtr picture = slide();
};

// One slide drawn at a point on the canvas's surface.
void BM_DrawSlideOnCanvas(benchmark::State &state)
{
    PromptCanvas prompt;
    int y = 0;
    for (auto _ : state) {
        prompt.g.drawPicture(*prompt.picture, 7, y);
        y = (y + 1) % (kCanvasHeight - kSlideHeight);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * qint64(kSlideWidth) * kSlideHeight * 4);
}
BENCHMARK(BM_DrawSlideOnCanvas);

// The yardstick: one memcpy of the slide's bytes.
void BM_MemcpySlideBytes(benchmark::State &state)
{
    const PicturePtr picture = slide();
    const size_t bytes = size_t(kSlideWidth) * kSlideHeight * 4;
    std::vector<uchar> target(bytes);
    for (auto _ : state) {
        std::memcpy(target.data(), picture->image().constBits(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * qint64(bytes));
}
BENCHMARK(BM_MemcpySlideBytes);

// A whole slide layer: the visible slides, partly off the bottom edge, and
// the fills beside, above and below them.
void BM_SlideFrameOnCanvas(benchmark::State &state)
{
    PromptCanvas prompt;
    Graphics &g = prompt.g;
    int offset = 0;
    for (auto _ : state) {
        int y = -offset;
        while (y < kCanvasHeight) {
            g.drawPicture(*prompt.picture, 7, y);
            y += kSlideHeight;
        }
        g.setForeColor(Color(0x202020));
        g.fillRect(7 + kSlideWidth, 0, kCanvasWidth - 7 - kSlideWidth, kCanvasHeight);
        g.fillRect(0, 0, 7, kCanvasHeight);
        offset = (offset + 1) % kSlideHeight;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SlideFrameOnCanvas);

// The yardstick of a frame: one memcpy of a whole canvas's bytes.
void BM_MemcpyCanvasBytes(benchmark::State &state)
{
    const size_t bytes = size_t(kCanvasWidth) * kCanvasHeight * 4;
    std::vector<uchar> source(bytes, 1);
    std::vector<uchar> target(bytes);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), bytes);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyCanvasBytes);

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
    state.counters["paints_per_repaint"] = double(paints.count) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    if (paints.count == 0)
        state.SkipWithError("the canvas never painted");
}
BENCHMARK(BM_CanvasRepaint)->Unit(benchmark::kMicrosecond);

} // namespace
