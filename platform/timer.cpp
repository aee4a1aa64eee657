/*
 * Drives onAction from a precise QTimer: setMode and setPeriod both restart the countdown through
 * reset, and fire turns a Single timer off before the action runs.
 */
#include "platform/timer.h"

#include <algorithm>

Timer::Timer(QObject *parent)
    : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Timer::fire);
}

void Timer::setPeriod(int ms)
{
    m_period = std::max(ms, 0);
    reset();
}

void Timer::setMode(int mode)
{
    // Any mode other than Single or Multiple counts as Off, so 5 or -1 stops the timer.
    m_mode = (mode == Single || mode == Multiple) ? mode : Off;
    if (m_mode == Off)
        m_timer.stop();
    else
        reset();
}

void Timer::reset()
{
    if (m_mode == Off)
        return;
    m_timer.setSingleShot(m_mode == Single);
    m_timer.start(m_period);
}

int Timer::remainingTime() const
{
    return m_mode == Off ? -1 : m_timer.remainingTime();
}

void Timer::fire()
{
    // Off before the action, so that the action may start the timer again.
    if (m_mode == Single) {
        m_mode = Off;
        m_timer.stop();
    }
    if (onAction)
        onAction();
}
