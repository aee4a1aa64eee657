#include "platform/thread.h"

#include "platform/cooperative.h"

#include <algorithm>

namespace {

// How soon a turn held off by a frame in progress is tried again.
constexpr int frameRetryMs = 1;

} // namespace

Thread::Thread(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Thread::turn);
}

void Thread::setDelay(std::function<int()> delayMs)
{
    m_delayMs = std::move(delayMs);
}

void Thread::Run()
{
    if (m_running)
        return;
    m_running = true;
    schedule(0);
}

void Thread::stop()
{
    m_running = false;
    m_timer.stop();
}

void Thread::turn()
{
    if (!m_running)
        return;
    if (FrameGuard::isInFrame()) {
        schedule(frameRetryMs);
        return;
    }
    // The step may stop or even run the thread again; only a loop still running
    // after it gets its next turn.
    const bool goOn = onStep && onStep();
    if (!goOn) {
        m_running = false;
        return;
    }
    if (m_running)
        schedule(m_delayMs ? std::max(m_delayMs(), 0) : 0);
}

void Thread::schedule(int ms)
{
    m_timer.start(ms);
}
