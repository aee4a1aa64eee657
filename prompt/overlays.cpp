// Placeholder until this routine is built.
#include "prompt/promptfunctions.h"

namespace FUNCTIONS {

void DrawTimer() { }

void DrawProgressBox() { }

void DrawSpeedIndicator() { }

void DrawControlPanel() { }

} // namespace FUNCTIONS
