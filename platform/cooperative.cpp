#include "platform/cooperative.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace {

int s_frameDepth = 0;
bool s_yielding = false;

// Running the event loop costs far more than a loop turn; a few ms between
// passes keep the windows alive without slowing long loops down.
constexpr qint64 yieldIntervalMs = 4;

constexpr QEventLoop::ProcessEventsFlags yieldFlags = QEventLoop::ExcludeUserInputEvents;

} // namespace

void yieldToOthers()
{
    static QElapsedTimer lastPass;
    if (s_frameDepth > 0 || s_yielding || !QCoreApplication::instance())
        return;
    if (lastPass.isValid() && lastPass.elapsed() < yieldIntervalMs)
        return;
    s_yielding = true;
    QCoreApplication::processEvents(yieldFlags);
    s_yielding = false;
    lastPass.start();
}

void sleepCooperatively(int ms)
{
    if (ms <= 0)
        return;
    if (s_frameDepth > 0 || s_yielding || !QCoreApplication::instance()) {
        QThread::msleep(ulong(ms));
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(yieldFlags);
}

FrameGuard::FrameGuard()
{
    ++s_frameDepth;
}

FrameGuard::~FrameGuard()
{
    --s_frameDepth;
}

bool FrameGuard::isInFrame()
{
    return s_frameDepth > 0;
}
