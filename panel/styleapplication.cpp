// Placeholder until this routine is built.
#include "panel/panelfunctions.h"

namespace FUNCTIONS {

void UpdateFont() { }

// The control panel's accessors; the control panel's own code takes these over.
Window *ControlPanel()
{
    return nullptr;
}

ListBox *ScriptsList()
{
    return nullptr;
}

} // namespace FUNCTIONS
