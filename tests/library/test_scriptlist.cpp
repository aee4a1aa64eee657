// The script list and script files: adding rows, storing the list, the
// unsaved-changes question, saving and loading scripts, the step buttons.
#include "../support/filesizelimit.h"
#include "../support/loopwatchdog.h"
#include "../support/modalguard.h"
#include "../support/nonregularfiles.h"
#include "../support/textat.h"
#include "../support/unfinishedsave.h"
#include "scriptlistfixture.h"

#include "editor/editorfunctions.h"
#include "library/libraryfunctions.h"
#include "platform/bevelbutton.h"
#include "platform/qtdialogs.h"
#include "platform/savefile.h"
#include "platform/statictext.h"
#include "platform/styledtextfield.h"
#include "platform/styledtextfile.h"
#include "prompt/re3_prompt.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace VARS;

namespace {

bool enabled(const QString &name)
{
    return RE3_UI::instance().control<BevelButton>(name)->isEnabled();
}

// Writes a file that holds `text`, so it exists for the dialogs and loads.
void writeText(const QString &path, const QByteArray &text)
{
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
}

// While it lives, this thread may write `path` but not read it. The superuser
// reads every file, so for it the thread's file access is checked as user
// nobody, to whom the folders the test uses are opened meanwhile.
// One paragraph of sentences, about `bytes` long, with no line break.
QByteArray oneParagraph(qsizetype bytes)
{
    QByteArray text;
    text.reserve(bytes + 100);
    for (int i = 1; text.size() < bytes; ++i)
        text += "Sentence " + QByteArray::number(i) + " of a script that never ends its paragraph. ";
    return text;
}

// Counts the layouts of the field's text while it holds more than `length`
// characters: Qt's layout reports every change it lays out (and only those),
// and lays a paragraph out whole at each.
class LayoutCount
{
public:
    LayoutCount(StyledTextField &field, int length)
    {
        QObject::connect(field.document()->documentLayout(), &QAbstractTextDocumentLayout::update, &m_context,
            [this, &field, length] {
                if (field.textLength() > length)
                    ++m_layouts;
            });
    }
    int layouts() const { return m_layouts; }

private:
    QObject m_context;
    int m_layouts = 0;
};

class ReadDenied
{
public:
    ReadDenied(const QString &path, const QStringList &folders)
        : m_path(QFile::encodeName(path))
    {
        ::chmod(m_path.constData(), 0200);
        if (::geteuid() != 0)
            return;
        for (const QString &folder : folders) {
            m_folders << QFile::encodeName(folder);
            ::chmod(m_folders.last().constData(), 0777);
        }
        m_owned = ::chown(m_path.constData(), Nobody, Nobody) == 0;
        ::setfsuid(Nobody);
        m_asNobody = true;
    }
    ~ReadDenied()
    {
        if (m_asNobody)
            ::setfsuid(0);
        for (const QByteArray &folder : m_folders)
            ::chmod(folder.constData(), 0700);
        if (m_owned) [[maybe_unused]]
            const int ignored = ::chown(m_path.constData(), 0, 0);
        ::chmod(m_path.constData(), 0644);
    }
    ReadDenied(const ReadDenied &) = delete;
    ReadDenied &operator=(const ReadDenied &) = delete;

    // False when the file can be read all the same.
    bool active() const
    {
        QFile file(QFile::decodeName(m_path));
        return !file.open(QIODevice::ReadOnly);
    }

private:
    static constexpr uid_t Nobody = 65534;
    QByteArray m_path;
    QList<QByteArray> m_folders;
    bool m_owned = false;
    bool m_asNobody = false;
};

using ScriptList = ScriptListTest;

// Answers Qt's own message boxes as they come up, clicking the captions given
// in turn, and records each box. A box without the expected button is closed
// at once: the test fails and goes on, instead of waiting in it.
class QtBoxAnswers
{
public:
    struct Shown
    {
        QString text;
        QString informative;
        QStringList buttons;
    };

    explicit QtBoxAnswers(QStringList clicks)
        : m_clicks(std::move(clicks))
        , m_boxes([this](QMessageBox &box) { answer(box); })
    { }

    const QList<Shown> &shown() const { return m_shown; }

private:
    void answer(QMessageBox &box)
    {
        Shown seen {box.text(), box.informativeText(), {}};
        QAbstractButton *click = nullptr;
        for (QAbstractButton *button : box.buttons()) {
            seen.buttons << button->text().remove(u'&');
            if (seen.buttons.last() == m_clicks.value(m_shown.size()))
                click = button;
        }
        m_shown << seen;
        if (click) {
            QTest::mouseClick(click, Qt::LeftButton);
        } else {
            ADD_FAILURE() << "a box without " << m_clicks.value(m_shown.size() - 1).toStdString() << ": "
                          << seen.text.toStdString();
            box.done(QMessageBox::Cancel);
        }
    }

    const QStringList m_clicks;
    QList<Shown> m_shown;
    const ModalGuard::Expected<QMessageBox> m_boxes;
};

TEST_F(ScriptList, AddScriptThatChangesNothing)
{
    struct Case
    {
        const char *what;
        QString path;
        bool showDialog;
        bool dialogShown;
    };
    const Case cases[] = {
        {"empty path without the dialog", QString(), false, false},
        {"open dialog cancelled", QString(), true, true},
        {"relative path", u"scripts/one.rtf"_s, true, false},
        {"relative path without the dialog", u"one.rtf"_s, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setRows({file(u"a.rtf"_s), file(u"b.rtf"_s)}, 1);
        m_dialogs->openRequests.clear();
        FUNCTIONS::AddScript(c.path, c.showDialog);
        EXPECT_EQ(rowPaths(), (QStringList {file(u"a.rtf"_s), file(u"b.rtf"_s)}));
        EXPECT_EQ(list()->listIndex(), 1);
        EXPECT_EQ(m_dialogs->openRequests.size(), c.dialogShown ? 1 : 0);
        // Nothing was stored either.
        EXPECT_FALSE(storedInteger(u"NumScripts"_s));
    }
}

TEST_F(ScriptList, OpenDialogOffersScriptsThenAllFiles)
{
    const QString chosen = file(u"chosen.txt"_s);
    writeText(chosen, "plain");
    m_dialogs->answer(chosen);
    FUNCTIONS::AddScript(QString(), true);

    ASSERT_EQ(m_dialogs->openRequests.size(), 1);
    const QList<Dialogs::FileType> types = m_dialogs->openRequests.first();
    ASSERT_EQ(types.size(), 2);
    EXPECT_EQ(types[0].name, u"Scripts"_s);
    EXPECT_EQ(types[0].extensions, (QStringList {u"txt"_s, u"rtf"_s}));
    EXPECT_EQ(types[1].name, u"All Files"_s);
    EXPECT_TRUE(types[1].extensions.isEmpty()) << "any file";
    EXPECT_EQ(rowPaths(), QStringList {chosen});
    EXPECT_EQ(list()->cell(0, 0), u"chosen.txt"_s);
    EXPECT_EQ(list()->listIndex(), 0);
}

TEST_F(ScriptList, AddedFileGoesLastAndSelectedReplacingEveryRowWithItsPath)
{
    const QString a = file(u"a.rtf"_s), b = file(u"b.rtf"_s), c = file(u"c.rtf"_s);
    setRows({a, b, a, c, a}, 1);
    // Spelled differently, the same file: the row holds the clean absolute path.
    FUNCTIONS::AddScript(m_files.path() + u"/sub/../a.rtf"_s, false);

    EXPECT_EQ(rowPaths(), (QStringList {b, c, a}));
    EXPECT_EQ(list()->cell(2, 0), u"a.rtf"_s);
    EXPECT_EQ(list()->listIndex(), 2);
    // The selection change refreshed the buttons and stored the list.
    EXPECT_TRUE(enabled(u"UI_Scripts_Remove_Btn"_s));
    EXPECT_TRUE(enabled(u"UI_Scripts_Clear_Btn"_s));
    EXPECT_EQ(storedInteger(u"NumScripts"_s), 3);
    EXPECT_EQ(storedInteger(u"SelectedScript"_s), 2);
    EXPECT_EQ(storedString(u"Script1"_s), b);
    EXPECT_EQ(storedString(u"Script3"_s), a);
}

TEST_F(ScriptList, MissingFileInAnExistingFolderIsAdded)
{
    const QString missing = file(u"not-yet.rtf"_s);
    ASSERT_FALSE(QFile::exists(missing));
    FUNCTIONS::AddScript(missing, false);
    EXPECT_EQ(rowPaths(), QStringList {missing});
    EXPECT_EQ(list()->listIndex(), 0);
}

// A stored list is written whole and alone: the rows of an older, longer list
// above the new count go, so that the file never holds rows of two lists (one
// of another instance, say).
TEST_F(ScriptList, StoredListDropsStaleKeysAboveTheCount)
{
    QStringList five;
    for (int i = 1; i <= 5; ++i)
        five << file(u"old%1.rtf"_s.arg(i));
    setRows(five, 4);
    FUNCTIONS::StoreScriptsList();
    setRows({file(u"new1.rtf"_s), file(u"new2.rtf"_s)}, 0);
    FUNCTIONS::StoreScriptsList();

    EXPECT_EQ(storedInteger(u"NumScripts"_s), 2);
    EXPECT_EQ(storedInteger(u"SelectedScript"_s), 0);
    EXPECT_EQ(storedString(u"Script1"_s), file(u"new1.rtf"_s));
    EXPECT_EQ(storedString(u"Script2"_s), file(u"new2.rtf"_s));
    for (int i = 3; i <= 6; ++i)
        EXPECT_FALSE(XMLPreferences::prefs->hasKey(u"Script%1"_s.arg(i))) << i;
    const auto written = XMLDictionary::Dictionary::create();
    ASSERT_TRUE(XMLDictionary::LoadXML(written, XMLPreferences::prefFile));
    EXPECT_EQ(written->count(), 4);
    EXPECT_FALSE(written->hasKey(u"Script3"_s));
}

TEST_F(ScriptList, EmptyListStoresNothingSelectedAndDisablesEverything)
{
    setRows({file(u"a.rtf"_s)}, 0);
    FUNCTIONS::UpdateUIScriptBtns();
    ASSERT_TRUE(enabled(u"UI_Scripts_Remove_Btn"_s));
    setRows({});
    FUNCTIONS::StoreScriptsList();
    FUNCTIONS::UpdateUIScriptBtns();
    FUNCTIONS::UpdatePrevNextBtns();

    EXPECT_EQ(storedInteger(u"NumScripts"_s), 0);
    EXPECT_EQ(storedInteger(u"SelectedScript"_s), -1);
    EXPECT_TRUE(storedString(u"Script1"_s).isEmpty());
    EXPECT_FALSE(enabled(u"UI_Scripts_Remove_Btn"_s));
    EXPECT_FALSE(enabled(u"UI_Scripts_Clear_Btn"_s));
    EXPECT_TRUE(RE3_Edit::instance().button(u"Edit_PrevScript_Btn"_s)->isHidden());
    EXPECT_TRUE(RE3_Edit::instance().button(u"Edit_NextScript_Btn"_s)->isHidden());
    EXPECT_TRUE(RE3_Prompt::instance().Prompt_PrevScript_Btn()->isHidden());
    EXPECT_TRUE(RE3_Prompt::instance().Prompt_NextScript_Btn()->isHidden());
}

TEST_F(ScriptList, RemoveButtonFollowsTheSelectionAndClearTheRows)
{
    struct Case
    {
        int rows;
        int selected;
        bool remove, clear;
    };
    const Case cases[] = {{0, -1, false, false}, {2, -1, false, true}, {2, 1, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, " << c.selected << " selected");
        QStringList paths;
        for (int i = 0; i < c.rows; ++i)
            paths << file(u"s%1.rtf"_s.arg(i));
        setRows(paths, c.selected);
        FUNCTIONS::UpdateUIScriptBtns();
        EXPECT_EQ(enabled(u"UI_Scripts_Remove_Btn"_s), c.remove);
        EXPECT_EQ(enabled(u"UI_Scripts_Clear_Btn"_s), c.clear);
        // Enabled or not, both stay visible.
        EXPECT_FALSE(RE3_UI::instance().control<BevelButton>(u"UI_Scripts_Remove_Btn"_s)->isHidden());
        EXPECT_FALSE(RE3_UI::instance().control<BevelButton>(u"UI_Scripts_Clear_Btn"_s)->isHidden());
    }
}

TEST_F(ScriptList, StepButtonsOnBothWindows)
{
    struct Case
    {
        int rows;
        int selected;
        bool previous, next;
    };
    const Case cases[] = {
        {0, -1, false, false},
        {1, 0, false, false},
        {3, -1, true, false},
        {3, 2, true, false},
        {3, 0, false, true},
        {3, 1, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "N=" << c.rows << " I=" << c.selected);
        QStringList paths;
        for (int i = 0; i < c.rows; ++i)
            paths << file(u"s%1.rtf"_s.arg(i));
        setRows(paths, c.selected);
        // From the opposite state, so every button has to move.
        RE3_Edit &editor = RE3_Edit::instance();
        RE3_Prompt &prompt = RE3_Prompt::instance();
        editor.button(u"Edit_PrevScript_Btn"_s)->setVisible(!c.previous);
        prompt.Prompt_PrevScript_Btn()->setVisible(!c.previous);
        editor.button(u"Edit_NextScript_Btn"_s)->setVisible(!c.next);
        prompt.Prompt_NextScript_Btn()->setVisible(!c.next);
        editor.button(u"Edit_NextScript_Btn"_s)->setEnabled(false);

        FUNCTIONS::UpdatePrevNextBtns();
        EXPECT_EQ(!editor.button(u"Edit_PrevScript_Btn"_s)->isHidden(), c.previous);
        EXPECT_EQ(!prompt.Prompt_PrevScript_Btn()->isHidden(), c.previous);
        EXPECT_EQ(!editor.button(u"Edit_NextScript_Btn"_s)->isHidden(), c.next);
        EXPECT_EQ(!prompt.Prompt_NextScript_Btn()->isHidden(), c.next);
        EXPECT_FALSE(editor.button(u"Edit_NextScript_Btn"_s)->isEnabled()) << "visibility only";
    }
}

TEST_F(ScriptList, StepButtonsBuildTheWindowsWhenAbsent)
{
    closeEditor();
    ASSERT_EQ(RE3_Edit::existing(), nullptr);
    setRows({file(u"a.rtf"_s), file(u"b.rtf"_s)}, 0);
    FUNCTIONS::UpdatePrevNextBtns();
    ASSERT_NE(RE3_Edit::existing(), nullptr);
    EXPECT_FALSE(RE3_Edit::existing()->isVisible());
    EXPECT_FALSE(RE3_Edit::existing()->button(u"Edit_NextScript_Btn"_s)->isHidden());
}

TEST_F(ScriptList, CheckForSaveAnswers)
{
    const QString script = file(u"script.rtf"_s);
    struct Case
    {
        const char *what;
        bool dirty;
        bool rowSelected;
        std::optional<Dialogs::Button> answer; // nothing: no question expected
        bool saveDialogCancelled;
        bool result;
        bool dirtyAfter;
        bool written;
    };
    const Case cases[] = {
        {"nothing to save", false, true, std::nullopt, false, true, false, false},
        {"Don't Save", true, true, Dialogs::Button::Alternate, false, true, false, false},
        {"Cancel", true, true, Dialogs::Button::Cancel, false, false, true, false},
        {"Save into the selected row's file", true, true, Dialogs::Button::Action, false, true, false, true},
        {"Save with no row, save dialog cancelled", true, false, Dialogs::Button::Action, true, false, true,
            false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(script);
        setRows({script}, c.rowSelected ? 0 : -1);
        field()->setText(u"Changed text"_s);
        CV_EditFieldDirty = c.dirty;
        m_dialogs->confirmations.clear();
        m_dialogs->saveRequests.clear();
        if (c.answer)
            m_dialogs->answer(*c.answer);
        if (c.saveDialogCancelled)
            m_dialogs->answerCancel();

        EXPECT_EQ(FUNCTIONS::CheckForSave(), c.result);
        EXPECT_EQ(CV_EditFieldDirty, c.dirtyAfter);
        EXPECT_EQ(m_dialogs->confirmations.size(), c.answer ? 1 : 0);
        EXPECT_EQ(m_dialogs->saveRequests.size(), c.saveDialogCancelled ? 1 : 0);
        EXPECT_EQ(QFile::exists(script), c.written);
        if (c.written) {
            EXPECT_EQ(readText(script), u"Changed text"_s);
        }
        EXPECT_EQ(m_dialogs->pendingAnswers(), 0);
    }
}

TEST_F(ScriptList, QuestionWording)
{
    CV_EditFieldDirty = true;
    m_dialogs->answer(Dialogs::Button::Cancel);
    FUNCTIONS::CheckForSave();
    ASSERT_EQ(m_dialogs->confirmations.size(), 1);
    const Dialogs::Confirmation &q = m_dialogs->confirmations.first();
    EXPECT_EQ(q.icon, Dialogs::CautionIcon);
    EXPECT_EQ(q.message, u"Do you want to save changes to this script?"_s);
    EXPECT_EQ(q.explanation, u"If you don't save, your changes will be lost."_s);
    EXPECT_EQ(q.actionCaption, u"Save"_s);
    EXPECT_TRUE(q.alternateVisible);
    EXPECT_EQ(q.alternateCaption, u"Don't Save"_s);
    EXPECT_TRUE(q.cancelVisible);
    EXPECT_EQ(q.cancelCaption, u"Cancel"_s);
}

TEST_F(ScriptList, SaveIntoTheSelectedRowsFileWithoutADialog)
{
    const QString a = file(u"a.rtf"_s), b = file(u"b.rtf"_s);
    setRows({a, b}, 1);
    field()->setText(u"Second script"_s);
    CV_EditFieldDirty = true;

    EXPECT_TRUE(FUNCTIONS::SaveScript(false));
    EXPECT_TRUE(m_dialogs->saveRequests.isEmpty());
    EXPECT_EQ(readText(b), u"Second script"_s);
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_FALSE(CV_EditFieldDirty);
    EXPECT_EQ(label(), u"b.rtf"_s);
    EXPECT_EQ(rowPaths(), (QStringList {a, b}));
    EXPECT_EQ(list()->listIndex(), 1);
}

TEST_F(ScriptList, SaveAsAddsTheChosenFileLastAndSelected)
{
    struct Case
    {
        const char *what;
        bool saveAs;
        int selected;
        const char16_t *chosen;
    };
    const Case cases[] = {
        {"Save with no row selected", false, -1, u"new.rtf"},
        {"Save As with a row selected", true, 0, u"copy.rtf"},
        {"Save As onto a listed file", true, 0, u"b.rtf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString a = file(u"a.rtf"_s), b = file(u"b.rtf"_s), chosen = file(QString::fromUtf16(c.chosen));
        setRows({a, b, file(u"c.rtf"_s)}, c.selected);
        field()->setText(u"Saved as"_s);
        CV_EditFieldDirty = true;
        m_dialogs->saveRequests.clear();
        m_dialogs->saveFolders.clear();
        m_dialogs->answer(chosen);

        EXPECT_TRUE(FUNCTIONS::SaveScript(c.saveAs));
        EXPECT_EQ(m_dialogs->saveRequests, QStringList {u"Script"_s});
        // Beside the current script; a new script's in the documents folder.
        EXPECT_EQ(
            m_dialogs->saveFolders, QStringList {c.selected >= 0 ? QFileInfo(a).absolutePath() : QString()});
        EXPECT_EQ(readText(chosen), u"Saved as"_s);
        EXPECT_EQ(rowPaths().last(), chosen);
        EXPECT_EQ(rowPaths().count(chosen), 1);
        EXPECT_EQ(list()->listIndex(), list()->rowCount() - 1);
        EXPECT_FALSE(CV_EditFieldDirty);
        EXPECT_EQ(label(), QFileInfo(chosen).fileName());
        // The row's own file was not touched.
        if (chosen != a) {
            EXPECT_FALSE(QFile::exists(a));
        }
    }
}

// A save that fails says so, with the file's name and the reason, and keeps
// the changes unsaved and the old file whole: Save, Save As, and the Save of
// the unsaved-changes question, on a full disk or into a folder that has gone.
TEST_F(ScriptList, FailedSaveSaysWhyAndKeepsTheChangesUnsaved)
{
    enum How
    {
        Save,
        SaveAs,
        Question
    };
    struct Case
    {
        const char *what;
        How how;
        bool diskFull; // else the folder has gone
    };
    const Case cases[] = {
        {"Save, folder gone", Save, false},
        {"Save As, folder gone", SaveAs, false},
        {"question, folder gone", Question, false},
        {"Save, disk full", Save, true},
        {"Save As, disk full", SaveAs, true},
        {"question, disk full", Question, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_dialogs->messages.clear();
        const QString old = file(u"old.rtf"_s);
        QFile::remove(old);
        writeText(old, "Old text");
        const QString gone = file(u"gone/script.rtf"_s);
        const QString chosen = c.diskFull ? file(u"chosen.rtf"_s) : file(u"missing-folder/chosen.rtf"_s);
        const QString row = c.diskFull ? old : gone;
        setRows({row}, 0);
        // Far more than the disk takes.
        const QString precious = QString(u"Precious words. "_s).repeated(400);
        field()->setText(precious);
        RE3_Edit::instance().Edit_FileName_Label()->setText(QFileInfo(row).fileName());
        CV_EditFieldDirty = true;

        bool result = true;
        {
            std::optional<FileSizeLimit> full;
            if (c.diskFull) {
                full.emplace(1024);
                ASSERT_TRUE(full->isActive());
            }
            switch (c.how) {
            case Save:
                result = FUNCTIONS::SaveScript(false);
                break;
            case SaveAs:
                m_dialogs->answer(chosen);
                result = FUNCTIONS::SaveScript(true);
                break;
            case Question:
                m_dialogs->answer(Dialogs::Button::Action);
                result = FUNCTIONS::CheckForSave();
                break;
            }
        }
        EXPECT_FALSE(result);
        EXPECT_TRUE(CV_EditFieldDirty);
        EXPECT_EQ(field()->text(), precious);
        EXPECT_EQ(rowPaths(), QStringList {row});
        EXPECT_EQ(label(), QFileInfo(row).fileName());
        EXPECT_EQ(readText(old), u"Old text"_s);
        EXPECT_FALSE(QFile::exists(gone));
        EXPECT_FALSE(QFile::exists(chosen));
        const QString target = c.how == SaveAs ? chosen : row;
        const QString reason = c.diskFull
            ? QString::fromLocal8Bit(std::strerror(EFBIG))
                + u": the files this program writes may hold at most 1,024 bytes, a limit set when it "
                  u"was started (ulimit -f)."_s
            : u"Its folder %1 no longer exists."_s.arg(QFileInfo(target).absolutePath());
        // Only the old file, there all along, is left as it was; no file was where the others go.
        const QString after
            = c.diskFull && c.how != SaveAs ? u"The file is left as it was"_s : u"Nothing was written"_s;
        EXPECT_EQ(m_dialogs->messages,
            QStringList {u"The script \u201C%1\u201D could not be saved.\n\n%2\n\n%3, and your changes are "
                         u"still in the editor, unsaved."_s.arg(QFileInfo(target).fileName(), reason, after)})
            << m_dialogs->messages.join(u'|').toStdString();
        EXPECT_EQ(m_dialogs->pendingAnswers(), 0);
    }
    m_dialogs->messages.clear();
}

// Killed saves of a script leave their temporaries beside it; they go when the
// script is saved, and when it opens, whether it can be read or not. What a
// save in progress (another instance's) writes stays, and so do the user's
// files that look alike and what killed saves of another script left.
TEST_F(ScriptList, LeftoversOfKilledSavesGoWhenTheScriptIsSavedOrOpens)
{
    const QString script = file(u"script.rtf"_s);
    const QString other = file(u"other.rtf"_s);
    const QString prefix = temporaryNamePrefix(u"script.rtf"_s);
    const QStringList mine = {u"script.rtf.bak"_s, u".script.rtf"_s, prefix, prefix + u"abcde"_s,
        prefix + u"abcdefg"_s, prefix + u"abc.ef"_s, u"script.rtf.corvel-save-abcdef"_s,
        prefix + u"abcdef.rtf"_s, u".script.rtx.corvel-save-abcdef"_s};
    for (const QString &name : mine)
        writeText(file(name), "mine");
    writeText(other, "Other text");
    ASSERT_TRUE(leaveUnfinishedSave(other));
    const QDir folder(m_files.path());
    const auto entries = [&] {
        return folder.entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    };
    enum class Script
    {
        Readable,
        TooLarge,
        Missing
    };
    struct Case
    {
        const char *what;
        Script script;
        bool save; // else open
    };
    // The save first: a script that could not be read is saved over only when the operator agrees.
    const Case cases[] = {
        {"saved", Script::Readable, true},
        {"opened", Script::Readable, false},
        {"opened, too large to read", Script::TooLarge, false},
        {"opened, missing", Script::Missing, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeText(script, "Script text");
        if (c.script == Script::TooLarge) {
            ASSERT_TRUE(QFile::resize(script, 68 * 1024 * 1024)); // sparse: quick, and costs no disk
        }
        if (c.script == Script::Missing) {
            ASSERT_TRUE(QFile::remove(script));
        }
        HeldSave live(script);
        ASSERT_TRUE(live.isHeld());
        const QStringList held = entries();
        // A killed save, and a copy of what it left under another name a save gives.
        ASSERT_TRUE(leaveUnfinishedSave(script));
        for (const QString &name : entries()) {
            if (!held.contains(name)) {
                ASSERT_TRUE(QFile::copy(file(name), file(prefix + u"Zz9Yx8"_s)));
            }
        }
        ASSERT_EQ(entries().size(), held.size() + 2);

        setRows({script}, 0);
        field()->setText(u"Edited"_s);
        CV_EditFieldDirty = false;
        if (c.save) {
            EXPECT_TRUE(FUNCTIONS::SaveScript(false));
        } else {
            FUNCTIONS::LoadScript();
        }
        EXPECT_EQ(m_dialogs->messages.size(), c.script == Script::Readable ? 0 : 1);
        m_dialogs->messages.clear();
        EXPECT_EQ(entries(), held);
        for (const QString &name : mine)
            EXPECT_EQ(readText(file(name)), u"mine"_s) << name.toStdString();
        EXPECT_EQ(readText(other), u"Other text"_s);
        if (c.save) {
            EXPECT_EQ(readText(script), u"Edited"_s);
        }
        EXPECT_FALSE(live.release().isEmpty());
        EXPECT_EQ(entries().size(), held.size() - 1);
    }
    // The other script's leftover goes when that one opens.
    EXPECT_EQ(entries().filter(temporaryNamePrefix(u"other.rtf"_s)).size(), 1);
    setRows({other}, 0);
    FUNCTIONS::LoadScript();
    EXPECT_TRUE(entries().filter(temporaryNamePrefix(u"other.rtf"_s)).isEmpty());
    EXPECT_EQ(field()->text(), u"Other text"_s);
}

TEST_F(ScriptList, LoadWithNoRowSelectedGivesANewScript)
{
    setRows({file(u"a.rtf"_s)}, -1);
    field()->setText(u"Old text"_s);
    CV_EditFieldDirty = false; // text as loaded, no edits of the operator
    FUNCTIONS::LoadScript();

    EXPECT_TRUE(field()->text().isEmpty());
    EXPECT_EQ(label(), u"[ NEW SCRIPT ]"_s);
    EXPECT_FALSE(CV_EditFieldDirty);
    EXPECT_FALSE(field()->isHidden());
    EXPECT_EQ(RE3_Edit::instance().focusWidget(), field());
    EXPECT_EQ(storedInteger(u"SelectedScript"_s), -1);
    EXPECT_EQ(storedInteger(u"NumScripts"_s), 1);
}

// A script whose file has gone says so when it opens: an empty script under
// its name, which a save creates again without asking; or, its folder gone
// too, a new script.
TEST_F(ScriptList, LoadOfAMissingScriptSaysSo)
{
    const QString missing = file(u"missing.rtf"_s);
    const QString folderGone = file(u"gone/away.rtf"_s);
    struct Case
    {
        QString path;
        QString label;
        QString message;
    };
    const Case cases[] = {
        {missing, u"missing.rtf"_s,
            u"The script \u201Cmissing.rtf\u201D could not be found: there is no file at %1.\n\n"
            u"It opens as an empty script; saving it creates the file."_s.arg(missing)},
        {folderGone, u"[ NEW SCRIPT ]"_s,
            u"The script \u201Caway.rtf\u201D could not be found: its folder %1 no longer exists.\n\n"
            u"It opens as a new script."_s.arg(file(u"gone"_s))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        m_dialogs->messages.clear();
        setRows({c.path}, 0);
        field()->setText(u"The previous script"_s);
        CV_EditFieldDirty = false; // text as loaded, no edits of the operator
        FUNCTIONS::LoadScript();

        EXPECT_TRUE(field()->text().isEmpty());
        EXPECT_EQ(label(), c.label);
        EXPECT_FALSE(CV_EditFieldDirty);
        EXPECT_EQ(m_dialogs->messages, QStringList {c.message});
    }
    // Nothing was there to lose: the save writes the file at once.
    setRows({missing}, 0);
    FUNCTIONS::LoadScript();
    m_dialogs->messages.clear();
    field()->setText(u"Written again"_s);
    EXPECT_TRUE(FUNCTIONS::SaveScript(false));
    EXPECT_TRUE(m_dialogs->confirmations.isEmpty());
    EXPECT_EQ(readText(missing), u"Written again"_s);
}

// A script that cannot be read opens empty under its name with a message that
// says why, and a save never replaces the file unless the operator agrees to
// lose what it holds: Save and the question's Save ask, Cancel writes nothing,
// Replace writes, and the next save asks no more.
TEST_F(ScriptList, UnreadableScriptIsReportedAndNeverReplacedUnasked)
{
    const QString big = file(u"big.txt"_s);
    const QByteArray head = "Line of a long script with several words in it for the test.\n";
    writeText(big, head);
    ASSERT_TRUE(QFile::resize(big, 68 * 1024 * 1024)); // sparse: quick, and costs no disk
    const QString denied = file(u"denied.rtf"_s);
    writeText(denied, "{\\rtf1 Kept words}");

    struct Case
    {
        QString path;
        QString reason;
        QString size;
    };
    const Case cases[] = {
        {big, u"It holds 68.0 MB, more than the 64.0 MB a script may hold."_s, u"68.0 MB"_s},
        {denied, QString::fromLocal8Bit(std::strerror(EACCES)) + u'.', u"18 bytes"_s},
    };
    for (const Case &c : cases) {
        const QString name = QFileInfo(c.path).fileName();
        SCOPED_TRACE(name.toStdString());
        const qint64 size = QFileInfo(c.path).size();
        const auto untouched = [&] {
            QFile in(c.path);
            EXPECT_TRUE(in.open(QIODevice::ReadOnly));
            EXPECT_EQ(in.size(), size);
            const QByteArray start = in.read(head.size());
            EXPECT_TRUE(start == head || start.startsWith("{\\rtf1 Kept words}"));
        };
        m_dialogs->messages.clear();
        m_dialogs->confirmations.clear();
        setRows({c.path}, 0);
        field()->setText(u"The previous script"_s);
        CV_EditFieldDirty = false;
        {
            std::optional<ReadDenied> deny;
            if (c.path == denied) {
                deny.emplace(c.path, QStringList {m_files.path(), m_config.path()});
                if (!deny->active())
                    GTEST_SKIP() << "this account reads every file";
            }
            FUNCTIONS::LoadScript();
        }
        EXPECT_TRUE(field()->text().isEmpty());
        EXPECT_EQ(label(), name);
        EXPECT_FALSE(CV_EditFieldDirty);
        EXPECT_EQ(m_dialogs->messages,
            QStringList {
                u"The script \u201C%1\u201D could not be read.\n\n%2\n\nIt opens as an empty script. "
                u"The file stays as it is: saving over it asks first."_s.arg(name, c.reason)});
        m_dialogs->messages.clear();

        field()->setText(u"New words"_s);
        CV_EditFieldDirty = true;
        m_dialogs->answer(Dialogs::Button::Cancel);
        EXPECT_FALSE(FUNCTIONS::SaveScript(false));
        ASSERT_EQ(m_dialogs->confirmations.size(), 1);
        const Dialogs::Confirmation &question = m_dialogs->confirmations.first();
        EXPECT_EQ(question.icon, Dialogs::CautionIcon);
        EXPECT_EQ(question.actionCaption, u"Replace"_s);
        EXPECT_TRUE(question.cancelVisible);
        EXPECT_FALSE(question.alternateVisible);
        EXPECT_EQ(question.message, u"Replace \u201C%1\u201D with the text in the editor?"_s.arg(name));
        EXPECT_EQ(question.explanation,
            u"The file could not be read when the script was opened, so the editor does not hold its text. "
            u"Everything it holds now (%1) will be lost."_s.arg(c.size))
            << question.explanation.toStdString();
        EXPECT_TRUE(CV_EditFieldDirty);
        untouched();

        // The question's Save asks too; declined, the caller stays.
        m_dialogs->answer(Dialogs::Button::Action);
        m_dialogs->answer(Dialogs::Button::Cancel);
        EXPECT_FALSE(FUNCTIONS::CheckForSave());
        EXPECT_EQ(m_dialogs->confirmations.size(), 3);
        EXPECT_TRUE(CV_EditFieldDirty);
        untouched();

        m_dialogs->answer(Dialogs::Button::Action);
        EXPECT_TRUE(FUNCTIONS::SaveScript(false));
        EXPECT_EQ(readText(c.path), u"New words"_s);
        EXPECT_FALSE(CV_EditFieldDirty);
        EXPECT_TRUE(FUNCTIONS::SaveScript(false));
        EXPECT_EQ(m_dialogs->confirmations.size(), 4);
        EXPECT_EQ(m_dialogs->pendingAnswers(), 0);
        EXPECT_TRUE(m_dialogs->messages.isEmpty());
    }
}

// Qt's own boxes on that road: the message that the script could not be read,
// the question before replacing it, and the message that the save failed.
TEST_F(ScriptList, UnreadableScriptAndFailedSaveThroughQtDialogs)
{
    const QString big = file(u"big.txt"_s);
    writeText(big, "Kept\n");
    ASSERT_TRUE(QFile::resize(big, 68 * 1024 * 1024));
    setRows({big}, 0);
    std::unique_ptr<Dialogs> fake = Dialogs::set(std::make_unique<QtDialogs>());
    const QtBoxAnswers answers({u"OK"_s, u"Replace"_s, u"OK"_s});
    const QList<QtBoxAnswers::Shown> &shown = answers.shown();
    FUNCTIONS::LoadScript();
    // More than the disk takes.
    const QString typed = QString(u"Typed over it. "_s).repeated(200);
    field()->setText(typed);
    {
        const FileSizeLimit full(1024);
        ASSERT_TRUE(full.isActive());
        EXPECT_FALSE(FUNCTIONS::SaveScript(false));
    }
    Dialogs::set(std::move(fake));

    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown[0].text.startsWith(u"The script \u201Cbig.txt\u201D could not be read."_s))
        << shown[0].text.toStdString();
    EXPECT_EQ(shown[0].buttons, QStringList {u"OK"_s});
    EXPECT_EQ(shown[1].text, u"Replace \u201Cbig.txt\u201D with the text in the editor?"_s);
    EXPECT_TRUE(shown[1].informative.contains(u"(68.0 MB) will be lost"_s))
        << shown[1].informative.toStdString();
    EXPECT_EQ(shown[1].buttons, (QStringList {u"Replace"_s, u"Cancel"_s}));
    EXPECT_TRUE(shown[2].text.startsWith(u"The script \u201Cbig.txt\u201D could not be saved."_s))
        << shown[2].text.toStdString();
    EXPECT_EQ(QFileInfo(big).size(), 68 * 1024 * 1024);
    EXPECT_EQ(field()->text(), typed);
}

// What the editor says of an item that holds no script, when it opens.
QString unreadableMessage(const QString &name, const QString &reason, bool replaceable)
{
    return u"The script \u201C%1\u201D could not be read.\n\n%2\n\nIt opens as an empty script. "_s.arg(
               name, reason)
        + (replaceable
                ? u"The file stays as it is: saving over it asks first."_s
                : u"Nothing can be saved in its place: Save As saves the script under another name."_s);
}

// What a save in place of a folder, a pipe, a socket or a device says.
QString nothingSavedMessage(const QString &name, const QString &reason)
{
    return u"The script \u201C%1\u201D could not be saved.\n\n%2 Nothing can be saved in its place.\n\n"
           u"It is left as it was, and your changes are still in the editor, unsaved. Save As saves them "
           u"under another name."_s.arg(name, reason);
}

const QString loopExplanation
    = u"The file could not be read when the script was opened, so the editor does not "
      u"hold its text. It is a symbolic link that leads round in a loop: the link will "
      u"be replaced."_s;

// Items that hold no script: a named pipe, a socket, a device, a folder, a
// link that loops. Each opens as an empty script under its name, with a
// message that names it and says what it is, at once: no open waits on a
// pipe. Nothing is ever put in place of a pipe, a socket, a device or a
// folder: Save, the question's Save and Save As onto it are refused with a
// message. A loop is replaced only when the operator agrees. After every
// refusal and every Cancel the item is as it was and the changes unsaved.
TEST_F(ScriptList, ItemsThatHoldNoScriptAreToldAndNeverWrittenOverUnasked)
{
    using namespace NonRegularFiles;
    const QString pipe = file(u"pipe.rtf"_s);
    makePipe(pipe);
    const QString toPipe = file(u"to-pipe.rtf"_s);
    ASSERT_TRUE(QFile::link(pipe, toPipe));
    const QString socket = file(u"socket.rtf"_s);
    makeSocket(socket);
    const QString device = file(u"device.rtf"_s);
    makeDevice(device);
    const QString folder = file(u"x.rtf"_s);
    ASSERT_TRUE(QDir().mkdir(folder));
    writeText(folder + u"/inside.txt"_s, QByteArray(4000, 'x'));
    const QString loop = file(u"loop.rtf"_s);
    makeLoop(loop);

    struct Case
    {
        QString path;
        QString reason;
        bool replaceable;
    };
    const Case cases[] = {
        {pipe, u"It is a named pipe, not a file."_s, false},
        {toPipe, u"It is a named pipe, not a file."_s, false},
        {socket, u"It is a socket, not a file."_s, false},
        {device, u"It is a device, not a file."_s, false},
        {folder, u"It is a folder, not a file."_s, false},
        {loop, u"It is a symbolic link that leads round in a loop, to no file."_s, true},
    };
    for (const Case &c : cases) {
        const QString name = QFileInfo(c.path).fileName();
        SCOPED_TRACE(name.toStdString());
        const QString before = describe(c.path);
        const QString folderBefore = describe(folder + u"/inside.txt"_s);
        const auto untouched = [&] {
            EXPECT_EQ(describe(c.path), before);
            EXPECT_EQ(describe(folder + u"/inside.txt"_s), folderBefore);
            EXPECT_EQ(field()->text(), u"New words"_s);
            EXPECT_EQ(label(), name);
            EXPECT_TRUE(CV_EditFieldDirty);
            EXPECT_EQ(rowPaths(), QStringList {c.path});
        };
        m_dialogs->messages.clear();
        m_dialogs->confirmations.clear();
        setRows({c.path}, 0);
        field()->setText(u"The previous script"_s);
        CV_EditFieldDirty = false;
        {
            const PipeWatchdog watchdog({pipe});
            FUNCTIONS::LoadScript();
            EXPECT_FALSE(watchdog.fired()) << "the load waited on the pipe";
        }
        EXPECT_TRUE(field()->text().isEmpty());
        EXPECT_EQ(label(), name);
        EXPECT_FALSE(CV_EditFieldDirty);
        EXPECT_EQ(m_dialogs->messages, QStringList {unreadableMessage(name, c.reason, c.replaceable)});
        EXPECT_EQ(describe(c.path), before);
        m_dialogs->messages.clear();

        field()->setText(u"New words"_s);
        CV_EditFieldDirty = true;
        if (c.replaceable) {
            m_dialogs->answer(Dialogs::Button::Cancel);
            EXPECT_FALSE(FUNCTIONS::SaveScript(false));
            ASSERT_EQ(m_dialogs->confirmations.size(), 1);
            EXPECT_EQ(m_dialogs->confirmations[0].message,
                u"Replace \u201C%1\u201D with the text in the editor?"_s.arg(name));
            EXPECT_EQ(m_dialogs->confirmations[0].explanation, loopExplanation);
            untouched();
            // The question's Save asks too.
            m_dialogs->answer(Dialogs::Button::Action);
            m_dialogs->answer(Dialogs::Button::Cancel);
            EXPECT_FALSE(FUNCTIONS::CheckForSave());
            EXPECT_EQ(m_dialogs->confirmations.size(), 3);
            EXPECT_TRUE(m_dialogs->messages.isEmpty());
            untouched();
        } else {
            const QString refused = nothingSavedMessage(name, c.reason);
            EXPECT_FALSE(FUNCTIONS::SaveScript(false));
            EXPECT_TRUE(m_dialogs->confirmations.isEmpty());
            untouched();
            m_dialogs->answer(Dialogs::Button::Action);
            EXPECT_FALSE(FUNCTIONS::CheckForSave());
            EXPECT_EQ(m_dialogs->confirmations.size(), 1);
            untouched();
            // Chosen in the save dialog, it is refused all the same.
            m_dialogs->answer(c.path);
            EXPECT_FALSE(FUNCTIONS::SaveScript(true));
            untouched();
            EXPECT_EQ(m_dialogs->messages, (QStringList {refused, refused, refused}));
            m_dialogs->messages.clear();
        }
        // The question's Cancel.
        m_dialogs->answer(Dialogs::Button::Cancel);
        EXPECT_FALSE(FUNCTIONS::CheckForSave());
        untouched();
        EXPECT_EQ(m_dialogs->pendingAnswers(), 0);
        EXPECT_TRUE(m_dialogs->messages.isEmpty());

        if (c.replaceable) {
            // Agreed: the script takes the link's place, and the next save asks no more.
            m_dialogs->answer(Dialogs::Button::Action);
            EXPECT_TRUE(FUNCTIONS::SaveScript(false));
            EXPECT_TRUE(QFileInfo(c.path).isFile());
            EXPECT_FALSE(QFileInfo(c.path).isSymLink());
            EXPECT_EQ(readText(c.path), u"New words"_s);
            EXPECT_FALSE(CV_EditFieldDirty);
            const qsizetype asked = m_dialogs->confirmations.size();
            EXPECT_TRUE(FUNCTIONS::SaveScript(false));
            EXPECT_EQ(m_dialogs->confirmations.size(), asked);
        }
        CV_EditFieldDirty = false;
    }
}

// Qt's own boxes on that road: a named pipe is told and refused, and a loop's
// question cancelled leaves the link as it was.
TEST_F(ScriptList, PipeAndLoopThroughQtDialogs)
{
    using namespace NonRegularFiles;
    const QString pipe = file(u"pipe.rtf"_s);
    makePipe(pipe);
    const QString loop = file(u"loop.rtf"_s);
    makeLoop(loop);
    const QString loopBefore = describe(loop);
    std::unique_ptr<Dialogs> fake = Dialogs::set(std::make_unique<QtDialogs>());
    const QtBoxAnswers answers({u"OK"_s, u"OK"_s, u"OK"_s, u"Cancel"_s});
    const QList<QtBoxAnswers::Shown> &shown = answers.shown();
    {
        const PipeWatchdog watchdog({pipe});
        setRows({pipe, loop}, 0);
        FUNCTIONS::LoadScript();
        field()->setText(u"Typed"_s);
        EXPECT_FALSE(FUNCTIONS::SaveScript(false));
        CV_EditFieldDirty = false;
        list()->setListIndex(1);
        FUNCTIONS::LoadScript();
        field()->setText(u"Typed"_s);
        EXPECT_FALSE(FUNCTIONS::SaveScript(false));
        EXPECT_FALSE(watchdog.fired()) << "an open waited on the pipe";
    }
    Dialogs::set(std::move(fake));
    CV_EditFieldDirty = false;

    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0].text, unreadableMessage(u"pipe.rtf"_s, u"It is a named pipe, not a file."_s, false));
    EXPECT_EQ(shown[0].buttons, QStringList {u"OK"_s});
    EXPECT_EQ(shown[1].text, nothingSavedMessage(u"pipe.rtf"_s, u"It is a named pipe, not a file."_s));
    EXPECT_TRUE(shown[2].text.startsWith(u"The script \u201Cloop.rtf\u201D could not be read."_s))
        << shown[2].text.toStdString();
    EXPECT_EQ(shown[3].text, u"Replace \u201Cloop.rtf\u201D with the text in the editor?"_s);
    EXPECT_EQ(shown[3].informative, loopExplanation);
    EXPECT_EQ(shown[3].buttons, (QStringList {u"Replace"_s, u"Cancel"_s}));
    EXPECT_EQ(describe(loop), loopBefore);
    EXPECT_EQ(FileReference::fromPath(pipe)->kind(), FileReference::Kind::Pipe);
}

TEST_F(ScriptList, LoadGivesEveryCharacterThePromptFontAndKeepsTheRest)
{
    // A styled file: two runs in other fonts and sizes, with colours, bold,
    // italic and a centred paragraph.
    const QString path = file(u"styled.rtf"_s);
    {
        QTextDocument doc;
        QTextCursor cursor(&doc);
        QTextCharFormat first;
        first.setFontFamilies({u"Liberation Mono"_s});
        first.setProperty(QTextFormat::FontPixelSize, 20);
        first.setForeground(QColor(0xFF, 0, 0));
        first.setFontWeight(QFont::Bold);
        cursor.insertText(u"Hello "_s, first);
        QTextCharFormat second;
        second.setFontFamilies({u"Liberation Serif"_s});
        second.setProperty(QTextFormat::FontPixelSize, 40);
        second.setForeground(QColor(0, 0, 0xFF));
        second.setFontItalic(true);
        cursor.insertText(u"World"_s, second);
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        cursor.insertBlock(centred);
        cursor.insertText(u"Centred"_s, first);
        ASSERT_TRUE(saveStyledText(path, doc));
    }
    setRows({path}, 0);
    CV_FontName = u"DejaVu Sans"_s;
    CV_FontSize = 50;
    FUNCTIONS::LoadScript();

    StyledTextField *edit = field();
    ASSERT_EQ(edit->text(), u"Hello World\nCentred"_s);
    EXPECT_EQ(label(), u"styled.rtf"_s);
    EXPECT_FALSE(CV_EditFieldDirty);
    for (int i = 0; i < edit->textLength(); ++i) {
        if (edit->text().at(i) == u'\n')
            continue;
        SCOPED_TRACE(i);
        const QFont font = fontAt(*edit->document(), i);
        EXPECT_EQ(font.family(), u"DejaVu Sans"_s);
        EXPECT_EQ(font.pixelSize(), 50);
        edit->setSelectionStart(i);
        edit->setSelectionLength(1);
        const bool inWorld = i >= 6 && i < 11;
        EXPECT_EQ(edit->selectionTextColor(), inWorld ? Color(0x0000FF) : Color(0xFF0000));
        EXPECT_EQ(edit->selectionBold(), !inWorld);
        EXPECT_EQ(edit->selectionItalic(), inWorld);
    }
    edit->setSelectionStart(13);
    EXPECT_EQ(edit->selectionAlignment(), 2);
}

TEST_F(ScriptList, LoadOfAPlainTextFile)
{
    const QString path = file(u"notes.txt"_s);
    writeText(path, "First line\nSecond line\n");
    setRows({path}, 0);
    FUNCTIONS::LoadScript();
    EXPECT_TRUE(field()->text().startsWith(u"First line\nSecond line"_s));
    EXPECT_EQ(label(), u"notes.txt"_s);
}

// A long script opens at its top with the caret there, in an editor on screen.
TEST_F(ScriptList, LoadedScriptOpensAtItsTop)
{
    QByteArray text;
    for (int i = 0; i < 200; ++i)
        text += "Line " + QByteArray::number(i) + "\n";
    const QString path = file(u"long.txt"_s);
    writeText(path, text);
    setRows({path}, 0);
    RE3_Edit::instance().show();
    FUNCTIONS::LoadScript();
    QApplication::processEvents();
    EXPECT_EQ(field()->selectionStart(), 0);
    EXPECT_EQ(field()->firstVisibleLine(), 0);
}

// The Start button's road with a long plain-text script and the default style:
// the editor is built afresh and stays hidden while the text arrives, yet the
// text is laid out at the field's own width, and the editor then shows it at
// its top. (Laid out at a stale width of 86 pixels, these 1,600 lines grew too
// tall for Qt's layout, and the load never finished.)
TEST_F(ScriptList, LongScriptLoadsIntoAFreshHiddenEditor)
{
    QByteArray text;
    for (int i = 1; i <= 1600; ++i)
        text += "Line " + QByteArray::number(i)
            + " of a long script that wraps now and then across the width.\n";
    const QString path = file(u"long.txt"_s);
    writeText(path, text);
    setRows({path}, 0);
    CV_FullScreen = true;
    CV_FontName = u"Arial"_s;
    CV_FontSize = 100;
    ASSERT_EQ(RE3_Edit::existing(), nullptr);
    const LoopWatchdog watchdog("Loading the script into a hidden editor", std::chrono::seconds(10));

    FUNCTIONS::LoadScript();
    StyledTextField *edit = field();
    ASSERT_FALSE(RE3_Edit::instance().isVisible());
    EXPECT_EQ(edit->text(), QString::fromLatin1(text));
    EXPECT_EQ(edit->selectionStart(), 0);
    EXPECT_EQ(edit->selectionLength(), 0);
    EXPECT_EQ(label(), u"long.txt"_s);
    EXPECT_FALSE(CV_EditFieldDirty);
    // The first paragraph as the document laid it out, before any of the
    // field's line queries could put the width right, against those queries.
    const QTextBlock first = edit->document()->firstBlock();
    edit->document()->documentLayout()->blockBoundingRect(first);
    const int laidOutLines = first.layout()->lineCount();
    EXPECT_EQ(laidOutLines, edit->lineOfPosition(first.length() - 1) + 1);

    FUNCTIONS::ShowEdit();
    QApplication::processEvents();
    EXPECT_TRUE(RE3_Edit::instance().isVisible());
    EXPECT_EQ(edit->text(), QString::fromLatin1(text));
    EXPECT_EQ(edit->selectionStart(), 0);
    EXPECT_EQ(edit->firstVisibleLine(), 0);
    // Shown at the same width, the paragraph keeps its lines.
    EXPECT_EQ(edit->lineOfPosition(first.length() - 1) + 1, laidOutLines);
}

// A script whose wrapped lines stand taller than 2^23 pixels, on the Start
// button's road: it loads, shows, reaches its last line and lays out to its end.
// (Qt's layout with no page height never finished such a text.)
TEST_F(ScriptList, ScriptTallerThanQtsPlaceholderPageLoadsShowsAndReachesItsEnd)
{
    const QByteArray line = "Line of a long script with several words in it for the test.\n";
    const QString path = file(u"long.txt"_s);
    writeText(path, line.repeated(30000));
    setRows({path}, 0);
    CV_FullScreen = true;
    CV_FontName = u"Arial"_s;
    CV_FontSize = 100;
    const LoopWatchdog watchdog("Qt laying the script out", std::chrono::seconds(60));

    FUNCTIONS::LoadScript();
    FUNCTIONS::ShowEdit();
    StyledTextField *edit = field();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&RE3_Edit::instance()));
    EXPECT_TRUE(m_dialogs->messages.isEmpty());
    EXPECT_EQ(label(), u"long.txt"_s);
    EXPECT_EQ(edit->textLength(), 30000 * line.size());
    const QAbstractTextDocumentLayout *layout = edit->document()->documentLayout();
    ASSERT_GT(layout->documentSize().height(), 1 << 23);

    // Its end in view: the last line of words in the bottom rows of the field.
    edit->setFirstVisibleLine(edit->lastLine());
    QApplication::processEvents();
    const int visibleLines = edit->viewport()->height() / 100;
    EXPECT_GE(edit->firstVisibleLine(), edit->lastLine() - visibleLines);
    EXPECT_EQ(edit->lineText(edit->lastLine() - 1), u"it for the test.\n"_s);
    EXPECT_GT(layout->documentSize().height(), 1 << 23);
}

// A script of one paragraph, 150,000 characters that wrap into some 16
// million pixels at a large prompt font, on the Start button's road: it opens
// at its top, whole, and Qt lays its paragraph out once. (It was laid out at
// its load in the old style and again in the new, each layout of a paragraph
// of megabytes taking seconds; and a paragraph taller than Qt's stand-in page
// of 2^23 pixels was laid out again without a page height when QTextEdit
// first gave the hidden editor's view room for its scroll bar, a layout that
// never ended.)
TEST_F(ScriptList, OneParagraphScriptIsLaidOutOnceOnTheStartRoad)
{
    const QByteArray text = oneParagraph(150000);
    const QString path = file(u"paragraph.txt"_s);
    writeText(path, text);
    setRows({path}, 0);
    CV_FullScreen = true;
    CV_FontName = u"Arial"_s;
    CV_FontSize = 400;
    closeEditor();
    LayoutCount count(*field(), 1000);
    const LoopWatchdog watchdog("Qt laying the paragraph out", std::chrono::seconds(10));

    FUNCTIONS::LoadScript();
    FUNCTIONS::ShowEdit();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&RE3_Edit::instance()));
    QApplication::processEvents();
    StyledTextField *edit = field();
    EXPECT_TRUE(m_dialogs->messages.isEmpty());
    EXPECT_EQ(label(), u"paragraph.txt"_s);
    EXPECT_EQ(edit->text(), QString::fromLatin1(text));
    EXPECT_EQ(edit->selectionStart(), 0);
    EXPECT_EQ(edit->firstVisibleLine(), 0);
    EXPECT_FALSE(CV_EditFieldDirty);
    EXPECT_EQ(edit->document()->blockCount(), 1);
    EXPECT_GT(edit->document()->documentLayout()->documentSize().height(), 1 << 23);
    EXPECT_EQ(count.layouts(), 1);

    // Typing lays it out once more, and the text takes the key.
    QTest::keyClick(edit, Qt::Key_Z);
    QApplication::processEvents();
    EXPECT_EQ(count.layouts(), 2);
    EXPECT_TRUE(edit->text().startsWith(u"ZSentence 1 "_s) || edit->text().startsWith(u"zSentence 1 "_s));
    EXPECT_TRUE(CV_EditFieldDirty);
}

// A script too tall for the editor at the prompt font is turned away with
// its name before any layout, be it of more paragraphs than the editor can
// stack, empty or not, or of one paragraph whose characters fill too many
// lines: the editor holds a new, empty script with no row selected, so no
// save can reach the file, which stays as it was. (A paragraph was laid out
// whole, for many seconds, before it was found too tall.)
TEST_F(ScriptList, ScriptTooTallForTheEditorIsToldAndLeftAlone)
{
    const struct
    {
        const char *name;
        QByteArray text;
        int fontSize;
    } cases[] = {
        {"many paragraphs", QByteArray("x\n").repeated(300000), 100},
        {"many empty paragraphs", QByteArray("\n").repeated(300000), 100},
        {"one paragraph", oneParagraph(1'200'000), 400},
    };
    for (const auto &tall : cases) {
        SCOPED_TRACE(tall.name);
        closeEditor();
        m_dialogs->messages.clear();
        m_dialogs->saveRequests.clear();
        CV_EditFieldDirty = false;
        const QString other = file(u"other.txt"_s);
        const QString path = file(u"huge.txt"_s);
        writeText(other, "Short\n");
        writeText(path, tall.text);
        setRows({other, path}, 1);
        CV_FullScreen = true;
        CV_FontName = u"Arial"_s;
        CV_FontSize = tall.fontSize;
        LayoutCount count(*field(), 1000);
        const LoopWatchdog watchdog(std::string("Loading the script of ") + tall.name);

        FUNCTIONS::LoadScript();
        EXPECT_EQ(count.layouts(), 0);
        ASSERT_EQ(m_dialogs->messages.size(), 1);
        EXPECT_EQ(m_dialogs->messages.takeFirst(),
            u"The script \"huge.txt\" is too long to open at this font size and width. "
            "Choose a smaller font size, or split the script into parts."_s);
        EXPECT_EQ(field()->text(), QString());
        EXPECT_EQ(label(), u"[ NEW SCRIPT ]"_s);
        EXPECT_EQ(list()->listIndex(), -1);
        EXPECT_EQ(storedInteger(u"SelectedScript"_s), -1);
        EXPECT_EQ(rowPaths(), QStringList({other, path}));
        EXPECT_FALSE(CV_EditFieldDirty);

        // The editor goes on: typing, then Save asks for a new file.
        FUNCTIONS::ShowEdit();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&RE3_Edit::instance()));
        QTest::keyClicks(field(), u"Hello"_s);
        EXPECT_TRUE(CV_EditFieldDirty);
        m_dialogs->answerCancel();
        EXPECT_FALSE(FUNCTIONS::SaveScript(false));
        EXPECT_EQ(m_dialogs->saveRequests, QStringList {u"Script"_s});
        QFile stored(path);
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        EXPECT_EQ(stored.readAll(), tall.text);
    }
}

TEST_F(ScriptList, CancelledQuestionLoadsNothingButStillRefreshesAndStores)
{
    const QString a = file(u"a.rtf"_s);
    writeText(a, "From the file");
    setRows({a, file(u"b.rtf"_s), file(u"c.rtf"_s)}, 0);
    field()->setText(u"Unsaved work"_s);
    RE3_Edit::instance().Edit_FileName_Label()->setText(u"b.rtf"_s);
    RE3_Edit::instance().button(u"Edit_PrevScript_Btn"_s)->setVisible(true);
    RE3_Edit::instance().button(u"Edit_NextScript_Btn"_s)->setVisible(false);
    CV_EditFieldDirty = true;
    m_dialogs->answer(Dialogs::Button::Cancel);

    FUNCTIONS::LoadScript();
    EXPECT_EQ(field()->text(), u"Unsaved work"_s);
    EXPECT_EQ(label(), u"b.rtf"_s);
    EXPECT_TRUE(CV_EditFieldDirty);
    EXPECT_TRUE(RE3_Edit::instance().button(u"Edit_PrevScript_Btn"_s)->isHidden());
    EXPECT_FALSE(RE3_Edit::instance().button(u"Edit_NextScript_Btn"_s)->isHidden());
    EXPECT_EQ(storedInteger(u"NumScripts"_s), 3);
    EXPECT_EQ(storedInteger(u"SelectedScript"_s), 0);
    EXPECT_EQ(RE3_Edit::instance().focusWidget(), field());
}

TEST_F(ScriptList, FormattingOnlyWhenDirtyAndTheSelectionComesBack)
{
    for (const bool dirty : {false, true}) {
        SCOPED_TRACE(dirty ? "dirty" : "clean");
        StyledTextField *edit = field();
        edit->setText(u"Some words here"_s);
        edit->setSelectionStart(0);
        edit->setSelectionLength(4);
        edit->setSelectionFontName(u"Liberation Serif"_s);
        edit->setSelectionFontSize(12);
        edit->setSelectionTextColor(Color(0x00FF00));
        edit->setSelectionStart(5);
        edit->setSelectionLength(5);
        CV_FontName = u"DejaVu Sans"_s;
        CV_FontSize = 33;
        CV_EditFieldDirty = dirty;

        FUNCTIONS::CorrectTextFormatting();
        EXPECT_EQ(CV_EditFieldDirty, dirty) << "the flag is the caller's";
        EXPECT_EQ(edit->selectionStart(), 5);
        EXPECT_EQ(edit->selectionLength(), 5);
        EXPECT_TRUE(edit->isEnabled());
        EXPECT_EQ(RE3_Edit::instance().focusWidget(), edit);
        const QFont font = fontAt(*edit->document(), 1);
        EXPECT_EQ(font.family(), dirty ? u"DejaVu Sans"_s : u"Liberation Serif"_s);
        EXPECT_EQ(font.pixelSize(), dirty ? 33 : 12);
        EXPECT_EQ(Color::fromQColor(formatAt(*edit->document(), 1).foreground().color()), Color(0x00FF00));
    }
}

} // namespace
