#include "prompt/promptfunctions.h"

#include "core/vars.h"
#include "panel/re3_ui.h"
#include "platform/cooperative.h"
#include "platform/displaykit.h"
#include "platform/screens.h"
#include "platform/windowplace.h"
#include "prompt/re3_wait_screen.h"
#include "prompt/talentfollow.h"

#include <algorithm>
#include <memory>
#include <optional>

using namespace VARS;

namespace {

std::shared_ptr<DisplayMode> recorded(const std::optional<DisplayMode> &mode)
{
    return mode ? std::make_shared<DisplayMode>(*mode) : nullptr;
}

} // namespace

namespace FUNCTIONS {

void DetermineScreenPriority()
{
    // Where the window system has the control panel: the operator may have
    // dragged it onto another display without Qt being told.
    const QRect panel = WindowPlace::standing(RE3_UI::instance());
    const qint32 cx = panel.left() + panel.width() / 2;
    const qint32 cy = panel.top() + panel.height() / 2;

    CV_Screen1 = 0;
    CV_Screen2 = 0;
    // The last screen holding the panel's centre is the operator's, the last
    // one not holding it the second display. A screen that mirrors another,
    // at its mode or a smaller one, is part of that display, not a second
    // one: the talent's windows would stand right over the operator's.
    for (qint32 i = 0; i <= Screens::count() - 1; ++i) {
        const QRect s = Screens::bounds(i);
        const bool holdsCentre
            = s.left() <= cx && s.top() <= cy && cx < s.left() + s.width() && cy < s.top() + s.height();
        if (Screens::displayOf(i) == i)
            (holdsCentre ? CV_Screen1 : CV_Screen2) = i;
        yieldToOthers();
    }
    // Screen 0, where the loop starts, may mirror a larger one: the display
    // is that one's.
    CV_Screen1 = std::max(Screens::displayOf(CV_Screen1), 0);
    CV_Screen2 = std::max(Screens::displayOf(CV_Screen2), 0);
    // Mirrored outputs alone are one display: as with no second one. For
    // this run only: the stored setting stays as the operator chose it.
    if (CV_Screen1 == CV_Screen2)
        CV_DualScreen = false;

    const DisplayKit *kit = DisplayKit::instance();
    CV_Display = nullptr;
    if (kit)
        CV_Display = kit->display(CV_Screen1 < kit->displayCount() ? CV_Screen1 : 0);
    // Without a display object no mode is known, so the editor switches nothing.
    CV_OriginalResolution = CV_Display ? recorded(CV_Display->currentMode()) : nullptr;
    CV_PromptResolution = CV_Display ? recorded(CV_Display->bestMode(800, 600, 16)) : nullptr;
}

void ShowWaitingScreen(bool show)
{
    RE3_Wait_Screen &waitScreen = RE3_Wait_Screen::instance();
    // Never on the operator's display: with the talent's gone it waits,
    // hidden, for a display to come back.
    if (show && CV_DualScreen && talentDisplayPresent()) {
        // Put on the second display before it shows: leaving full screen
        // there would frame a visible window and map it once more.
        waitScreen.setFullScreen(false);
        waitScreen.setBounds(Screens::bounds(CV_Screen2));
        waitScreen.setFullScreen(true);
        waitScreen.setVisible(true);
        waitScreen.repaint();
    } else {
        waitScreen.setVisible(false);
    }
}

} // namespace FUNCTIONS
