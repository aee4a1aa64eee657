// A prompt frame allocates nothing: every allocation this program makes on
// its own thread is counted while frames are composed, on one screen and on
// two, at rest and scrolling either way, with the pointer, the progress box
// and the speed indicator on.

#include "../support/countingnew.h"
#include "promptcanvas.h"

#include "core/vars.h"
#include "prompt/promptfunctions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace {

// Counted only while a frame is composed, and only on the thread composing it.
thread_local bool t_counting = false;
thread_local long long t_allocations = 0;

} // namespace

void noteAllocation()
{
    if (t_counting)
        ++t_allocations;
}

using namespace PromptCanvas;
using namespace VARS;

namespace {

struct AllocationCase
{
    const char *name;
    bool dual;
    bool mirrored;
    double jumpY; // negative: forward; 0: at rest (the control panel shows)
};

void PrintTo(const AllocationCase &c, std::ostream *os)
{
    *os << c.name;
}

class FrameAllocations : public Fixture, public ::testing::WithParamInterface<AllocationCase>
{
};

TEST_P(FrameAllocations, FramesAllocateNothing)
{
    const AllocationCase &c = GetParam();
    useSlides(40, 780, 50);
    setScreens(c.dual, c.mirrored, c.mirrored);
    CV_Pointer = 1;
    CV_ShowProgressIndicator = true;
    CV_ShowSpeedIndicator = true;
    CV_JumpY = c.jumpY;
    CV_CurrSlide = 10;
    CV_CurrY = -12.5;
    // The first frame may make what later ones reuse.
    FUNCTIONS::UpdatePromptScreen();

    long long allocations = 0;
    for (int frame = 0; frame < 8; ++frame) {
        CV_CurrY += c.jumpY == 0.0 ? 0.0 : -c.jumpY * 7;
        t_allocations = 0;
        t_counting = true;
        FUNCTIONS::UpdatePromptScreen();
        t_counting = false;
        allocations += t_allocations;
    }
    EXPECT_EQ(allocations, 0);
    // The frames were drawn: nothing of the canvas is left as it was.
    EXPECT_TRUE(bounds(screen1(), Untouched).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Screens, FrameAllocations,
    ::testing::Values(AllocationCase {"OneScreenScrollingForward", false, false, -2.0},
        AllocationCase {"OneScreenScrollingBack", false, false, 2.0},
        AllocationCase {"OneScreenAtRest", false, false, 0.0},
        AllocationCase {"TwoScreensMirroredScrollingForward", true, true, -2.0},
        AllocationCase {"TwoScreensAtRest", true, false, 0.0}),
    [](const ::testing::TestParamInfo<AllocationCase> &info) { return std::string(info.param.name); });

} // namespace
