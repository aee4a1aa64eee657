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

// MacKey::None, which the X11 headers make a macro of.
constexpr int noKey = MacKey::None;

// Defined at the end of the file, after the X11 headers, whose macros would
// clash with Qt's names above.
bool queryX11Keymap(void *display, std::array<char, 32> &keys);
// Fills in the Mac code of every key code from the server's own description
// of its keyboard.
void readX11Keys(void *display, std::array<int, 256> &keys);
// The event number of the server's first XKB event, -1 when it has no XKB.
int xkbEventBase(void *display);
// Whether an event of the X connection tells of a change of the keyboard's
// key codes, names or symbols.
bool changesX11Keys(const void *event, int xkbEventBase);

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
    if (m_x11Display) {
        m_xkbEventBase = xkbEventBase(m_x11Display);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

bool KeyState::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType == "xcb_generic_event_t" && changesX11Keys(message, m_xkbEventBase))
        m_x11KeysStale = true;
    return false;
}

const std::array<int, 256> &KeyState::x11Keys() const
{
    if (m_x11KeysStale) {
        readX11Keys(m_x11Display, m_x11Keys);
        m_x11KeysStale = false;
    }
    return m_x11Keys;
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
    const std::array<int, 256> &codes = x11Keys();
    for (int x11 = 0; x11 < 256; ++x11) {
        if ((keys[x11 / 8] >> (x11 % 8)) & 1) {
            if (codes[x11] == macCode)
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
    if (m_x11Display && key.nativeScanCode() > 0 && key.nativeScanCode() < 256)
        code = x11Keys()[key.nativeScanCode()];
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
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <QHash>

#include <algorithm>
#include <cstring>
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

#ifdef CORVEL_HAVE_XRANDR
QByteArray xkbName(const char (&name)[XkbKeyNameLength])
{
    return QByteArray(name, qsizetype(strnlen(name, XkbKeyNameLength)));
}
#endif

void readX11Keys(void *display, std::array<int, 256> &keys)
{
    keys.fill(noKey);
#ifdef CORVEL_HAVE_XRANDR
    auto *x11 = static_cast<Display *>(display);
    int minKeycode = 0;
    int maxKeycode = 0;
    XDisplayKeycodes(x11, &minKeycode, &maxKeycode);
    minKeycode = std::max(minKeycode, 0);
    maxKeycode = std::min(maxKeycode, int(keys.size()) - 1);
    if (maxKeycode < minKeycode)
        return;

    // The key names the server gives, with the aliases of each name (the same
    // key may be named by an alias in one keycode set, really in another).
    std::array<QByteArray, 256> names;
    QHash<QByteArray, QList<QByteArray>> aliases;
    if (XkbDescPtr xkb = XkbGetMap(x11, 0, XkbUseCoreKbd)) {
        if (XkbGetNames(x11, XkbKeyNamesMask | XkbKeyAliasesMask, xkb) == Success && xkb->names) {
            if (xkb->names->keys) {
                for (int code = std::max(minKeycode, int(xkb->min_key_code));
                     code <= std::min(maxKeycode, int(xkb->max_key_code)); ++code)
                    names[size_t(code)] = xkbName(xkb->names->keys[code].name);
            }
            if (xkb->names->key_aliases) {
                for (int i = 0; i < xkb->names->num_key_aliases; ++i) {
                    const XkbKeyAliasRec &alias = xkb->names->key_aliases[i];
                    aliases[xkbName(alias.real)].append(xkbName(alias.alias));
                }
            }
        }
        XkbFreeKeyboard(xkb, 0, True);
    }

    int perKeycode = 0;
    KeySym *symbols = XGetKeyboardMapping(x11, KeyCode(minKeycode), maxKeycode - minKeycode + 1, &perKeycode);
    for (int code = minKeycode; code <= maxKeycode; ++code) {
        const KeySym symbol
            = symbols && perKeycode > 0 ? symbols[(code - minKeycode) * perKeycode] : NoSymbol;
        const QByteArray &name = names[size_t(code)];
        keys[size_t(code)] = MacKey::fromX11Key(name, aliases.value(name), quint32(symbol));
    }
    if (symbols)
        XFree(symbols);
#else
    Q_UNUSED(display);
#endif
}

int xkbEventBase(void *display)
{
#ifdef CORVEL_HAVE_XRANDR
    int opcode = 0;
    int eventBase = 0;
    int errorBase = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (XkbQueryExtension(static_cast<Display *>(display), &opcode, &eventBase, &errorBase, &major, &minor))
        return eventBase;
#else
    Q_UNUSED(display);
#endif
    return -1;
}

bool changesX11Keys(const void *event, int xkbEventBase)
{
#ifdef CORVEL_HAVE_XRANDR
    // The first bytes of every X event: its type (the top bit tells a sent
    // event), then for XKB's events their kind.
    const auto *bytes = static_cast<const unsigned char *>(event);
    const int type = bytes[0] & 0x7f;
    if (type == MappingNotify)
        return true;
    if (xkbEventBase < 0 || type != xkbEventBase)
        return false;
    const int kind = bytes[1];
    return kind == XkbNewKeyboardNotify || kind == XkbMapNotify || kind == XkbNamesNotify;
#else
    Q_UNUSED(event);
    Q_UNUSED(xkbEventBase);
    return false;
#endif
}

} // namespace
