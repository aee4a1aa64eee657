#pragma once

// Routines of the control panel that other parts of the program call.
namespace FUNCTIONS {

// Pushes the style globals into Prompt_Edit, the prompt surfaces and the style preview.
void UpdateFont();

} // namespace FUNCTIONS
