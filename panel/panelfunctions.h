#pragma once

class Graphics;

// Routines of the control panel that other parts of the program call.
namespace FUNCTIONS {

// Pushes the style globals into Prompt_Edit, the prompt surfaces and the style preview.
void UpdateFont();

} // namespace FUNCTIONS

// The prompt window's own drawing surface, which draws nothing: the slide
// renderer measures the line height on it, in the font UpdateFont gives it.
Graphics &promptWindowGraphics();
