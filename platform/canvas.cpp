#include "platform/canvas.h"

#include "platform/controlbase.h"
#include "platform/cooperative.h"
#include "platform/devicepixels.h"
#include "platform/graphics.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>

#include <cstring>

Canvas::Canvas(QWidget *parent)
    : QWidget(parent)
    , m_surface(DevicePixels::span(size(), ratio()), QImage::Format_ARGB32_Premultiplied)
{
    m_surface.setDevicePixelRatio(ratio());
    m_surface.fill(Qt::transparent);
    m_graphics = std::make_shared<Graphics>(
        &m_surface, [this](const QRect &) { surfaceChanged(); }, [this] { fitSurface(); });
    m_fittedGraphics = std::make_shared<Graphics>(
        &m_fitted, [this](const QRect &) { surfaceChanged(); }, [this] { fitFrame(); });
    setMouseTracking(true);
    m_showTimer.setSingleShot(true);
    m_showTimer.setTimerType(Qt::PreciseTimer);
    // Shown at once when the refresh comes: a paint posted for later would
    // come a step or more late.
    connect(&m_showTimer, &QTimer::timeout, this, qOverload<>(&QWidget::repaint));
}

Canvas::~Canvas()
{
    m_graphics->detach();
    m_fittedGraphics->detach();
}

qreal Canvas::ratio() const
{
    // A window not made yet has no ratio of its own (Qt then answers the
    // largest of all screens): the screen its place lies on has.
    if (const QWidget *top = window(); top && top->windowHandle())
        return devicePixelRatioF();
    const QScreen *place = screen();
    return place ? place->devicePixelRatio() : 1.0;
}

void Canvas::setBackdrop(PicturePtr picture)
{
    m_backdrop = std::move(picture);
    update();
}

void Canvas::open()
{
    if (m_opened)
        return;
    m_opened = true;
    if (onOpen)
        onOpen();
}

bool Canvas::event(QEvent *event)
{
    // Opens with its window, like every control, also on a page or in a window
    // that is hidden then; a canvas never shown before its window opens still opens.
    if (event->type() == controlOpenEventType()) {
        open();
        return true;
    }
    // On another screen the window may have another device-pixel ratio: the
    // surface takes it and the whole canvas is drawn again.
    if (event->type() == QEvent::ScreenChangeInternal) {
        fitSurface();
        refresh();
    }
    return QWidget::event(event);
}

void Canvas::refresh()
{
    m_paintHandlerDue = true;
    update();
}

qint64 Canvas::refreshInterval() const
{
    // A screen that does not know its rate is taken as the common 60 Hz.
    const QScreen *place = screen();
    const qreal hertz = place ? place->refreshRate() : 0.0;
    return qint64(1e9 / (hertz >= 1.0 ? hertz : 60.0));
}

void Canvas::surfaceChanged()
{
    m_unshown = true;
    if (m_updatePending)
        return;
    m_updatePending = true;
    showAtNextRefresh();
}

void Canvas::showAtNextRefresh()
{
    // A picture shown more often than the display refreshes is never seen,
    // and handing each to the window system costs both processes dearly:
    // drawing that comes sooner waits for the next refresh, then the latest
    // surface is shown.
    const qint64 wait = m_clock.isValid() ? m_nextShow - m_clock.nsecsElapsed() : 0;
    if (wait <= 0)
        update();
    else
        m_showTimer.start(int((wait + 999'999) / 1'000'000));
}

void Canvas::paintEvent(QPaintEvent *event)
{
    const PaintGuard painting;
    // A paint that only drawing asked for shows the surface as it is: the
    // handler draws again, and one that draws into another canvas would have
    // that canvas repaint this one, for ever.
    const bool runHandler = !m_updatePending || m_paintHandlerDue;
    m_paintHandlerDue = false;
    // A paint of the whole canvas shows all that was drawn, whoever asked for
    // it. One of a part (the strip under a control just shown) leaves the rest
    // of the latest drawing to the refresh it waits for.
    const bool whole = QRegion(rect()).subtracted(event->region()).isEmpty();
    if (whole)
        m_showTimer.stop();
    if (!m_clock.isValid())
        m_clock.start();
    // The next picture is due one refresh after this one was, so a timer that
    // fires a little late costs no refresh; but never sooner than seven
    // eighths of a refresh after this paint. A paint before its time (the
    // window exposed, a control over the canvas hidden) counts from now:
    // several in a row must not push the next picture refreshes away.
    const qint64 now = m_clock.nsecsElapsed();
    const qint64 interval = refreshInterval();
    m_nextShow = qMax(qMin(m_nextShow, now) + interval, now + interval - interval / 8);
    // Drawing done by the hook is shown by this very paint.
    m_updatePending = true;
    if (runHandler && onPaint)
        onPaint(*m_graphics);
    QPainter painter(this);
    if (m_backdrop)
        painter.drawImage(QPoint(0, 0), m_backdrop->drawable(ratio()));
    fitSurface();
    const QRect area = event->rect();
    if (m_surface.devicePixelRatio() == 1.0) {
        painter.drawImage(area.topLeft(), m_surface, area);
    } else {
        // Device pixel onto device pixel; the paint's own clip keeps it to the area.
        painter.drawImage(QPoint(0, 0), m_surface);
    }
    if (whole || !m_unshown) {
        m_unshown = false;
        m_updatePending = false;
    } else if (!m_showTimer.isActive()) {
        // Drawn (by the handler, or before) outside the part shown.
        showAtNextRefresh();
    }
}

const QImage &Canvas::surface()
{
    fitSurface();
    return m_surface;
}

void Canvas::fitSurface()
{
    // A hidden widget learns of its new size only when shown, but drawing
    // into it may come first: the surface follows the size whenever used.
    // It has the device pixels of the screen the canvas stands on.
    const qreal ratio = this->ratio();
    const QSize device = DevicePixels::span(size(), ratio);
    if (m_surface.size() == device && m_surface.devicePixelRatio() == ratio)
        return;
    QImage resized(device, QImage::Format_ARGB32_Premultiplied);
    resized.setDevicePixelRatio(ratio);
    resized.fill(Qt::transparent);
    if (m_surface.devicePixelRatio() != ratio) {
        // Nothing drawn at the old ratio fits the new one: draw it all again.
        m_surface = std::move(resized);
        refresh();
        return;
    }
    // The new surface keeps the old one's top-left part; new area is transparent.
    const int rows = qMin(resized.height(), m_surface.height());
    const size_t bytes = size_t(qMin(resized.width(), m_surface.width())) * 4;
    for (int row = 0; row < rows && bytes > 0; ++row)
        std::memcpy(resized.scanLine(row), m_surface.constScanLine(row), bytes);
    m_surface = std::move(resized);
}

QRect Canvas::fittedArea()
{
    fitFrame();
    return m_fittedArea;
}

void Canvas::fitFrame()
{
    fitSurface();
    const QSize frame = frameSize ? frameSize() : size();
    const DevicePixels::Fit fit = DevicePixels::fit(frame, size(), m_surface.devicePixelRatio());
    // bits() of the canvas's own image: never shared, so this copies nothing.
    uchar *bits = m_surface.bits();
    const bool moved = fit.device != m_fittedArea || fit.ratio != m_fittedRatio;
    if (bits == m_fittedBits && !moved)
        return;
    m_fittedBits = bits;
    m_fittedArea = fit.device;
    m_fittedRatio = fit.ratio;
    if (fit.device.isEmpty()) {
        m_fitted = QImage();
    } else {
        const qsizetype stride = m_surface.bytesPerLine();
        m_fitted = QImage(bits + fit.device.top() * stride + qsizetype(fit.device.left()) * 4,
            fit.device.width(), fit.device.height(), stride, m_surface.format());
        m_fitted.setDevicePixelRatio(fit.ratio);
    }
    // Frames drawn at the old fit stand elsewhere now: everything is drawn again.
    if (moved)
        refresh();
}

void Canvas::resizeEvent(QResizeEvent *event)
{
    m_paintHandlerDue = true;
    // The surface follows the size when it is next used, not at every
    // resize: a window placed by its left, top, width and height in turn
    // would otherwise make (and clear) a screen-sized surface for each.
    QWidget::resizeEvent(event);
}

void Canvas::showEvent(QShowEvent *event)
{
    m_paintHandlerDue = true;
    open();
    QWidget::showEvent(event);
}

void Canvas::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    m_claimed = onMouseDown && onMouseDown(at.x(), at.y());
    // An unclaimed press goes on to the window.
    event->setAccepted(m_claimed);
}

void Canvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_claimed) {
        event->ignore();
        return;
    }
    if (event->buttons() != Qt::NoButton)
        return; // the release of the last button ends the press
    m_claimed = false;
    const QPoint at = event->position().toPoint();
    if (onMouseUp)
        onMouseUp(at.x(), at.y());
}

void Canvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (m_claimed) {
        if (onMouseDrag)
            onMouseDrag(at.x(), at.y());
        return;
    }
    if (event->buttons() == Qt::NoButton && onMouseMove) {
        onMouseMove(at.x(), at.y());
        return;
    }
    event->ignore();
}

void Canvas::wheelEvent(QWheelEvent *event)
{
    const QPoint at = event->position().toPoint();
    const QPoint angle = event->angleDelta();
    const bool handled
        = onMouseWheel && onMouseWheel(at.x(), at.y(), wheelNotches(angle.x()), wheelNotches(angle.y()));
    event->setAccepted(handled);
}

void Canvas::enterEvent(QEnterEvent *event)
{
    if (onMouseEnter)
        onMouseEnter();
    QWidget::enterEvent(event);
}

void Canvas::leaveEvent(QEvent *event)
{
    if (onMouseExit)
        onMouseExit();
    QWidget::leaveEvent(event);
}
