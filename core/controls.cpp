/*
 * Resets every binding global to its initial value by expanding the shared list.
 */
#include "core/controls.h"

namespace CONTROLS {

void initialise()
{
#define CORVEL_RESET_GLOBAL(type, name, initial) name = initial;
    CORVEL_CONTROLS_GLOBALS(CORVEL_RESET_GLOBAL)
#undef CORVEL_RESET_GLOBAL
}

} // namespace CONTROLS
