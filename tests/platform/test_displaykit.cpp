// The display kit: the best-mode rule, the fake through the kit's interface,
// no kit on the offscreen platform, and XRandR on a real X server (Xvfb).
#include "platform/displaykit.h"

#include "tests/support/fakedisplaykit.h"
#include "tests/support/skips.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

// Last: the X11 macros clash with Qt's names.
#if __has_include(<X11/extensions/Xrandr.h>)
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#define HAVE_XRANDR_HEADERS 1
#endif

namespace {

DisplayMode mode(int width, int height, int depth, double refresh, quint64 id)
{
    return {width, height, depth, refresh, id};
}

} // namespace

TEST(DisplayKit, BestModeRule)
{
    const std::vector<DisplayMode> modes = FakeDisplayKit::usualModes();
    struct Case
    {
        int width, height, depth;
        quint64 expectedId;
    };
    const Case cases[] = {
        {800, 600, 16, 3}, // exact size, the 16-bit request answered at 32, highest refresh
        {1024, 768, 32, 4}, // exact
        {700, 500, 16, 3}, // smallest mode that holds the size
        {1300, 800, 32, 6}, // 1440 x 900 holds it with less area than 1920 x 1200
        {2560, 1600, 32, 7}, // nothing holds it: the largest
        {100, 100, 32, 1}, // the smallest of all hold it
        {1024, 1024, 32, 5}, // width exact, height not: the next that holds both
    };
    for (const Case &c : cases) {
        const auto best = DisplayKit::bestMode(modes, c.width, c.height, c.depth);
        ASSERT_TRUE(best) << c.width << 'x' << c.height;
        EXPECT_EQ(best->id, c.expectedId) << c.width << 'x' << c.height << 'x' << c.depth;
    }
    EXPECT_FALSE(DisplayKit::bestMode({}, 800, 600, 16));
}

TEST(DisplayKit, BestModePrefersTheRequestedDepthThenADeeperOne)
{
    const std::vector<DisplayMode> modes
        = {mode(800, 600, 8, 60, 1), mode(800, 600, 16, 60, 2), mode(800, 600, 32, 60, 3)};
    EXPECT_EQ(DisplayKit::bestMode(modes, 800, 600, 16)->id, 2u);
    EXPECT_EQ(DisplayKit::bestMode(modes, 800, 600, 24)->id, 3u);
    EXPECT_EQ(DisplayKit::bestMode({modes[0]}, 800, 600, 24)->id, 1u);
}

TEST(DisplayKit, NoKitOnThePlatformWithoutDisplayModes)
{
    ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    EXPECT_EQ(DisplayKit::instance(), nullptr);
}

TEST(DisplayKit, FakeThroughTheInterfaceRecordsSwitches)
{
    {
        FakeDisplayKit fake;
        fake.addDisplay(1024, 768);
        fake.addDisplay(1280, 1024);
        DisplayKit *kit = DisplayKit::instance();
        ASSERT_EQ(kit, &fake);
        EXPECT_EQ(kit->displayCount(), 2);
        EXPECT_EQ(kit->display(2), nullptr);
        EXPECT_EQ(kit->display(-1), nullptr);

        const std::shared_ptr<KitDisplay> display = kit->display(1);
        ASSERT_TRUE(display);
        const auto original = display->currentMode();
        ASSERT_TRUE(original);
        EXPECT_EQ(original->width, 1280);
        const auto prompt = display->bestMode(800, 600, 16);
        ASSERT_TRUE(prompt);
        EXPECT_EQ(prompt->width, 800);

        EXPECT_TRUE(display->switchTo(*prompt));
        EXPECT_EQ(display->currentMode(), prompt);
        EXPECT_TRUE(display->switchTo(*original));
        EXPECT_EQ(display->currentMode(), original);
        EXPECT_EQ(fake.displays[1]->switches, (std::vector<DisplayMode> {*prompt, *original}));
        EXPECT_TRUE(fake.displays[0]->switches.empty());

        // A failed switch leaves the display as it was.
        fake.displays[1]->failSwitches = true;
        EXPECT_FALSE(display->switchTo(*prompt));
        EXPECT_EQ(display->currentMode(), original);
        fake.displays[1]->failSwitches = false;
        EXPECT_FALSE(display->switchTo(mode(333, 333, 32, 60, 99)));
        EXPECT_EQ(display->currentMode(), original);
    }
    EXPECT_EQ(DisplayKit::instance(), nullptr) << "the default kit is back";
}

// An X server for the XRandR kit: a private Xvfb when one is installed, else
// the DISPLAY of the environment.
class XRandRTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
            m_server.start(QStringLiteral("Xvfb"),
                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp")});
            if (m_server.waitForStarted(10000)) {
                while (!m_server.canReadLine() && m_server.waitForReadyRead(10000)) { }
                const QByteArray number = m_server.readLine().trimmed();
                if (!number.isEmpty())
                    m_displayName = ':' + number;
            }
        }
        if (m_displayName.isEmpty())
            m_displayName = qgetenv("DISPLAY");
        if (m_displayName.isEmpty())
            SKIP_UNLESS_CI("no X server");
        if (m_server.state() == QProcess::Running) {
            // Xvfb renews its own mode when the screen size changes: both sizes
            // are given as modes of their own, which stay.
            addModes({{800, 600}, {1024, 768}});
        }
        m_kit = DisplayKit::createXRandR(m_displayName);
        if (!m_kit)
            SKIP_UNLESS_CI("the X server has no RandR 1.2");
    }

    // Xvfb offers only the mode it started with: give its output more, so
    // that a real switch can be tried. The modes live as long as the
    // connection that made them.
    void addModes(const std::vector<std::pair<int, int>> &sizes)
    {
#ifdef HAVE_XRANDR_HEADERS
        ::Display *display = XOpenDisplay(m_displayName.constData());
        if (!display)
            return;
        m_modeMaker = display;
        XRRScreenResources *resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
        for (const auto &[width, height] : sizes) {
            if (!resources || resources->noutput == 0)
                break;
            QByteArray name = "test-" + QByteArray::number(width) + 'x' + QByteArray::number(height);
            XRRModeInfo info {};
            info.width = unsigned(width);
            info.height = unsigned(height);
            info.hTotal = unsigned(width);
            info.vTotal = unsigned(height);
            info.dotClock = 60ul * unsigned(width) * unsigned(height);
            info.name = name.data();
            info.nameLength = unsigned(name.size());
            const RRMode id = XRRCreateMode(display, DefaultRootWindow(display), &info);
            XRRAddOutputMode(display, resources->outputs[0], id);
        }
        XSync(display, False);
        if (resources)
            XRRFreeScreenResources(resources);
#else
        Q_UNUSED(sizes);
#endif
    }

    void TearDown() override
    {
        m_kit.reset();
#ifdef HAVE_XRANDR_HEADERS
        if (m_modeMaker)
            XCloseDisplay(static_cast<::Display *>(m_modeMaker));
#endif
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            m_server.waitForFinished(10000);
        }
    }

    QProcess m_server;
    QByteArray m_displayName;
    std::unique_ptr<DisplayKit> m_kit;
    void *m_modeMaker = nullptr; // ::Display *
};

TEST_F(XRandRTest, ListsTheDisplayAndItsCurrentMode)
{
    EXPECT_GE(m_kit->displayCount(), 1);
    // Screen 0 of the test platform (1024 x 768 at 0, 0) is the server's screen.
    const std::shared_ptr<KitDisplay> display = m_kit->display(0);
    ASSERT_TRUE(display);
    EXPECT_EQ(m_kit->display(-1), nullptr);
    EXPECT_EQ(m_kit->display(m_kit->displayCount() + 5), nullptr);

    const std::vector<DisplayMode> modes = display->modes();
    ASSERT_FALSE(modes.empty());
    const auto current = display->currentMode();
    ASSERT_TRUE(current);
    EXPECT_NE(std::find(modes.begin(), modes.end(), *current), modes.end());
    if (m_server.state() == QProcess::Running) {
        EXPECT_EQ(current->width, 1024);
        EXPECT_EQ(current->height, 768);
        EXPECT_EQ(current->depth, 24);
    }
    const auto best = display->bestMode(current->width, current->height, 16);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->width, current->width);
    EXPECT_EQ(best->height, current->height);
}

TEST_F(XRandRTest, SwitchesToItsModesAndRefusesOthers)
{
    const std::shared_ptr<KitDisplay> display = m_kit->display(0);
    ASSERT_TRUE(display);
    const auto original = display->currentMode();
    ASSERT_TRUE(original);
    EXPECT_TRUE(display->switchTo(*original));
    EXPECT_EQ(display->currentMode(), original);

    // To the prompt mode and back, where the server offers one.
    const auto prompt = display->bestMode(800, 600, 16);
    ASSERT_TRUE(prompt);
    if (m_server.state() == QProcess::Running) {
        EXPECT_EQ(prompt->width, 800) << "our Xvfb was given an 800 x 600 mode";
    }
    if (prompt->width != original->width || prompt->height != original->height) {
        EXPECT_TRUE(display->switchTo(*prompt));
        const auto switched = display->currentMode();
        ASSERT_TRUE(switched);
        EXPECT_EQ(switched->width, prompt->width);
        EXPECT_EQ(switched->height, prompt->height);

        EXPECT_TRUE(display->switchTo(*original));
        const auto back = display->currentMode();
        ASSERT_TRUE(back);
        EXPECT_EQ(back->width, original->width);
        EXPECT_EQ(back->height, original->height);
    }

    const DisplayMode bogus {333, 333, 24, 60, 0x7fffffff};
    const auto before = display->currentMode();
    EXPECT_FALSE(display->switchTo(bogus));
    EXPECT_EQ(display->currentMode(), before);
}

// The switch a forced end makes: prepared on this thread, run on another over
// a connection of its own, and it gives the display its mode back.
TEST_F(XRandRTest, SwitchFromAnotherThreadGivesTheModeBack)
{
    const std::shared_ptr<KitDisplay> display = m_kit->display(0);
    ASSERT_TRUE(display);
    const auto original = display->currentMode();
    ASSERT_TRUE(original);
    const auto prompt = display->bestMode(800, 600, 16);
    ASSERT_TRUE(prompt);
    if (prompt->width == original->width && prompt->height == original->height)
        GTEST_SKIP() << "the server offers no second mode to switch to";
    ASSERT_TRUE(display->switchTo(*prompt));
    const std::function<bool()> restore = display->switchFromAnyThread(*original);
    ASSERT_TRUE(restore);
    bool restored = false;
    std::thread([&] { restored = restore(); }).join();
    EXPECT_TRUE(restored);
    const auto back = display->currentMode();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, original->width);
    EXPECT_EQ(back->height, original->height);
}

TEST_F(XRandRTest, DisplayOutlivesItsKit)
{
    const std::shared_ptr<KitDisplay> display = m_kit->display(0);
    ASSERT_TRUE(display);
    m_kit.reset();
    EXPECT_TRUE(display->currentMode());
}
