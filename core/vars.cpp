/*
 * Resets the VARS globals before any window exists, and empties their held objects after the
 * windows are deleted at exit.
 */
#include "core/vars.h"

namespace VARS {

void initialise()
{
// Expands to one assignment per listed entry, so a new global needs no change here.
#define CORVEL_RESET_GLOBAL(type, name, initial) name = initial;
    CORVEL_VARS_GLOBALS(CORVEL_RESET_GLOBAL)
#undef CORVEL_RESET_GLOBAL
}

void release()
{
    CV_FontName.clear();
    CV_Prompt_Slides.clear();
    CV_PrompterGraphics.reset();
    CV_BufferGraphics.reset();
    CV_TimerText.clear();
    CV_OriginalResolution.reset();
    CV_Display.reset();
    CV_PromptResolution.reset();
    CV_Version.clear();
    CV_BufferGraphics2.reset();
    CV_PrompterGraphics2.reset();
    CV_Prompt_Slides2.clear();
    CV_TimerPic.reset();
    CV_TimerGraphics.reset();
    CV_Scrolling_Semaphore.reset();
}

} // namespace VARS
