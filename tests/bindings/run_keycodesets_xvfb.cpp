// The keys on X servers of either keycode set: evdev, as a server with input
// hot-plugging has, and xfree86, as an Xorg without it and the X servers of
// other systems have. The same key has another number in each (Down is 116
// in one, 104 in the other, where 104 is Keypad Enter in the first): every
// binding's default key held, the key capture and the prompt work alike.
// Keys a set names only through an alias are found by the alias. A server
// whose key names are none known here has its keys found by their symbols.
// The set is switched with setxkbmap while the program runs, so the program
// also follows a change of the server's keyboard.
#include "../support/fakedialogs.h"
#include "../support/xserver.h"
#include "bindings/re3_controls.h"
#include "bindings/re3_keyaccept.h"
#include "core/controls.h"
#include "core/vars.h"
#include "editor/editorfunctions.h"
#include "editor/re3_edit.h"
#include "panel/re3_ui.h"
#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/keycodes.h"
#include "platform/keystate.h"
#include "platform/styledtextfield.h"
#include "prompt/promptfunctions.h"
#include "prompt/promptinput.h"
#include "prompt/re3_prompt.h"

#include <QApplication>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryFile>

#include <algorithm>
#include <functional>
#include <string>

using namespace Qt::StringLiterals;
using namespace XvfbSupport;

namespace {

struct KeycodeSet
{
    const char *name;
    QStringList setxkbmap;
    int downKeycode; // where the set puts Down, to tell that the server took it
    bool namesUnknown = false; // every key renamed: the keys go by their symbols
};

void PrintTo(const KeycodeSet &set, std::ostream *out)
{
    *out << set.name;
}

const QStringList evdevRules = {u"-rules"_s, u"evdev"_s, u"-model"_s, u"pc105"_s, u"-layout"_s, u"us"_s};

const KeycodeSet keycodeSets[] = {
    {"evdev", evdevRules, 116},
    {"xfree86", {u"-rules"_s, u"xorg"_s, u"-model"_s, u"pc105"_s, u"-layout"_s, u"us"_s}, 104},
    {"unknownNames", evdevRules, 116, true},
};

// Every prompt action with its default key: the keysym xdotool presses, the
// key code stored and the caption the key capture gives it.
struct DefaultKey
{
    PromptAction action;
    const char *keysym;
    int mac;
    const char *caption;
};

const DefaultKey defaultKeys[] = {
    {PromptAction::Exit, "Escape", 53, "<NONE>"}, // the exit key is never bound to another action
    {PromptAction::PauseResume, "space", 49, " Space "},
    {PromptAction::ScrollForward, "Down", 125, " Down Arrow "},
    {PromptAction::ScrollBackward, "Up", 126, " Up Arrow "},
    {PromptAction::Reverse, "BackSpace", 51, " Backspace "},
    {PromptAction::PrevLine, "bracketleft", 33, " [ "},
    {PromptAction::NextLine, "bracketright", 30, " ] "},
    {PromptAction::PrevCuePoint, "Left", 123, " Left Arrow "},
    {PromptAction::NextCuePoint, "Right", 124, " Right Arrow "},
    {PromptAction::Start, "Home", 115, " Home "},
    {PromptAction::End, "End", 119, " End "},
};

QSet<int> keysDown()
{
    QSet<int> down;
    for (int code = 0; code < MacKey::Count; ++code) {
        if (Keyboard::isKeyDown(code))
            down.insert(code);
    }
    return down;
}

std::string described(const QSet<int> &codes)
{
    QList<int> sorted(codes.begin(), codes.end());
    std::sort(sorted.begin(), sorted.end());
    std::string text;
    for (int code : sorted)
        text += std::to_string(code) + ' ';
    return text;
}

// Gives every key of the server's keyboard a name of no key known (K000,
// K001 ...), each name used alike in every part of the keymap.
void renameTheKeys()
{
    QProcess read;
    read.start(u"xkbcomp"_s, {QString::fromLocal8Bit(qgetenv("DISPLAY")), u"-"_s});
    ASSERT_TRUE(read.waitForFinished(30000));
    QString keymap = QString::fromLatin1(read.readAllStandardOutput());
    ASSERT_TRUE(keymap.contains(u"<DOWN>"_s));
    QHash<QString, QString> renamed;
    QString written;
    qsizetype from = 0;
    static const QRegularExpression keyName(u"<([A-Za-z0-9+-]{1,4})>"_s);
    for (const QRegularExpressionMatch &match : keyName.globalMatch(keymap)) {
        written += keymap.mid(from, match.capturedStart() - from);
        QString &name = renamed[match.captured(1)];
        if (name.isEmpty())
            name = u"K%1"_s.arg(renamed.size() - 1, 3, 10, QChar(u'0'));
        written += u'<' + name + u'>';
        from = match.capturedEnd();
    }
    written += keymap.mid(from);
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(written.toLatin1());
    file.close();
    ASSERT_EQ(QProcess::execute(u"xkbcomp"_s,
                  {u"-w"_s, u"0"_s, file.fileName(), QString::fromLocal8Bit(qgetenv("DISPLAY"))}),
        0);
    read.start(u"xkbcomp"_s, {QString::fromLocal8Bit(qgetenv("DISPLAY")), u"-"_s});
    ASSERT_TRUE(read.waitForFinished(30000));
    ASSERT_FALSE(read.readAllStandardOutput().contains("<DOWN>")) << "the server kept its key names";
}

void switchTo(const KeycodeSet &set)
{
    ASSERT_EQ(QProcess::execute(u"setxkbmap"_s, set.setxkbmap), 0) << "setxkbmap failed";
    if (set.namesUnknown)
        renameTheKeys();
    ASSERT_EQ(keycodeOf("Down"), set.downKeycode) << "the X server did not take the keycode set " << set.name;
}

// Gives the keys to a window of another client: the key state is the server's.
void focus(const ForeignWindow &foreign)
{
    ASSERT_NE(foreign.id(), 0u);
    ASSERT_TRUE(xdotool({u"windowfocus"_s, QString::number(foreign.id())}));
    ASSERT_TRUE(waitFor([&] { return inputFocus() == foreign.id(); }));
}

// Holds a key on the server (named as xdotool names it: a keysym, or a key
// code): while it is down the key state has the key with code `mac` down and
// no other, and `whileHeld` runs; once it is up, no key.
void hold(const QString &key, int mac, const std::function<void()> &whileHeld = {})
{
    SCOPED_TRACE(key.toStdString());
    ASSERT_TRUE(xdotool({u"keydown"_s, key}));
    EXPECT_TRUE(waitFor([&] { return keysDown() == QSet<int> {mac}; }, 10000))
        << "held: " << described(keysDown());
    if (whileHeld)
        whileHeld();
    ASSERT_TRUE(xdotool({u"keyup"_s, key}));
    EXPECT_TRUE(waitFor([] { return keysDown().isEmpty(); }, 10000));
}

// Each default key held on the server, its key events going to a window of
// another client: the key state by code and the prompt's choice of action.
void keysHeldScenario()
{
    const ForeignWindow foreign;
    ASSERT_NO_FATAL_FAILURE(focus(foreign));
    for (const DefaultKey &key : defaultKeys) {
        ASSERT_NO_FATAL_FAILURE(hold(QString::fromLatin1(key.keysym), key.mac,
            [&] { EXPECT_EQ(PromptInput::keyAction(), std::optional(key.action)); }));
    }
    // Command is the Control key.
    ASSERT_TRUE(xdotool({u"keydown"_s, u"Control_L"_s}));
    EXPECT_TRUE(waitFor([] { return Keyboard::isCommandDown(); }, 10000));
    ASSERT_TRUE(xdotool({u"keyup"_s, u"Control_L"_s}));
    EXPECT_TRUE(waitFor([] { return !Keyboard::isCommandDown(); }, 10000));
}

// Each default key captured for Pause/Resume from its key button in the
// bindings window, opened from the Settings page.
void keyCaptureScenario()
{
    RE3_UI &ui = RE3_UI::instance();
    ASSERT_TRUE(waitFor([&] { return ui.isVisible() && ui.isActiveWindow(); }));
    click(ui.control<Canvas>(u"UI_MainTab_Settings"_s));
    click(ui.control<BevelButton>(u"UI_Settings_Controls_Btn"_s));
    RE3_Controls &controls = RE3_Controls::instance();
    // A bindings window still open would refuse the program's quit.
    const auto closed = qScopeGuard([&] { controls.hide(); });
    RE3_KeyAccept &dialog = RE3_KeyAccept::instance();
    for (const DefaultKey &key : defaultKeys) {
        SCOPED_TRACE(key.keysym);
        ASSERT_TRUE(waitFor([&] { return controls.isVisible() && controls.isActiveWindow(); }));
        click(controls.UI_Ctrl_Key_Btn(1));
        ASSERT_TRUE(waitFor([&] { return dialog.isVisible() && dialog.isActiveWindow(); }));
        typeKey(QString::fromLatin1(key.keysym));
        EXPECT_TRUE(waitFor([&] { return !dialog.isVisible(); }, 10000));
        EXPECT_EQ(CONTROLS::CV_Key_Pause, key.action == PromptAction::Exit ? -1 : key.mac);
        EXPECT_EQ(controls.UI_Ctrl_Key_Btn(1)->caption(), QString::fromLatin1(key.caption));
    }
    click(controls.findChild<BevelButton *>(u"UI_Ctrl_CloseBtn"_s));
    EXPECT_FALSE(controls.isVisible());
}

// Control+P in the editor prompts the script, Down scrolls it on the screen,
// Escape stops it and Escape again goes back to the editor.
void promptScenario()
{
    FUNCTIONS::ShowEdit();
    RE3_Edit &editor = RE3_Edit::instance();
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines << u"Line %1"_s.arg(i);
    editor.Prompt_Edit()->setText(lines.join(u'\n'));
    ASSERT_TRUE(waitFor([&] { return editor.isActiveWindow() && editor.Prompt_Edit()->hasFocus(); }));
    typeKey(u"ctrl+p"_s);
    RE3_Prompt &prompt = RE3_Prompt::instance();
    ASSERT_TRUE(waitFor([&] { return prompt.isVisible() && prompt.isActiveWindow(); }));
    const QRect area = rootGeometry(prompt.winId());
    ASSERT_FALSE(area.isEmpty());
    const QImage still = rootImage(area);
    ASSERT_FALSE(still.isNull());
    typeKey(u"Down"_s);
    EXPECT_TRUE(VARS::CV_Scrolling);
    EXPECT_TRUE(waitFor([&] { return rootImage(area) != still; }, 10000)) << "the script did not move";
    typeKey(u"Escape"_s);
    EXPECT_FALSE(VARS::CV_Scrolling);
    typeKey(u"Escape"_s);
    EXPECT_TRUE(waitFor([&] { return editor.isVisible() && !prompt.isVisible(); }));
}

template<typename Param>
class KeyboardUnderXvfb : public ProgramUnderXvfb, public ::testing::WithParamInterface<Param>
{
protected:
    void SetUp() override
    {
        ProgramUnderXvfb::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        if (QStandardPaths::findExecutable(u"setxkbmap"_s).isEmpty())
            SKIP_UNLESS_CI("setxkbmap is not installed");
        if (QStandardPaths::findExecutable(u"xkbcomp"_s).isEmpty())
            SKIP_UNLESS_CI("xkbcomp is not installed");
    }

    // The program with the server switched to the set, then the scenario;
    // ended whatever the scenario's outcome. The switch is made while the
    // program is connected: Xvfb goes back to its first keymap whenever its
    // last client leaves.
    void runOn(const KeycodeSet &set, const std::function<void()> &scenario)
    {
        bool ran = false;
        EXPECT_EQ(this->runProgram([&] {
            FakeDialogs::Installed dialogs;
            // The program has known the keyboard as it was before the switch.
            Keyboard::isKeyDown(MacKey::Space);
            switchTo(set);
            if (!this->HasFatalFailure())
                scenario();
            ran = true;
            QApplication::quit();
        }),
            0);
        EXPECT_TRUE(ran);
    }
};

class KeycodeSetsUnderXvfb : public KeyboardUnderXvfb<KeycodeSet>
{
protected:
    void run(void (*scenario)()) { runOn(GetParam(), scenario); }
};

TEST_P(KeycodeSetsUnderXvfb, EveryDefaultKeyHeldIsItsKeyAndChoosesItsAction)
{
    run(keysHeldScenario);
}

TEST_P(KeycodeSetsUnderXvfb, KeyCaptureBindsTheKeyPressed)
{
    run(keyCaptureScenario);
}

TEST_P(KeycodeSetsUnderXvfb, ControlPPromptsAndDownScrollsTheScript)
{
    run(promptScenario);
}

INSTANTIATE_TEST_SUITE_P(KeycodeSets, KeycodeSetsUnderXvfb, ::testing::ValuesIn(keycodeSets),
    [](const ::testing::TestParamInfo<KeycodeSet> &info) { return std::string(info.param.name); });

// Keys a keycode set names only through an alias of their name: the name it
// gives them is none known here, and their symbol on the US layout is none
// (xfree86 gives Mute and the volume keys none) or another key's (evdev's
// keypad comma gives the keypad's decimal point). The alias alone finds them.
struct AliasNamedKey
{
    int keycode;
    const char *name; // the server's name of the key
    int mac;
};

struct AliasNamedKeys
{
    KeycodeSet set;
    QList<AliasNamedKey> keys;
};

void PrintTo(const AliasNamedKeys &keys, std::ostream *out)
{
    *out << keys.set.name;
}

const AliasNamedKeys aliasNamedKeys[] = {
    {keycodeSets[0], {{129, "I129", MacKey::JisKeypadComma}}},
    {keycodeSets[1],
        {{141, "I0D", MacKey::Mute}, {142, "I0E", MacKey::VolumeDown}, {143, "I0F", MacKey::VolumeUp}}},
};

using AliasNamedKeysUnderXvfb = KeyboardUnderXvfb<AliasNamedKeys>;

TEST_P(AliasNamedKeysUnderXvfb, HeldKeyIsFoundThroughTheAliasOfItsName)
{
    const AliasNamedKeys &param = GetParam();
    runOn(param.set, [&] {
        const ForeignWindow foreign;
        ASSERT_NO_FATAL_FAILURE(focus(foreign));
        for (const AliasNamedKey &key : param.keys) {
            // Neither the name nor the symbol tells the key.
            ASSERT_EQ(keyNameOf(key.keycode), QByteArray(key.name));
            ASSERT_EQ(MacKey::fromXkbName(key.name), MacKey::None);
            ASSERT_NE(MacKey::fromKeysym(keysymOf(key.keycode)), key.mac);
            ASSERT_NO_FATAL_FAILURE(hold(QString::number(key.keycode), key.mac));
        }
    });
}

INSTANTIATE_TEST_SUITE_P(KeycodeSets, AliasNamedKeysUnderXvfb, ::testing::ValuesIn(aliasNamedKeys),
    [](const ::testing::TestParamInfo<AliasNamedKeys> &info) { return std::string(info.param.set.name); });

} // namespace
