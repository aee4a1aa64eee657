// The search window on the real editor, driven by keys and clicks: Find Next
// with its wrap, Replace All with its question and count, the colourise
// swatches, and the window's life beside the editor. Dialogs are answered by
// the test, and once by Qt's own.

#include "../support/loopwatchdog.h"
#include "../support/modalguard.h"
#include "../support/textat.h"
#include "../support/textcolors.h"
#include "library/libraryfunctions.h"
#include "library/re3_searchreplace.h"
#include "platform/bevelbutton.h"
#include "platform/controlbase.h"
#include "platform/picture.h"
#include "platform/qtdialogs.h"
#include "platform/styledtextfield.h"
#include "platform/styledtextfile.h"
#include "platform/textfield.h"
#include "prompt/promptfunctions.h"
#include "prompt/re3_prompt.h"
#include "scriptlistfixture.h"

#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>

using namespace Qt::StringLiterals;
using VARS::CV_EditFieldDirty;

namespace {

using namespace TextColors;

// The message Find Next is expected to give, compared whole, when it passes the last instance and
// starts again at the top of the script.
const QString Wrapped = u"No more instances of that term were found, wrapped back to beginning"_s;
// The message expected when Find Next finds no instance, including for an empty term; the
// selection stays as it was.
const QString NotFound = u"That term was not found in your script"_s;

// "the" three times, in three spellings, at 0, 12 and 23.
const QString ThreeThes = u"The cat saw the dog by THE door"_s;

// Each test starts with the editor shown in a fixed font, the TextColors colours installed and no
// search window left over; dialogs go to the base fixture's m_dialogs, which records questions and
// messages and answers as told.
class SearchReplaceTest : public ScriptListTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first; it supplies m_dialogs, file() and setRows used below.
        ScriptListTest::SetUp();
        // A window kept from the last test would still hold its texts; closing it deletes it, as
        // CloseKeepsTheTextsTheCloseBoxEndsThem checks, so the next Control+F opens a new one.
        if (RE3_SearchReplace *old = RE3_SearchReplace::existing())
            old->close();
        VARS::CV_FontName = u"DejaVu Sans"_s;
        VARS::CV_FontSize = 24;
        TextColors::install();
        RE3_Edit &editor = RE3_Edit::instance();
        editor.show();
        // Key clicks below go to the editor's field, so the set-up stops here if the editor never
        // reaches the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }

    void TearDown() override
    {
        // The prompt is only hidden and the search window closed, both before the base tear-down
        // runs.
        if (RE3_Prompt *prompt = RE3_Prompt::existing())
            prompt->setVisible(false);
        if (RE3_SearchReplace *window = RE3_SearchReplace::existing())
            window->close();
        ScriptListTest::TearDown();
    }

    // The editor's script field; every selection, text and colour check reads it.
    static StyledTextField *field() { return RE3_Edit::instance().Prompt_Edit(); }
    static RE3_SearchReplace &window() { return RE3_SearchReplace::instance(); }
    static TextField *searchField() { return window().CV_Edit_SearchField(); }
    static TextField *replaceField() { return window().CV_Edit_ReplaceField(); }

    // A script file "a.txt" holding `text`, the only row, loaded unchanged; its path.
    QString loadedScript(const QString &text)
    {
        CV_EditFieldDirty = false; // the script before is dropped unasked
        QFile out(file(u"a.txt"_s));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
        out.close();
        // One row, row 0 selected, so LoadScript reads this file into the editor.
        setRows({out.fileName()}, 0);
        FUNCTIONS::LoadScript();
        // The load itself must leave the flag clear, so a later true comes only from the search
        // window's own edit.
        EXPECT_FALSE(CV_EditFieldDirty);
        return out.fileName();
    }

    // Reads a saved script back through the styled-text loader and compares only its plain text,
    // so the file's format does not enter the comparison.
    static QString fileText(const QString &path)
    {
        QTextDocument doc;
        EXPECT_TRUE(loadStyledText(path, doc));
        return doc.toPlainText();
    }

    // Offsets are QString positions in UTF-16 code units: in "😀 the" the emoji takes two, so "the"
    // starts at 3.
    static void select(int start, int length)
    {
        field()->setSelectionStart(start);
        field()->setSelectionLength(length);
    }

    // A (start, length) pair, compared whole against the cases' expected pairs.
    static std::pair<int, int> selection() { return {field()->selectionStart(), field()->selectionLength()}; }

    // Control+F in the script, then the term typed into the search field.
    static void openAndType(const QString &term, const QString &replacement = QString())
    {
        // Control+F is sent to the script field, not to the window; processing events lets the
        // window show before it is checked.
        QTest::keyClick(field(), Qt::Key_F, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_TRUE(window().isVisible());
        // Both fields are cleared before typing because a window reopened after Close keeps its
        // texts; keyClicks of an empty string then leaves a field empty.
        searchField()->clear();
        QTest::keyClicks(searchField(), term);
        replaceField()->clear();
        QTest::keyClicks(replaceField(), replacement);
    }

    // A failed ASSERT in this helper returns only from it, so the caller's later checks still run
    // and fail too.
    static void click(const QString &name)
    {
        BevelButton *button = window().control<BevelButton>(name);
        ASSERT_TRUE(button) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        // Events are processed so the click's work, including any dialog the fixture answers, is
        // done before the caller checks.
        QApplication::processEvents();
    }

    // The messages shown since the last call.
    QStringList takeMessages() { return std::exchange(m_dialogs->messages, {}); }

    // A character with no foreground of its own gets a fixed colour here rather than any default.
    static Color colorAt(int position)
    {
        const QTextCharFormat format = formatAt(*field()->document(), position);
        return format.hasProperty(QTextFormat::ForegroundBrush)
            ? Color::fromQColor(format.foreground().color())
            : Color(0x123456); // no colour of its own
    }
};

// Opens the window with empty texts, then checks its frame and, for each control by name, its
// rectangle in window coordinates, tooltip and caption or label text.
TEST_F(SearchReplaceTest, WindowDesign)
{
    openAndType(QString());
    RE3_SearchReplace &search = window();
    EXPECT_EQ(search.frameKind(), Window::MovableModal);
    EXPECT_TRUE(search.hasCloseBox());
    EXPECT_FALSE(search.isResizable());
    // An empty help tag means the control has no tooltip; text is checked only for buttons and
    // labels, so the fields' empty text is never compared.
    const struct
    {
        const char16_t *name;
        QRect rect;
        const char16_t *text; // caption or label text
        const char16_t *helpTag;
    } controls[] = {
        {u"CV_Edit_SearchField", {100, 14, 179, 22}, u"", u"Enter a term to find in your script"},
        {u"CV_Edit_SearchButton", {290, 14, 100, 22}, u"Find Next",
            u"Click here to find this term in your script"},
        {u"CV_Edit_SearchCloselButton", {130, 158, 150, 22}, u"Close",
            u"Click here to close this window if you are done searching"},
        {u"CV_Edit_SearchLabel", {20, 16, 68, 20}, u"Search:", u""},
        {u"CV_Edit_ReplaceField", {100, 48, 179, 22}, u"",
            u"Enter a term to replace the search term if you'd like to replace it"},
        {u"CV_Edit_ReplaceLabel", {20, 48, 68, 20}, u"Replace:", u""},
        {u"CV_Edit_ReplaceAllButton", {290, 48, 100, 22}, u"Replace All",
            u"Click here to find this term in your script"},
        {u"SR_Colorize1_Btn", {100, 90, 50, 50}, u"", u"Color #1"},
        {u"SR_Colorize2_Btn", {180, 90, 50, 50}, u"", u"Color #2"},
        {u"SR_Colorize3_Btn", {260, 90, 50, 50}, u"", u"Color #3"},
        {u"SR_Colorize4_Btn", {340, 90, 50, 50}, u"", u"Color #4"},
        {u"SR_NoColorize_Btn", {20, 90, 50, 50}, u"", u"Default Font Color"},
    };
    for (const auto &c : controls) {
        const QString name = QString::fromUtf16(c.name);
        SCOPED_TRACE(name.toStdString());
        QWidget *control = search.control<QWidget>(name);
        ASSERT_TRUE(control);
        EXPECT_EQ(windowRect(control), c.rect);
        EXPECT_EQ(control->toolTip(), QString::fromUtf16(c.helpTag));
        // The swatches are BevelButtons too, so their captions must be empty; the fields are
        // neither kind and fall through.
        if (auto *button = qobject_cast<BevelButton *>(control)) {
            EXPECT_EQ(button->caption(), QString::fromUtf16(c.text));
        } else if (auto *label = qobject_cast<QLabel *>(control)) {
            EXPECT_EQ(label->text(), QString::fromUtf16(c.text));
        }
        // Only the two fields take the focus.
        EXPECT_EQ(control->focusPolicy() != Qt::NoFocus, qobject_cast<TextField *>(control) != nullptr);
    }
    // Tab lands on the replace field, passing over every button since none takes focus.
    QTest::keyClick(searchField(), Qt::Key_Tab);
    EXPECT_EQ(search.focusWidget(), replaceField());
}

// From the top, Find Next selects "The" at 0, "the" at 12 and "THE" at 23 with no message; a
// fourth press wraps back to 0 with one.
TEST_F(SearchReplaceTest, FindNextWalksTheThreeInstancesAndWraps)
{
    loadedScript(ThreeThes);
    select(0, 0);
    openAndType(u"the"_s);
    const std::pair<int, int> walk[] = {{0, 3}, {12, 3}, {23, 3}};
    for (const auto &expected : walk) {
        click(u"CV_Edit_SearchButton"_s);
        EXPECT_EQ(selection(), expected);
        // The start is streamed so a failure names the instance the walk stopped at.
        EXPECT_EQ(takeMessages(), QStringList()) << expected.first;
    }
    click(u"CV_Edit_SearchButton"_s);
    EXPECT_EQ(takeMessages(), QStringList {Wrapped});
    EXPECT_EQ(selection(), std::make_pair(0, 3));
    EXPECT_EQ(field()->selectedText(), u"The"_s);
    // Finding only moves the selection; the script is never marked changed.
    EXPECT_FALSE(CV_EditFieldDirty);
}

// Return and Enter in the search field find; in the replace field they do nothing.
TEST_F(SearchReplaceTest, ReturnAndEnterInTheSearchFieldFindNext)
{
    loadedScript(ThreeThes);
    select(0, 0);
    openAndType(u"the"_s, u"x"_s);
    // Return in the search field acts as a Find Next press: from the caret at 0 it selects 0 to 3,
    // and keypad Enter then moves on to 12.
    QTest::keyClick(searchField(), Qt::Key_Return);
    EXPECT_EQ(selection(), std::make_pair(0, 3));
    QTest::keyClick(searchField(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(selection(), std::make_pair(12, 3));
    // The same keys in the replace field run neither Find Next nor Replace All: the selection
    // stays at 12, the script and both texts are unchanged and no message comes.
    QTest::keyClick(replaceField(), Qt::Key_Return);
    QTest::keyClick(replaceField(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(selection(), std::make_pair(12, 3));
    EXPECT_EQ(field()->text(), ThreeThes);
    EXPECT_EQ(searchField()->text(), u"the"_s);
    EXPECT_EQ(replaceField()->text(), u"x"_s);
    EXPECT_TRUE(takeMessages().isEmpty());
}

// One Find Next press: the script, the term, the selection before and after as (start, length),
// and the exact messages expected.
struct FindCase
{
    const char *name;
    QString text;
    QString term;
    std::pair<int, int> before;
    std::pair<int, int> after;
    QStringList messages;
};

TEST_F(SearchReplaceTest, FindNextCases)
{
    // The cases show where the search starts: at the caret when nothing is selected ("the end" at
    // 0 gives 0), and one past the selection's start otherwise ("aaaa" with 0 to 2 selected gives
    // 1).
    const FindCase cases[] = {
        {"caret at the top finds the first character", u"the end"_s, u"the"_s, {0, 0}, {0, 3}, {}},
        {"the only instance selected wraps to itself", u"a the b"_s, u"the"_s, {2, 3}, {2, 3}, {Wrapped}},
        {"caret after the last wraps", u"the end"_s, u"the"_s, {5, 0}, {0, 3}, {Wrapped}},
        {"an overlapping instance inside the selection", u"aaaa"_s, u"aa"_s, {0, 2}, {1, 2}, {}},
        {"as many characters as the term has", u"x THE y"_s, u"tHe"_s, {0, 0}, {2, 3}, {}},
        {"not found keeps the selection", u"the end"_s, u"cat"_s, {1, 2}, {1, 2}, {NotFound}},
        // An empty term is found nowhere; searching for it from each offset would never end.
        {"empty term", u"the end"_s, QString(), {1, 2}, {1, 2}, {NotFound}},
        // 'İ' lowers to two characters: offsets of a lowered copy would be one off.
        {"folding keeps offsets", u"\u0130\u0130 the"_s, u"THE"_s, {0, 0}, {3, 3}, {}},
        {"surrogate pairs keep offsets", u"\U0001F600 the"_s, u"the"_s, {0, 0}, {3, 3}, {}},
    };
    // Each case reloads its script and reopens the window, so nothing carries over; with "a the b"
    // and 2 to 5 selected, the search from 3 finds nothing and wraps to 2.
    for (const FindCase &c : cases) {
        SCOPED_TRACE(c.name);
        loadedScript(c.text);
        select(c.before.first, c.before.second);
        openAndType(c.term);
        click(u"CV_Edit_SearchButton"_s);
        EXPECT_EQ(selection(), c.after);
        EXPECT_EQ(takeMessages(), c.messages);
        EXPECT_EQ(field()->text(), c.text);
        // No case edits the script: its text and its changed flag stay as loaded.
        EXPECT_FALSE(CV_EditFieldDirty);
    }
}

TEST_F(SearchReplaceTest, ReplaceAllAsksReplacesReportsAndTheSaveHoldsIt)
{
    const QString path = loadedScript(ThreeThes);
    // The caret at 9 sits inside "saw", between the first two instances, yet all three are
    // replaced.
    select(9, 0);
    openAndType(u"the"_s, u"a"_s);
    // The answer is set before the click, since the question is asked while the click is handled;
    // Action is the Replace All button.
    m_dialogs->answer(Dialogs::Button::Action);
    click(u"CV_Edit_ReplaceAllButton"_s);

    // Exactly one question: a caution with Replace All and Cancel and no third button.
    ASSERT_EQ(m_dialogs->confirmations.size(), 1);
    const Dialogs::Confirmation &question = m_dialogs->confirmations.first();
    EXPECT_EQ(question.icon, Dialogs::CautionIcon);
    EXPECT_EQ(question.actionCaption, u"Replace All"_s);
    EXPECT_TRUE(question.cancelVisible);
    EXPECT_FALSE(question.alternateVisible);
    EXPECT_EQ(question.message, u"Do you want to replace all instances of this term?"_s);
    EXPECT_EQ(
        question.explanation, u"This will replace all instances of the search term with the replace term."_s);
    EXPECT_EQ(takeMessages(), QStringList {u"Replaced 3 instances."_s});
    EXPECT_EQ(field()->text(), u"a cat saw a dog by a door"_s);
    EXPECT_TRUE(CV_EditFieldDirty);
    EXPECT_EQ(selection(), std::make_pair(9, 0)); // the old offset, not moved with the text

    // Control+S in the field saves to the loaded path; the file must hold the replaced text and
    // the flag is cleared.
    QTest::keyClick(field(), Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(fileText(path), u"a cat saw a dog by a door"_s);
    EXPECT_FALSE(CV_EditFieldDirty);
}

// count is the number in the report; the script must be marked changed exactly when it is above 0.
struct ReplaceCase
{
    const char *name;
    QString text;
    QString term;
    QString replacement;
    QString after;
    int count;
};

TEST_F(SearchReplaceTest, ReplaceAllCases)
{
    // The search resumes just after the inserted text: "aa" with "a" to "aa" gives "aaaa" and a
    // count of 2, and "abab" with "ab" to "x" finds the second "ab" at 1 of "xab", giving "xx".
    const ReplaceCase cases[] = {
        {"one by one", u"aaa"_s, u"a"_s, u"b"_s, u"bbb"_s, 3},
        {"a replacement that holds the term", u"aa"_s, u"a"_s, u"aa"_s, u"aaaa"_s, 2},
        {"a replacement that holds the term in another case", u"the the"_s, u"the"_s, u"THE END"_s,
            u"THE END THE END"_s, 2},
        {"an empty replacement deletes", u"abab"_s, u"ab"_s, QString(), QString(), 2},
        {"an instance right after the inserted text", u"abab"_s, u"ab"_s, u"x"_s, u"xx"_s, 2},
        {"folding keeps offsets", u"\u0130\u0130 the end"_s, u"THE"_s, u"a"_s, u"\u0130\u0130 a end"_s, 1},
        {"not there", u"the end"_s, u"cat"_s, u"dog"_s, u"the end"_s, 0},
        // An empty term is found nowhere: nothing is replaced and the loop ends.
        {"empty term", u"the end"_s, QString(), u"x"_s, u"the end"_s, 0},
    };
    for (const ReplaceCase &c : cases) {
        SCOPED_TRACE(c.name);
        loadedScript(c.text);
        select(0, 0);
        openAndType(c.term, c.replacement);
        // Earlier cases' questions are cleared so the count below is this case's one question; the
        // answer is set anew each case.
        m_dialogs->confirmations.clear();
        m_dialogs->answer(Dialogs::Button::Action);
        // The five-second LoopWatchdog spans the click, the step that would never end if an empty
        // term were searched for from every offset.
        const LoopWatchdog watchdog("Replace All", std::chrono::seconds(5));
        click(u"CV_Edit_ReplaceAllButton"_s);
        EXPECT_EQ(m_dialogs->confirmations.size(), 1);
        EXPECT_EQ(takeMessages(), QStringList {u"Replaced %1 instances."_s.arg(c.count)});
        EXPECT_EQ(field()->text(), c.after);
        // The report comes even for 0 instances; with nothing replaced the flag stays clear.
        EXPECT_EQ(CV_EditFieldDirty, c.count > 0);
    }
}

TEST_F(SearchReplaceTest, ReplaceAllCancelledChangesNothing)
{
    loadedScript(ThreeThes);
    // A selection of three characters, to show Cancel leaves it where it was.
    select(4, 3);
    openAndType(u"the"_s, u"a"_s);
    // Cancel answers the question: no report follows and the text, selection and flag are as
    // before.
    m_dialogs->answerCancel();
    click(u"CV_Edit_ReplaceAllButton"_s);
    EXPECT_EQ(m_dialogs->confirmations.size(), 1);
    EXPECT_TRUE(takeMessages().isEmpty());
    EXPECT_EQ(field()->text(), ThreeThes);
    EXPECT_EQ(selection(), std::make_pair(4, 3));
    EXPECT_FALSE(CV_EditFieldDirty);
}

// The view after Replace All and colourise: the same first line, the caret at the old offset.
TEST_F(SearchReplaceTest, ReplaceAndColouriseKeepTheView)
{
    QStringList lines;
    for (int i = 0; i < 80; ++i)
        lines << u"Line %1 of the script"_s.arg(i);
    loadedScript(lines.join(u'\n'));
    const int caret = field()->lineStart(30) + 2;
    // The replace pass runs first; the colourise pass then works on the text it left, with the
    // same view set up again before it.
    for (const bool replace : {true, false}) {
        SCOPED_TRACE(replace ? "replace" : "colourise");
        select(caret, 4);
        field()->setFirstVisibleLine(28);
        ASSERT_EQ(field()->firstVisibleLine(), 28);
        openAndType(u"of"_s, u"in"_s);
        if (replace) {
            m_dialogs->answer(Dialogs::Button::Action);
            click(u"CV_Edit_ReplaceAllButton"_s);
        } else {
            click(u"SR_Colorize2_Btn"_s);
        }
        // Each pass gives exactly one report.
        EXPECT_EQ(takeMessages().size(), 1);
        EXPECT_EQ(field()->firstVisibleLine(), 28);
        EXPECT_EQ(selection(), std::make_pair(caret, 0));
    }
}

// Replace All and colourise over many instances change the script in one
// edit: it is laid out and drawn once, as they leave it, not after every
// instance (at 100 pixels a full-screen view drew slower than the
// replacements ran: 2,000 took 17 seconds), and Replace All is undone as one.
TEST_F(SearchReplaceTest, LongReplaceAllAndColouriseChangeTheScriptInOneEdit)
{
    // A thousand lines with one "teleprompter" each, so both passes cover 1000 instances.
    QStringList lines;
    for (int i = 0; i < 1000; ++i)
        lines << u"Line %1: read it from the teleprompter, slowly."_s.arg(i);
    const QString text = lines.join(u'\n');
    loadedScript(text);
    select(0, 0);
    openAndType(u"teleprompter"_s, u"prompter"_s);
    int changes = 0;
    // Counts the document's change signals; the field is the context object, so the connection
    // goes with it.
    QObject::connect(field()->document(), &QTextDocument::contentsChange, field(), [&] { ++changes; });

    // Called directly, not through the swatch button, with the second markup colour.
    FUNCTIONS::ColorizeAll(VARS::CV_MarkupColor2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(takeMessages(), QStringList {u"Colorized 1000 instances."_s});
    // The last instance coloured shows the single change reached the end of the script.
    EXPECT_EQ(colorAt(int(text.lastIndexOf(u"teleprompter"_s))), VARS::CV_MarkupColor2);

    // Reset so the replace is counted alone.
    changes = 0;
    m_dialogs->answer(Dialogs::Button::Action);
    FUNCTIONS::ReplaceAll();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(takeMessages(), QStringList {u"Replaced 1000 instances."_s});
    // text is copied because QString::replace changes its string in place; the original stays for
    // the undo check.
    EXPECT_EQ(field()->text(), QString(text).replace(u"teleprompter"_s, u"prompter"_s));
    EXPECT_TRUE(CV_EditFieldDirty);

    // One Control+Z brings back the whole original text, so the 1000 replacements were one undo
    // step.
    QTest::keyClick(field(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field()->text(), text);
}

// For each swatch, on a freshly loaded script, the three instances take the swatch's colour and
// every other character does not.
TEST_F(SearchReplaceTest, ColouriseGivesEveryInstanceTheSwatchColour)
{
    const struct
    {
        const char *swatch;
        Color color;
    } swatches[] = {{"SR_Colorize1_Btn", Markup1}, {"SR_Colorize2_Btn", Markup2},
        {"SR_Colorize3_Btn", Markup3}, {"SR_Colorize4_Btn", Markup4}, {"SR_NoColorize_Btn", FontColor}};
    for (const auto &s : swatches) {
        SCOPED_TRACE(s.swatch);
        loadedScript(ThreeThes);
        // With the caret inside "cat", all three are still coloured and the caret stays at 5.
        select(5, 0);
        openAndType(u"the"_s);
        click(QString::fromLatin1(s.swatch));
        EXPECT_EQ(takeMessages(), QStringList {u"Colorized 3 instances."_s});
        for (int i = 0; i < ThreeThes.size(); ++i) {
            // The instances' ranges in ThreeThes: 0 to 2, 12 to 14 and 23 to 25.
            const bool inside = (i >= 0 && i < 3) || (i >= 12 && i < 15) || (i >= 23 && i < 26);
            if (inside)
                EXPECT_EQ(colorAt(i), s.color) << i;
            else
                EXPECT_NE(colorAt(i), s.color) << i;
        }
        EXPECT_EQ(field()->text(), ThreeThes);
        // Colour alone changes the script: the text is the same but the flag is set, for the
        // default-colour swatch too.
        EXPECT_TRUE(CV_EditFieldDirty) << "colouring marks the script changed";
        EXPECT_EQ(selection(), std::make_pair(5, 0));
    }
}

// Overlapping "aa" in "aaaa" counts 3, at 0, 1 and 2; a term not present reports 0; an empty term
// gives no report at all.
TEST_F(SearchReplaceTest, ColouriseCases)
{
    const struct
    {
        const char *name;
        QString text;
        QString term;
        QStringList messages;
    } cases[] = {
        {"overlapping instances each count", u"aaaa"_s, u"aa"_s, {u"Colorized 3 instances."_s}},
        {"not there", u"the end"_s, u"cat"_s, {u"Colorized 0 instances."_s}},
        {"empty term: silent", u"the end"_s, QString(), {}},
    };
    for (const auto &c : cases) {
        // Each case runs with the script unchanged and with it already marked changed, to show
        // colourising sets the flag only when it colours and never clears it.
        for (const bool changedBefore : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.name << (changedBefore ? ", changed before" : ""));
            loadedScript(c.text);
            // Set after loading, because loadedScript clears the flag.
            CV_EditFieldDirty = changedBefore;
            select(1, 2);
            openAndType(c.term);
            const LoopWatchdog watchdog("Colourise", std::chrono::seconds(5));
            click(u"SR_Colorize1_Btn"_s);
            EXPECT_EQ(takeMessages(), c.messages);
            // value(0) of an empty list is an empty string, not the 0 report, hence the separate
            // isEmpty test; coloured is true only for "aaaa".
            const bool coloured = c.messages.value(0) != u"Colorized 0 instances."_s && !c.messages.isEmpty();
            EXPECT_EQ(CV_EditFieldDirty, changedBefore || coloured);
            // Position 1 lies in the first "aa" of "aaaa"; in "the end" it is the "h", in no
            // instance.
            EXPECT_EQ(colorAt(1) == Markup1, coloured);
            // Only the silent empty-term case checks the selection: 1 to 2 stays selected.
            if (c.messages.isEmpty()) {
                EXPECT_EQ(selection(), std::make_pair(1, 2)) << "nothing changes";
            }
        }
    }
}

// Coloured by the swatch, the instances come out in that colour on the prompt's slides.
TEST_F(SearchReplaceTest, ColouredInstancesShowOnTheSlides)
{
    loadedScript(ThreeThes);
    // Counts pixels of every slide whose RGB part equals the colour, with alpha masked off.
    const auto pixelsOf = [](Color color) {
        qsizetype count = 0;
        for (const PicturePtr &slide : VARS::CV_Prompt_Slides) {
            const QImage &image = std::as_const(*slide).image();
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    count += (image.pixel(x, y) & 0xFFFFFFu) == color.value;
        }
        return count;
    };
    // Control+P from the field opens the prompt, which must be shown with at least one slide made.
    const auto prompt = [] {
        QTest::keyClick(field(), Qt::Key_P, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_TRUE(RE3_Prompt::instance().isVisible());
        EXPECT_FALSE(VARS::CV_Prompt_Slides.empty());
    };
    // The exit button is clicked at its centre; three short waits let the prompt close and the
    // editor come back before it is checked.
    const auto backToEditor = [] {
        BevelButton *exit = RE3_Prompt::instance().Prompt_Exit_Btn();
        QTest::mouseClick(exit, Qt::LeftButton, {}, QPoint(exit->width() / 2, exit->height() / 2));
        for (int i = 0; i < 3; ++i)
            QTest::qWait(1);
        ASSERT_TRUE(RE3_Edit::instance().isVisible());
    };
    prompt();
    // Before colouring no slide holds the second markup colour, so the later count comes from the
    // coloured instances.
    EXPECT_EQ(pixelsOf(Markup2), 0);
    backToEditor();

    openAndType(u"the"_s);
    click(u"SR_Colorize2_Btn"_s);
    EXPECT_EQ(takeMessages(), QStringList {u"Colorized 3 instances."_s});
    window().setVisible(false);
    prompt();
    // More than sixty pixels, twenty for each of the three instances.
    EXPECT_GT(pixelsOf(Markup2), 3 * 20) << "every instance in solid colour";
    backToEditor();
}

TEST_F(SearchReplaceTest, ControlFAndRPlaceTheWindowAndPaintTheSwatches)
{
    RE3_Edit &editor = RE3_Edit::instance();
    // The editor at left 60, top 80, 701 wide, so the window's place can be worked out.
    editor.setBounds(60, 80, 701, 400);
    for (const Qt::Key key : {Qt::Key_F, Qt::Key_R}) {
        SCOPED_TRACE(key == Qt::Key_F ? "Control+F" : "Control+R");
        // A different third markup colour before each key, so its swatch must follow the global at
        // every opening.
        VARS::CV_MarkupColor3 = key == Qt::Key_F ? Color(0x224466) : Color(0x664422);
        QTest::keyClick(field(), key, Qt::ControlModifier);
        QApplication::processEvents();
        RE3_SearchReplace &search = window();
        EXPECT_TRUE(search.isVisible());
        EXPECT_EQ(search.windowTitle(), u"Search/Replace"_s);
        EXPECT_EQ(search.size(), QSize(410, 200));
        // Centred across the editor with integer halves: 60 + 350 - 205 = 205.
        EXPECT_EQ(search.left(), 60 + 701 / 2 - 410 / 2);
        // A hundred pixels below the editor's top of 80.
        EXPECT_EQ(search.top(), 180);
        EXPECT_EQ(search.focusWidget(), searchField());
        const struct
        {
            const char *name;
            Color color;
        } swatches[]
            = {{"SR_NoColorize_Btn", FontColor}, {"SR_Colorize1_Btn", Markup1}, {"SR_Colorize2_Btn", Markup2},
                {"SR_Colorize3_Btn", VARS::CV_MarkupColor3}, {"SR_Colorize4_Btn", Markup4}};
        for (const auto &s : swatches) {
            BevelButton *button = search.control<BevelButton>(QString::fromLatin1(s.name));
            ASSERT_TRUE(button) << s.name;
            EXPECT_EQ(button->size(), QSize(50, 50));
            // Each swatch is grabbed and its centre pixel at (25, 25), alpha masked off, must be
            // its colour.
            const QImage shown = button->grab().toImage();
            EXPECT_EQ(Color(shown.pixel(25, 25) & 0xFFFFFFu), s.color) << s.name;
        }
        // Moved away after each round, so the second key must place the window again rather than
        // leave it where it was.
        search.move(0, 0);
    }
}

// Close keeps the texts for the next opening, as does closing the editor; the close box forgets them.
TEST_F(SearchReplaceTest, CloseKeepsTheTextsTheCloseBoxEndsThem)
{
    loadedScript(ThreeThes);
    openAndType(u"the"_s, u"a"_s);
    // Taken after Control+F so the reopened window can be compared with it while it still exists.
    RE3_SearchReplace *first = &window();
    // Marked, not compared by address: a fresh window may reuse the old one's memory.
    first->setProperty("firstWindow", true);
    // The Close button only hides the window: Control+R shows the same object with both texts
    // kept.
    click(u"CV_Edit_SearchCloselButton"_s);
    EXPECT_FALSE(first->isVisible());
    QTest::keyClick(field(), Qt::Key_R, Qt::ControlModifier);
    QApplication::processEvents();
    // Comparing addresses holds here because first is still alive.
    EXPECT_EQ(&window(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(searchField()->text(), u"the"_s);
    EXPECT_EQ(replaceField()->text(), u"a"_s);

    // Closing the editor hides the window but keeps it, so existing() still returns it.
    closeEditor();
    EXPECT_EQ(RE3_SearchReplace::existing(), first);
    EXPECT_FALSE(first->isVisible());
    RE3_Edit::instance().show();

    // Closed, the window is deleted: the next one is a new window (its
    // address may be the old one's).
    const QPointer<RE3_SearchReplace> closed(first);
    // Closing the window itself removes it: existing() is null at once and the QPointer goes null
    // once deletion runs, within five seconds.
    first->close();
    QApplication::processEvents();
    EXPECT_FALSE(RE3_SearchReplace::existing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }, 5000)) << "the closed window was deleted";
    QTest::keyClick(field(), Qt::Key_F, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_TRUE(RE3_SearchReplace::existing());
    EXPECT_TRUE(RE3_SearchReplace::existing()->isVisible());
    // The marker is missing on the new window, which tells it from the old even at the same
    // address; both fields start empty.
    EXPECT_FALSE(window().property("firstWindow").isValid());
    EXPECT_EQ(searchField()->text(), QString());
    EXPECT_EQ(replaceField()->text(), QString());
}

// Qt's own question and message box: "Replace All" clicked, then OK.
TEST_F(SearchReplaceTest, ReplaceAllThroughQtDialogs)
{
    loadedScript(ThreeThes);
    openAndType(u"the"_s, u"one"_s);
    // Dialogs::set returns the one it replaces; the fixture's fake is kept to put back.
    std::unique_ptr<Dialogs> fake = Dialogs::set(std::make_unique<QtDialogs>());
    QStringList shown;
    // Handles each QMessageBox shown during the click: records its text, then clicks Replace All
    // on the first and OK on the second.
    const ModalGuard::Expected<QMessageBox> boxes([&](QMessageBox &box) {
        shown << box.text();
        const QString caption = shown.size() == 1 ? u"Replace All"_s : u"OK"_s;
        for (QAbstractButton *button : box.buttons())
            if (button->text() == caption)
                button->click();
    });
    click(u"CV_Edit_ReplaceAllButton"_s);
    // The fake goes back once both boxes are answered, before the checks.
    Dialogs::set(std::move(fake));
    EXPECT_EQ(shown,
        QStringList({u"Do you want to replace all instances of this term?"_s, u"Replaced 3 instances."_s}));
    EXPECT_EQ(field()->text(), u"one cat saw one dog by one door"_s);
}

} // namespace
