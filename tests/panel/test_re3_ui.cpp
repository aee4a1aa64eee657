// The control panel's Scripts page and Start button, driven by real clicks and drops.
#include "../library/scriptlistfixture.h"
#include "../support/nonregularfiles.h"

#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/statictext.h"
#include "platform/styledtextfield.h"
#include "platform/styledtextfile.h"

#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTextDocument>
#include <QUrl>

using namespace Qt::StringLiterals;
using namespace VARS;

namespace {

// Fixture that shows the control panel before each test and hides it after. Its helpers drive the
// real widgets with mouse events, and read the list and the stored settings through the
// script-list fixture.
class ControlPanel : public ScriptListTest
{
protected:
    void SetUp() override
    {
        ScriptListTest::SetUp();
        showControlPanel();
    }
    void TearDown() override
    {
        RE3_UI::instance().hide();
        ScriptListTest::TearDown();
    }

    static void click(const QString &button)
    {
        BevelButton *b = RE3_UI::instance().control<BevelButton>(button);
        // An ASSERT in a helper returns from the helper only, so the calling test continues after
        // a failure here.
        ASSERT_TRUE(b);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }

    static void clickRow(int row, Qt::KeyboardModifiers modifiers = {})
    {
        // The click lands at the centre of the row's visual rectangle in the list viewport.
        // Passing Qt::ControlModifier adds the row to the selection, as the Remove test does.
        const QRect rect = list()->visualItemRect(list()->topLevelItem(row));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, modifiers, rect.center());
    }

    static bool enabled(const QString &name)
    {
        // The looked-up button is dereferenced without a check, so a wrong name crashes the test
        // instead of failing it.
        return RE3_UI::instance().control<BevelButton>(name)->isEnabled();
    }

    // A drop of these items on the target, as the desktop delivers it.
    static bool drop(QWidget *target, const QList<QUrl> &urls)
    {
        QMimeData mime;
        mime.setUrls(urls);
        const QPoint at(target->width() / 2, target->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        // A target that refuses the enter event gets no drop, and false is returned, just as the
        // desktop would deliver nothing.
        if (!enter.isAccepted())
            return false;
        QDropEvent dropEvent(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropEvent);
        return dropEvent.isAccepted();
    }

    void writeScript(const QString &path, const QString &text)
    {
        QTextDocument doc;
        doc.setPlainText(text);
        // The script is written with saveStyledText, so the editor reads it back the way it reads
        // any script file.
        ASSERT_TRUE(saveStyledText(path, doc));
    }

    static void releaseOnStart(QPoint at)
    {
        Canvas *start = RE3_UI::instance().control<Canvas>(u"UI_Start_Btn"_s);
        ASSERT_TRUE(start);
        // The press is at (10, 10), inside Start, and only the release point varies. The tests
        // show that releases at (40, 30) and (87, 62) start, while (88, 10) and (10, 63) do not.
        QTest::mousePress(start, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(start, Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
};

TEST_F(ControlPanel, ClickingARowStoresTheSelectionAndEnablesRemove)
{
    // Stored script keys count from 1, so row 1 is stored as Script2. SelectedScript keeps the
    // 0-based list index.
    setRows({file(u"a.rtf"_s), file(u"b.rtf"_s), file(u"c.rtf"_s)});
    EXPECT_FALSE(enabled(u"UI_Scripts_Remove_Btn"_s));
    clickRow(1);
    EXPECT_EQ(list()->listIndex(), 1);
    EXPECT_TRUE(enabled(u"UI_Scripts_Remove_Btn"_s));
    EXPECT_TRUE(enabled(u"UI_Scripts_Clear_Btn"_s));
    EXPECT_EQ(storedInteger(u"SelectedScript"_s), 1);
    EXPECT_EQ(storedInteger(u"NumScripts"_s), 3);
    EXPECT_EQ(storedString(u"Script2"_s), file(u"b.rtf"_s));
}

TEST_F(ControlPanel, RemoveTakesEverySelectedRowAndKeepsTheOrder)
{
    QStringList five;
    for (int i = 0; i < 5; ++i)
        five << file(u"row%1.rtf"_s.arg(i));
    // Rows 1, 2 and 4 of five are selected. Remove leaves rows 0 and 3 in their order, stores them
    // again as Script1 and Script2, and sets SelectedScript to -1.
    setRows(five);
    clickRow(1);
    clickRow(2, Qt::ControlModifier);
    clickRow(4, Qt::ControlModifier);
    ASSERT_EQ(list()->selectedCount(), 3);

    click(u"UI_Scripts_Remove_Btn"_s);
    EXPECT_EQ(rowPaths(), (QStringList {five[0], five[3]}));
    EXPECT_EQ(list()->selectedCount(), 0);
    EXPECT_FALSE(enabled(u"UI_Scripts_Remove_Btn"_s));
    EXPECT_TRUE(enabled(u"UI_Scripts_Clear_Btn"_s));
    EXPECT_EQ(storedInteger(u"NumScripts"_s), 2);
    EXPECT_EQ(storedInteger(u"SelectedScript"_s), -1);
    EXPECT_EQ(storedString(u"Script1"_s), five[0]);
    EXPECT_EQ(storedString(u"Script2"_s), five[3]);
}

TEST_F(ControlPanel, ClearEmptiesTheListWithoutAsking)
{
    setRows({file(u"a.rtf"_s), file(u"b.rtf"_s)});
    clickRow(0);
    click(u"UI_Scripts_Clear_Btn"_s);
    EXPECT_EQ(list()->rowCount(), 0);
    // Clear asks nothing: no confirmation is recorded.
    EXPECT_TRUE(m_dialogs->confirmations.isEmpty());
    EXPECT_FALSE(enabled(u"UI_Scripts_Remove_Btn"_s));
    EXPECT_FALSE(enabled(u"UI_Scripts_Clear_Btn"_s));
    EXPECT_EQ(storedInteger(u"NumScripts"_s), 0);
    EXPECT_EQ(storedInteger(u"SelectedScript"_s), -1);
}

TEST_F(ControlPanel, AddButtonAsksForAFile)
{
    setRows({file(u"a.rtf"_s)}, 0);
    // No answer is queued for the first click, so the file request comes back empty and the list
    // stays the same. After b.rtf is queued as the answer, the second click appends it and selects
    // it at index 1.
    click(u"UI_Scripts_Add_Btn"_s);
    EXPECT_EQ(m_dialogs->openRequests.size(), 1);
    EXPECT_EQ(rowPaths(), QStringList {file(u"a.rtf"_s)}) << "cancelled";

    m_dialogs->answer(file(u"b.rtf"_s));
    click(u"UI_Scripts_Add_Btn"_s);
    EXPECT_EQ(rowPaths(), (QStringList {file(u"a.rtf"_s), file(u"b.rtf"_s)}));
    EXPECT_EQ(list()->listIndex(), 1);
    EXPECT_EQ(storedInteger(u"SelectedScript"_s), 1);
}

TEST_F(ControlPanel, DroppedFilesBecomeTheLastRows)
{
    const QString a = file(u"a.rtf"_s), b = file(u"b.txt"_s), c = file(u"c.rtf"_s);
    // The web address in the drop is skipped. Only the three local files become rows.
    const QList<QUrl> three = {QUrl::fromLocalFile(a), QUrl(u"https://example.org/page"_s),
        QUrl::fromLocalFile(b), QUrl::fromLocalFile(c)};
    struct Case
    {
        const char *what;
        QWidget *target;
    };
    const Case cases[] = {
        {"on the list", list()->viewport()},
        {"on the window", &RE3_UI::instance()},
    };
    for (const Case &drp : cases) {
        SCOPED_TRACE(drp.what);
        // b is listed already: it moves to the end in the order of the drop.
        setRows({b, file(u"kept.rtf"_s)}, 0);
        EXPECT_TRUE(drop(drp.target, three));
        EXPECT_EQ(rowPaths(), (QStringList {file(u"kept.rtf"_s), a, b, c}));
        EXPECT_EQ(list()->listIndex(), 3);
        EXPECT_EQ(storedInteger(u"NumScripts"_s), 4);
        EXPECT_EQ(storedInteger(u"SelectedScript"_s), 3);
    }
}

TEST_F(ControlPanel, StartOpensTheSelectedScriptInAFreshEditor)
{
    const QString a = file(u"a.rtf"_s), b = file(u"b.rtf"_s);
    writeScript(a, u"Alpha script"_s);
    writeScript(b, u"Beta script"_s);
    for (const bool dualScreen : {false, true}) {
        SCOPED_TRACE(dualScreen ? "dual screen" : "one screen");
        // The same expectations must hold with dual-screen mode both off and on.
        CV_DualScreen = dualScreen;
        setRows({a, b}, 1);
        QPointer<RE3_Edit> old = &RE3_Edit::instance();
        old->Prompt_Edit()->setText(u"Left over"_s);
        CV_EditFieldDirty = false; // text as loaded, no edits of the operator

        releaseOnStart(QPoint(40, 30));
        // The QPointer turns null if the old editor was deleted. Either a deleted editor or a
        // closed one passes.
        EXPECT_TRUE(old.isNull() || old->isClosed()) << "the old editor was closed";
        RE3_Edit *editor = RE3_Edit::existing();
        ASSERT_NE(editor, nullptr);
        EXPECT_NE(editor, old.data());
        EXPECT_EQ(editor->Prompt_Edit()->text(), u"Beta script"_s);
        EXPECT_EQ(editor->Edit_FileName_Label()->text(), u"b.rtf"_s);
        EXPECT_FALSE(CV_EditFieldDirty);
        EXPECT_EQ(storedInteger(u"SelectedScript"_s), 1);
    }
}

// A named pipe dropped on the list, started, and stepped onto with the
// editor's buttons: the operator is told each time it opens, and nothing
// waits on it.
TEST_F(ControlPanel, DroppedPipeIsStartedAndSteppedOntoWithoutWaiting)
{
    const QString a = file(u"a.rtf"_s), pipe = file(u"pipe.rtf"_s);
    writeScript(a, u"Alpha script"_s);
    // The pipe is a named pipe, not a file. The watchdog reports through fired() whether any open
    // of it stayed blocked.
    NonRegularFiles::makePipe(pipe);
    const QString told
        = u"The script \u201Cpipe.rtf\u201D could not be read.\n\nIt is a named pipe, not a file."
          u"\n\nIt opens as an empty script. Nothing can be saved in its place: Save As saves "
          u"the script under another name."_s;
    const NonRegularFiles::PipeWatchdog watchdog({pipe});
    setRows({a}, 0);
    EXPECT_TRUE(drop(list()->viewport(), {QUrl::fromLocalFile(pipe)}));
    EXPECT_EQ(rowPaths(), (QStringList {a, pipe}));
    EXPECT_EQ(list()->listIndex(), 1);

    // The editor is closed first, so Start builds a new one on the pipe row.
    closeEditor();
    releaseOnStart(QPoint(40, 30));
    RE3_Edit *editor = RE3_Edit::existing();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Prompt_Edit()->text().isEmpty());
    EXPECT_EQ(editor->Edit_FileName_Label()->text(), u"pipe.rtf"_s);
    EXPECT_EQ(m_dialogs->messages, QStringList {told});
    m_dialogs->messages.clear();

    // An ASSERT inside the lambda returns from the lambda only, not from the test.
    const auto step = [editor](const QString &button) {
        BevelButton *b = editor->button(button);
        ASSERT_TRUE(b && b->isVisibleTo(editor)) << button.toStdString();
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        QApplication::processEvents();
    };
    // Previous moves to a.rtf and shows its text with no message. Next comes back to the pipe,
    // which opens empty and tells the operator again.
    step(u"Edit_PrevScript_Btn"_s);
    EXPECT_EQ(editor->Prompt_Edit()->text(), u"Alpha script"_s);
    EXPECT_TRUE(m_dialogs->messages.isEmpty());
    step(u"Edit_NextScript_Btn"_s);
    EXPECT_TRUE(editor->Prompt_Edit()->text().isEmpty());
    EXPECT_EQ(editor->Edit_FileName_Label()->text(), u"pipe.rtf"_s);
    EXPECT_EQ(m_dialogs->messages, QStringList {told});
    m_dialogs->messages.clear();
    EXPECT_FALSE(watchdog.fired()) << "an open waited on the pipe";
    // After all the opens, the file reference for the path must still report the Pipe kind.
    EXPECT_EQ(FileReference::fromPath(pipe)->kind(), FileReference::Kind::Pipe);
}

TEST_F(ControlPanel, StartWithNoRowSelectedOpensANewScript)
{
    // No selected index is given, so no row is selected. Start then opens an empty editor labelled
    // [ NEW SCRIPT ].
    setRows({file(u"a.rtf"_s)});
    closeEditor();
    releaseOnStart(QPoint(87, 62));
    RE3_Edit *editor = RE3_Edit::existing();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Prompt_Edit()->text().isEmpty());
    EXPECT_EQ(editor->Edit_FileName_Label()->text(), u"[ NEW SCRIPT ]"_s);
}

TEST_F(ControlPanel, StartReleasedOutsideDoesNothing)
{
    const QString a = file(u"a.rtf"_s);
    writeScript(a, u"Alpha script"_s);
    setRows({a}, 0);
    RE3_Edit *before = &RE3_Edit::instance();
    before->Prompt_Edit()->setText(u"Still here"_s);
    // The release points lie one pixel past the right edge and past the bottom edge, just left of
    // the left edge, and far outside. None may replace the editor or touch its text.
    for (const QPoint outside : {QPoint(88, 10), QPoint(10, 63), QPoint(-1, 10), QPoint(200, 200)}) {
        SCOPED_TRACE(testing::Message() << outside.x() << "," << outside.y());
        releaseOnStart(outside);
        EXPECT_EQ(RE3_Edit::existing(), before);
        EXPECT_EQ(before->Prompt_Edit()->text(), u"Still here"_s);
    }
}

} // namespace
