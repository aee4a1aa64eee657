#pragma once

class QWindow;

// What a window manager may offer on a window's frame.
struct FrameFunctions
{
    bool resizable = true;
    bool closeBox = true;
    bool minimizeBox = false;
};

// Tells the X11 window manager which functions and boxes the framed window
// has (its Motif hints), none it lacks: Qt offers all of them to a window
// that has no box at all, and resizing to one of a fixed size. Needs the
// window's native window; does nothing on other platforms.
void advertiseFrameFunctions(QWindow &window, const FrameFunctions &functions);
