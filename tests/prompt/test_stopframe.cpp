// What the prompt window shows once a scroll is stopped: the frame drawn at
// the stop, whole, with the control-panel picture of a prompt at rest, not
// an older frame that a repaint of the strip under the buttons left behind.

#include "../support/windowsysteminput.h"
#include "editor/editorfunctions.h"
#include "platform/keystate.h"
#include "platform/styledtextfield.h"
#include "windowstate.h"

#include <QDeadlineTimer>
#include <QRegion>
#include <QScreen>

using namespace Qt::StringLiterals;
using namespace VARS;

namespace {

class StopFrameTest : public TestWindows::Fixture
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        KeyState::instance()->clearSeen();
        CV_DualScreen = false;
    }
    void TearDown() override
    {
        KeyState::instance()->clearSeen();
        Fixture::TearDown();
    }
};

// A key pressed and released on the prompt window, through the window system.
void typeOn(QWidget *window, Qt::Key key)
{
    WindowSystemInput::queueKey(window, QEvent::KeyPress, key);
    WindowSystemInput::queueKey(window, QEvent::KeyRelease, key);
}

bool waitFor(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(20000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

TEST_F(StopFrameTest, AfterAScrollAndAStopTheWindowShowsTheWholeFrameDrawnAtTheStop)
{
    FUNCTIONS::ShowEdit();
    QStringList lines;
    for (int i = 1; i <= 60; ++i)
        lines << u"Line %1 of sixty"_s.arg(i);
    RE3_Edit::instance().Prompt_Edit()->setText(lines.join(u'\n'));
    FUNCTIONS::ShowPrompt();
    RE3_Prompt &prompt = RE3_Prompt::instance();
    ASSERT_TRUE(prompt.isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&prompt));
    Canvas *canvas = prompt.CV_Canvas();

    const double start = CV_CurrY;
    typeOn(&prompt, Qt::Key_Down);
    ASSERT_TRUE(waitFor([start] { return CV_Scrolling && CV_CurrY < start - 20; }));
    typeOn(&prompt, Qt::Key_Space);
    ASSERT_TRUE(waitFor([] { return !CV_Scrolling && CV_JumpY == 0.0; }));
    // Everywhere the canvas is not under a control, the window shows its
    // surface: a frame held back for the next refresh arrives, with no input.
    QRegion bare(canvas->geometry());
    for (QWidget *child : prompt.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child != canvas && child->isVisible())
            bare -= child->geometry();
    }
    ASSERT_EQ(canvas->surface().size(), canvas->size()); // ratio 1
    const auto stalePixels = [&] {
        const QImage shown
            = prompt.screen()->grabWindow(prompt.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage drawn = canvas->surface().convertToFormat(QImage::Format_RGB32);
        int stale = 0;
        for (const QRect &part : bare) {
            for (int y = part.top(); y <= part.bottom(); ++y)
                for (int x = part.left(); x <= part.right(); ++x)
                    stale += shown.pixel(x, y) != drawn.pixel(x - canvas->x(), y - canvas->y());
        }
        return stale;
    };
    int stale = -1;
    waitFor([&] { return (stale = stalePixels()) == 0; });
    EXPECT_EQ(stale, 0) << "pixels the window shows from an older frame";
}

} // namespace
