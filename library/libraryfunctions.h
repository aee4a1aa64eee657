#pragma once

#include "platform/color.h"

#include <QString>

class Window;

// Routines of the script library that other parts of the program call.
namespace FUNCTIONS {

// Adds (or re-adds) a script to the list and selects it; an empty path with showDialog asks for a file.
void AddScript(const QString &path, bool showDialog);
// Enables the control panel's Remove and Clear buttons from the list.
void UpdateUIScriptBtns();
// Stores the list and its selection and rewrites the settings file.
void StoreScriptsList();

// While one lives, StoreScriptsList only notes that it was asked; when the
// last one goes, the list is stored once, and only when it differs from what
// the settings hold. Restoring the list at start-up must not rewrite the
// settings file once per row.
class DeferredListStore
{
public:
    DeferredListStore();
    ~DeferredListStore();
    DeferredListStore(const DeferredListStore &) = delete;
    DeferredListStore &operator=(const DeferredListStore &) = delete;
};
// Asks about unsaved changes; true when the caller may go on.
bool CheckForSave();
// Writes Prompt_Edit to the selected script's file (or a chosen one); true when written.
bool SaveScript(bool saveAs);
// Loads the selected script into Prompt_Edit (after the unsaved-changes question).
void LoadScript();
// The rows the previous- and next-script commands step to from the selection
// (-1 for none) in a list of `rows`: the row before, or the last one when none
// is selected; the row after, or the first. -1 when there is no such row.
int PreviousScriptRow(int selected, int rows);
int NextScriptRow(int selected, int rows);
// Shows the previous/next-script buttons of the editor and the prompt window where a move is possible.
void UpdatePrevNextBtns();
// Search window (searchreplace.cpp), all on Prompt_Edit and regardless of case:
// selects the next instance of the search term, wrapping to the top with a message.
void SearchScript();
// After a confirmation, replaces every instance by the replacement and reports the count.
void ReplaceAll();
// Gives every instance the text colour `color` and reports the count; nothing for an empty term.
void ColorizeAll(Color color);
// Gives the search window's colourise buttons the current colours (building the window hidden).
void UpdateSearchReplaceColorizeButtons();
// Redraws the markup window's swatches and gives the editor's colour toggles icons of the markup colours.
void UpdateMarkupColors();

// The search window RE3_SearchReplace (built hidden on first use).
Window *SearchReplaceWindow();
// The markup-colours window RE3_MarkupColors (built visible on first use).
Window *MarkupColorsWindow();

} // namespace FUNCTIONS
