// Windows opened over the full-screen editor on a real X server with no
// window manager: each comes up on top of the editor and takes the keys, also
// when it was shown and hidden before the editor came back from the prompt,
// and tells the X server whose window it is (WM_TRANSIENT_FOR) and, for a
// message box, the program's name as its title.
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

// What the X server holds of a window: whose transient it is, and its title.
struct NativeWindow
{
    WId owner = 0;
    std::string netWmName;
    std::string wmName;
};

NativeWindow nativeOf(QWidget *window)
{
    const WId id = window->winId();
    return {transientFor(id), textProperty(id, "_NET_WM_NAME"), textProperty(id, "WM_NAME")};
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

// Once a dialog of type D is the modal window, before the deadline: records
// its text and whether it came up in front of each of `below` with the keys,
// then answers it with `keys`.
template<class D>
void answerInFront(const QList<QWidget *> &below, const QString &keys, bool *inFront, QString *text,
    NativeWindow *native = nullptr, QDeadlineTimer deadline = QDeadlineTimer(Deadline))
{
    QTimer::singleShot(20, qApp, [=] {
        auto *dialog = qobject_cast<D *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (!deadline.hasExpired())
                answerInFront<D>(below, keys, inFront, text, native, deadline);
            return;
        }
        if (native)
            *native = nativeOf(dialog);
        if constexpr (std::is_same_v<D, QMessageBox>)
            *text = dialog->text();
        else
            *text = dialog->windowTitle();
        *inFront = waitFor(
            [&] {
                for (QWidget *window : below) {
                    if (!inFrontWithTheKeys(dialog, window))
                        return false;
                }
                return true;
            },
            Deadline);
        EXPECT_TRUE(pressKeys(keys));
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
    EXPECT_EQ(transientFor(search->winId()), editor.winId()) << "the search window is not the editor's";
    click(close);
    ASSERT_TRUE(waitFor([&] { return !search->isVisible(); }, Deadline));
    promptAndBack(editor);
    ASSERT_TRUE(holdKeysUntil(u"ctrl+f"_s, [&] { return search->isVisible(); }));
    EXPECT_TRUE(waitFor([&] { return inFrontWithTheKeys(search, &editor); }, Deadline))
        << "the search window is under the editor";
    EXPECT_EQ(transientFor(search->winId()), editor.winId()) << "the search window is not the editor's";
    searchField->setText(QString());
    ASSERT_TRUE(xdotool({u"type"_s, u"zqxv"_s}));
    EXPECT_TRUE(waitFor([&] { return searchField->text() == u"zqxv"_s; }, Deadline));

    // A message over the search window and the editor: the term is nowhere.
    bool messageInFront = false;
    QString message;
    NativeWindow messageWindow;
    answerInFront<QMessageBox>({search, &editor}, u"Return"_s, &messageInFront, &message, &messageWindow);
    ASSERT_TRUE(pressKeys(u"Return"_s));
    EXPECT_TRUE(waitFor([&] { return !message.isEmpty() && !showing<QMessageBox>(); }, Deadline));
    EXPECT_EQ(message, u"That term was not found in your script"_s);
    EXPECT_TRUE(messageInFront) << "the message box is under a window of the program";
    EXPECT_EQ(messageWindow.owner, search->winId()) << "the message box is not the search window's";
    EXPECT_EQ(messageWindow.netWmName, "Corvel");
    EXPECT_EQ(messageWindow.wmName, "Corvel");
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
    EXPECT_EQ(transientFor(colors->winId()), editor.winId())
        << "the markup-colours window is not the editor's";
    click(colors->findChild<BevelButton *>(u"Markup_OK_Btn"_s));
    EXPECT_TRUE(waitFor([&] { return !colors->isVisible() && inputFocus() == editor.winId(); }, Deadline));

    // A file dialog: Save As, cancelled with Escape.
    bool saveInFront = false;
    QString title;
    NativeWindow saveWindow;
    answerInFront<QFileDialog>({&editor}, u"Escape"_s, &saveInFront, &title, &saveWindow);
    click(editor.button(u"Edit_SaveAs_Btn"_s));
    EXPECT_TRUE(waitFor([&] { return !title.isEmpty() && !showing<QFileDialog>(); }, Deadline));
    EXPECT_TRUE(saveInFront) << "the save dialog is under the editor";
    EXPECT_EQ(saveWindow.owner, editor.winId()) << "the save dialog is not the editor's";
    EXPECT_TRUE(waitFor([&] { return inputFocus() == editor.winId(); }, Deadline));

    // The unsaved-changes question, straight over the editor: its menu
    // button asks before it leaves; Escape stays.
    VARS::CV_EditFieldDirty = true;
    bool questionInFront = false;
    QString question;
    NativeWindow questionWindow;
    answerInFront<QMessageBox>({&editor}, u"Escape"_s, &questionInFront, &question, &questionWindow);
    click(editor.findChild<QWidget *>(u"Edit_Menu_Btn"_s));
    EXPECT_TRUE(waitFor([&] { return !question.isEmpty() && !showing<QMessageBox>(); }, Deadline));
    EXPECT_EQ(question, u"Do you want to save changes to this script?"_s);
    EXPECT_TRUE(questionInFront) << "the question is under the editor";
    EXPECT_EQ(questionWindow.owner, editor.winId()) << "the question is not the editor's";
    EXPECT_EQ(questionWindow.netWmName, "Corvel");
    EXPECT_EQ(questionWindow.wmName, "Corvel");
    ASSERT_TRUE(RE3_Edit::existing());
    EXPECT_TRUE(waitFor([&] { return inputFocus() == editor.winId(); }, Deadline));
    VARS::CV_EditFieldDirty = false;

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
