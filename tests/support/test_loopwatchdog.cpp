// The loop watchdog: a thread that spins under it past its limit fails its
// test, named with the cause, and ends the test program at once; a thread that
// waits spends no processor time and never trips it, however long it waits.
#include "loopwatchdog.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr auto ChildLimit = 300ms;

TEST(LoopWatchdog, ALoopThatNeverEndsFailsItsTestByNameAndEndsTheProgram)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_also_run_disabled_tests"),
            QStringLiteral("--gtest_filter=DISABLED_LoopWatchdogChild.*")});
    // Only a watchdog that does not act lets the child spin this long.
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        FAIL() << "the child still spun after two minutes";
    }
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.constData();
    EXPECT_EQ(child.exitCode(), 1) << output.constData();
    EXPECT_TRUE(output.contains("test_loopwatchdog.cpp:")) << output.constData();
    EXPECT_TRUE(output.contains("Failure")) << output.constData();
    EXPECT_TRUE(output.contains("Counting for ever never ended: the test's thread spent "))
        << output.constData();
    EXPECT_TRUE(output.contains("[  FAILED  ] DISABLED_LoopWatchdogChild.CountsForEver ("))
        << output.constData();
    EXPECT_FALSE(output.contains("the count ended")) << output.constData();
}

// A wait many times the limit long spends nothing: the test goes on.
TEST(LoopWatchdog, AThreadThatWaitsNeverTripsIt)
{
    const LoopWatchdog watchdog("Waiting", ChildLimit);
    std::this_thread::sleep_for(5 * ChildLimit);
    EXPECT_LT(watchdog.spent(), ChildLimit);
}

// Disabled in the program's own run: the test above runs it in a child.
TEST(DISABLED_LoopWatchdogChild, CountsForEver)
{
    const LoopWatchdog watchdog("Counting for ever", ChildLimit);
    // Odd for ever; an atomic, so that the loop is not taken away.
    std::atomic<unsigned> count = 1;
    while (count.load(std::memory_order_relaxed) != 0)
        count.fetch_add(2, std::memory_order_relaxed);
    std::puts("the count ended");
}

} // namespace
