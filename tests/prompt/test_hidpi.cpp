// The prompt on screens with more device pixels than logical ones (screen A
// at ratio 2, screen B at ratio 1.5): slides, fills, text, overlays and
// artwork land on the device pixels that their logical places give, text is
// drawn at device resolution, and a canvas moved to a screen of another ratio
// is drawn anew at that ratio.

#include "glyphedges.h"
#include "promptcanvas.h"

#include "core/picturecatalogue.h"
#include "core/vars.h"
#include "editor/re3_edit.h"
#include "panel/panelfunctions.h"
#include "platform/bevelbutton.h"
#include "platform/blockprinter.h"
#include "platform/devicepixels.h"
#include "platform/keystate.h"
#include "platform/styledtextfield.h"
#include "prompt/promptfunctions.h"
#include "prompt/slidedrawing.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace PromptCanvas;
using namespace Qt::StringLiterals;
using namespace VARS;

namespace {

constexpr qreal RatioA = 2.0;
constexpr qreal RatioB = 1.5;

// Where screen B begins (logical pixels).
constexpr int ScreenBLeft = 1024;

// A logical rectangle as the device pixels between its edges.
QRect deviceRect(const QRect &logical, qreal ratio)
{
    const auto edge = [ratio](int v) {
        return int(DevicePixels::edge(v, ratio));
    };
    const int left = edge(logical.x());
    const int top = edge(logical.y());
    return QRect(left, top, edge(logical.x() + logical.width()) - left,
        edge(logical.y() + logical.height()) - top);
}

// Solid slides at a ratio, coloured base + k.
std::vector<PicturePtr> slidesAt(qreal ratio, int count, int width, int height, quint32 base)
{
    std::vector<PicturePtr> list;
    for (int k = 0; k < count; ++k) {
        auto picture = std::make_shared<Picture>(width, height, 32, ratio);
        picture->image().fill(QColor::fromRgb(base + quint32(k)));
        list.push_back(std::move(picture));
    }
    return list;
}

struct Painted
{
    QRect logical;
    Color color;
};

// The device picture of a frame: Untouched, then the rectangles in order.
QImage expectedAt(qreal ratio, QSize logicalSize, const std::vector<Painted> &layers)
{
    QImage image = blank(int(DevicePixels::span(logicalSize.width(), ratio)),
        int(DevicePixels::span(logicalSize.height(), ratio)));
    for (const Painted &layer : layers)
        paint(image, deviceRect(layer.logical, ratio), layer.color);
    return image;
}

std::vector<Painted> slideColumn(int x, int firstY, int step, int width, int height, int n, quint32 base)
{
    std::vector<Painted> column;
    for (int k = 0; k < n; ++k)
        column.push_back({QRect(x, firstY + k * step, width, height), Color(base + quint32(k))});
    return column;
}

class HiDpiFrame : public Fixture
{
protected:
    void TearDown() override
    {
        prompt2->setVisible(false);
        FUNCTIONS::ClearSlides();
    }

    static void useSlidesAt(qreal ratio1, qreal ratio2, int count, int width, int height)
    {
        CV_Prompt_Slides = slidesAt(ratio1, count, width, height, List1);
        CV_Prompt_Slides2 = slidesAt(ratio2, count, width, height, List2);
        CV_NumSlides = count;
        CV_NumSlides2 = count;
        CV_SlideWidth = width;
        CV_SlideHeight = height;
        CV_ActualSlideHeight = height;
    }

    // The second window on screen B, covered with Untouched at its new ratio.
    void moveSecondWindowToScreenB()
    {
        prompt2->setBounds(ScreenBLeft + 100, 0, 800, 600);
        QApplication::processEvents();
        cover();
    }
};

TEST_F(HiDpiFrame, CanvasesHaveTheDevicePixelsOfTheirScreen)
{
    EXPECT_EQ(screen1().size(), QSize(1600, 1200));
    EXPECT_EQ(screen1().devicePixelRatio(), RatioA);
    moveSecondWindowToScreenB();
    EXPECT_EQ(screen2().size(), QSize(1200, 900));
    EXPECT_EQ(screen2().devicePixelRatio(), RatioB);
    // Logical sizes as ever: no number of the prompt changes.
    EXPECT_EQ(CV_PrompterWidth, 800);
    EXPECT_EQ(CV_PrompterHeight, 600);
    EXPECT_EQ(prompt->CV_Canvas()->graphics().width(), 800);
}

TEST_F(HiDpiFrame, SlidesAndFillsLandOnTheDevicePixelsOfTheirPlaces)
{
    CV_CurrSlide = 0;
    CV_CurrY = 300.0;
    {
        SCOPED_TRACE("single screen, no mirror");
        useSlidesAt(RatioA, RatioA, 5, 786, 40);
        setScreens(false, false, false);
        FUNCTIONS::DrawSlides();
        std::vector<Painted> layers = slideColumn(0, 300, 40, 786, 40, 5, List1);
        for (const QRect &fill : {QRect(786, 0, 14, 600), QRect(0, 0, 800, 300), QRect(0, 500, 800, 100)})
            layers.push_back({fill, Background});
        EXPECT_TRUE(sameColours(screen1(), expectedAt(RatioA, {800, 600}, layers)));
    }
    {
        SCOPED_TRACE("single screen, both mirrors, margin 20");
        cover();
        CV_Margin = 20;
        useSlidesAt(RatioA, RatioA, 5, 700, 40);
        setScreens(false, true, true);
        FUNCTIONS::DrawSlides();
        // Rows mirrored: slide k at 600 - 300 - 40 - 40k; the column at 800 - 700 - 20.
        std::vector<Painted> layers = slideColumn(80, 260, -40, 700, 40, 5, List1);
        for (const QRect &fill : {QRect(0, 0, 80, 600), QRect(780, 0, 20, 600), QRect(0, 300, 800, 300),
                 QRect(0, 0, 800, 100)})
            layers.push_back({fill, Background});
        EXPECT_TRUE(sameColours(screen1(), expectedAt(RatioA, {800, 600}, layers)));
        CV_Margin = 0;
    }
    {
        // Slides 41 pixels high are 61.5 device rows at 1.5: every slide
        // fills its place to the next one's first row, with no seam.
        SCOPED_TRACE("dual screen, the second at ratio 1.5, mirrored left-right");
        moveSecondWindowToScreenB();
        useSlidesAt(RatioA, RatioB, 5, 786, 41);
        setScreens(true, true, false);
        FUNCTIONS::DrawSlides();
        std::vector<Painted> layers1 = slideColumn(0, 300, 41, 786, 41, 5, List1);
        std::vector<Painted> layers2 = slideColumn(14, 300, 41, 786, 41, 5, List2);
        for (const QRect &fill : {QRect(786, 0, 14, 600), QRect(0, 0, 800, 300), QRect(0, 505, 800, 95)})
            layers1.push_back({fill, Background});
        for (const QRect &fill : {QRect(0, 0, 14, 600), QRect(0, 0, 800, 300), QRect(0, 505, 800, 95)})
            layers2.push_back({fill, Background});
        EXPECT_TRUE(sameColours(screen1(), expectedAt(RatioA, {800, 600}, layers1))) << "screen 1";
        EXPECT_TRUE(sameColours(screen2(), expectedAt(RatioB, {800, 600}, layers2))) << "screen 2";
        // The whole of screen 2 is painted: nothing of the cover shows through a seam.
        EXPECT_TRUE(bounds(screen2(), Untouched).isEmpty());
    }
}

TEST_F(HiDpiFrame, OverlaysAndArtworkAreDrawnAtDevicePixels)
{
    CV_TimerPic = std::make_shared<Picture>(80, 40, 16);
    CV_TimerGraphics = CV_TimerPic->graphicsPtr();
    CV_JumpY = 0.0; // at rest: the drawn control panel shows
    CV_ShowProgressIndicator = true;
    useSlidesAt(RatioA, RatioA, 4, 786, 40);
    CV_CurrSlide = 0;
    FUNCTIONS::UpdatePromptScreen();
    const QImage s1 = screen1();

    // The exit button's picture is its sharper copy, device pixel for device pixel.
    const PicturePtr close = Prompt_Close();
    ASSERT_TRUE(close && close->sharper());
    const QImage &sharp = close->sharper()->image();
    const QWidget *exitButton = prompt->Prompt_Exit_Btn();
    const QPoint at(exitButton->x() * 2, exitButton->y() * 2);
    ASSERT_EQ(sharp.size(), QSize(close->width() * 2, close->height() * 2));
    for (int y = 0; y < sharp.height(); ++y)
        for (int x = 0; x < sharp.width(); ++x)
            ASSERT_EQ(pixel(s1, at.x() + x, at.y() + y), Color(sharp.pixel(x, y) & 0xFFFFFFu))
                << "at " << x << ", " << y;

    // The progress box: its one-pixel outline is two device pixels thick.
    const QRect box = bounds(s1, Cue, QRect(1580, 0, 20, 1200));
    ASSERT_EQ(box.size(), QSize(20, 20));
    EXPECT_EQ(pixel(s1, box.left() + 1, box.top() + 1), Cue);
    EXPECT_NE(pixel(s1, box.left() + 2, box.top() + 2), Cue);

    // The timer picture follows the screen it is shown on.
    FUNCTIONS::DrawTimer();
    EXPECT_EQ(CV_TimerPic->ratio(), RatioA);
    EXPECT_EQ(CV_TimerPic->width(), 80);
    CV_TimerPic.reset();
    CV_TimerGraphics.reset();
}

TEST_F(HiDpiFrame, AWindowMovedToAnotherScreenIsDrawnAtItsRatio)
{
    CV_CurrSlide = -1;
    prompt2->setVisible(true);
    QApplication::processEvents();
    EXPECT_EQ(screen2().devicePixelRatio(), RatioA);
    cover();

    prompt2->setBounds(ScreenBLeft + 100, 0, 800, 600);
    // Qt tells the widgets of the new screen as the window arrives there.
    ASSERT_TRUE(QTest::qWaitFor([this] { return screen2().devicePixelRatio() == RatioB; }));
    QTest::qWait(50);
    const QImage s2 = screen2();
    EXPECT_EQ(s2.size(), QSize(1200, 900));
    // Painted anew, whole: the paint handler's background everywhere.
    EXPECT_TRUE(bounds(s2, Background) == s2.rect()) << bounds(s2, Background).width();
}

TEST(HiDpiMirror, ThePicturesSharperCopyTurnsWithIt)
{
    auto picture = std::make_shared<Picture>(3, 2);
    auto sharper = std::make_shared<Picture>(3, 2, 32, 2.0);
    sharper->image().fill(Qt::black);
    sharper->image().setPixel(0, 0, 0xFFFF0000u);
    picture->setSharper(sharper);
    FUNCTIONS::MirrorPic(picture, true, true);
    EXPECT_EQ(sharper->image().pixel(5, 3), 0xFFFF0000u);
    EXPECT_EQ(sharper->image().pixel(0, 0), 0xFF000000u);
}

// Real slides from the editor, drawn for screen A and shown in a frame.
class HiDpiText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VARS::initialise();
        KeyState::instance()->clearSeen();
        CV_FullScreen = false;
        CV_EditWinW = 580;
        CV_EditWinH = 400;
        CV_Spacing = 1.0;
        CV_Leading = 0;
        CV_FontName = u"Arial"_s;
        CV_FontSize = 48;
        CV_BGColor = Color(0x000000);
        CV_Pointer = 0;
        CV_ShowTimer = false;
        CV_ShowProgressIndicator = false;
        CV_ShowSpeedIndicator = false;
        CV_JumpY = -1.0;
        field = RE3_Edit::instance().Prompt_Edit();
        FUNCTIONS::UpdateFont();
        field->setText(u"lIlIl HIIH lllll"_s);
    }

    void TearDown() override { FUNCTIONS::ClearSlides(); }

    StyledTextField *field = nullptr;
};

TEST_F(HiDpiText, PromptTextIsDrawnAtDevicePixels)
{
    RE3_Prompt &prompt = RE3_Prompt::instance();
    prompt.setFullScreen(false);
    prompt.setBounds(0, 0, 801, 601);
    prompt.setBounds(0, 0, 800, 600);
    ASSERT_TRUE(FUNCTIONS::RenderSlides());
    ASSERT_GE(CV_NumSlides, 1);
    const PicturePtr &slide = CV_Prompt_Slides[0];
    EXPECT_EQ(slide->ratio(), RatioA);
    EXPECT_EQ(slide->width(), CV_SlideWidth);
    EXPECT_EQ(slide->height(), CV_ActualSlideHeight);

    CV_CurrSlide = 0;
    CV_CurrY = 0.0;
    CV_JumpY = -1.0; // moving: no drawn control panel over the line
    FUNCTIONS::UpdatePromptScreen();
    const QImage frame = prompt.CV_Canvas()->surface();
    ASSERT_EQ(frame.size(), QSize(1600, 1200));
    const QRect line(0, 0, CV_SlideWidth * 2, CV_SlideHeight * 2);
    const GlyphEdges::Edges sharp = GlyphEdges::measure(frame, line, 0xFF000000u, 0xFFFFFFFFu);
    ASSERT_GT(sharp.soft, 20) << "the stems' edges should fall between device pixels";
    EXPECT_LE(sharp.widest, 1);

    // The same line drawn at logical pixels and doubled, as the window system
    // shows a surface of logical size: its edges are two device pixels wide.
    BlockPrinter printer(*field, CV_SlideWidth);
    SlideDrawing logical(printer, CV_SlideWidth, CV_SlideHeight, CV_ActualSlideHeight, 0xFF000000u, 1.0);
    logical.drawLine(0);
    const QImage doubled = std::as_const(*logical.slide()).image().scaled(
        CV_SlideWidth * 2, CV_ActualSlideHeight * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    EXPECT_EQ(GlyphEdges::measure(doubled, line, 0xFF000000u, 0xFFFFFFFFu).widest, 2);
}

TEST_F(HiDpiText, EachListIsDrawnForTheScreenThatShowsIt)
{
    RE3_Prompt &prompt = RE3_Prompt::instance();
    prompt.setFullScreen(false);
    prompt.setBounds(0, 0, 801, 601);
    prompt.setBounds(0, 0, 800, 600);
    CV_DualScreen = true;
    CV_Screen2 = 1; // screen B, ratio 1.5
    CV_MirrorH = true;
    ASSERT_TRUE(FUNCTIONS::RenderSlides());
    ASSERT_GE(CV_NumSlides, 1);
    const Picture &first = *CV_Prompt_Slides[0];
    const Picture &second = *CV_Prompt_Slides2[0];
    EXPECT_EQ(first.ratio(), RatioA);
    EXPECT_EQ(second.ratio(), RatioB);
    // The same logical slide on both screens, mirrored on the second.
    EXPECT_EQ(QSize(second.width(), second.height()), QSize(first.width(), first.height()));
    EXPECT_EQ(second.width(), CV_SlideWidth);
    EXPECT_EQ(second.height(), CV_ActualSlideHeight);
    const QImage &unmirrored = first.image();
    const QImage &mirrored = second.image();
    const int inkFirst = GlyphEdges::measure(unmirrored, QRect(0, 0, unmirrored.width() / 4, unmirrored.height()),
        0xFF000000u, 0xFFFFFFFFu).count;
    const int inkSecond = GlyphEdges::measure(mirrored,
        QRect(mirrored.width() * 3 / 4, 0, mirrored.width() / 4, mirrored.height()), 0xFF000000u, 0xFFFFFFFFu)
                              .count;
    // The text's start: on the left of list 1's slide, on the right of list 2's.
    EXPECT_GT(inkFirst, 0);
    EXPECT_GT(inkSecond, 0);
}

} // namespace
