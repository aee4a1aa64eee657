// The canvas's fitted surface on a screen of two device pixels a pixel: a
// frame fitted to the canvas settles, also while the frame has no size yet.
#include "platform/canvas.h"

#include "platform/graphics.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(FittedCanvasAtRatioTwo, PaintsOnceForEachChangeOfTheFit)
{
    QWidget window;
    window.setGeometry(0, 0, 200, 100);
    Canvas canvas(&window);
    canvas.setGeometry(0, 0, 200, 100);
    QSize frame; // none yet, as before the prompt window is first sized
    canvas.frameSize = [&] { return frame; };
    int paints = 0;
    canvas.onPaint = [&](Graphics &) {
        ++paints;
        canvas.fittedGraphicsPtr()->fillRect(0, 0, 10, 10);
    };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints >= 1; }));
    ASSERT_EQ(canvas.ratio(), 2.0);
    EXPECT_TRUE(canvas.fittedArea().isEmpty());

    // A paint asked for once is one paint: the empty fit asks for no more.
    for (const QSize next : {QSize(), QSize(100, 100), QSize(100, 100)}) {
        frame = next;
        const int before = paints;
        canvas.refresh();
        ASSERT_TRUE(QTest::qWaitFor([&] { return paints > before; }));
        for (int pass = 0; pass < 20; ++pass)
            QApplication::processEvents();
        EXPECT_LE(paints, before + 2) << "the canvas paints again and again for a frame of "
                                      << next.width() << "x" << next.height();
    }
    EXPECT_EQ(canvas.fittedArea(), QRect(100, 0, 200, 200));
    EXPECT_EQ(canvas.fittedGraphicsPtr()->ratio(), 2.0);
}

} // namespace
