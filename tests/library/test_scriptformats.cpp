// Saves of scripts that came from elsewhere: an RTF from a word processor with
// content the editor does not show, plain-text files, and files that are no
// text at all. Each is driven as an operator does it: the script opened, a
// letter typed, Control+S (or the unsaved-changes question's Save), and the
// bytes on disk checked.
#include "../support/filebytes.h"
#include "../support/modalguard.h"
#include "../support/qstringprinter.h"
#include "../support/textcolors.h"
#include "scriptlistfixture.h"

#include "editor/editorfunctions.h"
#include "platform/bevelbutton.h"
#include "platform/qtdialogs.h"
#include "platform/rtfwriter.h"
#include "platform/statictext.h"
#include "platform/styledtextfield.h"
#include "platform/styledtextfile.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::StringLiterals;
using namespace VARS;

namespace {

// A word processor's export with a footnote, a picture, a table, a link, a
// bookmark, a comment, a header and a footer (and Word's own hidden bookmark
// and a page-number field in the header, which add nothing to say).
QByteArray wordProcessorRtf()
{
    return readBytes(QStringLiteral(CORVEL_TEST_DATA "/wordprocessor.rtf"));
}

const QString wordProcessorText = u"Opening line of the script.\nSee the notes before reading.\nPicture: \n"
                                  u"Commented line.\nSPEAKER\tLINE\t\nHost\tWelcome back.\t\nClosing line."_s;

QString skippedContentMessage(const QString &name)
{
    return u"Save \u201C%1\u201D without the content the editor does not show?"_s.arg(name);
}

// What the word processor's export held: the kinds the question names, one a line.
const QString wordProcessorKinds = u"\u2022 pictures and drawings\n"
                                   u"\u2022 tables: their text stays, with tabs between the cells\n"
                                   u"\u2022 footnotes and endnotes\n"
                                   u"\u2022 links: their text stays, without the address it leads to\n"
                                   u"\u2022 bookmarks\n"
                                   u"\u2022 comments\n"
                                   u"\u2022 headers and footers"_s;

QString skippedContentExplanation(const QString &name, const QString &kinds = wordProcessorKinds)
{
    return u"When it was opened, \u201C%1\u201D held content that the editor does not show and a save cannot "
           u"keep:\n\n%2\n\n"
           u"Saving over it drops that content from the file. Save As saves the script under a new name and "
           u"leaves \u201C%1\u201D as it is."_s.arg(name, kinds);
}

QString stylesMessage(const QString &name)
{
    return u"Save \u201C%1\u201D as plain text, without its styles?"_s.arg(name);
}

QString stylesExplanation(const QString &name, const QString &styles)
{
    return u"\u201C%1\u201D is a plain text file: it keeps the characters of the script, but not the %2 that "
           u"parts of it have. Save as RTF saves the script with its styles under a new name, as an RTF "
           u"file, and leaves \u201C%1\u201D as it is."_s.arg(name, styles);
}

enum class Road
{
    ControlS, // the editor's Save
    Question, // "Save" in the unsaved-changes question
};

// The answers to a question before a save: the action (save in place), save
// under a new name (the name chosen, or the dialog cancelled), Cancel.
enum class Answer
{
    Action,
    NewName,
    NewNameCancelled,
    Cancel
};
constexpr Answer Answers[] = {Answer::Action, Answer::NewName, Answer::NewNameCancelled, Answer::Cancel};

class ScriptFormats : public ScriptListTest
{
protected:
    void SetUp() override
    {
        ScriptListTest::SetUp();
        CV_FontName = u"DejaVu Sans"_s;
        CV_FontSize = 24;
        TextColors::install();
    }

    void TearDown() override
    {
        CV_EditFieldDirty = false;
        ScriptListTest::TearDown();
    }

    // Opens the file of the only row in the editor, on screen, with the caret at its start.
    static void open(const QString &path)
    {
        CV_EditFieldDirty = false;
        setRows({path}, 0);
        FUNCTIONS::LoadScript();
        FUNCTIONS::ShowEdit();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&RE3_Edit::instance()));
        caretTo(0);
    }

    static void caretTo(int position)
    {
        field()->setSelectionStart(position);
        field()->setSelectionLength(0);
    }

    static void type(const QString &text)
    {
        QTest::keyClicks(field(), text);
        QApplication::processEvents();
    }

    static void controlS()
    {
        QTest::keyClick(field(), Qt::Key_S, Qt::ControlModifier);
        QApplication::processEvents();
    }

    // Selects [start, start + length) and clicks the editor's tool button.
    static void styleWith(int start, int length, const QString &button)
    {
        field()->setSelectionStart(start);
        field()->setSelectionLength(length);
        QTest::mouseClick(RE3_Edit::instance().button(button), Qt::LeftButton);
        QApplication::processEvents();
    }

    // Saves by `road`, answering the question before the save with `answer`
    // (a new name: `newName`); true when the script counts as saved. The
    // question must have come, once, with the captions given.
    bool saveBy(
        Road road, Answer answer, const QString &newName, const QString &action, const QString &alternate)
    {
        m_dialogs->confirmations.clear();
        m_dialogs->saveRequests.clear();
        if (road == Road::Question)
            m_dialogs->answer(Dialogs::Button::Action);
        switch (answer) {
        case Answer::Action:
            m_dialogs->answer(Dialogs::Button::Action);
            break;
        case Answer::NewName:
            m_dialogs->answer(Dialogs::Button::Alternate);
            m_dialogs->answer(newName);
            break;
        case Answer::NewNameCancelled:
            m_dialogs->answer(Dialogs::Button::Alternate);
            m_dialogs->answerCancel();
            break;
        case Answer::Cancel:
            m_dialogs->answer(Dialogs::Button::Cancel);
            break;
        }
        bool saved = false;
        if (road == Road::Question) {
            saved = FUNCTIONS::CheckForSave();
        } else {
            controlS();
            saved = !CV_EditFieldDirty;
        }
        EXPECT_EQ(m_dialogs->confirmations.size(), road == Road::Question ? 2 : 1);
        const Dialogs::Confirmation &q = m_dialogs->confirmations.last();
        EXPECT_EQ(q.icon, Dialogs::CautionIcon);
        EXPECT_EQ(q.actionCaption, action);
        EXPECT_TRUE(q.alternateVisible);
        EXPECT_EQ(q.alternateCaption, alternate);
        EXPECT_TRUE(q.cancelVisible);
        EXPECT_EQ(q.cancelCaption, u"Cancel"_s);
        EXPECT_EQ(m_dialogs->pendingAnswers(), 0);
        EXPECT_EQ(saved, answer == Answer::Action || answer == Answer::NewName);
        EXPECT_EQ(CV_EditFieldDirty, !saved);
        EXPECT_EQ(
            m_dialogs->saveRequests.size(), answer == Answer::NewName || answer == Answer::NewNameCancelled);
        return saved;
    }

    // Saves with Control+S, answering the question before the save with its
    // action (Save Anyway): the question, which must have come once.
    Dialogs::Confirmation saveAnyway()
    {
        m_dialogs->confirmations.clear();
        m_dialogs->answer(Dialogs::Button::Action);
        controlS();
        EXPECT_EQ(m_dialogs->confirmations.size(), 1);
        EXPECT_EQ(m_dialogs->pendingAnswers(), 0);
        m_dialogs->forgetAnswers();
        EXPECT_FALSE(CV_EditFieldDirty);
        return m_dialogs->confirmations.value(0);
    }

    // Types at the start and saves again with Control+S: asked again (and
    // cancelled) only when the last save did not happen.
    void saveAgain(bool saved)
    {
        m_dialogs->confirmations.clear();
        if (!saved)
            m_dialogs->answer(Dialogs::Button::Cancel);
        caretTo(0);
        type(u"Y"_s);
        controlS();
        EXPECT_EQ(m_dialogs->confirmations.size(), saved ? 0 : 1);
        EXPECT_EQ(m_dialogs->pendingAnswers(), 0);
        EXPECT_EQ(CV_EditFieldDirty, !saved);
    }
};

// The first save of a script read from a word processor's RTF says what the
// file held that a save cannot keep, and does what the answer says: Save
// Anyway writes over it, Save As writes a new file and leaves the original as
// it is, Cancel (and a cancelled Save As) writes nothing and keeps the changes
// unsaved. Once the content is gone (or the script is another file) later
// saves ask nothing; after Cancel the next save asks again.
TEST_F(ScriptFormats, AnRtfsFirstSaveSaysWhatItDropsAndDoesWhatTheOperatorSays)
{
    const QByteArray original = wordProcessorRtf();
    ASSERT_FALSE(original.isEmpty());
    for (const Road road : {Road::ControlS, Road::Question}) {
        for (const Answer answer : Answers) {
            SCOPED_TRACE(testing::Message() << "road " << int(road) << ", answer " << int(answer));
            const QString script = writeBytes(file(u"interview.rtf"_s), original);
            const QString copy = file(u"copy.rtf"_s);
            QFile::remove(copy);
            open(script);
            EXPECT_EQ(field()->text(), wordProcessorText);
            type(u"X"_s);

            const bool saved = saveBy(road, answer, copy, u"Save Anyway"_s, u"Save As\u2026"_s);
            ASSERT_FALSE(m_dialogs->confirmations.isEmpty());
            EXPECT_EQ(m_dialogs->confirmations.last().message, skippedContentMessage(u"interview.rtf"_s));
            EXPECT_EQ(
                m_dialogs->confirmations.last().explanation, skippedContentExplanation(u"interview.rtf"_s));
            const bool wroteOriginal = answer == Answer::Action;
            const bool wroteCopy = answer == Answer::NewName;
            EXPECT_EQ(QFile::exists(copy), wroteCopy);
            if (wroteOriginal) {
                EXPECT_TRUE(readBytes(script).startsWith("{\\rtf1"));
                EXPECT_EQ(readText(script), u"X"_s + wordProcessorText);
            } else {
                EXPECT_EQ(readBytes(script), original) << "the original stays as it was";
            }
            if (wroteCopy) {
                EXPECT_EQ(readText(copy), u"X"_s + wordProcessorText);
                EXPECT_EQ(rowPaths(), (QStringList {script, copy}));
                EXPECT_EQ(list()->listIndex(), 1);
                EXPECT_EQ(label(), u"copy.rtf"_s);
            } else {
                EXPECT_EQ(rowPaths(), QStringList {script});
                EXPECT_EQ(label(), u"interview.rtf"_s);
            }

            saveAgain(saved);
            EXPECT_EQ(
                readText(wroteCopy ? copy : script), saved ? u"YX"_s + wordProcessorText : wordProcessorText);
            if (wroteCopy) {
                EXPECT_EQ(readBytes(script), original);
            }
            closeEditor();
        }
    }
}

// Saves that ask nothing: an RTF with nothing skipped saves as RTF, a plain
// text file (UTF-8, Latin-1, with Windows or old Mac line ends, a byte-order mark, in
// UTF-16, with no extension) as plain text in its own form (UTF-16 stays
// UTF-16, Latin-1 becomes UTF-8), a .txt that an earlier version filled with
// RTF, and an RTF after a byte-order mark or white space, still open styled
// and save as RTF.
TEST_F(ScriptFormats, SavesThatAskNothingKeepTheFilesKind)
{
    QTextDocument styled;
    QTextCursor cursor(&styled);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(u"Ours"_s, bold);
    const struct
    {
        const char *name;
        QByteArray bytes;
        QByteArray saved; // empty: RTF, checked by its text
        QString text; // the text with "X" typed at its start
    } cases[] = {
        {"notes.txt", "First line\nSecond line\n", "XFirst line\nSecond line\n", {}},
        {"latin1.txt", "Caf\xE9 cr\xE8me \x80 5\n", "XCaf\xC3\xA9 cr\xC3\xA8me \xE2\x82\xAC 5\n", {}},
        {"windows.txt", "One\r\nTwo\r\n", "XOne\r\nTwo\r\n", {}},
        {"mac.txt", "One\rTwo\r", "XOne\rTwo\r", {}},
        {"bom.txt", "\xEF\xBB\xBFHi\n", "\xEF\xBB\xBFXHi\n", {}},
        {"utf16.txt", QByteArray("\xFF\xFEH\0i\0\n\0", 8), QByteArray("\xFF\xFEX\0H\0i\0\n\0", 10), {}},
        {"NOTES.TXT", "Upper case name\n", "XUpper case name\n", {}},
        {"notes", "No extension\n", "XNo extension\n", {}},
        {"old.txt", "{\\rtf1\\ansi {\\b Styled}\\par}", {}, u"XStyled"_s},
        {"marked.rtf", "\xEF\xBB\xBF{\\rtf1\\ansi {\\b Styled}\\par}", {}, u"XStyled"_s},
        {"spaced.rtf", "\r\n {\\rtf1\\ansi {\\b Styled}\\par}", {}, u"XStyled"_s},
        {"ours.rtf", RtfWriter::write(styled), {}, u"XOurs"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeBytes(file(QLatin1String(c.name)), c.bytes);
        open(path);
        m_dialogs->confirmations.clear();
        type(u"X"_s);
        controlS();
        EXPECT_FALSE(CV_EditFieldDirty);
        EXPECT_TRUE(m_dialogs->confirmations.isEmpty());
        EXPECT_TRUE(m_dialogs->saveRequests.isEmpty());
        if (c.saved.isEmpty()) {
            EXPECT_TRUE(readBytes(path).startsWith("{\\rtf1"));
            EXPECT_EQ(readText(path), c.text);
        } else {
            EXPECT_EQ(readBytes(path), c.saved);
        }
        closeEditor();
    }
    // A new script saved under a .txt name is plain text too.
    setRows({}, -1);
    FUNCTIONS::LoadScript();
    field()->setText(u"New\nscript"_s);
    CV_EditFieldDirty = true;
    const QString chosen = file(u"new.txt"_s);
    m_dialogs->answer(chosen);
    EXPECT_TRUE(FUNCTIONS::SaveScript(false));
    EXPECT_EQ(readBytes(chosen), QByteArray("New\nscript"));
    EXPECT_TRUE(m_dialogs->confirmations.isEmpty());

    // One typed to begin as RTF does is written in UTF-16, and opens again as the text typed.
    field()->setText(u"{\\rtf1 typed"_s);
    CV_EditFieldDirty = true;
    EXPECT_TRUE(FUNCTIONS::SaveScript(false));
    EXPECT_TRUE(readBytes(chosen).startsWith("\xFF\xFE{\0"));
    closeEditor();
    open(chosen);
    EXPECT_EQ(field()->text(), u"{\\rtf1 typed"_s);
    EXPECT_TRUE(m_dialogs->confirmations.isEmpty());
}

// A script from a word processor that tracked its changes opens as its author
// last saw it: the words marked deleted are not in the editor, the inserted
// ones are. The first save names the tracked changes (and the equations the
// script held, which read as nothing); Save Anyway writes the script as it
// reads, and the next save asks nothing.
TEST_F(ScriptFormats, TrackedChangesOpenAcceptedAndTheSaveNamesThem)
{
    const QString tracked = u"\u2022 tracked changes: the script reads with them accepted, and the text they "
                            u"deleted goes"_s;
    const struct
    {
        const char *name;
        QString text;
        bool equations;
    } cases[] = {
        {"tracked-libreoffice.rtf",
            u"Good evening, and new words welcome.\nSecond line \nstays.\nThird line."_s, false},
        {"tracked-libreoffice-docx.rtf",
            u"Good evening, and new words welcome.\nSecond line \nstays.\nCaf\u00E9 closes."_s, false},
        {"tracked-word.rtf",
            u"Good evening, and new words welcome.\nSecond line stays.\nEnergy is  as known."_s, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QLatin1String(c.name);
        const QString script = writeBytes(file(name), readBytes(QStringLiteral(CORVEL_TEST_DATA "/") + name));
        open(script);
        EXPECT_EQ(field()->text(), c.text);

        const Dialogs::Confirmation q = saveAnyway();
        EXPECT_EQ(q.message, skippedContentMessage(name));
        EXPECT_TRUE(q.explanation.contains(tracked)) << q.explanation.toStdString();
        EXPECT_EQ(q.explanation.contains(u"\u2022 equations\n"_s), c.equations)
            << q.explanation.toStdString();
        EXPECT_EQ(readText(script), c.text);
        for (const char *gone : {"old words", "cut paragraph", "Gone start", "as we say"})
            EXPECT_FALSE(readBytes(script).contains(gone)) << gone;

        saveAgain(true);
        EXPECT_EQ(readText(script), u"Y"_s + c.text);
        closeEditor();
    }
}

// What a file holds that is no text of the script stays out of the editor, so
// the talent never reads it, and the first save names it: the file name of a
// picture TextEdit attached is no text, and text a character style hides in
// the style sheet is hidden as text hidden inline is. Save Anyway writes the
// script as it reads, and the next save asks nothing.
TEST_F(ScriptFormats, WhatIsNoTextStaysOutAndTheSaveNamesIt)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString text;
        QString kinds; // named in the question
        const char *gone; // in the file before, not after
    } cases[] = {
        {"textedit-picture.rtf", readBytes(QStringLiteral(CORVEL_TEST_DATA "/textedit-picture.rtf")),
            u"Good evening.\n\nThe red light means we are on air."_s, u"\u2022 pictures and drawings"_s,
            "red.png"},
        {"hidden-by-style.rtf",
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}"
            "{\\*\\cs15 \\additive \\v \\sbasedon10 Hidden Note;}}\\pard\\plain Say this. {\\cs15 HIDDEN}Not "
            "that.\\par}",
            u"Say this. Not that."_s, u"\u2022 hidden text"_s, "HIDDEN"},
        {"hidden-inline.rtf",
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\plain Say this. {\\v HIDDEN}Not that.\\par}",
            u"Say this. Not that."_s, u"\u2022 hidden text"_s, "HIDDEN"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QLatin1String(c.name);
        const QString script = writeBytes(file(name), c.bytes);
        ASSERT_TRUE(c.bytes.contains(c.gone));
        open(script);
        EXPECT_EQ(field()->text(), c.text);

        const Dialogs::Confirmation q = saveAnyway();
        EXPECT_EQ(q.message, skippedContentMessage(name));
        EXPECT_EQ(q.explanation, skippedContentExplanation(name, c.kinds));
        EXPECT_EQ(readText(script), c.text);
        EXPECT_FALSE(readBytes(script).contains(c.gone));

        saveAgain(true);
        EXPECT_EQ(readText(script), u"Y"_s + c.text);
        closeEditor();
    }
}

// Plain text opened, saved with Control+S as it is, and opened again is the
// same script, asking nothing and telling nothing: a UTF-8 byte-order mark
// is no text (with one Latin-1 byte after it), a UTF-16 text that begins as
// RTF does stays UTF-16 plain text, and a text at the bound of control codes
// whose line ends the save made alike still opens.
TEST_F(ScriptFormats, PlainTextSavedAsItIsOpensAgainAsTheSameScript)
{
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray rtfLike = utf16.encode(u"{\\rtf1 First word\r\nsecond line"_s);
    const QByteArray letters = "abcdefghijklmnopq";
    const QByteArray mixed
        = "\x01" + letters + "r\n" + QByteArray("\x01" + letters + "\r\n").repeated(39) + "end";
    const QByteArray mixedSaved
        = "\x01" + letters + "r\n" + QByteArray("\x01" + letters + "\n").repeated(39) + "end";
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString text;
        QByteArray saved;
    } cases[] = {
        {"marked.txt",
            "\xEF\xBB\xBF"
            "Caf\xE9 \xE2\x80\x94 cr\xC3\xA8me",
            u"Caf\u00E9 \u2014 cr\u00E8me"_s,
            "\xEF\xBB\xBF"
            "Caf\xC3\xA9 \xE2\x80\x94 cr\xC3\xA8me"},
        {"utf16.txt", rtfLike, u"{\\rtf1 First word\nsecond line"_s, rtfLike},
        {"mixed.txt", mixed, QString::fromLatin1(mixedSaved), mixedSaved},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeBytes(file(QLatin1String(c.name)), c.bytes);
        for (int turn = 0; turn < 2; ++turn) {
            SCOPED_TRACE(turn == 0 ? "first open" : "opened again");
            m_dialogs->confirmations.clear();
            open(path);
            EXPECT_TRUE(m_dialogs->messages.isEmpty()) << m_dialogs->messages.join(u'|').toStdString();
            m_dialogs->messages.clear();
            EXPECT_EQ(field()->text(), c.text);
            controlS();
            EXPECT_TRUE(m_dialogs->confirmations.isEmpty());
            EXPECT_FALSE(CV_EditFieldDirty);
            EXPECT_EQ(readBytes(path), c.saved);
            closeEditor();
        }
    }
}

// A plain-text script the operator gave styles that plain text cannot keep:
// the save names them and does what the answer says. Save as Plain Text
// writes the text alone (and is not asked again while the script is open),
// Save as RTF
// writes the styled script to a new RTF file and leaves the .txt as it was,
// Cancel (and a cancelled Save as RTF) writes nothing.
TEST_F(ScriptFormats, AStyledPlainTextAsksAndEachAnswerDoesWhatItSays)
{
    const QByteArray original = "One two three\nFour\n";
    for (const Road road : {Road::ControlS, Road::Question}) {
        for (const Answer answer : Answers) {
            SCOPED_TRACE(testing::Message() << "road " << int(road) << ", answer " << int(answer));
            const QString notes = writeBytes(file(u"notes.txt"_s), original);
            const QString styled = file(u"styled.rtf"_s);
            QFile::remove(styled);
            open(notes);
            type(u"X"_s);
            styleWith(5, 3, u"Edit_Bold_Btn"_s); // "two"
            styleWith(9, 5, u"Edit_Color1_Btn"_s); // "three"
            styleWith(16, 1, u"Edit_AlignCenter_Btn"_s); // "Four"

            const bool saved = saveBy(road, answer, styled, u"Save as Plain Text"_s, u"Save as RTF\u2026"_s);
            ASSERT_FALSE(m_dialogs->confirmations.isEmpty());
            EXPECT_EQ(m_dialogs->confirmations.last().message, stylesMessage(u"notes.txt"_s));
            EXPECT_EQ(m_dialogs->confirmations.last().explanation,
                stylesExplanation(u"notes.txt"_s, u"bold type, text colour and paragraph alignment"_s));
            const bool plain = answer == Answer::Action;
            const bool rtf = answer == Answer::NewName;
            EXPECT_EQ(readBytes(notes), plain ? QByteArray("XOne two three\nFour\n") : original);
            EXPECT_EQ(QFile::exists(styled), rtf);
            if (rtf) {
                // The new file keeps the styles.
                QTextDocument back;
                ASSERT_TRUE(loadStyledText(styled, back));
                EXPECT_EQ(back.toPlainText(), u"XOne two three\nFour\n"_s);
                QTextCursor at(&back);
                at.setPosition(6);
                EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
                at.setPosition(11);
                EXPECT_EQ(Color::fromQColor(at.charFormat().foreground().color()), TextColors::Markup1);
                EXPECT_EQ(back.findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                    Qt::AlignHCenter);
                EXPECT_EQ(rowPaths(), (QStringList {notes, styled}));
                EXPECT_EQ(label(), u"styled.rtf"_s);
            } else {
                EXPECT_EQ(rowPaths(), QStringList {notes});
                EXPECT_EQ(label(), u"notes.txt"_s);
            }

            saveAgain(saved);
            if (plain) {
                EXPECT_EQ(readBytes(notes), QByteArray("YXOne two three\nFour\n"));
            } else {
                EXPECT_EQ(readBytes(notes), original);
            }
            if (rtf) {
                EXPECT_EQ(readText(styled), u"YXOne two three\nFour\n"_s);
            }
            closeEditor();
        }
    }
}

// Each style that plain text cannot keep is named; styles that look as the
// plain file does (the prompt colour painted back, left alignment, a style
// toggled on and off again) ask nothing.
TEST_F(ScriptFormats, TheStylesQuestionNamesWhatGoes)
{
    const struct
    {
        const char *what;
        QStringList buttons;
        const char16_t *named; // nothing: no question
    } cases[] = {
        {"bold", {u"Edit_Bold_Btn"_s}, u"bold type"},
        {"italic", {u"Edit_Italic_Btn"_s}, u"italic type"},
        {"underline", {u"Edit_Underline_Btn"_s}, u"underlining"},
        {"markup colour", {u"Edit_Color2_Btn"_s}, u"text colour"},
        {"centred", {u"Edit_AlignCenter_Btn"_s}, u"paragraph alignment"},
        {"right-aligned", {u"Edit_AlignRight_Btn"_s}, u"paragraph alignment"},
        {"bold and italic", {u"Edit_Bold_Btn"_s, u"Edit_Italic_Btn"_s}, u"bold type and italic type"},
        {"bold, italic and underline", {u"Edit_Bold_Btn"_s, u"Edit_Italic_Btn"_s, u"Edit_Underline_Btn"_s},
            u"bold type, italic type and underlining"},
        {"bold on and off", {u"Edit_Bold_Btn"_s, u"Edit_Bold_Btn"_s}, nullptr},
        {"the prompt colour", {u"Edit_NoColor_Btn"_s}, nullptr},
        {"left-aligned", {u"Edit_AlignLeft_Btn"_s}, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString notes = writeBytes(file(u"notes.txt"_s), "Plain words\n");
        open(notes);
        for (const QString &button : c.buttons)
            styleWith(0, 5, button);
        ASSERT_TRUE(CV_EditFieldDirty);
        m_dialogs->confirmations.clear();
        if (c.named)
            m_dialogs->answer(Dialogs::Button::Cancel);
        controlS();
        if (c.named) {
            ASSERT_EQ(m_dialogs->confirmations.size(), 1);
            EXPECT_EQ(m_dialogs->confirmations.first().explanation,
                stylesExplanation(u"notes.txt"_s, QString::fromUtf16(c.named)));
            EXPECT_TRUE(CV_EditFieldDirty);
        } else {
            EXPECT_TRUE(m_dialogs->confirmations.isEmpty());
            EXPECT_FALSE(CV_EditFieldDirty);
        }
        EXPECT_EQ(m_dialogs->pendingAnswers(), 0);
        EXPECT_EQ(readBytes(notes), QByteArray("Plain words\n"));
        closeEditor();
    }
}

// A file that is not text (a picture under a .txt name, bytes with NULs or
// with control codes throughout) is named as such when it is opened, opens as
// an empty script, and is not replaced unless the operator says so; a UTF-16
// text, NULs and all, and a Latin-1 text are text.
TEST_F(ScriptFormats, AFileThatIsNotTextIsNamedWhenOpened)
{
    QByteArray controls;
    for (int i = 0; i < 400; ++i)
        controls += char(i % 3 == 0 ? 1 + i % 31 : 'a' + i % 26);
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"photo.txt", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x02\0\0\0\x02\x08\x06\0\0\0", 29)},
        {"report.doc", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0\0\0\0\0", 16)},
        {"one NUL.txt", QByteArray("A script with a NUL\0 in it\n", 27)},
        {"controls.txt", controls},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QLatin1String(c.name);
        const QString path = writeBytes(file(name), c.bytes);
        m_dialogs->messages.clear();
        m_dialogs->confirmations.clear();
        open(path);
        ASSERT_EQ(m_dialogs->messages.size(), 1);
        EXPECT_EQ(m_dialogs->messages.takeFirst(),
            u"The script \u201C%1\u201D could not be read.\n\nIt is not a text file: it holds bytes that are "
            u"no "
            u"text (NUL bytes or control codes), as a picture, a program or a word processor's own document "
            u"does.\n\nIt opens as an empty script. The file stays as it is: saving over it asks first."_s
                .arg(name));
        EXPECT_EQ(field()->text(), QString());
        EXPECT_EQ(label(), name);

        // Typed over and saved: asked first; cancelled, the file stays.
        type(u"New text"_s);
        m_dialogs->answer(Dialogs::Button::Cancel);
        controlS();
        ASSERT_EQ(m_dialogs->confirmations.size(), 1);
        EXPECT_EQ(m_dialogs->confirmations.first().message,
            u"Replace \u201C%1\u201D with the text in the editor?"_s.arg(name));
        EXPECT_TRUE(CV_EditFieldDirty);
        EXPECT_EQ(readBytes(path), c.bytes);
        closeEditor();
    }

    for (const QByteArray &text :
        {QByteArray("\xFF\xFEH\0i\0", 6), QByteArray("Cr\xE8me br\xFBl\xE9\x65\n")}) {
        const QString path = writeBytes(file(u"text.txt"_s), text);
        open(path);
        EXPECT_TRUE(m_dialogs->messages.isEmpty()) << m_dialogs->messages.join(u'|').toStdString();
        EXPECT_FALSE(field()->text().isEmpty());
        closeEditor();
    }
}

// Answers Qt's own message boxes, clicking the caption given, and records
// what each showed.
class QtBoxAnswer
{
public:
    explicit QtBoxAnswer(QString click)
        : m_click(std::move(click))
        , m_boxes([this](QMessageBox &box) { answer(box); })
    { }

    QString text;
    QString informative;
    QStringList buttons;

private:
    void answer(QMessageBox &box)
    {
        text = box.text();
        informative = box.informativeText();
        QAbstractButton *click = nullptr;
        for (QAbstractButton *button : box.buttons()) {
            buttons << button->text().remove(u'&');
            if (buttons.last() == m_click)
                click = button;
        }
        if (click) {
            QTest::mouseClick(click, Qt::LeftButton);
        } else {
            ADD_FAILURE() << "a box without " << m_click.toStdString();
            box.done(QMessageBox::Cancel);
        }
    }

    const QString m_click;
    const ModalGuard::Expected<QMessageBox> m_boxes;
};

// Both questions through Qt's own message box: the three buttons with their
// captions, and a click on Cancel leaves the file as it was.
TEST_F(ScriptFormats, TheQuestionsThroughQtsMessageBox)
{
    const QByteArray rtf = wordProcessorRtf();
    const QString interview = writeBytes(file(u"interview.rtf"_s), rtf);
    const QString notes = writeBytes(file(u"notes.txt"_s), "Plain\n");
    const struct
    {
        QString path;
        QString message;
        QStringList buttons;
        QByteArray bytes;
    } cases[] = {
        {interview, skippedContentMessage(u"interview.rtf"_s),
            {u"Save Anyway"_s, u"Save As\u2026"_s, u"Cancel"_s}, rtf},
        {notes, stylesMessage(u"notes.txt"_s), {u"Save as Plain Text"_s, u"Save as RTF\u2026"_s, u"Cancel"_s},
            "Plain\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        open(c.path);
        type(u"X"_s);
        styleWith(0, 1, u"Edit_Bold_Btn"_s);
        std::unique_ptr<Dialogs> fake = Dialogs::set(std::make_unique<QtDialogs>());
        {
            const QtBoxAnswer box(u"Cancel"_s);
            controlS();
            EXPECT_EQ(box.text, c.message);
            QStringList buttons = box.buttons;
            buttons.sort();
            QStringList expected = c.buttons;
            expected.sort();
            EXPECT_EQ(buttons, expected);
        }
        Dialogs::set(std::move(fake));
        EXPECT_TRUE(CV_EditFieldDirty);
        EXPECT_EQ(readBytes(c.path), c.bytes);
        closeEditor();
    }
}

} // namespace
