#pragma once

#include "platform/color.h"
#include "platform/picture.h"

#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <optional>

class QEventLoop;
class QKeyEvent;
class QMouseEvent;

// The text a key press hands to KeyDown handlers: the typed character, or for
// keys without one the classic control character (28-31 arrows, 13 Return,
// 3 Enter, 27 Escape, 8 Backspace, 127 Delete, 1 Home, 4 End, 11/12 Page Up/Down).
QString keyDownText(const QKeyEvent &event);

// Shows `window` (a top-level widget: one of ours or one of Qt's dialogs) above
// every other window of the program and gives it the keys. Every window opened
// over another comes up this way: show() and activateWindow() do not raise, and
// with no window manager a window shown again keeps its old place in the stack,
// possibly under a full-screen one, where a modal window freezes the program.
void showInFront(QWidget &window);

// The window of ours that a window appearing now opens over: the active one
// or, while the keys are on their way back (a dialog has just gone and the
// window system has not yet activated the window that had them before it),
// the last one still shown that had them. Never `appearing` itself; nil when
// none is up.
QWidget *windowOpenedOver(const QWidget *appearing);

// How long a window manager may take to hand the keys over on request: keys
// that a window which never takes them got are checked once more after it.
constexpr int KeysAnswerTime = 400;

// Makes `dialog`, a top-level dialog about to appear (one of Qt's, or a window
// of ours with a modal frame), the transient of `owner`, the window it opens
// over: window managers keep it above that window and keep their panels under
// a full-screen owner while it is up, and compositors place it over that
// window. No owner (nil, hidden, the dialog itself, or a window that is the
// dialog's own transient) leaves it with none. Only the native windows are
// tied: neither widget owns the other, and an owner that goes first leaves
// the dialog up with none. Needs the dialog's native window (winId()).
void setOwnerWindow(QWidget &dialog, QWidget *owner);

// Shows the program's name as the title of `window` when the window has no
// title of its own, where Qt would show the executable's file name; the
// title its design gives it (windowTitle()) stays as it is. Needs the
// window's native window.
void showProgramNameIfUntitled(QWidget &window);

// The base of every window of the system: a top-level widget with the design's
// properties and the Event_ handlers that window classes override.
//
// Life: a window opens once, raising the controls' onOpen (in creation order)
// and then Event_Open; its accessor opens it right after building it, else it
// opens on its first show (a window visible by design calls show() at the end
// of its constructor). Controls of other kinds (canvases) take part by
// deriving from ControlBase, or by handling controlOpenEventType(). A window
// that appears comes up on top of the others, as a window manager puts it; a
// modal one also takes the keys (showInFront) and, when it goes, hands them
// back to the window that had them. Closing it (close box or close()) raises
// Event_Close and destroys it. Geometry events are raised after every change of size or position once the
// window is open, also for changes made in code through the setters here and while hidden; use
// setBounds/setLeft/... rather than QWidget's move/resize so hidden windows report too.
// A modal window is the transient of the window it opens over (setOwnerWindow),
// and a window without a title shows the program's name.
class Window : public QWidget
{
    Q_OBJECT

public:
    enum FrameKind
    {
        DocumentWindow = 0,
        MovableModal = 1,
        ModalDialog = 2,
        PlainBox = 4
    };

    explicit Window(QWidget *parent = nullptr);
    ~Window() override;

    // Raises the controls' Open and then Event_Open, the first time only.
    void open();
    bool isOpen() const { return m_open; }
    // True once a close went through: the instance is on its way out.
    bool isClosed() const { return m_closed; }

    // The client area in global screen coordinates.
    int left() const { return geometry().left(); }
    int top() const { return geometry().top(); }
    void setLeft(int left);
    void setTop(int top);
    void setWidth(int width);
    void setHeight(int height);
    void setBounds(int left, int top, int width, int height);
    void setBounds(const QRect &bounds)
    {
        setBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    }

    FrameKind frameKind() const { return m_frameKind; }
    void setFrameKind(FrameKind kind);
    bool hasCloseBox() const { return m_closeBox; }
    void setCloseBox(bool on);
    bool hasMinimizeBox() const { return m_minimizeBox; }
    void setMinimizeBox(bool on);
    bool isResizable() const { return m_resizable; }
    void setResizable(bool on);
    // A window that never takes the keys (one on the second display, which
    // nobody types into): the window manager is told so and it is not
    // activated when it shows; should it get them all the same, they go
    // back to the window of ours that had them.
    bool takesKeys() const { return m_takesKeys; }
    void setTakesKeys(bool on);

    // Full screen covers the screen that holds the window's centre and asks the
    // window manager or Wayland compositor for full screen there; turning it
    // off brings back the rectangle the window had before.
    bool isFullScreen() const { return m_fullScreen; }
    void setFullScreen(bool on);
    // Kept for the design; Linux desktops have no global menu bar to hide.
    bool menuBarVisible() const { return m_menuBarVisible; }
    void setMenuBarVisible(bool on) { m_menuBarVisible = on; }

    // Backdrop picture, drawn at 0,0 under the children (nil for none).
    PicturePtr backdrop() const { return m_backdrop; }
    void setBackdrop(PicturePtr picture);
    // The window's own background colour, when it has one.
    std::optional<Color> backColor() const { return m_backColor; }
    void setBackColor(std::optional<Color> color);

    // Shows the window application-modal and returns when it is hidden or closed.
    void showModal();
    // True while showModal runs its loop.
    bool runsModal() const { return !m_modalLoop.isNull(); }

    // Registers the window for dropped files (Event_DropObject).
    void setAcceptFileDrops(bool on) { setAcceptDrops(on); }

    // A control of this window by its name; nil when none of that kind exists.
    template<class T> T *control(const QString &name) const { return findChild<T *>(name); }

    // During Event_KeyDown: the Qt key event, for code that needs the physical key.
    const QKeyEvent *currentKeyEvent() const { return m_keyEvent; }
    // During a mouse event: the Qt mouse event.
    const QMouseEvent *currentMouseEvent() const { return m_mouseEvent; }
    // True during Event_MouseDown for a contextual click (right button, or Control-click).
    bool isContextualClick() const;

    void setVisible(bool visible) override;

protected:
    virtual void Event_Open() { }
    // Return true to refuse the close (the window stays, nothing is destroyed).
    virtual bool Event_CancelClose() { return false; }
    virtual void Event_Close() { }
    virtual void Event_Resized() { }
    virtual void Event_Moved() { }
    virtual void Event_Paint(QPainter &painter) { }
    virtual bool Event_KeyDown(const QString &key) { return false; }
    // Return true to claim the press: drags and the release then come here too.
    virtual bool Event_MouseDown(int x, int y) { return false; }
    virtual void Event_MouseDrag(int x, int y) { }
    virtual void Event_MouseUp(int x, int y) { }
    virtual void Event_MouseMove(int x, int y) { }
    // Deltas in wheel notches; deltaY > 0 turns toward the user (scrolls down).
    virtual bool Event_MouseWheel(int x, int y, int deltaX, int deltaY) { return false; }
    virtual void Event_DropObject(const QStringList &absolutePaths) { }
    // The desktop closed a window that has no close box (a window manager
    // may offer one anyway, and Alt+F4 reaches any window): the window stays,
    // and this runs once the event loop is free again. A window does here
    // what its own way out does; by default nothing happens.
    virtual void closeRequestedByDesktop() { }

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void applyFlags();
    void advertiseFrame();
    void windowStateChanged(Qt::WindowState state);
    void undoStateNotOffered(bool wasMinimized);
    void applyGeometry(const QRect &bounds);
    // Holds a window that is not resizable to `size`, unless it is full screen.
    void holdSize(const QSize &size);
    void askForFullScreen();
    void askForFullScreenBeforeWestonMaps();
    void reportGeometry();

    FrameKind m_frameKind = DocumentWindow;
    bool m_closeBox = true;
    bool m_minimizeBox = false;
    bool m_resizable = true;
    bool m_takesKeys = true;
    bool m_fullScreen = false;
    // Where the program put the window while full screen.
    QRect m_fullScreenBounds;
    bool m_menuBarVisible = true;
    bool m_open = false;
    bool m_closed = false;
    bool m_mouseClaimed = false;
    QRect m_normalBounds;
    QRect m_reported;
    PicturePtr m_backdrop;
    std::optional<Color> m_backColor;
    QPointer<QEventLoop> m_modalLoop;
    // The window that had the keys when this modal one appeared: it has them
    // back when this one goes, as no window manager may be there to do it.
    QPointer<QWidget> m_opener;
    // The native window last shown: a window system may keep state for it.
    WId m_mappedNativeWindow = 0;
    const QKeyEvent *m_keyEvent = nullptr;
    const QMouseEvent *m_mouseEvent = nullptr;
};
