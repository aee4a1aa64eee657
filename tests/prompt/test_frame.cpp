// The frame composer on the real prompt canvases: which slide lands where on
// each screen, which background bands are painted, and what is left alone.

#include "promptcanvas.h"

#include "../support/eventcounter.h"
#include "core/vars.h"
#include "platform/bevelbutton.h"
#include "platform/cooperative.h"
#include "prompt/promptfunctions.h"

#include <QPoint>
#include <QRect>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace PromptCanvas;
using namespace VARS;

namespace {

// One screen's expectation: the slides from CV_CurrSlide on, in order, and the
// background fills. Everything else keeps what was there.
struct ScreenLayout
{
    std::vector<QPoint> slides;
    std::vector<QRect> fills;
};

struct FrameCase
{
    const char *name;
    int count;
    int slideWidth;
    int slideHeight;
    int margin;
    int currSlide;
    double currY;
    bool dual;
    bool mirrorH;
    bool mirrorV;
    ScreenLayout screen1;
    ScreenLayout screen2; // dual-screen cases only
    int count2 = -1; // list 2's count when it differs
};

void PrintTo(const FrameCase &c, std::ostream *os)
{
    *os << c.name;
}

std::vector<QPoint> column(int x, int firstY, int step, int n)
{
    std::vector<QPoint> at;
    for (int k = 0; k < n; ++k)
        at.push_back({x, firstY + k * step});
    return at;
}

const FrameCase frameCases[] = {
    {"FiveSlides", 5, 786, 40, 0, 0, 300.0, false, false, false,
        {column(0, 300, 40, 5), {{786, 0, 14, 600}, {0, 0, 800, 300}, {0, 500, 800, 100}}}, {}},
    {"TwentySlidesStopAtTheBottom", 20, 786, 40, 0, 0, 300.0, false, false, false,
        {column(0, 300, 40, 8), {{786, 0, 14, 600}, {0, 0, 800, 300}}}, {}},
    {"MirroredTopBottom", 5, 786, 40, 0, 0, 300.0, false, false, true,
        {column(0, 260, -40, 5), {{786, 0, 14, 600}, {0, 300, 800, 300}, {0, 0, 800, 100}}}, {}},
    // Spacing 2.0: slides twice the line height; the first stays fully visible.
    {"DoubleSpacingMirroredTopBottom", 5, 786, 80, 0, 0, 300.0, false, false, true,
        {column(0, 220, -80, 4), {{786, 0, 14, 600}, {0, 300, 800, 300}}}, {}},
    {"MarginBesideTheColumn", 5, 700, 40, 20, 0, 300.0, false, false, false,
        {column(20, 300, 40, 5), {{720, 0, 80, 600}, {0, 0, 20, 600}, {0, 0, 800, 300}, {0, 500, 800, 100}}},
        {}},
    // The column sticks out on the left; the fill beside is negative and paints nothing.
    {"MarginMirroredLeftRight", 5, 786, 40, 20, 0, 300.0, false, true, false,
        {column(-6, 300, 40, 5), {{780, 0, 20, 600}, {0, 0, 800, 300}, {0, 500, 800, 100}}}, {}},
    {"BothMirrors", 5, 786, 40, 0, 0, 300.0, false, true, true,
        {column(14, 260, -40, 5), {{0, 0, 14, 600}, {0, 300, 800, 300}, {0, 0, 800, 100}}}, {}},
    {"TopSlidePartlyAbove", 20, 786, 40, 0, 0, -25.0, false, false, false,
        {column(0, -25, 40, 16), {{786, 0, 14, 600}}}, {}},
    {"TopSlideAtTheTopEdge", 20, 786, 40, 0, 0, 0.0, false, false, false,
        {column(0, 0, 40, 15), {{786, 0, 14, 600}}}, {}},
    {"WalkStartsAtTheCurrentSlide", 5, 786, 40, 0, 3, 100.0, false, false, false,
        {column(0, 100, 40, 2), {{786, 0, 14, 600}, {0, 0, 800, 100}, {0, 180, 800, 420}}}, {}},
    // Slides cleared while the position still names one: the bands cover the canvas.
    {"NoSlidesButAPosition", 0, 786, 40, 0, 0, 300.0, false, false, false,
        {{}, {{786, 0, 14, 600}, {0, 0, 800, 300}, {0, 300, 800, 300}}}, {}},
    {"NoPosition", 5, 786, 40, 0, -1, 300.0, false, false, false, {}, {}},
    {"DualNoMirror", 5, 786, 40, 0, 0, 300.0, true, false, false,
        {column(0, 300, 40, 5), {{786, 0, 14, 600}, {0, 0, 800, 300}, {0, 500, 800, 100}}},
        {column(0, 300, 40, 5), {{786, 0, 14, 600}, {0, 0, 800, 300}, {0, 500, 800, 100}}}},
    {"DualMirroredLeftRight", 5, 786, 40, 0, 0, 300.0, true, true, false,
        {column(0, 300, 40, 5), {{786, 0, 14, 600}, {0, 0, 800, 300}, {0, 500, 800, 100}}},
        {column(14, 300, 40, 5), {{0, 0, 14, 600}, {0, 0, 800, 300}, {0, 500, 800, 100}}}},
    {"DualMirroredTopBottom", 5, 786, 40, 0, 0, 300.0, true, false, true,
        {column(0, 300, 40, 5), {{786, 0, 14, 600}, {0, 0, 800, 300}, {0, 500, 800, 100}}},
        {column(0, 260, -40, 5), {{786, 0, 14, 600}, {0, 300, 800, 300}, {0, 0, 800, 100}}}},
    {"DualBothMirrors", 5, 786, 40, 0, 0, 300.0, true, true, true,
        {column(0, 300, 40, 5), {{786, 0, 14, 600}, {0, 0, 800, 300}, {0, 500, 800, 100}}},
        {column(14, 260, -40, 5), {{0, 0, 14, 600}, {0, 300, 800, 300}, {0, 0, 800, 100}}}},
    {"DualListsOfDifferentLengths", 12, 786, 40, 0, 0, 300.0, true, false, false, {}, {}, 0},
};

class FrameTest : public Fixture, public ::testing::WithParamInterface<FrameCase>
{
protected:
    void arrange(const FrameCase &c)
    {
        cover();
        useSlides(c.count, c.slideWidth, c.slideHeight);
        if (c.count2 >= 0) {
            std::vector<PicturePtr> list2
                = slides(std::min(c.count, c.count2), c.slideWidth, c.slideHeight, List2);
            list2.resize(std::size_t(c.count2));
            CV_Prompt_Slides2 = list2;
            CV_NumSlides2 = c.count2;
        }
        CV_Margin = c.margin;
        CV_CurrSlide = c.currSlide;
        CV_CurrY = c.currY;
        setScreens(c.dual, c.mirrorH, c.mirrorV);
    }

    static QImage expected(const ScreenLayout &layout, QSize size, const FrameCase &c, quint32 list)
    {
        QImage image = blank(size.width(), size.height());
        for (std::size_t k = 0; k < layout.slides.size(); ++k)
            paint(image, QRect(layout.slides[k], QSize(c.slideWidth, c.slideHeight)),
                Color(list + quint32(c.currSlide) + quint32(k)));
        for (const QRect &fill : layout.fills)
            paint(image, fill, Background);
        return image;
    }
};

TEST_P(FrameTest, SlidesAndBackgroundLandWhereTheLayoutSays)
{
    const FrameCase &c = GetParam();
    arrange(c);
    FUNCTIONS::UpdatePromptScreen();

    EXPECT_TRUE(sameColours(screen1(), expected(c.screen1, {800, 600}, c, List1))) << "screen 1";
    // Single-screen mode never touches screen 2.
    EXPECT_TRUE(sameColours(screen2(), expected(c.screen2, {800, 600}, c, List2))) << "screen 2";
}

INSTANTIATE_TEST_SUITE_P(Layouts, FrameTest, ::testing::ValuesIn(frameCases),
    [](const ::testing::TestParamInfo<FrameCase> &info) { return std::string(info.param.name); });

class FrameLayersTest : public Fixture
{
};

// Without a surface for screen 1 the frame still reaches screen 2.
TEST_F(FrameLayersTest, MissingSurfaceIsSkipped)
{
    useSlides(5, 786, 40);
    CV_CurrSlide = 0;
    CV_CurrY = 300.0;
    CV_DualScreen = true;
    CV_BufferGraphics = nullptr;
    FUNCTIONS::UpdatePromptScreen();
    EXPECT_EQ(bounds(screen1(), Untouched), QRect(0, 0, 800, 600));
    EXPECT_EQ(pixel(screen2(), 10, 310), Color(List2));
    EXPECT_EQ(pixel(screen2(), 10, 10), Background);

    cover();
    CV_BufferGraphics = prompt->CV_Canvas()->graphicsPtr();
    CV_BufferGraphics2 = nullptr;
    FUNCTIONS::UpdatePromptScreen();
    EXPECT_EQ(pixel(screen1(), 10, 310), Color(List1));
    EXPECT_EQ(bounds(screen2(), Untouched), QRect(0, 0, 800, 600));
}

// The pointer and the overlays lie over the slides; with no slides they are
// drawn over whatever the canvas showed.
TEST_F(FrameLayersTest, PointerAndOverlaysComeOnTop)
{
    CV_Pointer = 1;
    CV_SlideHeight = 40;
    CV_PromptPoint = 300;
    useSlides(5, 786, 40);
    CV_CurrSlide = 0;
    CV_CurrY = 300.0;
    FUNCTIONS::UpdatePromptScreen();
    EXPECT_EQ(pixel(screen1(), 0, 300), Cue);
    EXPECT_EQ(pixel(screen1(), 400, 300), Cue);
    EXPECT_EQ(pixel(screen1(), 400, 320), Color(List1));

    cover();
    CV_CurrSlide = -1;
    FUNCTIONS::UpdatePromptScreen();
    EXPECT_EQ(bounds(screen1(), Cue), QRect(0, 300, 800, 40));
    EXPECT_EQ(pixel(screen1(), 400, 320), Untouched) << "no background without slides";
}

// The control panel belongs to the resting prompt only.
TEST_F(FrameLayersTest, ControlPanelOnlyAtRest)
{
    const QRect exitButton = prompt->Prompt_Exit_Btn()->geometry();
    for (const double speed : {-1.0, 0.5, 0.0}) {
        cover();
        CV_JumpY = speed;
        FUNCTIONS::UpdatePromptScreen();
        const bool drawn = pixel(screen1(), exitButton.center().x(), exitButton.center().y()) != Untouched;
        EXPECT_EQ(drawn, speed == 0.0) << "speed " << speed;
    }
}

// A frame never begins inside another: the inner request draws nothing.
TEST_F(FrameLayersTest, NoFrameInsideAFrame)
{
    useSlides(5, 786, 40);
    CV_CurrSlide = 0;
    CV_CurrY = 300.0;
    {
        const FrameGuard outer;
        FUNCTIONS::UpdatePromptScreen();
    }
    EXPECT_EQ(bounds(screen1(), Untouched), QRect(0, 0, 800, 600));
    FUNCTIONS::UpdatePromptScreen();
    EXPECT_EQ(pixel(screen1(), 10, 310), Color(List1));
}

// Counts can run ahead of a list that a render is replacing: the walk stops
// at the list's end instead of reading past it.
TEST_F(FrameLayersTest, CountsAheadOfTheLists)
{
    useSlides(5, 786, 40);
    CV_NumSlides = 9;
    CV_CurrSlide = 0;
    CV_CurrY = 300.0;
    FUNCTIONS::UpdatePromptScreen();
    EXPECT_EQ(pixel(screen1(), 10, 490), Color(List1 + 4));
    EXPECT_EQ(pixel(screen1(), 10, 510), Background);
}

} // namespace

// Both prompt windows on screen, with the event loop running: how often each
// canvas paints, and how often a paint composes a frame of its own.
class FramesOnScreenTest : public Fixture
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        useSlides(30, 786, 40);
        CV_JumpIncrement = 1.0;
        for (Canvas *canvas : canvases()) {
            canvas->installEventFilter(&m_paints);
            m_handlers.push_back(canvas->onPaint);
            canvas->onPaint = [this, handler = canvas->onPaint](Graphics &g) {
                ++handlerRuns;
                handler(g);
            };
        }
    }

    void TearDown() override
    {
        prompt->hide();
        prompt2->hide();
        const std::vector<Canvas *> both = canvases();
        for (std::size_t i = 0; i < both.size(); ++i) {
            both[i]->removeEventFilter(&m_paints);
            both[i]->onPaint = m_handlers[i];
        }
    }

    void showScreens(bool dual)
    {
        CV_DualScreen = dual;
        prompt->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(prompt));
        if (dual) {
            // On screen B, the second display: a talent's window off its
            // display is put back on it.
            CV_Screen1 = 0;
            CV_Screen2 = 1;
            prompt2->setBounds(1024, 0, 800, 600);
            prompt2->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(prompt2));
        }
        ASSERT_TRUE(waitUntilQuiet(m_paints)) << "the paints of showing never ended";
    }

    std::vector<Canvas *> canvases() const { return {prompt->CV_Canvas(), prompt2->CV_Canvas2()}; }

    void resetCounts()
    {
        handlerRuns = 0;
        m_paints.reset();
    }
    int paints(Canvas *canvas) const { return m_paints.count(canvas); }

    int handlerRuns = 0;

private:
    EventCounter m_paints {QEvent::Paint, {}};
    std::vector<std::function<void(Graphics &)>> m_handlers;
};

// At rest nothing paints; a step of the prompt thread draws one frame, which
// each visible canvas then shows once, without composing another.
TEST_F(FramesOnScreenTest, AStepComposesOneFrameAndRestIsQuiet)
{
    for (const bool dual : {false, true}) {
        SCOPED_TRACE(dual ? "two screens" : "one screen");
        CV_CurrSlide = 0;
        CV_CurrY = 100.0;
        showScreens(dual);
        resetCounts();
        QTest::qWait(200); // a stretch at rest, in which nothing may paint
        EXPECT_EQ(handlerRuns, 0);
        for (Canvas *canvas : canvases())
            EXPECT_EQ(paints(canvas), 0) << canvas->objectName().toStdString();

        CV_JumpY = -3.0;
        CV_Scrolling = true;
        ASSERT_TRUE(FUNCTIONS::PromptThreadStep());
        CV_Scrolling = false;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return paints(prompt->CV_Canvas()) >= 1 && (!dual || paints(prompt2->CV_Canvas2()) >= 1); },
            30000));
        EXPECT_EQ(handlerRuns, 0) << "the step's frame is the only one";
        EXPECT_GE(paints(prompt->CV_Canvas()), 1);
        EXPECT_EQ(paints(prompt2->CV_Canvas2()) > 0, dual);
        EXPECT_EQ(pixel(screen1(), 10, 97), Color(List1));
        EXPECT_EQ(pixel(screen1(), 10, 96), Background);
        if (dual) {
            EXPECT_EQ(pixel(screen2(), 10, 97), Color(List2));
        }
    }
}
