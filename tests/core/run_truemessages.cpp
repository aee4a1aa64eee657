// What the whole program tells when the settings file or a script's folder is not what it should be:
// each message says what happened and where the file is, and nothing says what did not happen.
//
// Each run of the program happens in a child process of its own (a file-size limit binds it alone).
#include "../support/programinchild.h"
#include "../support/qstringprinter.h"
#include "core/vars.h"
#include "editor/editorfunctions.h"
#include "editor/re3_edit.h"
#include "library/libraryfunctions.h"
#include "panel/re3_ui.h"
#include "platform/canvas.h"
#include "platform/controlbase.h"
#include "platform/styledtextfield.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

void writeBytesTo(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A control-panel change that writes the settings, as the operator makes it: Horizontal Mirror ticked.
void tickMirror()
{
    RE3_UI &ui = RE3_UI::instance();
    QTest::mouseClick(ui.control<Canvas>(u"UI_MainTab_Settings"_s), Qt::LeftButton, {}, QPoint(50, 18));
    QApplication::processEvents();
    const QPoint inside = windowRect(ui.control<Canvas>(u"UI_MirrorH_Option"_s)).topLeft() + QPoint(8, 8);
    QTest::mouseClick(ui.windowHandle(), Qt::LeftButton, {}, inside);
    QApplication::processEvents();
}

class TrueMessages : public ProgramFolders
{
};

// A folder where the settings file should be: the start says so, with its path, and that nothing can
// be saved; the program's writes (its first start's, the operator's changes) say no more, and the
// folder stays as it is.
TEST_F(TrueMessages, AFolderInTheSettingsFilesPlaceIsToldOnceAsWhatItIs)
{
    ASSERT_TRUE(QDir(m_config.path()).mkpath(u"Reruri3.pref/inside"_s));
    const ProgramEnd run = runProgramInChild([](QStringList &report) {
        tickMirror();
        report << QString::number(VARS::CV_MirrorH);
    });
    ASSERT_TRUE(run.ended) << "ended by signal " << run.signal;
    EXPECT_FALSE(run.failed);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.report, QStringList {u"1"_s}) << "the change is in effect";
    EXPECT_EQ(run.messages,
        QStringList {
            u"The settings could not be read: \u201C%1\u201D is a folder, not a settings file.\n\nThe "
            u"defaults are in effect, and no change can be saved until the folder is moved or "
            u"renamed."_s.arg(settingsPath())});
    EXPECT_TRUE(QFileInfo(m_config.filePath(u"Reruri3.pref/inside"_s)).isDir());
    EXPECT_EQ(folderEntries(m_config.path()), QStringList {u"Reruri3.pref"_s});
}

// A settings file over the size bound (a sparse 1 GiB one, as a tester made it): the start names its
// size and where it goes; the first change moves it there, untouched, and writes the settings.
TEST_F(TrueMessages, ASettingsFileTooLargeIsToldWithItsSizeAndWhereItGoes)
{
    writeBytesTo(settingsPath(), "<?xml version=\"1.0\"?><xmldict version=\"1.1\"></xmldict>");
    ASSERT_TRUE(QFile::resize(settingsPath(), qint64(1) << 30));
    struct stat before = {};
    ASSERT_EQ(::stat(QFile::encodeName(settingsPath()).constData(), &before), 0);

    const ProgramEnd run = runProgramInChild([](QStringList &) { tickMirror(); });
    ASSERT_TRUE(run.ended) << "ended by signal " << run.signal;
    EXPECT_FALSE(run.failed);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.messages,
        QStringList {
            u"The settings file \u201C%1\u201D was not read: it holds 1,073,741,824 bytes, more than "
            u"the 16,777,216 bytes a settings file may hold.\n\nThe defaults are in effect. Before the "
            u"settings are next saved, the file is moved to \u201C%1.unreadable\u201D, where it stays "
            u"as it is."_s.arg(settingsPath())});
    struct stat kept = {};
    ASSERT_EQ(::stat(QFile::encodeName(settingsPath() + u".unreadable"_s).constData(), &kept), 0);
    EXPECT_EQ(kept.st_ino, before.st_ino) << "moved, not copied";
    EXPECT_EQ(kept.st_size, qint64(1) << 30);
    EXPECT_TRUE(bytesOf(settingsPath()).contains("<key>MirrorH</key>\n\t<true/>"));
}

// The script's folder deleted while the script is open, then Control+S: nothing was there to be left
// as it was, and the message says that the folder is gone and nothing was written.
TEST_F(TrueMessages, ASaveIntoAFolderThatWasDeletedSaysNothingWasWritten)
{
    const QString folder = m_files.filePath(u"show"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString script = folder + u"/script.rtf"_s;
    writeBytesTo(script, "{\\rtf1\\ansi A script.}");

    const ProgramEnd run = runProgramInChild([&](QStringList &report) {
        FUNCTIONS::AddScript(script, true);
        FUNCTIONS::LoadScript();
        FUNCTIONS::ShowEdit();
        ASSERT_TRUE(QDir(folder).removeRecursively());
        StyledTextField *field = RE3_Edit::instance().Prompt_Edit();
        typeALetterAndSave(field);
        report << QString::number(VARS::CV_EditFieldDirty);
        VARS::CV_EditFieldDirty = false;
    });
    ASSERT_TRUE(run.ended) << "ended by signal " << run.signal;
    EXPECT_FALSE(run.failed);
    EXPECT_EQ(run.report, QStringList {u"1"_s}) << "the changes stay unsaved";
    EXPECT_EQ(run.messages,
        QStringList {
            u"The script \u201Cscript.rtf\u201D could not be saved.\n\nIts folder %1 no longer "
            u"exists.\n\nNothing was written, and your changes are still in the editor, unsaved."_s.arg(
                folder)});
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// Started under a file-size limit, a script save and a settings save that meet it give the same
// reason, in the same style: a sentence that ends with a full stop.
TEST_F(TrueMessages, ScriptAndSettingsSavesAtTheLimitGiveOneReason)
{
    // A list of scripts takes the settings file past the limit; the script is larger still.
    QStringList scripts;
    for (int i = 0; i < 40; ++i) {
        scripts << m_files.filePath(u"script %1.rtf"_s.arg(i));
        writeBytesTo(scripts.last(), "{\\rtf1\\ansi A short script.}");
    }
    const ProgramEnd first = runProgramInChild([&](QStringList &) {
        for (const QString &path : scripts)
            FUNCTIONS::AddScript(path, true);
    });
    ASSERT_TRUE(first.ended);
    ASSERT_EQ(first.messages, QStringList());
    constexpr rlim_t limit = 2 * 1024;
    ASSERT_GT(bytesOf(settingsPath()).size(), qsizetype(limit));
    // The script selected at the start, the last one added.
    const QString script = scripts.last();
    writeBytesTo(script, "{\\rtf1\\ansi " + QByteArray(8 * 1024, 'x') + "}");

    const ProgramEnd run = runProgramInChild(
        [&](QStringList &) {
            FUNCTIONS::LoadScript();
            FUNCTIONS::ShowEdit();
            StyledTextField *field = RE3_Edit::instance().Prompt_Edit();
            typeALetterAndSave(field);
            // Back to the control panel without the unsaved-changes question.
            VARS::CV_EditFieldDirty = false;
            FUNCTIONS::EditFunctionQuit();
            ASSERT_TRUE(QTest::qWaitFor([] { return RE3_UI::instance().isVisible(); }, 30000));
            tickMirror();
        },
        limit);
    ASSERT_TRUE(run.ended) << "ended by signal " << run.signal;
    EXPECT_FALSE(run.failed);
    const QString reason = u"File too large: the files this program writes may hold at most 2,048 bytes, a "
                           u"limit set when it was started (ulimit -f)."_s;
    // Opening the script stores the list in the settings first; its save comes after.
    EXPECT_EQ(run.messages,
        QStringList(
            {u"The settings could not be saved in \u201C%1\u201D.\n\n%2\n\nYour changes stay in effect "
             u"until you quit, and are saved with the next change that can be saved."_s.arg(
                 settingsPath(), reason),
                u"The script \u201Cscript 39.rtf\u201D could not be saved.\n\n%1\n\nThe file is left as it "
                u"was, and "
                u"your changes are still in the editor, unsaved."_s.arg(reason)}));
}

} // namespace
