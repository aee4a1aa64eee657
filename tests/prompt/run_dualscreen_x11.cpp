// Dual-screen mode on a real X server with two monitors side by side, under
// openbox, under xfwm4 and with no window manager at all: the editor and the
// main prompt have the keys on the control panel's display, the stand-by
// window and the second prompt window stand full screen on the other one;
// under KWin and mutter too, and after Control+Q the control panel stands
// where it stood. Under mutter, with a panel along the top of the first
// display that reserves its strip as GNOME's top bar does, every full-screen
// window stands over the panel, with dual-screen mode on and off.
// With the two outputs mirroring each other they are one display: the
// program runs on it alone, and a mode switch changes both outputs.
#include "core/vars.h"
#include "dualscreenroad.h"
#include "platform/displaykit.h"
#include "platform/screens.h"
#include "twomonitorcase.h"

#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <string_view>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using DualScreenRoad::describe;
using DualScreenRoad::waitFor;
using DualXSupport::DualXServer;
using DualXSupport::Output;

struct Desktop
{
    const char *name;
    // The window manager's program; empty for none.
    QString windowManager;
    // The display the control panel stands on at Start.
    int panelDisplay;
    // Whether the operator's display switches to the prompt mode while editing.
    bool autoResolution = false;
    // Whether the second output shows what the first shows.
    bool mirrored = false;
    // How many times Start and Control+Q follow the road, each time checking
    // that the control panel comes back where it stood.
    int startsAndLeaves = 0;
    // Whether the control panel is framed and moved onto the panel's display
    // behind Qt's back before Start, in place of the road (no window manager).
    bool frameMoved = false;
    // Whether, while prompting, the talent's display changes mode (smaller,
    // then larger) and the window manager moves the second prompt window
    // onto the operator's display.
    bool talentChanges = false;
    // The mode of the second output when it mirrors the first at another
    // (the top-left part of the first's area); empty for the first's mode.
    QString mirrorMode = {};
    // The window manager's arguments.
    QStringList windowManagerArguments = {};
    // Whether a panel along the top of the first display reserves its strip,
    // as GNOME's top bar does on the primary one: every full-screen window
    // must stand over it.
    bool topPanel = false;
    // The display on which the road runs first with dual-screen mode off,
    // then Control+Q and the road; -1 for none. The control panel stands
    // there when the program starts.
    int oneDisplayFirst = -1;
};

void PrintTo(const Desktop &desktop, std::ostream *out)
{
    *out << desktop.name;
}

std::string describe(const QList<Output> &outputs)
{
    std::string text;
    for (const Output &output : outputs) {
        const QRect a = output.area;
        text += (text.empty() ? "" : ", ") + output.name.toStdString() + " " + std::to_string(a.width()) + "x"
            + std::to_string(a.height()) + "+" + std::to_string(a.x()) + "+" + std::to_string(a.y()) + " ("
            + output.mode.toStdString() + ")";
    }
    return text;
}

// Every output shows `area`.
bool allShow(const QList<Output> &outputs, const QRect &area)
{
    return outputs.size() == 2 && std::all_of(outputs.begin(), outputs.end(), [&](const Output &output) {
        return output.area == area;
    });
}

// What the monitors show is the window, all of it and nothing else: the
// screen is the window's size, and its picture is the window's. The text
// cursor may blink between the two pictures: a few pixels may differ.
void expectTheScreenShows(const DualXServer &server, const QWidget &window, const char *when)
{
    const QRect at = XvfbSupport::rootGeometry(window.winId());
    const QImage root = server.rootPicture().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(root.isNull()) << "no picture of the screen";
    ASSERT_EQ(root.size(), at.size()) << when << ": the screen is not " << describe(&window);
    QProcess import;
    import.start(u"import"_s,
        {u"-display"_s, QString::fromLatin1(server.display()), u"-window"_s, QString::number(window.winId()),
            u"png:-"_s});
    ASSERT_TRUE(import.waitForFinished(30000));
    const QImage own
        = QImage::fromData(import.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(own.size(), root.size()) << when;
    qint64 differ = 0;
    for (int y = 0; y < root.height(); ++y)
        for (int x = 0; x < root.width(); ++x)
            differ += root.pixel(x, y) != own.pixel(x, y);
    EXPECT_LT(differ, qint64(root.width()) * root.height() / 100)
        << when << ": the screen shows something else than " << describe(&window);
}

// Every output shows what it showed in `before`.
bool showAsBefore(const QList<Output> &outputs, const QList<Output> &before)
{
    return outputs.size() == before.size()
        && std::equal(outputs.begin(), outputs.end(), before.begin(),
            [](const Output &a, const Output &b) { return a.area == b.area; });
}

// The road on mirrored outputs: one display, so dual-screen mode is off for
// the run, the stand-by and second prompt windows never show; the editor and
// prompt cover the first output, the larger when they mirror at different
// modes; with automatic resolution both outputs of the mirror take the
// prompt mode and show the whole editor and prompt, and Control+Q gives each
// its own mode back.
void runMirrored(const DualXServer &server, bool managed, bool autoResolution)
{
    ASSERT_EQ(Screens::count(), 2) << "Qt lists each output of the mirror";
    const QList<Output> before = server.outputs();
    ASSERT_EQ(before.size(), 2) << describe(before);
    const int first = Screens::indexAt(before.at(0).area.bottomRight());
    ASSERT_GE(first, 0) << describe(before);
    ASSERT_EQ(Screens::bounds(first), before.at(0).area);
    ASSERT_EQ(Screens::displayOf(0), first);
    ASSERT_EQ(Screens::displayOf(1), first);
    ASSERT_TRUE(before.at(0).area.contains(before.at(1).area)) << describe(before);
    ASSERT_NO_FATAL_FAILURE(DualScreenRoad::waitForThePanel());
    const QRect panelStood = XvfbSupport::rootGeometry(RE3_UI::instance().winId());
    ASSERT_NO_FATAL_FAILURE(DualScreenRoad::start(autoResolution));
    EXPECT_FALSE(VARS::CV_DualScreen) << "the mirror was taken for a second display";
    EXPECT_EQ(VARS::CV_Screen1, VARS::CV_Screen2);

    QRect display = before.at(0).area;
    if (autoResolution) {
        ASSERT_NE(VARS::CV_PromptResolution, nullptr);
        display.setSize(QSize(VARS::CV_PromptResolution->width, VARS::CV_PromptResolution->height));
        ASSERT_NE(display.size(), before.at(0).area.size())
            << "the display offers no other mode to switch to";
    }
    RE3_Edit &editor = RE3_Edit::instance();
    RE3_Wait_Screen &standBy = RE3_Wait_Screen::instance();
    const auto standsAlone = [&](const QWidget &window) {
        const QList<Output> outputs = server.outputs();
        return window.isVisible() && XvfbSupport::rootGeometry(window.winId()) == display
            && (!managed || window.windowState().testFlag(Qt::WindowFullScreen))
            && (autoResolution ? allShow(outputs, display) : showAsBefore(outputs, before))
            && !standBy.isVisible() && !RE3_Prompt2::instance().isVisible();
    };
    ASSERT_TRUE(waitFor([&] { return standsAlone(editor); }))
        << "after Start: " << describe(&editor) << ", " << describe(&standBy) << "; the outputs show "
        << describe(server.outputs());
    ASSERT_NO_FATAL_FAILURE(DualScreenRoad::expectTypingReachesTheEditor("after Start"));
    ASSERT_NO_FATAL_FAILURE(expectTheScreenShows(server, editor, "after Start"));

    XvfbSupport::typeKey(u"ctrl+p"_s);
    RE3_Prompt &prompt = RE3_Prompt::instance();
    ASSERT_TRUE(waitFor([&] { return standsAlone(prompt) && !editor.isVisible(); }))
        << "after Control+P: " << describe(&prompt) << ", " << describe(&RE3_Prompt2::instance())
        << "; the outputs show " << describe(server.outputs());
    ASSERT_NO_FATAL_FAILURE(expectTheScreenShows(server, prompt, "after Control+P"));

    XvfbSupport::typeKey(u"Escape"_s);
    ASSERT_TRUE(waitFor([&] { return standsAlone(editor) && !prompt.isVisible(); }))
        << "back from the prompt: " << describe(&editor) << "; the outputs show "
        << describe(server.outputs());

    ASSERT_NO_FATAL_FAILURE(DualScreenRoad::quitTheEditor());
    // Each output its own mode, as before Start.
    EXPECT_TRUE(waitFor([&] {
        const QList<Output> after = server.outputs();
        return after.size() == before.size()
            && std::equal(after.begin(), after.end(), before.begin(), [](const Output &a, const Output &b) {
                   return a.name == b.name && a.area == b.area && a.mode == b.mode;
               });
    })) << "after Control+Q the outputs show "
        << describe(server.outputs()) << ", before Start " << describe(before);
    ASSERT_NO_FATAL_FAILURE(DualScreenRoad::expectThePanelBack(0, before.at(0).area, panelStood));
}

// The control panel framed and moved onto display `panelDisplay` without
// being told, as weston's window manager does: Start takes the operator's display from where the X
// server has the panel, and opens the editor there.
void runWithTheFrameMoved(const DualXServer &server, int panelDisplay, bool managed)
{
    ASSERT_NO_FATAL_FAILURE(DualScreenRoad::waitForThePanel());
    RE3_UI &ui = RE3_UI::instance();
    ASSERT_NE(Screens::indexFor(ui.geometry()), panelDisplay) << describe(&ui);
    const QRect display = Screens::bounds(panelDisplay);
    const std::shared_ptr<void> frame
        = DualXSupport::moveInFrame(server.display(), ui.winId(), display.x() + 100, display.y() + 100);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(waitFor([&] {
        return Screens::indexFor(XvfbSupport::rootGeometry(ui.winId())) == panelDisplay;
    })) << "the X server does not have the control panel on display "
        << panelDisplay;
    ASSERT_NO_FATAL_FAILURE(DualScreenRoad::start(false));
    EXPECT_EQ(VARS::CV_Screen1, panelDisplay) << "Qt has the panel at " << ui.x() << "," << ui.y();
    ASSERT_NO_FATAL_FAILURE(DualScreenRoad::expectDisplays(RE3_Edit::instance(), RE3_Wait_Screen::instance(),
        panelDisplay, 1 - panelDisplay, managed, "after Start"));
}

// While prompting, the talent's display (the second prompt window's) changes
// mode, to a smaller one and to a larger one, and the window manager moves
// the second prompt window onto the operator's display: each time the window
// comes back covering the talent's display and shows the whole frame fitted
// anew, and the operator keeps the keys. The monitor gets its mode back.
void changeTheTalentsDisplay(const DualXServer &server, QWidget &prompt, QWidget &prompt2, bool managed)
{
    // The display the road put the second prompt window on, and its output.
    const int talent = VARS::CV_Screen2;
    const QList<Output> outputs = server.outputs();
    const auto shown = std::find_if(outputs.begin(), outputs.end(),
        [&](const Output &output) { return output.area == Screens::bounds(talent); });
    ASSERT_NE(shown, outputs.end()) << "no output shows display " << talent << ": " << describe(outputs);
    const QString output = shown->name;
    const QString original = shown->mode;
    ASSERT_FALSE(original.isEmpty()) << describe(outputs);
    const QPoint corner = Screens::bounds(talent).topLeft();
    const auto expectTheTalentReads = [&](const QSize &size, const std::string &when, bool read = true) {
        std::string fault;
        // The picture is read only once the window stands where it should.
        ASSERT_TRUE(waitFor([&] {
            fault = "not read yet";
            if (Screens::bounds(talent) != QRect(corner, size)
                || !DualScreenRoad::fullScreenOn(prompt2, talent, managed))
                return false;
            fault = read ? TalentDisplay::frameFault() : std::string();
            return fault.empty();
        })) << when
            << ": " << describe(&prompt2) << " on a display of " << Screens::bounds(talent).width() << "x"
            << Screens::bounds(talent).height() << "; " << fault;
        ASSERT_TRUE(waitFor([&] { return DualScreenRoad::hasTheKeys(prompt); }))
            << when << ": the keys are with " << DualScreenRoad::focusHolder();
    };
    const std::shared_ptr<void> restore(nullptr, [&](void *) {
        server.xrandr({u"--output"_s, output, u"--mode"_s, original});
    });
    for (const QSize &size : {QSize(1024, 768), QSize(1400, 1050)}) {
        const std::string when = "the talent's display switched to " + std::to_string(size.width()) + "x"
            + std::to_string(size.height());
        ASSERT_TRUE(server.xrandr({u"--output"_s, output, u"--mode"_s,
            QString::number(size.width()) + u'x' + QString::number(size.height())}));
        ASSERT_NO_FATAL_FAILURE(expectTheTalentReads(size, when));
    }
    // The program puts the window back a moment after the window manager
    // moved it: a busy machine that polls where the window stands can look
    // too late, so the move is seen in the X server's reports of it. A
    // window manager that never moves it fails the step.
    const QPoint onTheOperators = Screens::bounds(VARS::CV_Screen1).topLeft() + QPoint(100, 100);
    ASSERT_TRUE(DualXSupport::movedByWindowManager(server.display(), prompt2.winId(), onTheOperators,
        Screens::bounds(talent), std::chrono::milliseconds(DualScreenRoad::StepDeadline)))
        << "the window manager did not move " << describe(&prompt2) << " off the talent's display to "
        << onTheOperators.x() << "," << onTheOperators.y() << "; " << describe(server.outputs());
    ASSERT_NO_FATAL_FAILURE(expectTheTalentReads(
        QSize(1400, 1050), "the second prompt window moved onto the operator's display"));
    ASSERT_TRUE(server.xrandr({u"--output"_s, output, u"--mode"_s, original}));
    QSize back;
    for (const Output &now : server.outputs())
        if (now.name == output)
            back = now.area.size();
    // The road's next stops look at the talent's display again.
    ASSERT_NO_FATAL_FAILURE(expectTheTalentReads(back, "the talent's display back in its mode", false));
}

class DualScreenOnTwoMonitors : public TwoMonitors::Case<::testing::TestWithParam<Desktop>>
{
protected:
    void SetUp() override
    {
        Case::SetUp();
        if (!ready())
            return;
        if (GetParam().mirrored && QStandardPaths::findExecutable(u"import"_s).isEmpty())
            SKIP_UNLESS_CI("import (ImageMagick) is not installed");
        if (GetParam().mirrored) {
            ASSERT_TRUE(m_server->mirror(GetParam().mirrorMode));
        }
        useWindowManager(GetParam().windowManager, GetParam().windowManagerArguments);
    }
};

// The road, with a panel along the top of the first display when the desktop has
// one: at each stop the program's windows stand over it.
void runWithThePanel(const DualXServer &server, const Desktop &desktop, bool managed)
{
    DualXSupport::TopPanel panel;
    DualScreenRoad::AtEachStop overThePanel;
    if (desktop.topPanel) {
        panel = DualXSupport::openTopPanel(server.display(), Screens::bounds(0).width(), 40);
        ASSERT_NE(panel.window, 0u) << "no panel";
        ASSERT_TRUE(waitFor([&] { return XvfbSupport::workArea().top() == 40; }))
            << "the window manager does not keep the panel's strip free";
        overThePanel = [&](QWidget &operatorWindow, QWidget &talentWindow, const char *when) {
            EXPECT_TRUE(waitFor([&] {
                return DualXSupport::standsAbove(server.display(), operatorWindow.winId(), panel.window)
                    && DualXSupport::standsAbove(server.display(), talentWindow.winId(), panel.window);
            })) << when
                << ": the panel stands over " << describe(&operatorWindow) << " or "
                << describe(&talentWindow);
        };
    }
    DualScreenRoad::AtEachStop atEachStop = overThePanel;
    // The road names its stops: one renamed would leave the display unchanged.
    bool talentChanged = false;
    if (desktop.talentChanges)
        atEachStop = [&](QWidget &operatorWindow, QWidget &talentWindow, const char *when) {
            if (overThePanel)
                overThePanel(operatorWindow, talentWindow, when);
            if (std::string_view(when) == "after Control+P") {
                talentChanged = true;
                changeTheTalentsDisplay(server, operatorWindow, talentWindow, managed);
            }
        };
    if (desktop.oneDisplayFirst >= 0) {
        ASSERT_NO_FATAL_FAILURE(
            DualScreenRoad::runOnOneDisplay(desktop.oneDisplayFirst, managed, overThePanel));
        ASSERT_NO_FATAL_FAILURE(DualScreenRoad::quitTheEditor());
    }
    ASSERT_NO_FATAL_FAILURE(
        DualScreenRoad::run(desktop.panelDisplay, managed, desktop.autoResolution, atEachStop));
    EXPECT_EQ(talentChanged, desktop.talentChanges) << "the road has no stop after Control+P";
    if (desktop.startsAndLeaves > 0) {
        ASSERT_NO_FATAL_FAILURE(DualScreenRoad::startAndLeave(desktop.startsAndLeaves));
    }
}

TEST_P(DualScreenOnTwoMonitors, OperatorHasTheKeysAndEachWindowItsDisplay)
{
    const Desktop &desktop = GetParam();
    const bool managed = !desktop.windowManager.isEmpty();
    if (desktop.mirrored)
        DualScreenRoad::runProgram([&] { runMirrored(*m_server, managed, desktop.autoResolution); });
    else if (desktop.frameMoved)
        DualScreenRoad::runProgram([&] { runWithTheFrameMoved(*m_server, desktop.panelDisplay, managed); });
    else
        DualScreenRoad::runProgram([&] { runWithThePanel(*m_server, desktop, managed); });
}

INSTANTIATE_TEST_SUITE_P(Desktops, DualScreenOnTwoMonitors,
    ::testing::Values(
        Desktop {.name = "openbox", .windowManager = u"openbox"_s, .panelDisplay = 0, .talentChanges = true},
        Desktop {.name = "openboxPanelOnTheRight", .windowManager = u"openbox"_s, .panelDisplay = 1},
        Desktop {.name = "xfwm4", .windowManager = u"xfwm4"_s, .panelDisplay = 0, .talentChanges = true},
        Desktop {.name = "xfwm4PanelOnTheRight", .windowManager = u"xfwm4"_s, .panelDisplay = 1},
        Desktop {.name = "noWindowManager", .windowManager = QString(), .panelDisplay = 0},
        Desktop {.name = "openboxAutoResolution",
            .windowManager = u"openbox"_s,
            .panelDisplay = 0,
            .autoResolution = true},
        Desktop {.name = "xfwm4AutoResolutionPanelOnTheRight",
            .windowManager = u"xfwm4"_s,
            .panelDisplay = 1,
            .autoResolution = true},
        Desktop {.name = "noWindowManagerAutoResolution",
            .windowManager = QString(),
            .panelDisplay = 0,
            .autoResolution = true},
        Desktop {.name = "kwinAutoResolution",
            .windowManager = u"kwin_x11"_s,
            .panelDisplay = 0,
            .autoResolution = true,
            .startsAndLeaves = 5,
            .talentChanges = true},
        Desktop {.name = "panelFramedAndMovedToTheRight",
            .windowManager = QString(),
            .panelDisplay = 1,
            .frameMoved = true},
        Desktop {
            .name = "openboxMirrored", .windowManager = u"openbox"_s, .panelDisplay = 0, .mirrored = true},
        Desktop {.name = "openboxMirroredAutoResolution",
            .windowManager = u"openbox"_s,
            .panelDisplay = 0,
            .autoResolution = true,
            .mirrored = true},
        Desktop {.name = "openboxMirroredAtDifferentModesAutoResolution",
            .windowManager = u"openbox"_s,
            .panelDisplay = 0,
            .autoResolution = true,
            .mirrored = true,
            .mirrorMode = u"1280x1024"_s},
        Desktop {.name = "noWindowManagerMirroredAutoResolution",
            .windowManager = QString(),
            .panelDisplay = 0,
            .autoResolution = true,
            .mirrored = true},
        // Mutter gives a hidden window back at its frame's corner: the
        // control panel comes back where it stood all the same.
        Desktop {.name = "mutterAutoResolution",
            .windowManager = u"mutter"_s,
            .panelDisplay = 0,
            .autoResolution = true,
            .startsAndLeaves = 2,
            .windowManagerArguments = {u"--x11"_s, u"--replace"_s, u"--sm-disable"_s}},
        // The operator's display has the top bar, then the talent's.
        Desktop {.name = "mutterTopPanel",
            .windowManager = u"mutter"_s,
            .panelDisplay = 1,
            .talentChanges = true,
            .windowManagerArguments = {u"--x11"_s, u"--replace"_s, u"--sm-disable"_s},
            .topPanel = true,
            .oneDisplayFirst = 0}),
    [](const ::testing::TestParamInfo<Desktop> &info) { return std::string(info.param.name); });

// The display kit on mirrored outputs, at one mode and at different modes
// (the second output showing the top-left part of the first's area): a mode
// switch changes both outputs or neither, lists only the modes both offer,
// and the switch back gives each output its own mode.
TEST(MirroredOutputs, ModeSwitchChangesEveryOutputOrNone)
{
    DualXServer *server = DualXServer::instance();
    if (!server)
        SKIP_UNLESS_CI(DualXServer::why().toStdString());
    struct Mirror
    {
        const char *name;
        // The second output's mode; empty for the first's.
        QString mode;
        QRect secondArea;
    };
    const Mirror mirrors[] = {
        {"at one mode", QString(), QRect(0, 0, 1920, 1080)},
        {"at different modes", u"1280x1024"_s, QRect(0, 0, 1280, 1024)},
    };
    for (const Mirror &mirror : mirrors) {
        SCOPED_TRACE(mirror.name);
        ASSERT_EQ(server->restoreLayout(), QString());
        // Whatever the case's outcome, the next one finds the monitors as they started.
        const std::shared_ptr<void> restore(nullptr, [server](void *) {
            server->xrandr({u"--delmode"_s, u"DUMMY0"_s, u"1000x700_first"_s});
            server->xrandr({u"--rmmode"_s, u"1000x700_first"_s});
            EXPECT_EQ(server->restoreLayout(), QString());
        });
        // A mode the first output alone offers.
        ASSERT_TRUE(server->xrandr({u"--newmode"_s, u"1000x700_first"_s, u"55"_s, u"1000"_s, u"1048"_s,
            u"1080"_s, u"1160"_s, u"700"_s, u"703"_s, u"713"_s, u"745"_s, u"+hsync"_s, u"-vsync"_s}));
        ASSERT_TRUE(server->xrandr({u"--addmode"_s, u"DUMMY0"_s, u"1000x700_first"_s}));
        ASSERT_TRUE(server->mirror(mirror.mode));
        const QList<Output> before = server->outputs();
        ASSERT_EQ(before.size(), 2) << describe(before);
        ASSERT_EQ(before.at(0).area, QRect(0, 0, 1920, 1080)) << describe(before);
        ASSERT_EQ(before.at(1).area, mirror.secondArea) << describe(before);

        const std::unique_ptr<DisplayKit> kit = DisplayKit::createXRandR(server->display());
        ASSERT_NE(kit, nullptr);
        const std::shared_ptr<KitDisplay> display = kit->display(0);
        ASSERT_NE(display, nullptr);
        const std::optional<DisplayMode> original = display->currentMode();
        ASSERT_TRUE(original.has_value());
        ASSERT_EQ(QSize(original->width, original->height), QSize(1920, 1080));
        const std::vector<DisplayMode> modes = display->modes();
        EXPECT_TRUE(std::none_of(modes.begin(), modes.end(), [](const DisplayMode &mode) {
            return mode.width == 1000 && mode.height == 700;
        })) << "a mode the mirror lacks is offered";

        EXPECT_FALSE(display->switchTo(DisplayMode {1000, 700, original->depth, 60, 0}));
        EXPECT_EQ(server->outputs().at(0).area, before.at(0).area) << describe(server->outputs());
        EXPECT_EQ(server->outputs().at(1).area, before.at(1).area) << describe(server->outputs());

        const std::optional<DisplayMode> prompt = display->bestMode(800, 600, 16);
        ASSERT_TRUE(prompt.has_value());
        ASSERT_EQ(QSize(prompt->width, prompt->height), QSize(800, 600));
        EXPECT_TRUE(display->switchTo(*prompt));
        EXPECT_TRUE(allShow(server->outputs(), QRect(0, 0, 800, 600))) << describe(server->outputs());
        // The editor entered again switches to the mode in force.
        EXPECT_TRUE(display->switchTo(*prompt));
        EXPECT_TRUE(allShow(server->outputs(), QRect(0, 0, 800, 600))) << describe(server->outputs());

        EXPECT_TRUE(display->switchTo(*original));
        const QList<Output> after = server->outputs();
        ASSERT_EQ(after.size(), before.size()) << describe(after);
        for (qsizetype i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after.at(i).area, before.at(i).area) << describe(after);
            EXPECT_EQ(after.at(i).mode, before.at(i).mode) << describe(after);
        }
    }
}

} // namespace
