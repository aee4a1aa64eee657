// Saves of the whole program where a user's system is hostile to them: started under a file-size
// limit (ulimit -f), as some shells and services start programs, a save of a script or of the
// settings that meets the limit fails with a message and the program lives on; and a start while
// another instance's save of the settings is in progress leaves that save alone.
//
// Each run of the program happens in a child process of its own, so that the limit binds it alone
// and a run the limit's signal ends is seen as that.
#include "../support/childprocess.h"
#include "../support/fakedialogs.h"
#include "../support/programinchild.h"
#include "../support/qstringprinter.h"
#include "../support/unfinishedsave.h"
#include "core/vars.h"
#include "editor/editorfunctions.h"
#include "editor/re3_edit.h"
#include "library/libraryfunctions.h"
#include "panel/re3_ui.h"
#include "platform/savefile.h"
#include "platform/styledtextfield.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

const QString limitReason
    = u"File too large: the files this program writes may hold at most %1 bytes, a limit "
      u"set when it was started (ulimit -f)."_s;

class Saves : public ProgramFolders
{
};

// Control+S on a script larger than the limit: the save says which file and why, the typed text stays
// in the editor, unsaved, the file stays as it was and nothing is left beside it.
TEST_F(Saves, AScriptSaveAtTheFileSizeLimitIsToldAndTheProgramLivesOn)
{
    const QString script = m_files.filePath(u"script.txt"_s);
    QByteArray text;
    while (text.size() < 200 * 1024)
        text += "Line " + QByteArray::number(text.size()) + " of a script that is longer than the limit.\n";
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text), text.size());
    }
    constexpr rlim_t limit = 64 * 1024;

    const ProgramEnd run = runProgramInChild(
        [&](QStringList &report) {
            FUNCTIONS::AddScript(script, true);
            FUNCTIONS::LoadScript();
            FUNCTIONS::ShowEdit();
            StyledTextField *field = RE3_Edit::instance().Prompt_Edit();
            typeALetterAndSave(field);
            report << u"dirty %1"_s.arg(int(VARS::CV_EditFieldDirty)) << field->text().left(8)
                   << folderEntries(m_files.path());
            // Leaves without the unsaved-changes question.
            VARS::CV_EditFieldDirty = false;
        },
        limit);

    ASSERT_TRUE(run.ended) << "ended by signal " << run.signal;
    EXPECT_FALSE(run.failed);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.report, QStringList({u"dirty 1"_s, u"aLine 0 "_s, u"script.txt"_s}));
    EXPECT_EQ(run.messages,
        QStringList {
            u"The script \u201Cscript.txt\u201D could not be saved.\n\n%1\n\nThe file is left as it "
            u"was, and your changes are still in the editor, unsaved."_s.arg(limitReason.arg(u"65,536"_s))});
    EXPECT_EQ(bytesOf(script), text);
}

// A settings change whose save meets the limit (ulimit -f 2, the settings file larger than that): the
// save fails with a message, the program lives on, and the settings file stays whole with nothing
// beside it.
TEST_F(Saves, ASettingsSaveAtTheFileSizeLimitIsToldAndTheProgramLivesOn)
{
    // A list of scripts, as a user's grows, takes the settings file past 2 kB.
    QStringList scripts;
    for (int i = 0; i <= 40; ++i) {
        scripts << m_files.filePath(u"script %1.txt"_s.arg(i));
        QFile file(scripts.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("A short script.\n");
    }
    const QString script = scripts.takeLast();
    const ProgramEnd first = runProgramInChild([&](QStringList &) {
        for (const QString &path : scripts)
            FUNCTIONS::AddScript(path, true);
    });
    ASSERT_TRUE(first.ended);
    ASSERT_EQ(first.messages, QStringList());
    const QByteArray settings = bytesOf(settingsPath());
    constexpr rlim_t limit = 2 * 1024;
    ASSERT_GT(settings.size(), qsizetype(limit));

    const ProgramEnd run = runProgramInChild(
        [&](QStringList &report) {
            // Adding a script stores the list in the settings.
            FUNCTIONS::AddScript(script, true);
            QApplication::processEvents();
            report << folderEntries(m_config.path());
        },
        limit);

    ASSERT_TRUE(run.ended) << "ended by signal " << run.signal;
    EXPECT_FALSE(run.failed);
    EXPECT_EQ(run.code, 0);
    EXPECT_FALSE(run.messages.isEmpty());
    EXPECT_EQ(run.report, QStringList {u"Reruri3.pref"_s});
    EXPECT_EQ(bytesOf(settingsPath()), settings);
    EXPECT_EQ(folderEntries(m_config.path()), QStringList {u"Reruri3.pref"_s});
}

// A second start while the first instance saves the settings: the start removes what a killed save
// left, but not the temporary of the save in progress, which that save then ends as it would have.
TEST_F(Saves, AStartLeavesAnotherInstancesSaveInProgressAlone)
{
    const ProgramEnd first = runProgramInChild([](QStringList &) {});
    ASSERT_TRUE(first.ended);
    ASSERT_EQ(first.messages, QStringList());
    ASSERT_TRUE(QFileInfo::exists(settingsPath()));

    HeldSave live(settingsPath());
    ASSERT_TRUE(live.isHeld());
    const QStringList held = folderEntries(m_config.path());
    ASSERT_EQ(held.size(), 2);
    ASSERT_TRUE(leaveUnfinishedSave(settingsPath()));
    ASSERT_EQ(folderEntries(m_config.path()).size(), 3);

    const ProgramEnd second
        = runProgramInChild([&](QStringList &report) { report << folderEntries(m_config.path()); });
    ASSERT_TRUE(second.ended) << "ended by signal " << second.signal;
    EXPECT_FALSE(second.failed);
    EXPECT_EQ(second.code, 0);
    EXPECT_EQ(second.messages, QStringList());
    EXPECT_EQ(second.report, held);

    // Held under a limit of its own, the first instance's save then meets it.
    EXPECT_EQ(live.release(), limitReason.arg(u"512"_s));
    EXPECT_EQ(folderEntries(m_config.path()), QStringList {u"Reruri3.pref"_s});
}

} // namespace
