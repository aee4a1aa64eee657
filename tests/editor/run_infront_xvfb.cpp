// Windows opened over the full-screen editor on a real X server with no
// window manager: each comes up on top of the editor and takes the keys, also
// when it was shown and hidden before the editor came back from the prompt.
#include "../support/modalguard.h"
#include "../support/xserver.h"
#include "core/vars.h"
#include "editor/re3_edit.h"
#include "library/libraryfunctions.h"
#include "panel/re3_ui.h"
#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/textfield.h"
#include "prompt/re3_prompt.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <type_traits>

using namespace Qt::StringLiterals;
using namespace XvfbSupport;

namespace {

using InFrontUnderXvfb = ProgramUnderXvfb;

constexpr int Deadline = 10000;

bool pressKeys(const QString &keys)
{
    return xdotool({u"key"_s, keys});
}

// Holds a shortcut's keys down until `done` holds or the deadline passes: the
// editor reads the keys held when it handles the press.
bool holdKeysUntil(const QString &keys, const std::function<bool()> &done)
{
    if (!xdotool({u"keydown"_s, keys}))
        return false;
    const bool held = waitFor(done, Deadline);
    return xdotool({u"keyup"_s, keys}) && held;
}

// In front of the editor, and the X server sends it the keys.
bool inFrontWithTheKeys(QWidget *window, QWidget *editor)
{
    return window->isVisible() && stacksAbove(window->winId(), editor->winId())
        && inputFocus() == window->winId();
}

// Leaves the editor for the prompt and comes back with Escape: the editor is
// raised on its return, above every window hidden before.
void promptAndBack(RE3_Edit &editor)
{
    RE3_Prompt &prompt = RE3_Prompt::instance();
    ASSERT_TRUE(holdKeysUntil(u"ctrl+p"_s, [&] { return prompt.isVisible() && !editor.isVisible(); }));
    ASSERT_TRUE(waitFor([&] { return inputFocus() == prompt.winId(); }, Deadline));
    ASSERT_TRUE(pressKeys(u"Escape"_s));
    ASSERT_TRUE(waitFor([&] { return editor.isVisible() && inputFocus() == editor.winId(); }, Deadline));
}

// While the returned expectation lives, each dialog of type D that comes up
// records its text and whether it came up in front of each of `below` with the
// keys, and is answered with `keys`.
template<class D>
ModalGuard::Expected<D> answerInFront(
    const QList<QWidget *> &below, const QString &keys, bool *inFront, QString *text)
{
    return ModalGuard::Expected<D>([=](D &dialog) {
        if constexpr (std::is_same_v<D, QMessageBox>)
            *text = dialog.text();
        else
            *text = dialog.windowTitle();
        *inFront = waitFor(
            [&] {
                for (QWidget *window : below) {
                    if (!inFrontWithTheKeys(&dialog, window))
                        return false;
                }
                return true;
            },
            Deadline);
        EXPECT_TRUE(pressKeys(keys));
        EXPECT_TRUE(waitFor([&] { return !dialog.isVisible(); }, Deadline))
            << "the dialog did not take " << keys.toStdString();
    });
}

// True while a dialog of type D is the modal window.
template<class D> bool showing()
{
    return qobject_cast<D *>(QApplication::activeModalWidget()) != nullptr;
}

void overTheEditorScenario()
{
    RE3_UI &ui = RE3_UI::instance();
    ASSERT_TRUE(waitFor([&] { return ui.isVisible() && inputFocus() == ui.winId(); }, Deadline));
    VARS::CV_FullScreen = true;
    click(ui.control<Canvas>(u"UI_Start_Btn"_s));
    RE3_Edit &editor = RE3_Edit::instance();
    ASSERT_TRUE(waitFor([&] { return editor.isVisible() && inputFocus() == editor.winId(); }, Deadline));
    ASSERT_TRUE(editor.isFullScreen());

    // Search: opened, closed, the editor back from the prompt, opened again.
    Window *search = FUNCTIONS::SearchReplaceWindow();
    auto *searchField = search->findChild<TextField *>(u"CV_Edit_SearchField"_s);
    auto *close = search->findChild<BevelButton *>(u"CV_Edit_SearchCloselButton"_s);
    ASSERT_TRUE(holdKeysUntil(u"ctrl+f"_s, [&] { return search->isVisible(); }));
    EXPECT_TRUE(waitFor([&] { return inFrontWithTheKeys(search, &editor); }, Deadline));
    click(close);
    ASSERT_TRUE(waitFor([&] { return !search->isVisible(); }, Deadline));
    promptAndBack(editor);
    ASSERT_TRUE(holdKeysUntil(u"ctrl+f"_s, [&] { return search->isVisible(); }));
    EXPECT_TRUE(waitFor([&] { return inFrontWithTheKeys(search, &editor); }, Deadline))
        << "the search window is under the editor";
    searchField->setText(QString());
    ASSERT_TRUE(xdotool({u"type"_s, u"zqxv"_s}));
    EXPECT_TRUE(waitFor([&] { return searchField->text() == u"zqxv"_s; }, Deadline));

    // A message over the search window and the editor: the term is nowhere.
    bool messageInFront = false;
    QString message;
    const auto messageAnswer
        = answerInFront<QMessageBox>({search, &editor}, u"Return"_s, &messageInFront, &message);
    ASSERT_TRUE(pressKeys(u"Return"_s));
    EXPECT_TRUE(waitFor([&] { return !message.isEmpty() && !showing<QMessageBox>(); }, Deadline));
    EXPECT_EQ(message, u"That term was not found in your script"_s);
    EXPECT_TRUE(messageInFront) << "the message box is under a window of the program";
    // The keys go back to the search window, then to the editor.
    EXPECT_TRUE(waitFor([&] { return inFrontWithTheKeys(search, &editor); }, Deadline));
    click(close);
    ASSERT_TRUE(waitFor([&] { return !search->isVisible() && inputFocus() == editor.winId(); }, Deadline));

    // Markup colours: the same road.
    BevelButton *setColors = editor.button(u"Edit_SetColors_Btn"_s);
    click(setColors);
    Window *colors = FUNCTIONS::MarkupColorsWindow();
    EXPECT_TRUE(waitFor([&] { return inFrontWithTheKeys(colors, &editor); }, Deadline));
    click(colors->findChild<BevelButton *>(u"Markup_OK_Btn"_s));
    ASSERT_TRUE(waitFor([&] { return !colors->isVisible(); }, Deadline));
    promptAndBack(editor);
    click(setColors);
    EXPECT_TRUE(waitFor([&] { return inFrontWithTheKeys(colors, &editor); }, Deadline))
        << "the markup-colours window is under the editor";
    click(colors->findChild<BevelButton *>(u"Markup_OK_Btn"_s));
    EXPECT_TRUE(waitFor([&] { return !colors->isVisible() && inputFocus() == editor.winId(); }, Deadline));

    // A file dialog: Save As, cancelled with Escape.
    bool saveInFront = false;
    QString title;
    const auto saveAnswer = answerInFront<QFileDialog>({&editor}, u"Escape"_s, &saveInFront, &title);
    click(editor.button(u"Edit_SaveAs_Btn"_s));
    EXPECT_TRUE(waitFor([&] { return !title.isEmpty() && !showing<QFileDialog>(); }, Deadline));
    EXPECT_TRUE(saveInFront) << "the save dialog is under the editor";
    EXPECT_TRUE(waitFor([&] { return inputFocus() == editor.winId(); }, Deadline));

    // Leaving the editor brings the control panel back, with the keys.
    ASSERT_TRUE(holdKeysUntil(u"ctrl+q"_s, [] { return RE3_Edit::existing() == nullptr; }));
    EXPECT_TRUE(waitFor([&] { return ui.isVisible() && inputFocus() == ui.winId(); }, Deadline));
}

TEST_F(InFrontUnderXvfb, WindowsOpenedOverTheFullScreenEditorComeUpOnTopAndTakeTheKeys)
{
    bool ran = false;
    EXPECT_EQ(runProgram([&] {
        overTheEditorScenario();
        ran = true;
        QApplication::quit();
    }),
        0);
    EXPECT_TRUE(ran);
}

} // namespace
