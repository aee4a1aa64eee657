// The picture catalogue, fed by a counting loader of small generated images.
#include "core/picturecatalogue.h"

#include "platform/graphics.h"

#include <QImage>
#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

namespace {

constexpr Color kRed(0xFF0000);

// Each test starts from an empty catalogue. Its loader records every number asked for in loads,
// calls onLoad if set, and returns a null image for numbers in missing.
class PictureCatalogueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Releasing first stops pictures cached by an earlier test from being served without a
        // load.
        PictureCatalogue::release();
        // Each picture is 4 x 2 pixels, green, with its number in the first
        // pixel's blue; masks are black with the right half white.
        PictureCatalogue::setLoader([this](int number) {
            loads.append(number);
            if (onLoad)
                onLoad(number);
            if (missing.contains(number))
                return QImage();
            QImage image(4, 2, QImage::Format_RGB32);
            const bool isMask = maskNumbers.contains(number);
            image.fill(isMask ? Qt::black : Qt::green);
            if (isMask) {
                for (int y = 0; y < 2; ++y) {
                    image.setPixel(2, y, qRgb(255, 255, 255));
                    image.setPixel(3, y, qRgb(255, 255, 255));
                }
            } else {
                // Blue holds number minus 100, so picture 211 has blue 111 in pixel (0,0). Pixel 1
                // is white, which the transparency tests rely on.
                image.setPixel(0, 0, qRgb(0, 0, number - 100));
                image.setPixel(1, 0, qRgb(255, 255, 255));
            }
            return image;
        });
        // Entry::mask is an index into entries, not a picture number, so it is turned into the
        // mask's number. maskNumbers is filled before any load; the loader reads it only when
        // called.
        for (const PictureCatalogue::Entry &entry : PictureCatalogue::entries()) {
            if (entry.mask >= 0)
                maskNumbers.insert(PictureCatalogue::entries()[std::size_t(entry.mask)].number);
        }
    }
    void TearDown() override
    {
        // Clearing the loader stops the catalogue keeping a lambda that captures this fixture
        // after the test ends.
        PictureCatalogue::setLoader({});
        PictureCatalogue::release();
    }

    // The picture drawn over red: what its mask and transparency let through.
    static QList<Color> drawnRow(const PicturePtr &picture)
    {
        // The target is filled red and the picture drawn over it, so a pixel its mask or
        // transparency lets through reads as kRed.
        Picture target(4, 2);
        target.graphics().setForeColor(kRed);
        target.graphics().fillRect(0, 0, 4, 2);
        target.graphics().drawPicture(picture, 0, 0);
        QList<Color> row;
        // Only row 0 is read, because the number pixel lies there and row 1 differs from it in
        // nothing else.
        for (int x = 0; x < 4; ++x)
            row.append(target.pixel(x, 0));
        return row;
    }

    QList<int> loads;
    QSet<int> missing;
    QSet<int> maskNumbers;
    std::function<void(int)> onLoad;
};

TEST_F(PictureCatalogueTest, EveryEntryLoadsItsOwnNumberInOrder)
{
    const auto entries = PictureCatalogue::entries();
    ASSERT_EQ(entries.size(), 69u);
    QSet<QString> names;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const PictureCatalogue::Entry &entry = entries[i];
        // With 69 entries the numbers run 168 to 236, one each and in order.
        EXPECT_EQ(entry.number, 168 + int(i));
        names.insert(QString::fromLatin1(entry.name));
        // Releasing before each accessor makes loads[0] this entry's own load rather than an empty
        // list from a cache hit.
        PictureCatalogue::release();
        loads.clear();
        const PicturePtr picture = entry.accessor();
        ASSERT_NE(picture, nullptr) << entry.name;
        EXPECT_EQ(loads.value(0), entry.number) << entry.name;
        // The loader draws mask pictures in black and white, so the number check applies only to
        // the other entries.
        if (!maskNumbers.contains(entry.number)) {
            EXPECT_EQ(picture->pixel(0, 0).blue(), entry.number - 100) << entry.name;
        }
        EXPECT_EQ(picture->hasMask(), entry.mask >= 0) << entry.name;
        EXPECT_EQ(picture->transparent(), entry.transparent ? 1 : 0) << entry.name;
    }
    EXPECT_EQ(names.size(), 69);
    EXPECT_EQ(maskNumbers.size(), 8) << "ten masked pictures share eight masks";
    // Index 43 is number 168 + 43 = 211, the number the next test expects ICN_Bold to load.
    EXPECT_EQ(QString::fromLatin1(entries[43].name), QStringLiteral("ICN_Bold"));
    EXPECT_EQ(ICN_Bold(), entries[43].accessor());
    EXPECT_EQ(Prompt_Close(), entries.front().accessor());
    EXPECT_EQ(ICN_Underline(), entries.back().accessor());
}

// The second call is served from the cache, so loads holds 211 once. 212 is not loaded because
// only the entry asked for loads, and 999 belongs to no entry.
TEST_F(PictureCatalogueTest, LoadsOnceAndReturnsTheSamePicture)
{
    const PicturePtr first = ICN_Bold();
    const PicturePtr second = ICN_Bold();
    EXPECT_EQ(first, second);
    EXPECT_EQ(loads, QList<int> {211});
    EXPECT_TRUE(PictureCatalogue::isLoaded(211));
    EXPECT_FALSE(PictureCatalogue::isLoaded(212));
    EXPECT_FALSE(PictureCatalogue::isLoaded(999));
}

// ICN_Menu loads 219 and then its mask 221. ICN_Menu2 loads 220 and takes 221 from the cache. The
// mask's white right half lets red through at pixels 2 and 3, while pixel 0 shows blue 119.
TEST_F(PictureCatalogueTest, SharedMaskIsLoadedOnceAndApplied)
{
    const PicturePtr menu = ICN_Menu();
    const PicturePtr menu2 = ICN_Menu2();
    EXPECT_EQ(loads, (QList<int> {219, 221, 220})) << "the second picture reuses the cached mask";
    EXPECT_EQ(drawnRow(menu), (QList<Color> {Color(119), Color(0xFFFFFF), kRed, kRed}));
    EXPECT_EQ(drawnRow(menu2), (QList<Color> {Color(120), Color(0xFFFFFF), kRed, kRed}));
    EXPECT_EQ(ICN_Menu_Mask(), ICN_Menu_Mask());
    EXPECT_EQ(loads.size(), 3);
}

// onLoad runs inside the load of mask 199 and calls SpeedSliderBG again. A value of 1 there shows
// the picture was cached, already transparent, before its mask was loaded, and no third load
// occurred.
TEST_F(PictureCatalogueTest, SpeedTrackIsTransparentBeforeItsMaskIsApplied)
{
    int modeWhenMaskLoaded = -1;
    onLoad = [&](int number) {
        if (number == 199)
            modeWhenMaskLoaded = SpeedSliderBG()->transparent(); // the cache already holds it
    };
    const PicturePtr track = SpeedSliderBG();
    EXPECT_EQ(loads, (QList<int> {198, 199}));
    EXPECT_EQ(modeWhenMaskLoaded, 1);
    EXPECT_EQ(track->transparent(), 1);
    // Pixel 1 is white (transparent), pixels 2 and 3 are masked out.
    EXPECT_EQ(drawnRow(track), (QList<Color> {Color(98), kRed, kRed, kRed}));
}

// A failed load is not cached, so the second ICN_Bold() loads 211 again. Slider (195) loads its
// mask 196 before finding itself missing, and keeps that mask cached.
TEST_F(PictureCatalogueTest, FailedLoadStaysNilAndIsRetried)
{
    missing = {211, 195};
    EXPECT_EQ(ICN_Bold(), nullptr);
    EXPECT_EQ(ICN_Bold(), nullptr);
    EXPECT_FALSE(PictureCatalogue::isLoaded(211));
    // A masked picture that is missing still has its mask loaded and cached.
    EXPECT_EQ(Slider(), nullptr);
    EXPECT_TRUE(PictureCatalogue::isLoaded(196));
    EXPECT_EQ(loads, (QList<int> {211, 211, 195, 196}));

    missing.clear();
    loads.clear();
    ASSERT_NE(ICN_Bold(), nullptr);
    const PicturePtr slider = Slider();
    ASSERT_NE(slider, nullptr);
    // After the failures 211 and 195 are loaded once more, and 196 comes from the cache.
    EXPECT_EQ(loads, (QList<int> {211, 195})) << "retried; the mask came from its cache";
    EXPECT_TRUE(slider->hasMask());
}

// Mask 201 fails to load, so SpeedSlider is cached without a mask and opaque. Later calls return
// that cached picture, so the mask is never tried again.
TEST_F(PictureCatalogueTest, MissingMaskLeavesThePictureUnmasked)
{
    missing = {201};
    const PicturePtr knob = SpeedSlider();
    ASSERT_NE(knob, nullptr);
    EXPECT_FALSE(knob->hasMask());
    EXPECT_TRUE(knob->isOpaque());
    missing.clear();
    EXPECT_FALSE(SpeedSlider()->hasMask()) << "the mask is applied only at the first load";
}

// Every entry is loaded, and a weak_ptr to ICN_Bold is kept. After release() nothing reports
// loaded and the weak_ptr has expired. The next ICN_Bold() loads 211 afresh.
TEST_F(PictureCatalogueTest, ReleaseEmptiesEveryCache)
{
    for (const PictureCatalogue::Entry &entry : PictureCatalogue::entries())
        entry.accessor();
    const std::weak_ptr<Picture> held = ICN_Bold();
    PictureCatalogue::release();
    for (const PictureCatalogue::Entry &entry : PictureCatalogue::entries())
        EXPECT_FALSE(PictureCatalogue::isLoaded(entry.number)) << entry.name;
    EXPECT_TRUE(held.expired()) << "the catalogue held the last reference";
    loads.clear();
    EXPECT_NE(ICN_Bold(), nullptr);
    EXPECT_EQ(loads, QList<int> {211});
}

TEST_F(PictureCatalogueTest, DefaultLoaderReadsTheResources)
{
    // An empty loader leaves the catalogue on its default, resource-reading loader. 99999 is no
    // resource, so its image is null.
    PictureCatalogue::setLoader({});
    EXPECT_TRUE(PictureCatalogue::resourceImage(99999).isNull());
    // With or without the artwork compiled in, the answer agrees with the resources.
    EXPECT_EQ(ICN_Bold() != nullptr, !PictureCatalogue::resourceImage(211).isNull());
}

} // namespace

namespace {

// The program's own artwork: every entry loads from the compiled-in resources
// with its sharper copy at ratio 2 (twice the pixels each way), and every
// masked picture, at either ratio, lets its backdrop through somewhere (its
// mask has white) while staying opaque somewhere else.
TEST(PictureCatalogueResources, EveryEntryLoadsFromTheProgramsResources)
{
    // Clearing the loader and releasing makes every entry come from the resources, not from
    // pictures cached by a fake loader.
    PictureCatalogue::setLoader({});
    PictureCatalogue::release();
    for (const PictureCatalogue::Entry &entry : PictureCatalogue::entries()) {
        const PicturePtr picture = entry.accessor();
        ASSERT_NE(picture, nullptr) << entry.number;
        EXPECT_GT(picture->width(), 0) << entry.number;
        const PicturePtr &sharper = picture->sharper();
        ASSERT_NE(sharper, nullptr) << entry.number;
        EXPECT_EQ(sharper->ratio(), 2.0) << entry.number;
        EXPECT_EQ(std::as_const(*sharper).image().size(), QSize(picture->width(), picture->height()) * 2)
            << entry.number;
        EXPECT_EQ(sharper->transparent(), picture->transparent()) << entry.number;
        if (entry.mask < 0)
            continue;
        for (const qreal ratio : {1.0, 2.0}) {
            Picture target(picture->width(), picture->height(), 32, ratio);
            target.graphics().setForeColor(kRed);
            target.graphics().fillRect(0, 0, picture->width(), picture->height());
            target.graphics().drawPicture(picture, 0, 0);
            const QImage &pixels = std::as_const(target).image();
            int backdrop = 0;
            for (int y = 0; y < pixels.height(); ++y)
                for (int x = 0; x < pixels.width(); ++x)
                    backdrop += (pixels.pixel(x, y) & 0xFFFFFFu) == kRed.value;
            // At least one red pixel shows the mask lets the backdrop through. Fewer red pixels
            // than the whole image shows some part of the picture stays opaque.
            EXPECT_GT(backdrop, 0) << entry.number << " at " << ratio << " shows no backdrop through its mask";
            EXPECT_LT(backdrop, pixels.width() * pixels.height())
                << entry.number << " at " << ratio << " is wholly transparent";
        }
    }
    // Releasing at the end keeps artwork loaded here from staying cached into later tests.
    PictureCatalogue::release();
}

} // namespace
