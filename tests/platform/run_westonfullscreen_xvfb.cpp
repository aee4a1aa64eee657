// A full-screen window under weston's X window manager, played by a stand-in
// on a real X server so that the test decides what weston does: it drops the
// window's full screen, or holds it full screen somewhere else, at any time
// while the window is shown. Each time the window is held full screen on its
// own screen again.
#include "../support/fakewestonwm.h"
#include "../support/xserver.h"
#include "platform/screens.h"
#include "platform/window.h"

#include <QApplication>
#include <QPointer>

#include <functional>

using namespace XvfbSupport;

namespace {

using WestonFullScreenUnderXvfb = ProgramUnderXvfb;

void comesBackWhereverWestonTakesIt()
{
    FakeWestonWindowManager weston;
    ASSERT_TRUE(weston.isUp());
    const QRect bounds = Screens::bounds(0);
    const QPointer<Window> window = new Window;
    window->setFrameKind(Window::PlainBox);
    window->setBounds(bounds.adjusted(60, 80, -60, -80));
    window->setFullScreen(true);
    window->show();
    const auto held = [&] {
        weston.pump();
        return window && window->isVisible() && heldFullScreen(window->winId())
            && rootGeometry(window->winId()) == bounds;
    };
    ASSERT_TRUE(waitFor(held)) << "not held full screen once shown";

    struct Change
    {
        const char *what;
        std::function<void()> make;
    };
    const WId id = window->winId();
    for (const Change &change : {Change {"full screen dropped",
                                     [&] {
                                         weston.setFullScreen(id, false);
                                     }},
             Change {"held full screen elsewhere",
                 [&] {
                     weston.move(id, bounds.topLeft() + QPoint(200, 150));
                 }},
             Change {"dropped again", [&] {
                         weston.setFullScreen(id, false);
                     }}}) {
        SCOPED_TRACE(change.what);
        // Made through the X server at once: the window is not held now.
        change.make();
        ASSERT_FALSE(held());
        EXPECT_TRUE(waitFor(held)) << "at " << rootGeometry(window->winId()).x() << ","
                                   << rootGeometry(window->winId()).y() << ", full screen "
                                   << heldFullScreen(window->winId());
    }
    delete window.data();
}

TEST_F(WestonFullScreenUnderXvfb, AFullScreenWindowComesBackWhereverWestonTakesIt)
{
    bool ran = false;
    EXPECT_EQ(runProgram([&] {
        comesBackWhereverWestonTakesIt();
        ran = true;
        QApplication::quit();
    }),
        0);
    EXPECT_TRUE(ran);
}

} // namespace
