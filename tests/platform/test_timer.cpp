// Timer control and tick counter.
#include "platform/ticks.h"
#include "platform/timer.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

TEST(Timer, SingleFiresOnceAndTurnsItselfOff)
{
    Timer timer;
    int actions = 0;
    timer.onAction = [&] {
        ++actions;
        // The single timer has already switched itself off when its action runs, so the handler
        // sees Off.
        EXPECT_EQ(timer.mode(), Timer::Off);
    };
    timer.setPeriod(10);
    EXPECT_EQ(timer.mode(), Timer::Off);
    // A timer that is off reports -1 as its remaining time, even with a period set.
    EXPECT_EQ(timer.remainingTime(), -1);
    timer.setMode(Timer::Single);
    QTRY_COMPARE(actions, 1);
    QTest::qWait(50);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(timer.mode(), Timer::Off);
}

TEST(Timer, ActionMayStartTheTimerAgain)
{
    Timer timer;
    int actions = 0;
    timer.onAction = [&] {
        // The mode is already Off inside the action, so setMode(Single) re-arms it; from the third
        // call on it is not re-armed, which leaves exactly three firings.
        if (++actions < 3)
            timer.setMode(Timer::Single);
    };
    timer.setPeriod(5);
    timer.setMode(Timer::Single);
    QTRY_COMPARE(actions, 3);
    QTest::qWait(30);
    EXPECT_EQ(actions, 3);
}

TEST(Timer, MultipleFiresUntilSetOff)
{
    Timer timer;
    int actions = 0;
    timer.onAction = [&] {
        if (++actions == 4)
            timer.setMode(Timer::Off);
    };
    timer.setPeriod(5);
    timer.setMode(Timer::Multiple);
    QTRY_COMPARE(actions, 4);
    QTest::qWait(40);
    EXPECT_EQ(actions, 4);
}

TEST(Timer, ResetAndPeriodChangeStartTheCountdownAnew)
{
    Timer timer;
    int actions = 0;
    timer.onAction = [&] {
        ++actions;
    };
    timer.setPeriod(10000);
    timer.setMode(Timer::Single);
    QTest::qWait(200);
    // After 200 ms of a 10000 ms period at most 9800 remain; reset restarts the full period.
    EXPECT_LT(timer.remainingTime(), 9900);
    timer.reset();
    EXPECT_GT(timer.remainingTime(), 9900);

    // A new period on a running timer restarts the countdown at 5 ms, so the action comes soon.
    timer.setPeriod(5);
    QTRY_COMPARE(actions, 1);

    // Reset and period do not start a timer that is off.
    timer.reset();
    timer.setPeriod(5);
    QTest::qWait(30);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(timer.remainingTime(), -1);
}

TEST(Timer, ModeOutOfRangeIsOffAndNoActionIsHarmless)
{
    Timer timer;
    timer.setPeriod(1);
    timer.setMode(7);
    EXPECT_EQ(timer.mode(), Timer::Off);
    timer.setMode(Timer::Multiple);
    QTest::qWait(20); // fires with no action set
    timer.setMode(Timer::Off);
}

TEST(Ticks, CountSixtiethsOfASecond)
{
    QElapsedTimer clock;
    const int before = Ticks();
    clock.start();
    QTest::qWait(120);
    const int after = Ticks();
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(after, before);
    // With 120 ms elapsed the bounds are 110*60/1000 = 6 ticks and 140*60/1000 + 1 = 9 ticks,
    // slack for timer jitter.
    EXPECT_GE(after - before, (elapsed - 10) * 60 / 1000);
    EXPECT_LE(after - before, (elapsed + 20) * 60 / 1000 + 1);
}

TEST(Ticks, ClockIsReplaceable)
{
    qint64 now = 4500;
    // The replacement source gives ticks directly; Ticks() returns its value.
    TickClock::setSource([&] { return now; });
    EXPECT_EQ(Ticks(), 4500);
    now = 363600;
    EXPECT_EQ(Ticks(), 363600);
    now = qint64(1) << 32; // wraps like a 32-bit counter
    // Only the low 32 bits of 2^32 are kept, which are 0.
    EXPECT_EQ(Ticks(), 0);
    // An empty function puts the real clock back.
    TickClock::setSource({});
    // 60 * 3600 ticks is one hour.
    EXPECT_LT(Ticks(), 60 * 3600) << "the real clock counts from start-up";
}
