// The program's whole run, start to exit, inside this test process: the order
// of the start-up and exit steps, the state at the first application event,
// and the ways the control panel quits.
#include "../support/fakedialogs.h"
#include "../support/fakedisplaykit.h"
#include "../support/modalguard.h"
#include "../support/pipewatch.h"
#include "../support/programrun.h"
#include "../support/settingswrites.h"
#include "core/controls.h"
#include "core/filetypes.h"
#include "core/picturecatalogue.h"
#include "core/startup.h"
#include "core/vars.h"
#include "core/xmlpreferences.h"
#include "editor/editorfunctions.h"
#include "editor/re3_edit.h"
#include "library/libraryfunctions.h"
#include "panel/re3_screen_settings.h"
#include "panel/re3_splashscreen.h"
#include "panel/re3_ui.h"
#include "platform/application.h"
#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/controlbase.h"
#include "platform/listbox.h"
#include "platform/statictext.h"
#include "platform/timer.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }
    void TearDown() override { Startup::trace = nullptr; }

    // Runs the program; `whenOpened` runs once the control panel is shown, `atStep`
    // at every step of the run, `arguments` follow the program's name.
    int runProgram(std::function<void()> whenOpened, std::function<void(const QString &)> atStep = {},
        QList<QByteArray> arguments = {})
    {
        std::optional<ModalGuard::Expected<RE3_Screen_Settings>> confirmed;
        if (m_answerStartup)
            confirmed.emplace(ProgramRun::confirm);
        Startup::trace = [this, whenOpened, atStep](const QString &step) {
            m_steps << step;
            if (m_answerStartup)
                ProgramRun::answerStartup(step, whenOpened);
            if (step == u"open"_s)
                checkStateAtFirstEvent();
            if (atStep)
                atStep(step);
        };
        arguments.prepend("corvel");
        std::vector<char *> argv;
        for (QByteArray &argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        return Startup::run(int(arguments.size()), argv.data());
    }

    // A script path in a folder that exists (the file itself need not).
    QString scriptPath(const QString &name) const { return m_scripts.filePath(name); }
    QByteArray scriptEntry(int i, const QString &path) const
    {
        return "\t<key>Script" + QByteArray::number(i) + "</key>\n\t<string>" + path.toUtf8() + "</string>\n";
    }

    void checkStateAtFirstEvent()
    {
        // Every global still holds its initial value.
        EXPECT_EQ(VARS::CV_Margin, 10);
        EXPECT_EQ(VARS::CV_Spacing, 3.0);
        EXPECT_EQ(VARS::CV_JumpDelay, 20);
        EXPECT_EQ(VARS::CV_BGColor, Color(0));
        EXPECT_EQ(VARS::CV_FormerJumpY, 0);
        EXPECT_TRUE(VARS::CV_DualScreen);
        EXPECT_EQ(VARS::CV_Scrolling_Semaphore, nullptr);
        EXPECT_EQ(VARS::CV_TimerPic, nullptr);
        EXPECT_EQ(CONTROLS::CV_Key_Exit, 53);
        ASSERT_NE(FileTypes::pALL, nullptr);
        EXPECT_EQ(FileTypes::pALL->name, u"ALL"_s);
        EXPECT_TRUE(FileTypes::pALL->extensions.isEmpty());
        // No window but the hidden control panel (its menus' pop-up lists aside).
        QWidgetList windows = QApplication::topLevelWidgets();
        windows.removeIf([](const QWidget *window) { return window->windowType() == Qt::Popup; });
        ASSERT_EQ(windows.size(), 1);
        EXPECT_NE(qobject_cast<RE3_UI *>(windows.first()), nullptr);
        EXPECT_FALSE(windows.first()->isVisible());
        // Its controls have not opened: they take their values from settings not read yet.
        EXPECT_FALSE(RE3_UI::existing() && RE3_UI::existing()->isOpen());
    }

    // Writes the settings file the program will find: raw bytes as given.
    void writeSettingsFile(const QByteArray &bytes)
    {
        QFile file(m_config.filePath(u"Reruri3.pref"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A settings file holding the given entries.
    void writeSettings(const QByteArray &entries)
    {
        writeSettingsFile(
            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xmldict version=\"1.1\">\n") + entries
            + "</xmldict>\n");
    }

    QTemporaryDir m_config;
    QTemporaryDir m_scripts;
    QStringList m_steps;
    // Off: the test answers the screen-settings dialog and the splash itself.
    bool m_answerStartup = true;
};

const QStringList kOrder = {u"initialised"_s, u"file types"_s, u"application"_s, u"default window"_s,
    u"event loop"_s, u"open"_s, u"screen settings"_s, u"opened"_s, u"control panel shown"_s,
    u"event loop ended"_s, u"pictures released"_s, u"windows released"_s, u"globals released"_s,
    u"file types released"_s, u"settings released"_s};

TEST_F(StartupTest, StartsAndExitsInOrderAndQuitsWithZeroWhenTheControlPanelCloses)
{
    bool checked = false;
    QByteArray writtenAtOpen;
    const int code = runProgram([&] {
        // The Open event has read the settings (none: defaults) and labelled the version.
        EXPECT_EQ(VARS::CV_Margin, 0);
        EXPECT_EQ(VARS::CV_Spacing, 1.0);
        EXPECT_EQ(VARS::CV_JumpDelay, 1);
        EXPECT_EQ(VARS::CV_BGColor, Color::RGB(0, 0, 255));
        EXPECT_FALSE(VARS::CV_DualScreen);
        EXPECT_TRUE(VARS::CV_AutoResolution);
        EXPECT_TRUE(VARS::CV_FullScreen);
        EXPECT_EQ(VARS::CV_FormerJumpY, -1);
        EXPECT_NE(VARS::CV_Scrolling_Semaphore, nullptr);
        ASSERT_NE(VARS::CV_TimerPic, nullptr);
        EXPECT_EQ(VARS::CV_TimerPic->width(), 80);
        EXPECT_EQ(VARS::CV_TimerPic->height(), 40);
        EXPECT_NE(VARS::CV_TimerGraphics, nullptr);
        RE3_UI &ui = RE3_UI::instance();
        EXPECT_EQ(ui.windowTitle(), u"Corvel"_s);
        EXPECT_EQ(ui.control<StaticText>(u"UI_Help_Version_Label"_s)->text(), u"Corvel 3.0.2"_s);
        EXPECT_FALSE(ui.control<StaticText>(u"UI_About_NK"_s)->isVisibleTo(&ui));
        EXPECT_TRUE(ui.isVisible());
        // The first run added the demo script and selected it.
        ListBox *list = ui.UI_Scripts_List();
        ASSERT_EQ(list->rowCount(), 1);
        EXPECT_EQ(list->cell(0, 0), u"Quick_Start"_s);
        EXPECT_TRUE(list->cell(0, 1).endsWith(u"/Demos/Quick_Start"_s));
        EXPECT_EQ(list->listIndex(), 0);
        // Something is cached, so the exit has pictures to release.
        EXPECT_NE(UI_BG(), nullptr);
        // The first run stored its flag, which created the settings file.
        QFile settings(m_config.filePath(u"Reruri3.pref"_s));
        EXPECT_TRUE(settings.open(QIODevice::ReadOnly));
        writtenAtOpen = settings.readAll();
        EXPECT_TRUE(writtenAtOpen.contains("<key>InitialRun</key>\n\t<false/>"));
        checked = true;
        ui.close();
    });
    EXPECT_TRUE(checked);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(m_steps, kOrder);

    // Everything that held an object is released; nothing was written at exit.
    for (const auto &entry : PictureCatalogue::entries())
        EXPECT_FALSE(PictureCatalogue::isLoaded(entry.number)) << entry.number;
    EXPECT_EQ(VARS::CV_TimerPic, nullptr);
    EXPECT_EQ(VARS::CV_TimerGraphics, nullptr);
    EXPECT_EQ(VARS::CV_Scrolling_Semaphore, nullptr);
    EXPECT_TRUE(VARS::CV_Version.isEmpty());
    EXPECT_EQ(FileTypes::pALL, nullptr);
    EXPECT_EQ(XMLPreferences::prefs, nullptr);
    EXPECT_EQ(XMLPreferences::prefFile, nullptr);
    QFile settings(m_config.filePath(u"Reruri3.pref"_s));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_EQ(settings.readAll(), writtenAtOpen);
}

// The Exit button quits only when the mouse is released inside it.
TEST_F(StartupTest, ExitButtonQuitsOnlyOnAReleaseInside)
{
    bool stillRunning = false;
    const int code = runProgram([&] {
        auto *exitButton = RE3_UI::instance().findChild<QWidget *>(u"UI_Exit_Btn"_s);
        ASSERT_NE(exitButton, nullptr);
        QTest::mousePress(exitButton, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(exitButton, Qt::LeftButton, {}, QPoint(120, 10)); // outside
        QTimer::singleShot(0, qApp, [&, exitButton] {
            stillRunning = true;
            QTest::mousePress(exitButton, Qt::LeftButton, {}, QPoint(10, 10));
            QTest::mouseRelease(exitButton, Qt::LeftButton, {}, QPoint(87, 62)); // inside
        });
    });
    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(code, 0);
}

// Windows owned by another window (child windows, tooltips, popups) are
// top-level too; the exit deletes each window exactly once.
TEST_F(StartupTest, ExitDeletesWindowsOwnedByOtherWindowsOnce)
{
    QPointer<QWidget> owned;
    QPointer<QWidget> ownedByOwned;
    const int code = runProgram([&] {
        RE3_UI &ui = RE3_UI::instance();
        owned = new QWidget(&ui, Qt::Window);
        ownedByOwned = new QWidget(owned, Qt::Tool);
        owned->show();
        ownedByOwned->show();
        ASSERT_GE(QApplication::topLevelWidgets().size(), 3);
        Application::Quit(0);
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(m_steps, kOrder);
    EXPECT_TRUE(owned.isNull());
    EXPECT_TRUE(ownedByOwned.isNull());
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

// A settings file that is not XML leaves the defaults and reports once.
TEST_F(StartupTest, BadSettingsFileLeavesDefaults)
{
    writeSettingsFile(QByteArray("\x00\x01 not xml at all <<<", 22));
    FakeDialogs::Installed dialogs;
    runProgram([&] {
        EXPECT_EQ(VARS::CV_FontSize, 100);
        EXPECT_EQ(VARS::CV_CueColor, Color::RGB(0, 200, 255));
        RE3_UI::instance().close();
    });
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_TRUE(dialogs->messages.first().startsWith(u"Error Parsing the Preference File!!"_s));
}

// A second start restores the stored list and selection, without the demo
// (rows whose path is empty are skipped).
TEST_F(StartupTest, SecondStartRestoresTheStoredListWithoutTheDemo)
{
    writeSettings("\t<key>InitialRun</key>\n\t<false/>\n"
                  "\t<key>NumScripts</key>\n\t<integer>3</integer>\n"
                  "\t<key>SelectedScript</key>\n\t<integer>0</integer>\n"
        + scriptEntry(1, scriptPath(u"one.rtf"_s)) + scriptEntry(3, scriptPath(u"three.rtf"_s)));
    runProgram([&] {
        ListBox *list = RE3_UI::instance().UI_Scripts_List();
        ASSERT_EQ(list->rowCount(), 2);
        EXPECT_EQ(list->cell(0, 1), scriptPath(u"one.rtf"_s));
        EXPECT_EQ(list->cell(1, 1), scriptPath(u"three.rtf"_s));
        EXPECT_EQ(list->listIndex(), 0);
        RE3_UI::instance().close();
    });
}

// A damaged script count does not keep the start-up walking absent rows.
TEST_F(StartupTest, HugeStoredScriptCountRestoresWhatIsThere)
{
    writeSettings("\t<key>InitialRun</key>\n\t<false/>\n"
                  "\t<key>NumScripts</key>\n\t<integer>2147483647</integer>\n"
        + scriptEntry(1, scriptPath(u"one.rtf"_s)) + scriptEntry(2, scriptPath(u"two.rtf"_s)));
    runProgram([&] {
        ListBox *list = RE3_UI::instance().UI_Scripts_List();
        ASSERT_EQ(list->rowCount(), 2);
        EXPECT_EQ(list->cell(1, 1), scriptPath(u"two.rtf"_s));
        EXPECT_EQ(XMLPreferences::GetPrefInteger(u"NumScripts"_s, 0), 2);
        RE3_UI::instance().close();
    });
}

// Rows whose keys are missing are skipped, however few keys the file holds.
TEST_F(StartupTest, SparseScriptKeysRestoreTheLastRow)
{
    writeSettings("\t<key>InitialRun</key>\n\t<false/>\n"
                  "\t<key>NumScripts</key>\n\t<integer>5</integer>\n"
        + scriptEntry(5, scriptPath(u"five.rtf"_s)));
    runProgram([&] {
        ListBox *list = RE3_UI::instance().UI_Scripts_List();
        ASSERT_EQ(list->rowCount(), 1);
        EXPECT_EQ(list->cell(0, 1), scriptPath(u"five.rtf"_s));
        RE3_UI::instance().close();
    });
}

// Stored settings win over the defaults; Spacing is raised to at least 0.5.
TEST_F(StartupTest, StoredSettingsAreRead)
{
    writeSettings("\t<key>Spacing</key>\n\t<real>.25</real>\n"
                  "\t<key>DefaultDualScreen</key>\n\t<true/>\n"
                  "\t<key>KeyPause</key>\n\t<integer>36</integer>\n"
                  "\t<key>MouseExit</key>\n\t<integer>2</integer>\n"
                  "\t<key>DefaultScreenSettingsSet</key>\n\t<true/>\n");
    runProgram([&] {
        EXPECT_TRUE(VARS::CV_DefaultScreenSettingsSet);
        EXPECT_EQ(VARS::CV_Spacing, 0.5);
        EXPECT_TRUE(VARS::CV_DefaultDualScreen);
        EXPECT_TRUE(VARS::CV_DualScreen);
        EXPECT_EQ(CONTROLS::CV_Key_Pause, 36);
        EXPECT_EQ(CONTROLS::CV_Mouse_Exit, 2);
        EXPECT_EQ(CONTROLS::CV_Key_Exit, 53);
        EXPECT_TRUE(CONTROLS::CV_MouseControlsInited);
        RE3_UI::instance().close();
    });
}

// The line spacing is raised to at least 0.5, whatever number the file holds.
TEST_F(StartupTest, StoredSpacingHasAFloor)
{
    const struct
    {
        const char *stored;
        double read;
    } cases[] = {{".25", 0.5}, {"NAN", 0.5}, {"-INF", 0.5}, {".5", 0.5}, {"2.0", 2.0}};
    for (const auto &c : cases) {
        writeSettings(QByteArray("\t<key>Spacing</key>\n\t<real>") + c.stored + "</real>\n");
        runProgram([&] {
            EXPECT_EQ(VARS::CV_Spacing, c.read) << c.stored;
            RE3_UI::instance().close();
        });
    }
}

// A message box at start-up (a setting stored with another kind) is answered
// in the real dialog, and the program goes on: nothing but Quit ends it, also
// while the box is the only window on the screen.
TEST_F(StartupTest, AnsweredStartUpMessageLeavesTheProgramRunning)
{
    writeSettings("\t<key>InitialRun</key>\n\t<false/>\n\t<key>FontColor</key>\n\t<string>white</string>\n");
    QStringList answered;
    const ModalGuard::Expected<QMessageBox> boxes([&](QMessageBox &box) {
        answered << box.text();
        QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
    });
    bool stillRunning = false;
    const int code = runProgram([&] {
        EXPECT_TRUE(RE3_UI::instance().isVisible());
        EXPECT_EQ(VARS::CV_FontColor, Color::RGB(255, 255, 255));
        QTimer::singleShot(50, qApp, [&] {
            stillRunning = true;
            RE3_UI::instance().close();
        });
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(stillRunning);
    ASSERT_EQ(answered.size(), 1);
    EXPECT_TRUE(answered.first().endsWith(u"Key: FontColor"_s)) << answered.first().toStdString();
}

// The control panel's controls open after the Open event has read the
// settings, so a control that takes a stored value at its Open gets it.
TEST_F(StartupTest, PanelControlsOpenWithTheStoredSettings)
{
    writeSettings("\t<key>InitialRun</key>\n\t<false/>\n\t<key>Spacing</key>\n\t<real>2.5</real>\n"
                  "\t<key>KeyPause</key>\n\t<integer>36</integer>\n");
    bool opened = false;
    double spacingAtOpen = 0;
    qint32 pauseKeyAtOpen = 0;
    runProgram(
        [&] {
            EXPECT_TRUE(opened);
            EXPECT_EQ(spacingAtOpen, 2.5);
            EXPECT_EQ(pauseKeyAtOpen, 36);
            RE3_UI::instance().close();
        },
        [&](const QString &step) {
            if (step != u"open"_s)
                return;
            // A control of the panel that, like the pages' controls, reads the globals at its Open.
            auto *probe = new StaticText(QString(), &RE3_UI::instance());
            probe->onOpen = [&] {
                opened = true;
                spacingAtOpen = VARS::CV_Spacing;
                pauseKeyAtOpen = CONTROLS::CV_Key_Pause;
            };
        });
}

// A settings file that cannot be read is kept beside under ".unreadable"
// before the defaults are written over it; a later damaged file replaces the
// older copy, and a readable one leaves the copy alone.
TEST_F(StartupTest, UnreadableSettingsFileIsKeptBeforeItIsReplaced)
{
    const QString copy = m_config.filePath(u"Reruri3.pref.unreadable"_s);
    const QByteArray damaged[] = {QByteArray("\x00\x01 not xml at all <<<", 22),
        "<xmldict version=\"1.1\">\n\t<key>NumScripts</key>\n\t<integer>3</int"};
    for (const QByteArray &bytes : damaged) {
        writeSettingsFile(bytes);
        FakeDialogs::Installed dialogs;
        runProgram([] { RE3_UI::instance().close(); });
        QFile kept(copy);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), bytes);
        // The first-run flag was written in place of the damaged file.
        QFile settings(m_config.filePath(u"Reruri3.pref"_s));
        ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
        EXPECT_TRUE(settings.readAll().contains("<key>InitialRun</key>\n\t<false/>"));
    }
    runProgram([] { RE3_UI::instance().close(); });
    QFile kept(copy);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged[1]);
}

// A named pipe as the settings file holds nothing up: the program starts with
// the defaults and reports it once; its first write (the first-run flag) moves
// the pipe aside as the unreadable copy and puts a file in its place.
TEST_F(StartupTest, NamedPipeAsTheSettingsFileIsReportedThenMovedAside)
{
    const QString settings = m_config.filePath(u"Reruri3.pref"_s);
    const QString copy = m_config.filePath(u"Reruri3.pref.unreadable"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
    FakeDialogs::Installed dialogs;
    const NonRegularFiles::PipeWatchdog deadline({settings, copy}, std::chrono::seconds(60));
    int fontSize = 0;
    runProgram([&] {
        fontSize = VARS::CV_FontSize;
        RE3_UI::instance().close();
    });
    EXPECT_FALSE(deadline.fired()) << "the start waited for a writer";
    EXPECT_EQ(fontSize, 100);
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_TRUE(dialogs->messages.first().startsWith(u"Error Parsing the Preference File!!"_s));
    struct stat kept = {};
    EXPECT_TRUE(::lstat(QFile::encodeName(copy).constData(), &kept) == 0 && S_ISFIFO(kept.st_mode))
        << "the pipe is kept beside";
    QFile written(settings);
    ASSERT_TRUE(QFileInfo(settings).isFile());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("<key>InitialRun</key>\n\t<false/>"));
}

// A settings file far larger than any (1 GiB of settings, sparse here) holds
// nothing up: it is reported once, with its size, and never read, the defaults are used, and
// the first write (the first-run flag) moves it aside, not copied, and puts a
// new file in its place.
TEST_F(StartupTest, AGiantSettingsFileIsNotReadButMovedAside)
{
    const QString settings = m_config.filePath(u"Reruri3.pref"_s);
    const QString copy = m_config.filePath(u"Reruri3.pref.unreadable"_s);
    writeSettings("\t<key>FontSize</key>\n\t<integer>50</integer>\n");
    ASSERT_TRUE(QFile::resize(settings, qint64(1) << 30));
    struct stat before = {};
    ASSERT_EQ(::stat(QFile::encodeName(settings).constData(), &before), 0);
    FakeDialogs::Installed dialogs;
    ReadCount reads(settings);
    ASSERT_TRUE(reads.isWatching());
    int fontSize = 0;
    runProgram([&] {
        fontSize = VARS::CV_FontSize;
        RE3_UI::instance().close();
    });
    EXPECT_EQ(reads.count(), 0) << "the file was read";
    EXPECT_EQ(fontSize, 100);
    // Told with its size and where it goes, not as a file of the wrong type.
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_TRUE(dialogs->messages.first().startsWith(
        u"The settings file \u201C%1\u201D was not read: it holds 1,073,741,824 bytes"_s.arg(settings)));
    EXPECT_TRUE(dialogs->messages.first().contains(u"moved to \u201C%1\u201D"_s.arg(copy)));
    struct stat kept = {};
    ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &kept), 0);
    EXPECT_EQ(kept.st_ino, before.st_ino) << "moved aside, not copied";
    EXPECT_EQ(kept.st_size, qint64(1) << 30);
    QFile written(settings);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_LT(written.size(), 4096);
    EXPECT_TRUE(written.readAll().contains("<key>InitialRun</key>\n\t<false/>"));
}

// Restoring the list stores nothing when it comes back as stored, and stores
// it once when a script dropped out (its folder is gone): never once per row.
TEST_F(StartupTest, RestoringTheListWritesTheSettingsOnlyWhenItChanged)
{
    const QString gone = m_scripts.filePath(u"gone/two.rtf"_s);
    const struct
    {
        QStringList stored;
        QStringList restored;
        int writes;
    } cases[] = {
        {{scriptPath(u"one.rtf"_s), scriptPath(u"two.rtf"_s), scriptPath(u"three.rtf"_s)},
            {scriptPath(u"one.rtf"_s), scriptPath(u"two.rtf"_s), scriptPath(u"three.rtf"_s)}, 0},
        {{scriptPath(u"one.rtf"_s), gone, scriptPath(u"three.rtf"_s)},
            {scriptPath(u"one.rtf"_s), scriptPath(u"three.rtf"_s)}, 1},
    };
    for (const auto &c : cases) {
        // Screen defaults confirmed: no dialog, whose OK writes the file too.
        QByteArray entries
            = "\t<key>InitialRun</key>\n\t<false/>\n\t<key>DefaultScreenSettingsSet</key>\n\t<true/>\n"
              "\t<key>NumScripts</key>\n\t<integer>"
            + QByteArray::number(c.stored.size())
            + "</integer>\n\t<key>SelectedScript</key>\n\t<integer>0</integer>\n";
        for (int i = 0; i < c.stored.size(); ++i)
            entries += scriptEntry(i + 1, c.stored[i]);
        writeSettings(entries);
        SettingsWrites writes(m_config.path());
        int writesAtOpen = -1;
        runProgram([&] {
            writesAtOpen = writes.count();
            ListBox *list = RE3_UI::instance().UI_Scripts_List();
            QStringList rows;
            for (int i = 0; i < list->rowCount(); ++i)
                rows << list->cell(i, 1);
            EXPECT_EQ(rows, c.restored);
            EXPECT_EQ(list->listIndex(), 0);
            RE3_UI::instance().close();
        });
        EXPECT_EQ(writesAtOpen, c.writes) << c.stored.join(u' ').toStdString();
        // What the file holds now restores the same list.
        XMLPreferences::InitPrefFile(u"Reruri3.pref"_s);
        EXPECT_EQ(XMLPreferences::GetPrefInteger(u"NumScripts"_s, -1), c.restored.size());
        EXPECT_EQ(XMLPreferences::GetPrefString(u"Script2"_s, QString()), c.restored[1]);
        XMLPreferences::release();
    }
}

// The program takes no command-line arguments: Qt's own (here -reverse) are
// not applied either.
TEST_F(StartupTest, CommandLineArgumentsReachNeitherTheProgramNorQt)
{
    Qt::LayoutDirection direction = Qt::RightToLeft;
    runProgram(
        [&] {
            direction = QGuiApplication::layoutDirection();
            RE3_UI::instance().close();
        },
        {}, {"-reverse"});
    EXPECT_EQ(direction, Qt::LeftToRight);
}

// A termination signal while the editor holds the display in the prompt mode
// ends the run through the normal quit, with the display's mode given back.
TEST_F(StartupTest, TerminationSignalQuitsAndGivesTheDisplayItsModeBack)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        FakeDisplayKit kit;
        const std::shared_ptr<FakeDisplay> display = kit.addDisplay(1024, 768);
        kit.addDisplay(1280, 1024);
        const DisplayMode original = *display->currentMode();
        writeSettings("\t<key>InitialRun</key>\n\t<false/>\n\t<key>AutoResolution</key>\n\t<true/>\n");
        FakeDialogs::Installed dialogs;
        bool editing = false;
        m_steps.clear();
        const int code = runProgram([&] {
            FUNCTIONS::LoadScript();
            FUNCTIONS::ShowEdit();
            editing = RE3_Edit::existing() && RE3_Edit::existing()->isVisible();
            ::kill(::getpid(), signal);
        });
        EXPECT_EQ(code, 0) << signal;
        EXPECT_TRUE(editing);
        EXPECT_EQ(m_steps, kOrder);
        ASSERT_EQ(display->switches.size(), 2u) << signal;
        EXPECT_NE(display->switches.front(), original);
        EXPECT_EQ(display->switches.back(), original);
        EXPECT_EQ(display->currentMode(), original);
    }
}

// A termination signal that the event loop cannot take up, the loop being
// stuck, still ends the process: after a short grace, or at once on a second
// signal; the display gets its mode back first, from the watchdog's thread,
// and an attempt at that which hangs does not keep the process alive.
TEST_F(StartupTest, StuckLoopStillEndsOnTerminationSignalsWithTheDisplayModeBack)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        const char *what;
        std::chrono::milliseconds grace;
        std::vector<int> sent;
        bool restoreHangs;
    };
    const Case cases[] = {
        {"one signal, not taken up in time", std::chrono::milliseconds(200), {SIGTERM}, false},
        {"a second signal", std::chrono::minutes(10), {SIGTERM, SIGINT}, false},
        {"the restore hangs", std::chrono::milliseconds(200), {SIGHUP}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto stuckRun = [&] {
            FakeDisplayKit kit;
            const std::shared_ptr<FakeDisplay> display = kit.addDisplay(1024, 768);
            const DisplayMode original = *display->currentMode();
            display->fromAnyThread = [&](const DisplayMode &mode) {
                // Told on stderr, which the death test reads.
                std::fprintf(stderr, "restoring %dx%d from %s\n", mode.width, mode.height,
                    mode == original ? "the prompt mode" : "?");
                std::fflush(stderr);
                while (c.restoreHangs)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                return true;
            };
            writeSettings("\t<key>InitialRun</key>\n\t<false/>\n\t<key>AutoResolution</key>\n\t<true/>\n");
            FakeDialogs::Installed dialogs;
            Application::setTerminationGrace(c.grace);
            runProgram([&] {
                FUNCTIONS::LoadScript();
                FUNCTIONS::ShowEdit();
                if (display->currentMode() == original)
                    std::_Exit(2); // never left the operator's mode: nothing to give back
                for (const int signal : c.sent)
                    ::kill(::getpid(), signal);
                // The loop is stuck from here on; a minute is far beyond any grace.
                QDeadlineTimer stuck(std::chrono::minutes(1));
                while (!stuck.hasExpired())
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                std::_Exit(3);
            });
            std::_Exit(4);
        };
        EXPECT_EXIT(
            stuckRun(), ::testing::KilledBySignal(c.sent.back()), "restoring 1024x768 from the prompt mode");
    }
}

// --- The screen defaults and the splash ---------------------------------------

// A first start asks for the screen defaults in a modal dialog over the hidden
// control panel; OK stores them and the splash stands 2.5 s over the panel's
// place before the panel appears with the focus. The next start asks nothing.
// The splash's time is the program's: from the start of its own countdown,
// which ran for a while before the test first sees the splash (long, on a
// busy machine), to its hand-over to the panel.
TEST_F(StartupTest, FirstStartAsksForScreenDefaultsThenSplashesThenShowsThePanel)
{
    m_answerStartup = false;
    constexpr int splashTime = 2500;
    QElapsedTimer sinceSeen;
    qint64 ranBeforeSeen = 0;
    qint64 splashStood = -1;
    // Started with the splash's countdown, due at twice its time: a splash
    // that is still up when it fires stood far too long. Timers that are
    // both due fire in the order of their deadlines, so a busy machine that
    // holds both back still closes the splash first.
    QTimer outstayed;
    outstayed.setSingleShot(true);
    outstayed.setTimerType(Qt::PreciseTimer);
    QObject::connect(&outstayed, &QTimer::timeout, &outstayed, [] {
        const RE3_SplashScreen *splash = RE3_SplashScreen::existing();
        EXPECT_FALSE(splash && splash->isVisible()) << "the splash stood more than twice its time";
    });
    bool asked = false;
    const ModalGuard::Expected<RE3_Screen_Settings> screenSettings([&](RE3_Screen_Settings &dialog) {
        asked = true;
        EXPECT_EQ(RE3_Screen_Settings::existing(), &dialog);
        const RE3_UI &ui = RE3_UI::instance();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
        EXPECT_FALSE(ui.isVisible());
        EXPECT_EQ(dialog.left() - ui.left(), 19);
        EXPECT_EQ(dialog.top() - ui.top(), 16);
        EXPECT_EQ(dialog.control<Canvas>(u"SS_AutoResolution_Option"_s)->backdrop(), CheckBoxDown());
        EXPECT_EQ(dialog.control<Canvas>(u"SS_FullScreen_Option"_s)->backdrop(), CheckBoxDown());
        EXPECT_EQ(dialog.control<Canvas>(u"SS_DualScreen_Option"_s)->backdrop(), CheckBoxUp());
        ProgramRun::confirm(dialog);
    });
    const auto atStep = [&](const QString &step) {
        if (step == u"opened"_s) {
            RE3_SplashScreen *splash = RE3_SplashScreen::existing();
            ASSERT_NE(splash, nullptr);
            const RE3_UI &ui = RE3_UI::instance();
            EXPECT_TRUE(splash->isVisible());
            EXPECT_FALSE(ui.isVisible());
            EXPECT_EQ(splash->size(), QSize(371, 199));
            EXPECT_EQ(splash->left() - ui.left(), 134);
            EXPECT_EQ(splash->top() - ui.top(), 117);
            EXPECT_EQ(splash->backdrop(), Splash_CV());
            const Timer &timer = *splash->Splash_Timer();
            EXPECT_EQ(timer.mode(), int(Timer::Single));
            EXPECT_EQ(timer.period(), splashTime);
            const int remaining = timer.remainingTime();
            sinceSeen.start();
            ASSERT_GE(remaining, 0);
            ranBeforeSeen = timer.period() - remaining;
            outstayed.start(int(std::max<qint64>(0, 2 * splashTime - ranBeforeSeen)));
        } else if (step == u"control panel shown"_s) {
            splashStood = ranBeforeSeen + sinceSeen.elapsed();
            outstayed.stop();
            QTimer::singleShot(0, qApp, [] {
                EXPECT_EQ(RE3_SplashScreen::existing(), nullptr);
                EXPECT_TRUE(RE3_UI::instance().isVisible());
                EXPECT_TRUE(QTest::qWaitForWindowActive(&RE3_UI::instance(), 30000));
                RE3_UI::instance().close();
            });
        }
    };
    EXPECT_EQ(runProgram([] {}, atStep), 0);
    EXPECT_TRUE(asked);
    // Both clocks count whole milliseconds: each may lose one.
    EXPECT_GE(splashStood, splashTime - 2);
    XMLPreferences::InitPrefFile(u"Reruri3.pref"_s);
    EXPECT_TRUE(XMLPreferences::GetPrefBoolean(u"DefaultScreenSettingsSet"_s, false));
    EXPECT_TRUE(XMLPreferences::GetPrefBoolean(u"DefaultAutoResolution"_s, false));
    EXPECT_TRUE(XMLPreferences::GetPrefBoolean(u"DefaultFullScreen"_s, false));
    EXPECT_FALSE(XMLPreferences::GetPrefBoolean(u"DefaultDualScreen"_s, true));
    XMLPreferences::release();

    m_answerStartup = true;
    m_steps.clear();
    EXPECT_EQ(runProgram([] { RE3_UI::instance().close(); }), 0);
    EXPECT_FALSE(m_steps.contains(u"screen settings"_s));
    EXPECT_TRUE(m_steps.contains(u"control panel shown"_s));
}

// Its close box keeps the toggles but confirms nothing: the program goes on
// to the control panel, and the next start asks again.
TEST_F(StartupTest, ClosingTheScreenSettingsDialogKeepsTogglesAndAsksAgainNextStart)
{
    m_answerStartup = false;
    const ModalGuard::Expected<RE3_Screen_Settings> screenSettings([](RE3_Screen_Settings &dialog) {
        auto *dual = dialog.control<Canvas>(u"SS_DualScreen_Option"_s);
        QTest::mouseClick(
            dialog.windowHandle(), Qt::LeftButton, {}, windowRect(dual).topLeft() + QPoint(8, 8));
        dialog.close();
    });
    const auto atStep = [&](const QString &step) {
        ProgramRun::answerStartup(step, [] { RE3_UI::instance().close(); });
    };
    EXPECT_EQ(runProgram([] {}, atStep), 0);
    EXPECT_TRUE(m_steps.contains(u"control panel shown"_s));
    XMLPreferences::InitPrefFile(u"Reruri3.pref"_s);
    EXPECT_FALSE(XMLPreferences::GetPrefBoolean(u"DefaultScreenSettingsSet"_s, false));
    EXPECT_TRUE(XMLPreferences::GetPrefBoolean(u"DefaultDualScreen"_s, false));
    EXPECT_TRUE(XMLPreferences::GetPrefBoolean(u"DualScreen"_s, false));
    XMLPreferences::release();

    m_answerStartup = true;
    m_steps.clear();
    EXPECT_EQ(runProgram([] { RE3_UI::instance().close(); }), 0);
    EXPECT_TRUE(m_steps.contains(u"screen settings"_s));
}

// The window system may close the splash before its time (it has no close box
// of its own): the control panel still appears and the program runs on.
TEST_F(StartupTest, SplashClosedEarlyStillHandsOverToThePanel)
{
    m_answerStartup = false;
    bool shown = false;
    QMetaObject::Connection unseen;
    const auto confirmed = ProgramRun::confirmScreenSettings();
    const auto atStep = [&](const QString &step) {
        if (step == u"opened"_s) {
            QTimer::singleShot(0, qApp, [&] {
                // A program left with no window would run unseen: once it has
                // nothing left to do and shows no window, end it, failed.
                unseen = QObject::connect(QAbstractEventDispatcher::instance(),
                    &QAbstractEventDispatcher::aboutToBlock, qApp, [] {
                        const QWidgetList windows = QApplication::topLevelWidgets();
                        if (std::ranges::none_of(windows, &QWidget::isVisible))
                            Application::Quit(1);
                    });
                RE3_SplashScreen::instance().close();
            });
        } else if (step == u"control panel shown"_s) {
            QObject::disconnect(unseen);
            shown = true;
            QTimer::singleShot(0, qApp, [] {
                QTest::qWait(50);
                EXPECT_EQ(RE3_SplashScreen::existing(), nullptr);
                EXPECT_TRUE(RE3_UI::instance().isVisible());
                RE3_UI::instance().close();
            });
        }
    };
    EXPECT_EQ(runProgram([] {}, atStep), 0);
    EXPECT_TRUE(shown);
}

} // namespace
