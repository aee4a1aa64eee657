#include "platform/window.h"

#include "platform/application.h"
#include "platform/controlbase.h"
#include "platform/cooperative.h"
#include "platform/framefunctions.h"
#include "platform/keystate.h"
#include "platform/screens.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Whether the X window manager is weston's (the program then runs through
// XWayland), which needs the full-screen asks below.
bool underWestonWindowManager()
{
    return x11WindowManagerName() == QLatin1String("Weston WM");
}

bool isModalKind(Window::FrameKind kind)
{
    return kind == Window::MovableModal || kind == Window::ModalDialog;
}

// The windows that had the keys, the latest last; a few are enough to find
// one still shown behind the dialogs that just went.
QList<QPointer<QWidget>> &hadTheKeys()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

bool refusesKeys(const QWidget *window)
{
    return window && window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

// The window that has the keys back from one that never takes them: a modal
// window that is up (it may have come up before it had them), else the last
// one still shown that had them, else one shown that takes them.
QWidget *keysGoBackTo()
{
    if (QWidget *modal = QApplication::activeModalWidget();
        modal && modal->isVisible() && !refusesKeys(modal))
        return modal;
    const QList<QPointer<QWidget>> &windows = hadTheKeys();
    for (auto window = windows.crbegin(); window != windows.crend(); ++window) {
        if (*window && (*window)->isVisible() && !refusesKeys(*window))
            return *window;
    }
    const QWidgetList shown = QApplication::topLevelWidgets();
    for (QWidget *window : shown) {
        if (window->isVisible() && window->isWindow() && !refusesKeys(window)
            && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip)
            return window;
    }
    return nullptr;
}

// Whether the window system gives the keys to `window`: on X11 as the X
// server says (Qt may take a request for the keys as granted), elsewhere as Qt.
bool hasTheKeys(QWidget *window)
{
    if (const QWindow *handle = window->windowHandle()) {
        if (const std::optional<bool> x11 = hasX11InputFocus(*handle))
            return *x11;
    }
    return QApplication::activeWindow() == window;
}

// Whether a shown window of ours that never takes the keys has them.
bool keysAreWithARefuser()
{
    const QWidgetList shown = QApplication::topLevelWidgets();
    return std::any_of(shown.cbegin(), shown.cend(),
        [](QWidget *window) { return window->isVisible() && refusesKeys(window) && hasTheKeys(window); });
}

// Gives the keys back to the window that had them from one that never takes
// them.
void takeTheKeysBack()
{
    const QPointer<QWidget> back = keysGoBackTo();
    if (!back)
        return;
    // Qt hears of it, also where the window system has given them back already.
    back->activateWindow();
    // A compositor that heeds no request for the keys (weston) gives them
    // to a window it maps: the window is mapped anew.
    QTimer::singleShot(KeysAnswerTime, back, [back] {
        // Never a modal one: hiding it would end its run. Only while the keys
        // are still where they should not be: once they have gone on (a
        // dialog, another hand-over), nothing is mapped anew.
        if (back->isVisible() && back->windowModality() == Qt::NonModal && !hasTheKeys(back)
            && keysAreWithARefuser()) {
            back->hide();
            back->show();
        }
    });
}

void followTheKeys()
{
    static QPointer<QCoreApplication> followed;
    if (!qApp || followed == qApp)
        return;
    followed = qApp;
    hadTheKeys().clear();
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [] {
        QWidget *active = QApplication::activeWindow();
        if (!active)
            return;
        // A window manager that gives the keys to a window that never takes
        // them (weston focuses every window it maps) has them taken back.
        if (refusesKeys(active)) {
            QTimer::singleShot(0, qApp, [] { takeTheKeysBack(); });
            return;
        }
        QList<QPointer<QWidget>> &windows = hadTheKeys();
        windows.removeIf([active](const QPointer<QWidget> &window) { return !window || window == active; });
        windows << active;
        if (windows.size() > 8)
            windows.removeFirst();
    });
}

} // namespace

QString keyDownText(const QKeyEvent &event)
{
    auto control = [](int code) {
        return QString(QChar(code));
    };
    switch (event.key()) {
    case Qt::Key_Left:
        return control(28);
    case Qt::Key_Right:
        return control(29);
    case Qt::Key_Up:
        return control(30);
    case Qt::Key_Down:
        return control(31);
    case Qt::Key_Return:
        return control(13);
    case Qt::Key_Enter:
        return control(3);
    case Qt::Key_Escape:
        return control(27);
    case Qt::Key_Backspace:
        return control(8);
    case Qt::Key_Delete:
        return control(127);
    case Qt::Key_Tab:
        return control(9);
    case Qt::Key_Home:
        return control(1);
    case Qt::Key_End:
        return control(4);
    case Qt::Key_PageUp:
        return control(11);
    case Qt::Key_PageDown:
        return control(12);
    default:
        return event.text();
    }
}

namespace {

bool hasFixedSize(const QWidget &window)
{
    return window.minimumSize() == window.maximumSize();
}

// A maximise of a fixed-size window on Wayland, taken back so that the
// connection survives it. Qt's own decorations draw a maximise box on every
// framed window and ask the compositor straight away; the compositor answers
// with the size the window must take, and Qt, held to the window's fixed
// size, acknowledges a smaller one, which a compositor that checks (weston)
// answers by ending the connection. So the window's native size limits are
// lifted from the ask until the compositor's maximise is taken, then the
// maximise is taken back and the limits return with the window's own size.
// Other states may come first (the click that asked activates the window);
// a compositor that never maximises leaves the limits lifted for a few
// seconds. A maximise that the compositor starts by itself comes without an
// ask from here, too late to be met so; compositors offer none on a window
// whose smallest and largest sizes are equal.
class WaylandMaximiseTakeBack : public QObject
{
public:
    // Watches the native window of `window`, a fixed-size window or dialog, once.
    static void watch(QWidget &window)
    {
        QWindow *handle = window.windowHandle();
        if (!onWayland() || !handle || handle->property("corvelMaximiseTakenBack").toBool())
            return;
        handle->setProperty("corvelMaximiseTakenBack", true);
        new WaylandMaximiseTakeBack(window, *handle);
    }

private:
    enum Stage
    {
        Idle,
        AwaitingMaximise, // asked; the compositor's answer not yet taken
        AwaitingNormal // taken back; the compositor's normal state not yet taken
    };

    WaylandMaximiseTakeBack(QWidget &window, QWindow &handle)
        : QObject(&window)
        , m_window(window)
        , m_handle(&handle)
    {
        handle.installEventFilter(this);
        // The ask runs this at once, before the compositor can answer.
        connect(&handle, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
            if (m_stage == Idle && state == Qt::WindowMaximized && hasFixedSize(m_window)) {
                m_stage = AwaitingMaximise;
                m_handle->setMinimumSize(QSize(0, 0));
                m_handle->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
                m_refused.start();
            }
        });
        m_refused.setSingleShot(true);
        m_refused.setInterval(5000);
        connect(&m_refused, &QTimer::timeout, this, [this] {
            if (m_stage == AwaitingMaximise)
                restoreLimits();
        });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_handle || m_stage == Idle)
            return false;
        if (event->type() == QEvent::Hide) {
            restoreLimits();
        } else if (event->type() == QEvent::WindowStateChange && event->spontaneous()) {
            // Each state the compositor sets arrives so, once it has been acknowledged.
            const bool maximized = m_handle->windowStates().testFlag(Qt::WindowMaximized);
            if (m_stage == AwaitingMaximise && maximized) {
                // Drawn once at the compositor's size, so that it holds the
                // window maximised before being asked to stop.
                m_window.repaint();
                m_stage = AwaitingNormal;
                m_handle->setWindowStates(m_handle->windowStates() & ~Qt::WindowMaximized);
            } else if (m_stage == AwaitingNormal && !maximized) {
                restoreLimits();
            }
        }
        return false;
    }

    void restoreLimits()
    {
        m_stage = Idle;
        m_refused.stop();
        if (!m_handle)
            return;
        m_handle->setMinimumSize(m_window.minimumSize());
        m_handle->setMaximumSize(m_window.maximumSize());
    }

    QWidget &m_window;
    QPointer<QWindow> m_handle;
    Stage m_stage = Idle;
    QTimer m_refused;
};

// Weston's X window manager does not always hold a full-screen window full
// screen on its own output. It loses an ask made as it maps a window (it takes
// a window of an output's size for a full-screen one, writes the window's
// state before it marks it so, and on reading that state back clears its
// mark); an ask it takes before the window's surface is up fills the output
// that has the keys, the operator's, from its corner; and it may drop full
// screen later. It moves no mapped window either: a window stands where the
// program put it only when mapped anew. So while a full-screen window is
// shown, every change the window manager makes to its state, place or size is
// checked once it has settled: a window on its output that is not full screen
// asks again, one anywhere else is mapped anew on its output. A lost ask
// changes nothing, so each ask is checked again a while later, each time
// after twice as long; a few asks without the window held, and nothing more
// is asked until it has been held once more or is shown anew.
class WestonFullScreenCheck : public QObject
{
public:
    // Checks the shown `window`, which is to fill `bounds` while it is full screen.
    static void start(Window &window, const QRect &bounds)
    {
        WestonFullScreenCheck *check = of(window);
        if (!check)
            check = new WestonFullScreenCheck(window);
        check->m_bounds = bounds;
        // Shown anew by the check itself: the same round of asks goes on.
        if (!check->m_ownCall)
            check->refill();
        check->m_timer.start(SettleTime);
    }

    // The program shows or hides the window itself: a new map the check has
    // under way is dropped, the window stays as the program wants it.
    static void programSetsVisibility(Window &window)
    {
        if (WestonFullScreenCheck *check = of(window); check && !check->m_ownCall)
            check->m_remapPending = false;
    }

private:
    // How long the window manager's changes must rest before a check.
    static constexpr int SettleTime = 300;
    // How long the first ask of a round may take to be answered.
    static constexpr int FirstAnswerTime = 500;
    // Asks and new maps in a round: the last is checked 31 s after the first.
    static constexpr int MaxAsks = 6;
    // How often a window hidden to be mapped anew looks whether the window
    // manager has let it go, and for how long at most.
    static constexpr int WithdrawalCheck = 50;
    static constexpr int WithdrawalTime = 5000;

    static WestonFullScreenCheck *of(Window &window)
    {
        // No meta-object of its own: findChild would take any child for one.
        for (QObject *child : window.children()) {
            if (auto *check = dynamic_cast<WestonFullScreenCheck *>(child))
                return check;
        }
        return nullptr;
    }

    explicit WestonFullScreenCheck(Window &window)
        : QObject(&window)
        , m_window(window)
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &WestonFullScreenCheck::check);
        window.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &m_window)
            return false;
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            // Checked once the window manager is done, whether it was asked
            // or not; an ask is given its time all the same.
            if (m_window.isVisible() && m_window.isFullScreen()
                && (!m_timer.isActive() || m_timer.remainingTime() < SettleTime))
                m_timer.start(SettleTime);
            break;
        case QEvent::Hide:
            if (!m_ownCall)
                m_timer.stop();
            break;
        default:
            break;
        }
        return false;
    }

    void refill()
    {
        m_asksLeft = MaxAsks;
        m_answerTime = FirstAnswerTime;
    }

    void check()
    {
        if (m_remapPending) {
            mapAnew();
            return;
        }
        QWindow *handle = m_window.windowHandle();
        if (!m_window.isVisible() || !handle || !m_window.isFullScreen())
            return;
        const std::optional<WindowManagerHold> hold = windowManagerHoldOf(*handle);
        if (!hold)
            return;
        if (hold->fullScreen && hold->bounds == m_bounds) {
            refill();
            return;
        }
        if (m_asksLeft == 0)
            return;
        --m_asksLeft;
        if (!hold->fullScreen && m_bounds.contains(hold->bounds.center())) {
            askWindowManagerForFullScreen(*handle);
            m_timer.start(m_answerTime);
            m_answerTime *= 2;
        } else {
            // Asked there, it would fill the wrong output, or stay as it is.
            // The window is hidden, and mapped again only once weston has
            // let it go (withdrawn): it then takes the new map for a new
            // window, placed where the program puts it, and is never handed
            // a map while it still tears the old one down.
            ownCall([this] { m_window.hide(); });
            m_remapPending = true;
            m_withdrawal.setRemainingTime(WithdrawalTime);
            m_timer.start(WithdrawalCheck);
        }
    }

    void mapAnew()
    {
        QWindow *handle = m_window.windowHandle();
        if (!handle || !m_window.isFullScreen()) {
            m_remapPending = false;
            return;
        }
        if (!withdrawnByWindowManager(*handle).value_or(true) && !m_withdrawal.hasExpired()) {
            m_timer.start(WithdrawalCheck);
            return;
        }
        m_remapPending = false;
        // Mapped anew where the window manager last put it, it would stand
        // there again.
        ownCall([this] {
            m_window.setBounds(m_bounds);
            m_window.show();
        });
        m_timer.start(m_answerTime);
        m_answerTime *= 2;
    }

    template<class Action> void ownCall(Action action)
    {
        m_ownCall = true;
        action();
        m_ownCall = false;
    }

    Window &m_window;
    QRect m_bounds;
    int m_asksLeft = 0;
    int m_answerTime = FirstAnswerTime;
    // True while the check itself hides or shows the window.
    bool m_ownCall = false;
    // Hidden by the check, to be mapped anew once withdrawn.
    bool m_remapPending = false;
    QDeadlineTimer m_withdrawal;
    QTimer m_timer;
};

// A window manager may take a transient's owners down with it when it is
// minimised (openbox minimises the whole chain): a minimise taken back brings
// every one of them back too.
void bringBackOwners(const QWindow &window)
{
    for (QWindow *owner = window.transientParent(); owner; owner = owner->transientParent()) {
        if (!owner->windowStates().testFlag(Qt::WindowMinimized))
            continue;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->windowHandle() == owner)
                widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
        }
    }
}

// Qt's own decorations on Wayland draw a minimise and a maximise box on
// Qt's dialogs too: a dialog minimised so goes as Escape takes it (hidden,
// its modal run would hold the program with nothing on screen), and one of a
// fixed size is not maximised. Our windows see to their own states.
void keepDialogStates(QWidget &dialog)
{
    QWindow *handle = dialog.windowHandle();
    if (!handle || qobject_cast<Window *>(&dialog) || handle->property("corvelStatesKept").toBool())
        return;
    handle->setProperty("corvelStatesKept", true);
    WaylandMaximiseTakeBack::watch(dialog);
    QObject::connect(handle, &QWindow::windowStateChanged, &dialog, [d = &dialog](Qt::WindowState state) {
        if (state == Qt::WindowMinimized) {
            QTimer::singleShot(0, d, [d] {
                if (d->windowHandle())
                    bringBackOwners(*d->windowHandle());
                d->close();
            });
        } else if (state == Qt::WindowMaximized && hasFixedSize(*d) && !onWayland()) {
            QTimer::singleShot(0, d, [d] { d->setWindowState(d->windowState() & ~Qt::WindowMaximized); });
        }
    });
}

} // namespace

void showInFront(QWidget &window)
{
    window.show();
    keepDialogStates(window);
    window.raise();
    window.activateWindow();
}

QWidget *windowOpenedOver(const QWidget *appearing)
{
    followTheKeys();
    QWidget *active = QApplication::activeWindow();
    if (active && active != appearing && !refusesKeys(active))
        return active;
    const QList<QPointer<QWidget>> &windows = hadTheKeys();
    for (auto window = windows.crbegin(); window != windows.crend(); ++window) {
        if (*window && *window != appearing && (*window)->isVisible())
            return *window;
    }
    return nullptr;
}

void setOwnerWindow(QWidget &dialog, QWidget *owner)
{
    QWindow *handle = dialog.windowHandle();
    if (!handle)
        return;
    QWindow *ownerHandle = nullptr;
    if (owner && owner->window() != &dialog && owner->window()->isVisible())
        ownerHandle = owner->window()->windowHandle();
    // Never a circle of transients: Qt walks the chain without end.
    for (const QWindow *up = ownerHandle; up; up = up->transientParent()) {
        if (up == handle) {
            ownerHandle = nullptr;
            break;
        }
    }
    handle->setTransientParent(ownerHandle);
}

void showProgramNameIfUntitled(QWidget &window)
{
    QWindow *handle = window.windowHandle();
    if (handle && window.windowTitle().isEmpty())
        handle->setTitle(Application::productName());
}

Window::Window(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    followTheKeys();
    applyFlags();
}

Window::~Window()
{
    if (m_modalLoop)
        m_modalLoop->quit();
}

void Window::open()
{
    if (m_open)
        return;
    m_open = true;
    m_reported = geometry();
    // Children first, in creation order, as the window's own Open may rely on them.
    const QList<QWidget *> children = findChildren<QWidget *>();
    for (const QPointer<QWidget> child : children) {
        if (child) {
            QEvent event(controlOpenEventType());
            QCoreApplication::sendEvent(child, &event);
        }
    }
    Event_Open();
}

void Window::setVisible(bool visible)
{
    if (visible && !m_open)
        open();
    WestonFullScreenCheck::programSetsVisibility(*this);
    // A dialog that no code has placed opens where dialogs do: centred on the
    // screen of the window it opens over (never one that takes no keys, on
    // the talent's display), not at the screen's corner.
    if (visible && !isVisible() && isModalKind(m_frameKind) && !testAttribute(Qt::WA_Moved)) {
        const QWidget *front = windowOpenedOver(this);
        const QScreen *screen = front ? front->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            const QRect area = screen->geometry();
            move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
        }
    }
    const bool appearing = visible && !isVisible();
    if (appearing)
        m_opener = windowOpenedOver(this);
    const bool leavingWithTheKeys = !visible && isVisible() && isActiveWindow();
    const bool westonFullScreen = appearing && isWindow() && m_fullScreen && underWestonWindowManager();
    const QRect fullScreenBounds
        = westonFullScreen ? Screens::bounds(Screens::indexFor(geometry())) : QRect();
    if (appearing) {
        advertiseFrame();
        // A tiling window manager opens a window on the display that has the
        // keys, wherever it was put: the talent's windows belong on the
        // other, and the operator's on theirs when the keys have strayed.
        if (isWindow() && QGuiApplication::platformName() == QLatin1String("xcb")) {
            create();
            if (QWindow *handle = windowHandle())
                placeOnDesktopOf(*handle, geometry());
        }
        if (westonFullScreen)
            askForFullScreenBeforeWestonMaps();
    }
    QWidget::setVisible(visible);
    if (appearing && isWindow())
        m_mappedNativeWindow = internalWinId();
    if (westonFullScreen)
        WestonFullScreenCheck::start(*this, fullScreenBounds);
    if (leavingWithTheKeys && isModalKind(m_frameKind) && m_opener && m_opener != this
        && m_opener->isVisible())
        m_opener->activateWindow();
    if (!appearing || !isWindow())
        return;
    // Nothing may leave it under a window shown before it: a modal window
    // there would take every key and click out of the operator's sight.
    raise();
    if (isModalKind(m_frameKind))
        activateWindow();
}

void Window::setLeft(int left)
{
    applyGeometry(QRect(left, top(), width(), height()));
}

void Window::setTop(int top)
{
    applyGeometry(QRect(left(), top, width(), height()));
}

void Window::setWidth(int width)
{
    applyGeometry(QRect(left(), top(), width, height()));
}

void Window::setHeight(int height)
{
    applyGeometry(QRect(left(), top(), width(), height));
}

void Window::setBounds(int left, int top, int width, int height)
{
    applyGeometry(QRect(left, top, width, height));
}

void Window::applyGeometry(const QRect &bounds)
{
    if (m_fullScreen)
        m_fullScreenBounds = bounds;
    holdSize(bounds.size());
    setGeometry(bounds);
    reportGeometry();
}

void Window::holdSize(const QSize &size)
{
    if (m_resizable)
        return;
    if (!m_fullScreen) {
        setFixedSize(size);
        return;
    }
    // A full-screen window takes its display's size from the window manager
    // rather than holding its own: mutter refuses full screen to a window
    // that cannot be resized unless its size is the whole X screen's, which
    // with two displays it never is, and then places it as a normal window
    // inside the work area, under the panels.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void Window::reportGeometry()
{
    if (!m_open)
        return;
    // Each handler may move or size the window again; the nested report then
    // covers that change, so compare against what was last reported.
    if (size() != m_reported.size()) {
        m_reported.setSize(size());
        Event_Resized();
    }
    if (geometry().topLeft() != m_reported.topLeft()) {
        m_reported.moveTopLeft(geometry().topLeft());
        Event_Moved();
    }
}

void Window::setFrameKind(FrameKind kind)
{
    m_frameKind = kind;
    applyFlags();
}

void Window::setCloseBox(bool on)
{
    m_closeBox = on;
    applyFlags();
}

void Window::setMinimizeBox(bool on)
{
    m_minimizeBox = on;
    applyFlags();
}

void Window::setTakesKeys(bool on)
{
    m_takesKeys = on;
    setAttribute(Qt::WA_ShowWithoutActivating, !on);
    applyFlags();
}

void Window::setResizable(bool on)
{
    if (on == m_resizable)
        return;
    m_resizable = on;
    if (on) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        holdSize(size());
    }
    if (isVisible())
        advertiseFrame();
}

void Window::applyFlags()
{
    Qt::WindowFlags flags = isModalKind(m_frameKind) ? Qt::Dialog : Qt::Window;
    if (m_frameKind == PlainBox || m_fullScreen) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (m_closeBox)
            flags |= Qt::WindowCloseButtonHint;
        if (m_minimizeBox)
            flags |= Qt::WindowMinimizeButtonHint;
    }
    if (!m_takesKeys)
        flags |= Qt::WindowDoesNotAcceptFocus;
    const Qt::WindowModality modality = isModalKind(m_frameKind) ? Qt::ApplicationModal : Qt::NonModal;
    if (flags == windowFlags() && modality == windowModality())
        return;
    // New flags hide the window; it comes back where it was.
    const bool wasVisible = isVisible();
    const QRect bounds = geometry();
    const bool placed = testAttribute(Qt::WA_Moved);
    setWindowFlags(flags);
    setWindowModality(modality);
    setGeometry(bounds);
    // Putting it back is no placing: an unplaced dialog still opens centred.
    setAttribute(Qt::WA_Moved, placed);
    if (wasVisible) {
        advertiseFrame();
        QWidget::setVisible(true);
    }
}

void Window::advertiseFrame()
{
    if (!isWindow() || m_frameKind == PlainBox || m_fullScreen
        || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // Qt would offer every function to a framed window without boxes and
    // resizing to a fixed-size one. The native window is made (not shown) so
    // that the hints are there before the window manager first sees it.
    create();
    if (QWindow *handle = windowHandle())
        advertiseFrameFunctions(*handle, {m_resizable, m_closeBox, m_minimizeBox});
}

void Window::setFullScreen(bool on)
{
    if (on == m_fullScreen)
        return;
    m_fullScreen = on;
    if (on)
        m_normalBounds = geometry();
    const QRect before = geometry();
    applyFlags();
    if (on) {
        applyGeometry(Screens::bounds(Screens::indexFor(m_normalBounds)));
        askForFullScreen();
    } else {
        if (windowState().testFlag(Qt::WindowFullScreen))
            setWindowState(windowState() & ~Qt::WindowFullScreen);
        applyGeometry(m_normalBounds);
    }
    // Entering or leaving full screen changes the window's frame, so its
    // handlers hear of it even when the client area keeps its rectangle.
    if (m_open && geometry() == before)
        Event_Resized();
}

void Window::askForFullScreen()
{
    // Qt takes a change of geometry as leaving full screen; a window whose
    // rectangle was set while it was full screen asks again when it shows.
    if (!m_fullScreen || windowState().testFlag(Qt::WindowFullScreen))
        return;
    if (onWayland()) {
        // A Wayland client cannot place itself: the window is put on its
        // screen and asks the compositor to fill it.
        if (QScreen *screen = Screens::screen(Screens::indexFor(geometry())))
            setScreen(screen);
        setWindowState(windowState() | Qt::WindowFullScreen);
    } else if (QGuiApplication::platformName() == QLatin1String("xcb") && windowHandle()
        && windowHandle()->isExposed()) {
        // On X11 the window already covers its screen, all that a desktop
        // without a window manager needs. A window manager is asked besides,
        // to keep its panels below; it fills the screen the window is on, so
        // the ask waits until the window is on the screen where it was put.
        setWindowState(windowState() | Qt::WindowFullScreen);
        // One that takes the monitor's name keeps the window there, also
        // one that placed it elsewhere when it mapped it (mutter puts a
        // window that does not fit beside its panels on another display).
        nameFullScreenMonitor(*windowHandle(), m_fullScreenBounds);
    }
}

void Window::askForFullScreenBeforeWestonMaps()
{
    if (windowState().testFlag(Qt::WindowFullScreen))
        return;
    // Weston's X window manager places a window mapped at the origin itself,
    // as one the program never placed, and loses an ask for full screen that
    // arrives while it still sizes up a window it maps at an output's corner.
    // Asked before the map, the window fills the output it covers. A native
    // window mapped for the first time elsewhere asks only once it is mapped:
    // weston's frame for it starts at the origin and would stay there.
    const bool mappedBefore = testAttribute(Qt::WA_WState_Created) && internalWinId() == m_mappedNativeWindow;
    if (geometry().topLeft() == QPoint(0, 0) || mappedBefore)
        setWindowState(windowState() | Qt::WindowFullScreen);
}

bool Window::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed())
        askForFullScreen();
    return QWidget::eventFilter(watched, event);
}

void Window::showEvent(QShowEvent *event)
{
    // Installing again only moves the filter to the front.
    if (QWindow *handle = windowHandle()) {
        handle->installEventFilter(this);
        connect(
            handle, &QWindow::windowStateChanged, this, &Window::windowStateChanged, Qt::UniqueConnection);
        WaylandMaximiseTakeBack::watch(*this);
    }
    // Each appearance belongs to the window it opened over; new flags make a
    // new native window, which needs its title again.
    if (!event->spontaneous() && isModalKind(m_frameKind))
        setOwnerWindow(*this, m_opener);
    // Before the window manager sees it (it is mapped after this event).
    if (!event->spontaneous() && !m_takesKeys && windowHandle())
        refuseKeysFromWindowManager(*windowHandle());
    showProgramNameIfUntitled(*this);
    QWidget::showEvent(event);
}

void Window::setBackdrop(PicturePtr picture)
{
    m_backdrop = std::move(picture);
    update();
}

void Window::setBackColor(std::optional<Color> color)
{
    m_backColor = color;
    update();
}

void Window::showModal()
{
    const QPointer<Window> self(this);
    const Qt::WindowModality before = windowModality();
    if (before != Qt::ApplicationModal) {
        // Qt takes a new modality only while the window is hidden.
        if (isVisible())
            QWidget::setVisible(false);
        setWindowModality(Qt::ApplicationModal);
    }
    showInFront(*this);
    QEventLoop loop;
    m_modalLoop = &loop;
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (!self)
        return;
    m_modalLoop = nullptr;
    if (!m_closed && before != Qt::ApplicationModal && !isVisible())
        setWindowModality(before);
}

bool Window::isContextualClick() const
{
    if (!m_mouseEvent)
        return false;
    return m_mouseEvent->button() == Qt::RightButton
        || (m_mouseEvent->button() == Qt::LeftButton
            && m_mouseEvent->modifiers().testFlag(Qt::ControlModifier));
}

void Window::paintEvent(QPaintEvent *)
{
    const PaintGuard painting;
    QPainter painter(this);
    if (m_backColor)
        painter.fillRect(rect(), m_backColor->toQColor());
    if (m_backdrop)
        painter.drawImage(0, 0, m_backdrop->drawable(devicePixelRatioF()));
    Event_Paint(painter);
}

void Window::resizeEvent(QResizeEvent *)
{
    reportGeometry();
}

void Window::moveEvent(QMoveEvent *)
{
    reportGeometry();
}

void Window::hideEvent(QHideEvent *event)
{
    // A minimised window is still up; only a real hide ends a modal run.
    if (m_modalLoop && !event->spontaneous())
        m_modalLoop->quit();
}

void Window::windowStateChanged(Qt::WindowState state)
{
    // Qt's own decorations on Wayland draw a maximise and a minimise box on
    // every framed window and set the state straight on the native window:
    // what the design has not offered is taken back.
    const bool minimized = state == Qt::WindowMinimized && !m_minimizeBox;
    // On Wayland the compositor's answer decides when a maximise can be taken back.
    const bool maximized = state == Qt::WindowMaximized && !m_resizable && !onWayland();
    if (maximized || minimized)
        QTimer::singleShot(0, this, [this, minimized] { undoStateNotOffered(minimized); });
}

void Window::undoStateNotOffered(bool wasMinimized)
{
    Qt::WindowStates state = windowState() & ~Qt::WindowMinimized;
    if (!m_resizable)
        state &= ~Qt::WindowMaximized;
    if (state != windowState())
        setWindowState(state);
    // Without a minimise box nothing may bring the window back but the program.
    if (!wasMinimized || !isVisible())
        return;
    if (QWindow *handle = windowHandle())
        bringBackOwners(*handle);
    if (onWayland()) {
        // No Wayland request takes a minimise back: the window comes again as a new one.
        const QPointer<QEventLoop> modalLoop = std::exchange(m_modalLoop, nullptr);
        QWidget::setVisible(false);
        QWidget::setVisible(true);
        m_modalLoop = modalLoop;
    }
    raise();
    activateWindow();
}

void Window::closeEvent(QCloseEvent *event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    // Without a close box the desktop does not close the window; code still can.
    if (event->spontaneous() && !m_closeBox) {
        event->ignore();
        // Outside the close event: the way out may ask a question, or close the window.
        QTimer::singleShot(0, this, [this] {
            if (!m_closed)
                closeRequestedByDesktop();
        });
        return;
    }
    if (Event_CancelClose()) {
        event->ignore();
        return;
    }
    m_closed = true;
    Event_Close();
    event->accept();
}

void Window::keyPressEvent(QKeyEvent *event)
{
    m_keyEvent = event;
    const KeyState::PressBeingHandled held(*event);
    const bool handled = Event_KeyDown(keyDownText(*event));
    m_keyEvent = nullptr;
    event->setAccepted(handled);
}

void Window::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    m_mouseEvent = event;
    m_mouseClaimed = Event_MouseDown(at.x(), at.y());
    m_mouseEvent = nullptr;
    event->setAccepted(m_mouseClaimed);
}

void Window::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    m_mouseEvent = event;
    if (event->buttons() == Qt::NoButton)
        Event_MouseMove(at.x(), at.y());
    else if (m_mouseClaimed)
        Event_MouseDrag(at.x(), at.y());
    m_mouseEvent = nullptr;
}

void Window::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_mouseClaimed)
        return event->ignore();
    m_mouseClaimed = false;
    const QPoint at = event->position().toPoint();
    m_mouseEvent = event;
    Event_MouseUp(at.x(), at.y());
    m_mouseEvent = nullptr;
}

void Window::wheelEvent(QWheelEvent *event)
{
    const QPoint at = event->position().toPoint();
    const QPoint delta = event->angleDelta();
    event->setAccepted(Event_MouseWheel(at.x(), at.y(), wheelNotches(delta.x()), wheelNotches(delta.y())));
}

void Window::dragEnterEvent(QDragEnterEvent *event)
{
    if (droppedFilePaths(event->mimeData()).isEmpty())
        return event->ignore();
    event->acceptProposedAction();
}

void Window::dragMoveEvent(QDragMoveEvent *event)
{
    if (droppedFilePaths(event->mimeData()).isEmpty())
        return event->ignore();
    event->acceptProposedAction();
}

void Window::dropEvent(QDropEvent *event)
{
    const QStringList paths = droppedFilePaths(event->mimeData());
    if (paths.isEmpty())
        return event->ignore();
    event->acceptProposedAction();
    Event_DropObject(paths);
}
