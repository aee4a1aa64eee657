#include "platform/keystate.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>

#include <array>

namespace {

QPointer<KeyState> s_instance;

// Each modifier flag with the two keys that raise it.
struct ModifierKeys
{
    Qt::KeyboardModifier flag;
    int left;
    int right;
};
constexpr std::array<ModifierKeys, 4> modifierKeys = {{
    {Qt::ShiftModifier, MacKey::Shift, MacKey::RightShift},
    {Qt::ControlModifier, MacKey::Control, MacKey::RightControl},
    {Qt::AltModifier, MacKey::Option, MacKey::RightOption},
    {Qt::MetaModifier, MacKey::Command, MacKey::RightCommand},
}};

bool isX11Platform()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Defined at the end of the file, after the X11 headers, whose macros would
// clash with Qt's names above.
bool queryX11Keymap(void *display, std::array<char, 32> &keys);

} // namespace

KeyState *KeyState::instance()
{
    if (!s_instance && QCoreApplication::instance())
        s_instance = new KeyState(QCoreApplication::instance());
    return s_instance.data();
}

KeyState::KeyState(QObject *parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
#if QT_CONFIG(xcb)
    if (isX11Platform()) {
        if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            m_x11Display = x11->display();
    }
#endif
}

bool KeyState::isKeyDown(int macCode) const
{
    ++m_asks;
    if (macCode < 0 || macCode >= MacKey::Count)
        return false;
    if (m_handling[size_t(macCode)] > 0)
        return true;
    // Where the window system can be asked, it alone says what is down now:
    // a release that went to a window not ours, or a press that was only a
    // synthetic event, leaves no key stuck.
    if (!m_x11Display)
        return m_seen.test(macCode);
    std::array<char, 32> keys {};
    if (!queryX11Keymap(m_x11Display, keys))
        return false;
    for (int x11 = 0; x11 < 256; ++x11) {
        if ((keys[x11 / 8] >> (x11 % 8)) & 1) {
            if (MacKey::fromX11(x11) == macCode)
                return true;
        }
    }
    return false;
}

bool KeyState::isCommandDown() const
{
    return isKeyDown(MacKey::Control) || isKeyDown(MacKey::RightControl);
}

void KeyState::clearSeen()
{
    m_seen.reset();
}

bool KeyState::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        noteKeyEvent(*static_cast<QKeyEvent *>(event));
        break;
    case QEvent::ApplicationStateChange:
        // Releases made while another application has the keyboard never arrive.
        if (QGuiApplication::applicationState() != Qt::ApplicationActive)
            clearSeen();
        break;
    case QEvent::WindowUnblocked:
        // Releases made while a modal window was up were dropped on the way to
        // the blocked window (the key of the shortcut that opened it among them).
        clearSeen();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

int KeyState::keyCodeOf(const QKeyEvent &key) const
{
    int code = MacKey::None;
    if (m_x11Display && key.nativeScanCode() != 0)
        code = MacKey::fromX11(int(key.nativeScanCode()));
    if (code == MacKey::None)
        code = MacKey::fromQtKey(key.key(), key.modifiers());
    return code;
}

KeyState::PressBeingHandled::PressBeingHandled(const QKeyEvent &press)
    : m_code(MacKey::None)
{
    if (KeyState *state = instance()) {
        m_code = state->keyCodeOf(press);
        if (m_code >= 0 && m_code < MacKey::Count)
            ++state->m_handling[size_t(m_code)];
    }
}

KeyState::PressBeingHandled::~PressBeingHandled()
{
    KeyState *state = instance();
    if (state && m_code >= 0 && m_code < MacKey::Count)
        --state->m_handling[size_t(m_code)];
}

void KeyState::noteKeyEvent(const QKeyEvent &key)
{
    const int code = keyCodeOf(key);
    // An auto-repeat release is followed by a press at once: the key stays down.
    if (key.type() == QEvent::KeyPress || !key.isAutoRepeat())
        noteKey(code, key.type() == QEvent::KeyPress, key.modifiers());
}

void KeyState::noteKey(int macCode, bool down, Qt::KeyboardModifiers modifiers)
{
    if (macCode >= 0 && macCode < MacKey::Count)
        m_seen.set(macCode, down);
    // A modifier that the event says is up cannot be held, whatever releases went
    // missing; the event's own key is left alone (its flag may lag behind it).
    for (const auto &modifier : modifierKeys) {
        if (!modifiers.testFlag(modifier.flag) && macCode != modifier.left && macCode != modifier.right) {
            m_seen.reset(modifier.left);
            m_seen.reset(modifier.right);
        }
    }
}

namespace Keyboard {

bool isKeyDown(int macCode)
{
    const KeyState *state = KeyState::instance();
    return state && state->isKeyDown(macCode);
}

bool isCommandDown()
{
    const KeyState *state = KeyState::instance();
    return state && state->isCommandDown();
}

int keyCodeOf(const QKeyEvent &key)
{
    const KeyState *state = KeyState::instance();
    return state ? state->keyCodeOf(key) : MacKey::fromQtKey(key.key(), key.modifiers());
}

QString keyName(int macCode)
{
    return MacKey::name(macCode);
}

} // namespace Keyboard

#ifdef CORVEL_HAVE_XRANDR
#include <X11/Xlib.h>
#endif

namespace {

bool queryX11Keymap(void *display, std::array<char, 32> &keys)
{
#ifdef CORVEL_HAVE_XRANDR
    XQueryKeymap(static_cast<Display *>(display), keys.data());
    return true;
#else
    return false;
#endif
}

} // namespace
