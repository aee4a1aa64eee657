// The canvas: a persistent surface shown by the widget, its backdrop, and its
// event hooks driven by real mouse and wheel events.
#include "platform/canvas.h"

#include "../support/eventcounter.h"
#include "../support/painttimes.h"
#include "../support/runevents.h"
#include "platform/graphics.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

constexpr Color kRed(0xFF0000);
constexpr Color kGreen(0x00FF00);
constexpr Color kBlue(0x0000FF);

// What the widget shows: it renders itself as it would on screen.
QImage shown(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    widget.render(&image);
    return image;
}

// A window under the canvas that records what reaches it.
class Parent : public QWidget
{
public:
    Parent()
    {
        resize(200, 150);
        setMouseTracking(true);
        QPalette palette;
        palette.setColor(QPalette::Window, Qt::yellow);
        setPalette(palette);
        setAutoFillBackground(true);
    }
    QList<QString> log;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        log.append(u"press " % QString::number(event->position().x()));
    }
    void mouseReleaseEvent(QMouseEvent *) override { log.append(QStringLiteral("release")); }
    void mouseMoveEvent(QMouseEvent *) override { log.append(QStringLiteral("move")); }
    void wheelEvent(QWheelEvent *) override { log.append(QStringLiteral("wheel")); }
};

class CanvasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        canvas = new Canvas(&parent);
        canvas->setGeometry(20, 10, 100, 80);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }

    // A handler that paints the whole canvas blue, counting its runs.
    void paintBlue()
    {
        canvas->onPaint = [this](Graphics &g) {
            ++handlerRuns;
            g.setForeColor(kBlue);
            g.fillRect(0, 0, g.width(), g.height());
        };
    }

    Parent parent;
    Canvas *canvas = nullptr;
    QList<QString> log;
    int handlerRuns = 0;
};

TEST_F(CanvasTest, DrawingStaysUntilPaintedOver)
{
    Graphics &g = canvas->graphics();
    g.setForeColor(kRed);
    g.fillRect(10, 10, 5, 5);
    EXPECT_EQ(canvas->surface().pixel(12, 12), qRgb(255, 0, 0)) << "on the surface at once";
    QCoreApplication::processEvents();
    canvas->repaint();
    g.setForeColor(kBlue);
    g.fillRect(50, 50, 5, 5);
    canvas->repaint();
    const QImage image = shown(*canvas);
    EXPECT_EQ(image.pixel(12, 12), qRgb(255, 0, 0)) << "kept through paints and other drawing";
    EXPECT_EQ(image.pixel(52, 52), qRgb(0, 0, 255));
    g.setForeColor(kGreen);
    g.fillRect(0, 0, 100, 80);
    EXPECT_EQ(shown(*canvas).pixel(12, 12), qRgb(0, 255, 0));
}

TEST_F(CanvasTest, PaintHookDrawsIntoTheSurfaceBeforeItIsShown)
{
    int paints = 0;
    canvas->onPaint = [&](Graphics &g) {
        ++paints;
        g.setForeColor(kBlue);
        g.fillRect(0, 0, 100, 80);
        g.setForeColor(kRed);
        g.drawLine(0, 40, 99, 40);
    };
    const QImage image = shown(*canvas);
    EXPECT_GE(paints, 1);
    EXPECT_EQ(image.pixel(5, 40), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(5, 41), qRgb(0, 0, 255));
    EXPECT_EQ(canvas->surface().pixel(5, 40), qRgb(255, 0, 0)) << "and it stays on the surface";
}

TEST_F(CanvasTest, ManyDrawingsAskForOneRepaintThatOnlyShowsThem)
{
    int handlerRuns = 0;
    canvas->onPaint = [&](Graphics &) {
        ++handlerRuns;
    };
    EventCounter paints(QEvent::Paint, {canvas});
    ASSERT_TRUE(waitUntilQuiet(paints)) << "the paints of showing never ended";
    paints.reset();
    handlerRuns = 0;
    for (int i = 0; i < 200; ++i)
        canvas->graphics().fillRect(i % 100, 0, 1, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints.total() > 0; }, 30000));
    ASSERT_TRUE(waitUntilQuiet(paints));
    EXPECT_EQ(paints.total(), 1);
    EXPECT_EQ(handlerRuns, 0) << "drawing is shown as it is, not drawn again";
    canvas->graphics().fillRect(0, 0, 0, 0); // paints nothing: no repaint
    ASSERT_TRUE(waitUntilQuiet(paints));
    EXPECT_EQ(paints.total(), 1);
}

// Drawing every millisecond, as a scroll at the shortest step delay does,
// reaches the window system at most once per refresh of the display, and
// what the window shows once the drawing stops is the last drawing.
TEST_F(CanvasTest, DrawingFasterThanTheDisplayIsShownOncePerRefreshEndingWithTheLast)
{
    EventCounter settling(QEvent::Paint, {canvas});
    ASSERT_TRUE(waitUntilQuiet(settling)) << "the paints of showing never ended";
    const PaintTimes paints(canvas);
    int drawings = 0;
    QTimer drawing;
    drawing.setTimerType(Qt::PreciseTimer);
    QObject::connect(&drawing, &QTimer::timeout, canvas, [&] {
        ++drawings;
        canvas->graphics().setForeColor(drawings % 2 ? kRed : kGreen);
        canvas->graphics().fillRect(0, 0, 100, 80);
    });
    drawing.start(1);
    QDeadlineTimer deadline(30000);
    while ((paints.count() < 10 || drawings < 50) && !deadline.hasExpired())
        runEventsFor(20);
    drawing.stop();
    ASSERT_GE(paints.count(), 10) << drawings << " drawings";
    // However the machine's load spaces the drawings, no two pictures come
    // closer together than a refresh allows.
    EXPECT_GE(paints.shortestGapMs(), PaintTimes::leastGapMs(canvas))
        << paints.count() << " pictures of " << drawings << " drawings";

    canvas->graphics().setForeColor(kBlue);
    canvas->graphics().fillRect(0, 0, 100, 80);
    const auto onScreen = [&] {
        return parent.screen()->grabWindow(parent.winId()).toImage().pixel(canvas->geometry().center());
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen() == qRgb(0, 0, 255); }, 30000))
        << "the last drawing is never left unshown";
}

// Paints that come between the display's refreshes (the window exposed,
// controls over the canvas shown and hidden) hold the next drawing back by at
// most one refresh, however many of them there are.
TEST_F(CanvasTest, PaintsInARowHoldTheNextDrawingBackByOneRefreshAtMost)
{
    const double refreshMs = 1000.0 / canvas->screen()->refreshRate();
    EventCounter paints(QEvent::Paint, {canvas});
    ASSERT_TRUE(waitUntilQuiet(paints)) << "the paints of showing never ended";
    for (int i = 0; i < 6; ++i)
        canvas->repaint();
    paints.reset();
    canvas->graphics().setForeColor(kRed);
    canvas->graphics().fillRect(0, 0, 10, 10);
    // A timer of the bound, started after the drawing: timers that are due
    // fire in the order of their times, so the canvas's own, when it keeps to
    // the bound, shows the drawing before this one fires, however late both are.
    int paintsAtTheBound = -1;
    QTimer bound;
    bound.setSingleShot(true);
    bound.setTimerType(Qt::PreciseTimer);
    QObject::connect(&bound, &QTimer::timeout, canvas, [&] { paintsAtTheBound = paints.total(); });
    bound.start(int(std::ceil(2 * refreshMs)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return paintsAtTheBound >= 0; }, 30000));
    EXPECT_EQ(paintsAtTheBound, 1);
}

// A paint of part of the canvas (the strip under a control just shown over it)
// that comes while drawing waits for the next refresh shows only that part:
// the rest of the latest drawing must still reach the window at that refresh.
TEST_F(CanvasTest, PartialPaintWhileDrawingWaitsStillShowsTheWholeLastDrawing)
{
    EventCounter paints(QEvent::Paint, {canvas});
    ASSERT_TRUE(waitUntilQuiet(paints)) << "the paints of showing never ended";
    paints.reset();
    QWidget overCanvas(&parent); // draws nothing: the canvas shows through it
    overCanvas.setGeometry(canvas->x(), canvas->y(), canvas->width(), 10);
    const auto onScreen = [&] {
        return parent.screen()->grabWindow(parent.winId()).toImage().pixel(canvas->geometry().center());
    };

    canvas->graphics().setForeColor(kRed);
    canvas->graphics().fillRect(0, 0, 100, 80);
    QDeadlineTimer deadline(5000);
    while (paints.total() == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents();
    ASSERT_EQ(onScreen(), qRgb(255, 0, 0)) << "the first drawing is shown at once";
    // Within the same refresh: held back until the next one.
    canvas->graphics().setForeColor(kGreen);
    canvas->graphics().fillRect(0, 0, 100, 80);
    overCanvas.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen() == qRgb(0, 255, 0); }, 5000))
        << "the whole last drawing reaches the window";
    EXPECT_GE(paints.total(), 2);
}

// The handler runs for what the window system asks and for refresh(), also
// when drawing has asked for a repaint as well.
TEST_F(CanvasTest, PaintHandlerRunsForExposeResizeAndRefresh)
{
    paintBlue();
    EventCounter paints(QEvent::Paint, {canvas});
    EXPECT_TRUE(waitUntilQuiet(paints)) << "the paints of showing never ended";
    // The handler's runs for the paints of a drawing and its cause: once the
    // drawing is shown and nothing more comes.
    const auto afterDrawing = [&](const std::function<void()> &cause) {
        handlerRuns = 0;
        paints.reset();
        canvas->graphics().setForeColor(kRed);
        canvas->graphics().fillRect(0, 0, 10, 10);
        cause();
        EXPECT_TRUE(QTest::qWaitFor([&] { return paints.total() > 0; }, 30000))
            << "the drawing was never shown";
        EXPECT_TRUE(waitUntilQuiet(paints));
        return handlerRuns;
    };
    EXPECT_EQ(afterDrawing([] {}), 0);
    EXPECT_EQ(afterDrawing([&] { canvas->refresh(); }), 1);
    EXPECT_EQ(canvas->surface().pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_GE(afterDrawing([&] { canvas->resize(90, 70); }), 1);
    EXPECT_GE(afterDrawing([&] {
        parent.hide();
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }),
        1);
}

// A frame of another size shown on the canvas: when the frame's size changes
// its fit, what was drawn at the old fit stands elsewhere, so the next
// drawing through the fitted surface has the whole canvas painted again
// through the handler, without waiting for a paint from anywhere else.
TEST_F(CanvasTest, AChangeOfTheFitRepaintsTheWholeCanvasThroughTheHandler)
{
    QSize frame(100, 80);
    canvas->frameSize = [&] {
        return frame;
    };
    paintBlue();
    EventCounter paints(QEvent::Paint, {canvas});
    EXPECT_TRUE(waitUntilQuiet(paints));
    const std::shared_ptr<Graphics> fitted = canvas->fittedGraphicsPtr();
    fitted->setForeColor(kRed);
    fitted->fillRect(0, 0, 10, 10);
    EXPECT_TRUE(waitUntilQuiet(paints));
    ASSERT_EQ(canvas->fittedArea(), QRect(0, 0, 100, 80));

    struct Change
    {
        const char *name;
        std::function<void()> make;
        QRect fittedArea;
    };
    const Change changes[] = {
        {"the frame half as wide", [&] { frame = QSize(50, 80); }, QRect(25, 0, 50, 80)},
        {"the frame twice as large", [&] { frame = QSize(100, 160); }, QRect(25, 0, 50, 80)},
        {"the frame as wide again", [&] { frame = QSize(200, 80); }, QRect(0, 20, 100, 40)},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        change.make();
        handlerRuns = 0;
        fitted->fillRect(0, 0, 10, 10);
        EXPECT_TRUE(QTest::qWaitFor([&] { return handlerRuns > 0; }, 10000))
            << "the canvas was not painted again";
        EXPECT_TRUE(waitUntilQuiet(paints));
        EXPECT_EQ(canvas->fittedArea(), change.fittedArea);
    }

    // The same fit again asks for nothing.
    handlerRuns = 0;
    fitted->fillRect(0, 0, 10, 10);
    EXPECT_TRUE(waitUntilQuiet(paints));
    EXPECT_EQ(handlerRuns, 0);
}

TEST_F(CanvasTest, BackdropShowsWhereNothingWasDrawn)
{
    auto backdrop = std::make_shared<Picture>(100, 80);
    backdrop->graphics().setForeColor(kGreen);
    backdrop->graphics().fillRect(0, 0, 100, 80);
    backdrop->mask()->graphics().setForeColor(Color(0xFFFFFF));
    backdrop->mask()->graphics().fillRect(50, 0, 50, 80); // right half masked out
    canvas->setBackdrop(backdrop);
    canvas->graphics().setForeColor(kRed);
    canvas->graphics().fillRect(0, 0, 10, 10);

    QImage image(parent.size(), QImage::Format_RGB32);
    parent.render(&image);
    EXPECT_EQ(image.pixel(20 + 20, 10 + 20), qRgb(0, 255, 0)) << "backdrop";
    EXPECT_EQ(image.pixel(20 + 5, 10 + 5), qRgb(255, 0, 0)) << "drawing lies over the backdrop";
    EXPECT_EQ(image.pixel(20 + 70, 10 + 20), qRgb(255, 255, 0)) << "masked part shows the window";
}

TEST_F(CanvasTest, ResizingKeepsTheTopLeftPart)
{
    auto surface = canvas->graphicsPtr();
    surface->setForeColor(kRed);
    surface->fillRect(0, 0, 100, 80);
    canvas->resize(150, 40);
    EXPECT_EQ(canvas->surface().size(), QSize(150, 40));
    EXPECT_EQ(surface->width(), 150) << "the same surface object, resized";
    EXPECT_EQ(canvas->surface().pixel(99, 39), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(canvas->surface().pixel(100, 0)), 0) << "new area is clear";
    canvas->resize(120, 90);
    EXPECT_EQ(canvas->surface().pixel(99, 39), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(canvas->surface().pixel(50, 40)), 0);
}

TEST_F(CanvasTest, HiddenCanvasSurfaceFollowsItsSize)
{
    Canvas hidden; // a hidden widget gets no resize event until shown
    hidden.resize(300, 200);
    Graphics &g = hidden.graphics();
    EXPECT_EQ(g.width(), 300);
    g.setForeColor(kRed);
    g.fillRect(250, 150, 50, 50);
    EXPECT_EQ(hidden.surface().pixel(299, 199), qRgb(255, 0, 0));
    hidden.resize(100, 100);
    g.fillRect(0, 0, 1, 1);
    EXPECT_EQ(hidden.surface().size(), QSize(100, 100));
}

TEST_F(CanvasTest, SurfaceOutlivesTheCanvasHarmlessly)
{
    std::shared_ptr<Graphics> kept = canvas->graphicsPtr();
    delete canvas;
    canvas = nullptr;
    kept->setForeColor(kRed);
    kept->fillRect(0, 0, 10, 10);
    EXPECT_FALSE(kept->isAttached());
}

TEST_F(CanvasTest, OpenRunsOnceOnFirstShow)
{
    int opens = 0;
    auto *fresh = new Canvas(&parent);
    fresh->onOpen = [&] {
        ++opens;
    };
    fresh->show();
    fresh->hide();
    fresh->show();
    fresh->open();
    EXPECT_EQ(opens, 1);
}

TEST_F(CanvasTest, ClaimedPressBringsDragAndRelease)
{
    canvas->onMouseDown = [&](int x, int y) {
        log.append(u"down " % QString::number(x) % u',' % QString::number(y));
        return true;
    };
    canvas->onMouseDrag = [&](int x, int y) {
        log.append(u"drag " % QString::number(x) % u',' % QString::number(y));
    };
    canvas->onMouseUp = [&](int x, int y) {
        log.append(u"up " % QString::number(x) % u',' % QString::number(y));
    };
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(10, 20));
    QTest::mouseMove(canvas, QPoint(30, 25));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(130, 25));
    EXPECT_EQ(log, (QList<QString> {u"down 10,20"_qs, u"drag 30,25"_qs, u"up 130,25"_qs}));
    EXPECT_TRUE(parent.log.isEmpty() || !parent.log.contains(QStringLiteral("release")));
}

TEST_F(CanvasTest, UnclaimedPressGoesToTheWindow)
{
    canvas->onMouseDown = [&](int, int) {
        log.append(QStringLiteral("down"));
        return false;
    };
    canvas->onMouseUp = [&](int, int) {
        log.append(QStringLiteral("up"));
    };
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(10, 20));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(10, 20));
    EXPECT_EQ(log, QList<QString> {QStringLiteral("down")});
    EXPECT_EQ(parent.log, (QList<QString> {QStringLiteral("press 30"), QStringLiteral("release")}));
}

TEST_F(CanvasTest, MovesEnterAndExit)
{
    canvas->onMouseEnter = [&] {
        log.append(QStringLiteral("enter"));
    };
    canvas->onMouseExit = [&] {
        log.append(QStringLiteral("exit"));
    };
    canvas->onMouseMove = [&](int x, int y) {
        log.append(u"move " % QString::number(x) % u',' % QString::number(y));
    };
    QTest::mouseMove(&parent, QPoint(5, 5));
    QTest::mouseMove(&parent, QPoint(25, 15));
    QTest::mouseMove(&parent, QPoint(35, 25));
    QTest::mouseMove(&parent, QPoint(190, 140));
    EXPECT_EQ(log, (QList<QString> {u"enter"_qs, u"move 5,5"_qs, u"move 15,15"_qs, u"exit"_qs}));

    // Without a move hook the window sees the moves.
    canvas->onMouseMove = nullptr;
    parent.log.clear();
    QTest::mouseMove(&parent, QPoint(40, 40));
    EXPECT_EQ(parent.log, QList<QString> {QStringLiteral("move")});
}

TEST_F(CanvasTest, WheelNotchesWithTheirSign)
{
    QList<QPoint> deltas;
    bool handled = true;
    canvas->onMouseWheel = [&](int x, int y, int dx, int dy) {
        EXPECT_EQ(QPoint(x, y), QPoint(15, 25));
        deltas.append(QPoint(dx, dy));
        return handled;
    };
    const auto turn = [&](QPoint angle) {
        QWheelEvent event(QPointF(15, 25), canvas->mapToGlobal(QPointF(15, 25)), QPoint(), angle,
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &event);
        return event.isAccepted();
    };
    EXPECT_TRUE(turn(QPoint(0, -120))); // towards the user: down
    EXPECT_TRUE(turn(QPoint(0, 240)));
    EXPECT_TRUE(turn(QPoint(0, -30))); // a fine turn still counts
    EXPECT_TRUE(turn(QPoint(120, 0)));
    EXPECT_EQ(deltas, (QList<QPoint> {QPoint(0, 1), QPoint(0, -2), QPoint(0, 1), QPoint(-1, 0)}));
    EXPECT_TRUE(parent.log.isEmpty());
    handled = false;
    EXPECT_FALSE(turn(QPoint(0, -120))) << "an unhandled turn is left for the window";
}

} // namespace
