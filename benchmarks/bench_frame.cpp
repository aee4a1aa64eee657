// Whole prompt frames on full-HD canvases (single screen, and dual screen
// with both mirrors, also with the talent's canvas twice that size), each measured against a plain copy of the canvases'
// bytes timed in the same iterations, beside the paint that puts the frame on
// screen. The composer itself allocates nothing; what a frame allocates
// (allocs_per_frame, allocs_most) is Qt's asking for the canvases to be shown:
// a canvas drawn on within a refresh of its last paint starts the timer that
// shows it at the next one (registering a timer allocates once), one drawn
// later asks for an update (a dirty region and an update request).
#include "core/vars.h"
#include "platform/canvas.h"
#include "platform/cooperative.h"
#include "platform/graphics.h"
#include "platform/picture.h"
#include "platform/screens.h"
#include "prompt/promptfunctions.h"
#include "prompt/re3_prompt.h"
#include "prompt/re3_prompt2.h"
#include "tests/support/countingnew.h"

#include <QApplication>
#include <QImage>
#include <QScreen>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

namespace {

std::atomic<long long> g_allocations {0};

} // namespace

// Every allocation of the program is counted, so a frame that allocates shows.
void noteAllocation()
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
}

namespace {

using namespace VARS;

constexpr int CanvasWidth = 1920;
constexpr int CanvasHeight = 1080;
constexpr int SlideHeight = 120;
constexpr int SlideCount = 200;

// The device-pixel ratio of the screen the prompt windows stand on: 1 on the
// main screen, 2 on the dense one beside it (3840 x 2160 device pixels), which
// the offscreen platform has (screens.json) and an X server usually has not.
qreal g_ratio = 1.0;

// The left edge of the first screen of the ratio; nothing when there is none.
std::optional<int> screenLeft(qreal ratio)
{
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen->devicePixelRatio() == ratio)
            return screen->geometry().left();
    }
    return std::nullopt;
}

// The talent's display against the operator's, each way: 2 when the second
// prompt window is twice the size of the first, which shows the first's frame
// at twice its scale.
int g_talentScale = 1;

std::vector<PicturePtr> makeSlides(quint32 base, qreal ratio)
{
    std::vector<PicturePtr> list;
    for (int k = 0; k < SlideCount; ++k) {
        auto slide = std::make_shared<Picture>(CanvasWidth - 14, SlideHeight, 32, ratio);
        slide->image().fill(QColor::fromRgb(base + quint32(k)));
        list.push_back(std::move(slide));
    }
    return list;
}

// The left edge of the screen twice the main one's size each way (its own
// layout, bench_frame.screens.json), where the talent's window of twice the
// scale stands: a window larger than the screen it is on would be taken off
// its display and put back at the screen's size.
std::optional<int> wideScreenLeft()
{
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen->geometry().size() == QSize(CanvasWidth * 2, CanvasHeight * 2))
            return screen->geometry().left();
    }
    return std::nullopt;
}

// Shown, so that its canvas can be painted onto the screen.
void sizeWindow(Window &window, int scale = 1)
{
    window.setFullScreen(false);
    const int left = (scale == 2 ? wideScreenLeft() : screenLeft(g_ratio)).value_or(0);
    window.setBounds(left, 0, CanvasWidth * scale + 1, CanvasHeight * scale + 1);
    window.setBounds(left, 0, CanvasWidth * scale, CanvasHeight * scale);
    window.setVisible(true);
}

// Both prompt windows at full HD, slides covering the canvas mid-scroll, the
// pointer, progress box and speed indicator on as by default.
void preparePrompt(bool dual)
{
    VARS::initialise();
    sizeWindow(RE3_Prompt::instance());
    sizeWindow(RE3_Prompt2::instance(), g_talentScale);
    // The talent's display is the one its window stands on.
    CV_Screen2 = Screens::indexFor(RE3_Prompt2::instance().geometry());
    CV_Prompt_Slides = makeSlides(0x400000, g_ratio);
    CV_Prompt_Slides2 = makeSlides(0x004000, g_ratio * g_talentScale);
    CV_NumSlides = SlideCount;
    CV_NumSlides2 = SlideCount;
    CV_SlideWidth = CanvasWidth - 14;
    CV_SlideHeight = SlideHeight;
    CV_ActualSlideHeight = SlideHeight;
    CV_Spacing = 1.0;
    CV_CurrSlide = 3;
    CV_CurrY = -37.5;
    CV_JumpY = -2.0;
    CV_DualScreen = dual;
    CV_MirrorH = dual;
    CV_MirrorV = dual;
    QApplication::processEvents();
}

// The yardstick: memcpy of the canvases' bytes into buffers of the same size.
struct CanvasCopy
{
    explicit CanvasCopy(bool dual)
    {
        sources.push_back(&RE3_Prompt::instance().CV_Canvas()->surface());
        if (dual)
            sources.push_back(&RE3_Prompt2::instance().CV_Canvas2()->surface());
        for (const QImage *source : sources)
            targets.emplace_back(std::size_t(source->sizeInBytes()));
    }

    void run()
    {
        for (std::size_t k = 0; k < sources.size(); ++k)
            std::memcpy(targets[k].data(), sources[k]->constBits(), targets[k].size());
        benchmark::ClobberMemory();
    }

    std::vector<const QImage *> sources;
    std::vector<std::vector<uchar>> targets;
};

// What the canvases do to put a frame on screen: each visible prompt canvas
// painted at once, its surface drawn into the window.
void presentCanvases(bool dual)
{
    RE3_Prompt::instance().CV_Canvas()->repaint();
    if (dual)
        RE3_Prompt2::instance().CV_Canvas2()->repaint();
}

// One frame per iteration, then its paint onto the screen, then the canvas
// copy, each timed on its own; the benchmark's time is the frame's. Counters:
// the frame against the copy and the paint against the frame, both timed in
// the same iterations, and the frame's allocations.
void measureFrame(benchmark::State &state, bool dual, void (*frame)())
{
    preparePrompt(dual);
    if (RE3_Prompt::instance().CV_Canvas()->ratio() != g_ratio) {
        state.SkipWithError("the prompt canvas is not at the ratio asked for on this platform's screens");
        return;
    }
    CanvasCopy copy(dual);
    frame(); // pictures cached, surfaces fitted
    presentCanvases(dual);

    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double> frameTime {};
    std::chrono::duration<double> paintTime {};
    std::chrono::duration<double> copyTime {};
    long long allocations = 0;
    long long mostAllocations = 0;
    for (auto _ : state) {
        const long long allocationsBefore = g_allocations.load();
        const auto start = Clock::now();
        frame();
        benchmark::ClobberMemory();
        const auto framed = Clock::now();
        const long long allocated = g_allocations.load() - allocationsBefore;
        allocations += allocated;
        mostAllocations = std::max(mostAllocations, allocated);
        state.PauseTiming();
        presentCanvases(dual);
        const auto painted = Clock::now();
        copy.run();
        const auto copied = Clock::now();
        state.ResumeTiming();
        frameTime += framed - start;
        paintTime += painted - framed;
        copyTime += copied - painted;
    }
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["allocs_per_frame"] = double(allocations) / n;
    state.counters["allocs_most"] = double(mostAllocations);
    state.counters["copy_us"] = copyTime.count() / n * 1e6;
    state.counters["paint_us"] = paintTime.count() / n * 1e6;
    state.counters["vs_copy"] = frameTime.count() / copyTime.count();
    state.counters["paint_vs_frame"] = paintTime.count() / frameTime.count();
}

void BM_FrameSingle(benchmark::State &state)
{
    measureFrame(state, false, FUNCTIONS::UpdatePromptScreen);
}
BENCHMARK(BM_FrameSingle)->Unit(benchmark::kMicrosecond);

void BM_FrameDualBothMirrors(benchmark::State &state)
{
    measureFrame(state, true, FUNCTIONS::UpdatePromptScreen);
}
BENCHMARK(BM_FrameDualBothMirrors)->Unit(benchmark::kMicrosecond);

// The slide layer alone, drawn as the composer draws it: inside a frame, where yields run nothing.
void slideLayer()
{
    const FrameGuard frame;
    FUNCTIONS::DrawSlides();
}

void BM_SlideLayerSingle(benchmark::State &state)
{
    measureFrame(state, false, slideLayer);
}
BENCHMARK(BM_SlideLayerSingle)->Unit(benchmark::kMicrosecond);

void BM_SlideLayerDualBothMirrors(benchmark::State &state)
{
    measureFrame(state, true, slideLayer);
}
BENCHMARK(BM_SlideLayerDualBothMirrors)->Unit(benchmark::kMicrosecond);

// The same frames on a screen of ratio 2: 3840 x 2160 device pixels per
// canvas, against a copy of those bytes. Where no screen has that ratio (an
// X server's usual single screen), the case is not run: a canvas there would
// be 1920 wide and its slides scaled down.
void atRatio2(benchmark::State &state, bool dual, void (*frame)())
{
    if (!screenLeft(2.0)) {
        state.SkipWithError("not run: no screen of ratio 2 here");
        return;
    }
    g_ratio = 2.0;
    measureFrame(state, dual, frame);
    g_ratio = 1.0;
}

void BM_FrameSingleRatio2(benchmark::State &state)
{
    atRatio2(state, false, FUNCTIONS::UpdatePromptScreen);
}
BENCHMARK(BM_FrameSingleRatio2)->Unit(benchmark::kMicrosecond);

void BM_FrameDualBothMirrorsRatio2(benchmark::State &state)
{
    atRatio2(state, true, FUNCTIONS::UpdatePromptScreen);
}
BENCHMARK(BM_FrameDualBothMirrorsRatio2)->Unit(benchmark::kMicrosecond);

// The talent's display twice the operator's size: its canvas (3840 x 2160)
// shows the operator's frame at twice the scale, its slides drawn at that
// scale, against a copy of both canvases' bytes.
void BM_FrameDualBothMirrorsTalentTwice(benchmark::State &state)
{
    if (!wideScreenLeft()) {
        state.SkipWithError("not run: no screen of twice the canvas's size here");
        return;
    }
    g_talentScale = 2;
    measureFrame(state, true, FUNCTIONS::UpdatePromptScreen);
    if (RE3_Prompt2::instance().CV_Canvas2()->fittedGraphicsPtr()->ratio() != 2.0)
        state.SkipWithError("the second canvas does not show the frame at twice its scale");
    g_talentScale = 1;
    sizeWindow(RE3_Prompt2::instance());
}
BENCHMARK(BM_FrameDualBothMirrorsTalentTwice)->Unit(benchmark::kMicrosecond);

void copyCanvases(benchmark::State &state, bool dual)
{
    preparePrompt(dual);
    CanvasCopy copy(dual);
    for (auto _ : state)
        copy.run();
    state.SetBytesProcessed(
        state.iterations() * qint64(copy.targets.size()) * CanvasWidth * CanvasHeight * 4);
}

void BM_CopyOneCanvas(benchmark::State &state)
{
    copyCanvases(state, false);
}
BENCHMARK(BM_CopyOneCanvas)->Unit(benchmark::kMicrosecond);

void BM_CopyTwoCanvases(benchmark::State &state)
{
    copyCanvases(state, true);
}
BENCHMARK(BM_CopyTwoCanvases)->Unit(benchmark::kMicrosecond);

} // namespace
