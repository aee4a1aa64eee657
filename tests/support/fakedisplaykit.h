#pragma once

#include "platform/displaykit.h"

#include <functional>
#include <memory>
#include <vector>

// A display for tests: a fixed list of modes, one of them in force, and a
// record of every switch asked of it.
class FakeDisplay : public KitDisplay
{
public:
    FakeDisplay(std::vector<DisplayMode> modes, int currentIndex);

    std::vector<DisplayMode> modes() const override { return m_modes; }
    std::optional<DisplayMode> currentMode() const override { return m_current; }
    // Records the request; switches when the mode is one of the display's and
    // failSwitches is off.
    bool switchTo(const DisplayMode &mode) override;
    // Offers a switch from any thread when fromAnyThread is set; that switch
    // calls it with the mode, on whatever thread runs it.
    std::function<bool()> switchFromAnyThread(const DisplayMode &mode) const override;

    // Every mode a switch was asked for, in order, failed ones included.
    std::vector<DisplayMode> switches;
    bool failSwitches = false;
    std::function<bool(const DisplayMode &)> fromAnyThread;

private:
    std::vector<DisplayMode> m_modes;
    std::optional<DisplayMode> m_current;
};

// A display kit for tests, in use (DisplayKit::instance()) while it exists.
class FakeDisplayKit : public DisplayKit
{
public:
    FakeDisplayKit();
    ~FakeDisplayKit() override;
    FakeDisplayKit(const FakeDisplayKit &) = delete;
    FakeDisplayKit &operator=(const FakeDisplayKit &) = delete;

    // Adds a display with the usual modes, the one of that size in force.
    std::shared_ptr<FakeDisplay> addDisplay(int width, int height);

    int displayCount() const override { return int(displays.size()); }
    std::shared_ptr<KitDisplay> display(int index) const override;

    // Modes from 640 x 480 to 1920 x 1200 at 32 bits, 800 x 600 at 60 and 75 Hz.
    static std::vector<DisplayMode> usualModes();

    std::vector<std::shared_ptr<FakeDisplay>> displays;
};
