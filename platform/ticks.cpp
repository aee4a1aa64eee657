#include "platform/ticks.h"

#include <QElapsedTimer>

namespace {

QElapsedTimer startClock()
{
    QElapsedTimer timer;
    timer.start();
    return timer;
}

// Started when the program is loaded: ticks count from start-up.
const QElapsedTimer s_sinceStart = startClock();

std::function<qint64()> &source()
{
    static std::function<qint64()> s_source;
    return s_source;
}

} // namespace

int Ticks()
{
    const qint64 ticks = source() ? source()() : s_sinceStart.elapsed() * 60 / 1000;
    // Wraps around as a 32-bit counter does (after some 414 days).
    return int(quint32(quint64(ticks)));
}

namespace TickClock {

void setSource(std::function<qint64()> newSource)
{
    source() = std::move(newSource);
}

} // namespace TickClock
