// The window base: life and events, geometry reports, frames, full screen,
// modal runs, file drops and the input events, on the offscreen screens.
#include "../support/eventcounter.h"
#include "../support/loopwatchdog.h"
#include "../support/modalguard.h"
#include "platform/bevelbutton.h"
#include "platform/graphics.h"
#include "platform/listbox.h"
#include "platform/screens.h"
#include "platform/window.h"
#include "platform/windowaccessor.h"

#include <QApplication>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Records every event it gets, in order, as "name" or "name x y".
class Recorder : public Window
{
public:
    Recorder()
    {
        ++built;
        // Design geometry before the window opens is set silently.
        setBounds(100, 100, 300, 200);
    }

    static inline int built = 0;
    QStringList log;
    QStringList dropped;
    std::function<void()> onMoved;
    bool claimMouse = true;
    bool refuseClose = false;

protected:
    void Event_Open() override { log << QStringLiteral("open"); }
    bool Event_CancelClose() override { return refuseClose; }
    void Event_Close() override { log << QStringLiteral("close"); }
    void Event_Resized() override { log << QStringLiteral("resized %1 %2").arg(width()).arg(height()); }
    void Event_Moved() override
    {
        log << QStringLiteral("moved %1 %2").arg(left()).arg(top());
        if (onMoved)
            onMoved();
    }
    bool Event_KeyDown(const QString &key) override
    {
        log << QStringLiteral("key %1 %2")
                   .arg(key.isEmpty() ? 0 : key.at(0).unicode())
                   .arg(currentKeyEvent()->key());
        return true;
    }
    bool Event_MouseDown(int x, int y) override
    {
        log << QStringLiteral("down %1 %2%3")
                   .arg(x)
                   .arg(y)
                   .arg(isContextualClick() ? QStringLiteral(" ctx") : QString());
        return claimMouse;
    }
    void Event_MouseDrag(int x, int y) override { log << QStringLiteral("drag %1 %2").arg(x).arg(y); }
    void Event_MouseUp(int x, int y) override { log << QStringLiteral("up %1 %2").arg(x).arg(y); }
    bool Event_MouseWheel(int x, int y, int dx, int dy) override
    {
        log << QStringLiteral("wheel %1 %2 %3 %4").arg(x).arg(y).arg(dx).arg(dy);
        return true;
    }
    void Event_DropObject(const QStringList &paths) override { dropped = paths; }
};

// Delivers an event as the desktop does (sendEvent would mark it as made by code).
void deliverFromDesktop(QWidget *receiver, QEvent *event)
{
    QSpontaneKeyEvent::setSpontaneous(event);
    QCoreApplication::instance()->notify(receiver, event);
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Until the application takes `window` as its active window (Qt's own wait
// also ends on what the platform says, before the application has heard).
bool activeInTheApplication(QWidget *window)
{
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000);
}

struct WindowTest : ::testing::Test
{
    void SetUp() override { QApplication::setQuitOnLastWindowClosed(false); }
    void TearDown() override
    {
        delete window;
        flushDeletes();
    }
    Recorder *openWindow()
    {
        window = new Recorder;
        window->open();
        window->log.clear();
        return window;
    }
    QPointer<Recorder> window;
};

} // namespace

// A change made in code is reported once, after it happened, whether the
// window is shown or not; a change to the same value reports nothing.
TEST_F(WindowTest, GeometryChangesInCodeAreReportedOnceShownOrHidden)
{
    struct Case
    {
        const char *name;
        std::function<void(Window &)> change;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"width", [](Window &w) { w.setWidth(350); }, {QStringLiteral("resized 350 200")}},
        {"height", [](Window &w) { w.setHeight(90); }, {QStringLiteral("resized 300 90")}},
        {"left", [](Window &w) { w.setLeft(40); }, {QStringLiteral("moved 40 100")}},
        {"top", [](Window &w) { w.setTop(7); }, {QStringLiteral("moved 100 7")}},
        {"bounds", [](Window &w) { w.setBounds(1200, 50, 640, 480); },
            {QStringLiteral("resized 640 480"), QStringLiteral("moved 1200 50")}},
        {"same bounds", [](Window &w) { w.setBounds(100, 100, 300, 200); }, {}},
    };
    for (const bool shown : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (shown ? " shown" : " hidden"));
            Recorder *w = openWindow();
            if (shown) {
                w->show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
                w->log.clear();
            }
            c.change(*w);
            QCoreApplication::processEvents();
            EXPECT_EQ(w->log, c.expected);
            delete window;
        }
    }
}

TEST_F(WindowTest, NothingIsReportedBeforeOpenAndOpenRunsOnceOnFirstShow)
{
    window = new Recorder;
    window->setBounds(10, 20, 30, 40);
    EXPECT_TRUE(window->log.isEmpty());
    window->show();
    window->hide();
    window->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->log, QStringList {QStringLiteral("open")});
    EXPECT_EQ(window->geometry(), QRect(10, 20, 30, 40));
}

// A handler that moves the window again (clamping it into a screen) gets the
// new position reported, and the reports stop once nothing changes.
TEST_F(WindowTest, MoveMadeByTheMoveHandlerIsReportedAgain)
{
    Recorder *w = openWindow();
    w->onMoved = [w] {
        if (w->top() < 0)
            w->setTop(0);
    };
    w->setBounds(100, -50, 300, 200);
    EXPECT_EQ(w->log, (QStringList {QStringLiteral("moved 100 -50"), QStringLiteral("moved 100 0")}));
    EXPECT_EQ(w->geometry(), QRect(100, 0, 300, 200));
}

TEST_F(WindowTest, ControlsOpenInCreationOrderBeforeTheWindow)
{
    struct Owner : Window
    {
        QStringList log;
        Owner()
        {
            auto *panel = new BevelButton(this);
            panel->onOpen = [this] {
                log << QStringLiteral("first");
            };
            auto *inner = new BevelButton(panel);
            inner->onOpen = [this] {
                log << QStringLiteral("inner");
            };
            auto *last = new ListBox(this);
            last->onOpen = [this] {
                log << QStringLiteral("last");
            };
        }
        void Event_Open() override { log << QStringLiteral("window"); }
    };
    Owner owner;
    owner.open();
    owner.open();
    EXPECT_EQ(owner.log,
        (QStringList {QStringLiteral("first"), QStringLiteral("inner"), QStringLiteral("last"),
            QStringLiteral("window")}));
}

TEST_F(WindowTest, ControlsAreFoundByNameAndKind)
{
    Window w;
    auto *button = new BevelButton(&w);
    button->setObjectName(QStringLiteral("Edit_Bold_Btn"));
    auto *list = new ListBox(new QWidget(&w));
    list->setObjectName(QStringLiteral("UI_Scripts_List"));
    EXPECT_EQ(w.control<BevelButton>(QStringLiteral("Edit_Bold_Btn")), button);
    EXPECT_EQ(w.control<ListBox>(QStringLiteral("UI_Scripts_List")), list);
    EXPECT_EQ(w.control<ListBox>(QStringLiteral("Edit_Bold_Btn")), nullptr);
    EXPECT_EQ(w.control<BevelButton>(QStringLiteral("Missing")), nullptr);
}

TEST_F(WindowTest, AccessorBuildsOnceAndForgetsTheWindowWhenItCloses)
{
    using Accessor = WindowAccessor<Recorder>;
    Recorder::built = 0;
    EXPECT_FALSE(Accessor::exists());
    EXPECT_EQ(Recorder::built, 0);

    Recorder &first = Accessor::instance();
    EXPECT_EQ(&Accessor::instance(), &first);
    EXPECT_EQ(Recorder::built, 1);
    EXPECT_EQ(first.log, QStringList {QStringLiteral("open")});
    EXPECT_FALSE(first.isVisible());

    // A refused close keeps the instance.
    first.refuseClose = true;
    EXPECT_FALSE(first.close());
    EXPECT_EQ(Accessor::existing(), &first);

    first.refuseClose = false;
    const QPointer<Recorder> old(&first);
    EXPECT_TRUE(first.close());
    EXPECT_EQ(old->log.last(), QStringLiteral("close"));
    EXPECT_FALSE(Accessor::exists());
    flushDeletes();
    EXPECT_TRUE(old.isNull());

    Recorder &second = Accessor::instance();
    EXPECT_EQ(Recorder::built, 2);
    EXPECT_EQ(second.log, QStringList {QStringLiteral("open")});
    second.close();
    flushDeletes();
}

TEST_F(WindowTest, CloseBoxDecidesWhetherTheDesktopMayCloseTheWindow)
{
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "no close box");
        Recorder *w = openWindow();
        w->setCloseBox(closeBox);
        EXPECT_EQ(w->windowFlags().testFlag(Qt::WindowCloseButtonHint), closeBox);
        // What the desktop sends when its close button is used.
        QCloseEvent fromDesktop;
        deliverFromDesktop(w, &fromDesktop);
        EXPECT_EQ(fromDesktop.isAccepted(), closeBox);
        EXPECT_EQ(w->isClosed(), closeBox);
        // Code may always close it.
        w->close();
        EXPECT_TRUE(w->isClosed());
        flushDeletes();
        EXPECT_TRUE(window.isNull());
    }
}

TEST_F(WindowTest, FrameKinds)
{
    struct Case
    {
        Window::FrameKind kind;
        bool frameless;
        bool modal;
    };
    for (const Case &c :
        {Case {Window::DocumentWindow, false, false}, Case {Window::MovableModal, false, true},
            Case {Window::ModalDialog, false, true}, Case {Window::PlainBox, true, false}}) {
        SCOPED_TRACE(int(c.kind));
        Recorder *w = openWindow();
        w->setFrameKind(c.kind);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        EXPECT_EQ(w->windowFlags().testFlag(Qt::FramelessWindowHint), c.frameless);
        EXPECT_EQ(w->isModal(), c.modal);
        EXPECT_EQ(w->geometry(), QRect(100, 100, 300, 200));
        delete window;
    }
}

// A dialog that no code placed opens centred on the screen (the main one when
// no window is in front); any other window, or a placed dialog, stays put.
TEST_F(WindowTest, UnplacedDialogsOpenCentredOnTheScreen)
{
    struct Case
    {
        Window::FrameKind kind;
        bool placed;
        bool centred;
    };
    const QPoint screenCentre = QRect(0, 0, 1024, 768).center();
    for (const Case &c : {Case {Window::MovableModal, false, true}, Case {Window::ModalDialog, false, true},
             Case {Window::ModalDialog, true, false}, Case {Window::DocumentWindow, false, false}}) {
        SCOPED_TRACE(int(c.kind));
        // Built as the designs build their dialogs: a fixed size, no place.
        auto *w = new Window;
        w->setFrameKind(c.kind);
        w->setFixedSize(300, 200);
        if (c.placed)
            w->setBounds(40, 30, 300, 200);
        const QPoint before = w->geometry().topLeft();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        if (c.centred)
            // Give or take the frame the window system adds.
            EXPECT_LE((w->geometry().center() - screenCentre).manhattanLength(), 4);
        else
            EXPECT_LE((w->geometry().topLeft() - before).manhattanLength(), 4);
        delete w;
    }
}

TEST_F(WindowTest, FixedSizeWindowStillTakesSizesFromCode)
{
    Recorder *w = openWindow();
    w->setResizable(false);
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    w->setBounds(0, 0, 639, 433);
    EXPECT_EQ(w->size(), QSize(639, 433));
    EXPECT_EQ(w->maximumSize(), QSize(639, 433));
}

// Full screen covers the screen the window is on and gives the old rectangle
// back when it ends; the change is reported like any other.
TEST_F(WindowTest, FullScreenCoversTheWindowsOwnScreen)
{
    struct Case
    {
        QRect windowed;
        QRect screen;
    };
    for (const bool shown : {false, true}) {
        for (const Case &c : {Case {QRect(1100, 100, 400, 300), QRect(1024, 0, 1280, 1024)},
                 Case {QRect(50, 60, 400, 300), QRect(0, 0, 1024, 768)},
                 Case {QRect(900, 100, 400, 300), QRect(1024, 0, 1280, 1024)}}) {
            SCOPED_TRACE(shown ? "shown" : "hidden");
            Recorder *w = openWindow();
            w->setBounds(c.windowed);
            if (shown) {
                w->show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
            }
            w->log.clear();
            w->setFullScreen(true);
            EXPECT_TRUE(w->isFullScreen());
            EXPECT_EQ(w->geometry(), c.screen);
            EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
            EXPECT_EQ(w->isVisible(), shown);
            EXPECT_EQ(
                w->log.first(), QStringLiteral("resized %1 %2").arg(c.screen.width()).arg(c.screen.height()));
            if (!shown) {
                // Showing it later keeps it on its screen.
                w->show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
                EXPECT_EQ(w->geometry(), c.screen);
                w->hide();
            }

            w->setFullScreen(false);
            EXPECT_EQ(w->geometry(), c.windowed);
            EXPECT_FALSE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
            EXPECT_EQ(w->isVisible(), shown);
            delete window;
        }
    }
}

// A window that is not resizable holds its size while windowed; full screen
// it holds none, so that a window manager that grants full screen only to a
// window it may resize (mutter) holds it full screen. Made so in each order
// the program uses: the bounds first, or not resizable last.
TEST_F(WindowTest, AFullScreenWindowHoldsNoSizeAWindowedOneItsOwn)
{
    const auto fixedAt = [](const QWidget &w, const QSize &size) {
        return w.minimumSize() == size && w.maximumSize() == size;
    };
    const auto free = [](const QWidget &w) {
        return w.minimumSize() == QSize(0, 0) && w.maximumSize() == QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    };
    for (const bool resizableLast : {false, true}) {
        SCOPED_TRACE(resizableLast ? "not resizable last" : "not resizable first");
        Recorder *w = openWindow();
        if (!resizableLast)
            w->setResizable(false);
        w->setBounds(100, 80, 750, 400);
        EXPECT_EQ(fixedAt(*w, QSize(750, 400)), !resizableLast);
        w->setFullScreen(true);
        if (resizableLast)
            w->setResizable(false);
        EXPECT_EQ(w->size(), QSize(1024, 768));
        EXPECT_TRUE(free(*w)) << w->minimumSize().width() << " x " << w->minimumSize().height();
        // Bounds set while full screen, as the stand-by window's are.
        w->setBounds(0, 0, 1024, 768);
        EXPECT_TRUE(free(*w));
        w->setFullScreen(false);
        EXPECT_EQ(w->geometry(), QRect(100, 80, 750, 400));
        EXPECT_TRUE(fixedAt(*w, QSize(750, 400)));
        // A resizable window keeps the limits it was given.
        w->setResizable(true);
        w->setMinimumSize(200, 200);
        w->setFullScreen(true);
        w->setFullScreen(false);
        EXPECT_EQ(w->minimumSize(), QSize(200, 200));
        delete window;
    }
}

// A window with a modal frame belongs to the window it opens over, the active
// one, on each appearance: the native windows are tied, the widgets are not.
// A document window, or a dialog with nothing active under it, belongs to none.
TEST_F(WindowTest, DialogsBelongToTheWindowTheyOpenOver)
{
    struct Case
    {
        const char *name;
        Window::FrameKind kind;
        bool overAnActiveWindow;
        bool owned;
    };
    for (const Case &c : {Case {"movable modal", Window::MovableModal, true, true},
             Case {"modal dialog", Window::ModalDialog, true, true},
             Case {"document window", Window::DocumentWindow, true, false},
             Case {"nothing active", Window::ModalDialog, false, false}}) {
        SCOPED_TRACE(c.name);
        auto *under = new Window;
        under->setBounds(50, 50, 400, 300);
        if (c.overAnActiveWindow) {
            showInFront(*under);
            ASSERT_TRUE(activeInTheApplication(under));
        }
        auto *dialog = new Window;
        dialog->setFrameKind(c.kind);
        dialog->setFixedSize(200, 100);
        showInFront(*dialog);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        EXPECT_EQ(dialog->windowHandle()->transientParent(), c.owned ? under->windowHandle() : nullptr);
        EXPECT_EQ(dialog->parentWidget(), nullptr);
        delete dialog;
        delete under;
    }
}

// The window system gives the keys to `window` as weston gives them to every
// window it maps, whatever the window asked; the application hears of it at once.
void keysGivenByTheWindowSystem(QWidget *window)
{
    QWindowSystemInterface::handleWindowActivated(window->windowHandle(), Qt::ActiveWindowFocusReason);
    QWindowSystemInterface::flushWindowSystemEvents();
}

// The operator's window with the keys, and a window that never takes them on
// the other screen, as the talent's display has in dual-screen mode.
struct OperatorAndTalent
{
    OperatorAndTalent()
    {
        operatorWindow->setBounds(50, 50, 400, 300);
        showInFront(*operatorWindow);
        talentWindow->setTakesKeys(false);
        talentWindow->setBounds(1100, 50, 400, 300);
        talentWindow->show();
    }
    ~OperatorAndTalent()
    {
        delete talentWindow.data();
        delete operatorWindow.data();
    }
    QPointer<Window> operatorWindow = new Window;
    QPointer<Window> talentWindow = new Window;
};

// A dialog that comes up while a window that never takes the keys has them
// all the same belongs to the window that had them before, and opens on its
// screen: on the talent's display, or owned by the talent's window, nobody
// would see or answer it.
TEST_F(WindowTest, DialogsNeverBelongToAWindowThatNeverTakesTheKeys)
{
    const OperatorAndTalent windows;
    ASSERT_TRUE(activeInTheApplication(windows.operatorWindow));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windows.talentWindow));
    keysGivenByTheWindowSystem(windows.talentWindow);
    ASSERT_EQ(QApplication::activeWindow(), windows.talentWindow.data());
    // Before the keys are taken back.
    auto *dialog = new Window;
    dialog->setFrameKind(Window::ModalDialog);
    dialog->setFixedSize(200, 100);
    showInFront(*dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(dialog->windowHandle()->transientParent(), windows.operatorWindow->windowHandle());
    EXPECT_EQ(Screens::indexFor(dialog->geometry()), 0);
    EXPECT_TRUE(activeInTheApplication(dialog));
    delete dialog;
}

// Keys a window that never takes them got go back to the window that had
// them; the check made a moment later maps that window anew only while they
// are still where they should not be. A dialog opened meanwhile keeps them,
// and the window under it stays where it is, under it.
TEST_F(WindowTest, KeysTakenBackLeaveADialogOpenedMeanwhileWithTheKeys)
{
    const OperatorAndTalent windows;
    ASSERT_TRUE(activeInTheApplication(windows.operatorWindow));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windows.talentWindow));
    const EventCounter hides(QEvent::Hide, {windows.operatorWindow.data()});
    keysGivenByTheWindowSystem(windows.talentWindow);
    ASSERT_TRUE(activeInTheApplication(windows.operatorWindow)) << "the keys did not go back";
    auto *dialog = new Window;
    dialog->setFrameKind(Window::MovableModal);
    dialog->setFixedSize(200, 100);
    showInFront(*dialog);
    ASSERT_TRUE(activeInTheApplication(dialog));
    // A check started now runs after the one left pending by the take-back.
    bool checked = false;
    QTimer::singleShot(KeysAnswerTime, [&checked] { checked = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return checked; }, 30000));
    QCoreApplication::processEvents();
    EXPECT_EQ(hides.count(windows.operatorWindow), 0) << "the window under the dialog was mapped anew";
    EXPECT_EQ(QApplication::activeWindow(), dialog);
    EXPECT_TRUE(dialog->isVisible());
    delete dialog;
}

// The owner may go first: the dialog stays up and belongs to none, and its
// next appearance belongs to the window it then opens over. A window that is
// itself the dialog's transient is never made its owner: Qt would walk the
// circle for ever when the next modal window comes up.
TEST_F(WindowTest, DialogOutlivesItsOwnerAndNeverOwnsItsOwner)
{
    const LoopWatchdog watchdog("Qt walking a circle of owners", std::chrono::seconds(5));
    auto *editor = new Window;
    editor->setBounds(50, 50, 400, 300);
    showInFront(*editor);
    ASSERT_TRUE(activeInTheApplication(editor));
    auto *search = new Window;
    search->setFrameKind(Window::MovableModal);
    search->setFixedSize(200, 100);
    showInFront(*search);
    ASSERT_TRUE(activeInTheApplication(search));
    ASSERT_EQ(search->windowHandle()->transientParent(), editor->windowHandle());

    // The owner closes while the dialog is up.
    editor->close();
    flushDeletes();
    QApplication::processEvents();
    EXPECT_TRUE(search->isVisible());
    EXPECT_EQ(search->windowHandle()->transientParent(), nullptr);

    // Hidden, and shown again over a rebuilt owner.
    search->hide();
    auto *rebuilt = new Window;
    rebuilt->setBounds(60, 60, 400, 300);
    showInFront(*rebuilt);
    ASSERT_TRUE(activeInTheApplication(rebuilt));
    showInFront(*search);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(search));
    EXPECT_EQ(search->windowHandle()->transientParent(), rebuilt->windowHandle());

    // A question over the dialog, then the dialog shown again while the
    // question has the keys: the question is its transient, so no owner.
    auto *question = new Window;
    question->setFrameKind(Window::ModalDialog);
    question->setFixedSize(150, 80);
    ASSERT_TRUE(activeInTheApplication(search));
    showInFront(*question);
    ASSERT_TRUE(activeInTheApplication(question));
    ASSERT_EQ(question->windowHandle()->transientParent(), search->windowHandle());
    search->hide();
    question->activateWindow();
    ASSERT_TRUE(activeInTheApplication(question));
    showInFront(*search);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(search));
    EXPECT_EQ(search->windowHandle()->transientParent(), nullptr);
    EXPECT_EQ(question->windowHandle()->transientParent(), search->windowHandle());
    // The same rule for a dialog given its owner directly.
    setOwnerWindow(*search, question);
    EXPECT_EQ(search->windowHandle()->transientParent(), nullptr);
    // Another modal window coming up has Qt walk every window's owners.
    auto *another = new Window;
    another->setFrameKind(Window::ModalDialog);
    another->setFixedSize(120, 60);
    showInFront(*another);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(another));
    EXPECT_EQ(another->windowHandle()->transientParent(), question->windowHandle());
    delete another;
    setOwnerWindow(*search, search);
    EXPECT_EQ(search->windowHandle()->transientParent(), nullptr);
    // A child widget stands for its window; a hidden window owns nothing.
    auto *child = new QWidget(rebuilt);
    setOwnerWindow(*search, child);
    EXPECT_EQ(search->windowHandle()->transientParent(), rebuilt->windowHandle());
    rebuilt->hide();
    setOwnerWindow(*search, rebuilt);
    EXPECT_EQ(search->windowHandle()->transientParent(), nullptr);
    delete question;
    delete search;
    delete rebuilt;
}

// A window whose design gives it no title shows the program's name, as its
// native window's title, also after new flags made it a new native window;
// its own title stays empty. A titled window shows its title.
TEST_F(WindowTest, UntitledWindowsShowTheProgramsName)
{
    struct Case
    {
        const char *name;
        QString title;
        QString shown;
    };
    for (const Case &c : {Case {"untitled", QString(), QStringLiteral("Corvel")},
             Case {"titled", QStringLiteral("Search/Replace"), QStringLiteral("Search/Replace")}}) {
        SCOPED_TRACE(c.name);
        auto *w = new Window;
        w->setWindowTitle(c.title);
        w->setFrameKind(Window::ModalDialog);
        w->setFixedSize(200, 100);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        EXPECT_EQ(w->windowHandle()->title(), c.shown);
        EXPECT_EQ(w->windowTitle(), c.title);
        w->setFrameKind(Window::PlainBox);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        EXPECT_EQ(w->windowHandle()->title(), c.shown);
        w->hide();
        w->show();
        EXPECT_EQ(w->windowHandle()->title(), c.shown);
        EXPECT_EQ(w->windowTitle(), c.title);
        delete w;
    }
}

TEST_F(WindowTest, ModalRunEndsWhenTheWindowIsHiddenOrClosed)
{
    for (const bool closeIt : {false, true}) {
        SCOPED_TRACE(closeIt ? "closed" : "hidden");
        Recorder *w = openWindow();
        bool ranInside = false;
        const ModalGuard::Expected<Recorder> answer([&](Recorder &modal) {
            ranInside = true;
            EXPECT_EQ(&modal, w);
            EXPECT_TRUE(w->isVisible());
            EXPECT_TRUE(w->isModal());
            EXPECT_TRUE(w->runsModal());
            if (closeIt)
                w->close();
            else
                w->hide();
        });
        w->showModal();
        EXPECT_TRUE(ranInside);
        EXPECT_FALSE(w->runsModal());
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(w->isClosed(), closeIt);
        if (!closeIt) {
            EXPECT_FALSE(w->isModal());
        }
        flushDeletes();
        EXPECT_EQ(window.isNull(), closeIt);
        delete window;
    }
}

TEST_F(WindowTest, BackdropIsDrawnUnderTheControls)
{
    Recorder *w = openWindow();
    auto picture = std::make_shared<Picture>(100, 100);
    picture->image().fill(QColor(200, 10, 10));
    w->setBackdrop(picture);
    auto *child = new QWidget(w);
    child->setGeometry(50, 50, 20, 20);
    child->setAutoFillBackground(true);
    QPalette p = child->palette();
    p.setColor(QPalette::Window, QColor(10, 200, 10));
    child->setPalette(p);
    const QImage shot = w->grab().toImage();
    EXPECT_EQ(shot.pixelColor(10, 10), QColor(200, 10, 10));
    EXPECT_EQ(shot.pixelColor(60, 60), QColor(10, 200, 10));
    EXPECT_NE(shot.pixelColor(150, 150), QColor(200, 10, 10));

    // A masked backdrop shows the window's colour where its mask is white.
    picture->mask()->graphics().setForeColor(Color(0xFFFFFF));
    picture->mask()->graphics().fillRect(0, 0, 20, 20);
    w->setBackColor(Color::RGB(0, 0, 250));
    const QImage masked = w->grab().toImage();
    EXPECT_EQ(masked.pixelColor(10, 10), QColor(0, 0, 250));
    EXPECT_EQ(masked.pixelColor(30, 30), QColor(200, 10, 10));
}

TEST_F(WindowTest, DroppedFilesArriveAsAbsolutePaths)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("one.rtf"));
    const QString b = dir.filePath(QStringLiteral("two.txt"));
    Recorder *w = openWindow();
    w->setAcceptFileDrops(true);
    auto *list = new ListBox(w);
    list->setGeometry(0, 0, 100, 100);
    list->setAcceptFileDrops(true);
    QStringList listDropped;
    list->onDropObject = [&](const QStringList &paths) {
        listDropped = paths;
    };
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));

    auto drop = [](QWidget *target, const QList<QUrl> &urls) {
        QMimeData mime;
        mime.setUrls(urls);
        const QPointF at(target->width() / 2, target->height() / 2);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropEvent(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropEvent);
        return dropEvent.isAccepted();
    };
    const QList<QUrl> urls
        = {QUrl::fromLocalFile(a), QUrl(QStringLiteral("https://example.org/x")), QUrl::fromLocalFile(b)};
    EXPECT_TRUE(drop(w, urls));
    EXPECT_EQ(w->dropped, (QStringList {a, b}));
    EXPECT_TRUE(drop(list->viewport(), urls));
    EXPECT_EQ(listDropped, (QStringList {a, b}));
    // A drag without files is refused.
    w->dropped.clear();
    EXPECT_FALSE(drop(w, {QUrl(QStringLiteral("https://example.org/x"))}));
    EXPECT_TRUE(w->dropped.isEmpty());
}

TEST_F(WindowTest, KeysArriveWithTheirTextAndTheQtEvent)
{
    struct Case
    {
        Qt::Key key;
        int code;
    };
    Recorder *w = openWindow();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    for (const Case &c :
        {Case {Qt::Key_A, 'a'}, Case {Qt::Key_Left, 28}, Case {Qt::Key_Right, 29}, Case {Qt::Key_Up, 30},
            Case {Qt::Key_Down, 31}, Case {Qt::Key_Return, 13}, Case {Qt::Key_Enter, 3},
            Case {Qt::Key_Escape, 27}, Case {Qt::Key_Delete, 127}, Case {Qt::Key_Backspace, 8}}) {
        w->log.clear();
        QTest::keyClick(w, c.key);
        EXPECT_EQ(w->log, QStringList {QStringLiteral("key %1 %2").arg(c.code).arg(int(c.key))});
    }
}

// Presses on a child that does not want them reach the window, in window
// coordinates; a claimed press brings the drag and the release too.
TEST_F(WindowTest, MouseAndWheelReachTheWindowThroughPassiveChildren)
{
    Recorder *w = openWindow();
    auto *cover = new QWidget(w);
    cover->setGeometry(100, 50, 200, 150);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));

    QTest::mousePress(cover, Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
    QTest::mouseMove(cover, QPoint(15, 25));
    QTest::mouseRelease(cover, Qt::LeftButton, Qt::NoModifier, QPoint(15, 25));
    EXPECT_EQ(w->log,
        (QStringList {
            QStringLiteral("down 110 70"), QStringLiteral("drag 115 75"), QStringLiteral("up 115 75")}));

    w->log.clear();
    w->claimMouse = false;
    QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, QPoint(5, 6));
    EXPECT_EQ(w->log, QStringList {QStringLiteral("down 5 6 ctx")});

    struct Case
    {
        QPoint angle;
        int dx, dy;
    };
    for (const Case &c :
        {Case {{0, -120}, 0, 1}, Case {{0, 240}, 0, -2}, Case {{0, -30}, 0, 1}, Case {{120, 0}, -1, 0}}) {
        w->log.clear();
        QWheelEvent wheel(QPointF(20, 30), w->mapToGlobal(QPointF(120, 80)), QPoint(), c.angle, Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        deliverFromDesktop(cover, &wheel);
        EXPECT_EQ(w->log, QStringList {QStringLiteral("wheel 120 80 %1 %2").arg(c.dx).arg(c.dy)});
    }
}
