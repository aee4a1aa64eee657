// Which display is the operator's and which the second one, the display modes
// recorded for the editor, and the stand-by window on the second display.

#include "../support/fakedisplaykit.h"
#include "../support/windowsysteminput.h"
#include "core/picturecatalogue.h"
#include "platform/screens.h"
#include "prompt/promptfunctions.h"
#include "windowstate.h"

#include <cstring>
#include <memory>

using namespace VARS;

namespace {

// Looks the picture up by its catalogue name, like the speed track; gives -1 when no entry carries
// the name.
int standByNumber()
{
    for (const PictureCatalogue::Entry &entry : PictureCatalogue::entries())
        if (std::strcmp(entry.name, "StandBy_Pic") == 0)
            return entry.number;
    return -1;
}

// The stand-by picture of the current test: left half red, right half blue,
// so a mirror shows.
QSize g_standBySize(200, 100);

// Splits at width / 2, so an odd width puts the extra column in the blue half: a width of 201
// gives 100 red columns and 101 blue ones.
QImage halvesPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < size.height(); ++y)
        for (int x = size.width() / 2; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    return image;
}

class ScreenAssignmentTest : public TestWindows::Fixture
{
protected:
    static void SetUpTestSuite()
    {
        // Only the stand-by picture is replaced, built at g_standBySize whenever the catalogue
        // loads it.
        PictureCatalogue::setLoader([](int number) {
            return number == standByNumber() ? halvesPicture(g_standBySize)
                                             : PictureCatalogue::resourceImage(number);
        });
    }
    // The loader is removed and the loaded pictures released, so later suites get resource images
    // again.
    static void TearDownTestSuite()
    {
        PictureCatalogue::setLoader({});
        PictureCatalogue::release();
    }

    void SetUp() override
    {
        Fixture::SetUp();
        // Releasing the loaded pictures makes the stand-by picture get built again at the size
        // this test sets; the size starts at 200 x 100 for each test.
        PictureCatalogue::release();
        g_standBySize = {200, 100};
    }

    // The panel's centre decides which display is the operator's.
    static void placePanel(const QRect &bounds) { RE3_UI::instance().setBounds(bounds); }
};

TEST_F(ScreenAssignmentTest, PanelCentreChoosesTheOperatorsDisplay)
{
    // Each row gives the panel bounds, then the expected operator and second display indices,
    // chosen by the centre (x + 320, y + 240). A centre at x 1024 already lies outside display 0,
    // whose last column is 1023.
    TestWindows::expectAssignments({
        {{1200, 100, 640, 480}, 1, 0}, // centre (1520, 340) on display 1
        {{704, 0, 640, 480}, 1, 0}, // centre x 1024: display 0's right edge is outside it
        {{703, 0, 640, 480}, 0, 1}, // centre x 1023: the last column of display 0
        {{100, 100, 640, 480}, 0, 1},
        {{100, 529, 640, 480}, 0, 1}, // centre (420, 769): below display 0, left of display 1
        {{5000, 5000, 640, 480}, 0, 1}, // on no display: the last index becomes the second one
    });
}

TEST_F(ScreenAssignmentTest, RecordsTheOperatorDisplaysModes)
{
    // A kit with a 1024 x 768 display and a 1280 x 1024 one; the panel is placed on the second.
    FakeDisplayKit kit;
    kit.addDisplay(1024, 768);
    kit.addDisplay(1280, 1024);
    placePanel({1200, 100, 640, 480});
    FUNCTIONS::DetermineScreenPriority();

    // The recorded display is the kit's display at the operator's index, 1.
    ASSERT_EQ(CV_Display, kit.displays[1]);
    ASSERT_NE(CV_OriginalResolution, nullptr);
    // The original resolution is the display's current mode. The prompt resolution is the mode the
    // display itself picks for 800, 600, 16.
    EXPECT_EQ(*CV_OriginalResolution, *kit.displays[1]->currentMode());
    EXPECT_EQ(CV_OriginalResolution->width, 1280);
    ASSERT_NE(CV_PromptResolution, nullptr);
    EXPECT_EQ(*CV_PromptResolution, *kit.displays[1]->bestMode(800, 600, 16));
    EXPECT_EQ(CV_PromptResolution->width, 800);
    EXPECT_EQ(CV_PromptResolution->height, 600);
    // Recording switches nothing.
    EXPECT_TRUE(kit.displays[1]->switches.empty());
}

TEST_F(ScreenAssignmentTest, OperatorDisplayBeyondTheKitsCountTakesItsFirst)
{
    // The kit has one display while the panel sits on display 1. The index stays 1, but the kit's
    // first display is taken.
    FakeDisplayKit kit;
    kit.addDisplay(1024, 768);
    placePanel({1200, 100, 640, 480});
    FUNCTIONS::DetermineScreenPriority();
    EXPECT_EQ(CV_Screen1, 1);
    EXPECT_EQ(CV_Display, kit.displays[0]);
}

TEST_F(ScreenAssignmentTest, WhatTheKitCannotSupplyIsRecordedAbsent)
{
    // No kit at all (the offscreen platform has none): earlier records are dropped.
    CV_Display = std::make_shared<FakeDisplay>(FakeDisplayKit::usualModes(), 0);
    // Records are placed beforehand so the test can see that the call clears them.
    CV_OriginalResolution = std::make_shared<DisplayMode>();
    CV_PromptResolution = std::make_shared<DisplayMode>();
    FUNCTIONS::DetermineScreenPriority();
    EXPECT_EQ(CV_Display, nullptr);
    EXPECT_EQ(CV_OriginalResolution, nullptr);
    EXPECT_EQ(CV_PromptResolution, nullptr);

    // A display that knows no mode.
    FakeDisplayKit kit;
    // A display with an empty mode list is still taken as the operator's display, but neither mode
    // can be recorded.
    kit.displays.push_back(std::make_shared<FakeDisplay>(std::vector<DisplayMode> {}, -1));
    FUNCTIONS::DetermineScreenPriority();
    EXPECT_EQ(CV_Display, kit.displays[0]);
    EXPECT_EQ(CV_OriginalResolution, nullptr);
    EXPECT_EQ(CV_PromptResolution, nullptr);
}

TEST_F(ScreenAssignmentTest, StandByWindowCoversTheSecondDisplayOnlyInDualScreenMode)
{
    CV_DualScreen = true;
    // Both ways round: the second display is 1, then 0.
    for (int screen : {1, 0}) {
        // The operator's display is the other one.
        CV_Screen1 = 1 - screen;
        CV_Screen2 = screen;
        FUNCTIONS::ShowWaitingScreen(true);
        RE3_Wait_Screen *wait = RE3_Wait_Screen::existing();
        ASSERT_NE(wait, nullptr);
        EXPECT_TRUE(wait->isVisible());
        EXPECT_TRUE(wait->isFullScreen());
        // In full screen the window covers exactly the second display's bounds.
        EXPECT_EQ(wait->geometry(), Screens::bounds(screen));
    }

    FUNCTIONS::ShowWaitingScreen(false);
    EXPECT_FALSE(RE3_Wait_Screen::instance().isVisible());

    // The window is shown first. The call made with dual screen off must then hide it, even though
    // it asks to show.
    FUNCTIONS::ShowWaitingScreen(true);
    CV_DualScreen = false;
    FUNCTIONS::ShowWaitingScreen(true);
    EXPECT_FALSE(RE3_Wait_Screen::instance().isVisible());
}

// The stand-by window follows the talent's display while the operator edits:
// a window manager that moves it onto the operator's display, and a change
// of the display's mode, bring it back covering the display. (Offscreen,
// Qt's screen takes the new bounds, its platform screen keeps the old ones.)
TEST_F(ScreenAssignmentTest, StandByWindowFollowsTheSecondDisplay)
{
    // The real Qt screen 1 of the offscreen platform, whose bounds the test changes.
    QScreen *second = Screens::screen(1);
    ASSERT_NE(second, nullptr);
    const QRect bounds = second->geometry();
    // The shared_ptr's deleter works as a scope guard: the screen's bounds are restored and the
    // window hidden even when an ASSERT returns early.
    const std::shared_ptr<void> restore(nullptr, [&](void *) {
        WindowSystemInput::changeScreenBounds(second, bounds);
        FUNCTIONS::ShowWaitingScreen(false);
        QApplication::processEvents();
    });
    CV_DualScreen = true;
    CV_Screen2 = 1;
    FUNCTIONS::ShowWaitingScreen(true);
    RE3_Wait_Screen &wait = RE3_Wait_Screen::instance();
    ASSERT_EQ(wait.geometry(), bounds);

    // Simulates a move made by the window manager rather than by the program.
    WindowSystemInput::moveByTheWindowManager(wait, QPoint(100, 100));
    ASSERT_EQ(wait.geometry().topLeft(), QPoint(100, 100))
        << "the window manager's move did not reach the window";
    // Within five seconds the window must be back on the second display's bounds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return wait.geometry() == bounds; }, 5000))
        << "moved onto the operator's display, the window stays at " << wait.x() << "," << wait.y();

    // A smaller and a larger mode, both at the display's top-left. The window must take each size
    // and stay visible.
    for (const QRect &mode :
        {QRect(bounds.topLeft(), QSize(800, 600)), QRect(bounds.topLeft(), QSize(1600, 1200))}) {
        SCOPED_TRACE(testing::Message() << mode.width() << "x" << mode.height());
        WindowSystemInput::changeScreenBounds(second, mode);
        EXPECT_TRUE(QTest::qWaitFor([&] { return wait.geometry() == mode && wait.isVisible(); }, 5000))
            << "the window stays " << wait.width() << "x" << wait.height();
    }
}

TEST_F(ScreenAssignmentTest, FirstCallToHideMakesTheWindowHidden)
{
    // No instance exists before the first call.
    ASSERT_EQ(RE3_Wait_Screen::existing(), nullptr);
    FUNCTIONS::ShowWaitingScreen(false);
    // A hide request creates the window and leaves it hidden, with the default title.
    ASSERT_NE(RE3_Wait_Screen::existing(), nullptr);
    EXPECT_FALSE(RE3_Wait_Screen::existing()->isVisible());
    EXPECT_EQ(RE3_Wait_Screen::existing()->windowTitle(), QStringLiteral("Untitled"));
}

struct PlacementCase
{
    QSize picture;
    int screen;
    QPoint topLeft;
};

TEST_F(ScreenAssignmentTest, StandByPictureIsCentredOnBlack)
{
    // The picture's top-left is the screen's centre minus half the picture, each half truncated on
    // its own. On display 0: 1024 / 2 - 200 / 2 = 412 and 768 / 2 - 100 / 2 = 334. For 201 x 101:
    // 512 - 100 = 412 and 384 - 50 = 334. On display 1, 540 and 462 centre 200 x 100 on a 1280 x
    // 1024 display.
    const PlacementCase cases[] = {
        {{200, 100}, 0, {412, 334}},
        {{201, 101}, 0, {412, 334}}, // halves truncated
        {{200, 100}, 1, {540, 462}},
    };
    CV_DualScreen = true;
    for (const PlacementCase &c : cases) {
        SCOPED_TRACE(
            ::testing::Message() << c.picture.width() << " x " << c.picture.height() << " on " << c.screen);
        // Released so the loader builds the picture at this case's size.
        PictureCatalogue::release();
        g_standBySize = c.picture;
        CV_Screen1 = 1 - c.screen;
        CV_Screen2 = c.screen;
        FUNCTIONS::ShowWaitingScreen(true);
        const QImage shot = RE3_Wait_Screen::instance().grab().toImage();
        ASSERT_EQ(shot.size(), Screens::bounds(c.screen).size());
        const QPoint p = c.topLeft;
        // Right and bottom are the picture's last pixels, counted inclusively.
        const int right = p.x() + c.picture.width() - 1;
        const int bottom = p.y() + c.picture.height() - 1;
        EXPECT_EQ(shot.pixel(p), qRgb(255, 0, 0));
        EXPECT_EQ(shot.pixel(right, bottom), qRgb(0, 0, 255));
        // One pixel beyond each edge, and the screen's corner, must all be black.
        for (const QPoint outside : {p - QPoint(1, 0), p - QPoint(0, 1), QPoint(right + 1, bottom),
                 QPoint(right, bottom + 1), QPoint(0, 0)})
            EXPECT_EQ(shot.pixel(outside), qRgb(0, 0, 0)) << outside.x() << ", " << outside.y();
    }
}

TEST_F(ScreenAssignmentTest, StandByPictureIsMirroredOnACopy)
{
    CV_DualScreen = true;
    CV_Screen1 = 1;
    CV_Screen2 = 0;
    // Mirrored left to right, the picture's top-left turns blue. Its bottom-right, at 412 + 199 =
    // 611 and 334 + 99 = 433, turns red.
    CV_MirrorH = true;
    FUNCTIONS::ShowWaitingScreen(true);
    const QImage shot = RE3_Wait_Screen::instance().grab().toImage();
    EXPECT_EQ(shot.pixel(412, 334), qRgb(0, 0, 255));
    EXPECT_EQ(shot.pixel(611, 433), qRgb(255, 0, 0));
    // A copy is mirrored, anew for each mirror setting: the catalogue's
    // picture never turns.
    RE3_Wait_Screen::instance().grab();
    // The catalogue's picture keeps red at its top-left and blue at its bottom-right.
    EXPECT_EQ(StandBy_Pic()->pixel(0, 0), Color(0xFF0000));
    EXPECT_EQ(StandBy_Pic()->pixel(199, 99), Color(0x0000FF));

    CV_MirrorH = false;
    // Only top to bottom now, so the left half stays red.
    CV_MirrorV = true;
    const QImage upsideDown = RE3_Wait_Screen::instance().grab().toImage();
    EXPECT_EQ(upsideDown.pixel(412, 334), qRgb(255, 0, 0));
    EXPECT_EQ(StandBy_Pic()->pixel(0, 0), Color(0xFF0000));
}

TEST_F(ScreenAssignmentTest, EditorKeepsTheKeyboardUnderTheStandByWindow)
{
    RE3_Edit &edit = RE3_Edit::instance();
    edit.setVisible(true);
    CV_DualScreen = true;
    CV_Screen2 = 1;
    FUNCTIONS::ShowWaitingScreen(true);
    // Activating and repainting the stand-by window must not take the keyboard from the editor.
    RE3_Wait_Screen::instance().activateWindow();
    RE3_Wait_Screen::instance().repaint();
    // Lets the window system's events be handled before the active window is read.
    TestWindows::settle();
    EXPECT_EQ(QApplication::activeWindow(), &edit);
}

} // namespace
