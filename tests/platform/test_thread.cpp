// The cooperative thread, yield, sleep and semaphore: everything runs on the
// user-interface thread, steps one per tick of the current delay, and no frame
// ever begins inside another.
#include "../support/windowsysteminput.h"
#include "platform/cooperative.h"
#include "platform/keycodes.h"
#include "platform/keystate.h"
#include "platform/semaphore.h"
#include "platform/thread.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

TEST(Thread, StepsRunOnTheUserInterfaceThreadUntilTheStepEndsTheLoop)
{
    Thread thread;
    int steps = 0;
    bool allOnUiThread = true;
    thread.onStep = [&] {
        if (steps == 5)
            return false; // the loop test
        allOnUiThread = allOnUiThread && QThread::currentThread() == qApp->thread();
        ++steps;
        return true;
    };
    thread.setDelay([] { return 1; });

    thread.Run();
    EXPECT_TRUE(thread.isRunning());
    EXPECT_EQ(steps, 0) << "the first turn comes from the event loop, not from Run";
    QTRY_VERIFY(!thread.isRunning());
    EXPECT_EQ(steps, 5);
    EXPECT_TRUE(allOnUiThread);

    // A loop that has ended can be run again.
    steps = 3;
    thread.Run();
    QTRY_VERIFY(!thread.isRunning());
    EXPECT_EQ(steps, 5);
}

TEST(Thread, RunWhileRunningDoesNotStartASecondLoop)
{
    Thread thread;
    int steps = 0;
    thread.onStep = [&] {
        return ++steps < 4;
    };
    thread.setDelay([] { return 0; });
    thread.Run();
    thread.Run();
    thread.Run();
    QTRY_VERIFY(!thread.isRunning());
    EXPECT_EQ(steps, 4);
}

TEST(Thread, DelayIsReadAfreshAfterEveryStep)
{
    Thread thread;
    int steps = 0;
    int delay = 1;
    int delayReads = 0;
    thread.onStep = [&] {
        if (++steps == 3)
            delay = 60000; // the operator slows the prompt down during a step
        return true;
    };
    thread.setDelay([&] {
        ++delayReads;
        return delay;
    });

    thread.Run();
    QTRY_COMPARE(steps, 3);
    QTest::qWait(300);
    EXPECT_EQ(steps, 3) << "the long delay read after step 3 holds off step 4";
    EXPECT_EQ(delayReads, 3);
    EXPECT_TRUE(thread.isRunning());

    thread.stop();
    EXPECT_FALSE(thread.isRunning());
}

TEST(Thread, StopFromTheStepEndsTheLoop)
{
    Thread thread;
    int steps = 0;
    thread.onStep = [&] {
        if (++steps == 2)
            thread.stop();
        return true;
    };
    thread.Run();
    QTRY_VERIFY(!thread.isRunning());
    QTest::qWait(20);
    EXPECT_EQ(steps, 2);
}

TEST(Cooperative, YieldInsideALongLoopLetsTimersAndStepsRun)
{
    QObject context; // timers die with the test
    bool fired = false;
    QTimer::singleShot(5, &context, [&] { fired = true; });
    Thread thread;
    int steps = 0;
    thread.onStep = [&] {
        return ++steps < 3;
    };
    thread.Run();

    QElapsedTimer clock;
    clock.start();
    while ((!fired || thread.isRunning()) && clock.elapsed() < 5000)
        yieldToOthers();
    EXPECT_TRUE(fired);
    EXPECT_EQ(steps, 3);
}

// A window that records the input reaching it. A wheel turned over its
// child, which takes no wheel, goes on to the window as from the window system.
class InputLog : public QWidget
{
public:
    InputLog()
    {
        resize(200, 100);
        (new QWidget(this))->setGeometry(100, 0, 100, 100);
    }
    QStringList events;

protected:
    void keyPressEvent(QKeyEvent *event) override { events << u"key %1"_s.arg(event->key()); }
    void keyReleaseEvent(QKeyEvent *event) override { events << u"key up %1"_s.arg(event->key()); }
    void mousePressEvent(QMouseEvent *) override { events << u"press"_s; }
    void mouseReleaseEvent(QMouseEvent *) override { events << u"release"_s; }
    void wheelEvent(QWheelEvent *) override { events << u"wheel"_s; }
};

// Input from the window system while a long loop yields: the key state sees
// a key at once, on every platform; the window gets the input, in its order,
// only once the loop is done.
TEST(Cooperative, InputDuringALoopWaitsButTheKeyStateSeesKeysAtOnce)
{
    struct Case
    {
        const char *name;
        std::function<void(InputLog &)> queue;
        bool escapeSeen;
        QStringList delivered;
    };
    const QString escape = u"key %1"_s.arg(int(Qt::Key_Escape));
    const QString space = u"key %1"_s.arg(int(Qt::Key_Space));
    const QString spaceUp = u"key up %1"_s.arg(int(Qt::Key_Space));
    const Case cases[] = {
        {"escape", [](InputLog &w) { WindowSystemInput::queueKey(&w, QEvent::KeyPress, Qt::Key_Escape); },
            true, {escape}},
        {"a click and a tap",
            [](InputLog &w) {
                WindowSystemInput::queueClick(&w, {20, 20});
                WindowSystemInput::queueKey(&w, QEvent::KeyPress, Qt::Key_Space);
                WindowSystemInput::queueKey(&w, QEvent::KeyRelease, Qt::Key_Space);
            },
            false, {u"press"_s, u"release"_s, space, spaceUp}},
        {"a wheel turn over the child",
            [](InputLog &w) {
                WindowSystemInput::queueWheel(&w, {150, 50});
            },
            false, {u"wheel"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeyState::instance()->clearSeen();
        InputLog window;
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        c.queue(window);

        bool escapeSeen = false;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 50) {
            yieldToOthers();
            escapeSeen = escapeSeen || Keyboard::isKeyDown(MacKey::Escape);
        }
        EXPECT_EQ(escapeSeen, c.escapeSeen);
        EXPECT_TRUE(window.events.isEmpty()) << "nothing reaches the window during the loop";

        QTest::qWait(20);
        EXPECT_EQ(window.events, c.delivered);
        QTest::keyRelease(&window, Qt::Key_Escape);
    }
    KeyState::instance()->clearSeen();
}

TEST(Cooperative, NoFrameBeginsInsideAFrame)
{
    QObject context; // timers die with the test
    // A step draws a frame that yields between its slides, while a long loop of
    // the user-interface side yields too: the next step must wait for the frame.
    int frames = 0;
    bool nested = false;
    bool timerFiredInFrame = false;
    bool inFrame = false;
    auto drawFrame = [&] {
        nested = nested || FrameGuard::isInFrame();
        FrameGuard guard;
        inFrame = true;
        ++frames;
        QTimer::singleShot(0, &context, [&] { timerFiredInFrame = timerFiredInFrame || inFrame; });
        for (int slide = 0; slide < 10; ++slide) {
            QThread::usleep(500);
            yieldToOthers();
        }
        inFrame = false;
    };

    Thread thread;
    thread.onStep = [&] {
        drawFrame();
        return frames < 8;
    };
    thread.setDelay([] { return 0; });
    thread.Run();

    QElapsedTimer clock;
    clock.start();
    while (thread.isRunning() && clock.elapsed() < 10000)
        yieldToOthers();

    EXPECT_FALSE(thread.isRunning());
    EXPECT_EQ(frames, 8);
    EXPECT_FALSE(nested);
    EXPECT_FALSE(timerFiredInFrame);
}

TEST(Cooperative, StepHeldOffWhileAFrameIsDrawnRunsAfterIt)
{
    Thread thread;
    int steps = 0;
    thread.onStep = [&] {
        return ++steps < 1;
    };
    {
        FrameGuard guard;
        thread.Run();
        // Even an event loop run inside the frame (not a yield) gets no step.
        QTest::qWait(30);
        EXPECT_EQ(steps, 0);
    }
    QTRY_COMPARE(steps, 1);
}

TEST(Cooperative, SleepLetsEventsRunAndLastsItsTime)
{
    QObject context; // timers die with the test
    bool fired = false;
    QTimer::singleShot(5, &context, [&] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    sleepCooperatively(50);
    EXPECT_GE(clock.elapsed(), 49);
    EXPECT_TRUE(fired);

    // Inside a frame it only sleeps.
    bool firedInFrame = false;
    QTimer::singleShot(0, &context, [&] { firedInFrame = true; });
    {
        FrameGuard guard;
        sleepCooperatively(10);
        EXPECT_FALSE(firedInFrame);
    }
    QTRY_VERIFY(firedInFrame);
}

TEST(Semaphore, TakeWithoutWaitingAndRelease)
{
    Semaphore semaphore(1);
    EXPECT_TRUE(semaphore.TrySignal());
    EXPECT_FALSE(semaphore.TrySignal()) << "busy: no second start";
    semaphore.Release();
    semaphore.Release(); // a surplus release adds no permit
    EXPECT_EQ(semaphore.available(), 1);
    EXPECT_TRUE(semaphore.TrySignal());
    EXPECT_FALSE(semaphore.TrySignal());

    Semaphore two(2);
    EXPECT_TRUE(two.TrySignal());
    EXPECT_TRUE(two.TrySignal());
    EXPECT_FALSE(two.TrySignal());
}

TEST(Semaphore, WaitingTakeRunsEventsUntilThePermitIsFree)
{
    QObject context; // timers die with the test
    Semaphore semaphore(1);
    ASSERT_TRUE(semaphore.TrySignal());
    bool released = false;
    QTimer::singleShot(20, &context, [&] {
        released = true;
        semaphore.Release();
    });
    semaphore.Signal();
    EXPECT_TRUE(released);
    EXPECT_EQ(semaphore.available(), 0);

    // A free permit is taken at once.
    semaphore.Release();
    semaphore.Signal();
    EXPECT_EQ(semaphore.available(), 0);
}
