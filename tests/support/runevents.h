#pragma once
// Runs the event loop for a while, as the program's own loop does: without
// the 10 ms naps QTest::qWait takes between its passes, which would let a
// timer of 1 ms fire only every 10 ms.

#include <QEventLoop>
#include <QTimer>

inline void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}
