// What each window's frame offers the desktop (title, close and minimise
// boxes, never a maximise box, a fixed size where the window cannot be
// resized) and what a close from the desktop does to a window that has no
// close box: the window's own way out, or nothing.

#include "../prompt/windowstate.h"
#include "../support/fakedialogs.h"
#include "../support/modalguard.h"
#include "../support/xserver.h"
#include "bindings/re3_controls.h"
#include "bindings/re3_keyaccept.h"
#include "editor/editorfunctions.h"
#include "library/libraryfunctions.h"
#include "panel/re3_screen_settings.h"
#include "panel/re3_splashscreen.h"
#include "platform/timer.h"

#include <QColorDialog>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace VARS;

namespace {

constexpr int Deadline = 10000;

bool waitFor(const std::function<bool()> &condition)
{
    return XvfbSupport::waitFor(condition, Deadline);
}

// Lets every call queued so far run: a later one runs after them.
void letQueuedCallsRun()
{
    bool ran = false;
    QTimer::singleShot(0, qApp, [&] { ran = true; });
    ASSERT_TRUE(waitFor([&] { return ran; }));
}

RE3_Edit &editorShown(bool fullScreen)
{
    CV_FullScreen = fullScreen;
    FUNCTIONS::ShowEdit();
    return RE3_Edit::instance();
}

// `window` full screen or windowed, as the editor's hand-over leaves the
// prompt windows.
Window &inMode(Window &window, bool fullScreen)
{
    window.setFullScreen(false);
    window.setBounds(100, 80, 750, 400);
    window.setFullScreen(fullScreen);
    return window;
}

struct FrameCase
{
    const char *window;
    std::function<Window &()> build;
    bool frameless;
    bool closeBox;
    bool minimizeBox;
    bool fixedSize;
};

class WindowFramesTest : public TestWindows::Fixture
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        CV_DualScreen = false;
    }

    void TearDown() override
    {
        for (Window *w :
            std::initializer_list<Window *> {RE3_Screen_Settings::existing(), RE3_SplashScreen::existing(),
                FUNCTIONS::SearchReplaceWindow(), FUNCTIONS::MarkupColorsWindow()})
            if (w)
                w->close();
        for (Window *w :
            std::initializer_list<Window *> {RE3_KeyAccept::existing(), RE3_Controls::existing()})
            if (w)
                w->setVisible(false);
        Fixture::TearDown();
    }
};

TEST_F(WindowFramesTest, EachWindowOffersOnlyTheBoxesOfItsDesign)
{
    const FrameCase cases[] = {
        {"control panel", []() -> Window & { return RE3_UI::instance(); }, false, true, true, true},
        {"screen settings", []() -> Window & { return RE3_Screen_Settings::instance(); }, false, true, true,
            true},
        {"splash", []() -> Window & { return RE3_SplashScreen::instance(); }, true, false, false, true},
        {"windowed editor", []() -> Window & { return editorShown(false); }, false, false, false, false},
        {"full-screen editor", []() -> Window & { return editorShown(true); }, true, false, false, false},
        {"prompt", []() -> Window & { return inMode(RE3_Prompt::instance(), true); }, true, false, false,
            false},
        {"windowed prompt", []() -> Window & { return inMode(RE3_Prompt::instance(), false); }, true, false,
            false, true},
        {"second prompt", []() -> Window & { return inMode(RE3_Prompt2::instance(), true); }, true, false,
            false, false},
        {"windowed second prompt", []() -> Window & { return inMode(RE3_Prompt2::instance(), false); }, true,
            false, false, true},
        {"stand-by", []() -> Window & { return RE3_Wait_Screen::instance(); }, true, false, false, false},
        {"search", []() -> Window & { return *FUNCTIONS::SearchReplaceWindow(); }, false, true, false, true},
        {"markup colours", []() -> Window & { return *FUNCTIONS::MarkupColorsWindow(); }, false, true, true,
            true},
        {"bindings", []() -> Window & { return RE3_Controls::instance(); }, false, true, true, true},
        {"key capture", []() -> Window & { return RE3_KeyAccept::instance(); }, false, false, false, true},
    };
    for (const FrameCase &c : cases) {
        SCOPED_TRACE(c.window);
        Window &w = c.build();
        const Qt::WindowFlags flags = w.windowFlags();
        EXPECT_EQ(flags.testFlag(Qt::FramelessWindowHint), c.frameless);
        if (!c.frameless) {
            // Customised: Qt adds no box the flags do not name.
            EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
            EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
        }
        EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), c.closeBox);
        EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), c.minimizeBox);
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        // A window manager offers no resizing, and no maximising, when the
        // least size is the largest. A full-screen window takes its display's
        // size from the window manager: one that cannot be resized is refused
        // full screen (mutter) unless it covers the whole X screen.
        EXPECT_EQ(w.minimumSize() == w.maximumSize(), c.fixedSize)
            << w.minimumSize().width() << " x " << w.minimumSize().height() << " to "
            << w.maximumSize().width() << " x " << w.maximumSize().height();
    }
}

// The window manager's close goes to the window itself as its platform
// plug-in sends it.
void closeFromDesktop(Window &w)
{
    ASSERT_TRUE(w.isVisible());
    ASSERT_NE(w.windowHandle(), nullptr);
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(w.windowHandle());
}

TEST_F(WindowFramesTest, DesktopCloseOfTheEditorAsksAboutChangesThenShowsTheControlPanel)
{
    struct Case
    {
        const char *name;
        bool fullScreen;
        FakeDialogs::Answer answer;
        bool left;
    };
    const Case cases[] = {
        {"windowed, Don't Save", false, FakeDialogs::Button::Alternate, true},
        {"full screen, Don't Save", true, FakeDialogs::Button::Alternate, true},
        {"windowed, Cancel", false, FakeDialogs::Cancelled {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeDialogs::Installed dialogs;
        RE3_UI &ui = RE3_UI::instance();
        RE3_Edit &editor = editorShown(c.fullScreen);
        ASSERT_TRUE(editor.isVisible());
        ASSERT_FALSE(ui.isVisible());
        CV_EditFieldDirty = true;
        dialogs->answer(c.answer);
        closeFromDesktop(editor);
        ASSERT_TRUE(waitFor([&] { return !dialogs->confirmations.isEmpty(); }))
            << "the close from the desktop was ignored";
        EXPECT_EQ(dialogs->confirmations.front().message, u"Do you want to save changes to this script?"_s);
        if (c.left) {
            EXPECT_TRUE(waitFor([&] { return RE3_Edit::existing() == nullptr && ui.isVisible(); }));
        } else {
            letQueuedCallsRun();
            EXPECT_EQ(RE3_Edit::existing(), &editor);
            EXPECT_TRUE(editor.isVisible());
            EXPECT_FALSE(ui.isVisible());
            editor.close();
        }
        EXPECT_EQ(dialogs->confirmations.size(), 1);
        ui.setVisible(false);
    }
}

TEST_F(WindowFramesTest, DesktopCloseOfOtherWindowsWithoutCloseBoxDoesWhatTheirWayOutDoes)
{
    // The prompt at rest: the exit key's rule takes the operator back to the editor.
    RE3_Edit &editor = editorShown(false);
    FUNCTIONS::ShowPrompt();
    RE3_Prompt &prompt = RE3_Prompt::instance();
    ASSERT_TRUE(prompt.isVisible());
    closeFromDesktop(prompt);
    EXPECT_TRUE(waitFor([&] { return !prompt.isVisible() && editor.isVisible(); }));
    EXPECT_FALSE(prompt.isClosed());

    // The key capture: as Cancel, hidden, the binding unchanged.
    RE3_Controls::instance();
    CONTROLS::CV_KeyToAccept = 1;
    const qint32 before = CONTROLS::CV_Key_Pause;
    RE3_KeyAccept &capture = RE3_KeyAccept::instance();
    capture.showToCapture();
    closeFromDesktop(capture);
    EXPECT_TRUE(waitFor([&] { return !capture.isVisible(); }));
    EXPECT_FALSE(capture.isClosed());
    EXPECT_EQ(CONTROLS::CV_Key_Pause, before);

    // The splash (its timer alone closes it) and the stand-by window: nothing.
    RE3_SplashScreen &splash = RE3_SplashScreen::instance();
    splash.Splash_Timer()->setMode(Timer::Off);
    CV_DualScreen = true;
    FUNCTIONS::ShowWaitingScreen(true);
    RE3_Wait_Screen &standBy = RE3_Wait_Screen::instance();
    for (Window *w : std::initializer_list<Window *> {&splash, &standBy}) {
        SCOPED_TRACE(w->objectName().toStdString());
        closeFromDesktop(*w);
        letQueuedCallsRun();
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->isClosed());
    }
}

} // namespace

namespace {

// What the desktop's minimise and maximise boxes do to windows that do not
// offer them (Qt's own decorations on Wayland draw both on every framed
// window and set the state on the native window, as here).
TEST_F(WindowFramesTest, StatesTheDesignDoesNotOfferAreTakenBack)
{
    struct Case
    {
        const char *window;
        std::function<Window &()> build;
        Qt::WindowState state;
        bool kept;
    };
    const Case cases[] = {
        {"control panel maximised", []() -> Window & { return RE3_UI::instance(); }, Qt::WindowMaximized,
            false},
        {"search minimised", []() -> Window & { return *FUNCTIONS::SearchReplaceWindow(); },
            Qt::WindowMinimized, false},
        {"windowed editor minimised", []() -> Window & { return editorShown(false); }, Qt::WindowMinimized,
            false},
        // The design's own boxes: the panel minimises, the resizable editor may fill the screen.
        {"control panel minimised", []() -> Window & { return RE3_UI::instance(); }, Qt::WindowMinimized,
            true},
        {"windowed editor maximised", []() -> Window & { return editorShown(false); }, Qt::WindowMaximized,
            true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        Window &w = c.build();
        showInFront(w);
        ASSERT_NE(w.windowHandle(), nullptr);
        w.windowHandle()->setWindowState(c.state);
        letQueuedCallsRun();
        letQueuedCallsRun();
        EXPECT_EQ(w.windowHandle()->windowState() == c.state, c.kept);
        EXPECT_TRUE(w.isVisible());
        w.windowHandle()->setWindowState(Qt::WindowNoState);
        w.setVisible(false);
    }
}

// Qt's question box minimised by the desktop: answered as Escape answers it,
// not left running out of sight.
TEST_F(WindowFramesTest, AQuestionMinimisedByTheDesktopIsCancelled)
{
    bool minimised = false;
    bool stuck = false;
    const ModalGuard::Expected<QMessageBox> minimiseWhenShown([&](QMessageBox &box) {
        ASSERT_NE(box.windowHandle(), nullptr);
        minimised = true;
        box.windowHandle()->setWindowState(Qt::WindowMinimized);
        // Still running at the deadline: the test fails, and does not hang.
        if (!waitFor([&] { return !box.isVisible(); })) {
            stuck = true;
            box.reject();
        }
    });
    Dialogs::Confirmation question;
    question.message = u"Do you want to save changes to this script?"_s;
    question.alternateVisible = true;
    question.alternateCaption = u"Don't Save"_s;
    EXPECT_EQ(Dialogs::instance().confirm(question), Dialogs::Button::Cancel);
    EXPECT_TRUE(minimised);
    EXPECT_FALSE(stuck) << "the minimised question kept running";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace

namespace {

// A window manager may minimise a window's owners with it (openbox takes the
// whole chain down); a minimise taken back brings the owners back too, also
// one that may be minimised by design, which nothing else would bring back.
TEST_F(WindowFramesTest, AMinimiseTakenBackBringsBackTheOwnersItHid)
{
    auto minimiseWithOwner = [](QWidget &window, QWidget &owner) {
        ASSERT_EQ(window.windowHandle()->transientParent(), owner.windowHandle());
        owner.windowHandle()->setWindowState(Qt::WindowMinimized);
        window.windowHandle()->setWindowState(Qt::WindowMinimized);
    };

    // Qt's colour picker over the control panel: cancelled, the panel back.
    RE3_UI &ui = RE3_UI::instance();
    showInFront(ui);
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &ui; }));
    bool picked = false;
    {
        const ModalGuard::Expected<QColorDialog> minimiseWhenShown([&](QColorDialog &picker) {
            minimiseWithOwner(picker, ui);
            if (!waitFor([&] { return !picker.isVisible(); }))
                picker.reject();
        });
        Color colour(0x102030);
        picked = Dialogs::instance().selectColor(u"Select a font color"_s, colour);
    }
    EXPECT_FALSE(picked);
    EXPECT_FALSE(ui.windowHandle()->windowStates().testFlag(Qt::WindowMinimized))
        << "the control panel stayed minimised";

    // Our own window without a minimise box over one with it: the key
    // capture over the bindings window.
    RE3_Controls &bindings = RE3_Controls::instance();
    showInFront(bindings);
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &bindings; }));
    RE3_KeyAccept &capture = RE3_KeyAccept::instance();
    capture.showToCapture();
    minimiseWithOwner(capture, bindings);
    letQueuedCallsRun();
    letQueuedCallsRun();
    EXPECT_TRUE(capture.isVisible());
    EXPECT_FALSE(capture.windowHandle()->windowStates().testFlag(Qt::WindowMinimized));
    EXPECT_FALSE(bindings.windowHandle()->windowStates().testFlag(Qt::WindowMinimized))
        << "the bindings window stayed minimised";
    capture.setVisible(false);
    bindings.setVisible(false);
}

} // namespace
