// Window managers that lay windows out their own way, on a real X server with
// two monitors: i3, a tiling one with a workspace on each monitor, and a
// stubborn one of the test's own that moves the stand-by window back onto the
// operator's display whenever it stands on the talent's. The operator's road
// still goes as on any desktop: the editor and the prompt on the operator's
// display with the keys, the talent's windows on the other (under i3); at
// rest the program uses next to no processor time, and Escape and Control+Q
// always bring back the editor and the control panel and give the modes back.
#include "core/vars.h"
#include "dualscreenroad.h"
#include "platform/screens.h"
#include "twomonitorcase.h"

#include <QStandardPaths>
#include <QTimer>

#include <sys/resource.h>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using DualScreenRoad::describe;
using DualScreenRoad::waitFor;

// The processor time this process has used, in ms.
qint64 processorTime()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// The share of a processor the program takes over `ms` of its event loop,
// left alone.
double restingLoad(int ms)
{
    const qint64 before = processorTime();
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(ms);
    return double(processorTime() - before) / double(clock.elapsed());
}

// At most a tenth of a processor at rest: the program only waits for input.
constexpr double RestingLoad = 0.1;

// Whether the program comes to rest, a whole second taking at most
// RestingLoad, within `deadline` ms (the first frames and the talent's
// slides are drawn first); `load` is the last second's.
bool comesToRest(int deadline, double &load)
{
    QElapsedTimer clock;
    clock.start();
    do {
        load = restingLoad(1000);
        if (load < RestingLoad)
            return true;
    } while (clock.elapsed() < deadline);
    return false;
}

using TilingDesktop = TwoMonitors::Case<>;

// i3 with a workspace on each monitor, automatic resolution off and on: the
// road as on any desktop, and at rest in the prompt the program idles.
TEST_F(TilingDesktop, UnderI3EachWindowStandsOnItsDisplayAndTheProgramIdles)
{
    useI3();
    if (!ready())
        return;
    for (const bool autoResolution : {false, true}) {
        SCOPED_TRACE(autoResolution ? "automatic resolution" : "no automatic resolution");
        double load = 0;
        DualScreenRoad::runProgram([&] {
            DualScreenRoad::run(0, true, autoResolution, [&](QWidget &, QWidget &, const char *when) {
                if (std::string_view(when) == "after Control+P") {
                    EXPECT_TRUE(comesToRest(15000, load))
                        << "at rest in the prompt the program took " << load * 100 << " % of a processor";
                }
            });
        });
        EXPECT_EQ(m_server->restoreLayout(), QString());
    }
}

// A window manager of the test's own that moves the stand-by window onto the
// operator's display five times a second whenever it stands on the
// talent's: the program puts it back a few times in a row, then ever more
// seldom; it idles meanwhile, and the road goes on.
TEST_F(TilingDesktop, AWindowManagerThatMovesTheStandByBackCannotKeepTheProgramBusy)
{
    useWindowManager(QString());
    DualScreenRoad::runProgram([&] {
        ASSERT_NO_FATAL_FAILURE(DualScreenRoad::waitForThePanel());
        ASSERT_NO_FATAL_FAILURE(DualScreenRoad::start(false));
        RE3_Edit &editor = RE3_Edit::instance();
        RE3_Wait_Screen &standBy = RE3_Wait_Screen::instance();
        ASSERT_NO_FATAL_FAILURE(DualScreenRoad::expectDisplays(editor, standBy, 0, 1, false, "after Start"));
        const QRect talent = Screens::bounds(1);
        int putBack = 0;
        QTimer mover;
        mover.setInterval(200);
        QObject::connect(&mover, &QTimer::timeout, &mover, [&] {
            if (!talent.contains(XvfbSupport::rootGeometry(standBy.winId()).center()))
                return;
            ++putBack;
            XvfbSupport::moveWindow(standBy.winId(), QPoint(100, 100));
        });
        mover.start();
        QElapsedTimer fight;
        fight.start();
        // Between its placements the program rests, the window manager fighting on.
        double load = 0;
        EXPECT_TRUE(comesToRest(5000, load)) << "the program took " << load * 100 << " % of a processor";
        QTest::qWaitFor([&] { return fight.elapsed() >= 6000; }, 6000);
        mover.stop();
        // Three in a row, then after one, two and four seconds: six, the
        // first stand of all besides. Unlimited it would be some thirty.
        EXPECT_LE(putBack, 7) << "put back " << putBack << " times in six seconds";
        // Left alone, it comes back; the operator goes on.
        ASSERT_NO_FATAL_FAILURE(DualScreenRoad::expectDisplays(editor, standBy, 0, 1, false, "left alone"));
        XvfbSupport::typeKey(u"ctrl+p"_s);
        RE3_Prompt &prompt = RE3_Prompt::instance();
        RE3_Prompt2 &prompt2 = RE3_Prompt2::instance();
        ASSERT_NO_FATAL_FAILURE(
            DualScreenRoad::expectDisplays(prompt, prompt2, 0, 1, false, "after Control+P"));
        XvfbSupport::typeKey(u"Escape"_s);
        ASSERT_TRUE(waitFor([&] { return editor.isVisible() && !prompt.isVisible(); })) << describe(&editor);
        ASSERT_NO_FATAL_FAILURE(DualScreenRoad::quitTheEditor());
        ASSERT_TRUE(waitFor([&] { return RE3_UI::instance().isVisible() && !standBy.isVisible(); }));
    });
}

} // namespace
