// Placeholder until this routine is built.
#include "prompt/promptfunctions.h"

namespace FUNCTIONS {

bool PromptKeyDown()
{
    return false;
}

bool PromptMouseDown(qint32, qint32, bool)
{
    return false;
}

bool PromptMouseWheel(qint32, qint32, qint32, qint32)
{
    return false;
}

void PromptMouseMove(qint32, qint32) { }

bool MouseInPointerMoveArea(qint32, qint32)
{
    return false;
}

void SetCustomPromptPoint(qint32) { }

} // namespace FUNCTIONS
