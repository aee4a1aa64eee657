// The prompt window: its design, the geometry its resize publishes (reading
// line, buttons, knob travel) and the speed knob's drag.

#include "core/picturecatalogue.h"
#include "core/vars.h"
#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/controlbase.h"
#include "platform/graphics.h"
#include "platform/progressbar.h"
#include "platform/thread.h"
#include "prompt/re3_prompt.h"
#include "prompt/re3_prompt2.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

using namespace Qt::StringLiterals;
using namespace VARS;

namespace {

// The loader hands out a speed track of this width; with the 60-pixel knob it gives the travel the
// resize test expects: at width 1024 the low end is 512 - 100 = 412 and the high end is 512 + 100
// - 60 = 552.
constexpr int TrackWidth = 200;

// The speed track is 200 pixels wide here, whatever the artwork's size.
int speedTrackNumber()
{
    // Finds the track's number by its catalogue name instead of fixing it in the test; gives -1
    // when no entry carries that name.
    for (const PictureCatalogue::Entry &entry : PictureCatalogue::entries())
        if (std::strcmp(entry.name, "SpeedSliderBG") == 0)
            return entry.number;
    return -1;
}

class PromptTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Installed once for the whole suite. Only the speed track is replaced, by a plain gray
        // 200 x 19 image; every other number is still served from the catalogue's resources.
        PictureCatalogue::setLoader([](int number) {
            if (number == speedTrackNumber()) {
                QImage track(TrackWidth, 19, QImage::Format_RGB32);
                track.fill(Qt::gray);
                return track;
            }
            return PictureCatalogue::resourceImage(number);
        });
    }

    void SetUp() override
    {
        // The tests write the VARS globals directly (reading line, knob travel, scroll state), so
        // the globals are initialised again before each test.
        VARS::initialise();
        // One prompt window is shared by every test, so it is taken out of full screen before each
        // test sets its bounds.
        prompt = &RE3_Prompt::instance();
        prompt->setFullScreen(false);
    }

    // A resize to a size the window does not have yet, so the handler runs.
    void resizeTo(int width, int height)
    {
        // The one-pixel larger size comes first so the second call always changes the size, even
        // when an earlier test left the window at exactly width x height.
        prompt->setBounds(0, 0, width + 1, height + 1);
        prompt->setBounds(0, 0, width, height);
    }

    // Not owned; it points at the shared instance.
    RE3_Prompt *prompt = nullptr;
};

TEST_F(PromptTest, DesignControlsByName)
{
    EXPECT_EQ(prompt->windowTitle(), u"Corvel Prompt Screen"_s);
    EXPECT_EQ(prompt->frameKind(), Window::PlainBox);
    EXPECT_FALSE(prompt->hasCloseBox());
    EXPECT_FALSE(prompt->isResizable());
    // The thread is found as a child object by name and the controls through the window's own
    // lookup; both must give the same objects as the accessors.
    EXPECT_EQ(prompt->findChild<Thread *>(u"PromptThread"_s), prompt->PromptThread());
    EXPECT_EQ(prompt->control<Canvas>(u"CV_Canvas"_s), prompt->CV_Canvas());
    EXPECT_EQ(prompt->control<Canvas>(u"Prompt_Speed_Slider"_s), prompt->Prompt_Speed_Slider());
    EXPECT_EQ(prompt->control<ProgressBar>(u"Prompt_Render_Progress"_s), prompt->Prompt_Render_Progress());
    // The render progress bar starts hidden.
    EXPECT_TRUE(prompt->Prompt_Render_Progress()->isHidden());
    // The expected size, icon and help text of each of the three buttons.
    const struct
    {
        const char16_t *name;
        QSize size;
        PicturePtr icon;
        const char16_t *helpTag;
    } buttons[] = {
        {u"Prompt_PrevScript_Btn", {36, 19}, ICN_PrevScript(),
            u"Previous script: Load the previous script in the list"},
        {u"Prompt_NextScript_Btn", {36, 19}, ICN_NextScript(),
            u"Next script: Load the next script in the list"},
        {u"Prompt_Exit_Btn", {24, 24}, Prompt_Close(), u"Close this window and return to the editor"},
    };
    for (const auto &b : buttons) {
        BevelButton *button = prompt->control<BevelButton>(QString::fromUtf16(b.name));
        // The ASSERT ends the test before a missing button would be dereferenced.
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->size(), b.size);
        EXPECT_EQ(button->iconPicture(), b.icon);
        EXPECT_EQ(button->toolTip(), QString::fromUtf16(b.helpTag));
        // No focus, so clicking a button leaves the keyboard focus where it was.
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    }
    EXPECT_EQ(prompt->Prompt_Speed_Slider()->size(), QSize(60, 19));
    EXPECT_EQ(prompt->Prompt_Speed_Slider()->toolTip(),
        u"Click and drag this control to adjust the speed of the prompter"_s);
}

TEST_F(PromptTest, ResizePublishesTheCanvasAndPlacesTheButtons)
{
    resizeTo(1024, 768);
    EXPECT_EQ(prompt->CV_Canvas()->geometry(), QRect(0, 0, 1024, 768));
    EXPECT_EQ(CV_PrompterWidth, 1024);
    EXPECT_EQ(CV_PrompterHeight, 768);
    ASSERT_NE(CV_PrompterGraphics, nullptr);
    // The published pointer is the canvas's own graphics object, not a copy.
    EXPECT_EQ(CV_PrompterGraphics, prompt->CV_Canvas()->graphicsPtr());
    EXPECT_EQ(CV_BufferGraphics, CV_PrompterGraphics) << "no separate back buffer";
    EXPECT_EQ(CV_PrompterGraphics->width(), 1024);

    // The exit button is centred: 1024 / 2 - 24 / 2 = 500, and it sits 12 pixels from the top.
    EXPECT_EQ(prompt->Prompt_Exit_Btn()->geometry(), QRect(512 - 12, 12, 24, 24));
    // Previous ends 5 pixels left of the exit button's left edge: 500 - 5 - 36 = 459. Next starts
    // 5 pixels right of its right edge at 524.
    EXPECT_EQ(prompt->Prompt_PrevScript_Btn()->geometry(), QRect(500 - 36 - 5, 12, 36, 19));
    EXPECT_EQ(prompt->Prompt_NextScript_Btn()->geometry(), QRect(524 + 5, 12, 36, 19));
    EXPECT_EQ(prompt->Prompt_Render_Progress()->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(prompt->Prompt_Render_Progress()->width(), 1024);

    // The knob travels 412 to 552 on a 200-pixel track; its left is not touched, its top sits 4 above the
    // bottom.
    EXPECT_EQ(CV_Slider_Speed_Low_X, 412);
    EXPECT_EQ(CV_Slider_Speed_High_X, 552);
    // Recorded before the second resize, so the check after it can show that the resize leaves the
    // left alone.
    const int knobLeft = prompt->Prompt_Speed_Slider()->x();
    // At width 800 the centre is 400, so the travel becomes 400 - 100 = 300 to 400 + 100 - 60 =
    // 440.
    resizeTo(800, 600);
    EXPECT_EQ(CV_Slider_Speed_Low_X, 300);
    EXPECT_EQ(CV_Slider_Speed_High_X, 440);
    // Top 600 - 19 - 4 = 577, with the width and height kept at 60 x 19.
    EXPECT_EQ(prompt->Prompt_Speed_Slider()->geometry(), QRect(knobLeft, 600 - 19 - 4, 60, 19));
}

TEST_F(PromptTest, ReadingLineAtHalfHeightUnlessACustomOneFits)
{
    // Each case gives the custom flag, the point stored before the resize and the point expected
    // after resizing to a height of 1081. A custom point from 0 to 1081 inclusive is kept. -1 and
    // 1082 fall outside, so they are replaced by half the height, as is any point that is not
    // custom.
    const struct
    {
        bool custom;
        int point;
        int expected;
    } cases[] = {
        {false, 100, 540}, // no custom line: half of 1081, truncated
        {true, 0, 0},
        {true, 1081, 1081},
        {true, 300, 300},
        {true, -1, 540},
        {true, 1082, 540},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.custom << " " << c.point);
        // The 500-high step makes the 1081-high call a real change, so the resize handler runs.
        // The custom values are set between the two calls so that the handler sees them.
        prompt->setBounds(0, 0, 800, 500);
        CV_PromptPointIsCustom = c.custom;
        CV_PromptPoint = c.point;
        prompt->setBounds(0, 0, 800, 1081);
        EXPECT_EQ(CV_PromptPoint, c.expected);
        EXPECT_EQ(CV_PromptPointIsCustom, c.custom) << "the custom flag is kept";
    }
}

TEST_F(PromptTest, KnobDragSetsTheSpeedWithinBoundsAndDeadZone)
{
    prompt->setBounds(0, 0, 1024, 768);
    resizeTo(1024, 768);
    // Shown and exposed so the simulated mouse events reach the knob.
    prompt->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(prompt));
    Canvas *knob = prompt->Prompt_Speed_Slider();
    // 482 lies halfway between the travel ends 412 and 552.
    knob->move(482, knob->y()); // the middle
    // An increment of 1 gives the dead zone of +-1 that the last cases rely on.
    CV_JumpIncrement = 1.0;
    // Mid-script, neither at the start nor past the end, so the knob takes either direction.
    CV_NumSlides = 100;
    // Slide 20 of 100 at y -10 is neither the start nor the end.
    CV_ActualSlideHeight = 30;
    CV_CurrSlide = 20;
    CV_CurrY = -10;

    // The drag's x is relative to the knob, whose centre follows the pointer.
    const auto dragTo = [&](int knobLeft) {
        // 30 is half the knob's 60-pixel width, so the press lands on its centre.
        const int pressX = 30;
        QTest::mousePress(knob, Qt::LeftButton, {}, QPoint(pressX, 9));
        EXPECT_EQ(knob->cursor().shape(), Qt::ClosedHandCursor);
        // Mouse coordinates are relative to the knob's current left, so this puts the pointer
        // where the centre would be with the knob's left at knobLeft.
        QTest::mouseMove(knob, QPoint(knobLeft - knob->x() + 30, 9));
        QTest::mouseRelease(knob, Qt::LeftButton, {}, QPoint(knobLeft - knob->x() + 30, 9));
        EXPECT_EQ(knob->cursor().shape(), Qt::OpenHandCursor);
    };
    // Each case gives the drag target, the knob's left after clamping to 412..552, and the speed.
    // The speed falls linearly from 20 at the left end to -20 at the right. For example, 447 gives
    // 20 - 35 / 140 x 40 = 10, and 484 gives 20 - 72 / 140 x 40 = -0.57.
    const struct
    {
        int to;
        int knobLeft;
        double speed;
    } cases[] = {
        {100, 412, 20.0}, // past the left end: fastest backward
        {900, 552, -20.0}, // past the right end: fastest forward
        {412, 412, 20.0}, {552, 552, -20.0}, {447, 447, 10.0}, {517, 517, -10.0},
        {482, 482, 0.0}, // the middle
        {484, 484, 0.0}, // -0.57 lies inside the dead zone of +-1
        {479, 479, 0.0}, // +0.86 likewise
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.to);
        dragTo(c.to);
        EXPECT_EQ(knob->x(), c.knobLeft);
        EXPECT_DOUBLE_EQ(CV_JumpY, c.speed);
    }
    // Just outside the dead zone the speed is taken as it stands.
    dragTo(487);
    // 487 is 75 pixels along the 140-pixel travel: 20 - 21.43 = -1.43, a magnitude above the
    // increment of 1.
    EXPECT_DOUBLE_EQ(CV_JumpY, -((75.0 / 140.0) * 40.0 - 20.0));
    EXPECT_LT(CV_JumpY, -CV_JumpIncrement);
    prompt->hide();
}

TEST_F(PromptTest, KnobMappingWithoutTravelMeansRest)
{
    // Equal ends leave no travel, and knobSpeed gives 0 rather than dividing by the zero width.
    CV_Slider_Speed_Low_X = 100;
    CV_Slider_Speed_High_X = 100;
    EXPECT_DOUBLE_EQ(RE3_Prompt::knobSpeed(100), 0.0);
    CV_Slider_Speed_High_X = 240;
    // Over 100..240 the left end gives 20, the middle 170 gives 0 and the right end 240 gives -20.
    EXPECT_DOUBLE_EQ(RE3_Prompt::knobSpeed(100), 20.0);
    EXPECT_DOUBLE_EQ(RE3_Prompt::knobSpeed(170), 0.0);
    EXPECT_DOUBLE_EQ(RE3_Prompt::knobSpeed(240), -20.0);
}

TEST_F(PromptTest, SecondWindowPublishesItsCanvas)
{
    RE3_Prompt2 &second = RE3_Prompt2::instance();
    EXPECT_EQ(second.windowTitle(), u"Corvel Prompt Screen 2"_s);
    // The second window stays hidden until it is asked for.
    EXPECT_FALSE(second.isVisible());
    second.setFullScreen(false);
    // The window is placed at x 1024, yet its canvas fills it from 0,0.
    second.setBounds(1024, 0, 640, 480);
    EXPECT_EQ(second.CV_Canvas2()->geometry(), QRect(0, 0, 640, 480));
    ASSERT_NE(CV_PrompterGraphics2, nullptr);
    // The second canvas's graphics are published the same way as the first window's.
    EXPECT_EQ(CV_PrompterGraphics2, second.CV_Canvas2()->graphicsPtr());
    // Frames are drawn in the prompt window's coordinates, fitted to this canvas.
    EXPECT_EQ(CV_BufferGraphics2, second.CV_Canvas2()->fittedGraphicsPtr());
}

} // namespace
