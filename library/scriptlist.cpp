// Placeholder until this routine is built.
#include "library/libraryfunctions.h"

namespace FUNCTIONS {

void AddScript(const QString &, bool) { }

void UpdateUIScriptBtns() { }

void StoreScriptsList() { }

bool CheckForSave()
{
    return false;
}

bool SaveScript(bool)
{
    return false;
}

void LoadScript() { }

void UpdatePrevNextBtns() { }

void UpdateSearchReplaceColorizeButtons() { }

void UpdateMarkupColors() { }

Window *SearchReplaceWindow()
{
    return nullptr;
}

Window *MarkupColorsWindow()
{
    return nullptr;
}

} // namespace FUNCTIONS
