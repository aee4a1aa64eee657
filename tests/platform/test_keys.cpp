// Key codes and key state: physical keys (the X server's key names and
// symbols, Qt keys) become the
// Mac virtual key codes that bindings store, and the key state answers by them.
#include "platform/keycodes.h"
#include "platform/keystate.h"
#include "tests/support/skips.h"

#include "../support/modalguard.h"
#include "../support/windowsysteminput.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <qpa/qwindowsysteminterface.h>

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

namespace {

struct KeyRow
{
    const char *xkb; // the X server's name of the key
    int qtKey; // Qt key on the offscreen (non-X11) path
    bool keypad; // the Qt key comes with Qt::KeypadModifier
    int mac; // Mac virtual key code
    const char *name;
};

// Every key a binding can name on a PC keyboard, with the Mac key in its place
// and the name the PC keyboard prints on it.
const KeyRow keyRows[] = {
    {"AC01", Qt::Key_A, false, 0, "A"},
    {"AC02", Qt::Key_S, false, 1, "S"},
    {"AC03", Qt::Key_D, false, 2, "D"},
    {"AC04", Qt::Key_F, false, 3, "F"},
    {"AC06", Qt::Key_H, false, 4, "H"},
    {"AC05", Qt::Key_G, false, 5, "G"},
    {"AB01", Qt::Key_Z, false, 6, "Z"},
    {"AB02", Qt::Key_X, false, 7, "X"},
    {"AB03", Qt::Key_C, false, 8, "C"},
    {"AB04", Qt::Key_V, false, 9, "V"},
    {"AB05", Qt::Key_B, false, 11, "B"},
    {"AD01", Qt::Key_Q, false, 12, "Q"},
    {"AD02", Qt::Key_W, false, 13, "W"},
    {"AD03", Qt::Key_E, false, 14, "E"},
    {"AD04", Qt::Key_R, false, 15, "R"},
    {"AD06", Qt::Key_Y, false, 16, "Y"},
    {"AD05", Qt::Key_T, false, 17, "T"},
    {"AE01", Qt::Key_1, false, 18, "1"},
    {"AE02", Qt::Key_2, false, 19, "2"},
    {"AE03", Qt::Key_3, false, 20, "3"},
    {"AE04", Qt::Key_4, false, 21, "4"},
    {"AE06", Qt::Key_6, false, 22, "6"},
    {"AE05", Qt::Key_5, false, 23, "5"},
    {"AE12", Qt::Key_Equal, false, 24, "="},
    {"AE09", Qt::Key_9, false, 25, "9"},
    {"AE07", Qt::Key_7, false, 26, "7"},
    {"AE11", Qt::Key_Minus, false, 27, "-"},
    {"AE08", Qt::Key_8, false, 28, "8"},
    {"AE10", Qt::Key_0, false, 29, "0"},
    {"AD12", Qt::Key_BracketRight, false, 30, "]"},
    {"AD09", Qt::Key_O, false, 31, "O"},
    {"AD07", Qt::Key_U, false, 32, "U"},
    {"AD11", Qt::Key_BracketLeft, false, 33, "["},
    {"AD08", Qt::Key_I, false, 34, "I"},
    {"AD10", Qt::Key_P, false, 35, "P"},
    {"RTRN", Qt::Key_Return, false, 36, "Enter"},
    {"AC09", Qt::Key_L, false, 37, "L"},
    {"AC07", Qt::Key_J, false, 38, "J"},
    {"AC11", Qt::Key_Apostrophe, false, 39, "'"},
    {"AC08", Qt::Key_K, false, 40, "K"},
    {"AC10", Qt::Key_Semicolon, false, 41, ";"},
    {"BKSL", Qt::Key_Backslash, false, 42, "\\"},
    {"AB08", Qt::Key_Comma, false, 43, ","},
    {"AB10", Qt::Key_Slash, false, 44, "/"},
    {"AB06", Qt::Key_N, false, 45, "N"},
    {"AB07", Qt::Key_M, false, 46, "M"},
    {"AB09", Qt::Key_Period, false, 47, "."},
    {"TAB", Qt::Key_Tab, false, 48, "Tab"},
    {"SPCE", Qt::Key_Space, false, 49, "Space"},
    {"TLDE", Qt::Key_QuoteLeft, false, 50, "`"},
    {"BKSP", Qt::Key_Backspace, false, 51, "Backspace"},
    {"ESC", Qt::Key_Escape, false, 53, "Esc"},
    {"LWIN", Qt::Key_Meta, false, 55, "Super"},
    {"LFSH", Qt::Key_Shift, false, 56, "Shift"},
    {"CAPS", Qt::Key_CapsLock, false, 57, "Caps Lock"},
    {"LALT", Qt::Key_Alt, false, 58, "Alt"},
    {"LCTL", Qt::Key_Control, false, 59, "Ctrl"},
    {"RALT", Qt::Key_AltGr, false, 61, "Right Alt"},
    {"KPDL", Qt::Key_Period, true, 65, "Keypad ."},
    {"KPMU", Qt::Key_Asterisk, true, 67, "Keypad *"},
    {"KPAD", Qt::Key_Plus, true, 69, "Keypad +"},
    {"NMLK", Qt::Key_NumLock, false, 71, "Num Lock"},
    {"KPDV", Qt::Key_Slash, true, 75, "Keypad /"},
    {"KPEN", Qt::Key_Enter, true, 76, "Keypad Enter"},
    {"KPSU", Qt::Key_Minus, true, 78, "Keypad -"},
    {"KPEQ", Qt::Key_Equal, true, 81, "Keypad ="},
    {"KP0", Qt::Key_0, true, 82, "Keypad 0"},
    {"KP1", Qt::Key_1, true, 83, "Keypad 1"},
    {"KP2", Qt::Key_2, true, 84, "Keypad 2"},
    {"KP3", Qt::Key_3, true, 85, "Keypad 3"},
    {"KP4", Qt::Key_4, true, 86, "Keypad 4"},
    {"KP5", Qt::Key_5, true, 87, "Keypad 5"},
    {"KP6", Qt::Key_6, true, 88, "Keypad 6"},
    {"KP7", Qt::Key_7, true, 89, "Keypad 7"},
    {"KP8", Qt::Key_8, true, 91, "Keypad 8"},
    {"KP9", Qt::Key_9, true, 92, "Keypad 9"},
    {"FK05", Qt::Key_F5, false, 96, "F5"},
    {"FK06", Qt::Key_F6, false, 97, "F6"},
    {"FK07", Qt::Key_F7, false, 98, "F7"},
    {"FK03", Qt::Key_F3, false, 99, "F3"},
    {"FK08", Qt::Key_F8, false, 100, "F8"},
    {"FK09", Qt::Key_F9, false, 101, "F9"},
    {"FK11", Qt::Key_F11, false, 103, "F11"},
    {"PRSC", Qt::Key_Print, false, 105, "Print Screen"},
    {"SCLK", Qt::Key_ScrollLock, false, 107, "Scroll Lock"},
    {"FK10", Qt::Key_F10, false, 109, "F10"},
    {"FK12", Qt::Key_F12, false, 111, "F12"},
    {"PAUS", Qt::Key_Pause, false, 113, "Pause"},
    {"INS", Qt::Key_Insert, false, 114, "Insert"},
    {"HOME", Qt::Key_Home, false, 115, "Home"},
    {"PGUP", Qt::Key_PageUp, false, 116, "Page Up"},
    {"DELE", Qt::Key_Delete, false, 117, "Delete"},
    {"FK04", Qt::Key_F4, false, 118, "F4"},
    {"END", Qt::Key_End, false, 119, "End"},
    {"FK02", Qt::Key_F2, false, 120, "F2"},
    {"PGDN", Qt::Key_PageDown, false, 121, "Page Down"},
    {"FK01", Qt::Key_F1, false, 122, "F1"},
    {"LEFT", Qt::Key_Left, false, 123, "Left Arrow"},
    {"RGHT", Qt::Key_Right, false, 124, "Right Arrow"},
    {"DOWN", Qt::Key_Down, false, 125, "Down Arrow"},
    {"UP", Qt::Key_Up, false, 126, "Up Arrow"},
};

Qt::KeyboardModifiers modifiersOf(const KeyRow &row)
{
    return row.keypad ? Qt::KeypadModifier : Qt::NoModifier;
}

} // namespace

TEST(KeyCodes, EveryKeyMapsFromItsXkbNameAndQtKeyAndHasItsName)
{
    for (const KeyRow &row : keyRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MacKey::fromXkbName(row.xkb), row.mac);
        EXPECT_EQ(MacKey::fromX11Key(row.xkb, {}, 0), row.mac);
        EXPECT_EQ(MacKey::fromQtKey(row.qtKey, modifiersOf(row)), row.mac);
        EXPECT_EQ(MacKey::name(row.mac), QString::fromLatin1(row.name));
    }
}

TEST(KeyCodes, PcKeysWithoutMacTwinTakeTheMacKeyInTheirPlace)
{
    const std::pair<const char *, int> aliases[]
        = {{"PRSC", MacKey::F13}, {"SCLK", MacKey::F14}, {"PAUS", MacKey::F15}, {"INS", MacKey::Help}};
    for (const auto &[xkb, mac] : aliases)
        EXPECT_EQ(MacKey::fromXkbName(xkb), mac) << xkb;
    EXPECT_EQ(MacKey::fromQtKey(Qt::Key_Print), MacKey::F13);
    EXPECT_EQ(MacKey::fromQtKey(Qt::Key_Pause), MacKey::F15);
    // The keys that really are F13 to F15 and Help share them.
    EXPECT_EQ(MacKey::fromXkbName("FK13"), MacKey::F13);
    EXPECT_EQ(MacKey::fromXkbName("FK15"), MacKey::F15);
    EXPECT_EQ(MacKey::fromXkbName("HELP"), MacKey::Help);
    EXPECT_EQ(MacKey::fromQtKey(Qt::Key_F14), MacKey::F14);
}

TEST(KeyCodes, ShiftedCharactersAndKeypadFlagGiveThePhysicalKey)
{
    EXPECT_EQ(MacKey::fromQtKey(Qt::Key_Exclam), MacKey::Digit1);
    EXPECT_EQ(MacKey::fromQtKey(Qt::Key_BraceLeft), MacKey::LeftBracket);
    EXPECT_EQ(MacKey::fromQtKey(Qt::Key_Question), MacKey::Slash);
    EXPECT_EQ(MacKey::fromQtKey(Qt::Key_Asterisk), MacKey::Digit8);
    // Arrows flagged as keypad keys stay arrows.
    EXPECT_EQ(MacKey::fromQtKey(Qt::Key_Down, Qt::KeypadModifier), MacKey::DownArrow);
    EXPECT_EQ(MacKey::fromQtKey(Qt::Key_Enter), MacKey::KeypadEnter);
}

TEST(KeyCodes, NoTwoXkbNamesShareAMacCodeExceptTheAliases)
{
    QList<QByteArray> names;
    for (const KeyRow &row : keyRows)
        names << row.xkb;
    // The keys a binding can name that the rows above leave out.
    names << "RWIN"
          << "RTSH"
          << "RCTL"
          << "LSGT"
          << "AE13"
          << "AB11"
          << "KPPT"
          << "MUHE"
          << "HKTG"
          << "MUTE"
          << "VOL-"
          << "VOL+"
          << "COMP"
          << "MENU"
          << "HELP";
    for (int f = 13; f <= 20; ++f)
        names << "FK" + QByteArray::number(f);
    QSet<int> seen;
    int duplicates = 0;
    for (const QByteArray &name : names) {
        const int mac = MacKey::fromXkbName(name);
        ASSERT_GE(mac, 0) << name.constData();
        EXPECT_LT(mac, MacKey::Count);
        if (seen.contains(mac))
            ++duplicates;
        seen.insert(mac);
    }
    EXPECT_EQ(duplicates, 5); // Print, Scroll Lock, Pause, Insert and the two names of Menu
}

// One key as two X servers describe it: its name in one keycode set may be
// the alias of the name it has in another.
struct ServerKey
{
    const char *name;
    QList<QByteArray> aliases;
    quint32 keysym;
    int mac;
};

TEST(KeyCodes, KeyIsFoundByItsNameElseByAnAliasOfItElseByItsSymbol)
{
    const ServerKey keys[] = {
        // Both sets name it so: the name wins over the symbol a layout gives it
        // (the first key of the top row gives "a" on an AZERTY layout).
        {"DOWN", {}, XK_Down, MacKey::DownArrow},
        {"AD01", {}, XK_a, MacKey::Q},
        {"AC01", {"LatA"}, XK_q, MacKey::A},
        // xfree86 names these keys by codes of its own, with the common name as alias.
        {"I0D", {"MUTE"}, XF86XK_AudioMute, MacKey::Mute},
        {"I0F", {"VOL+"}, XF86XK_AudioRaiseVolume, MacKey::VolumeUp},
        {"I10", {"HELP"}, XK_Help, MacKey::Help},
        {"I06", {"KPPT"}, XK_KP_Separator, MacKey::JisKeypadComma},
        {"MENU", {"COMP"}, XK_Menu, MacKey::ContextMenu},
        // evdev's names.
        {"I121", {}, XF86XK_AudioMute, MacKey::Mute},
        {"COMP", {"MENU", "I135"}, XK_Menu, MacKey::ContextMenu},
        {"I129", {"KPPT"}, XK_KP_Separator, MacKey::JisKeypadComma},
        // Named only through an alias, as these sets name them with the US
        // layout: xfree86 gives Mute and the volume keys no symbol, evdev the
        // keypad comma the keypad's decimal point. The alias alone finds them.
        {"I0D", {"MUTE"}, 0, MacKey::Mute},
        {"I0E", {"VOL-"}, 0, MacKey::VolumeDown},
        {"I0F", {"VOL+"}, 0, MacKey::VolumeUp},
        {"I129", {"KPPT"}, XK_KP_Decimal, MacKey::JisKeypadComma},
        // Names of no key here: the symbol tells.
        {"", {}, XK_Down, MacKey::DownArrow},
        {"K042", {"K043"}, XK_bracketleft, MacKey::LeftBracket},
        {"", {}, XK_BackSpace, MacKey::Delete},
        // Neither name nor symbol.
        {"I120", {}, 0, MacKey::None},
        {"", {}, 0, MacKey::None},
        {"LVL9", {"I200"}, XF86XK_Sleep, MacKey::None},
    };
    for (const ServerKey &key : keys)
        EXPECT_EQ(MacKey::fromX11Key(key.name, key.aliases, key.keysym), key.mac) << key.name;
}

TEST(KeyCodes, KeyWithoutAKnownNameGoesByTheKeyOfItsSymbolOnTheUsLayout)
{
    const std::pair<quint32, int> symbols[] = {
        {XK_a, MacKey::A},
        {XK_z, MacKey::Z},
        {XK_A, MacKey::A},
        {XK_1, MacKey::Digit1},
        {XK_0, MacKey::Digit0},
        {XK_space, MacKey::Space},
        {XK_bracketleft, MacKey::LeftBracket},
        {XK_bracketright, MacKey::RightBracket},
        {XK_minus, MacKey::Minus},
        {XK_equal, MacKey::Equal},
        {XK_grave, MacKey::Grave},
        {XK_apostrophe, MacKey::Quote},
        {XK_semicolon, MacKey::Semicolon},
        {XK_comma, MacKey::Comma},
        {XK_period, MacKey::Period},
        {XK_slash, MacKey::Slash},
        {XK_backslash, MacKey::Backslash},
        {XK_section, MacKey::IsoSection},
        {XK_yen, MacKey::JisYen},
        {XK_Return, MacKey::Return},
        {XK_Tab, MacKey::Tab},
        {XK_ISO_Left_Tab, MacKey::Tab},
        {XK_BackSpace, MacKey::Delete},
        {XK_Delete, MacKey::ForwardDelete},
        {XK_Escape, MacKey::Escape},
        {XK_Home, MacKey::Home},
        {XK_End, MacKey::End},
        {XK_Prior, MacKey::PageUp},
        {XK_Next, MacKey::PageDown},
        {XK_Left, MacKey::LeftArrow},
        {XK_Right, MacKey::RightArrow},
        {XK_Up, MacKey::UpArrow},
        {XK_Down, MacKey::DownArrow},
        {XK_Insert, MacKey::Help},
        {XK_Print, MacKey::F13},
        {XK_Scroll_Lock, MacKey::F14},
        {XK_Pause, MacKey::F15},
        {XK_Menu, MacKey::ContextMenu},
        {XK_F1, MacKey::F1},
        {XK_F5, MacKey::F5},
        {XK_F12, MacKey::F12},
        {XK_F20, MacKey::F20},
        {XK_Shift_L, MacKey::Shift},
        {XK_Shift_R, MacKey::RightShift},
        {XK_Control_L, MacKey::Control},
        {XK_Control_R, MacKey::RightControl},
        {XK_Alt_L, MacKey::Option},
        {XK_Alt_R, MacKey::RightOption},
        {XK_ISO_Level3_Shift, MacKey::RightOption},
        {XK_Super_L, MacKey::Command},
        {XK_Super_R, MacKey::RightCommand},
        {XK_Caps_Lock, MacKey::CapsLock},
        {XK_Num_Lock, MacKey::KeypadClear},
        {XK_KP_Enter, MacKey::KeypadEnter},
        {XK_KP_Home, MacKey::Keypad7},
        {XK_KP_Insert, MacKey::Keypad0},
        {XK_KP_Delete, MacKey::KeypadDecimal},
        {XK_KP_7, MacKey::Keypad7},
        {XK_KP_Add, MacKey::KeypadPlus},
        {XK_KP_Subtract, MacKey::KeypadMinus},
        {XK_KP_Multiply, MacKey::KeypadMultiply},
        {XK_KP_Divide, MacKey::KeypadDivide},
        {XK_KP_Equal, MacKey::KeypadEquals},
        {XF86XK_AudioMute, MacKey::Mute},
        {XF86XK_AudioLowerVolume, MacKey::VolumeDown},
        {XF86XK_AudioRaiseVolume, MacKey::VolumeUp},
        // Symbols of no key here.
        {0, MacKey::None},
        {XK_eacute, MacKey::None},
        {XK_dead_acute, MacKey::None},
        {XK_VoidSymbol, MacKey::None},
        {XF86XK_Sleep, MacKey::None},
    };
    for (const auto &[keysym, mac] : symbols)
        EXPECT_EQ(MacKey::fromKeysym(keysym), mac) << std::hex << keysym;
}

TEST(KeyCodes, UnknownInputsGiveNoneAndEveryCodeHasAName)
{
    for (const char *unknown : {"", "I120", "LVL3", "down", "DOWNX", "DOW", "AC1"})
        EXPECT_EQ(MacKey::fromXkbName(unknown), MacKey::None) << unknown;
    EXPECT_EQ(MacKey::fromQtKey(Qt::Key_unknown), MacKey::None);
    for (int code = 0; code < MacKey::Count; ++code)
        EXPECT_FALSE(MacKey::name(code).isEmpty()) << code;
    EXPECT_EQ(MacKey::name(52), QStringLiteral("Key 52"));
    EXPECT_TRUE(MacKey::name(-1).isEmpty());
    EXPECT_TRUE(MacKey::name(128).isEmpty());
}

class KeyStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KeyState::instance()->clearSeen();
        m_widget.resize(200, 100);
        m_widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_widget));
    }
    void TearDown() override { KeyState::instance()->clearSeen(); }

    QWidget m_widget;
};

TEST_F(KeyStateTest, PressAndReleaseOfEveryKeyAreSeen)
{
    for (const KeyRow &row : keyRows) {
        SCOPED_TRACE(row.name);
        // With a text of its own QTest sends keys it has no character for too.
        const auto key = Qt::Key(row.qtKey);
        QTest::sendKeyEvent(QTest::Press, &m_widget, key, QString(), modifiersOf(row));
        EXPECT_TRUE(Keyboard::isKeyDown(row.mac));
        QTest::sendKeyEvent(QTest::Release, &m_widget, key, QString(), modifiersOf(row));
        EXPECT_FALSE(Keyboard::isKeyDown(row.mac));
    }
}

TEST_F(KeyStateTest, SeveralKeysHeldAtOnceAndOutOfRangeCodes)
{
    QTest::keyPress(&m_widget, Qt::Key_Space);
    QTest::keyPress(&m_widget, Qt::Key_Down);
    EXPECT_TRUE(Keyboard::isKeyDown(MacKey::Space));
    EXPECT_TRUE(Keyboard::isKeyDown(MacKey::DownArrow));
    EXPECT_FALSE(Keyboard::isKeyDown(MacKey::UpArrow));
    EXPECT_FALSE(Keyboard::isKeyDown(-1));
    EXPECT_FALSE(Keyboard::isKeyDown(128));
    QTest::keyRelease(&m_widget, Qt::Key_Space);
    EXPECT_FALSE(Keyboard::isKeyDown(MacKey::Space));
    EXPECT_TRUE(Keyboard::isKeyDown(MacKey::DownArrow));
    QTest::keyRelease(&m_widget, Qt::Key_Down);
}

TEST_F(KeyStateTest, KeyIsDownWhileItsOwnPressIsHandled)
{
    bool downInHandler = false;
    struct Probe : QWidget
    {
        bool *result = nullptr;
        void keyPressEvent(QKeyEvent *) override { *result = Keyboard::isKeyDown(MacKey::Home); }
    } probe;
    probe.result = &downInHandler;
    probe.show();
    QTest::keyClick(&probe, Qt::Key_Home);
    EXPECT_TRUE(downInHandler);
    EXPECT_FALSE(Keyboard::isKeyDown(MacKey::Home));
}

TEST_F(KeyStateTest, CommandIsTheControlKey)
{
    EXPECT_FALSE(Keyboard::isCommandDown());
    QTest::keyPress(&m_widget, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(Keyboard::isCommandDown());
    EXPECT_TRUE(Keyboard::isKeyDown(MacKey::S));
    QTest::keyRelease(&m_widget, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(Keyboard::isCommandDown());

    // Alt and Meta are not Command.
    QTest::keyPress(&m_widget, Qt::Key_O, Qt::AltModifier | Qt::MetaModifier);
    EXPECT_FALSE(Keyboard::isCommandDown());
    QTest::keyRelease(&m_widget, Qt::Key_O, Qt::AltModifier | Qt::MetaModifier);
}

TEST_F(KeyStateTest, ModifierWhoseReleaseWentMissingIsUpAtTheNextKey)
{
    QTest::keyPress(&m_widget, Qt::Key_Control);
    EXPECT_TRUE(Keyboard::isCommandDown());
    // The next key comes without the Control flag: Control was released elsewhere.
    QTest::keyPress(&m_widget, Qt::Key_P);
    EXPECT_FALSE(Keyboard::isCommandDown());
    EXPECT_TRUE(Keyboard::isKeyDown(MacKey::P));
    QTest::keyRelease(&m_widget, Qt::Key_P);
}

// Where keys are known only from the events seen, a key pressed before the
// application lost the keyboard is forgotten: its release went elsewhere.
TEST_F(KeyStateTest, KeysSeenDownAreForgottenWhenTheApplicationLosesTheKeyboard)
{
    m_widget.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_widget));
    WindowSystemInput::queueKey(&m_widget, QEvent::KeyPress, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([] { return Keyboard::isKeyDown(MacKey::Escape); }, 5000));
    QWindowSystemInterface::handleWindowActivated(nullptr);
    EXPECT_TRUE(QTest::qWaitFor([] { return !Keyboard::isKeyDown(MacKey::Escape); }, 5000));
    EXPECT_EQ(QGuiApplication::applicationState(), Qt::ApplicationInactive);
}

TEST_F(KeyStateTest, AutoRepeatKeepsTheKeyDown)
{
    QTest::keyPress(&m_widget, Qt::Key_Down);
    QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(&m_widget, &repeatRelease);
    EXPECT_TRUE(Keyboard::isKeyDown(MacKey::DownArrow));
    QTest::keyRelease(&m_widget, Qt::Key_Down);
    EXPECT_FALSE(Keyboard::isKeyDown(MacKey::DownArrow));
}

// A shortcut's key released while the modal dialog it opened is up never
// reaches the application (input to a blocked window is dropped): once the
// dialog has gone, the key no longer reads as down, and the next shortcut is
// not taken for it.
TEST_F(KeyStateTest, KeyReleasedWhileAModalDialogIsUpReadsAsUpAfterwards)
{
    struct Opener : QWidget
    {
        bool dropped = false;
        void keyPressEvent(QKeyEvent *) override
        {
            // The keys are let go while the box runs its loop.
            const ModalGuard::Expected<QMessageBox> released([this](QMessageBox &box) {
                QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
                    windowHandle(), QEvent::KeyRelease, Qt::Key_S, Qt::ControlModifier);
                QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
                    windowHandle(), QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
                dropped = true;
                box.accept();
            });
            QMessageBox box(QMessageBox::NoIcon, QString(), QStringLiteral("Modal"), QMessageBox::Ok);
            box.exec();
        }
    } opener;
    opener.resize(200, 100);
    opener.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&opener));
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
        opener.windowHandle(), QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
        opener.windowHandle(), QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(opener.dropped);
    EXPECT_FALSE(Keyboard::isKeyDown(MacKey::S));
    EXPECT_FALSE(Keyboard::isCommandDown());
}

// On X11 the key state is the X server's: keys pressed with xdotool (XTest)
// read as down without any key event reaching the application. This program
// runs itself under xvfb-run on the xcb platform for it.
TEST(KeyStateX11, KeysHeldOnTheServerReadAsDown)
{
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xvfbRun.isEmpty() || xdotool.isEmpty())
        SKIP_UNLESS_CI("needs xvfb-run and xdotool");
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CORVEL_X11_CHILD"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(xvfbRun,
        {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"),
            QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_also_run_disabled_tests"),
            QStringLiteral("--gtest_filter=DISABLED_KeyStateX11Child.*")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.constData();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
}

// Disabled in the program's own run: KeyStateX11 runs it, in a child on Xvfb.
TEST(DISABLED_KeyStateX11Child, ServerKeymap)
{
    ASSERT_TRUE(qEnvironmentVariableIsSet("CORVEL_X11_CHILD")) << "runs as the child of KeyStateX11";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    auto xdotool = [](const char *action, const char *key) {
        QProcess::execute(QStringLiteral("xdotool"), {QString::fromLatin1(action), QString::fromLatin1(key)});
    };
    xdotool("keydown", "space");
    xdotool("keydown", "Down");
    EXPECT_TRUE(Keyboard::isKeyDown(MacKey::Space));
    EXPECT_TRUE(Keyboard::isKeyDown(MacKey::DownArrow));
    EXPECT_FALSE(Keyboard::isKeyDown(MacKey::UpArrow));
    EXPECT_FALSE(Keyboard::isCommandDown());
    xdotool("keydown", "Control_L");
    EXPECT_TRUE(Keyboard::isCommandDown());
    xdotool("keyup", "Control_L");
    xdotool("keyup", "Down");
    xdotool("keyup", "space");
    EXPECT_FALSE(Keyboard::isKeyDown(MacKey::Space));
    EXPECT_FALSE(Keyboard::isKeyDown(MacKey::DownArrow));
    EXPECT_FALSE(Keyboard::isCommandDown());
}
