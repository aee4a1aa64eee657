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
};
