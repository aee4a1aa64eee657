#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A display mode: size in pixels, colour depth in bits, refresh rate in Hz, and
// the kit's own handle of it.
struct DisplayMode
{
    int width = 0;
    int height = 0;
    int depth = 0;
    double refreshRate = 0;
    quint64 id = 0;

    friend bool operator==(const DisplayMode &, const DisplayMode &) = default;
};

// One display as the display kit knows it: its modes, the one in force, and
// switching between them. (Not named Display: X11 and Qt use that name.)
class KitDisplay
{
public:
    virtual ~KitDisplay() = default;

    virtual std::vector<DisplayMode> modes() const = 0;
    // The mode in force; absent when the kit cannot tell.
    virtual std::optional<DisplayMode> currentMode() const = 0;
    // The mode that best matches the request (DisplayKit::bestMode); absent
    // when the display has none.
    std::optional<DisplayMode> bestMode(int width, int height, int depth) const;
    // Switches the display to one of its modes; false when that failed and the
    // display was left as it was.
    virtual bool switchTo(const DisplayMode &mode) = 0;
    // A switch to `mode` that may run later on any thread, even while another
    // thread is stuck inside this display's calls: it reaches the display over
    // a connection of its own. Empty when the display offers none.
    virtual std::function<bool()> switchFromAnyThread(const DisplayMode &) const { return {}; }
};

// The display kit: the displays whose modes can be switched, numbered like
// the screens of QGuiApplication::screens() (0 is the main screen). Callers
// that get no kit, no display or no mode switch nothing.
class DisplayKit
{
public:
    virtual ~DisplayKit() = default;

    virtual int displayCount() const = 0;
    // The display of that screen index, or null.
    virtual std::shared_ptr<KitDisplay> display(int index) const = 0;

    // The kit in use: XRandR on X11, none elsewhere (null), or the one set.
    static DisplayKit *instance();
    // Puts a kit in place of the default one (tests); null restores it. The
    // caller keeps ownership.
    static void setInstance(DisplayKit *kit);

    // An XRandR kit on the named X display (empty: $DISPLAY); null when there
    // is no X server or it lacks RandR 1.2.
    static std::unique_ptr<DisplayKit> createXRandR(const QByteArray &displayName = {});

    // The best of modes for the request: the exact size, else the smallest mode
    // that holds the size, else the largest; among equals the requested depth,
    // else a deeper one, then the highest refresh rate. A depth the display
    // lacks (16 bits on a 24-bit screen) is answered with the display's own.
    static std::optional<DisplayMode> bestMode(
        const std::vector<DisplayMode> &modes, int width, int height, int depth);
};
