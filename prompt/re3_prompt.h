#pragma once

#include "platform/graphics.h"
#include "platform/window.h"

class BevelButton;
class Canvas;
class Graphics;
class ProgressBar;
class Thread;

// The design both prompt windows share: a plain box of 600 x 400 (at least
// 64 x 64), white, full screen, not resizable, no boxes and no menu bar.
void applyPromptWindowDesign(Window &window);

// The operator's prompt window: the canvas CV_Canvas that the frames are drawn
// on, the prompt thread, the previous/next-script and exit buttons, the speed
// knob and the render progress bar. Built hidden on first use and kept for the
// whole run; the editor gives it its rectangle and modes. Its key, click,
// wheel and mouse-move events go to the prompt input routines.
class RE3_Prompt : public Window
{
    Q_OBJECT

public:
    RE3_Prompt();

    // The one prompt window, built (hidden) and opened when none exists.
    static RE3_Prompt &instance();
    // The prompt window when one exists; nil otherwise.
    static RE3_Prompt *existing();

    Thread *PromptThread() const { return m_thread; }
    // The window's own drawing surface (not its canvas's): it carries the
    // prompt font, and the slide renderer measures the line height on it.
    Graphics &graphics() { return m_graphics; }
    Canvas *CV_Canvas() const { return m_canvas; }
    BevelButton *Prompt_PrevScript_Btn() const { return m_prevBtn; }
    BevelButton *Prompt_NextScript_Btn() const { return m_nextBtn; }
    ProgressBar *Prompt_Render_Progress() const { return m_renderProgress; }
    Canvas *Prompt_Speed_Slider() const { return m_speedSlider; }
    BevelButton *Prompt_Exit_Btn() const { return m_exitBtn; }

    // The speed a knob left edge stands for: +20 at the low end, -20 at the high end.
    static double knobSpeed(int knobLeft);

protected:
    void Event_Open() override;
    void Event_Close() override;
    // The window manager's close (Alt+F4): what the exit key does.
    void closeRequestedByDesktop() override;
    void Event_Resized() override;
    bool Event_KeyDown(const QString &key) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseMove(int x, int y) override;
    bool Event_MouseWheel(int x, int y, int deltaX, int deltaY) override;

private:
    Graphics m_graphics;
    void buildControls();
    // Selects another row of the script list and prompts its script.
    void promptScriptAt(int row);

    bool PromptThread_Run();
    void CV_Canvas_Paint(Graphics &g);
    void Prompt_PrevScript_Btn_Open();
    void Prompt_PrevScript_Btn_Action();
    void Prompt_NextScript_Btn_Open();
    void Prompt_NextScript_Btn_Action();
    void Prompt_Exit_Btn_Open();
    void Prompt_Exit_Btn_Action();
    void Prompt_Speed_Slider_Open();
    bool Prompt_Speed_Slider_MouseDown(int x, int y);
    void Prompt_Speed_Slider_MouseDrag(int x, int y);
    void Prompt_Speed_Slider_MouseUp(int x, int y);

    Thread *m_thread = nullptr;
    Canvas *m_canvas = nullptr;
    BevelButton *m_prevBtn = nullptr;
    BevelButton *m_nextBtn = nullptr;
    ProgressBar *m_renderProgress = nullptr;
    Canvas *m_speedSlider = nullptr;
    BevelButton *m_exitBtn = nullptr;
};
