#include "prompt/promptfunctions.h"

#include "core/vars.h"
#include "editor/re3_edit.h"
#include "platform/canvas.h"
#include "platform/graphics.h"
#include "platform/screens.h"
#include "platform/thread.h"
#include "prompt/re3_prompt.h"
#include "prompt/re3_prompt2.h"
#include "prompt/talentfollow.h"

using namespace VARS;

namespace {

// A surface that is not set yet is left alone; the rest of the hand-over goes on.
void clearSurface(const std::shared_ptr<Graphics> &surface, int width, int height)
{
    if (!surface)
        return;
    surface->setForeColor(CV_BGColor);
    surface->fillRect(0, 0, width, height);
}

} // namespace

namespace FUNCTIONS {

// The second window keeps the prompt window's offset within its screen and
// its size, moved to the second display. Placed before it shows: shown first,
// it would be mapped where it last stood, and a compositor that places
// windows itself (weston) keeps it there.
void placeSecondWindow()
{
    const RE3_Prompt &prompt = RE3_Prompt::instance();
    RE3_Prompt2 &prompt2 = RE3_Prompt2::instance();
    // Never on the operator's display: with the talent's gone it waits,
    // hidden, for a display to come back.
    if (!talentDisplayPresent()) {
        prompt2.setVisible(false);
        return;
    }
    const QRect s1 = Screens::bounds(CV_Screen1);
    const QRect s2 = Screens::bounds(CV_Screen2);
    prompt2.setFullScreen(false);
    prompt2.setLeft(s2.left() + (prompt.left() - s1.left()));
    prompt2.setTop(s2.top() + (prompt.top() - s1.top()));
    prompt2.setWidth(prompt.width());
    prompt2.setHeight(prompt.height());
    prompt2.setFullScreen(CV_FullScreen);
    prompt2.setVisible(true);
}

QRect secondWindowBounds()
{
    const QRect s2 = Screens::bounds(CV_Screen2);
    if (CV_FullScreen)
        return s2;
    const RE3_Prompt &prompt = RE3_Prompt::instance();
    const QRect s1 = Screens::bounds(CV_Screen1);
    return QRect(s2.topLeft() + (prompt.geometry().topLeft() - s1.topLeft()), prompt.size());
}

void ShowPrompt()
{
    RE3_Edit &edit = RE3_Edit::instance();
    if (!CV_FullScreen) {
        CV_EditWinX = edit.left();
        CV_EditWinY = edit.top();
        CV_EditWinW = edit.width();
        CV_EditWinH = edit.height();
    }

    RE3_Prompt &prompt = RE3_Prompt::instance();
    if (RenderSlides()) {
        clearSurface(CV_BufferGraphics, CV_PrompterWidth, CV_PrompterHeight);
        if (CV_DualScreen) {
            // The second window's size before it is moved, the band around
            // the operator's frame too.
            const RE3_Prompt2 &prompt2 = RE3_Prompt2::instance();
            clearSurface(CV_PrompterGraphics2, prompt2.width(), prompt2.height());
        }

        prompt.setVisible(true);
        showInFront(prompt);
        edit.setVisible(false);

        if (CV_DualScreen)
            placeSecondWindow();
        // The operator's window keeps the keyboard.
        showInFront(prompt);
        ShowWaitingScreen(false);
    } else {
        prompt.setVisible(false);
    }

    prompt.Prompt_Speed_Slider()->setVisible(CV_ShowSpeedIndicator);
    prompt.PromptThread()->Run();
}

} // namespace FUNCTIONS
