#pragma once

class ListBox;
class Window;

// Routines of the control panel that other parts of the program call.
namespace FUNCTIONS {

// Pushes the style globals into Prompt_Edit, the prompt surfaces and the style preview.
void UpdateFont();

// The control panel RE3_UI (built on first use), for code that shows, hides or measures it.
Window *ControlPanel();
// The control panel's script list UI_Scripts_List (column 0 name, column 1 absolute path).
ListBox *ScriptsList();

} // namespace FUNCTIONS
