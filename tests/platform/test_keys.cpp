// Key codes and key state: physical keys (X11 key codes, Qt keys) become the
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

#include <gtest/gtest.h>

namespace {

struct KeyRow
{
    int x11; // evdev key code as the X server reports it
    int qtKey; // Qt key on the offscreen (non-X11) path
    bool keypad; // the Qt key comes with Qt::KeypadModifier
    int mac; // Mac virtual key code
    const char *name;
};

// Every key a binding can name on a PC keyboard, with the Mac key in its place
// and the name the PC keyboard prints on it.
const KeyRow keyRows[] = {
    {38, Qt::Key_A, false, 0, "A"},
    {39, Qt::Key_S, false, 1, "S"},
    {40, Qt::Key_D, false, 2, "D"},
    {41, Qt::Key_F, false, 3, "F"},
    {43, Qt::Key_H, false, 4, "H"},
    {42, Qt::Key_G, false, 5, "G"},
    {52, Qt::Key_Z, false, 6, "Z"},
    {53, Qt::Key_X, false, 7, "X"},
    {54, Qt::Key_C, false, 8, "C"},
    {55, Qt::Key_V, false, 9, "V"},
    {56, Qt::Key_B, false, 11, "B"},
    {24, Qt::Key_Q, false, 12, "Q"},
    {25, Qt::Key_W, false, 13, "W"},
    {26, Qt::Key_E, false, 14, "E"},
    {27, Qt::Key_R, false, 15, "R"},
    {29, Qt::Key_Y, false, 16, "Y"},
    {28, Qt::Key_T, false, 17, "T"},
    {10, Qt::Key_1, false, 18, "1"},
    {11, Qt::Key_2, false, 19, "2"},
    {12, Qt::Key_3, false, 20, "3"},
    {13, Qt::Key_4, false, 21, "4"},
    {15, Qt::Key_6, false, 22, "6"},
    {14, Qt::Key_5, false, 23, "5"},
    {21, Qt::Key_Equal, false, 24, "="},
    {18, Qt::Key_9, false, 25, "9"},
    {16, Qt::Key_7, false, 26, "7"},
    {20, Qt::Key_Minus, false, 27, "-"},
    {17, Qt::Key_8, false, 28, "8"},
    {19, Qt::Key_0, false, 29, "0"},
    {35, Qt::Key_BracketRight, false, 30, "]"},
    {32, Qt::Key_O, false, 31, "O"},
    {30, Qt::Key_U, false, 32, "U"},
    {34, Qt::Key_BracketLeft, false, 33, "["},
    {31, Qt::Key_I, false, 34, "I"},
    {33, Qt::Key_P, false, 35, "P"},
    {36, Qt::Key_Return, false, 36, "Enter"},
    {46, Qt::Key_L, false, 37, "L"},
    {44, Qt::Key_J, false, 38, "J"},
    {48, Qt::Key_Apostrophe, false, 39, "'"},
    {45, Qt::Key_K, false, 40, "K"},
    {47, Qt::Key_Semicolon, false, 41, ";"},
    {51, Qt::Key_Backslash, false, 42, "\\"},
    {59, Qt::Key_Comma, false, 43, ","},
    {61, Qt::Key_Slash, false, 44, "/"},
    {57, Qt::Key_N, false, 45, "N"},
    {58, Qt::Key_M, false, 46, "M"},
    {60, Qt::Key_Period, false, 47, "."},
    {23, Qt::Key_Tab, false, 48, "Tab"},
    {65, Qt::Key_Space, false, 49, "Space"},
    {49, Qt::Key_QuoteLeft, false, 50, "`"},
    {22, Qt::Key_Backspace, false, 51, "Backspace"},
    {9, Qt::Key_Escape, false, 53, "Esc"},
    {133, Qt::Key_Meta, false, 55, "Super"},
    {50, Qt::Key_Shift, false, 56, "Shift"},
    {66, Qt::Key_CapsLock, false, 57, "Caps Lock"},
    {64, Qt::Key_Alt, false, 58, "Alt"},
    {37, Qt::Key_Control, false, 59, "Ctrl"},
    {108, Qt::Key_AltGr, false, 61, "Right Alt"},
    {91, Qt::Key_Period, true, 65, "Keypad ."},
    {63, Qt::Key_Asterisk, true, 67, "Keypad *"},
    {86, Qt::Key_Plus, true, 69, "Keypad +"},
    {77, Qt::Key_NumLock, false, 71, "Num Lock"},
    {106, Qt::Key_Slash, true, 75, "Keypad /"},
    {104, Qt::Key_Enter, true, 76, "Keypad Enter"},
    {82, Qt::Key_Minus, true, 78, "Keypad -"},
    {125, Qt::Key_Equal, true, 81, "Keypad ="},
    {90, Qt::Key_0, true, 82, "Keypad 0"},
    {87, Qt::Key_1, true, 83, "Keypad 1"},
    {88, Qt::Key_2, true, 84, "Keypad 2"},
    {89, Qt::Key_3, true, 85, "Keypad 3"},
    {83, Qt::Key_4, true, 86, "Keypad 4"},
    {84, Qt::Key_5, true, 87, "Keypad 5"},
    {85, Qt::Key_6, true, 88, "Keypad 6"},
    {79, Qt::Key_7, true, 89, "Keypad 7"},
    {80, Qt::Key_8, true, 91, "Keypad 8"},
    {81, Qt::Key_9, true, 92, "Keypad 9"},
    {71, Qt::Key_F5, false, 96, "F5"},
    {72, Qt::Key_F6, false, 97, "F6"},
    {73, Qt::Key_F7, false, 98, "F7"},
    {69, Qt::Key_F3, false, 99, "F3"},
    {74, Qt::Key_F8, false, 100, "F8"},
    {75, Qt::Key_F9, false, 101, "F9"},
    {95, Qt::Key_F11, false, 103, "F11"},
    {107, Qt::Key_Print, false, 105, "Print Screen"},
    {78, Qt::Key_ScrollLock, false, 107, "Scroll Lock"},
    {76, Qt::Key_F10, false, 109, "F10"},
    {96, Qt::Key_F12, false, 111, "F12"},
    {127, Qt::Key_Pause, false, 113, "Pause"},
    {118, Qt::Key_Insert, false, 114, "Insert"},
    {110, Qt::Key_Home, false, 115, "Home"},
    {112, Qt::Key_PageUp, false, 116, "Page Up"},
    {119, Qt::Key_Delete, false, 117, "Delete"},
    {70, Qt::Key_F4, false, 118, "F4"},
    {115, Qt::Key_End, false, 119, "End"},
    {68, Qt::Key_F2, false, 120, "F2"},
    {117, Qt::Key_PageDown, false, 121, "Page Down"},
    {67, Qt::Key_F1, false, 122, "F1"},
    {113, Qt::Key_Left, false, 123, "Left Arrow"},
    {114, Qt::Key_Right, false, 124, "Right Arrow"},
    {116, Qt::Key_Down, false, 125, "Down Arrow"},
    {111, Qt::Key_Up, false, 126, "Up Arrow"},
};

Qt::KeyboardModifiers modifiersOf(const KeyRow &row)
{
    return row.keypad ? Qt::KeypadModifier : Qt::NoModifier;
}

} // namespace

TEST(KeyCodes, EveryKeyMapsFromX11AndQtAndHasItsName)
{
    for (const KeyRow &row : keyRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MacKey::fromX11(row.x11), row.mac);
        EXPECT_EQ(MacKey::fromQtKey(row.qtKey, modifiersOf(row)), row.mac);
        EXPECT_EQ(MacKey::name(row.mac), QString::fromLatin1(row.name));
    }
}

TEST(KeyCodes, PcKeysWithoutMacTwinTakeTheMacKeyInTheirPlace)
{
    const std::pair<int, int> aliases[] = {{107, MacKey::F13}, {78, MacKey::F14}, {127, MacKey::F15}};
    for (const auto &[x11, mac] : aliases)
        EXPECT_EQ(MacKey::fromX11(x11), mac) << x11;
    EXPECT_EQ(MacKey::fromQtKey(Qt::Key_Print), MacKey::F13);
    EXPECT_EQ(MacKey::fromQtKey(Qt::Key_Pause), MacKey::F15);
    // The keys that really are F13 to F15 share them.
    EXPECT_EQ(MacKey::fromX11(191), MacKey::F13);
    EXPECT_EQ(MacKey::fromX11(193), MacKey::F15);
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

TEST(KeyCodes, NoTwoX11KeysShareAMacCodeExceptTheAliases)
{
    QSet<int> seen;
    int duplicates = 0;
    for (int x11 = 0; x11 < 256; ++x11) {
        const int mac = MacKey::fromX11(x11);
        if (mac == MacKey::None)
            continue;
        EXPECT_GE(mac, 0);
        EXPECT_LT(mac, MacKey::Count);
        if (seen.contains(mac))
            ++duplicates;
        seen.insert(mac);
    }
    EXPECT_EQ(duplicates, 4); // Print, Scroll Lock, Pause, Insert
}

TEST(KeyCodes, UnknownInputsGiveNoneAndEveryCodeHasAName)
{
    for (int unmapped : {-1, 0, 8, 255, 256, 100000})
        EXPECT_EQ(MacKey::fromX11(unmapped), MacKey::None) << unmapped;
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
