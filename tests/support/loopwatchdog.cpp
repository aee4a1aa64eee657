/*
 * Implements LoopWatchdog. The constructor reads the creating thread's processor-time clock, then
 * starts a watcher thread that wakes every 100 ms to compare spent() with the limit. The
 * destructor sets m_done under the mutex and notifies, so the watcher's wait ends and join
 * returns; if the limit is reached first, fail() reports and ends the process.
 */
#include "loopwatchdog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <pthread.h>

namespace {

std::chrono::nanoseconds timeOn(clockid_t clock)
{
    timespec now {};
    ::clock_gettime(clock, &now);
    // Folds the timespec into one nanosecond count, so the difference of two readings is the time
    // spent.
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace

LoopWatchdog::LoopWatchdog(std::string cause, std::chrono::milliseconds limit, std::source_location where)
    : m_cause(std::move(cause))
    , m_limit(limit)
    , m_where(where)
{
    ::pthread_getcpuclockid(::pthread_self(), &m_clock);
    // m_clock and m_start are set before the thread starts, because the watcher reads both through
    // spent().
    m_start = timeOn(m_clock);
    m_thread = std::thread([this] { watch(); });
}

LoopWatchdog::~LoopWatchdog()
{
    {
        const std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

std::chrono::nanoseconds LoopWatchdog::spent() const
{
    return timeOn(m_clock) - m_start;
}

void LoopWatchdog::watch()
{
    std::unique_lock lock(m_mutex);
    // Looks now and then: how often decides only how soon a spin is told.
    while (!m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_done; })) {
        if (spent() >= m_limit)
            fail();
    }
}

void LoopWatchdog::fail() const
{
    // Recorded in the running test, printed as gtest prints any failure; the
    // test's end is printed here, as gtest would, since it never comes.
    ADD_FAILURE_AT(m_where.file_name(), int(m_where.line()))
        << m_cause << " never ended: the test's thread spent "
        << std::chrono::duration_cast<std::chrono::milliseconds>(spent()).count()
        << " ms of processor time in it, many times what it costs when it ends. The test program stops here.";
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test) {
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::system_clock::now().time_since_epoch());
        std::printf("[  FAILED  ] %s.%s (%lld ms)\n", test->test_suite_name(), test->name(),
            static_cast<long long>(now.count() - test->result()->start_timestamp()));
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // _Exit runs no destructors or atexit handlers, so output is flushed by hand first.
    std::_Exit(1);
}
