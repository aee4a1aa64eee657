#pragma once

// A run of the whole program in a child process of its own, for what binds a process as a whole (a
// file-size limit) and for runs whose end the test must see as it is.
#include "childprocess.h"
#include "fakedialogs.h"
#include "programrun.h"

#include "panel/re3_ui.h"
#include "platform/styledtextfield.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>

#include <sys/resource.h>

#include <gtest/gtest.h>

struct ProgramEnd
{
    bool ended = false; // else ended by `signal`, or not run
    int signal = 0;
    int code = -1; // the program's exit code
    QStringList messages; // the message boxes it showed
    QStringList report; // what the scenario saw
    bool failed = true; // a check in the child failed
};

// Runs the program in a child process, under a file-size limit of `limit` bytes when given, set as a
// shell's ulimit -f sets it (the limit's signal at its default). `scenario` runs once the control panel
// is shown and reports what it sees; the control panel is closed after it, which ends the run.
inline ProgramEnd runProgramInChild(
    const std::function<void(QStringList &report)> &scenario, rlim_t limit = RLIM_INFINITY)
{
    const ChildEnd end = inChild([&] {
        const rlimit noCore {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit size {};
        getrlimit(RLIMIT_FSIZE, &size);
        size.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &size);
        FakeDialogs::Installed dialogs;
        QStringList report;
        const int code = ProgramRun::run([&] {
            scenario(report);
            RE3_UI::instance().close();
        });
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << code << dialogs->messages << report << ::testing::Test::HasFailure();
        return bytes;
    });
    ProgramEnd run;
    run.ended = end.exited && end.code == 0;
    run.signal = end.signal;
    QDataStream in(end.answer);
    in >> run.code >> run.messages >> run.report >> run.failed;
    return run;
}

// Every entry of a folder, hidden ones too, by name.
inline QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A file's bytes, empty when it cannot be read.
inline QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A fresh settings folder (XDG_CONFIG_HOME points at it while a test runs) and a folder for scripts.
class ProgramFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid());
        ASSERT_TRUE(m_files.isValid());
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_oldConfig); }

    QString settingsPath() const { return m_config.filePath(QStringLiteral("Reruri3.pref")); }

    QTemporaryDir m_config;
    QTemporaryDir m_files;
    QByteArray m_oldConfig;
};

// The operator's change to the script in the editor: a letter typed, then Control+S.
inline void typeALetterAndSave(StyledTextField *field)
{
    QTest::keyClick(field, Qt::Key_A);
    QApplication::processEvents();
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
}
