#pragma once

#include "platform/application.h"

// The application object. Its Open event, the first event of the loop, does
// the start-up work: settings, shared state, version, timer picture, windows.
class RE3_App : public Application
{
    Q_OBJECT

public:
    using Application::Application;

protected:
    void Event_Open() override;
    void Event_Terminate() override;
};

// Start-up's restore of the script list from the settings, a step of the Open
// event: every stored row through AddScript, then the stored selection.
void RestoreScriptsList();
