#include "platform/displaykit.h"

#include "platform/screens.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QString>

#include <algorithm>
#include <atomic>
#include <map>
#include <tuple>
#include <vector>

namespace {

DisplayKit *s_installed = nullptr;

// The framework's screens, in its order, as the XRandR kit matches them.
struct FrameworkScreen
{
    QString name;
    QRect nativeGeometry;
};

[[maybe_unused]] std::vector<FrameworkScreen> frameworkScreens()
{
    std::vector<FrameworkScreen> result;
    if (!qGuiApp)
        return result;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect geometry = screen->geometry();
        const qreal ratio = screen->devicePixelRatio();
        result.push_back({screen->name(),
            QRect(qRound(geometry.x() * ratio), qRound(geometry.y() * ratio),
                qRound(geometry.width() * ratio), qRound(geometry.height() * ratio))});
    }
    return result;
}

// Qt's own X connection (a Display *), whose server the default kit talks to.
[[maybe_unused]] void *qtX11Display()
{
#if QT_CONFIG(xcb)
    if (qGuiApp) {
        if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            return x11->display();
    }
#endif
    return nullptr;
}

std::unique_ptr<DisplayKit> defaultKit()
{
    if (qGuiApp && QGuiApplication::platformName() == QLatin1String("xcb"))
        return DisplayKit::createXRandR();
    return nullptr;
}

} // namespace

std::optional<DisplayMode> KitDisplay::bestMode(int width, int height, int depth) const
{
    return DisplayKit::bestMode(modes(), width, height, depth);
}

DisplayKit *DisplayKit::instance()
{
    if (s_installed)
        return s_installed;
    static const std::unique_ptr<DisplayKit> kit = defaultKit();
    return kit.get();
}

void DisplayKit::setInstance(DisplayKit *kit)
{
    s_installed = kit;
}

std::optional<DisplayMode> DisplayKit::bestMode(
    const std::vector<DisplayMode> &modes, int width, int height, int depth)
{
    // Smaller keys are better.
    auto key = [&](const DisplayMode &mode) {
        const qint64 area = qint64(mode.width) * mode.height;
        int fit;
        qint64 areaKey;
        if (mode.width == width && mode.height == height) {
            fit = 0;
            areaKey = 0;
        } else if (mode.width >= width && mode.height >= height) {
            fit = 1;
            areaKey = area;
        } else {
            fit = 2;
            areaKey = -area;
        }
        const int depthKey = mode.depth == depth ? 0 : mode.depth > depth ? 1 : 2;
        return std::make_tuple(fit, areaKey, depthKey, -mode.refreshRate);
    };
    const auto best = std::min_element(modes.begin(), modes.end(),
        [&](const DisplayMode &a, const DisplayMode &b) { return key(a) < key(b); });
    if (best == modes.end())
        return std::nullopt;
    return *best;
}

#ifndef CORVEL_HAVE_XRANDR

std::unique_ptr<DisplayKit> DisplayKit::createXRandR(const QByteArray &)
{
    return nullptr;
}

#else

// The X11 headers come last: their macros (None, Status, Bool) clash with Qt.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace {

// One connection of our own to the X server, shared by the kit and its
// displays so that a display outlives the kit safely.
class XConnection
{
public:
    explicit XConnection(::Display *display)
        : m_display(display)
    { }
    ~XConnection() { XCloseDisplay(m_display); }
    XConnection(const XConnection &) = delete;
    XConnection &operator=(const XConnection &) = delete;

    ::Display *get() const { return m_display; }

private:
    ::Display *m_display;
};

// X errors abort the program by default; a failed request here only fails.
class XErrorTrap
{
public:
    explicit XErrorTrap(::Display *display)
        : m_display(display)
    {
        XSync(m_display, False);
        s_failed = false;
        m_previous = XSetErrorHandler(&XErrorTrap::handle);
    }
    ~XErrorTrap() { XSetErrorHandler(m_previous); }

    // Waits for the server's answers; true when one of them was an error.
    bool failed()
    {
        XSync(m_display, False);
        return s_failed.load();
    }

private:
    static int handle(::Display *, XErrorEvent *)
    {
        s_failed = true;
        return 0;
    }

    // Xlib's error handler is one for the whole process, and a switch from
    // another thread may share it.
    static inline std::atomic<bool> s_failed = false;
    ::Display *m_display;
    int (*m_previous)(::Display *, XErrorEvent *) = nullptr;
};

// Screen resources, released with the object.
struct Resources
{
    explicit Resources(::Display *display)
        : data(XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display)))
    { }
    ~Resources()
    {
        if (data)
            XRRFreeScreenResources(data);
    }
    Resources(const Resources &) = delete;
    Resources &operator=(const Resources &) = delete;

    XRRScreenResources *data;
};

template<typename Info, void (*Free)(Info *)> struct Owned
{
    explicit Owned(Info *info)
        : data(info)
    { }
    ~Owned()
    {
        if (data)
            Free(data);
    }
    Owned(const Owned &) = delete;
    Owned &operator=(const Owned &) = delete;

    Info *data;
};
using OutputInfo = Owned<XRROutputInfo, XRRFreeOutputInfo>;
using CrtcInfo = Owned<XRRCrtcInfo, XRRFreeCrtcInfo>;

double refreshOf(const XRRModeInfo &info)
{
    double lines = info.vTotal;
    if (info.modeFlags & RR_DoubleScan)
        lines *= 2;
    if (info.modeFlags & RR_Interlace)
        lines /= 2;
    return info.hTotal && lines > 0 ? double(info.dotClock) / (double(info.hTotal) * lines) : 0;
}

std::optional<DisplayMode> modeOf(::Display *display, const XRRScreenResources *resources, RRMode id)
{
    for (int i = 0; i < resources->nmode; ++i) {
        const XRRModeInfo &info = resources->modes[i];
        if (info.id == id)
            return DisplayMode {int(info.width), int(info.height),
                DefaultDepth(display, DefaultScreen(display)), refreshOf(info), quint64(id)};
    }
    return std::nullopt;
}

// The output's mode that a recorded mode stands for: the same mode, or, when
// the server no longer offers it (some servers renew their mode list when the
// screen size changes), one of the same size with the nearest refresh rate.
std::optional<DisplayMode> offeredMode(::Display *display, const XRRScreenResources *resources,
    const XRROutputInfo *output, const DisplayMode &wanted)
{
    std::optional<DisplayMode> result;
    for (int i = 0; i < output->nmode; ++i) {
        const std::optional<DisplayMode> mode = modeOf(display, resources, output->modes[i]);
        if (!mode || mode->width != wanted.width || mode->height != wanted.height)
            continue;
        if (mode->id == wanted.id)
            return mode;
        if (!result
            || qAbs(mode->refreshRate - wanted.refreshRate) < qAbs(result->refreshRate - wanted.refreshRate))
            result = mode;
    }
    return result;
}

// A crtc as it stands: where, in which mode and turn, driving which outputs.
struct CrtcState
{
    RRCrtc id = 0;
    QRect area;
    RRMode mode = 0;
    Rotation rotation = RR_Rotate_0;
    std::vector<RROutput> outputs;
};

// The crtcs that show a picture.
std::vector<CrtcState> activeCrtcs(::Display *display, const XRRScreenResources *resources)
{
    std::vector<CrtcState> result;
    for (int i = 0; i < resources->ncrtc; ++i) {
        CrtcInfo info(
            XRRGetCrtcInfo(display, const_cast<XRRScreenResources *>(resources), resources->crtcs[i]));
        if (!info.data || !info.data->mode)
            continue;
        result.push_back({resources->crtcs[i],
            QRect(info.data->x, info.data->y, int(info.data->width), int(info.data->height)), info.data->mode,
            info.data->rotation,
            std::vector<RROutput>(info.data->outputs, info.data->outputs + info.data->noutput)});
    }
    return result;
}

bool turned(Rotation rotation)
{
    return rotation & (RR_Rotate_90 | RR_Rotate_270);
}

class XRandRDisplay : public KitDisplay
{
public:
    // What the display's last switch left: the mode its own output showed,
    // and the one each output mirroring it showed. The switch back gives each
    // its own mode, also when they mirror at different modes.
    struct LeftModes
    {
        std::optional<DisplayMode> own;
        std::map<RROutput, DisplayMode> mirrors;
    };

    XRandRDisplay(std::shared_ptr<XConnection> connection, RROutput output, LeftModes left = {})
        : m_connection(std::move(connection))
        , m_output(output)
        , m_left(std::move(left))
    { }

    // The modes of the display's output that every output mirroring it offers
    // in that size too: a mode switch changes them all, or none.
    std::vector<DisplayMode> modes() const override
    {
        std::vector<DisplayMode> result;
        ::Display *display = m_connection->get();
        Resources resources(display);
        if (!resources.data)
            return result;
        OutputInfo output(XRRGetOutputInfo(display, resources.data, m_output));
        if (!output.data)
            return result;
        const std::vector<CrtcState> mirrors = showingTheSameArea(display, resources.data, output.data->crtc);
        for (int i = 0; i < output.data->nmode; ++i) {
            const std::optional<DisplayMode> mode = modeOf(display, resources.data, output.data->modes[i]);
            const bool everyMirrorHasIt
                = std::all_of(mirrors.begin(), mirrors.end(), [&](const CrtcState &crtc) {
                      return mode && targetOf(display, resources.data, crtc, *mode);
                  });
            if (mode && everyMirrorHasIt)
                result.push_back(*mode);
        }
        return result;
    }

    std::optional<DisplayMode> currentMode() const override
    {
        ::Display *display = m_connection->get();
        Resources resources(display);
        if (!resources.data)
            return std::nullopt;
        OutputInfo output(XRRGetOutputInfo(display, resources.data, m_output));
        if (!output.data || !output.data->crtc)
            return std::nullopt;
        CrtcInfo crtc(XRRGetCrtcInfo(display, resources.data, output.data->crtc));
        if (!crtc.data)
            return std::nullopt;
        return modeOf(display, resources.data, crtc.data->mode);
    }

    // Switches the display's crtc and every crtc showing its part of the
    // screen (outputs mirroring it, at its mode or a smaller one): all of
    // them, or, when one cannot take a mode of that size or its switch
    // fails, none.
    bool switchTo(const DisplayMode &mode) override
    {
        ::Display *display = m_connection->get();
        XErrorTrap trap(display);
        Resources resources(display);
        if (!resources.data)
            return false;
        OutputInfo output(XRRGetOutputInfo(display, resources.data, m_output));
        if (!output.data || !output.data->crtc)
            return false;
        const std::optional<DisplayMode> own = offeredMode(display, resources.data, output.data, mode);
        if (!own)
            return false;
        const std::vector<CrtcState> group = showingTheSameArea(display, resources.data, output.data->crtc);
        if (group.empty())
            return false;
        std::vector<DisplayMode> targets;
        for (const CrtcState &crtc : group) {
            const bool isOwn = crtc.id == output.data->crtc;
            const std::optional<DisplayMode> target
                = isOwn ? own : targetOf(display, resources.data, crtc, mirrorMode(crtc, *own));
            if (!target)
                return false;
            targets.push_back(*target);
        }

        // The screen must hold every crtc: grow it before the switch, shrink it
        // after, keeping its size in millimetres in proportion.
        // Xlib's screen size is only updated by events this connection never
        // reads: ask the server for the root window's size.
        const int screen = DefaultScreen(display);
        ::Window root = 0;
        int x = 0;
        int y = 0;
        unsigned width = 0;
        unsigned height = 0;
        unsigned border = 0;
        unsigned depth = 0;
        if (!XGetGeometry(
                display, DefaultRootWindow(display), &root, &x, &y, &width, &height, &border, &depth))
            return false;
        const int oldWidth = int(width);
        const int oldHeight = int(height);
        int newWidth = 0;
        int newHeight = 0;
        for (const CrtcState &crtc : activeCrtcs(display, resources.data)) {
            QRect area = crtc.area;
            for (std::size_t i = 0; i < group.size(); ++i) {
                if (group[i].id == crtc.id)
                    area.setSize(sizeOn(crtc, targets[i]));
            }
            newWidth = std::max(newWidth, area.x() + area.width());
            newHeight = std::max(newHeight, area.y() + area.height());
        }
        // Keeps the pixel density of the screen as the connection first saw it.
        auto setScreenSize = [&](int newScreenWidth, int newScreenHeight) {
            const int mmWidth = DisplayWidthMM(display, screen) * newScreenWidth
                / std::max(DisplayWidth(display, screen), 1);
            const int mmHeight = DisplayHeightMM(display, screen) * newScreenHeight
                / std::max(DisplayHeight(display, screen), 1);
            XRRSetScreenSize(display, DefaultRootWindow(display), newScreenWidth, newScreenHeight,
                std::max(mmWidth, 1), std::max(mmHeight, 1));
        };
        auto configure = [&](const CrtcState &crtc, RRMode to) {
            std::vector<RROutput> outputs = crtc.outputs;
            return XRRSetCrtcConfig(display, resources.data, crtc.id, CurrentTime, crtc.area.x(),
                       crtc.area.y(), to, crtc.rotation, outputs.data(), int(outputs.size()))
                == RRSetConfigSuccess;
        };
        const bool grow = newWidth > oldWidth || newHeight > oldHeight;
        if (grow)
            setScreenSize(std::max(newWidth, oldWidth), std::max(newHeight, oldHeight));
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (!configure(group[i], RRMode(targets[i].id)) || trap.failed()) {
                // The modes stay as they were, so must the screen.
                for (std::size_t j = 0; j <= i; ++j)
                    configure(group[j], group[j].mode);
                if (grow)
                    setScreenSize(oldWidth, oldHeight);
                trap.failed();
                return false;
            }
        }
        if (newWidth != oldWidth || newHeight != oldHeight)
            setScreenSize(newWidth, newHeight);
        if (trap.failed())
            return false;
        // A switch to the mode in force (the editor entered again) leaves
        // nothing: what the display left before still stands.
        const bool left = group.front().mode != RRMode(targets.front().id);
        if (left)
            m_left.own = modeOf(display, resources.data, group.front().mode);
        for (std::size_t i = 0; i < group.size(); ++i) {
            for (const RROutput id : group[i].outputs) {
                if (left && id != m_output)
                    if (const auto mode = modeOf(display, resources.data, group[i].mode))
                        m_left.mirrors[id] = *mode;
            }
            expectModeOnScreens(display, resources.data, group[i], targets[i]);
        }
        return true;
    }

    std::function<bool()> switchFromAnyThread(const DisplayMode &mode) const override
    {
        // Never this display's connection: the thread that owns it may be
        // stuck inside a call on it, holding its lock.
        const QByteArray name(DisplayString(m_connection->get()));
        return [name, output = m_output, left = m_left, mode] {
            ::Display *display = XOpenDisplay(name.constData());
            if (!display)
                return false;
            return XRandRDisplay(std::make_shared<XConnection>(display), output, left).switchTo(mode);
        };
    }

private:
    // The crtcs of `own`'s display, `own` first: those whose area lies
    // inside the largest area that holds `own`'s, as the screens are grouped.
    static std::vector<CrtcState> showingTheSameArea(
        ::Display *display, const XRRScreenResources *resources, RRCrtc own)
    {
        const std::vector<CrtcState> active = activeCrtcs(display, resources);
        const auto found = std::find_if(
            active.begin(), active.end(), [&](const CrtcState &crtc) { return crtc.id == own; });
        if (found == active.end())
            return {};
        QList<QRect> areas;
        for (const CrtcState &crtc : active)
            areas.append(crtc.area);
        const QRect outer = areas.at(Screens::displayIn(areas, int(found - active.begin())));
        std::vector<CrtcState> result {*found};
        for (const CrtcState &crtc : active) {
            if (crtc.id != own && outer.contains(crtc.area))
                result.push_back(crtc);
        }
        return result;
    }

    // The mode `crtc` takes for a switch of the display to `mode`: every
    // output it drives must offer it. Absent when one does not.
    static std::optional<DisplayMode> targetOf(::Display *display, const XRRScreenResources *resources,
        const CrtcState &crtc, const DisplayMode &mode)
    {
        std::optional<DisplayMode> target;
        for (const RROutput id : crtc.outputs) {
            OutputInfo info(XRRGetOutputInfo(display, const_cast<XRRScreenResources *>(resources), id));
            if (!info.data)
                return std::nullopt;
            const std::optional<DisplayMode> offered
                = offeredMode(display, resources, info.data, target ? *target : mode);
            if (!offered || (target && offered->id != target->id))
                return std::nullopt;
            target = offered;
        }
        return target;
    }

    // What a mirroring crtc is asked for: the mode it showed before this
    // display switched it, when that is of the size asked or the display
    // goes back to the size it left, else the display's.
    DisplayMode mirrorMode(const CrtcState &crtc, const DisplayMode &own) const
    {
        auto sameSize = [](const DisplayMode &a, const DisplayMode &b) {
            return a.width == b.width && a.height == b.height;
        };
        if (!crtc.outputs.empty()) {
            const auto left = m_left.mirrors.find(crtc.outputs.front());
            if (left != m_left.mirrors.end()
                && (sameSize(left->second, own) || (m_left.own && sameSize(*m_left.own, own))))
                return left->second;
        }
        return own;
    }

    static QSize sizeOn(const CrtcState &crtc, const DisplayMode &mode)
    {
        return turned(crtc.rotation) ? QSize(mode.height, mode.width) : QSize(mode.width, mode.height);
    }

    // Windows placed on these outputs' screens next are placed in the new
    // mode. Not under XWayland, whose modes are only shown to the program that
    // set them: the compositor keeps the output as it was and fits a
    // full-screen window of the output's size to it.
    static void expectModeOnScreens(::Display *display, const XRRScreenResources *resources,
        const CrtcState &crtc, const DisplayMode &mode)
    {
        for (const RROutput id : crtc.outputs) {
            OutputInfo info(XRRGetOutputInfo(display, const_cast<XRRScreenResources *>(resources), id));
            if (!info.data)
                continue;
            const QString name = QString::fromUtf8(info.data->name, info.data->nameLen);
            if (!name.startsWith(QLatin1String("XWAYLAND")))
                Screens::expectModeSize(name, sizeOn(crtc, mode));
        }
    }

    std::shared_ptr<XConnection> m_connection;
    RROutput m_output;
    LeftModes m_left;
};

struct ActiveOutput
{
    RROutput id;
    QString name;
    QRect geometry;
};

class XRandRKit : public DisplayKit
{
public:
    explicit XRandRKit(std::shared_ptr<XConnection> connection)
        : m_connection(std::move(connection))
    { }

    int displayCount() const override { return int(activeOutputs().size()); }

    std::shared_ptr<KitDisplay> display(int index) const override
    {
        if (index < 0)
            return nullptr;
        const std::vector<ActiveOutput> outputs = activeOutputs();
        const std::vector<FrameworkScreen> screens = frameworkScreens();
        auto outputOf = [&](const FrameworkScreen &screen) {
            auto found = std::find_if(outputs.begin(), outputs.end(),
                [&](const ActiveOutput &output) { return output.name == screen.name; });
            if (found == outputs.end())
                found = std::find_if(outputs.begin(), outputs.end(),
                    [&](const ActiveOutput &output) { return output.geometry == screen.nativeGeometry; });
            return found;
        };
        if (index < int(screens.size())) {
            const auto found = outputOf(screens[index]);
            if (found != outputs.end())
                return std::make_shared<XRandRDisplay>(m_connection, found->id);
        }
        // Screens that are not this server's (another platform plug-in): the
        // kit's own order, main display first.
        const bool anyMatches = std::any_of(screens.begin(), screens.end(),
            [&](const FrameworkScreen &screen) { return outputOf(screen) != outputs.end(); });
        if (!anyMatches && index < int(outputs.size()))
            return std::make_shared<XRandRDisplay>(m_connection, outputs[index].id);
        return nullptr;
    }

private:
    // Outputs that show a picture, the primary first, then left to right.
    std::vector<ActiveOutput> activeOutputs() const
    {
        std::vector<ActiveOutput> result;
        ::Display *display = m_connection->get();
        Resources resources(display);
        if (!resources.data)
            return result;
        const RROutput primary = XRRGetOutputPrimary(display, DefaultRootWindow(display));
        for (int i = 0; i < resources.data->noutput; ++i) {
            const RROutput id = resources.data->outputs[i];
            OutputInfo output(XRRGetOutputInfo(display, resources.data, id));
            if (!output.data || output.data->connection == RR_Disconnected || !output.data->crtc)
                continue;
            CrtcInfo crtc(XRRGetCrtcInfo(display, resources.data, output.data->crtc));
            if (!crtc.data || !crtc.data->mode)
                continue;
            result.push_back({id, QString::fromLocal8Bit(output.data->name, output.data->nameLen),
                QRect(crtc.data->x, crtc.data->y, int(crtc.data->width), int(crtc.data->height))});
        }
        std::stable_sort(result.begin(), result.end(), [&](const ActiveOutput &a, const ActiveOutput &b) {
            return std::make_tuple(a.id != primary, a.geometry.x(), a.geometry.y())
                < std::make_tuple(b.id != primary, b.geometry.x(), b.geometry.y());
        });
        return result;
    }

    std::shared_ptr<XConnection> m_connection;
};

} // namespace

std::unique_ptr<DisplayKit> DisplayKit::createXRandR(const QByteArray &displayName)
{
    QByteArray name = displayName;
    if (name.isEmpty()) {
        if (auto *qtDisplay = static_cast<::Display *>(qtX11Display()))
            name = XDisplayString(qtDisplay);
    }
    ::Display *display = XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
    if (!display)
        return nullptr;
    auto connection = std::make_shared<XConnection>(display);
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase) || !XRRQueryVersion(display, &major, &minor)
        || major < 1 || (major == 1 && minor < 2))
        return nullptr;
    return std::make_unique<XRandRKit>(std::move(connection));
}

#endif
