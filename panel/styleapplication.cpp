// Placeholder until this routine is built.
#include "panel/panelfunctions.h"

namespace FUNCTIONS {

void UpdateFont() { }

} // namespace FUNCTIONS
