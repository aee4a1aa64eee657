// Screen look-ups on offscreen screens with more device pixels than logical
// ones: screen A at two device pixels a pixel, screen B beside it at 1.5.
#include "platform/screens.h"

#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

// A mode is given in device pixels; the screen's bounds until Qt reports the
// switch are in logical ones, as every other rectangle of the program.
TEST(ScreensHiDpi, ModeSwitchNotYetReportedIsInLogicalPixels)
{
    struct Case
    {
        int index;
        qreal ratio;
        QSize mode;
        QSize logical;
    };
    for (const Case &c : {Case {0, 2.0, {1600, 1200}, {800, 600}}, Case {1, 1.5, {1200, 900}, {800, 600}}}) {
        SCOPED_TRACE(testing::Message() << "screen " << c.index);
        QScreen *screen = Screens::screen(c.index);
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(Screens::ratio(c.index), c.ratio) << "the screens are not those of screens-hidpi.json";
        const QRect before = Screens::bounds(c.index);
        ASSERT_NE(before.size(), c.logical);
        Screens::expectModeSize(screen->name(), c.mode);
        EXPECT_EQ(Screens::bounds(c.index), QRect(before.topLeft(), c.logical));
        EXPECT_TRUE(QRect(before.topLeft(), c.logical).contains(Screens::availableBounds(c.index)));
        // Qt never reports a switch here: the screen has its bounds back once
        // the expectation has had its time.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Screens::bounds(c.index) == before; }, 30000));
    }
}
