// Drawing operations, checked on the pixels they leave.
#include "platform/graphics.h"

#include "../support/closedoutline.h"
#include "platform/devicepixels.h"
#include "platform/picture.h"

#include <QImage>
#include <QtMath>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

// Qt types live in the Qt namespace (empty unless Qt is built with one), so gtest's
// argument-dependent lookup finds this PrintTo there and shows failing QList<QPoint> comparisons
// as readable coordinates rather than raw bytes.
QT_BEGIN_NAMESPACE
void PrintTo(const QPoint &p, std::ostream *os)
{
    *os << "(" << p.x() << "," << p.y() << ")";
}
QT_END_NAMESPACE

namespace {

// Colours are written as 0xRRGGBB; painted() treats kWhite as the background, so the tests rely on
// a fresh Picture reading as kWhite everywhere.
constexpr Color kWhite(0xFFFFFF);
constexpr Color kRed(0xFF0000);
constexpr Color kBlue(0x0000FF);

// The set of pixels that differ from the background.
QList<QPoint> painted(const Picture &picture, Color background = kWhite)
{
    // Scans rows top to bottom and each row left to right, so the list comes out in the same order
    // rectPoints builds, which lets EXPECT_EQ compare the two lists directly.
    QList<QPoint> points;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) != background)
                points.append(QPoint(x, y));
        }
    }
    return points;
}

// Pixels of the rectangle (x, y, w, h) that lie inside a size x size picture.
QList<QPoint> rectPoints(int x, int y, int w, int h, int size)
{
    QList<QPoint> points;
    // The bounds are widened to qint64 because x + w and y + h overflow int for cases such as {3,
    // 3, INT_MAX, INT_MAX}; a zero or negative w or h leaves the loop empty. Example: {-3, -2, 6,
    // 5} in a 20 x 20 picture gives x 0..2 and y 0..2, nine points.
    for (qint64 py = qMax(y, 0); py < qMin<qint64>(qint64(y) + h, size); ++py) {
        for (qint64 px = qMax(x, 0); px < qMin<qint64>(qint64(x) + w, size); ++px)
            points.append(QPoint(int(px), int(py)));
    }
    return points;
}

struct RectCase
{
    // Any field may be negative, zero or near the ends of the int range; rectPoints turns each
    // case into the pixels that should be painted.
    int x, y, w, h;
};

class FillRect : public ::testing::TestWithParam<RectCase>
{
};

// Checks both where the fill lands (exactly the clipped rectangle, in scan order) and what it
// leaves there (every such pixel kRed).
TEST_P(FillRect, PaintsExactlyTheClippedRectangle)
{
    const RectCase c = GetParam();
    Picture picture(20, 20);
    Graphics &g = picture.graphics();
    g.setForeColor(kRed);
    g.fillRect(c.x, c.y, c.w, c.h);
    EXPECT_EQ(painted(picture), rectPoints(c.x, c.y, c.w, c.h, 20));
    for (const QPoint &p : painted(picture))
        ASSERT_EQ(picture.pixel(p.x(), p.y()), kRed);
}

// Zero and negative sizes paint nothing; {20, 0, 5, 5} starts one column past the edge and {-10,
// 0, 10, 5} ends just before column 0, so both paint nothing; the last two cases make sure extreme
// coordinates and sizes clip without overflowing (-2147483647 + 2147483647 ends at 0).
INSTANTIATE_TEST_SUITE_P(Cases, FillRect,
    ::testing::Values(RectCase {2, 3, 5, 4}, RectCase {0, 0, 20, 20}, RectCase {5, 5, 1, 1},
        RectCase {5, 5, 0, 4}, RectCase {5, 5, 4, 0}, RectCase {5, 5, -6, 4}, RectCase {5, 5, 4, -1},
        RectCase {-3, -2, 6, 5}, RectCase {15, 17, 10, 10}, RectCase {20, 0, 5, 5}, RectCase {-10, 0, 10, 5},
        RectCase {-2147483647, 4, 2147483647, 2}, RectCase {3, 3, 2147483647, 2147483647}));

TEST(Graphics, RectOutlineLiesOnTheRectanglesEdges)
{
    // The outline grows inward by the pen width: expected pixels are the rectangle minus its
    // inside inset by `pen` on each side. For pen 2 at (2, 3, 10, 8) that inside is QRect(4, 5, 6,
    // 4).
    for (int pen : {1, 2}) {
        Picture picture(20, 20);
        Graphics &g = picture.graphics();
        g.setForeColor(kBlue);
        g.setPenWidth(pen);
        g.drawRect(2, 3, 10, 8);
        QList<QPoint> expected;
        for (const QPoint &p : rectPoints(2, 3, 10, 8, 20)) {
            if (!QRect(2 + pen, 3 + pen, 10 - 2 * pen, 8 - 2 * pen).contains(p))
                expected.append(p);
        }
        EXPECT_EQ(painted(picture), expected) << "pen " << pen;
    }

    Picture picture(20, 20);
    picture.graphics().setForeColor(kBlue);
    // Degenerate rectangles, zero or negative in either direction, must leave the picture
    // untouched.
    for (const RectCase &c : {RectCase {4, 4, 0, 5}, RectCase {4, 4, 5, 0}, RectCase {4, 4, -6, 5}})
        picture.graphics().drawRect(c.x, c.y, c.w, c.h);
    EXPECT_TRUE(painted(picture).isEmpty());
    // Two pixels wide leaves no inside: all filled.
    picture.graphics().drawRect(4, 4, 2, 5);
    // With pen 1 the inset inside of (4, 4, 2, 5) is QRect(5, 5, 0, 3), which contains no point,
    // so the outline covers the whole rectangle.
    EXPECT_EQ(painted(picture), rectPoints(4, 4, 2, 5, 20));
}

TEST(Graphics, LinesIncludeBothEndsAndAreClipped)
{
    // mustPaint lists pixels that have to appear; count is the exact number painted, which rules
    // out thick or doubled lines.
    struct LineCase
    {
        QPoint from, to;
        QList<QPoint> mustPaint;
        int count;
    };
    // Both ends are inclusive: 2..12 is 11 pixels and 1..18 is 18; the line from -5 to 40 keeps
    // only the picture's 20 columns; the diagonal to (9, 9) has one pixel per step, 10 in all; a
    // line to its own start is one pixel.
    const QList<LineCase> cases = {
        {{2, 5}, {12, 5}, {{2, 5}, {12, 5}}, 11},
        {{12, 5}, {2, 5}, {{2, 5}, {12, 5}}, 11},
        {{7, 1}, {7, 18}, {{7, 1}, {7, 18}}, 18},
        {{-5, 3}, {40, 3}, {{0, 3}, {19, 3}}, 20},
        {{0, 0}, {9, 9}, {{0, 0}, {5, 5}, {9, 9}}, 10},
        {{4, 4}, {4, 4}, {{4, 4}}, 1},
    };
    for (const LineCase &c : cases) {
        Picture picture(20, 20);
        picture.graphics().setForeColor(kRed);
        picture.graphics().drawLine(c.from.x(), c.from.y(), c.to.x(), c.to.y());
        const QList<QPoint> points = painted(picture);
        for (const QPoint &p : c.mustPaint)
            EXPECT_TRUE(points.contains(p))
                << c.from.x() << "," << c.from.y() << " " << p.x() << "," << p.y();
        EXPECT_EQ(points.size(), c.count) << c.from.x() << "," << c.from.y();
    }
}

TEST(Graphics, OvalsStayInsideTheirRectangle)
{
    // The box's last column is 3 + 12 - 1 = 14 and its last row 4 + 10 - 1 = 13; both shapes must
    // reach exactly these and never go past.
    const QRect box(3, 4, 12, 10);
    Picture outline(20, 20);
    outline.graphics().setForeColor(kRed);
    outline.graphics().drawOval(box.x(), box.y(), box.width(), box.height());
    Picture filled(20, 20);
    filled.graphics().setForeColor(kRed);
    filled.graphics().fillOval(box.x(), box.y(), box.width(), box.height());

    for (const Picture *picture : {&outline, &filled}) {
        const QList<QPoint> points = painted(*picture);
        ASSERT_FALSE(points.isEmpty());
        QRect bounds;
        for (const QPoint &p : points)
            bounds |= QRect(p, QSize(1, 1));
        EXPECT_EQ(bounds, box) << "touches every edge, never beyond";
        // An ellipse leaves the box's corners clear, which separates it from a rectangle drawn in
        // the same box.
        EXPECT_NE(picture->pixel(box.left(), box.top()), kRed) << "corners stay clear";
        EXPECT_NE(picture->pixel(box.right(), box.bottom()), kRed);
    }
    // (9, 9) lies near the box's centre, so only the filled oval covers it.
    EXPECT_NE(outline.pixel(9, 9), kRed) << "an outline leaves the middle";
    EXPECT_EQ(filled.pixel(9, 9), kRed);

    Picture none(20, 20);
    // A zero width and a negative height both paint nothing.
    none.graphics().drawOval(3, 3, 0, 5);
    none.graphics().fillOval(3, 3, 5, -1);
    EXPECT_TRUE(painted(none).isEmpty());
}

TEST(Graphics, PolygonFillsTheTriangleWithItsCorners)
{
    Picture picture(20, 20);
    picture.graphics().setForeColor(kRed);
    // The right triangle's hypotenuse runs along x + y = 10; its three corners, a point inside and
    // a point on the left edge must be painted.
    picture.graphics().fillPolygon({QPoint(0, 0), QPoint(0, 10), QPoint(10, 0)});
    for (const QPoint &p : {QPoint(0, 0), QPoint(0, 10), QPoint(10, 0), QPoint(2, 2), QPoint(0, 5)})
        EXPECT_EQ(picture.pixel(p.x(), p.y()), kRed) << p.x() << "," << p.y();
    // (6, 6) and (8, 8) lie past the hypotenuse (sums 12 and 16), while (11, 0) and (0, 11) lie
    // just beyond the legs' ends.
    for (const QPoint &p : {QPoint(8, 8), QPoint(11, 0), QPoint(0, 11), QPoint(6, 6)})
        EXPECT_EQ(picture.pixel(p.x(), p.y()), kWhite) << p.x() << "," << p.y();
}

// A 7 x 5 picture whose every pixel is distinct.
PicturePtr numberedPicture()
{
    // Each pixel is RGB(10 + x, 20 + y, 99), so no two match and none is white: any pixel copied
    // from the wrong place or left out shows up.
    auto picture = std::make_shared<Picture>(7, 5);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x)
            picture->setPixel(x, y, Color::RGB(10 + x, 20 + y, 99));
    }
    return picture;
}

// Opaque pictures are copied row by row, masked ones blended: both clip the
// same way, for the whole picture and for a part of it drawn unscaled.
TEST(Graphics, PictureDrawnAtAPointIsClippedToTheSurface)
{
    // Every combination of opaque or masked source, whole or part, surface format and position is
    // tried; the positions include fully inside, partly off each side and fully off (15, 15), (0,
    // 17) and (-7, 0), whose last reaches only up to column -1.
    const PicturePtr opaque = numberedPicture();
    const PicturePtr masked = numberedPicture();
    masked->mask(); // all black: drawn blended, yet the same pixels
    for (const PicturePtr &source : {opaque, masked}) {
        for (const QRect &part : {QRect(0, 0, 7, 5), QRect(2, 1, 4, 3)}) {
            for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
                for (const QPoint &at : {QPoint(3, 2), QPoint(-4, -3), QPoint(10, 13), QPoint(-7, 0),
                         QPoint(-3, 0), QPoint(15, 15), QPoint(0, 17)}) {
                    QImage surface(15, 15, format);
                    surface.fill(Qt::white);
                    Graphics g(&surface);
                    // The whole picture goes through the short overload; a part uses the long form
                    // with a destination size equal to the source size, so nothing is scaled and
                    // both paths must clip identically.
                    if (part == source->image().rect())
                        g.drawPicture(source, at.x(), at.y());
                    else
                        g.drawPicture(source, at.x(), at.y(), part.width(), part.height(), part.x(), part.y(),
                            part.width(), part.height());
                    for (int y = 0; y < 15; ++y) {
                        for (int x = 0; x < 15; ++x) {
                            // Maps a surface pixel back to the source. Example: `at` (3, 2) with
                            // part (2, 1) sends surface (3, 2) to source (2, 1), the part's
                            // top-left; outside the part the surface must stay white.
                            const QPoint local = QPoint(x, y) - at + part.topLeft();
                            const QRgb expected
                                = part.contains(local) ? opaque->image().pixel(local) : qRgb(255, 255, 255);
                            ASSERT_EQ(surface.pixel(x, y), expected)
                                << (source == masked ? "masked" : "opaque") << " part " << part.x() << ","
                                << part.y() << " format " << format << " at " << at.x() << "," << at.y()
                                << " pixel " << x << "," << y;
                        }
                    }
                }
            }
        }
    }
}

TEST(Graphics, PictureSourceRectangleIsScaledIntoTheDestination)
{
    const PicturePtr source = numberedPicture();
    Picture target(20, 20);
    Graphics &g = target.graphics();
    // Arguments run destination x, y, width, height, then source x, y, width, height.
    g.drawPicture(source, 4, 6, 4, 2, 2, 1, 4, 2); // part, same size
    g.drawPicture(source, 10, 10, 4, 4, 1, 1, 2, 2); // doubled
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(target.pixel(4 + x, 6 + y), source->pixel(2 + x, 1 + y));
    }
    // The 2 x 2 source at (1, 1) is stretched to 4 x 4, so each source pixel fills a 2 x 2 block:
    // target (10 + x, 10 + y) holds source (1 + x / 2, 1 + y / 2).
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(target.pixel(10 + x, 10 + y), source->pixel(1 + x / 2, 1 + y / 2)) << x << "," << y;
    }
    // 4 x 2 copied plus 4 x 4 scaled pixels; the numbered source has no white pixel, so every one
    // of them counts as painted.
    EXPECT_EQ(painted(target).size(), 8 + 16);

    // A zero destination width, a negative source width and a null picture must each paint
    // nothing, leaving the count unchanged.
    g.drawPicture(source, 0, 0, 0, 3, 0, 0, 2, 2);
    g.drawPicture(source, 0, 0, 3, 3, 0, 0, -2, 2);
    g.drawPicture(PicturePtr(), 0, 0);
    EXPECT_EQ(painted(target).size(), 8 + 16) << "empty rectangles and nil pictures paint nothing";
}

TEST(Graphics, PictureDrawnIntoItselfMovesRowsIntact)
{
    const PicturePtr picture = numberedPicture();
    // The clone keeps the pixels as they were before the overlapping draw, since the picture
    // itself is overwritten while it is read.
    const PicturePtr before = picture->clone();
    // Source and destination are the same image shifted by (1, 2); each destination pixel must
    // still get the original source pixel, not one already overwritten.
    picture->graphics().drawPicture(*picture, 1, 2);
    for (int y = 2; y < 5; ++y) {
        for (int x = 1; x < 7; ++x)
            ASSERT_EQ(picture->pixel(x, y), before->pixel(x - 1, y - 2)) << x << "," << y;
    }
}

TEST(Graphics, StringSitsOnItsBaselineWithoutWrapping)
{
    Picture picture(200, 60);
    Graphics &g = picture.graphics();
    g.setTextFont(QStringLiteral("Arial"));
    g.setTextSize(20);
    g.setForeColor(kBlue);
    const int baseline = 40;
    // The text is wider than the 200-pixel picture at size 20, so any wrapping would put ink on a
    // second line below the descent.
    g.drawString(QStringLiteral("Hello Hello Hello Hello Hello Hello"), 5, baseline);
    const QList<QPoint> points = painted(picture);
    ASSERT_FALSE(points.isEmpty());
    const QFontMetrics fm(g.font());
    for (const QPoint &p : points) {
        // Every inked pixel lies between ascent and descent around the baseline and no further
        // left than the starting x.
        ASSERT_GE(p.y(), baseline - fm.ascent()) << "nothing above the ascent";
        ASSERT_LE(p.y(), baseline + fm.descent()) << "no second line";
        ASSERT_GE(p.x(), 5);
    }
    bool reachesRightEdge = false;
    for (const QPoint &p : points)
        reachesRightEdge |= p.x() >= 195;
    EXPECT_TRUE(reachesRightEdge) << "the long line runs off the edge rather than wrapping";
}

// A baseline at the ends of the integer range (a margin typed without
// bounds) draws nothing visible and computes nothing out of range.
TEST(Graphics, StringsFarOffTheSurfaceDrawNothing)
{
    // Baselines at both ends of the int range, on either axis or both, must neither draw nor
    // overflow while placing the text.
    constexpr int far = std::numeric_limits<int>::max();
    constexpr int near = std::numeric_limits<int>::min();
    const QPoint baselines[] = {{far, 20}, {near, 20}, {5, far}, {5, near}, {far, far}};
    for (const QPoint &at : baselines) {
        SCOPED_TRACE(testing::Message() << at.x() << ',' << at.y());
        Picture picture(50, 30);
        Graphics &g = picture.graphics();
        g.setTextSize(20);
        g.setForeColor(kBlue);
        g.drawString(QStringLiteral("Margin"), at.x(), at.y());
        EXPECT_TRUE(painted(picture).isEmpty());
    }
}

TEST(Graphics, TextMetricsFollowTheFont)
{
    // A default Graphics has no surface, yet still measures text with its font.
    Graphics g; // no surface: measures only
    g.setTextFont(QStringLiteral("Arial"));
    g.setTextSize(100);
    // Loose bounds only: a 100-pixel font's line height and ascent depend on the installed Arial,
    // so only their range is checked.
    EXPECT_GE(g.textHeight(), 100);
    EXPECT_LT(g.textHeight(), 130);
    EXPECT_GT(g.textAscent(), 70);
    EXPECT_LT(g.textAscent(), g.textHeight());
    const int plain = g.stringWidth(QStringLiteral("Teleprompter"));
    g.setBold(true);
    EXPECT_GT(g.stringWidth(QStringLiteral("Teleprompter")), plain);
    g.setTextSize(0);
    // A size of 0 is read back as 12.
    EXPECT_EQ(g.textSize(), 12) << "size 0 is the default size";
    g.setItalic(true);
    g.setUnderline(true);
    EXPECT_TRUE(g.bold() && g.italic() && g.underline());
    // Drawing without a surface is a no-op, and the width stays 0.
    g.drawString(QStringLiteral("x"), 0, 10); // nothing to draw into: no effect
    EXPECT_EQ(g.width(), 0);
}

TEST(Graphics, DetachedSurfaceDrawsNothing)
{
    // The shared pointer outlives the picture it came from.
    std::shared_ptr<Graphics> kept;
    {
        auto picture = std::make_shared<Picture>(10, 10);
        kept = picture->graphicsPtr();
        // graphics() and graphicsPtr() hand out the same Graphics object, not a new one each call.
        EXPECT_EQ(&picture->graphics(), kept.get()) << "one surface per picture";
        EXPECT_EQ(kept->width(), 10);
    }
    // Once the picture is gone the Graphics reports itself detached; each drawing call after that
    // must do nothing, and the size then reads as 0.
    EXPECT_FALSE(kept->isAttached());
    kept->setForeColor(kRed);
    kept->fillRect(0, 0, 10, 10);
    kept->drawPicture(numberedPicture(), 0, 0);
    kept->drawLine(0, 0, 5, 7);
    kept->drawString(QStringLiteral("gone"), 0, 5);
    EXPECT_EQ(kept->height(), 0);
}

// Surfaces with more device pixels than logical ones, at whole and fractional
// ratios: logical rectangles and pictures cover the device pixels between
// their edges, side by side with no seam and no overlap.
class DeviceRatio : public ::testing::TestWithParam<qreal>
{
protected:
    static QRgb at(const Picture &picture, int deviceX, int deviceY)
    {
        // Masks off alpha so the device pixel compares with a Color's 0xRRGGBB value;
        // std::as_const picks the const image() overload.
        return std::as_const(picture).image().pixel(deviceX, deviceY) & 0xFFFFFFu;
    }
};

TEST_P(DeviceRatio, PictureSizesAreLogical)
{
    const qreal ratio = GetParam();
    // The third argument is 32; the fourth is the device pixel ratio.
    Picture picture(13, 7, 32, ratio);
    EXPECT_EQ(picture.width(), 13);
    EXPECT_EQ(picture.height(), 7);
    EXPECT_EQ(picture.graphics().width(), 13);
    EXPECT_EQ(picture.graphics().height(), 7);
    EXPECT_EQ(picture.ratio(), ratio);
    // Never fewer device pixels than the logical size takes.
    EXPECT_GE(std::as_const(picture).image().width(), 13 * ratio);
    // A Picture made from the image reads the same logical width back, so the ratio travels with
    // the image.
    EXPECT_EQ(Picture(std::as_const(picture).image()).width(), 13);
}

TEST_P(DeviceRatio, RectanglesSideBySideShareTheirEdges)
{
    const qreal ratio = GetParam();
    Picture surface(20, 4, 32, ratio);
    Graphics &g = surface.graphics();
    // Four rectangles with logical edges 0, 3, 7, 12 and 20, each in its own colour 0x10 + k,
    // together covering the surface's whole width.
    const int lefts[] = {0, 3, 7, 12, 20};
    for (int k = 0; k < 4; ++k) {
        g.setForeColor(Color(0x000010u + quint32(k)));
        g.fillRect(lefts[k], 0, lefts[k + 1] - lefts[k], 4);
    }
    const QImage &image = std::as_const(surface).image();
    // Each device column belongs to exactly one rectangle, in order, and
    // every rectangle has at least its logical width times the ratio, less one.
    int k = 0;
    int first = 0;
    for (int x = 0; x < image.width(); ++x) {
        const QRgb colour = at(surface, x, 0);
        ASSERT_NE(colour, kWhite.value) << "device column " << x << " left unpainted";
        // A change of colour must be to the next rectangle, never back or skipping one; the run
        // just ended must be at least its logical width times the ratio, less one. Example at 1.5:
        // rectangle 0 spans device columns 0 up to the edge of 3 (4.5 rounded up to 5), 5 columns
        // against a minimum of 3.5.
        if (colour != 0x10u + quint32(k)) {
            ASSERT_EQ(colour, 0x10u + quint32(k + 1)) << "device column " << x;
            EXPECT_GE(x - first, (lefts[k + 1] - lefts[k]) * ratio - 1) << "rectangle " << k;
            ++k;
            first = x;
        }
    }
    // Three changes of colour means all four rectangles appeared, in order.
    EXPECT_EQ(k, 3);
}

TEST_P(DeviceRatio, PicturesStackedLeaveNoSeam)
{
    // Slides 3 pixels high, at the surface's ratio, one below the other from
    // a fractional start (as the prompt places them): every device row is one
    // slide's, and each slide's first row is where its logical top begins.
    const qreal ratio = GetParam();
    Picture surface(6, 40, 32, ratio);
    // Slides start at logical rows 1, 4, 7, ... 34, so the last one ends at 37, inside the 40-row
    // surface.
    for (int k = 0; k < 12; ++k) {
        Picture slide(6, 3, 32, ratio);
        slide.image().fill(QColor::fromRgb(0x20u + quint32(k)));
        surface.graphics().drawPicture(slide, 0, 1 + 3 * k);
    }
    const QImage &image = std::as_const(surface).image();
    int k = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb colour = at(surface, 0, y);
        // White rows may only come before the first slide or after the last; one between slides is
        // a seam.
        if (colour == kWhite.value) {
            EXPECT_TRUE(k == -1 || k == 11) << "seam at device row " << y;
            continue;
        }
        if (colour != 0x20u + quint32(k)) {
            ASSERT_EQ(colour, 0x20u + quint32(k + 1)) << "device row " << y;
            ++k;
            // A slide's first device row is its logical top times the ratio, rounded with halves
            // upwards. Example at 1.25, slide 1: 4 * 1.25 + 0.5 = 5.5, floor 5.
            EXPECT_EQ(y, qFloor((1 + 3 * k) * ratio + 0.5)) << "slide " << k;
        }
        // The right-most column must match the left, so each slide covers the full width of every
        // row it owns.
        EXPECT_EQ(at(surface, image.width() - 1, y), colour) << "device row " << y;
    }
    // Eleven changes of colour mean all twelve slides were seen in order.
    EXPECT_EQ(k, 11);
}

TEST_P(DeviceRatio, SurfacesWithMoreDevicePixelsDrawTheSharperCopy)
{
    const qreal ratio = GetParam();
    auto picture = std::make_shared<Picture>(4, 4);
    picture->image().fill(QColor::fromRgb(kRed.value));
    auto sharper = std::make_shared<Picture>(4, 4, 32, 2.0);
    sharper->image().fill(QColor::fromRgb(kBlue.value));
    // The plain red picture carries a blue copy at twice the pixels; which one is drawn shows
    // which copy the surface chose.
    picture->setSharper(sharper);

    Picture plain(4, 4);
    plain.graphics().drawPicture(picture, 0, 0);
    // A surface at ratio 1 draws the plain picture; each of the tested ratios above 1 draws the
    // sharper one.
    EXPECT_EQ(plain.pixel(3, 3), kRed);
    Picture dense(4, 4, 32, ratio);
    dense.graphics().drawPicture(picture, 0, 0);
    EXPECT_EQ(dense.pixel(3, 3), kBlue);
}

// Test names allow only letters, digits and underscores, so the ratio is printed as an integer
// hundredths value, e.g. ratio_125.
INSTANTIATE_TEST_SUITE_P(Ratios, DeviceRatio, ::testing::Values(2.0, 1.25, 1.5),
    [](const ::testing::TestParamInfo<qreal> &info) {
        return "ratio_" + std::to_string(int(info.param * 100));
    });

// Where a logical coordinate begins in device pixels: rounded to the nearest
// device edge, halves upwards, on both sides of zero alike, so that the
// spacing of the edges never changes at zero.
TEST(DevicePixelEdge, RoundsToTheNearestEdgeHalvesUpwards)
{
    // Every case matches floor(logical * ratio + 0.5): -1 at 1.5 gives -1.5 + 0.5 = -1, and -3 at
    // 0.5 gives -1.5 + 0.5 = -1, not -2; the last case checks values beyond 32 bits.
    struct Case
    {
        qint64 logical;
        qreal ratio;
        qint64 device;
    };
    const Case cases[] = {
        {0, 0.5625, 0},
        {5, 1.0, 5},
        {-5, 1.0, -5},
        {-7, 2.0, -14},
        {1, 1.5, 2},
        {-1, 1.5, -1},
        {3, 0.5, 2},
        {-3, 0.5, -1},
        {1, 0.5, 1},
        {-1, 0.5, 0},
        {-2, 1.25, -2},
        {7, 1.25, 9},
        {-7, 1.25, -9},
        {10, 0.5625, 6},
        {-10, 0.5625, -6},
        {-1, 0.5625, -1},
        {-3, 0.5625, -2},
        {-13, 1.5, -19},
        {-1'000'000'000'001, 1.5, -1'500'000'000'001},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DevicePixels::edge(c.logical, c.ratio), c.device) << c.logical << " at " << c.ratio;
    // Consecutive edges are as far apart below zero as above it.
    for (const qreal ratio : {0.5625, 1.5, 1.25}) {
        for (qint64 v = 1; v <= 20; ++v)
            EXPECT_EQ(DevicePixels::edge(v, ratio) - DevicePixels::edge(v - 1, ratio),
                DevicePixels::edge(v - 64, ratio) - DevicePixels::edge(v - 65, ratio))
                << v << " at " << ratio;
    }
}

// Surfaces of fewer device pixels than logical ones (a frame shown smaller):
// every line and outline keeps at least one device pixel, wherever it falls,
// and stays within its rectangle's device pixels.
class FewerDevicePixels : public ::testing::TestWithParam<qreal>
{
protected:
    static bool red(const QImage &image, int x, int y)
    {
        // Checks bounds first, so coordinates computed beyond the image count as not red instead
        // of reading out of range.
        return image.rect().contains(x, y) && (image.pixel(x, y) & 0xFFFFFFu) == kRed.value;
    }

    // The device pixels of the logical rectangle.
    QRect device(int x, int y, int w, int h) const
    {
        const qreal r = GetParam();
        const auto edge = [r](qint64 v) {
            return int(DevicePixels::edge(v, r));
        };
        // The right and bottom are one less than the next edge, since the next rectangle's device
        // pixels begin there. Example at 0.5, (1, 0, 50, 30): edge(1) = 1 and edge(51) = 26, so
        // columns 1..25.
        return QRect(QPoint(edge(x), edge(y)), QPoint(edge(x + w) - 1, edge(y + h) - 1));
    }

    // Those of a line's rectangle, at least one each way.
    QRect line(int x, int y, int w, int h) const
    {
        const QRect area = device(x, y, w, h);
        // At small ratios edge(x) can equal edge(x + 1), which would give an empty area; a line
        // still owes one device pixel, so each side is at least 1.
        return QRect(area.topLeft(), QSize(std::max(area.width(), 1), std::max(area.height(), 1)));
    }

    // Red pixels outside `area`.
    static int redOutside(const QImage &image, const QRect &area)
    {
        // Counts red pixels outside `area`; any such pixel means a shape spread beyond its own
        // device pixels.
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += red(image, x, y) && !area.contains(x, y);
        return count;
    }
};

TEST_P(FewerDevicePixels, RectangleOutlinesKeepEverySide)
{
    const qreal ratio = GetParam();
    for (const int pen : {1, 2}) {
        // Sixteen tops, and lefts cycling through 0..4, land the rectangle at many fractional
        // device positions for each ratio.
        for (int y = 0; y < 16; ++y) {
            SCOPED_TRACE(testing::Message() << "pen " << pen << ", top " << y);
            Picture picture(80, 60, 32, ratio);
            picture.graphics().setForeColor(kRed);
            picture.graphics().setPenWidth(pen);
            picture.graphics().drawRect(y % 5, y, 50, 30);
            const QImage &image = std::as_const(picture).image();
            // The rectangle's own device pixels, its last row and column
            // where the next rectangle's edge begins.
            const QRect area = device(y % 5, y, 50, 30);
            // Every device pixel along all four sides must be red, however the edges round, while
            // the centre stays clear and nothing lies outside.
            for (int x = area.left(); x <= area.right(); ++x) {
                ASSERT_TRUE(red(image, x, area.top())) << "top side, device column " << x;
                ASSERT_TRUE(red(image, x, area.bottom())) << "bottom side, device column " << x;
            }
            for (int row = area.top(); row <= area.bottom(); ++row) {
                ASSERT_TRUE(red(image, area.left(), row)) << "left side, device row " << row;
                ASSERT_TRUE(red(image, area.right(), row)) << "right side, device row " << row;
            }
            EXPECT_FALSE(red(image, area.center().x(), area.center().y())) << "the inside stays clear";
            EXPECT_EQ(redOutside(image, area), 0);
        }
    }
}

TEST_P(FewerDevicePixels, LinesKeepARowOrAColumn)
{
    const qreal ratio = GetParam();
    for (int at = 0; at < 16; ++at) {
        SCOPED_TRACE(testing::Message() << "at " << at);
        Picture picture(80, 60, 32, ratio);
        Graphics &g = picture.graphics();
        g.setForeColor(kRed);
        // The horizontal line covers columns 3..60 inclusive, hence width 58; the vertical one
        // covers rows 20..50, hence height 31.
        g.drawLine(3, at, 60, at);
        g.drawLine(at + 62, 20, at + 62, 50);
        const QImage &image = std::as_const(picture).image();
        const QRect across = line(3, at, 58, 1);
        for (int x = across.left(); x <= across.right(); ++x)
            ASSERT_TRUE(red(image, x, across.top())) << "across, device column " << x;
        const QRect down = line(at + 62, 20, 1, 31);
        for (int y = down.top(); y <= down.bottom(); ++y)
            ASSERT_TRUE(red(image, down.left(), y)) << "down, device row " << y;
        // One device row or column, as thin as the ratio allows.
        EXPECT_EQ(redOutside(image, across.united(down)), 0);
        // The device row below the horizontal line and the column right of the vertical one stay
        // clear, so each line is one device pixel thick.
        EXPECT_FALSE(red(image, across.center().x(), across.top() + 1));
        EXPECT_FALSE(red(image, down.left() + 1, down.center().y()));

        // A slanted line has a device pixel on every row it crosses.
        Picture slanted(80, 60, 32, ratio);
        slanted.graphics().setForeColor(kRed);
        slanted.graphics().drawLine(at, 2, at + 20, 50);
        const QImage &slant = std::as_const(slanted).image();
        // The slanted line's ends are inclusive, so it spans 21 logical columns and 49 rows; its
        // first and last device rows are skipped in the check below.
        const QRect rows = device(at, 2, 21, 49);
        for (int y = rows.top() + 1; y < rows.bottom(); ++y) {
            bool any = false;
            for (int x = 0; x < slant.width(); ++x)
                any = any || red(slant, x, y);
            ASSERT_TRUE(any) << "slanted, device row " << y;
        }
    }
}

TEST_P(FewerDevicePixels, OvalOutlinesAreClosedAndShapesShow)
{
    const qreal ratio = GetParam();
    for (int at = 0; at < 16; ++at) {
        SCOPED_TRACE(testing::Message() << "at " << at);
        Picture picture(80, 80, 32, ratio);
        Graphics &g = picture.graphics();
        g.setForeColor(kRed);
        g.drawOval(at, at, 40, 40);
        const QImage &image = std::as_const(picture).image();
        const QRect area = device(at, at, 40, 40);
        // No gap in the ring, and nothing beyond the circle's device pixels.
        EXPECT_TRUE(ClosedOutline::isClosed(image, kRed.value)) << "the circle has a gap";
        const QRect ink = ClosedOutline::inkBounds(image, kRed.value);
        EXPECT_TRUE(area.adjusted(-1, -1, 1, 1).contains(ink));

        // A triangle down to a single corner still shows its corner.
        Picture corners(80, 80, 32, ratio);
        corners.graphics().setForeColor(kRed);
        // A right triangle with legs of two logical pixels; at small ratios it can shrink to a
        // single device pixel, yet its right-angle corner must still be red.
        corners.graphics().fillPolygon({QPoint(at, 10), QPoint(at, 12), QPoint(at + 2, 10)});
        // Three identical points make a triangle with no area; some red must still appear within
        // one device pixel of where that point falls.
        corners.graphics().fillPolygon({QPoint(at + 30, 40), QPoint(at + 30, 40), QPoint(at + 30, 40)});
        const QImage &shapes = std::as_const(corners).image();
        const QRect corner = line(at, 10, 1, 1);
        EXPECT_TRUE(red(shapes, corner.left(), corner.top())) << "the right angle's corner";
        const QRect point = line(at + 30, 40, 1, 1).adjusted(-1, -1, 1, 1);
        bool shown = false;
        for (int y = point.top(); y <= point.bottom(); ++y)
            for (int x = point.left(); x <= point.right(); ++x)
                shown = shown || red(shapes, x, y);
        EXPECT_TRUE(shown) << "the triangle of one point";
    }
}

// Ratios below 1 down to a quarter; multiplying by 10000 keeps the four-decimal ratios apart in
// the generated test names.
INSTANTIATE_TEST_SUITE_P(Ratios, FewerDevicePixels, ::testing::Values(0.5625, 0.5333, 0.5, 0.45, 0.3, 0.25),
    [](const ::testing::TestParamInfo<qreal> &info) {
        return "ratio_" + std::to_string(int(info.param * 10000));
    });

} // namespace
