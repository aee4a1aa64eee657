#pragma once

#include "platform/color.h"

class BevelButton;

// Gives the button a new icon of its present size, 16 bits deep, filled whole
// with `color`; the icon it held before is released.
void setSwatchIcon(BevelButton *button, Color color);
