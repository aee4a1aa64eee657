// Pictures: formats, pixels, masks, transparency and copies, checked on the
// pixels they give when drawn.
#include "platform/picture.h"

#include "platform/graphics.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

constexpr Color kWhite(0xFFFFFF);
constexpr Color kBlack(0x000000);
constexpr Color kRed(0xFF0000);
constexpr Color kGreen(0x00FF00);

// Draws the picture at (0, 0) onto a red picture of the same size and returns that.
PicturePtr drawnOnRed(const Picture &picture)
{
    // The target starts red over its whole area, so any red pixel left after the draw marks a
    // place where the picture let the background show through.
    auto target = std::make_shared<Picture>(picture.width(), picture.height());
    target->graphics().setForeColor(kRed);
    target->graphics().fillRect(0, 0, picture.width(), picture.height());
    target->graphics().drawPicture(picture, 0, 0);
    return target;
}

TEST(Picture, NewPictureIsWhiteInTheScreenFormatWhateverTheDepth)
{
    // Every requested depth here gives a 32-bit RGB32 picture, so callers can count on one pixel
    // layout.
    for (int depth : {16, 24, 32}) {
        Picture picture(8, 6, depth);
        EXPECT_EQ(picture.width(), 8);
        EXPECT_EQ(picture.height(), 6);
        EXPECT_EQ(picture.depth(), 32);
        EXPECT_EQ(picture.image().format(), QImage::Format_RGB32);
        EXPECT_TRUE(picture.isOpaque());
        EXPECT_EQ(picture.pixel(7, 5), kWhite);
    }
    // A negative width is taken as zero, and reads from a picture with no pixels return black
    // instead of failing.
    Picture empty(-3, 5);
    EXPECT_EQ(empty.width(), 0);
    EXPECT_EQ(empty.pixel(0, 0), kBlack) << "reading outside gives black";
    empty.setPixel(0, 0, kRed); // nothing to write: no effect
    EXPECT_EQ(Picture(QImage()).width(), 0);
}

TEST(Picture, ImagesKeepAlphaOnlyWhenTheyUseIt)
{
    // Every pixel is fully opaque, so the picture reports itself opaque even though the format has
    // an alpha channel.
    QImage opaque(4, 4, QImage::Format_ARGB32);
    opaque.fill(qRgba(0, 255, 0, 255));
    Picture fromOpaque(opaque);
    EXPECT_TRUE(fromOpaque.isOpaque()) << "an unused alpha channel still allows row copies";
    EXPECT_EQ(fromOpaque.pixel(1, 1), kGreen);

    QImage halfClear = opaque;
    halfClear.setPixel(0, 0, qRgba(0, 0, 0, 0));
    Picture fromClear(halfClear);
    EXPECT_FALSE(fromClear.isOpaque());
    const PicturePtr drawn = drawnOnRed(fromClear);
    EXPECT_EQ(drawn->pixel(0, 0), kRed) << "a clear pixel shows what lies under it";
    EXPECT_EQ(drawn->pixel(1, 0), kGreen);

    // A one-entry colour table with fill(0) makes every pixel qRgb(1, 2, 3), which must read back
    // as Color(0x010203).
    QImage indexed(3, 3, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(1, 2, 3)});
    indexed.fill(0);
    Picture fromIndexed(indexed);
    EXPECT_TRUE(fromIndexed.isOpaque());
    EXPECT_EQ(fromIndexed.pixel(2, 2), Color(0x010203));
}

TEST(Picture, PixelsAndRows)
{
    Picture picture(5, 3);
    picture.setPixel(4, 2, Color(0x123456));
    picture.setPixel(5, 0, kRed); // outside: ignored
    picture.setPixel(-1, 0, kRed);
    EXPECT_EQ(picture.pixel(4, 2), Color(0x123456));
    // Rows hold one 32-bit word per pixel; the low 24 bits are 0xRRGGBB, and the top byte is
    // masked off before comparing.
    EXPECT_EQ(picture.constScanLine(2)[4] & 0xFFFFFFu, 0x123456u);
    // A raw write with 0xFF in the top byte still reads back as 0xABCDEF, because pixel() ignores
    // that byte.
    picture.scanLine(1)[0] = 0xFFABCDEFu;
    EXPECT_EQ(picture.pixel(0, 1), Color(0xABCDEF));
    // Row 0 stays white, so the writes at x = 5 and x = -1 touched nothing.
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(picture.pixel(x, 0), kWhite);
}

TEST(Picture, MaskIsMadeOnRequestBlackAndSameSize)
{
    Picture picture(6, 4);
    EXPECT_FALSE(picture.hasMask());
    // mask(false) only looks and never creates one, while mask() makes the mask on first use and
    // then returns the same pointer.
    EXPECT_EQ(picture.mask(false), nullptr);
    const PicturePtr mask = picture.mask();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(picture.mask(), mask) << "the same mask every time";
    EXPECT_EQ(mask->width(), 6);
    EXPECT_EQ(mask->height(), 4);
    EXPECT_EQ(mask->pixel(5, 3), kBlack);
    // An all-black mask changes nothing: the white picture covers the red.
    EXPECT_EQ(drawnOnRed(picture)->pixel(3, 2), kWhite);
}

TEST(Picture, DrawingIntoTheMaskTakesEffectEveryTime)
{
    Picture picture(6, 4);
    picture.graphics().setForeColor(kGreen);
    picture.graphics().fillRect(0, 0, 6, 4);
    // This reference stays in use after the first draw, so the later fills through it test that
    // mask edits are not cached away.
    Graphics &mask = picture.mask()->graphics();
    mask.setForeColor(kWhite);
    mask.fillRect(0, 0, 3, 4);
    PicturePtr drawn = drawnOnRed(picture);
    EXPECT_EQ(drawn->pixel(0, 0), kRed) << "white mask: transparent";
    EXPECT_EQ(drawn->pixel(2, 3), kRed);
    EXPECT_EQ(drawn->pixel(3, 0), kGreen) << "black mask: opaque";

    // Changes after the first draw, to the mask and to the picture, show at the next draw.
    mask.setForeColor(kBlack);
    // Black at (0,0) makes that pixel opaque again, so green shows there, while (1,0) stays white
    // and shows red.
    mask.fillRect(0, 0, 1, 1);
    picture.graphics().setForeColor(kBlack);
    // Under a black mask, a black picture pixel is drawn as black.
    picture.graphics().fillRect(5, 3, 1, 1);
    drawn = drawnOnRed(picture);
    EXPECT_EQ(drawn->pixel(0, 0), kGreen);
    EXPECT_EQ(drawn->pixel(1, 0), kRed);
    EXPECT_EQ(drawn->pixel(5, 3), kBlack);

    // Grey gives partial alpha.
    mask.setForeColor(Color(0x808080));
    // A 0x80 mask leaves about half the opacity: red is 255 × 128/255 = 128 and green is 255 ×
    // 127/255 = 127, each within 2.
    mask.fillRect(4, 0, 1, 1);
    const Color blended = drawnOnRed(picture)->pixel(4, 0);
    EXPECT_NEAR(blended.red(), 128, 2);
    EXPECT_NEAR(blended.green(), 127, 2);
}

TEST(Picture, TransparencyModeOneDrawsWhiteAsTransparent)
{
    Picture picture(4, 1);
    picture.setPixel(1, 0, kGreen);
    // Only exact white 0xFFFFFF is treated as clear, so 0xFEFFFF is still drawn.
    picture.setPixel(2, 0, Color(0xFEFFFF)); // nearly white stays
    picture.setTransparent(1);
    EXPECT_EQ(picture.transparent(), 1);
    EXPECT_FALSE(picture.isOpaque());
    PicturePtr drawn = drawnOnRed(picture);
    EXPECT_EQ(drawn->pixel(0, 0), kRed);
    EXPECT_EQ(drawn->pixel(1, 0), kGreen);
    EXPECT_EQ(drawn->pixel(2, 0), Color(0xFEFFFF));

    // With a mask both apply: masked-out green goes, and white stays clear.
    picture.mask()->setPixel(1, 0, kWhite);
    drawn = drawnOnRed(picture);
    EXPECT_EQ(drawn->pixel(0, 0), kRed);
    EXPECT_EQ(drawn->pixel(1, 0), kRed);
    EXPECT_EQ(drawn->pixel(3, 0), kRed);

    // In mode 0 the mask is still white only at (1,0), so the white pixel at (0,0) is drawn as
    // white again.
    picture.setTransparent(0);
    EXPECT_EQ(drawnOnRed(picture)->pixel(0, 0), kWhite) << "mode 0 draws white again";
}

TEST(Picture, CloneIsADeepCopy)
{
    Picture original(3, 3);
    original.setPixel(1, 1, kGreen);
    original.mask()->setPixel(0, 0, kWhite);
    original.setTransparent(1);
    // The copy must carry over the pixels, the transparency mode and a mask of its own.
    const PicturePtr copy = original.clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->pixel(1, 1), kGreen);
    EXPECT_EQ(copy->transparent(), 1);
    ASSERT_TRUE(copy->hasMask());
    EXPECT_NE(copy->mask(), original.mask());
    EXPECT_EQ(copy->mask()->pixel(0, 0), kWhite);

    // Painting the copy and its mask must leave the original's pixel and mask unchanged, which
    // proves no storage is shared.
    copy->graphics().setForeColor(kRed);
    copy->graphics().fillRect(0, 0, 3, 3);
    copy->mask()->setPixel(2, 2, kWhite);
    EXPECT_EQ(original.pixel(1, 1), kGreen);
    EXPECT_EQ(original.mask()->pixel(2, 2), kBlack);
}

} // namespace
