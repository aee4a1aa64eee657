#pragma once
// Apart from the program's headers, as the X calls behind it need Xlib's names.

#include <QPoint>

#include <qwindowdefs.h>

namespace XvfbSupport {

// A stand-in for weston's X window manager on a server that has none: it
// names itself as weston's does, and keeps a window's full-screen state as
// weston would, so that the program takes it for weston's and the test can
// move the window or drop its state as weston may. Its events are taken when
// the test calls pump(); it names nothing once it goes.
class FakeWestonWindowManager
{
public:
    FakeWestonWindowManager();
    ~FakeWestonWindowManager();
    FakeWestonWindowManager(const FakeWestonWindowManager &) = delete;
    FakeWestonWindowManager &operator=(const FakeWestonWindowManager &) = delete;

    bool isUp() const { return m_display != nullptr; }
    // Takes the asks for full screen sent so far: each _NET_WM_STATE add or
    // remove of full screen is written to the window's state.
    void pump();
    // Writes the window's state as a window manager does (no ask).
    void setFullScreen(WId window, bool on);
    // Moves the window, as a window manager places it.
    void move(WId window, QPoint to);
    // The asks for full screen taken so far.
    int asks() const { return m_asks; }

private:
    // The stand-in's own X connection (an Xlib Display).
    void *m_display = nullptr;
    unsigned long m_check = 0;
    int m_asks = 0;
};

} // namespace XvfbSupport
