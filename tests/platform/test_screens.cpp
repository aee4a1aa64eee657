// Screen numbering and look-ups on the two offscreen screens A and B.
#include "platform/screens.h"

#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(Screens, MainScreenFirstThenTheOthers)
{
    ASSERT_EQ(Screens::count(), 2);
    EXPECT_EQ(Screens::bounds(0), QRect(0, 0, 1024, 768));
    EXPECT_EQ(Screens::bounds(1), QRect(1024, 0, 1280, 1024));
    EXPECT_TRUE(Screens::bounds(0).contains(Screens::availableBounds(0)));
    EXPECT_EQ(Screens::bounds(2), QRect());
    EXPECT_EQ(Screens::bounds(-1), QRect());
    EXPECT_EQ(Screens::screen(2), nullptr);
}

TEST(Screens, ScreenHoldingAPoint)
{
    struct Case
    {
        QPoint point;
        int index;
    };
    for (const Case &c : {Case {{0, 0}, 0}, Case {{1023, 767}, 0}, Case {{1024, 0}, 1}, Case {{1520, 340}, 1},
             Case {{2303, 1023}, 1}, Case {{2304, 0}, -1}, Case {{500, 768}, -1}, Case {{-1, 0}, -1}}) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        EXPECT_EQ(Screens::indexAt(c.point), c.index);
    }
}

TEST(Screens, ScreenOfAWindowRectangle)
{
    struct Case
    {
        QRect rect;
        int index;
    };
    for (const Case &c :
        {Case {{1200, 100, 640, 480}, 1}, Case {{100, 100, 640, 480}, 0}, Case {{900, 700, 400, 300}, 1},
            Case {{-500, 700, 600, 100}, 0}, Case {{5000, 5000, 10, 10}, 0}}) {
        SCOPED_TRACE(testing::Message() << c.rect.x() << "," << c.rect.y());
        EXPECT_EQ(Screens::indexFor(c.rect), c.index);
    }
}

// A mode switch the window system has not reported yet: the screen's bounds
// are the new mode's at once, for look-ups too, and only until they are
// reported or a switch that is never reported has had its time.
TEST(Screens, ModeSwitchNotYetReported)
{
    QScreen *second = Screens::screen(1);
    ASSERT_NE(second, nullptr);
    Screens::expectModeSize(second->name(), QSize(800, 600));
    EXPECT_EQ(Screens::bounds(1), QRect(1024, 0, 800, 600));
    EXPECT_TRUE(QRect(1024, 0, 800, 600).contains(Screens::availableBounds(1)));
    EXPECT_EQ(Screens::indexAt(QPoint(1900, 100)), -1);
    EXPECT_EQ(Screens::bounds(0), QRect(0, 0, 1024, 768));
    // A name no screen has, and a switch to the size in force, change nothing.
    Screens::expectModeSize(u"no such screen"_s, QSize(640, 480));
    Screens::expectModeSize(Screens::screen(0)->name(), QSize(1024, 768));
    EXPECT_EQ(Screens::bounds(0), QRect(0, 0, 1024, 768));
    EXPECT_TRUE(QTest::qWaitFor([] { return Screens::bounds(1) == QRect(1024, 0, 1280, 1024); }, 30000));
    EXPECT_EQ(Screens::indexAt(QPoint(1900, 100)), 1);
}

// Outputs that mirror each other show the same part of the desktop: one
// display, also when they mirror at different modes and the smaller one shows
// only the top-left part of the larger one's area. The largest of them stands
// for the display, of equal ones the first. Screens that only overlap, or
// have the same size elsewhere, stay displays of their own.
TEST(Screens, MirroredScreensAreOneDisplay)
{
    struct Layout
    {
        const char *name;
        QList<QRect> bounds;
        QList<int> displays;
    };
    const QRect a(0, 0, 1920, 1080);
    const QRect b(1920, 0, 1920, 1080);
    const QRect small(0, 0, 1280, 1024);
    const QRect smaller(0, 0, 800, 600);
    const Layout layouts[] = {
        {"side by side", {a, b}, {0, 1}},
        {"mirrored", {a, a}, {0, 0}},
        {"three mirrored", {a, a, a}, {0, 0, 0}},
        {"a mirror beside a display", {a, a, b}, {0, 0, 2}},
        {"the mirror listed last", {a, b, a}, {0, 1, 0}},
        {"the second display mirrored", {a, b, b}, {0, 1, 1}},
        {"mirrored at a smaller mode", {a, small}, {0, 0}},
        {"mirrored at a larger mode", {small, a}, {1, 1}},
        {"three modes, the smallest first", {smaller, small, a}, {2, 2, 2}},
        {"the larger mode mirrored too", {small, a, a}, {1, 1, 1}},
        {"a smaller mirror beside a display", {b, a, small}, {0, 1, 1}},
        {"a smaller mirror of the display on the right", {a, b, QRect(1920, 0, 1280, 1024)}, {0, 1, 1}},
        {"taller than the other, not inside it", {a, QRect(0, 0, 1280, 1200)}, {0, 1}},
        {"inside but not at its corner", {a, QRect(100, 50, 800, 600)}, {0, 0}},
        {"overlapping, another size", {a, QRect(1000, 500, 1280, 1024)}, {0, 1}},
        {"the same size elsewhere", {a, QRect(0, 1080, 1920, 1080)}, {0, 1}},
        {"one display", {a}, {0}},
    };
    for (const Layout &layout : layouts) {
        SCOPED_TRACE(layout.name);
        for (int i = 0; i < layout.bounds.size(); ++i)
            EXPECT_EQ(Screens::displayIn(layout.bounds, i), layout.displays.at(i))
                << "screen " << i;
        EXPECT_EQ(Screens::displayIn(layout.bounds, -1), -1);
        EXPECT_EQ(Screens::displayIn(layout.bounds, int(layout.bounds.size())), -1);
    }
    // The offscreen screens A and B are displays of their own.
    EXPECT_EQ(Screens::displayOf(0), 0);
    EXPECT_EQ(Screens::displayOf(1), 1);
    EXPECT_EQ(Screens::displayOf(2), -1);
}
