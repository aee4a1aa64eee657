// Placeholder until this routine is built.
#include "prompt/promptfunctions.h"

namespace FUNCTIONS {

void DetermineScreenPriority() { }

void ShowWaitingScreen(bool) { }

} // namespace FUNCTIONS
