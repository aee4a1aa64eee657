#pragma once
// Test helpers shared by the hand-over, screen-assignment and switching tests:
// a clean slate of windows and globals before each test, and programs that
// run on a screen layout of their own.

#include "../support/fakedisplaykit.h"
#include "core/controls.h"
#include "core/vars.h"
#include "editor/editorfunctions.h"
#include "editor/re3_edit.h"
#include "library/libraryfunctions.h"
#include "panel/re3_ui.h"
#include "platform/canvas.h"
#include "platform/screens.h"
#include "prompt/promptfunctions.h"
#include "prompt/re3_prompt.h"
#include "prompt/re3_prompt2.h"
#include "prompt/re3_wait_screen.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryFile>
#include <QTest>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace TestWindows {

// Closes the editor and the stand-by window (the next use builds fresh ones),
// hides the prompt windows and gives every global its initial value.
inline void reset()
{
    if (RE3_Edit *edit = RE3_Edit::existing())
        edit->close();
    if (RE3_Wait_Screen *wait = RE3_Wait_Screen::existing())
        wait->close();
    if (RE3_Prompt *prompt = RE3_Prompt::existing())
        prompt->setVisible(false);
    if (RE3_Prompt2 *prompt2 = RE3_Prompt2::existing())
        prompt2->setVisible(false);
    QApplication::processEvents();
    // The control panel exists for the whole run: made now, its Open does
    // not rewrite the globals in the middle of a test.
    RE3_UI::instance();
    VARS::initialise();
    CONTROLS::initialise();
    // The windows that stay for the run publish their surfaces again, as
    // their resize handlers did when they were made.
    if (RE3_Prompt *prompt = RE3_Prompt::existing()) {
        VARS::CV_PrompterGraphics = prompt->CV_Canvas()->graphicsPtr();
        VARS::CV_BufferGraphics = VARS::CV_PrompterGraphics;
        VARS::CV_PrompterWidth = prompt->CV_Canvas()->width();
        VARS::CV_PrompterHeight = prompt->CV_Canvas()->height();
    }
    if (RE3_Prompt2 *prompt2 = RE3_Prompt2::existing()) {
        VARS::CV_PrompterGraphics2 = prompt2->CV_Canvas2()->graphicsPtr();
        VARS::CV_BufferGraphics2 = prompt2->CV_Canvas2()->fittedGraphicsPtr();
    }
}

// Lets queued activations and paints happen.
inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QTest::qWait(1);
    }
}

// A fixture on a clean slate: a windowed editor, dual-screen mode with the
// operator on screen 0 and the second display 1, no display-mode switches.
class Fixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        reset();
        VARS::CV_FullScreen = false;
        VARS::CV_DualScreen = true;
        VARS::CV_AutoResolution = false;
        VARS::CV_Screen1 = 0;
        VARS::CV_Screen2 = 1;
    }
    void TearDown() override { reset(); }
};

// One case of screen assignment: where the control panel stands and the
// operator's and second display that follow.
struct AssignmentCase
{
    QRect panel;
    int screen1;
    int screen2;
};

// Runs the assignment for each case; with several displays dual-screen mode
// stays on, with one (`dualScreen` false) it is off for the run.
inline void expectAssignments(std::initializer_list<AssignmentCase> cases, bool dualScreen = true)
{
    for (const AssignmentCase &c : cases) {
        SCOPED_TRACE(::testing::Message() << "panel at " << c.panel.x() << ", " << c.panel.y());
        VARS::CV_DualScreen = true;
        VARS::CV_Screen1 = 7;
        VARS::CV_Screen2 = 7;
        RE3_UI::instance().setBounds(c.panel);
        FUNCTIONS::DetermineScreenPriority();
        EXPECT_EQ(VARS::CV_Screen1, c.screen1);
        EXPECT_EQ(VARS::CV_Screen2, c.screen2);
        EXPECT_EQ(VARS::CV_DualScreen, dualScreen);
    }
}

// Mirrored outputs, `display` and `mirror` of `kit`, are one display: with
// full screen and automatic resolution on, the editor and the prompt stand
// alone on it in the prompt mode, switched through the display's own kit
// display (which switches its mirrors with it), no window of the talent's
// shows, and leaving gives the display its mode back.
inline void expectAloneOnTheMirroredDisplay(FakeDisplayKit &kit, int display, int mirror)
{
    VARS::CV_FullScreen = true;
    VARS::CV_AutoResolution = true;
    RE3_UI::instance().setBounds(100, 100, 640, 480);
    FUNCTIONS::DetermineScreenPriority();
    ASSERT_FALSE(VARS::CV_DualScreen);
    ASSERT_EQ(VARS::CV_Display, kit.displays[size_t(display)]);
    ASSERT_NE(VARS::CV_OriginalResolution, nullptr);

    FUNCTIONS::ShowEdit();
    ASSERT_EQ(kit.displays[size_t(display)]->switches.size(), 1u);
    EXPECT_EQ(kit.displays[size_t(display)]->switches.back().width, 800);
    EXPECT_TRUE(kit.displays[size_t(mirror)]->switches.empty())
        << "the mirror is switched by the display's own switch";
    EXPECT_EQ(RE3_Edit::instance().geometry(), Screens::bounds(display));
    EXPECT_FALSE(RE3_Wait_Screen::instance().isVisible());
    FUNCTIONS::ShowPrompt();
    EXPECT_TRUE(RE3_Prompt::instance().isVisible());
    EXPECT_EQ(RE3_Prompt::instance().geometry(), Screens::bounds(display));
    EXPECT_FALSE(RE3_Prompt2::instance().isVisible());
    EXPECT_FALSE(RE3_Wait_Screen::instance().isVisible());
    FUNCTIONS::ShowEdit();
    FUNCTIONS::RestoreDisplayMode();
    EXPECT_EQ(kit.displays[size_t(display)]->currentMode(), *VARS::CV_OriginalResolution);
    EXPECT_TRUE(kit.displays[size_t(mirror)]->switches.empty());
}

// For run_*.cpp programs: the application object on the offscreen platform
// with the screens given as offscreen-config JSON, made before the tests run.
class ScreenLayout : public ::testing::Environment
{
public:
    explicit ScreenLayout(QByteArray screensJson)
        : m_json(std::move(screensJson))
    { }

    void SetUp() override
    {
        m_file = std::make_unique<QTemporaryFile>();
        ASSERT_TRUE(m_file->open());
        m_file->write(m_json);
        m_file->flush();
        // Before the application exists: the platform reads it once.
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(m_file->fileName()));
        static int argc = 1;
        static char name[] = "corvel-tests";
        static char *argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
    }

    void TearDown() override
    {
        // A window owns others (its menus' pop-up lists): deleting it deletes them.
        const QWidgetList windows = QApplication::topLevelWidgets();
        const QList<QPointer<QWidget>> guarded(windows.cbegin(), windows.cend());
        for (const QPointer<QWidget> &window : guarded)
            delete window.data();
        m_app.reset();
    }

private:
    QByteArray m_json;
    std::unique_ptr<QTemporaryFile> m_file;
    std::unique_ptr<QApplication> m_app;
};

} // namespace TestWindows
