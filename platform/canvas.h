#pragma once

#include "platform/picture.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class Graphics;

// A control whose drawing surface is a persistent image: what is drawn
// through graphics() is in the image at once and stays there until painted
// over, and the widget shows the image (no back buffer). Drawing only asks
// for the surface to be shown again. A paint that the window system asks for
// (the canvas shown, resized or exposed) or refresh() first lets onPaint draw
// into the surface; every paint shows the backdrop picture with the surface
// over it. Drawing may come far more often than the display refreshes (a
// scroll step every millisecond): the surface takes every drawing at once, but
// the window system is handed the latest picture at most once per refresh of
// the canvas's screen. The surface starts transparent, so an undrawn canvas
// shows its backdrop. Coordinates in the hooks are the canvas's own, in
// logical pixels; the surface has the device pixels of the canvas's screen
// behind them (its device-pixel ratio), and a canvas moved to a screen of
// another ratio gets a new surface and is painted anew.
class Canvas : public QWidget
{
    Q_OBJECT

public:
    explicit Canvas(QWidget *parent = nullptr);
    ~Canvas() override;

    Graphics &graphics() { return *m_graphics; }
    // The same surface, for globals that hold it; it outlives the canvas
    // harmlessly (drawing then does nothing).
    std::shared_ptr<Graphics> graphicsPtr() const { return m_graphics; }
    // The pixels drawn so far, at the canvas's current size (device pixels).
    const QImage &surface();

    // A second surface over the same pixels, for a frame of another size
    // shown on this canvas: its coordinates are the frame's, scaled uniformly
    // to fill as much of the canvas as they can, centred, and drawn at the
    // canvas's own device pixels (its ratio is the fit's, see
    // DevicePixels::fit). The frame's size is asked of `frameSize` at every
    // use; a canvas without it, or of the frame's own size, is the frame.
    // What lies outside the frame is drawn only through graphics(); a change
    // of the fit repaints the canvas through onPaint.
    std::shared_ptr<Graphics> fittedGraphicsPtr() const { return m_fittedGraphics; }
    std::function<QSize()> frameSize;
    // Where the frame stands now, in device pixels of the surface.
    QRect fittedArea();

    // Device pixels per pixel of the screen the canvas stands on.
    qreal ratio() const;

    PicturePtr backdrop() const { return m_backdrop; }
    void setBackdrop(PicturePtr picture);

    // Raises onOpen once; the first show does it when the window has not.
    void open();

    // Repaints through onPaint, as an expose does.
    void refresh();

    std::function<void()> onOpen;
    // Returning true claims the press: the drag and the release come here.
    std::function<bool(int x, int y)> onMouseDown;
    std::function<void(int x, int y)> onMouseUp;
    std::function<void(int x, int y)> onMouseDrag;
    std::function<void(int x, int y)> onMouseMove;
    std::function<void()> onMouseEnter;
    std::function<void()> onMouseExit;
    // deltaY > 0 when the wheel turns down (towards the user), in notches.
    std::function<bool(int x, int y, int deltaX, int deltaY)> onMouseWheel;
    std::function<void(Graphics &g)> onPaint;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void surfaceChanged();
    // Asks for the surface to be shown whole at the next refresh.
    void showAtNextRefresh();
    void fitSurface();
    // Brings the fitted surface over the current surface and fit.
    void fitFrame();
    // Nanoseconds between two refreshes of the canvas's screen.
    qint64 refreshInterval() const;

    QImage m_surface;
    std::shared_ptr<Graphics> m_graphics;
    // A view of m_surface's pixels at the fit; never owns them.
    QImage m_fitted;
    QRect m_fittedArea;
    qreal m_fittedRatio = 0.0;
    const uchar *m_fittedBits = nullptr;
    std::shared_ptr<Graphics> m_fittedGraphics;
    PicturePtr m_backdrop;
    bool m_opened = false;
    bool m_claimed = false;
    // Set from the first drawing after a paint until the next paint, so a
    // frame of many operations asks for one repaint.
    bool m_updatePending = false;
    // Drawn since the surface last reached the window whole.
    bool m_unshown = false;
    // The next paint runs onPaint even though drawing asked for it too.
    bool m_paintHandlerDue = false;
    // When the next picture may reach the window system (ns on m_clock), and
    // the wait for it when drawing comes sooner.
    QElapsedTimer m_clock;
    qint64 m_nextShow = 0;
    QTimer m_showTimer;
};
