// The program's whole run, start to exit, inside this test process: the order
// of the start-up and exit steps, the state at the first application event,
// and the ways the control panel quits.
#include "../support/fakedialogs.h"
#include "core/controls.h"
#include "core/filetypes.h"
#include "core/picturecatalogue.h"
#include "core/startup.h"
#include "core/vars.h"
#include "core/xmlpreferences.h"
#include "panel/re3_ui.h"
#include "platform/application.h"
#include "platform/listbox.h"
#include "platform/statictext.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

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

    // Runs the program; `whenOpened` runs once the Open event is done.
    int runProgram(std::function<void()> whenOpened)
    {
        Startup::trace = [this, whenOpened](const QString &step) {
            m_steps << step;
            if (step == u"opened"_s)
                QTimer::singleShot(0, qApp, whenOpened);
            if (step == u"open"_s)
                checkStateAtFirstEvent();
        };
        static char name[] = "corvel";
        char *argv[] = {name, nullptr};
        return Startup::run(1, argv);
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
        // No window but the hidden control panel.
        const QWidgetList windows = QApplication::topLevelWidgets();
        ASSERT_EQ(windows.size(), 1);
        EXPECT_NE(qobject_cast<RE3_UI *>(windows.first()), nullptr);
        EXPECT_FALSE(windows.first()->isVisible());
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
    QStringList m_steps;
};

const QStringList kOrder = {u"initialised"_s, u"file types"_s, u"application"_s, u"default window"_s,
    u"event loop"_s, u"open"_s, u"opened"_s, u"event loop ended"_s, u"pictures released"_s,
    u"windows released"_s, u"globals released"_s, u"file types released"_s, u"settings released"_s};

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
                  "\t<key>Script1</key>\n\t<string>/scripts/one.rtf</string>\n"
                  "\t<key>Script3</key>\n\t<string>/scripts/three.rtf</string>\n");
    runProgram([&] {
        ListBox *list = RE3_UI::instance().UI_Scripts_List();
        ASSERT_EQ(list->rowCount(), 2);
        EXPECT_EQ(list->cell(0, 1), u"/scripts/one.rtf"_s);
        EXPECT_EQ(list->cell(1, 1), u"/scripts/three.rtf"_s);
        EXPECT_EQ(list->listIndex(), 0);
        RE3_UI::instance().close();
    });
}

// A damaged script count does not keep the start-up walking absent rows.
TEST_F(StartupTest, HugeStoredScriptCountRestoresWhatIsThere)
{
    writeSettings("\t<key>InitialRun</key>\n\t<false/>\n"
                  "\t<key>NumScripts</key>\n\t<integer>2147483647</integer>\n"
                  "\t<key>Script1</key>\n\t<string>/scripts/one.rtf</string>\n"
                  "\t<key>Script2</key>\n\t<string>/scripts/two.rtf</string>\n");
    runProgram([&] {
        ListBox *list = RE3_UI::instance().UI_Scripts_List();
        ASSERT_EQ(list->rowCount(), 2);
        EXPECT_EQ(list->cell(1, 1), u"/scripts/two.rtf"_s);
        EXPECT_EQ(XMLPreferences::GetPrefInteger(u"NumScripts"_s, 0), 2);
        RE3_UI::instance().close();
    });
}

// Rows whose keys are missing are skipped, however few keys the file holds.
TEST_F(StartupTest, SparseScriptKeysRestoreTheLastRow)
{
    writeSettings("\t<key>InitialRun</key>\n\t<false/>\n"
                  "\t<key>NumScripts</key>\n\t<integer>5</integer>\n"
                  "\t<key>Script5</key>\n\t<string>/scripts/five.rtf</string>\n");
    runProgram([&] {
        ListBox *list = RE3_UI::instance().UI_Scripts_List();
        ASSERT_EQ(list->rowCount(), 1);
        EXPECT_EQ(list->cell(0, 1), u"/scripts/five.rtf"_s);
        RE3_UI::instance().close();
    });
}

// Stored settings win over the defaults; Spacing is raised to at least 0.5.
TEST_F(StartupTest, StoredSettingsAreRead)
{
    writeSettings("\t<key>Spacing</key>\n\t<real>.25</real>\n"
                  "\t<key>DefaultDualScreen</key>\n\t<true/>\n"
                  "\t<key>KeyPause</key>\n\t<integer>36</integer>\n"
                  "\t<key>MouseExit</key>\n\t<integer>2</integer>\n");
    runProgram([&] {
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

} // namespace
