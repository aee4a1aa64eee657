#pragma once

#include <QRect>

#include <functional>

class Window;

// Whether the talent's display is there: a display of its own beside the
// operator's. Displays come and go while the program runs (a monitor
// unplugged and plugged back, an output switched off, or on as a mirror of
// the operator's): the screen indices of both displays follow the screens
// the assignment chose, and when the talent's is gone, a display that comes
// later beside the operator's takes its place. Indices set anew (a new
// assignment) are taken as they are. Nothing is moved here.
bool talentDisplayPresent();

// Keeps a window of the talent's display on it, in dual-screen mode, while
// `wanted` says the window belongs on screen. A window manager fixes the
// size of a full-screen window and leaves it as it is when the display's
// mode changes, or may move it off the display: the window is put back
// where it belongs, by `place`, a moment after the talent's display changed
// or the window left it. While the display is gone the window is hidden, and
// it comes back when a display does. `belongs` says where the window stands
// when it is in place. A window manager that will not keep the window there
// (a tiling one) gets a few placements in a row, then fewer and fewer.
void followTalentDisplay(Window &window, std::function<QRect()> belongs, std::function<void()> place,
    std::function<bool()> wanted);
