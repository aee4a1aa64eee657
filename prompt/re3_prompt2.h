#pragma once

#include "platform/window.h"

class Canvas;
class Graphics;

// The second display's copy of the prompt: one canvas CV_Canvas2 filling the
// window, no buttons, no input. It shows the prompt window's frame scaled as
// large as it fits, centred, at its own device pixels. Built hidden on first
// use and kept for the run.
class RE3_Prompt2 : public Window
{
    Q_OBJECT

public:
    RE3_Prompt2();

    // The one second prompt window, built (hidden) and opened when none exists.
    static RE3_Prompt2 &instance();
    // The second prompt window when one exists; nil otherwise.
    static RE3_Prompt2 *existing();

    Canvas *CV_Canvas2() const { return m_canvas; }

protected:
    void Event_Open() override;
    void Event_Resized() override;

private:
    void CV_Canvas2_Paint(Graphics &g);

    Canvas *m_canvas = nullptr;
};
