#include "platform/semaphore.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>

Semaphore::Semaphore(int permits)
    : m_permits(std::max(permits, 0))
    , m_available(m_permits)
{ }

bool Semaphore::TrySignal()
{
    if (m_available == 0)
        return false;
    --m_available;
    return true;
}

void Semaphore::Signal()
{
    // The holder can only give the permit back from an event handler (a timer,
    // a step of the prompt thread), so wait for events until it has.
    while (!TrySignal())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
}

void Semaphore::Release()
{
    // A surplus release would let two holders in at once.
    m_available = std::min(m_available + 1, m_permits);
}
