// The stand-by window with one display, in a Wayland session where the
// program runs through XWayland: weston's window manager maps every window
// whose map request it sees, also one hidden again before it answered. The
// stand-by window must never reach it: with one display it is never shown.
#include "../support/programrun.h"
#include "../support/skips.h"
#include "../support/westonsession.h"
#include "../support/xserver.h"
#include "core/vars.h"
#include "editor/editorfunctions.h"
#include "editor/re3_edit.h"
#include "panel/re3_ui.h"
#include "platform/canvas.h"
#include "prompt/re3_wait_screen.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDeadlineTimer>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int Deadline = 30000;

bool waitFor(const std::function<bool()> &condition)
{
    return XvfbSupport::waitFor(condition, Deadline);
}

// The X windows of the program that the window manager has mapped.
class MappedWindows : public QAbstractNativeEventFilter
{
public:
    MappedWindows() { qApp->installNativeEventFilter(this); }
    ~MappedWindows() override { qApp->removeNativeEventFilter(this); }

    bool contains(WId window) const { return m_mapped.contains(window); }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & ~0x80) == XCB_MAP_NOTIFY)
            m_mapped.insert(WId(reinterpret_cast<const xcb_map_notify_event_t *>(event)->window));
        return false;
    }

private:
    QSet<WId> m_mapped;
};

// A window mapped after everything the program asked for so far: once the
// window manager has mapped it, it has answered every earlier map request.
void waitForTheWindowManager(const MappedWindows &mapped)
{
    QWidget probe;
    probe.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    probe.setGeometry(0, 0, 8, 8);
    probe.show();
    EXPECT_TRUE(waitFor([&] { return mapped.contains(probe.winId()); }))
        << "the window manager did not map a window shown";
}

// Whether the stand-by window, when it exists as an X window, was ever mapped.
bool standByMapped(const MappedWindows &mapped)
{
    const RE3_Wait_Screen *standBy = RE3_Wait_Screen::existing();
    return standBy && standBy->testAttribute(Qt::WA_WState_Created)
        && mapped.contains(standBy->internalWinId());
}

void startAndLeaveTheEditor()
{
    MappedWindows mapped;
    RE3_UI &ui = RE3_UI::instance();
    ASSERT_TRUE(waitFor([&] { return ui.isVisible(); }));
    VARS::CV_FullScreen = true;
    QTest::mouseClick(ui.control<Canvas>(u"UI_Start_Btn"_s), Qt::LeftButton);
    ASSERT_NE(RE3_Edit::existing(), nullptr);
    RE3_Edit &editor = RE3_Edit::instance();
    ASSERT_TRUE(waitFor([&] { return editor.isVisible() && mapped.contains(editor.winId()); }));
    ASSERT_FALSE(VARS::CV_DualScreen);
    ASSERT_NE(RE3_Wait_Screen::existing(), nullptr) << "the Start road no longer reaches the stand-by window";
    waitForTheWindowManager(mapped);
    EXPECT_FALSE(standByMapped(mapped)) << "the stand-by window was mapped while editing";

    FUNCTIONS::EditFunctionQuit();
    ASSERT_TRUE(waitFor([&] { return RE3_Edit::existing() == nullptr && ui.isVisible(); }));
    waitForTheWindowManager(mapped);
    EXPECT_FALSE(standByMapped(mapped)) << "the stand-by window was mapped after the editor";
}

class StandByUnderXWayland : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid());
        if (const QString missing = WestonSupport::enterProcessSession(1, m_config); !missing.isEmpty())
            SKIP_UNLESS_CI(missing.toStdString());
    }

    QTemporaryDir m_config;
};

TEST_F(StandByUnderXWayland, WithOneDisplayTheStandByWindowIsNeverMapped)
{
    bool ran = false;
    EXPECT_EQ(ProgramRun::run([&] {
        startAndLeaveTheEditor();
        ran = true;
        QApplication::quit();
    }),
        0);
    EXPECT_TRUE(ran);
}

} // namespace
