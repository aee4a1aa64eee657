#pragma once

#include "core/controls.h"

#include <optional>

// How the prompt window's input picks a prompt action from the operator's
// bindings, and runs it. The event routines of FUNCTIONS are built on these.
namespace PromptInput {

// The first action, in the key order (Pause/Resume before Exit), whose bound key is held now.
std::optional<PromptAction> keyAction();
// The first action, in the mouse order (Exit first), bound to the mouse input.
std::optional<PromptAction> mouseAction(MouseInput input);
// Runs the action as every input does (Exit: the exit rule).
void runAction(PromptAction action);
// Back to the editor, which shows the script from the slide the prompt stood at.
void returnToEditor();

} // namespace PromptInput
