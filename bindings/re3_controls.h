#pragma once

#include "platform/window.h"

class BevelButton;
class PopupMenu;

// The bindings window "Controls": per prompt action its label, its key button
// (opens the key capture) and its mouse pop-up, plus Defaults and Close. Built
// hidden by the first LoadControlKeys and kept for the whole run: its close
// box, like its Close button, only hides it, so it always shows the bindings in force.
class RE3_Controls : public Window
{
    Q_OBJECT

public:
    RE3_Controls();

    static RE3_Controls &instance();
    static RE3_Controls *existing();

    // The key button and the mouse pop-up of a row (0 to 10); nil out of range.
    BevelButton *UI_Ctrl_Key_Btn(int row) const;
    PopupMenu *UI_Ctrl_Mouse_Btn(int row) const;

protected:
    bool Event_CancelClose() override;

private:
    void Layout();
    void CreateControls();

    void UI_Ctrl_Key_Btn_Action(int row);
    void UI_Ctrl_Mouse_Btn_Change(int row);
    void UI_Ctrl_Defaults_Btn_Action();
    void UI_Ctrl_CloseBtn_Action();
};
