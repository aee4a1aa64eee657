#pragma once

// Routines of the input bindings that the rest of the program calls.
namespace FUNCTIONS {

// Reads the key bindings of the prompt actions (all but Exit, which is fixed)
// from the settings into CONTROLS.
void LoadControlKeys();

// Reads the mouse bindings of the prompt actions from the settings into CONTROLS.
void LoadMouseControls();

} // namespace FUNCTIONS
