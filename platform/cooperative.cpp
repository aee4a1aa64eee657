#include "platform/cooperative.h"

#include "platform/keystate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <deque>
#include <memory>
#include <utility>

namespace {

int s_frameDepth = 0;
int s_paintDepth = 0;
bool s_yielding = false;
quint64 s_yieldPasses = 0;

// Running the event loop costs far more than a loop turn; a few ms between
// passes keep the windows alive without slowing long loops down.
constexpr qint64 yieldIntervalMs = 4;

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::Close:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TabletEnterProximity:
    case QEvent::TabletLeaveProximity:
    case QEvent::NativeGesture:
        return true;
    default:
        return false;
    }
}

// User input that the window system delivers while a long loop yields or
// sleeps. It waits until the loop is done, as it would while the loop held
// the user-interface thread; but the key state learns of each key at once,
// so a loop that polls a key (Escape during a render) sees it on every
// platform, also where the window system cannot be asked for the keyboard.
// The input then reaches the windows in its order, from the first event
// processing outside a loop.
class HeldInput : public QObject
{
public:
    static HeldInput &instance()
    {
        static QPointer<HeldInput> held;
        if (!held)
            held = new HeldInput(QCoreApplication::instance());
        return *held;
    }

    // Runs the pending events with the input held back.
    void processEvents()
    {
        ++m_holding;
        QCoreApplication::processEvents();
        endHolding();
    }

    void sleep(int ms)
    {
        ++m_holding;
        QEventLoop loop;
        QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        endHolding();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Input that comes while older input is still held waits behind it,
        // so the key state and the windows see every key in its order.
        if ((m_holding == 0 && m_held.empty()) || event == m_replaying)
            return false;
        // Asked before a key press whether a widget takes it over a shortcut:
        // the press itself is held, so no shortcut runs now either.
        if (event->type() == QEvent::ShortcutOverride)
            return true;
        // What the window system sends reaches a window first; the widgets get
        // it from there.
        if (!event->spontaneous() || !watched->isWindowType() || !isUserInput(event->type()))
            return false;
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            if (KeyState *keys = KeyState::instance())
                keys->noteKeyEvent(*static_cast<QKeyEvent *>(event));
        }
        m_held.push_back({QPointer<QObject>(watched), std::unique_ptr<QEvent>(event->clone())});
        if (event->type() == QEvent::Close)
            event->ignore(); // not closed now
        if (m_holding == 0)
            m_deliver.start();
        return true;
    }

private:
    explicit HeldInput(QObject *parent)
        : QObject(parent)
    {
        m_deliver.setInterval(0);
        connect(&m_deliver, &QTimer::timeout, this, &HeldInput::deliver);
        QCoreApplication::instance()->installEventFilter(this);
    }

    void endHolding()
    {
        --m_holding;
        if (m_holding == 0 && !m_held.empty())
            m_deliver.start();
    }

    void deliver()
    {
        m_deliver.stop();
        // Not inside a loop's own event processing: the end of the loop's
        // yield starts the timer again.
        if (m_holding > 0)
            return;
        if (s_frameDepth > 0) {
            m_deliver.start();
            return;
        }
        // One at a time: an event may start a loop that holds newer input
        // behind the rest, or a dialog whose event loop delivers the rest.
        while (!m_held.empty() && m_holding == 0) {
            auto [receiver, event] = std::move(m_held.front());
            m_held.pop_front();
            if (receiver) {
                // Delivered as it came, from the window system: a wheel turn
                // that a widget does not take goes on to its parent.
                QEvent *const outer = std::exchange(m_replaying, event.get());
                QCoreApplication::instance()->notify(receiver, event.get());
                m_replaying = outer;
            }
        }
        if (!m_held.empty())
            m_deliver.start();
    }

    struct Held
    {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };
    std::deque<Held> m_held;
    QTimer m_deliver;
    int m_holding = 0;
    QEvent *m_replaying = nullptr;
};

} // namespace

bool yieldToOthers()
{
    static QElapsedTimer lastPass;
    if (s_frameDepth > 0 || s_paintDepth > 0 || s_yielding || !QCoreApplication::instance())
        return false;
    if (lastPass.isValid() && lastPass.elapsed() < yieldIntervalMs)
        return false;
    s_yielding = true;
    HeldInput::instance().processEvents();
    s_yielding = false;
    lastPass.start();
    ++s_yieldPasses;
    return true;
}

quint64 yieldPasses()
{
    return s_yieldPasses;
}

void sleepCooperatively(int ms)
{
    if (ms <= 0)
        return;
    if (s_frameDepth > 0 || s_paintDepth > 0 || s_yielding || !QCoreApplication::instance()) {
        QThread::msleep(ulong(ms));
        return;
    }
    HeldInput::instance().sleep(ms);
}

PaintGuard::PaintGuard()
{
    ++s_paintDepth;
}

PaintGuard::~PaintGuard()
{
    --s_paintDepth;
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
