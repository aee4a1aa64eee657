// The memory one slide set shares: separate slots, a limit, and the mapping
// kept alive by every image made on it.
#include "prompt/slidememory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SlideMemory, SlotsAreSeparateImagesUntilTheyRunOut)
{
    std::shared_ptr<SlideMemory> memory = SlideMemory::create(5, 3, 3);
    if (!memory)
        GTEST_SKIP() << "no mapped memory on this system";
    std::vector<QImage> images;
    for (int i = 0; i < 3; ++i) {
        images.push_back(memory->take(QImage::Format_RGB32));
        ASSERT_EQ(images.back().size(), QSize(5, 3));
        images.back().fill(QColor::fromRgb(i, i, i));
    }
    EXPECT_TRUE(memory->take(QImage::Format_RGB32).isNull());
    memory.reset(); // the images keep the mapping
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(images[i].pixel(4, 2), qRgb(i, i, i)) << i;
    // A copy is an ordinary image that outlives the mapping.
    const QImage copy = images[1].copy();
    images.clear();
    EXPECT_EQ(copy.pixel(0, 0), qRgb(1, 1, 1));
}

TEST(SlideMemory, NothingToMapGivesNil)
{
    EXPECT_FALSE(SlideMemory::create(0, 10, 4));
    EXPECT_FALSE(SlideMemory::create(10, -1, 4));
    EXPECT_FALSE(SlideMemory::create(10, 10, 0));
}

} // namespace
