#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>

#include <array>
#include <bitset>

#include "platform/keycodes.h"

class QKeyEvent;

// Which physical keys are held down at this moment, by Mac virtual key code:
// the key dispatch of the prompt, the key capture and the render's Escape ask
// this instead of looking at the event's key. On X11 the X server's keymap
// answers, its keys known by the names the server gives them, read anew when
// the server's keyboard changes; elsewhere the key presses and releases the application has seen
// (an application-wide event filter), forgotten when the application loses
// the keyboard. The key of a press being handled reads as down even after a
// quick tap has already been released.
class KeyState : public QObject, private QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // The application's instance; the first call installs the event filter.
    static KeyState *instance();

    bool isKeyDown(int macCode) const;
    // How many times isKeyDown has been asked: on X11 each is a round trip.
    quint64 asks() const { return m_asks; }
    // The menu-shortcut key: Command, which is the Control key here.
    bool isCommandDown() const;
    // Forgets the keys seen down (used when the application loses the keyboard).
    void clearSeen();
    // Counts a key press or release that reaches the application; input held
    // back from the widgets while a long loop yields is shown here first.
    void noteKeyEvent(const QKeyEvent &key);
    // The physical key of a key event, by Mac virtual key code (None when it has none).
    int keyCodeOf(const QKeyEvent &key) const;

    // While a window handles a key press, its key reads as down: a handler that
    // yields (the key capture probes every code) may meanwhile count the release
    // of a quick tap.
    class PressBeingHandled
    {
    public:
        explicit PressBeingHandled(const QKeyEvent &press);
        ~PressBeingHandled();

    private:
        Q_DISABLE_COPY_MOVE(PressBeingHandled)
        int m_code;
    };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit KeyState(QObject *parent);
    void noteKey(int macCode, bool down, Qt::KeyboardModifiers modifiers);
    // Notes a change of the X server's keyboard: its keys are read anew at the next ask.
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
    // The Mac code of each X key code, as the X server describes its keyboard now.
    const std::array<int, 256> &x11Keys() const;

    std::bitset<MacKey::Count> m_seen;
    std::array<int, MacKey::Count> m_handling {};
    void *m_x11Display = nullptr; // Display *, when the platform is X11
    int m_xkbEventBase = -1; // the first event number of the server's XKB, -1: none
    mutable std::array<int, 256> m_x11Keys {};
    mutable bool m_x11KeysStale = true;
    mutable quint64 m_asks = 0;
};

// The keyboard as the system's code asks it.
namespace Keyboard {
bool isKeyDown(int macCode);
bool isCommandDown();
// The physical key of a key event, by Mac virtual key code.
int keyCodeOf(const QKeyEvent &key);
QString keyName(int macCode);
} // namespace Keyboard
