#pragma once

#include <QtGlobal>

// Cooperative multitasking, as the system's code assumes it: its prompt thread
// and its long loops switch only where they sleep or yield. Here everything runs
// on the user-interface thread. The prompt thread's loop becomes one step per
// timer tick (see Thread); a yield lets the event loop run what is pending, so a
// long loop keeps the windows painted and the prompt stepping. User input waits
// until the loop is done, as it did while a loop held the user-interface thread;
// only the key state learns of the keys at once, so a loop can poll a key.
//
// A prompt frame must never begin while another is being drawn: the frame
// composer holds a FrameGuard while it draws. Inside a frame yields do nothing
// and the thread's steps wait until the frame is finished.

// Lets pending events run; long loops call it once per turn. It does nothing
// inside a frame, a paint or a yield, and runs the events at most once every few ms.
// True when it ran them: only then can the key state have changed for a loop
// that polls a key (a key held on the X server shows at the next pass).
bool yieldToOthers();

// How many times a yield has run the pending events in this process.
quint64 yieldPasses();

// Sleeps ms milliseconds while events run (inside a frame or a paint it only sleeps).
void sleepCooperatively(int ms);

// Marks a paint handler in progress for its lifetime. Inside a paint yields
// do nothing and sleeps only sleep: pending events run there could paint or
// move a window in the middle of its own paint, whose painter and surface
// they would pull away.
class PaintGuard
{
public:
    PaintGuard();
    ~PaintGuard();


private:
    Q_DISABLE_COPY_MOVE(PaintGuard)
};

// Marks a prompt frame in progress for its lifetime; frames may nest.
class FrameGuard
{
public:
    FrameGuard();
    ~FrameGuard();

    // A frame is being drawn: a new one must not begin now.
    static bool isInFrame();

private:
    Q_DISABLE_COPY_MOVE(FrameGuard)
};
