// Placeholder until this routine is built.
#include "library/libraryfunctions.h"

namespace FUNCTIONS {

void UpdateMarkupColors() { }

Window *MarkupColorsWindow()
{
    return nullptr;
}

} // namespace FUNCTIONS
