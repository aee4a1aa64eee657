#pragma once

#include <QRect>

#include <functional>

class Window;

// Keeps a window of the talent's display on it. A window manager fixes the
// size of a full-screen window and leaves it as it is when the display's
// mode changes, or may move it off the display: the window is put back
// where it belongs, by `place`, a moment after the talent's display changed
// size or the window left it, while it is shown in dual-screen mode.
// `belongs` says where the window stands when it is in place.
void followTalentDisplay(Window &window, std::function<QRect()> belongs, std::function<void()> place);
