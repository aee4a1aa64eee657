// The keyboard as the operator's keys reach the program on a real X server:
// a key whose release went to a window of another client does not stay down
// (the prompt still starts, the key capture binds the key pressed), and an
// editor shortcut follows the key of its own event, not keys typed after it
// that are already down when the program gets to it.
#include "../support/fakedialogs.h"
#include "../support/xserver.h"
#include "bindings/re3_keyaccept.h"
#include "core/controls.h"
#include "core/vars.h"
#include "editor/editorfunctions.h"
#include "editor/re3_edit.h"
#include "panel/re3_ui.h"
#include "platform/keycodes.h"
#include "platform/styledtextfield.h"
#include "prompt/promptfunctions.h"
#include "prompt/re3_prompt.h"

#include <QApplication>

using namespace Qt::StringLiterals;
using namespace XvfbSupport;

namespace {

using KeyboardUnderXvfb = ProgramUnderXvfb;

// Escape pressed in `window`, released while a window of another client has
// the keyboard (a native dialog, another program), then the keyboard back:
// the program never sees the release.
void pressEscapeAndReleaseItElsewhere(QWidget &window)
{
    const ForeignWindow foreign;
    ASSERT_NE(foreign.id(), 0u);
    ASSERT_TRUE(waitFor([&] { return window.isActiveWindow(); }));
    ASSERT_TRUE(sendInput({u"keydown"_s, u"Escape"_s}, {QEvent::KeyPress, QEvent::ShortcutOverride}));
    // In one go, before the program takes events again: its window loses the
    // keyboard only for a moment, as when a dialog closes.
    ASSERT_TRUE(xdotool({u"windowfocus"_s, QString::number(foreign.id()), u"keyup"_s, u"Escape"_s,
        u"windowfocus"_s, QString::number(window.winId())}));
    // X events come in order: once the server has the keyboard back on our
    // window, the next input the program takes follows the focus changes.
    ASSERT_TRUE(waitFor([&] { return inputFocus() == window.winId(); }));
    ASSERT_TRUE(waitFor([&] { return window.isActiveWindow(); }));
}

void keyCaptureScenario()
{
    FakeDialogs::Installed dialogs;
    RE3_UI &ui = RE3_UI::instance();
    pressEscapeAndReleaseItElsewhere(ui);

    // As the key button of the Pause/Resume row opens it.
    CONTROLS::CV_KeyToAccept = 1;
    RE3_KeyAccept &dialog = RE3_KeyAccept::instance();
    dialog.showToCapture();
    ASSERT_TRUE(waitFor([&] { return dialog.isVisible() && dialog.isActiveWindow(); }));
    typeKey(u"p"_s);
    EXPECT_TRUE(waitFor([&] { return !dialog.isVisible(); }, 5000));
    EXPECT_EQ(CONTROLS::CV_Key_Pause, MacKey::P)
        << "the key pressed is bound, not the one released elsewhere";
}

// The editor holding `text`, with the caret at its start and the keyboard;
// nil when it did not get the keyboard.
StyledTextField *editorHolding(const QString &text)
{
    FUNCTIONS::ShowEdit();
    RE3_Edit &editor = RE3_Edit::instance();
    StyledTextField *field = editor.Prompt_Edit();
    field->setText(text);
    field->setSelectionStart(0);
    return waitFor([&] { return editor.isActiveWindow() && field->hasFocus(); }) ? field : nullptr;
}

void promptScenario()
{
    FakeDialogs::Installed dialogs;
    ASSERT_NE(editorHolding(u"One\nTwo\nThree"_s), nullptr);
    RE3_Edit &editor = RE3_Edit::instance();

    pressEscapeAndReleaseItElsewhere(editor);
    typeKey(u"ctrl+p"_s);
    RE3_Prompt &prompt = RE3_Prompt::instance();
    EXPECT_TRUE(waitFor([&] { return prompt.isVisible() && prompt.isActiveWindow(); }))
        << "the render takes no Escape that is up for Escape held";
    EXPECT_EQ(VARS::CV_NumSlides, 3);
    typeKey(u"Escape"_s);
    EXPECT_TRUE(waitFor([&] { return editor.isVisible() && !prompt.isVisible(); }));
}

// Control+End, then "a" pressed before the program has handled the first:
// when it does, A is already down, but the shortcut is End's, which has none.
void laggingShortcutScenario()
{
    FakeDialogs::Installed dialogs;
    StyledTextField *field = editorHolding(u"Hello world"_s);
    ASSERT_NE(field, nullptr);

    // One xdotool run: the program takes no events meanwhile.
    ASSERT_TRUE(xdotool({u"keydown"_s, u"Control_L"_s, u"key"_s, u"End"_s, u"keyup"_s, u"Control_L"_s,
        u"keydown"_s, u"a"_s}));
    const bool typed = waitFor([&] { return field->text() != u"Hello world"_s; }, 10000);
    ASSERT_TRUE(sendInput({u"keyup"_s, u"a"_s}, {QEvent::KeyRelease}));
    ASSERT_TRUE(typed);
    // Held long enough, the key repeats: one "a" or more.
    const QString text = field->text();
    EXPECT_TRUE(text.startsWith(u"Hello worlda"_s)) << qPrintable(text);
    EXPECT_EQ(text.mid(11).count(u'a'), text.size() - 11) << qPrintable(text);
}

// The program with one scenario, ended whatever the scenario's outcome.
void runScenario(void (*scenario)())
{
    bool ran = false;
    EXPECT_EQ(ProgramRun::run([&] {
        scenario();
        ran = true;
        QApplication::quit();
    }),
        0);
    EXPECT_TRUE(ran);
}

TEST_F(KeyboardUnderXvfb, KeyReleasedInAnotherClientsWindowIsNotHeldByTheKeyCapture)
{
    runScenario(keyCaptureScenario);
}

TEST_F(KeyboardUnderXvfb, KeyReleasedInAnotherClientsWindowDoesNotAbortThePrompt)
{
    runScenario(promptScenario);
}

TEST_F(KeyboardUnderXvfb, ShortcutIsTheKeyOfItsOwnEventNotOfKeysTypedAfter)
{
    runScenario(laggingShortcutScenario);
}

} // namespace
