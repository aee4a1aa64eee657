// Placeholder until this routine is built.
#include "prompt/promptfunctions.h"

namespace FUNCTIONS {

void StartScrolling() { }

void StopScrolling() { }

void ScrollForward() { }

void ScrollBackward() { }

void ReverseScroll() { }

void PauseScript() { }

void ScrollBy(double) { }

bool AtStart()
{
    return false;
}

bool AtEnd()
{
    return false;
}

void GotoStart(bool) { }

void GotoEnd(bool) { }

void SetSliderSpeedVal(double) { }

bool PromptThreadStep()
{
    return false;
}

} // namespace FUNCTIONS
