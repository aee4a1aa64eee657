// The hand-over from the editor to the prompt: where the second prompt window
// goes, what the editor rectangle records, the prompt surfaces, the speed
// indicator and the prompt thread, after a completed and an aborted render.

#include "editor/editorfunctions.h"
#include "platform/canvas.h"
#include "platform/graphics.h"
#include "platform/keystate.h"
#include "platform/screens.h"
#include "platform/styledtextfield.h"
#include "platform/thread.h"
#include "windowstate.h"

using namespace VARS;

namespace {

// A colour unlike Background, painted onto a surface before the hand-over: a pixel still this
// colour afterwards means the hand-over left that surface alone.
constexpr Color Sentinel(0x00FF00);
constexpr Color Background(0x123456);

// Each test shows the editor, calls FUNCTIONS::ShowPrompt once (or once per case), then checks
// windows, recorded rectangle and surfaces; holdEscape before the call turns it into an aborted
// render.
class HandoverTest : public TestWindows::Fixture
{
protected:
    // Keys seen by earlier tests are forgotten, and the background gets a known colour so cleared
    // surfaces can be compared with Background.
    void SetUp() override
    {
        Fixture::SetUp();
        KeyState::instance()->clearSeen();
        CV_BGColor = Background;
    }
    void TearDown() override
    {
        // A test that pressed Escape without releasing it gets it released here, so the held key
        // does not reach the next test.
        if (m_escapeHeld)
            QTest::keyRelease(&RE3_Edit::instance(), Qt::Key_Escape);
        KeyState::instance()->clearSeen();
        Fixture::TearDown();
    }

    // Editing, the editor windowed at the given rectangle.
    RE3_Edit &editAt(const QRect &bounds)
    {
        FUNCTIONS::ShowEdit();
        RE3_Edit &edit = RE3_Edit::instance();
        // In full screen the editor's rectangle is not set, so the CV_EditWin values keep whatever
        // the test put there.
        if (!CV_FullScreen)
            edit.setBounds(bounds);
        return edit;
    }

    void holdEscape()
    {
        RE3_Edit &edit = RE3_Edit::instance();
        // Escape is pressed and not released, so it is still down while ShowPrompt renders this
        // text.
        edit.Prompt_Edit()->setText(QStringLiteral("One line\nand another"));
        QTest::keyPress(&edit, Qt::Key_Escape);
        m_escapeHeld = true;
    }

    static void fill(const std::shared_ptr<Graphics> &surface, Color color)
    {
        // ASSERT_NE fails the test on a null surface but returns only from this helper; the test
        // body goes on.
        ASSERT_NE(surface, nullptr);
        surface->setForeColor(color);
        surface->fillRect(0, 0, surface->width(), surface->height());
    }

    bool m_escapeHeld = false;
};

TEST_F(HandoverTest, SecondWindowKeepsThePromptWindowsOffsetOnTheSecondDisplay)
{
    RE3_Edit &edit = editAt({100, 80, 750, 400});
    RE3_Prompt &prompt = RE3_Prompt::instance();
    // Before the hand-over the prompt window already has the editor's rectangle.
    EXPECT_EQ(prompt.geometry(), QRect(100, 80, 750, 400));

    FUNCTIONS::ShowPrompt();
    TestWindows::settle();

    EXPECT_EQ(CV_EditWinX, 100);
    EXPECT_EQ(CV_EditWinY, 80);
    EXPECT_EQ(CV_EditWinW, 750);
    EXPECT_EQ(CV_EditWinH, 400);
    RE3_Prompt2 &prompt2 = RE3_Prompt2::instance();
    EXPECT_TRUE(prompt2.isVisible());
    EXPECT_FALSE(prompt2.isFullScreen());
    // The second window keeps the first's 100, 80 offset on the second display: 1124 less 100
    // leaves 1024, where that display starts here.
    EXPECT_EQ(prompt2.geometry(), QRect(1124, 80, 750, 400));
    // The canvas follows the window and publishes its surface.
    EXPECT_EQ(prompt2.CV_Canvas2()->geometry(), QRect(0, 0, 750, 400));
    EXPECT_EQ(CV_PrompterGraphics2, prompt2.CV_Canvas2()->graphicsPtr());
    EXPECT_EQ(CV_BufferGraphics2, prompt2.CV_Canvas2()->fittedGraphicsPtr());

    EXPECT_TRUE(prompt.isVisible());
    EXPECT_FALSE(edit.isVisible());
    EXPECT_FALSE(RE3_Wait_Screen::instance().isVisible());
    EXPECT_EQ(QApplication::activeWindow(), &prompt);
}

TEST_F(HandoverTest, FullScreenPromptMakesTheSecondWindowFullScreenOnTheSecondDisplay)
{
    CV_FullScreen = true;
    editAt({});
    // Set after the editor is shown, so finding them unchanged shows a full-screen hand-over
    // records no rectangle.
    CV_EditWinX = 1;
    CV_EditWinY = 2;
    CV_EditWinW = 300;
    CV_EditWinH = 301;

    FUNCTIONS::ShowPrompt();

    EXPECT_EQ(CV_EditWinX, 1);
    EXPECT_EQ(CV_EditWinY, 2);
    EXPECT_EQ(CV_EditWinW, 300);
    EXPECT_EQ(CV_EditWinH, 301);
    EXPECT_EQ(RE3_Prompt::instance().geometry(), Screens::bounds(0));
    RE3_Prompt2 &prompt2 = RE3_Prompt2::instance();
    EXPECT_TRUE(prompt2.isVisible());
    EXPECT_TRUE(prompt2.isFullScreen());
    EXPECT_EQ(prompt2.geometry(), Screens::bounds(1));
}

TEST_F(HandoverTest, PromptSurfacesAreClearedToTheBackground)
{
    editAt({100, 80, 750, 400});
    // Both surfaces start as Sentinel, so reading Background afterwards proves the hand-over
    // cleared them.
    fill(CV_BufferGraphics, Sentinel);
    fill(CV_PrompterGraphics2, Sentinel);

    FUNCTIONS::ShowPrompt();

    const QImage &surface = RE3_Prompt::instance().CV_Canvas()->surface();
    EXPECT_EQ(Color(surface.pixel(0, 0)), Background);
    // The opposite corner too, so the clear covers the whole surface, not a part of it.
    EXPECT_EQ(Color(surface.pixel(surface.width() - 1, surface.height() - 1)), Background);
    const QImage &surface2 = RE3_Prompt2::instance().CV_Canvas2()->surface();
    EXPECT_EQ(Color(surface2.pixel(0, 0)), Background);
}

TEST_F(HandoverTest, SingleScreenLeavesTheSecondWindowAlone)
{
    CV_DualScreen = false;
    editAt({100, 80, 750, 400});
    fill(CV_PrompterGraphics2, Sentinel);
    RE3_Wait_Screen::instance().setVisible(true);

    FUNCTIONS::ShowPrompt();

    RE3_Prompt2 &prompt2 = RE3_Prompt2::instance();
    EXPECT_FALSE(prompt2.isVisible());
    // Still Sentinel: in single-screen mode the second surface is not cleared, though the wait
    // screen is hidden all the same.
    EXPECT_EQ(Color(prompt2.CV_Canvas2()->surface().pixel(0, 0)), Sentinel);
    EXPECT_FALSE(RE3_Wait_Screen::instance().isVisible());
    EXPECT_TRUE(RE3_Prompt::instance().isVisible());
}

TEST_F(HandoverTest, EscapeDuringTheRenderLeavesTheOperatorInTheEditor)
{
    RE3_Edit &edit = editAt({100, 80, 750, 400});
    // The wait screen shows while editing; after the aborted render it is expected to stay
    // visible.
    ASSERT_TRUE(RE3_Wait_Screen::instance().isVisible());
    holdEscape();

    FUNCTIONS::ShowPrompt();

    EXPECT_FALSE(RE3_Prompt::instance().isVisible());
    EXPECT_TRUE(edit.isVisible());
    EXPECT_FALSE(RE3_Prompt2::instance().isVisible());
    EXPECT_TRUE(RE3_Wait_Screen::instance().isVisible());
    // The rectangle is taken before the render.
    EXPECT_EQ(CV_EditWinX, 100);
    EXPECT_EQ(CV_EditWinY, 80);
}

TEST_F(HandoverTest, SpeedIndicatorAndPromptThreadAfterEveryHandOver)
{
    struct Case
    {
        bool aborted;
        bool showSpeed;
    };
    // All four pairings of an aborted or completed render with the speed indicator off or on.
    for (const Case c : {Case {true, false}, Case {true, true}, Case {false, false}, Case {false, true}}) {
        SCOPED_TRACE(::testing::Message() << "aborted " << c.aborted << ", speed " << c.showSpeed);
        CV_ShowSpeedIndicator = c.showSpeed;
        editAt({100, 80, 750, 400});
        if (c.aborted)
            holdEscape();
        RE3_Prompt &prompt = RE3_Prompt::instance();
        // The slider starts in the state opposite to the setting, so the check after the hand-over
        // sees what ShowPrompt set, not what was left over.
        prompt.Prompt_Speed_Slider()->setVisible(!c.showSpeed);

        FUNCTIONS::ShowPrompt();

        EXPECT_EQ(prompt.Prompt_Speed_Slider()->isVisibleTo(&prompt), c.showSpeed);
        EXPECT_EQ(prompt.isVisible(), !c.aborted);
        // Started, and ends at its first turn: scrolling is off.
        EXPECT_TRUE(prompt.PromptThread()->isRunning());
        // Settling lets the thread take its first turn; with CV_JumpY at 0 it ends there.
        TestWindows::settle();
        EXPECT_FALSE(prompt.PromptThread()->isRunning());
        EXPECT_EQ(CV_JumpY, 0.0);
        // Released within the loop so the next case's render is not aborted; clearing the flag
        // stops TearDown from releasing Escape a second time.
        if (m_escapeHeld) {
            QTest::keyRelease(&RE3_Edit::instance(), Qt::Key_Escape);
            KeyState::instance()->clearSeen();
            m_escapeHeld = false;
        }
    }
}

} // namespace
