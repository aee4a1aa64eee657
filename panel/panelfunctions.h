#pragma once

#include <QtGlobal>

// Routines of the control panel that other parts of the program call.
namespace FUNCTIONS {

// Pushes the style globals into Prompt_Edit, the prompt surfaces and the style preview.
void UpdateFont();

// Move the control panel's speed and acceleration knobs to the place of a
// value (a delay, or quarter steps of acceleration); they store nothing.
void SetSliderOverallSpeedVal(qint32 value);
void SetSliderAccelerationVal(qint32 q);

} // namespace FUNCTIONS
