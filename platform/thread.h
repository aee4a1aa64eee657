#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// A cooperative thread whose loop "while running: step, sleep the delay, yield"
// runs on the user-interface thread, one step per timer tick of the current
// delay. The step says whether the loop goes on; the delay is read afresh after
// every step, so a change of it takes effect at the next pause. A step never
// begins while a prompt frame is being drawn (see FrameGuard): it waits for the
// frame to end.
class Thread : public QObject
{
    Q_OBJECT

public:
    explicit Thread(QObject *parent = nullptr);

    // One turn of the loop, its test included: false ends the loop (this turn
    // did no work), true asks for another turn after the delay.
    std::function<bool()> onStep;

    // The pause in ms after each step, asked after every step (default 0).
    void setDelay(std::function<int()> delayMs);

    // Starts the loop unless it is running; the first turn comes with the next
    // pass of the event loop, as a newly run thread's would.
    void Run();
    bool isRunning() const { return m_running; }
    // Ends the loop without another turn.
    void stop();

private:
    void turn();
    void schedule(int ms);

    std::function<int()> m_delayMs;
    QTimer m_timer;
    bool m_running = false;
};
