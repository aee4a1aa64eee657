/*
 * Backs the display tests. FakeDisplayKit is DisplayKit's instance while it exists and hands out
 * FakeDisplay objects built from a fixed mode table, with the mode of the requested size in force.
 * Each FakeDisplay records every switch request and accepts only modes from its own list.
 */
#include "tests/support/fakedisplaykit.h"

#include <algorithm>

FakeDisplay::FakeDisplay(std::vector<DisplayMode> modes, int currentIndex)
    : m_modes(std::move(modes))
{
    // An out-of-range index, such as the -1 that addDisplay passes for an unlisted size, leaves no
    // current mode.
    if (currentIndex >= 0 && currentIndex < int(m_modes.size()))
        m_current = m_modes[currentIndex];
}

bool FakeDisplay::switchTo(const DisplayMode &mode)
{
    switches.push_back(mode);
    if (failSwitches || std::find(m_modes.begin(), m_modes.end(), mode) == m_modes.end())
        return false;
    m_current = mode;
    return true;
}

std::function<bool()> FakeDisplay::switchFromAnyThread(const DisplayMode &mode) const
{
    if (!fromAnyThread)
        return {};
    // The lambda holds its own copy of the hook, so a later change to fromAnyThread does not alter
    // a function already handed out.
    return [hook = fromAnyThread, mode] {
        return hook(mode);
    };
}

FakeDisplayKit::FakeDisplayKit()
{
    DisplayKit::setInstance(this);
}

FakeDisplayKit::~FakeDisplayKit()
{
    // Clears the instance only when no other kit has replaced this one.
    if (DisplayKit::instance() == this)
        DisplayKit::setInstance(nullptr);
}

std::shared_ptr<FakeDisplay> FakeDisplayKit::addDisplay(int width, int height)
{
    const std::vector<DisplayMode> modes = usualModes();
    // find_if stops at the first match, so addDisplay(800, 600) puts index 1, the 60 Hz entry, in
    // force.
    const auto current = std::find_if(modes.begin(), modes.end(),
        [&](const DisplayMode &mode) { return mode.width == width && mode.height == height; });
    auto display
        = std::make_shared<FakeDisplay>(modes, current == modes.end() ? -1 : int(current - modes.begin()));
    displays.push_back(display);
    return display;
}

std::shared_ptr<KitDisplay> FakeDisplayKit::display(int index) const
{
    if (index < 0 || index >= int(displays.size()))
        return nullptr;
    return displays[index];
}

std::vector<DisplayMode> FakeDisplayKit::usualModes()
{
    return {
        {640, 480, 32, 60, 1},
        {800, 600, 32, 60, 2},
        {800, 600, 32, 75, 3},
        {1024, 768, 32, 60, 4},
        {1280, 1024, 32, 60, 5},
        {1440, 900, 32, 60, 6},
        {1920, 1200, 32, 60, 7},
    };
}
