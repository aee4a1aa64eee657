// The test frame itself: a QApplication on the offscreen platform with the
// two side-by-side screens that the widget tests rely on.
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

TEST(TestFrame, TwoScreensSideBySide)
{
    const auto screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    EXPECT_EQ(screens[0]->geometry(), QRect(0, 0, 1024, 768));
    EXPECT_EQ(screens[1]->geometry(), QRect(1024, 0, 1280, 1024));
}
