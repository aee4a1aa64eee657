#pragma once

// Routines of the script editor that other parts of the program call.
namespace FUNCTIONS {

// Switching (switching.cpp)
// Shows the editor (windowed or full screen) in place of the control panel and the prompt windows.
void ShowEdit();
// Leaves the editor after the unsaved-changes question; its close shows the control panel.
void EditFunctionQuit();
// Keeps the windowed editor inside the operator's display.
void CheckEditorDimensions();
// Gives the operator's display back the mode it had before the editor switched
// it to the prompt mode; nothing when it is not switched (the program is ended
// from outside while editing or prompting).
void RestoreDisplayMode();
// Shows the control panel in front, with the keys. After the display has been
// given its mode back, once the window manager has taken that mode.
void ShowControlPanel();

// Commands (editorcommands.cpp)
// Gives the whole text CV_FontName and CV_FontSize when it has unsaved edits; focuses Prompt_Edit.
void CorrectTextFormatting();
void EditFunctionCopy();
void EditFunctionPaste();
void EditFunctionCut();
void EditFunctionSelectAll();
void EditFunctionNew();
void EditFunctionOpen();
void EditFunctionSave();
void EditFunctionSearchReplace();

} // namespace FUNCTIONS
