// The reading pointer's nine styles and the pointer strip's guide lines, on
// the real prompt canvases: the shape each style leaves in the cue colour.

#include "promptcanvas.h"

#include "core/vars.h"
#include "prompt/promptfunctions.h"

#include <QPoint>
#include <QRect>

#include <gtest/gtest.h>

#include <vector>

using namespace PromptCanvas;
using namespace VARS;

namespace {

// The cue-coloured shape expected on one screen.
struct Shape
{
    enum Kind
    {
        Nothing,
        Outline, // rectangle outline (full band or box)
        Line, // horizontal line across the canvas at rect.y()
        Arrow, // filled right triangle, corners[0] at the right angle; rect = what shows of it
        Oval,
    };
    // The default kind is Nothing, so a case that leaves screen 2 as `{}` expects no cue pixels on
    // it at all.
    Kind kind = Nothing;
    QRect rect;
    std::vector<QPoint> corners;
};

Shape outline(int x, int y, int w, int h)
{
    // The rectangle is compared with the bounding box of the cue pixels; hollowness is checked
    // separately in `shows`.
    return {Shape::Outline, QRect(x, y, w, h), {}};
}

Shape line(int y)
{
    // The width of 800 matches the test canvas, so a line must span every column at one row.
    return {Shape::Line, QRect(0, y, 800, 1), {}};
}

// Corners on the canvas's right edge (x 800) fall just outside it.
Shape arrow(QPoint rightAngle, QPoint alongEdge, QPoint alongBand, QRect visible)
{
    // Only `visible` is compared with the cue bounds; the three corners are used to test which
    // half of the box is filled.
    return {Shape::Arrow, visible, {rightAngle, alongEdge, alongBand}};
}

Shape oval(int x, int y, int size)
{
    return {Shape::Oval, QRect(x, y, size, size), {}};
}

// Each field feeds a global or `setScreens` before one `DrawPointer` call; `screen2` is checked
// even on a single screen, where it must stay empty.
struct PointerCase
{
    const char *name;
    int style;
    double currY;
    double spacing;
    bool dual;
    bool mirrorH;
    bool mirrorV;
    Shape screen1;
    Shape screen2;
};

// Lets gtest print a failing parameter as its name instead of raw bytes.
void PrintTo(const PointerCase &c, std::ostream *os)
{
    *os << c.name;
}

// Canvas 800 x 600, line height 40, reading line 300.
const PointerCase pointerCases[] = {
    {"FullOutline", 1, 300.0, 1.0, false, false, false, outline(0, 300, 800, 40), {}},
    {"FullOutlineMirroredTopBottom", 1, 300.0, 1.0, false, false, true, outline(0, 260, 800, 40), {}},
    {"SingleLine", 3, 300.0, 1.0, false, false, false, line(340), {}},
    // The lower edge of the mirrored band 260 to 300.
    {"SingleLineMirroredTopBottom", 3, 300.0, 1.0, false, false, true, line(300), {}},
    {"Arrow", 2, 300.0, 1.0, false, false, false, arrow({0, 300}, {0, 310}, {10, 300}, {0, 300, 11, 11}), {}},
    {"ArrowMirroredLeftRight", 2, 300.0, 1.0, false, true, false,
        arrow({800, 300}, {800, 310}, {790, 300}, {790, 300, 10, 10}), {}},
    {"ArrowBothMirrors", 2, 300.0, 1.0, false, true, true,
        arrow({800, 300}, {800, 290}, {790, 300}, {790, 291, 10, 10}), {}},
    {"MovingOutlineFollowsTheLine", 4, 280.0, 1.0, false, false, false, outline(0, 280, 800, 40), {}},
    {"MovingOutlineBackAtTheReadingLine", 4, 260.0, 1.0, false, false, false, outline(0, 300, 800, 40), {}},
    {"MovingOutlineFirstLineNotYetThere", 4, 310.0, 1.0, false, false, false, outline(0, 310, 800, 40), {}},
    {"MovingArrow", 5, 280.0, 1.0, false, false, false,
        arrow({0, 280}, {0, 290}, {10, 280}, {0, 280, 11, 11}), {}},
    {"MovingSingleLine", 6, 280.0, 1.0, false, false, false, line(320), {}},
    {"MovingBall", 7, 280.0, 1.0, false, false, false, oval(400, 280, 40), {}},
    {"MovingBallMirroredLeftRight", 7, 280.0, 1.0, false, true, false, oval(360, 280, 40), {}},
    {"MovingBoxWiderSpacing", 8, 270.0, 1.5, false, false, false, outline(400, 270, 40, 40), {}},
    {"StyleBeyondTheList", 9, 280.0, 1.0, false, false, false, {}, {}},
    {"DualMirroredTopBottom", 1, 300.0, 1.0, true, false, true, outline(0, 300, 800, 40),
        outline(0, 260, 800, 40)},
    {"DualArrowMirroredLeftRight", 2, 300.0, 1.0, true, true, false,
        arrow({0, 300}, {0, 310}, {10, 300}, {0, 300, 11, 11}),
        arrow({800, 300}, {800, 310}, {790, 300}, {790, 300, 10, 10})},
    {"DualMovingBoxBothMirrors", 8, 280.0, 1.0, true, true, true, outline(400, 280, 40, 40),
        outline(360, 280, 40, 40)},
};

// Checks the cue-coloured pixels of an image against a shape.
::testing::AssertionResult shows(const QImage &image, const Shape &shape)
{
    // `found` is the bounding box of all cue pixels; every check starts from it, and every failure
    // message includes it.
    const QRect found = bounds(image, Cue);
    auto fail = [&](const char *what) {
        return ::testing::AssertionFailure()
            << what << "; cue pixels within (" << found.x() << ", " << found.y() << ", " << found.width()
            << ", " << found.height() << ")";
    };
    const auto cueAt = [&](QPoint p) {
        return pixel(image, p.x(), p.y()) == Cue;
    };
    switch (shape.kind) {
    case Shape::Nothing:
        return found.isEmpty() ? ::testing::AssertionSuccess() : fail("expected nothing");
    case Shape::Line:
    case Shape::Outline:
        if (found != shape.rect)
            return fail("wrong rectangle");
        // A Line is skipped here, because a rectangle one pixel high has its centre on the line
        // itself. For outline(0, 300, 800, 40), the centre (399, 319) lies inside the band and
        // must stay uncoloured.
        if (shape.kind == Shape::Outline && cueAt(shape.rect.center()))
            return fail("outline is filled");
        return ::testing::AssertionSuccess();
    case Shape::Oval:
        if (found != shape.rect)
            return fail("wrong rectangle");
        // A ring drawn in its square reaches neither the middle nor the corner, so both must be
        // free of cue colour.
        if (cueAt(shape.rect.center()) || cueAt(shape.rect.topLeft()))
            return fail("not an oval outline");
        return ::testing::AssertionSuccess();
    case Shape::Arrow: {
        if (found != shape.rect)
            return fail("wrong corners");
        // The triangle fills its right-angled half of the box, not the far corner.
        const QPoint far = shape.corners[1] + shape.corners[2] - shape.corners[0];
        // For the plain Arrow, the far corner is (0,310) + (10,300) − (0,300) = (10,310), which
        // must be empty. Clamping keeps probes on the 800 × 600 canvas when corners sit at x 800.
        const QPoint inside(qBound(0, far.x(), 799), qBound(0, far.y(), 599));
        // Only x is clamped, since the right angle can sit at x 800 just past the edge; for
        // mirrored arrows it is probed at 799.
        const QPoint rightAngle(qBound(0, shape.corners[0].x(), 799), shape.corners[0].y());
        if (cueAt(inside) || !cueAt(rightAngle))
            return fail("not the right-angled triangle");
        return ::testing::AssertionSuccess();
    }
    }
    // Reached only for a kind value outside the enum, since every listed case returns.
    return fail("unknown shape");
}

class PointerTest : public Fixture, public ::testing::WithParamInterface<PointerCase>
{
protected:
    // The line height and reading line must match the canvas the case table assumes, or every
    // expected rectangle is off.
    void SetUp() override
    {
        Fixture::SetUp();
        CV_SlideHeight = 40;
        CV_PromptPoint = 300;
    }
};

TEST_P(PointerTest, StyleDrawsItsShape)
{
    const PointerCase &c = GetParam();
    CV_Pointer = c.style;
    CV_CurrY = c.currY;
    CV_Spacing = c.spacing;
    // The order is dual, then left-right mirror, then top-bottom mirror, matching the case fields.
    setScreens(c.dual, c.mirrorH, c.mirrorV);
    FUNCTIONS::DrawPointer();
    EXPECT_TRUE(shows(screen1(), c.screen1)) << "screen 1";
    EXPECT_TRUE(shows(screen2(), c.screen2)) << "screen 2";
}

// Each instance is named after its case, for example
// Styles/PointerTest.StyleDrawsItsShape/FullOutline.
INSTANTIATE_TEST_SUITE_P(Styles, PointerTest, ::testing::ValuesIn(pointerCases),
    [](const ::testing::TestParamInfo<PointerCase> &info) { return std::string(info.param.name); });

class GuideLinesTest : public Fixture
{
protected:
    // Style 1 with the highlight on and the mouse at row 123 should give a full outline at 300, a
    // guide row at 123 and a guide column in the strip.
    void SetUp() override
    {
        Fixture::SetUp();
        CV_SlideHeight = 40;
        CV_PromptPoint = 300;
        CV_Pointer = 1;
        CV_Highlight_Pointer_Area = true;
        CV_CurrMouseY = 123;
    }

    // True when the whole column x (or row y) of screen 1 is cue-coloured.
    bool columnDrawn(int x) { return bounds(screen1(), Cue, QRect(x, 0, 1, 600)) == QRect(x, 0, 1, 600); }
    bool rowDrawn(int y) { return bounds(screen1(), Cue, QRect(0, y, 800, 1)) == QRect(0, y, 800, 1); }
};

TEST_F(GuideLinesTest, GuidesOnScreenOneOnly)
{
    // The guide column is at x 10 on one unmirrored screen, moves to 790 when mirrored left-right
    // on one screen, and returns to 10 with two screens.
    const struct
    {
        bool dual;
        bool mirrorH;
        int guideX;
    } cases[] = {{false, false, 10}, {false, true, 790}, {true, true, 10}};
    for (const auto &c : cases) {
        cover();
        CV_DualScreen = c.dual;
        CV_MirrorH = c.mirrorH;
        FUNCTIONS::DrawPointer();
        EXPECT_TRUE(columnDrawn(c.guideX)) << "dual " << c.dual << " mirrorH " << c.mirrorH;
        EXPECT_TRUE(rowDrawn(123));
        // Row 300 is the top edge of the style 1 outline band (300 to 339), not a guide.
        EXPECT_TRUE(rowDrawn(300)) << "the pointer itself";
        // A point away from the guides and the band stays untouched, which shows the guides are
        // lines and the band is not filled.
        EXPECT_EQ(pixel(screen1(), 400, 200), Untouched);
        EXPECT_TRUE(bounds(screen2(), Cue, QRect(0, 123, 800, 1)).isEmpty()) << "no guides on screen 2";
    }
}

TEST_F(GuideLinesTest, NoGuidesWithoutAPointer)
{
    // With no pointer, even the enabled highlight leaves no cue pixels, so the guides depend on a
    // pointer style.
    CV_Pointer = 0;
    FUNCTIONS::UpdatePromptScreen();
    EXPECT_TRUE(bounds(screen1(), Cue).isEmpty());

    CV_Pointer = 1;
    CV_Highlight_Pointer_Area = false;
    FUNCTIONS::UpdatePromptScreen();
    // With the highlight off, only the outline band remains.
    EXPECT_EQ(bounds(screen1(), Cue), QRect(0, 300, 800, 40));
}

// Before the first render there is no line height: nothing breaks, and a
// moving shape stands at the reading line.
TEST_F(GuideLinesTest, MovingStylesWithoutALinePitch)
{
    CV_Highlight_Pointer_Area = false;
    // A line height of 0 gives the moving styles no pitch to follow CV_CurrY 280, so each style
    // must rest at x 0 and y 300, the reading line.
    CV_SlideHeight = 0;
    CV_CurrY = 280.0;
    for (const qint32 style : {4, 5, 6, 7, 8}) {
        CV_Pointer = style;
        FUNCTIONS::DrawPointer();
        EXPECT_EQ(CV_PointerX, 0) << "style " << style;
        EXPECT_EQ(CV_PointerY, 300) << "style " << style;
    }
}

} // namespace
