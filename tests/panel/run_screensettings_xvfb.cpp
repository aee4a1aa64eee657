// The screen-settings dialog of a first start on a real X server: shown
// modally over the hidden control panel until OK confirms it once; its close
// box (as a window manager sends it) confirms nothing.
#include "../support/xserver.h"

#include "core/picturecatalogue.h"
#include "core/vars.h"
#include "panel/re3_screen_settings.h"
#include "panel/re3_ui.h"
#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/controlbase.h"

#include <QApplication>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace XvfbSupport;

namespace {

class ScreenSettingsUnderXvfb : public ProgramUnderXvfb
{
protected:
    // Runs the program, handing the dialog to `answer` when start-up shows
    // it; records whether it did. The control panel's scenario ends the run.
    int runAnswering(const std::function<void(RE3_Screen_Settings &)> &answer)
    {
        m_asked = false;
        const ModalGuard::Expected<RE3_Screen_Settings> screenSettings(
            [this, answer](RE3_Screen_Settings &dialog) {
                m_asked = true;
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
                EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
                EXPECT_FALSE(RE3_UI::instance().isVisible());
                answer(dialog);
            });
        Startup::trace = [](const QString &step) {
            ProgramRun::answerStartup(step, [] { QApplication::quit(); });
        };
        static char name[] = "corvel";
        char *argv[] = {name, nullptr};
        const int code = Startup::run(1, argv);
        Startup::trace = nullptr;
        return code;
    }

    bool m_asked = false;
};

TEST_F(ScreenSettingsUnderXvfb, CloseBoxAsksAgainNextStartAndOKDoesNot)
{
    // Dual screen toggled by a real click, then the close box.
    EXPECT_EQ(runAnswering([](RE3_Screen_Settings &dialog) {
        auto *dual = dialog.control<Canvas>(u"SS_DualScreen_Option"_s);
        clickAt(dual, QPoint(8, 8));
        EXPECT_TRUE(VARS::CV_DefaultDualScreen);
        EXPECT_TRUE(requestClose(dialog.winId()));
    }),
        0);
    EXPECT_TRUE(m_asked);
    EXPECT_TRUE(VARS::CV_DualScreen);
    EXPECT_FALSE(VARS::CV_DefaultScreenSettingsSet);

    // Asked again, with the toggle kept; OK this time.
    bool dualKept = false;
    EXPECT_EQ(runAnswering([&](RE3_Screen_Settings &dialog) {
        dualKept = dialog.control<Canvas>(u"SS_DualScreen_Option"_s)->backdrop() == CheckBoxDown();
        click(dialog.control<BevelButton>(u"SS_OK_Btn"_s));
    }),
        0);
    EXPECT_TRUE(m_asked);
    EXPECT_TRUE(dualKept);

    // Confirmed: not asked again.
    EXPECT_EQ(runAnswering([](RE3_Screen_Settings &) { }), 0);
    EXPECT_FALSE(m_asked);
}

} // namespace
