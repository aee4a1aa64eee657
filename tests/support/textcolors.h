#pragma once

// The prompt text colour and the four markup colours, all different (the
// initial values share white), for tests of the editor's colour commands.

#include "core/vars.h"

namespace TextColors {

inline constexpr Color FontColor(0xFFFFFF);
inline constexpr Color Markup1(0xFF0000);
inline constexpr Color Markup2(0x00FF00);
inline constexpr Color Markup3(0x0000FF);
inline constexpr Color Markup4(0xFFFF00);

// Gives the globals these colours; before the editor builds its swatches.
inline void install()
{
    VARS::CV_FontColor = FontColor;
    VARS::CV_MarkupColor1 = Markup1;
    VARS::CV_MarkupColor2 = Markup2;
    VARS::CV_MarkupColor3 = Markup3;
    VARS::CV_MarkupColor4 = Markup4;
}

} // namespace TextColors
