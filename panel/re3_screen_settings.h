#pragma once

#include "platform/window.h"

class PictureCheckBox;

// The dialog "Screen Settings": the operator's default screen mode. Each box
// edits a default and copies it into the current option (and the control
// panel's box); OK confirms the defaults once and hides the dialog, which
// then stays for the next "Screen Settings". Its close box destroys it and
// confirms nothing.
class RE3_Screen_Settings : public Window
{
    Q_OBJECT

public:
    RE3_Screen_Settings();

    static RE3_Screen_Settings &instance();
    static RE3_Screen_Settings *existing();

private:
    void Layout();
    void CreateControls();

    void SS_OK_Btn_Action();
};
