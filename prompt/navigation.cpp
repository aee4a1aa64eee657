// Placeholder until this routine is built.
#include "prompt/promptfunctions.h"

namespace FUNCTIONS {

void NextLine() { }

void PrevLine() { }

qint32 CurrLine()
{
    return 0;
}

void JumpToLineNum(qint32) { }

void NextCuePoint() { }

void PrevCuePoint() { }

} // namespace FUNCTIONS
