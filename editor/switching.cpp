// Placeholder until this routine is built.
#include "editor/editorfunctions.h"

namespace FUNCTIONS {

void ShowEdit() { }

void EditFunctionQuit() { }

void CheckEditorDimensions() { }

} // namespace FUNCTIONS
