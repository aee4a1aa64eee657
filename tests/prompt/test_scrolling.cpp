// The scroll engine on the real prompt window: steps with their dead zone,
// normalisation and start/end rules, the jumps, the speed commands and the
// knob, starting and stopping, and the prompt thread on real timer ticks.
// Geometry throughout: pitch 30, reading line at 100, ten slides, so the end
// position is slide 5 at y -20; the knob travels 412..552 (middle 482).

#include "scrollfixture.h"

#include "../support/eventcounter.h"
#include "../support/painttimes.h"

#include "platform/picture.h"
#include "platform/semaphore.h"
#include "prompt/promptfunctions.h"

#include <QScreen>
#include <QTest>

#include <memory>

using namespace VARS;

namespace {

// The upper bound for every wait; qWaitFor returns as soon as its condition holds.
constexpr int WaitMs = 5000;

class ScrollingTest : public ScrollFixture
{
protected:
    // What every stop leaves behind on the window.
    void expectStopped()
    {
        // A stop must clear the flag, zero the speed, centre the knob and show the exit button.
        EXPECT_FALSE(CV_Scrolling);
        EXPECT_DOUBLE_EQ(CV_JumpY, 0.0);
        EXPECT_EQ(knobLeft(), KnobMiddle);
        EXPECT_FALSE(prompt->Prompt_Exit_Btn()->isHidden());
    }
    // Puts the buttons and the knob into a state the stop routine undoes, so expectStopped can
    // show that the routine ran.
    void hideButtonsAndMoveKnob()
    {
        for (BevelButton *button : buttons())
            button->setVisible(false);
        // 300 lies outside the 412..552 travel, so no speed puts the knob there.
        prompt->Prompt_Speed_Slider()->move(300, prompt->Prompt_Speed_Slider()->y());
    }
    // Waits with the event loop running, up to WaitMs.
    bool waitUntil(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, WaitMs); }
};

// One call to ScrollBy: the position, speed, loop setting and slide count before it, the step
// itself, and what must hold afterwards.
struct StepCase
{
    const char *what;
    double y;
    qint32 slide;
    double speed;
    bool loop;
    qint32 slides;
    double delta;
    double expectedY;
    qint32 expectedSlide;
    double expectedSpeed;
    bool expectedScrolling;
};

TEST_F(ScrollingTest, StepMovesNormalisesAndAppliesTheDeadZoneAndTheStartAndEndRules)
{
    // Past the band of one pitch, the text moves to the next or previous slide, one slide per
    // call. For example, -28 - 5 = -33 becomes -3 on slide 5, and -2 + 5 = 3 becomes -27 on slide
    // 3. A speed whose magnitude is below the increment of 1 is zeroed and scrolling stops, yet
    // the step is still taken. The end position puts the last slide's top on the reading line: -20
    // + 4 x 30 = 100.
    const StepCase cases[] = {
        {"forward inside the band", -10, 4, -5, false, 10, -5, -15, 4, -5, true},
        {"forward across a slide top", -28, 4, -5, false, 10, -5, -3, 5, -5, true},
        {"backward across a slide top", -2, 4, 5, false, 10, 5, -27, 3, 5, true},
        {"a step longer than the pitch moves one slide", -10, 2, -20, false, 10, -70, -50, 3, -20, true},
        {"first slide lower in the window stays slide 0", 50, 0, -5, false, 10, -5, 45, 0, -5, true},
        {"after a long jump forward: one slide per call", -120, 0, -5, false, 10, 0, -90, 1, -5, true},
        {"after a long jump backward: one slide per call", 90, 5, 5, false, 10, 0, 60, 4, 5, true},
        {"dead zone stops, the step still moves", -10, 4, 0.5, false, 10, 0.5, -9.5, 4, 0, false},
        {"dead zone is strict at -increment", -10, 4, -1, false, 10, -1, -11, 4, -1, true},
        {"dead zone is strict at +increment", -10, 4, 1, false, 10, 1, -9, 4, 1, true},
        {"just inside the dead zone", -10, 4, -0.999, false, 10, -0.999, -10.999, 4, 0, false},
        {"dead zone on the speed, not on the step", -10, 4, 0, false, 10, -30, -10, 5, 0, false},
        {"reaching the start stops there", 98, 0, 5, false, 10, 5, 100, 0, 0, false},
        {"reaching the start with loop: on from the end", 98, 0, 5, true, 10, 5, -20, 5, 5, true},
        {"backward step at the start stops", 100, 0, -5, false, 10, 30, 100, 0, 0, false},
        {"backward step at the start with loop wraps", 100, 0, -5, true, 10, 30, -20, 5, -5, true},
        {"the end position itself is not the end", -20, 5, -5, false, 10, 0, -20, 5, -5, true},
        {"first step past the end stops at the end", -20, 5, -1, false, 10, -1, -20, 5, 0, false},
        {"first step past the end with loop: on from the start", -20, 5, -1, true, 10, -1, 100, 0, -1, true},
        {"one slide: any forward step is the end", 100, 0, -1, false, 1, -1, 100, 0, 0, false},
        {"no slides with loop: every step wraps", 100, -1, -2, true, 0, -2, 100, -1, -2, true},
        {"no slides without loop stops", 100, -1, -2, false, 0, -2, 100, -1, 0, false},
        // Our choice: a zero step at the start position leaves the start rule alone.
        {"zero step at the start keeps scrolling", 100, 0, -5, false, 10, 0, 100, 0, -5, true},
        {"zero step at the start with loop does not wrap", 100, 0, -5, true, 10, 0, 100, 0, -5, true},
    };
    // For example, 98 + 5 = 103 passes the reading line on slide 0. The text then stops at 100 or,
    // with loop, goes on from the end position at -20 on slide 5.
    for (const StepCase &c : cases) {
        SCOPED_TRACE(c.what);
        CV_NumSlides = c.slides;
        CV_Loop = c.loop;
        CV_JumpY = c.speed;
        // Each case starts as if scrolling, so a stop can be told apart.
        CV_Scrolling = true;
        place(c.y, c.slide);
        // Hidden buttons and a moved knob mark the state before the step.
        hideButtonsAndMoveKnob();
        FUNCTIONS::ScrollBy(c.delta);
        expectPosition(c.expectedY, c.expectedSlide);
        EXPECT_DOUBLE_EQ(CV_JumpY, c.expectedSpeed);
        EXPECT_EQ(CV_Scrolling, c.expectedScrolling);
        // A stop must leave everything expectStopped checks. A step that goes on leaves the
        // buttons hidden as they were set.
        if (!c.expectedScrolling) {
            expectStopped();
        } else {
            EXPECT_TRUE(prompt->Prompt_Exit_Btn()->isHidden()) << "a step that goes on touches no button";
        }
    }
}

TEST_F(ScrollingTest, StepAtRestRunsTheStopRoutineAgain)
{
    // Nothing is set to scrolling here. The step still moves the text, -10 - 30 = -40 normalising
    // to -10 on slide 5, and the stop routine runs again.
    place(-10, 4);
    hideButtonsAndMoveKnob();
    FUNCTIONS::ScrollBy(-30);
    expectPosition(-10, 5);
    expectStopped();
}

TEST_F(ScrollingTest, StartAndEndTests)
{
    // Each case gives the position, the slide count and the expected answers of AtStart and AtEnd.
    // The start holds on slide 0 at y 100 or more. The end holds only strictly past -20 on slide
    // 5, so -20.5 counts and -20 does not. With one slide the end position is y 100, so 99 is the
    // end.
    const struct
    {
        double y;
        qint32 slide;
        qint32 slides;
        bool atStart;
        bool atEnd;
    } cases[] = {
        {100, 0, 10, true, false}, // the start position itself
        {101, 0, 10, true, false},
        {99.5, 0, 10, false, false},
        {100, 1, 10, false, false},
        {-20, 5, 10, false, false}, // the end position: equality is not the end
        {-20.5, 5, 10, false, true},
        {-21, 5, 10, false, true},
        {-50, 0, 10, false, false}, // out of band after a jump: same answers
        {100, -1, 0, true, false}, // no slides
        {99, 0, 1, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << " " << c.slide << " " << c.slides);
        CV_NumSlides = c.slides;
        place(c.y, c.slide);
        EXPECT_EQ(FUNCTIONS::AtStart(), c.atStart);
        EXPECT_EQ(FUNCTIONS::AtEnd(), c.atEnd);
    }
}

TEST_F(ScrollingTest, JumpsToStartAndEnd)
{
    // Each case gives the jump, whether it stops, the slide count, the reading line and the
    // position expected. The end puts the last slide's top on the reading line. With the line at 0
    // that gives -30 on slide 8, and with three slides it gives 40 on slide 0 (40 + 2 x 30 = 100).
    const struct
    {
        const char *what;
        bool toEnd;
        bool stop;
        qint32 slides;
        qint32 readingLine;
        double expectedY;
        qint32 expectedSlide;
    } cases[] = {
        {"start", false, true, 10, 100, 100, 0},
        {"start, going on", false, false, 10, 100, 100, 0},
        {"end", true, true, 10, 100, -20, 5},
        {"end, going on", true, false, 10, 100, -20, 5},
        {"end with the reading line at the top", true, true, 10, 0, -30, 8},
        {"end of a script shorter than the window", true, true, 3, 100, 40, 0},
        {"start without slides", false, true, 0, 100, 100, -1},
        {"end without slides", true, true, 0, 100, 100, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        CV_NumSlides = c.slides;
        CV_PromptPoint = c.readingLine;
        CV_Scrolling = true;
        CV_JumpY = 4;
        // Starts mid-script, scrolling at speed 4, so a jump that goes on can be told from one
        // that stops.
        place(-7, 3);
        hideButtonsAndMoveKnob();
        if (c.toEnd)
            FUNCTIONS::GotoEnd(c.stop);
        else
            FUNCTIONS::GotoStart(c.stop);
        expectPosition(c.expectedY, c.expectedSlide);
        if (c.stop) {
            expectStopped();
        } else {
            EXPECT_TRUE(CV_Scrolling);
            EXPECT_DOUBLE_EQ(CV_JumpY, 4);
            // Speed 4 puts the knob 4 x 140 / 40 = 14 left of the middle: 482 - 14 = 468.
            EXPECT_EQ(knobLeft(), 468) << "the knob shows the kept speed";
        }
        if (c.slides == 0) {
            // Without slides, both jumps leave the text on the start position.
            EXPECT_TRUE(FUNCTIONS::AtStart());
        }
        if (c.toEnd) {
            // Right after GotoEnd the text sits on the end position, which does not count as the
            // end.
            EXPECT_FALSE(FUNCTIONS::AtEnd());
        }
    }
}

TEST_F(ScrollingTest, EndWalksTheSlidePictures)
{
    // Ten pictures, each one pitch tall, so walking their heights gives the same end as the pitch.
    std::vector<PicturePtr> pictures;
    for (int i = 0; i < 10; ++i)
        pictures.push_back(std::make_shared<Picture>(40, Pitch));
    CV_Prompt_Slides = pictures;
    FUNCTIONS::GotoEnd(true);
    expectPosition(-20, 5);
    // A list shorter than the count (a render cut short) walks by the pitch.
    pictures.resize(7);
    // The last of the seven entries is also null.
    pictures[6].reset();
    CV_Prompt_Slides = pictures;
    FUNCTIONS::GotoEnd(true);
    expectPosition(-20, 5);
}

TEST_F(ScrollingTest, KnobFollowsTheSpeed)
{
    // The knob's left is the travel's middle minus speed x travel / 40, rounded half away from
    // zero. Speed 1 gives 482 - 3.5 = 478.5, so 479. Speed 0.25 gives 481.125, so 481. At rest on
    // 0..141 the left is 70.5, so 71.
    const struct
    {
        double speed;
        int low;
        int high;
        int left;
    } cases[] = {
        {20, 412, 552, 412}, // fastest backward: left end
        {0, 412, 552, 482}, {-20, 412, 552, 552}, // fastest forward: right end
        {10, 412, 552, 447}, {-10, 412, 552, 517}, {1, 412, 552, 479}, // 478.5: halves away from zero
        {-1, 412, 552, 486}, // 485.5
        {0.25, 412, 552, 481}, // 481.125
        {0, 0, 141, 71}, // 70.5
        {0, 100, 100, 100}, // no travel
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " " << c.low << ".." << c.high);
        CV_Slider_Speed_Low_X = c.low;
        CV_Slider_Speed_High_X = c.high;
        // The top is read before the call to show that only the left changes.
        const int top = prompt->Prompt_Speed_Slider()->y();
        FUNCTIONS::SetSliderSpeedVal(c.speed);
        EXPECT_EQ(knobLeft(), c.left);
        EXPECT_EQ(prompt->Prompt_Speed_Slider()->y(), top);
    }
}

TEST_F(ScrollingTest, SpeedCommandsClampAndMoveTheKnobWithoutStarting)
{
    enum Command
    {
        Forward,
        Backward,
        Reverse
    };
    // Forward subtracts the increment and Backward adds it, both clamped to -20..20; Reverse
    // negates the speed. So 2 + 3 = 5 puts the knob at 482 - 17.5 = 464.5, rounded to 465, and
    // -3.5 reversed is 3.5, giving 482 - 12.25 = 469.75, rounded to 470.
    const struct
    {
        double speed;
        double increment;
        Command command;
        double expected;
        int knob;
    } cases[] = {
        {0, 1, Forward, -1, 486},
        {0, 0.25, Forward, -0.25, 483},
        {-19, 1, Forward, -20, 552},
        {-19.5, 1, Forward, -20, 552},
        {-20, 1, Forward, -20, 552},
        {-19.9, 0.25, Forward, -20, 552},
        {-1, 1, Backward, 0, 482},
        {2, 3, Backward, 5, 465}, // 464.5
        {19.5, 1, Backward, 20, 412},
        {20, 3, Backward, 20, 412},
        {-3.5, 1, Reverse, 3.5, 470}, // 469.75
        {20, 1, Reverse, -20, 552},
        {0, 1, Reverse, 0, 482},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " " << c.increment << " " << c.command);
        CV_JumpY = c.speed;
        CV_JumpIncrement = c.increment;
        switch (c.command) {
        case Forward:
            FUNCTIONS::ScrollForward();
            break;
        case Backward:
            FUNCTIONS::ScrollBackward();
            break;
        case Reverse:
            FUNCTIONS::ReverseScroll();
            break;
        }
        EXPECT_DOUBLE_EQ(CV_JumpY, c.expected);
        EXPECT_EQ(knobLeft(), c.knob);
        // In every case the command only sets the speed and the knob; nothing starts.
        EXPECT_FALSE(CV_Scrolling);
        EXPECT_FALSE(prompt->PromptThread()->isRunning());
    }
}

TEST_F(ScrollingTest, StartRunsTheThreadHidesTheButtonsAndStartsTheClockOnce)
{
    qint64 now = 1234;
    // The tick clock reads this variable, so the test decides the time the start records.
    TickClock::setSource([&now] { return now; });
    CV_JumpY = -3;
    FUNCTIONS::StartScrolling();
    EXPECT_TRUE(CV_Scrolling);
    // A speed outside the dead zone starts the thread and hides every button.
    EXPECT_TRUE(prompt->PromptThread()->isRunning());
    for (BevelButton *button : buttons())
        EXPECT_TRUE(button->isHidden()) << button->objectName().toStdString();
    EXPECT_EQ(CV_TimerStart, 1234);
    EXPECT_EQ(CV_Scrolling_Semaphore->available(), 1) << "the guard is given back";

    // A stop and a later start at another time must leave the recorded start time unchanged.
    now = 5000;
    FUNCTIONS::StopScrolling();
    FUNCTIONS::StartScrolling();
    EXPECT_EQ(CV_TimerStart, 1234) << "later starts keep the clock";
}

TEST_F(ScrollingTest, StartAtSpeedZeroLeavesTheButtons)
{
    // At speed 0 the start still sets the flag but leaves the buttons shown.
    FUNCTIONS::StartScrolling();
    EXPECT_TRUE(CV_Scrolling);
    for (BevelButton *button : buttons())
        EXPECT_FALSE(button->isHidden());
}

TEST_F(ScrollingTest, BusySemaphoreMeansNoStartButButtonsAndClockFollow)
{
    TickClock::setSource([] { return 77; });
    // A fresh one-permit semaphore whose permit is taken here stands for a start already under
    // way.
    CV_Scrolling_Semaphore = std::make_shared<Semaphore>(1);
    ASSERT_TRUE(CV_Scrolling_Semaphore->TrySignal());
    CV_JumpY = -3;
    FUNCTIONS::StartScrolling();
    EXPECT_FALSE(CV_Scrolling);
    EXPECT_FALSE(prompt->PromptThread()->isRunning());
    // The buttons are hidden and the clock started even though no scrolling begins.
    EXPECT_TRUE(prompt->Prompt_Exit_Btn()->isHidden());
    EXPECT_EQ(CV_TimerStart, 77);
    EXPECT_EQ(CV_Scrolling_Semaphore->available(), 0) << "someone else's permit is not given back";
    // Given back so later tests find the semaphore free.
    CV_Scrolling_Semaphore->Release();
}

TEST_F(ScrollingTest, StartWhileTheFlagIsSetDoesNotRunTheThreadAgain)
{
    // The flag alone keeps the thread from being run again, while the buttons are still hidden.
    CV_Scrolling = true;
    CV_JumpY = -3;
    FUNCTIONS::StartScrolling();
    EXPECT_FALSE(prompt->PromptThread()->isRunning());
    EXPECT_TRUE(prompt->Prompt_Exit_Btn()->isHidden());
}

TEST_F(ScrollingTest, StopCentresTheKnobShowsTheExitButtonAndRedraws)
{
    CV_JumpY = -7;
    // ScrollForward turns -7 into -8 and moves the knob off the middle before the start.
    FUNCTIONS::ScrollForward();
    FUNCTIONS::StartScrolling();
    ASSERT_TRUE(prompt->Prompt_Exit_Btn()->isHidden());
    ASSERT_NE(knobLeft(), KnobMiddle);
    FUNCTIONS::StopScrolling();
    expectStopped();
    EXPECT_EQ(CV_Scrolling_Semaphore->available(), 1);
    // The thread is left alone and ends at its next test of the flag.
    EXPECT_TRUE(waitUntil([this] { return !prompt->PromptThread()->isRunning(); }));
    // The first step waits for the event loop, and the stop came before it, so the text never
    // moved.
    EXPECT_DOUBLE_EQ(CV_CurrY, ReadingLine) << "no step after the stop";
}

TEST_F(ScrollingTest, PauseRemembersAWholeSpeedAndResumeRestoresIt)
{
    const struct
    {
        // Pause stores the speed truncated toward zero: -1.75 gives -1, 7.9 gives 7 and -0.5 gives
        // 0. The second PauseScript resumes at that speed; 7 puts the knob at 482 - 24.5 = 457.5,
        // rounded to 458.
        double speed;
        qint32 remembered;
        int knob;
    } cases[] = {
        {-1.75, -1, 486},
        {7.9, 7, 458}, // 457.5
        {-20, -20, 552},
        {-0.5, 0, 482},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.speed);
        place(-10, 4);
        CV_JumpY = c.speed;
        CV_Scrolling = true;
        hideButtonsAndMoveKnob();
        FUNCTIONS::PauseScript();
        EXPECT_EQ(CV_FormerJumpY, c.remembered);
        expectStopped();

        FUNCTIONS::PauseScript();
        EXPECT_DOUBLE_EQ(CV_JumpY, c.remembered);
        EXPECT_TRUE(CV_Scrolling);
        EXPECT_EQ(knobLeft(), c.knob);
        // The exit button is hidden only when the resumed speed is not zero.
        EXPECT_EQ(prompt->Prompt_Exit_Btn()->isHidden(), c.remembered != 0);
        // Stopped so the next case starts from rest.
        FUNCTIONS::StopScrolling();
    }
}

TEST_F(ScrollingTest, FirstResumeAfterARenderScrollsForwardOnePixel)
{
    CV_FormerJumpY = -1; // as every render leaves it
    FUNCTIONS::PauseScript();
    EXPECT_DOUBLE_EQ(CV_JumpY, -1);
    EXPECT_TRUE(CV_Scrolling);
    EXPECT_TRUE(prompt->PromptThread()->isRunning());
    // Speed -1 puts the knob at 482 + 3.5 = 485.5, rounded to 486.
    EXPECT_EQ(knobLeft(), 486);
}

// The thread on real timer ticks, 1 ms apart.
class PromptThreadTest : public ScrollingTest
{
protected:
    void SetUp() override
    {
        ScrollingTest::SetUp();
        // 1 ms between steps, so a run to the end takes only a short time.
        CV_JumpDelay = 1;
        // Pictures for the ten slides, each one pitch tall.
        std::vector<PicturePtr> pictures;
        for (int i = 0; i < 10; ++i)
            pictures.push_back(std::make_shared<Picture>(40, Pitch));
        CV_Prompt_Slides = pictures;
    }
    Thread *thread() const { return prompt->PromptThread(); }
};

TEST_F(PromptThreadTest, ScrollsForwardStepByStepAndStopsAtTheEnd)
{
    CV_JumpY = -7;
    FUNCTIONS::StartScrolling();
    EXPECT_DOUBLE_EQ(CV_CurrY, ReadingLine) << "the first step comes with the event loop";
    // Each change of the first slide's top that the wait sees counts as one step.
    double previousTop = firstSlideTop();
    int steps = 0;
    ASSERT_TRUE(waitUntil([&] {
        if (firstSlideTop() != previousTop) {
            ++steps;
            previousTop = firstSlideTop();
        }
        return !CV_Scrolling;
    }));
    EXPECT_GT(steps, 3) << "the scroll took several ticks";
    // The thread stops on the end position, not past it.
    expectPosition(-20, 5);
    expectStopped();
    EXPECT_TRUE(waitUntil([this] { return !thread()->isRunning(); }));
}

TEST_F(PromptThreadTest, SpeedIntoTheDeadZoneStopsAtTheNextStepAfterMovingByIt)
{
    CV_NumSlides = 1000; // far from the end, however many ticks a wait lets pass
    place(-10, 3);
    CV_JumpY = -3;
    // Starts at -3 far from the end, so only the change of speed can stop it.
    FUNCTIONS::StartScrolling();
    const double top = firstSlideTop();
    ASSERT_TRUE(waitUntil([&] { return firstSlideTop() < top; }));
    const double reached = firstSlideTop();
    // Set from the test while the thread runs. The next step moves by 0.5 and then stops.
    CV_JumpY = 0.5;
    ASSERT_TRUE(waitUntil([] { return !CV_Scrolling; }));
    EXPECT_DOUBLE_EQ(firstSlideTop(), reached + 0.5);
    expectStopped();
    EXPECT_TRUE(waitUntil([this] { return !thread()->isRunning(); }));
    // Still there after the thread has ended, so no step came after the stop.
    EXPECT_DOUBLE_EQ(firstSlideTop(), reached + 0.5);
}

TEST_F(PromptThreadTest, ForwardThenBackwardFromRestStopsWithTheKnobCentred)
{
    CV_NumSlides = 1000;
    place(-10, 3);
    // From rest ScrollForward gives -1, exactly -increment, which lies outside the strict dead
    // zone.
    FUNCTIONS::ScrollForward();
    FUNCTIONS::StartScrolling();
    EXPECT_DOUBLE_EQ(CV_JumpY, -1.0) << "-increment lies outside the dead zone";
    const double top = firstSlideTop();
    ASSERT_TRUE(waitUntil([&] { return firstSlideTop() <= top - 2; }));
    EXPECT_TRUE(CV_Scrolling);
    // Back to 0, inside the dead zone. The second start finds the flag set and runs no second
    // thread, so the running thread's next step stops.
    FUNCTIONS::ScrollBackward();
    FUNCTIONS::StartScrolling();
    ASSERT_TRUE(waitUntil([] { return !CV_Scrolling; }));
    expectStopped();
}

TEST_F(PromptThreadTest, StartAtSpeedZeroStopsAtTheFirstStep)
{
    place(-10, 3);
    // At speed 0 the first step moves by 0 and stops.
    FUNCTIONS::StartScrolling();
    ASSERT_TRUE(waitUntil([this] { return !thread()->isRunning(); }));
    expectStopped();
    expectPosition(-10, 3);
}

TEST_F(PromptThreadTest, LoopWithoutSlidesRunsUntilStopped)
{
    CV_Prompt_Slides.clear();
    // With no slides and loop on, each step wraps, so the position never changes and only a stop
    // ends the run.
    CV_NumSlides = 0;
    CV_Loop = true;
    place(ReadingLine, -1);
    CV_JumpY = -2;
    FUNCTIONS::StartScrolling();
    // 60 ms is many 1 ms ticks.
    QTest::qWait(60);
    EXPECT_TRUE(CV_Scrolling);
    EXPECT_TRUE(thread()->isRunning());
    expectPosition(ReadingLine, -1);
    FUNCTIONS::StopScrolling();
    EXPECT_TRUE(waitUntil([this] { return !thread()->isRunning(); }));
}

TEST_F(PromptThreadTest, LoopCarriesBackwardPastTheStartOnFromTheEnd)
{
    CV_Loop = true;
    CV_JumpDelay = 20; // slow enough for the wait to see every slide
    // 95 + 10 = 105 passes the reading line on slide 0 and wraps to the end position, -20 on slide
    // 5. Later steps of 10 carry the text backward onto slide 4.
    place(95, 0);
    CV_JumpY = 10;
    FUNCTIONS::StartScrolling();
    // The first step passes the start and lands on the end position (slide 5); later ones go on backward.
    ASSERT_TRUE(waitUntil([] { return CV_CurrSlide == 4; }));
    EXPECT_TRUE(CV_Scrolling);
    EXPECT_DOUBLE_EQ(CV_JumpY, 10);
    FUNCTIONS::StopScrolling();
}

// At the shortest delay every step still moves the text by the speed and
// composes its frame, while the window system is handed at most one frame per
// refresh of the display; and the steps go on whether or not a frame reaches
// the screen.
TEST_F(PromptThreadTest, StepsKeepTheirDelayWhileFramesReachTheScreenOncePerRefresh)
{
    // Enough slides that the end is never reached; every entry shares the first picture.
    CV_NumSlides = 100000;
    CV_Prompt_Slides = std::vector<PicturePtr>(std::size_t(CV_NumSlides), CV_Prompt_Slides.front());
    prompt->setVisible(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(prompt));
    // What the window's resize sets; the window may keep its size from an earlier test.
    CV_PrompterGraphics = prompt->CV_Canvas()->graphicsPtr();
    CV_BufferGraphics = CV_PrompterGraphics;
    Canvas *canvas = prompt->CV_Canvas();
    // Counts the canvas's paints until showing has settled.
    EventCounter settling(QEvent::Paint, {canvas});
    ASSERT_TRUE(waitUntilQuiet(settling)) << "the paints of showing never ended";
    place(-10, 3);
    const double top = firstSlideTop();
    CV_JumpY = -1;
    {
        // Records the time of each canvas paint while in scope; the scope ends before the paints
        // are held back.
        const PaintTimes paints(canvas);
        FUNCTIONS::StartScrolling();
        EXPECT_TRUE(waitUntil([&] { return paints.count() >= 10; }));
        // However the machine's load spaces the steps, no two frames come
        // closer together than a refresh allows.
        EXPECT_GE(paints.shortestGapMs(), PaintTimes::leastGapMs(canvas))
            << paints.count() << " frames in " << top - firstSlideTop() << " steps";
    }

    // A display that shows nothing more (its paints held back) holds no step back.
    struct HeldPaints : QObject
    {
        // Returning true for each paint swallows it, so no frame reaches the screen while the
        // filter is installed.
        bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Paint; }
    } held;
    canvas->installEventFilter(&held);
    const double heldAt = firstSlideTop();
    // At speed -1 each step moves one pixel, so 20 pixels mean at least 20 steps while paints were
    // held.
    EXPECT_TRUE(waitUntil([&] { return heldAt - firstSlideTop() >= 20; }))
        << heldAt - firstSlideTop() << " steps while no frame was shown";
    // Removed before the stop, so the final repaint gets through.
    canvas->removeEventFilter(&held);
    FUNCTIONS::StopScrolling();
    canvas->repaint();
    prompt->setVisible(false);
}

// The speed knob at the start and past the end: a drag toward the wrong side is refused.
TEST_F(ScrollingTest, KnobDragIsRefusedTowardTheStartAtTheStartAndForwardPastTheEnd)
{
    // Shown and exposed so the mouse events reach the knob.
    prompt->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(prompt));
    CV_Slider_Speed_Low_X = KnobLow;
    CV_Slider_Speed_High_X = KnobHigh;
    CV_PromptPoint = ReadingLine;
    Canvas *knob = prompt->Prompt_Speed_Slider();
    // As in the window's own test: pressed at the knob's centre, 30 of its 60 pixels, and released
    // with its left at left.
    const auto dragTo = [&](int left) {
        QTest::mousePress(knob, Qt::LeftButton, {}, QPoint(30, 9));
        QTest::mouseMove(knob, QPoint(left - knob->x() + 30, 9));
        QTest::mouseRelease(knob, Qt::LeftButton, {}, QPoint(left - knob->x() + 30, 9));
    };
    // Each case gives the position, the drag target, the expected knob left and the expected
    // speed. A refused drag leaves the knob in the middle at speed 0. 447 stands for backward
    // speed 10 and 517 for forward speed -10.
    const struct
    {
        const char *what;
        double y;
        qint32 slide;
        int to;
        int knob;
        double speed;
    } cases[] = {
        {"backward at the start: refused", 100, 0, 447, KnobMiddle, 0},
        {"fastest backward at the start: refused", 100, 0, 412, KnobMiddle, 0},
        {"forward at the start: taken", 100, 0, 517, 517, -10},
        {"forward past the end: refused", -21, 5, 517, KnobMiddle, 0},
        {"backward past the end: taken", -21, 5, 447, 447, 10},
        {"backward in the middle: taken", -10, 3, 447, 447, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from rest: scrolling stopped, the thread stopped and the knob centred.
        FUNCTIONS::StopScrolling();
        prompt->PromptThread()->stop();
        place(c.y, c.slide);
        ASSERT_EQ(knobLeft(), KnobMiddle);
        dragTo(c.to);
        EXPECT_EQ(knobLeft(), c.knob);
        EXPECT_DOUBLE_EQ(CV_JumpY, c.speed);
        // A drag that is taken also starts scrolling.
        EXPECT_EQ(CV_Scrolling, c.speed != 0);
    }
    FUNCTIONS::StopScrolling();
    prompt->hide();
}

} // namespace
