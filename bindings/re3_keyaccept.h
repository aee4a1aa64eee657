#pragma once

#include "platform/window.h"

// The key-capture dialog: the next key pressed becomes the key of the action
// in CV_KeyToAccept (Escape clears it); "<NONE>" clears it, "Cancel" leaves it.
// Every way out only hides it; one instance serves the run.
class RE3_KeyAccept : public Window
{
    Q_OBJECT

public:
    RE3_KeyAccept();

    static RE3_KeyAccept &instance();
    static RE3_KeyAccept *existing();

    // Shows the dialog as the active window, so that the next key press reaches it.
    void showToCapture();

protected:
    bool Event_KeyDown(const QString &key) override;
    // The window manager's close (Alt+F4): as Cancel, nothing changes.
    void closeRequestedByDesktop() override;

private:
    void Layout();
    void CreateControls();

    void KeyAccept_Cancel_Btn_Action();
    void KeyAccept_Disable_Btn_Action();
};
