// The editor's commands on the real editor, driven by real key presses and
// clicks: the unsaved-changes flag that typing sets, the Control-key
// shortcuts, and the tool buttons of the icon panel.

#include "../library/scriptlistfixture.h"
#include "../support/textat.h"
#include "editor/editorfunctions.h"
#include "library/libraryfunctions.h"
#include "platform/bevelbutton.h"
#include "platform/keystate.h"
#include "platform/statictext.h"
#include "platform/styledtextfield.h"
#include "platform/styledtextfile.h"
#include "prompt/re3_prompt.h"

#include <QClipboard>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>

using namespace Qt::StringLiterals;
using VARS::CV_EditFieldDirty;

namespace {

class EditorCommandsTest : public ScriptListTest
{
protected:
    void SetUp() override
    {
        ScriptListTest::SetUp();
        KeyState::instance()->clearSeen();
        VARS::CV_FontName = u"DejaVu Sans"_s;
        VARS::CV_FontSize = 24;
        RE3_Edit &editor = RE3_Edit::instance();
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        QApplication::clipboard()->clear();
    }

    void TearDown() override
    {
        KeyState::instance()->clearSeen();
        if (RE3_Prompt *prompt = RE3_Prompt::existing())
            prompt->setVisible(false);
        ScriptListTest::TearDown();
    }

    static StyledTextField *field() { return RE3_Edit::instance().Prompt_Edit(); }

    // A plain-text script file holding `text`; its path.
    QString script(const QString &name, const QString &text) const
    {
        QFile out(file(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
        return out.fileName();
    }

    // The text a script file holds, as the editor would load it.
    static QString fileText(const QString &path)
    {
        QTextDocument doc;
        EXPECT_TRUE(loadStyledText(path, doc));
        return doc.toPlainText();
    }

    // A script file "a.txt" holding `text`, the only row, loaded; its path.
    QString loadedScript(const QString &text)
    {
        const QString path = script(u"a.txt"_s, text);
        setRows({path}, 0);
        FUNCTIONS::LoadScript();
        return path;
    }

    // The scripts "one", "two" and "three" in the list, `selected` loaded.
    QStringList threeScripts(int selected)
    {
        const QStringList paths = {script(u"one.txt"_s, u"one"_s), script(u"two.txt"_s, u"two"_s),
            script(u"three.txt"_s, u"three"_s)};
        setRows(paths, selected);
        FUNCTIONS::LoadScript();
        return paths;
    }

    static void select(int start, int length)
    {
        field()->setSelectionStart(start);
        field()->setSelectionLength(length);
    }

    static void control(Qt::Key key, Qt::KeyboardModifiers more = {})
    {
        QTest::keyClick(field(), key, Qt::ControlModifier | more);
        QApplication::processEvents();
    }

    static void click(const QString &button)
    {
        BevelButton *b = RE3_Edit::instance().button(button);
        ASSERT_TRUE(b) << button.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }

    static QString label() { return RE3_Edit::instance().Edit_FileName_Label()->text(); }

    // The search or markup-colour window is up exactly when `name` names it;
    // it goes again, so the next case starts without it.
    static void expectOpened(const char *name)
    {
        bool shown = false;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            const QString windowName = window->objectName();
            if (windowName != u"RE3_SearchReplace"_s && windowName != u"RE3_MarkupColors"_s)
                continue;
            if (name && windowName == QLatin1String(name))
                shown = shown || window->isVisible();
            else
                EXPECT_FALSE(window->isVisible()) << windowName.toStdString();
            window->close();
        }
        QApplication::processEvents();
        EXPECT_EQ(shown, name != nullptr) << (name ? name : "");
    }
};

TEST_F(EditorCommandsTest, EveryEditMarksTheScriptChangedAndLoadingClearsIt)
{
    loadedScript(u"Hello"_s);
    EXPECT_FALSE(CV_EditFieldDirty); // loading replaced the whole text
    select(5, 0);
    QTest::keyClicks(field(), u" you"_s);
    EXPECT_EQ(field()->text(), u"Hello you"_s);
    EXPECT_TRUE(CV_EditFieldDirty);

    m_dialogs->answer(Dialogs::Button::Alternate);
    FUNCTIONS::LoadScript();
    EXPECT_FALSE(CV_EditFieldDirty);
    EXPECT_EQ(field()->text(), u"Hello"_s);
    select(5, 0);
    QTest::keyClick(field(), Qt::Key_Backspace);
    EXPECT_TRUE(CV_EditFieldDirty);
}

// Type into a loaded script, press Control+N: the question, and what each answer does.
struct NewAnswerCase
{
    const char *name;
    std::optional<Dialogs::Button> answer; // none: Cancel
    bool fileWritten;
    bool newScript;
};

const NewAnswerCase kNewAnswers[] = {
    {"Save", Dialogs::Button::Action, true, true},
    {"Don't Save", Dialogs::Button::Alternate, false, true},
    {"Cancel", std::nullopt, false, false},
};

TEST_F(EditorCommandsTest, ControlNAfterTypingAsksAndEachAnswerDoesWhatItSays)
{
    for (const NewAnswerCase &c : kNewAnswers) {
        SCOPED_TRACE(c.name);
        const QString path = loadedScript(u"Hello"_s);
        m_dialogs->confirmations.clear();
        select(5, 0);
        QTest::keyClicks(field(), u"!"_s);

        if (c.answer)
            m_dialogs->answer(*c.answer);
        else
            m_dialogs->answerCancel();
        control(Qt::Key_N);

        ASSERT_EQ(m_dialogs->confirmations.size(), 1);
        EXPECT_EQ(m_dialogs->confirmations[0].message, u"Do you want to save changes to this script?"_s);
        EXPECT_EQ(fileText(path), c.fileWritten ? u"Hello!"_s : u"Hello"_s);
        if (c.newScript) {
            EXPECT_EQ(field()->text(), QString());
            EXPECT_EQ(list()->listIndex(), -1);
            EXPECT_EQ(label(), u"[ NEW SCRIPT ]"_s);
            EXPECT_FALSE(CV_EditFieldDirty);
        } else {
            EXPECT_EQ(field()->text(), u"Hello!"_s);
            EXPECT_EQ(list()->listIndex(), 0);
            EXPECT_TRUE(CV_EditFieldDirty);
        }
        CV_EditFieldDirty = false;
    }
}

// The shortcuts by physical key, with "Hello world" loaded and "world" selected.
struct ShortcutCase
{
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers; // Control is added to these, when `control`
    bool control;
    QString text; // the text afterwards
    bool dirty;
    int confirmations; // unsaved-changes questions asked (the script is first marked changed when >0)
    int saveDialogs;
    QString clipboard; // afterwards; the clipboard holds "pasted" before
    std::pair<int, int> selection; // start, length afterwards
    const char *opens = nullptr; // the window it brings up, by name
};

const ShortcutCase kShortcuts[] = {
    {"Open asks first", Qt::Key_O, {}, true, u"Hello world"_s, true, 1, 0, u"pasted"_s, {6, 5}},
    {"New asks first", Qt::Key_N, {}, true, u"Hello world"_s, true, 1, 0, u"pasted"_s, {6, 5}},
    {"Quit asks first", Qt::Key_Q, {}, true, u"Hello world"_s, true, 1, 0, u"pasted"_s, {6, 5}},
    {"Save with no row selected asks for a file", Qt::Key_S, {}, true, u"Hello world"_s, true, 0, 1,
        u"pasted"_s, {6, 5}},
    {"Shift-S saves as S does", Qt::Key_S, Qt::ShiftModifier, true, u"Hello world"_s, true, 0, 1, u"pasted"_s,
        {6, 5}},
    {"Find opens the search window", Qt::Key_F, {}, true, u"Hello world"_s, false, 0, 0, u"pasted"_s, {6, 5},
        "RE3_SearchReplace"},
    {"Replace opens the search window", Qt::Key_R, {}, true, u"Hello world"_s, false, 0, 0, u"pasted"_s,
        {6, 5}, "RE3_SearchReplace"},
    {"Cut", Qt::Key_X, {}, true, u"Hello "_s, true, 0, 0, u"world"_s, {6, 0}},
    {"Copy", Qt::Key_C, {}, true, u"Hello world"_s, false, 0, 0, u"world"_s, {6, 5}},
    {"Paste", Qt::Key_V, {}, true, u"Hello pasted"_s, true, 0, 0, u"pasted"_s, {12, 0}},
    {"Select all", Qt::Key_A, {}, true, u"Hello world"_s, false, 0, 0, u"pasted"_s, {0, 11}},
    {"Undo is the field's", Qt::Key_Z, {}, true, u"Hello world"_s, false, 0, 0, u"pasted"_s, {6, 5}},
    {"A letter without Control is typed", Qt::Key_N, {}, false, u"Hello n"_s, true, 0, 0, u"pasted"_s,
        {7, 0}},
};

TEST_F(EditorCommandsTest, ShortcutsByPhysicalKey)
{
    const QString path = script(u"a.txt"_s, u"Hello world"_s);
    for (const ShortcutCase &c : kShortcuts) {
        SCOPED_TRACE(c.name);
        setRows({path}, -1);
        field()->setText(u"Hello world"_s);
        CV_EditFieldDirty = c.confirmations > 0 || c.saveDialogs > 0;
        select(6, 5);
        QApplication::clipboard()->setText(u"pasted"_s);
        m_dialogs->confirmations.clear();
        m_dialogs->saveRequests.clear();
        m_dialogs->answerCancel();

        QTest::keyClick(field(), c.key, (c.control ? Qt::ControlModifier : Qt::NoModifier) | c.modifiers);
        QApplication::processEvents();

        ASSERT_TRUE(RE3_Edit::existing());
        EXPECT_EQ(field()->text(), c.text);
        EXPECT_EQ(CV_EditFieldDirty, c.dirty);
        EXPECT_EQ(m_dialogs->confirmations.size(), c.confirmations);
        EXPECT_EQ(m_dialogs->saveRequests.size(), c.saveDialogs);
        EXPECT_EQ(QApplication::clipboard()->text(), c.clipboard);
        EXPECT_EQ(field()->selectionStart(), c.selection.first);
        EXPECT_EQ(field()->selectionLength(), c.selection.second);
        expectOpened(c.opens);
        // Nothing was loaded or written.
        EXPECT_EQ(list()->listIndex(), -1);
        EXPECT_EQ(fileText(path), u"Hello world"_s);
        // A question that was not asked leaves its answer for the next case.
        while (m_dialogs->pendingAnswers() > 0)
            Dialogs::instance().confirm({});
        m_dialogs->confirmations.clear();
    }
}

// Control-Z is left to the field: it takes back what was just typed.
TEST_F(EditorCommandsTest, UndoIsLeftToTheField)
{
    field()->setText(u"Hello world"_s);
    select(11, 0);
    QTest::keyClicks(field(), u"!"_s);
    QApplication::processEvents();
    ASSERT_EQ(field()->text(), u"Hello world!"_s);
    QTest::keyClick(field(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(field()->text(), u"Hello world"_s);
}

// The key of the event decides, not the keys held when it is handled: C
// pressed while X is still held copies, and X then cuts.
TEST_F(EditorCommandsTest, TheKeyPressedDecidesWhileAnotherIsHeld)
{
    field()->setText(u"Hello world"_s);
    select(6, 5);
    QTest::keyPress(field(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field()->text(), u"Hello "_s);
    EXPECT_EQ(QApplication::clipboard()->text(), u"world"_s);

    select(0, 5);
    QTest::keyPress(field(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyRelease(field(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(field()->text(), u"Hello "_s);
    EXPECT_EQ(QApplication::clipboard()->text(), u"Hello"_s);
    QTest::keyPress(field(), Qt::Key_X, Qt::ControlModifier);
    QTest::keyRelease(field(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field()->text(), u" "_s);
}

// Editor, prompt and back: the edits made before and after prompting are saved.
TEST_F(EditorCommandsTest, EditPromptEditAgainAndSave)
{
    const QString path = loadedScript(u"Hello"_s);
    select(5, 0);
    QTest::keyClicks(field(), u" there"_s);

    control(Qt::Key_P);
    RE3_Prompt &prompt = RE3_Prompt::instance();
    ASSERT_TRUE(prompt.isVisible());
    EXPECT_FALSE(RE3_Edit::instance().isVisible());
    EXPECT_TRUE(m_dialogs->confirmations.isEmpty()); // prompting keeps the edits, unsaved
    BevelButton *exit = prompt.Prompt_Exit_Btn();
    QTest::mouseClick(exit, Qt::LeftButton, {}, QPoint(exit->width() / 2, exit->height() / 2));
    for (int i = 0; i < 3; ++i)
        QTest::qWait(1);
    ASSERT_TRUE(RE3_Edit::instance().isVisible());
    EXPECT_TRUE(CV_EditFieldDirty);

    select(field()->textLength(), 0);
    QTest::keyClicks(field(), u"!"_s);
    control(Qt::Key_S);
    EXPECT_EQ(fileText(path), u"Hello there!"_s);
    EXPECT_FALSE(CV_EditFieldDirty);
    EXPECT_TRUE(m_dialogs->saveRequests.isEmpty());
}

// Styled text from another program, pasted by Control+V into an unchanged
// script, arrives in the prompt font; the field's own paste would keep its font.
TEST_F(EditorCommandsTest, PastedStyledTextTakesThePromptFont)
{
    field()->setText(u"Hello world"_s);
    CV_EditFieldDirty = false;
    auto *mime = new QMimeData;
    mime->setHtml(
        u"<span style=\"font-family:Courier; font-size:9pt; color:#ff0000\"><b>big</b> news</span>"_s);
    QApplication::clipboard()->setMimeData(mime);
    select(6, 5);

    control(Qt::Key_V);

    EXPECT_EQ(field()->text(), u"Hello big news"_s);
    EXPECT_TRUE(CV_EditFieldDirty);
    EXPECT_EQ(field()->selectionStart(), 14);
    EXPECT_EQ(field()->selectionLength(), 0);
    for (int i = 0; i < field()->textLength(); ++i) {
        SCOPED_TRACE(i);
        const QFont font = fontAt(*field()->document(), i);
        EXPECT_EQ(font.family(), VARS::CV_FontName);
        EXPECT_EQ(font.pixelSize(), VARS::CV_FontSize);
    }
    // Colour and weight stay as they came.
    select(6, 3);
    EXPECT_TRUE(field()->selectionBold());
    EXPECT_EQ(field()->selectionTextColor(), Color(0xFF0000));
}

// Characters outside the Basic Multilingual Plane before and in the paste: the
// normalisation puts the caret back exactly after the pasted text.
TEST_F(EditorCommandsTest, PasteAfterEmojiLeavesTheCaretAfterThePastedText)
{
    const QString before = u"\U0001F600 Hi \U0001F44B "_s;
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "already changed" : "unchanged");
        field()->setText(before + u"there"_s);
        CV_EditFieldDirty = changed;
        auto *mime = new QMimeData;
        mime->setHtml(u"<span style=\"font-family:Courier; font-size:30pt\">big \U0001F389 news</span>"_s);
        QApplication::clipboard()->setMimeData(mime);
        select(before.size(), 5);

        control(Qt::Key_V);

        const QString pasted = u"big \U0001F389 news"_s;
        EXPECT_EQ(field()->text(), before + pasted);
        EXPECT_EQ(field()->selectionStart(), before.size() + pasted.size());
        EXPECT_EQ(field()->selectionLength(), 0);
        for (int i = before.size(); i < field()->textLength(); ++i) {
            SCOPED_TRACE(i);
            const QFont font = fontAt(*field()->document(), i);
            EXPECT_EQ(font.family(), VARS::CV_FontName);
            EXPECT_EQ(font.pixelSize(), VARS::CV_FontSize);
        }
    }
}

// The tool buttons by real clicks, with "Hello world" and a selection.
struct ButtonCase
{
    const char *button;
    std::pair<int, int> before; // selection start, length
    QString text;
    bool dirty;
    QString clipboard; // "pasted" before
    std::pair<int, int> after;
    const char *opens = nullptr; // the window it brings up, by name
};

const ButtonCase kButtons[] = {
    {"Edit_Delete_Btn", {6, 5}, u"Hello "_s, true, u"pasted"_s, {6, 0}},
    {"Edit_Delete_Btn", {3, 0}, u"Hello world"_s, true, u"pasted"_s,
        {3, 0}}, // nothing deleted, still changed
    {"Edit_InsertCuePoint_Btn", {6, 5}, u"Hello *"_s, true, u"pasted"_s, {7, 0}},
    {"Edit_InsertCuePoint_Btn", {5, 0}, u"Hello* world"_s, true, u"pasted"_s, {6, 0}},
    {"Edit_Cut_Btn", {0, 5}, u" world"_s, true, u"Hello"_s, {0, 0}},
    {"Edit_Cut_Btn", {2, 0}, u"Hello world"_s, true, u"pasted"_s, {2, 0}},
    {"Edit_Copy_Btn", {0, 5}, u"Hello world"_s, false, u"Hello"_s, {0, 5}},
    {"Edit_Paste_Btn", {0, 5}, u"pasted world"_s, true, u"pasted"_s, {6, 0}},
    {"Edit_SelectAll_Button", {3, 0}, u"Hello world"_s, false, u"pasted"_s, {0, 11}},
    {"Edit_Search_Btn", {3, 2}, u"Hello world"_s, false, u"pasted"_s, {3, 2}, "RE3_SearchReplace"},
    {"Edit_SetColors_Btn", {3, 2}, u"Hello world"_s, false, u"pasted"_s, {3, 2}, "RE3_MarkupColors"},
};

TEST_F(EditorCommandsTest, EditingButtonsByClicks)
{
    for (const ButtonCase &c : kButtons) {
        SCOPED_TRACE(::testing::Message() << c.button << " at " << c.before.first << "+" << c.before.second);
        field()->setText(u"Hello world"_s);
        CV_EditFieldDirty = false;
        QApplication::clipboard()->setText(u"pasted"_s);
        select(c.before.first, c.before.second);
        click(QString::fromLatin1(c.button));
        EXPECT_EQ(field()->text(), c.text);
        EXPECT_EQ(CV_EditFieldDirty, c.dirty);
        EXPECT_EQ(QApplication::clipboard()->text(), c.clipboard);
        EXPECT_EQ(field()->selectionStart(), c.after.first);
        EXPECT_EQ(field()->selectionLength(), c.after.second);
        expectOpened(c.opens);
    }
}

TEST_F(EditorCommandsTest, SelectAllKeepsTheFirstVisibleLine)
{
    QStringList lines;
    for (int i = 0; i < 60; ++i)
        lines << u"Line %1"_s.arg(i);
    field()->setText(lines.join(u'\n'));
    CV_EditFieldDirty = false;
    field()->setFirstVisibleLine(20);
    ASSERT_EQ(field()->firstVisibleLine(), 20);
    select(field()->textLength() - 2, 0); // the caret below the view
    field()->setFirstVisibleLine(20);
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Control+A" : "button");
        select(0, 0);
        field()->setFirstVisibleLine(20);
        if (byKey)
            control(Qt::Key_A);
        else
            click(u"Edit_SelectAll_Button"_s);
        EXPECT_EQ(field()->firstVisibleLine(), 20);
        EXPECT_EQ(field()->selectionLength(), field()->textLength());
        EXPECT_FALSE(CV_EditFieldDirty);
    }
}

TEST_F(EditorCommandsTest, SaveSaveAsAndReloadButtons)
{
    const QString path = loadedScript(u"Hello"_s);
    select(5, 0);
    QTest::keyClicks(field(), u" there"_s);

    click(u"Edit_SaveScript_Btn"_s);
    EXPECT_EQ(fileText(path), u"Hello there"_s);
    EXPECT_FALSE(CV_EditFieldDirty);
    EXPECT_TRUE(m_dialogs->saveRequests.isEmpty());

    // Save As to a new file: it becomes the selected row.
    QTest::keyClicks(field(), u"!"_s);
    m_dialogs->answer(file(u"b.rtf"_s));
    click(u"Edit_SaveAs_Btn"_s);
    EXPECT_EQ(m_dialogs->saveRequests.size(), 1);
    EXPECT_EQ(fileText(file(u"b.rtf"_s)), u"Hello there!"_s);
    EXPECT_EQ(fileText(path), u"Hello there"_s);
    EXPECT_EQ(list()->cell(list()->listIndex(), 1), file(u"b.rtf"_s));
    EXPECT_FALSE(CV_EditFieldDirty);

    // Reload, changes dropped: the file's text again.
    QTest::keyClicks(field(), u"??"_s);
    m_dialogs->answer(Dialogs::Button::Alternate);
    click(u"Edit_ReloadScript_Btn"_s);
    EXPECT_EQ(field()->text(), u"Hello there!"_s);
    EXPECT_FALSE(CV_EditFieldDirty);

    // Reload, question cancelled: the text stays.
    QTest::keyClicks(field(), u"??"_s);
    m_dialogs->answerCancel();
    click(u"Edit_ReloadScript_Btn"_s);
    EXPECT_EQ(field()->text(), u"??Hello there!"_s); // the reload put the caret at the top
    EXPECT_TRUE(CV_EditFieldDirty);
    CV_EditFieldDirty = false;
}

TEST_F(EditorCommandsTest, NewAndOpenButtons)
{
    const QStringList paths = threeScripts(1);
    const QString other = script(u"other.txt"_s, u"other"_s);

    // Open, the question cancelled: no file dialog, nothing changes.
    QTest::keyClicks(field(), u"x"_s);
    m_dialogs->answerCancel();
    click(u"Edit_OpenScript_Btn"_s);
    EXPECT_TRUE(m_dialogs->openRequests.isEmpty());
    EXPECT_EQ(field()->text(), u"xtwo"_s);
    EXPECT_EQ(list()->listIndex(), 1);
    EXPECT_TRUE(CV_EditFieldDirty);

    // Open, "Save": the script is written before the dialog; the chosen file is loaded.
    m_dialogs->answer(Dialogs::Button::Action);
    m_dialogs->answer(other);
    click(u"Edit_OpenScript_Btn"_s);
    EXPECT_EQ(fileText(paths[1]), u"xtwo"_s);
    EXPECT_EQ(m_dialogs->openRequests.size(), 1);
    EXPECT_EQ(field()->text(), u"other"_s);
    EXPECT_EQ(list()->cell(list()->listIndex(), 1), other);
    EXPECT_FALSE(CV_EditFieldDirty);

    // Open, the file dialog cancelled: the selected script is loaded again.
    list()->setListIndex(2);
    FUNCTIONS::LoadScript();
    QTest::keyClicks(field(), u"y"_s);
    m_dialogs->answer(Dialogs::Button::Alternate);
    m_dialogs->answerCancel();
    click(u"Edit_OpenScript_Btn"_s);
    EXPECT_EQ(field()->text(), u"three"_s);
    EXPECT_EQ(list()->listIndex(), 2);

    // New: an empty untitled script.
    click(u"Edit_NewScript_Btn"_s);
    EXPECT_EQ(field()->text(), QString());
    EXPECT_EQ(list()->listIndex(), -1);
    EXPECT_EQ(label(), u"[ NEW SCRIPT ]"_s);
    EXPECT_FALSE(CV_EditFieldDirty);
}

// Previous and next: where the selection goes, and no wrap-around at the ends.
struct MoveCase
{
    const char *button;
    int rows;
    int selected;
    int after; // the selected row afterwards
    bool loads;
};

const MoveCase kMoves[] = {
    {"Edit_PrevScript_Btn", 3, 1, 0, true},
    {"Edit_PrevScript_Btn", 3, 0, 0, false},
    {"Edit_PrevScript_Btn", 3, -1, 2, true},
    {"Edit_PrevScript_Btn", 0, -1, -1, false},
    {"Edit_NextScript_Btn", 3, 1, 2, true},
    {"Edit_NextScript_Btn", 3, 2, 2, false},
    {"Edit_NextScript_Btn", 3, -1, 0, true},
    {"Edit_NextScript_Btn", 0, -1, -1, false},
};

TEST_F(EditorCommandsTest, PreviousAndNextScript)
{
    const QStringList names = {u"one"_s, u"two"_s, u"three"_s};
    for (const MoveCase &c : kMoves) {
        SCOPED_TRACE(::testing::Message() << c.button << " rows " << c.rows << " selected " << c.selected);
        const QStringList paths = threeScripts(c.selected);
        if (c.rows == 0)
            setRows({});
        field()->setText(u"edited"_s);
        ASSERT_TRUE(CV_EditFieldDirty);
        m_dialogs->confirmations.clear();
        m_dialogs->answer(Dialogs::Button::Alternate);

        click(QString::fromLatin1(c.button));

        EXPECT_EQ(m_dialogs->confirmations.size(), 1); // asked before the selection moves
        EXPECT_EQ(list()->listIndex(), c.after);
        EXPECT_EQ(field()->text(), c.loads ? names[c.after] : u"edited"_s);
        if (c.loads) {
            EXPECT_EQ(label(), QFileInfo(paths[c.after]).fileName());
            const bool previous = c.after > 0;
            const bool next = c.after < c.rows - 1;
            EXPECT_EQ(
                RE3_Edit::instance().button(u"Edit_PrevScript_Btn"_s)->isVisibleTo(&RE3_Edit::instance()),
                previous);
            EXPECT_EQ(
                RE3_Edit::instance().button(u"Edit_NextScript_Btn"_s)->isVisibleTo(&RE3_Edit::instance()),
                next);
        }
        CV_EditFieldDirty = false;
    }

    // The question cancelled: nothing moves.
    threeScripts(1);
    field()->setText(u"edited"_s);
    for (const char *button : {"Edit_PrevScript_Btn", "Edit_NextScript_Btn"}) {
        m_dialogs->answerCancel();
        click(QString::fromLatin1(button));
        EXPECT_EQ(list()->listIndex(), 1);
        EXPECT_EQ(field()->text(), u"edited"_s);
        EXPECT_TRUE(CV_EditFieldDirty);
    }
    CV_EditFieldDirty = false;
}

} // namespace
