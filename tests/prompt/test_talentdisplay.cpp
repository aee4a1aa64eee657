// The talent's display unplugged and plugged back while the operator edits
// and prompts: its windows are hidden while it is gone, never left on the
// operator's display, and come back full screen on a display that comes back
// beside the operator's; one that comes back as a mirror of the operator's
// is part of it. A window manager that keeps moving the talent's window off
// its display gets a few placements, then fewer and fewer. Nothing runs
// pending events inside a paint.

#include "windowstate.h"

#include "../support/pluggedscreen.h"
#include "../support/windowsysteminput.h"
#include "core/vars.h"
#include "platform/screens.h"
#include "platform/styledtextfield.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace VARS;

namespace {

constexpr int Deadline = 10000;

bool waitFor(const std::function<bool()> &condition, int ms = Deadline)
{
    return QTest::qWaitFor(condition, ms);
}

std::string describe(const QWidget &window)
{
    const QRect r = window.geometry();
    return window.objectName().toStdString() + (window.isVisible() ? " shown" : " hidden") + " at "
        + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x"
        + std::to_string(r.height());
}

// Counts the times a window is shown, and the times it stood outside an
// area while shown.
class ShowRecorder : public QObject
{
public:
    ShowRecorder(QWidget &window, const QRect &area)
        : m_window(window)
        , m_area(area)
    {
        window.installEventFilter(this);
    }

    int shows() const { return m_shows; }
    int shownOutside() const { return m_outside; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &m_window)
            return false;
        if (event->type() == QEvent::Show)
            ++m_shows;
        if ((event->type() == QEvent::Show || event->type() == QEvent::Move) && m_window.isVisible()
            && !m_area.contains(m_window.geometry()))
            ++m_outside;
        return false;
    }

private:
    QWidget &m_window;
    QRect m_area;
    int m_shows = 0;
    int m_outside = 0;
};

class TalentsDisplay : public TestWindows::Fixture
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        CV_FullScreen = true;
        RE3_UI::instance().setBounds(100, 100, 640, 480);
    }

    void TearDown() override
    {
        // Every display plugged by the test goes, whatever its outcome.
        for (const QPointer<QScreen> &screen : std::as_const(m_plugged))
            PluggedScreens::unplug(screen);
        QApplication::processEvents();
        Fixture::TearDown();
    }

    QScreen *plug(const QRect &bounds)
    {
        QScreen *screen = PluggedScreens::plug(bounds, u"PLUGGED"_s + QString::number(m_plugged.size()));
        m_plugged.append(screen);
        return screen;
    }

    // The window covers `screen`, full screen.
    static bool covers(const Window &window, const QScreen *screen)
    {
        return window.isVisible() && window.geometry() == screen->geometry() && window.isFullScreen();
    }

    QList<QPointer<QScreen>> m_plugged;
};

// A third display beside the other two takes the talent's part; unplugged,
// the stand-by and the second prompt window are hidden (screen B, which
// stood all along, is not taken in its place), and come back on a display
// plugged beside; one plugged as a mirror of the operator's is part of it,
// until it moves beside.
TEST_F(TalentsDisplay, ItsWindowsWaitHiddenWhileItIsGoneAndComeBackWithIt)
{
    const QRect operatorDisplay = Screens::bounds(0);
    const QRect beside(2304, 0, 800, 600);
    QScreen *talent = plug(beside);
    FUNCTIONS::DetermineScreenPriority();
    ASSERT_EQ(CV_Screen1, 0);
    ASSERT_EQ(Screens::screen(CV_Screen2), talent);
    ASSERT_TRUE(CV_DualScreen);

    RE3_Edit::instance().Prompt_Edit()->setText(u"First line of the script\nSecond line"_s);
    FUNCTIONS::ShowEdit();
    RE3_Edit &edit = RE3_Edit::instance();
    RE3_Wait_Screen &standBy = RE3_Wait_Screen::instance();
    ASSERT_TRUE(waitFor([&] { return covers(standBy, talent); })) << describe(standBy);
    const QRect editorStood = edit.geometry();
    auto standByShows = std::make_unique<ShowRecorder>(standBy, beside);

    // Unplugged while editing.
    PluggedScreens::unplug(talent);
    ASSERT_TRUE(waitFor([&] { return !standBy.isVisible(); })) << describe(standBy);
    // Plugged back at the desktop's corner: a mirror of the operator's display.
    QScreen *mirror = plug(QRect(0, 0, 800, 600));
    // Moved beside: a display of its own again, and the talent's.
    PluggedScreens::move(mirror, beside);
    ASSERT_TRUE(waitFor([&] { return covers(standBy, mirror); })) << describe(standBy);
    EXPECT_EQ(standByShows->shownOutside(), 0)
        << "the stand-by window showed off the talent's display while it was gone";
    EXPECT_TRUE(edit.isVisible());
    EXPECT_EQ(edit.geometry(), editorStood);

    // Unplugged and plugged back while prompting.
    FUNCTIONS::ShowPrompt();
    RE3_Prompt &prompt = RE3_Prompt::instance();
    RE3_Prompt2 &prompt2 = RE3_Prompt2::instance();
    ASSERT_TRUE(waitFor([&] { return covers(prompt2, mirror); })) << describe(prompt2);
    const QRect promptStood = prompt.geometry();
    PluggedScreens::unplug(mirror);
    ASSERT_TRUE(waitFor([&] { return !prompt2.isVisible(); })) << describe(prompt2);
    EXPECT_FALSE(standBy.isVisible());
    // A larger display this time: the frame is fitted to it anew.
    const QRect larger(2304, 0, 1600, 1200);
    const ShowRecorder promptShows(prompt2, larger);
    QScreen *back = plug(larger);
    ASSERT_TRUE(waitFor([&] { return covers(prompt2, back); })) << describe(prompt2);
    EXPECT_EQ(promptShows.shownOutside(), 0);
    EXPECT_TRUE(prompt.isVisible());
    EXPECT_EQ(prompt.geometry(), promptStood);
    EXPECT_EQ(prompt.geometry(), operatorDisplay);
    const QSize frame(CV_PrompterWidth, CV_PrompterHeight);
    const QSize fitted = frame.scaled(larger.size(), Qt::KeepAspectRatio);
    EXPECT_TRUE(waitFor([&] { return prompt2.CV_Canvas2()->fittedArea().size() == fitted; }))
        << "the frame is fitted at " << prompt2.CV_Canvas2()->fittedArea().width() << "x"
        << prompt2.CV_Canvas2()->fittedArea().height();

    // Back to the editor with the talent's display gone: no stand-by
    // anywhere; it comes with the display.
    PluggedScreens::unplug(back);
    ASSERT_TRUE(waitFor([&] { return !prompt2.isVisible(); })) << describe(prompt2);
    FUNCTIONS::ShowEdit();
    ASSERT_TRUE(edit.isVisible());
    EXPECT_FALSE(standBy.isVisible()) << describe(standBy);
    standByShows = std::make_unique<ShowRecorder>(standBy, beside);
    QScreen *last = plug(beside);
    ASSERT_TRUE(waitFor([&] { return covers(standBy, last); })) << describe(standBy);
    EXPECT_EQ(standByShows->shownOutside(), 0);
    EXPECT_FALSE(prompt2.isVisible());
}

// A plugged display that was there all along (B) takes no part: the
// talent's windows wait for one that comes.
TEST_F(TalentsDisplay, ADisplayThatStoodAllAlongIsNotTakenForTheTalents)
{
    QScreen *talent = plug(QRect(2304, 0, 800, 600));
    FUNCTIONS::DetermineScreenPriority();
    ASSERT_EQ(Screens::screen(CV_Screen2), talent);
    FUNCTIONS::ShowEdit();
    RE3_Wait_Screen &standBy = RE3_Wait_Screen::instance();
    ASSERT_TRUE(waitFor([&] { return covers(standBy, talent); })) << describe(standBy);
    PluggedScreens::unplug(talent);
    ASSERT_TRUE(waitFor([&] { return !standBy.isVisible(); })) << describe(standBy);
    const QRect comesAt(2304, 0, 800, 600);
    const ShowRecorder shows(standBy, comesAt);
    // A change of B's mode comes and goes: the stand-by stays hidden.
    QScreen *b = Screens::screen(1);
    const QRect boundsB = b->geometry();
    const std::shared_ptr<void> restore(
        nullptr, [&](void *) { WindowSystemInput::changeScreenBounds(b, boundsB); });
    WindowSystemInput::changeScreenBounds(b, QRect(boundsB.topLeft(), QSize(800, 600)));
    // Once the program has looked (a display plugged beside is taken at
    // the same look), it has shown the stand-by nowhere else.
    QScreen *comes = plug(comesAt);
    ASSERT_TRUE(waitFor([&] { return covers(standBy, comes); })) << describe(standBy);
    EXPECT_EQ(shows.shows(), 1);
    EXPECT_EQ(shows.shownOutside(), 0) << "shown before the display came";
}

// A window manager that moves the stand-by window back onto the operator's
// display as soon as it stands on the talent's: the program puts it back a
// few times in a row, then ever more seldom, and once the window manager
// lets it stand, it stands. The window manager's moves are counted while it
// fights, for a while by the clock: a busy machine only makes fewer.
TEST_F(TalentsDisplay, AWindowManagerThatWillNotHoldTheWindowCannotKeepTheProgramBusy)
{
    FUNCTIONS::ShowEdit();
    RE3_Wait_Screen &standBy = RE3_Wait_Screen::instance();
    const QRect talent = Screens::bounds(CV_Screen2);
    ASSERT_TRUE(waitFor([&] { return standBy.isVisible() && standBy.geometry() == talent; }))
        << describe(standBy);
    int putBack = 0;
    QElapsedTimer fight;
    fight.start();
    while (fight.elapsed() < 4000) {
        if (standBy.geometry() == talent) {
            ++putBack;
            WindowSystemInput::moveByTheWindowManager(standBy, QPoint(100, 100));
        }
        QTest::qWait(20);
    }
    // Three in a row, then one a second later and one two seconds after
    // that: five, and the first move of all. Unlimited, it would be some
    // thirty.
    EXPECT_LE(putBack, 6) << "put back " << putBack << " times in four seconds";
    EXPECT_GE(putBack, 4);
    // Left alone, it comes back at the next try.
    EXPECT_TRUE(waitFor([&] { return standBy.geometry() == talent; }, 20000)) << describe(standBy);
    EXPECT_TRUE(RE3_Edit::instance().isVisible());
}

// Pending events never run inside a paint: the stand-by window's paint,
// which mirrors its picture, neither yields nor starts another paint. Each
// paint below comes after the yields' own spacing, where a yield would run.
TEST_F(TalentsDisplay, NothingPendingRunsInsideAPaint)
{
    CV_MirrorH = true;
    CV_MirrorV = true;
    FUNCTIONS::ShowWaitingScreen(true);
    RE3_Wait_Screen &standBy = RE3_Wait_Screen::instance();
    ASSERT_TRUE(standBy.isVisible());
    for (int round = 0; round < 3; ++round) {
        // A mirror setting changed: the picture is mirrored anew.
        CV_MirrorV = round % 2 == 0;
        bool ran = false;
        bool ranInAPaint = false;
        QMetaObject::invokeMethod(
            &standBy,
            [&] {
                ran = true;
                const QWidgetList windows = QApplication::allWidgets();
                ranInAPaint = std::any_of(windows.cbegin(), windows.cend(),
                    [](const QWidget *w) { return w->testAttribute(Qt::WA_WState_InPaintEvent); });
                // What the follower does when its display changes: placed
                // again and painted at once.
                FUNCTIONS::ShowWaitingScreen(true);
            },
            Qt::QueuedConnection);
        QThread::msleep(10);
        standBy.repaint();
        EXPECT_FALSE(ran) << "a pending event ran inside the paint";
        ASSERT_TRUE(waitFor([&] { return ran; }));
        EXPECT_FALSE(ranInAPaint);
    }
}

} // namespace
