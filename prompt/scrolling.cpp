// The scroll engine: position, speed, run flag and the prompt thread's step.
#include "prompt/promptfunctions.h"

#include "core/conversions.h"
#include "core/vars.h"
#include "library/libraryfunctions.h"
#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/cooperative.h"
#include "platform/semaphore.h"
#include "platform/thread.h"
#include "platform/ticks.h"
#include "prompt/re3_prompt.h"

#include <cmath>
#include <memory>

using namespace VARS;

namespace {

constexpr double MaxSpeed = 20.0;

// Start-up makes the run flag's guard; code that runs before it (a render
// ahead of the Open event) gets one made here rather than a null guard.
std::shared_ptr<Semaphore> scrollingSemaphore()
{
    if (!CV_Scrolling_Semaphore)
        CV_Scrolling_Semaphore = std::make_shared<Semaphore>(1);
    return CV_Scrolling_Semaphore;
}

// The height of a slide picture; every slide is one pitch high, which also
// stands in for a picture that is missing.
int slidePictureHeight(qint32 slide)
{
    // Read without drawing the slide: the walk to the end passes many.
    const int height = slide >= 0 ? CV_Prompt_Slides.height(size_t(slide)) : -1;
    return height >= 0 ? height : CV_ActualSlideHeight;
}

// The band rule of one step: a position more than a slide above the window's
// top moves on to the next slide, one below the top back to the previous one.
// True when it moved.
bool settleOneSlide(double &y, qint32 &slide)
{
    const double pitch = CV_ActualSlideHeight;
    bool moved = false;
    if (y < -pitch && slide < CV_NumSlides - 1) {
        y += pitch;
        slide += 1;
        moved = true;
    }
    if (y > 0 && slide > 0) {
        y -= pitch;
        slide -= 1;
        moved = true;
    }
    return moved;
}

// Stop = true parks the scroll: at rest with speed 0.
void stopForJump(bool stop)
{
    if (!stop)
        return;
    FUNCTIONS::StopScrolling();
    CV_JumpY = 0.0;
}

// The redraw and the knob that end both jumps.
void finishJump()
{
    FUNCTIONS::UpdatePromptScreen();
    FUNCTIONS::SetSliderSpeedVal(CV_JumpY);
}

} // namespace

namespace FUNCTIONS {

void StartScrolling()
{
    const std::shared_ptr<Semaphore> semaphore = scrollingSemaphore();
    // A busy guard means another start or stop is under way: this start is dropped.
    if (semaphore->TrySignal()) {
        try {
            if (!CV_Scrolling) {
                CV_Scrolling = true;
                // A loop still running sees the flag at its next test.
                Thread *thread = RE3_Prompt::instance().PromptThread();
                if (!thread->isRunning())
                    thread->Run();
            }
        } catch (...) {
            // The guard must never stay taken; the buttons and the clock still follow.
        }
        semaphore->Release();
    }

    RE3_Prompt &prompt = RE3_Prompt::instance();
    if (CV_JumpY != 0.0) {
        prompt.Prompt_PrevScript_Btn()->setVisible(false);
        prompt.Prompt_NextScript_Btn()->setVisible(false);
        prompt.Prompt_Exit_Btn()->setVisible(false);
    }
    if (CV_TimerStart == -1)
        CV_TimerStart = Ticks();
}

void StopScrolling()
{
    const std::shared_ptr<Semaphore> semaphore = scrollingSemaphore();
    semaphore->Signal();
    CV_Scrolling = false;
    semaphore->Release();
    // The loop is left alone: it ends at its next test of the flag.
    CV_JumpY = 0.0;
    SetSliderSpeedVal(0.0);
    UpdatePrevNextBtns();
    RE3_Prompt::instance().Prompt_Exit_Btn()->setVisible(true);
    UpdatePromptScreen();
}

void ScrollForward()
{
    const double n = CV_JumpY - CV_JumpIncrement;
    CV_JumpY = n > -MaxSpeed ? n : -MaxSpeed;
    SetSliderSpeedVal(CV_JumpY);
}

void ScrollBackward()
{
    const double n = CV_JumpY + CV_JumpIncrement;
    CV_JumpY = n < MaxSpeed ? n : MaxSpeed;
    SetSliderSpeedVal(CV_JumpY);
}

void ReverseScroll()
{
    CV_JumpY = CV_JumpY * -1.0;
    SetSliderSpeedVal(CV_JumpY);
}

void PauseScript()
{
    if (CV_Scrolling) {
        // Remembered as a whole number (truncated), like every real-to-integer conversion.
        CV_FormerJumpY = integer(CV_JumpY);
        StopScrolling();
    } else {
        CV_JumpY = CV_FormerJumpY;
        StartScrolling();
    }
    SetSliderSpeedVal(CV_JumpY);
}

qint32 topSlideInWindow()
{
    // Where the steps' band rule settles the position, all at once: a jump
    // leaves CV_CurrY far outside the band, and each step mends one slide.
    double y = CV_CurrY;
    qint32 slide = CV_CurrSlide;
    while (settleOneSlide(y, slide)) { }
    return slide;
}

void ScrollBy(double delta)
{
    // The test is on the speed, not the step: the step below still moves by delta.
    if (-CV_JumpIncrement < CV_JumpY && CV_JumpY < CV_JumpIncrement)
        StopScrolling();

    CV_CurrY += delta;
    settleOneSlide(CV_CurrY, CV_CurrSlide);

    // A step of zero length at the start position moved nothing toward or past
    // the start: it leaves the start rule alone, so a jump to line 0 during a
    // looping scroll stays at line 0 instead of wrapping to the end.
    const bool restingAtStart = delta == 0.0 && CV_CurrSlide <= 0 && CV_CurrY == CV_PromptPoint;
    if (AtStart() && !restingAtStart) {
        if (CV_Loop)
            GotoEnd(false);
        else
            GotoStart(true);
    }
    if (AtEnd()) {
        if (CV_Loop)
            GotoStart(false);
        else
            GotoEnd(true);
    }
}

bool AtStart()
{
    return CV_CurrSlide <= 0 && CV_CurrY >= CV_PromptPoint;
}

bool AtEnd()
{
    // 64 bits: the same result as 32, without overflow on absurd counts.
    const qint64 below = qint64(CV_NumSlides - 1 - qint64(CV_CurrSlide)) * CV_ActualSlideHeight;
    return CV_CurrY + double(below) < CV_PromptPoint;
}

void GotoStart(bool stop)
{
    stopForJump(stop);
    CV_CurrY = CV_PromptPoint;
    CV_CurrSlide = CV_NumSlides > 0 ? 0 : -1;
    finishJump();
}

void GotoEnd(bool stop)
{
    stopForJump(stop);
    // The walk runs on its own copy and publishes the end position whole, so
    // whatever a yield lets run meanwhile never sees or leaves a half-walked position.
    double y = CV_PromptPoint;
    qint32 slide = CV_NumSlides > 0 ? CV_NumSlides - 1 : -1;
    while (y >= 0 && slide > 0) {
        y -= slidePictureHeight(slide);
        slide -= 1;
        yieldToOthers();
    }
    CV_CurrY = y;
    CV_CurrSlide = slide;
    finishJump();
}

void SetSliderSpeedVal(double speed)
{
    const double low = CV_Slider_Speed_Low_X;
    const double high = CV_Slider_Speed_High_X;
    const double left = ((speed * -1.0) + MaxSpeed) / (2 * MaxSpeed) * (high - low) + low;
    Canvas *knob = RE3_Prompt::instance().Prompt_Speed_Slider();
    // Nearest whole pixel, halves away from zero.
    knob->move(integer(std::round(left)), knob->y());
}

bool PromptThreadStep()
{
    if (!CV_Scrolling)
        return false;
    ScrollBy(CV_JumpY);
    UpdatePromptScreen();
    return true;
}

} // namespace FUNCTIONS
