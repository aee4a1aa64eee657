// Placeholder until this routine is built.
#include "library/libraryfunctions.h"

namespace FUNCTIONS {

void UpdateSearchReplaceColorizeButtons() { }

Window *SearchReplaceWindow()
{
    return nullptr;
}

} // namespace FUNCTIONS
