#pragma once
// A layout or a loop that never ends holds its test until CTest's timeout,
// which names neither the test nor the cause. While a LoopWatchdog lives, a
// thread of its own watches the processor time that the thread which made it
// spends: once that is many times what the watched work costs when it ends,
// the test fails, named with the cause the watchdog was given, and the test
// program ends there (the thread that spins cannot be stopped). Processor
// time, not time on the clock: a thread that waits, for a processor on a
// loaded machine or for an event, spends none, so a correct run never comes
// near the limit however slowly it goes.
//
//     const LoopWatchdog watchdog("Qt laying the script out");
//     FUNCTIONS::LoadScript();

#include <time.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <source_location>
#include <string>
#include <thread>

class LoopWatchdog
{
public:
    // Far beyond what any watched step of a test costs when it ends, even
    // with the sanitizers on, and far below CTest's timeout.
    static constexpr std::chrono::seconds DefaultLimit {20};

    explicit LoopWatchdog(std::string cause, std::chrono::milliseconds limit = DefaultLimit,
        std::source_location where = std::source_location::current());
    ~LoopWatchdog();
    LoopWatchdog(const LoopWatchdog &) = delete;
    LoopWatchdog &operator=(const LoopWatchdog &) = delete;

    // The processor time the watched thread has spent since the watchdog was made.
    std::chrono::nanoseconds spent() const;

private:
    void watch();
    [[noreturn]] void fail() const;

    const std::string m_cause;
    const std::chrono::milliseconds m_limit;
    const std::source_location m_where;
    clockid_t m_clock {};
    std::chrono::nanoseconds m_start {};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};
