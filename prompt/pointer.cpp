// Placeholder until this routine is built.
#include "prompt/promptfunctions.h"

namespace FUNCTIONS {

void DrawPointer() { }

} // namespace FUNCTIONS
