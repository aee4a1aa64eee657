// The talent's display in dual-screen mode shows the operator's whole frame,
// scaled uniformly as large as that display allows and centred, with the
// background around it: the same lines at the same places, drawn at the
// talent display's own device pixels (not a stretched picture), mirrored as
// the settings say. Displays of the same size show it as they always did.

#include "promptcanvas.h"

#include "../support/closedoutline.h"
#include "../support/windowsysteminput.h"

#include "core/conversions.h"
#include "core/vars.h"
#include "editor/re3_edit.h"
#include "panel/panelfunctions.h"
#include "platform/blockprinter.h"
#include "platform/devicepixels.h"
#include "platform/keystate.h"
#include "platform/screens.h"
#include "platform/styledtextfield.h"
#include "prompt/promptfunctions.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

using namespace PromptCanvas;
using namespace Qt::StringLiterals;
using namespace VARS;

namespace {

// Where anything but the background lies.
QRect inkBounds(const QImage &image)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pixel(image, x, y) != VARS::CV_BGColor)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

struct FitCase
{
    const char *name;
    QSize frame;
    QSize area;
    qreal ratio;
    qreal expectedRatio;
    QRect expectedDevice;
};

TEST(FrameFit, ScalesUniformlyAsLargeAsTheAreaAllowsAndCentres)
{
    const FitCase cases[] = {
        {"equal", {800, 600}, {800, 600}, 1.0, 1.0, {0, 0, 800, 600}},
        {"equal at ratio 1.5 keeps the surface whole", {750, 400}, {750, 400}, 1.5, 1.5, {0, 0, 1125, 600}},
        {"larger, wider: bands left and right", {800, 600}, {1920, 1080}, 1.0, 1.8, {240, 0, 1440, 1080}},
        {"larger, taller: bands above and below", {800, 600}, {1280, 1024}, 1.0, 1.6, {0, 32, 1280, 960}},
        {"smaller", {1920, 1080}, {1280, 1024}, 1.0, 2.0 / 3.0, {0, 152, 1280, 720}},
        {"other aspect", {1280, 1024}, {1920, 1080}, 1.0, 1080.0 / 1024.0, {285, 0, 1350, 1080}},
        {"two device pixels a pixel", {800, 600}, {1920, 1080}, 2.0, 3.6, {480, 0, 2880, 2160}},
        {"two 4K displays", {3840, 2160}, {3840, 2160}, 1.0, 1.0, {0, 0, 3840, 2160}},
        {"the operator's mode switched, the talent's not", {800, 600}, {3840, 2160}, 1.0, 3.6,
            {480, 0, 2880, 2160}},
        {"no frame yet", {0, 0}, {1920, 1080}, 1.0, 1.0, {}},
        {"no area", {800, 600}, {0, 0}, 1.0, 1.0, {}},
    };
    for (const FitCase &c : cases) {
        SCOPED_TRACE(c.name);
        const DevicePixels::Fit fit = DevicePixels::fit(c.frame, c.area, c.ratio);
        EXPECT_NEAR(fit.ratio, c.expectedRatio, 1e-9);
        EXPECT_EQ(fit.device, c.expectedDevice);
        // Never past the area's device pixels, and the frame's every logical
        // pixel has a device pixel behind it.
        EXPECT_TRUE(QRect(QPoint(), DevicePixels::span(c.area, c.ratio)).contains(fit.device)
            || fit.device.isEmpty());
        if (!fit.device.isEmpty()) {
            EXPECT_GE(DevicePixels::logicalSpan(fit.device.width(), fit.ratio), c.frame.width());
            EXPECT_GE(DevicePixels::logicalSpan(fit.device.height(), fit.ratio), c.frame.height());
        }
    }
}

// The operator's prompt window 800 x 600 on screen A; the talent's window
// on screen B, by default filling it (1280 x 1024), which shows the frame at
// 1.6 times, 1280 x 960 device pixels with bands of 32 rows above and below.
class TalentFrame : public Fixture
{
protected:
    struct Talent
    {
        const char *name;
        QRect window;
        qreal scale;
        QRect fitted;
    };
    static constexpr Talent WholeScreenB
        = {"larger: screen B whole", {1024, 0, 1280, 1024}, 1.6, {0, 32, 1280, 960}};
    static constexpr Talent Smaller
        = {"smaller: 700 x 500", {1124, 0, 700, 500}, 500.0 / 600.0, {16, 0, 667, 500}};

    void SetUp() override
    {
        Fixture::SetUp();
        KeyState::instance()->clearSeen();
        CV_Screen1 = 0;
        CV_Screen2 = 1;
        useTalent(WholeScreenB);
    }

    void TearDown() override
    {
        prompt2->setVisible(false);
        FUNCTIONS::ClearSlides();
        if (RE3_Edit *editor = RE3_Edit::existing())
            editor->close();
        QApplication::processEvents();
    }

    void useTalent(const Talent &talent)
    {
        m_talent = talent;
        prompt2->setBounds(talent.window);
        QApplication::processEvents();
        cover();
    }

    // A logical rectangle of the frame as the talent's device pixels.
    QRect onTalent(const QRect &logical) const
    {
        const auto edge = [this](int v) {
            return int(DevicePixels::edge(v, m_talent.scale));
        };
        return QRect(m_talent.fitted.x() + edge(logical.x()), m_talent.fitted.y() + edge(logical.y()),
            edge(logical.x() + logical.width()) - edge(logical.x()),
            edge(logical.y() + logical.height()) - edge(logical.y()));
    }

    // The talent's canvas with the layers of the frame painted, and the bands
    // around it painted Background when `bands`.
    QImage expectedTalent(const std::vector<std::pair<QRect, Color>> &layers, bool bands = false) const
    {
        QImage image = blank(m_talent.window.width(), m_talent.window.height());
        if (bands)
            paint(image, image.rect(), Background);
        for (const auto &[logical, color] : layers)
            paint(image, onTalent(logical).intersected(m_talent.fitted), color);
        return image;
    }

    Talent m_talent = WholeScreenB;
};

TEST_F(TalentFrame, TheSecondCanvasShowsTheFrameScaledAndCentred)
{
    struct Case
    {
        const char *name;
        bool mirrorH;
        bool mirrorV;
        int margin;
    };
    for (const Talent &talent : {WholeScreenB, Smaller}) {
        SCOPED_TRACE(talent.name);
        useTalent(talent);
        ASSERT_EQ(prompt2->CV_Canvas2()->fittedArea(), talent.fitted);
        CV_CurrSlide = 0;
        CV_CurrY = 300.0;
        std::vector<std::pair<QRect, Color>> layers;
        for (const Case &c :
            {Case {"no mirror", false, false, 0}, Case {"left-right, margin 20", true, false, 20},
                Case {"top-bottom", false, true, 0}, Case {"both mirrors", true, true, 10}}) {
            SCOPED_TRACE(c.name);
            cover();
            CV_Margin = c.margin;
            setScreens(true, c.mirrorH, c.mirrorV);
            // Slides drawn at the talent's scale, as the render draws list 2.
            const int w = 786 - c.margin;
            useSlides(5, w, 40);
            std::vector<PicturePtr> list2;
            for (int k = 0; k < 5; ++k) {
                auto picture = std::make_shared<Picture>(w, 40, 32, talent.scale);
                picture->image().fill(QColor::fromRgb(List2 + quint32(k)));
                list2.push_back(std::move(picture));
            }
            CV_Prompt_Slides2 = list2;
            FUNCTIONS::DrawSlides();

            const int x = c.mirrorH ? 800 - w - c.margin : c.margin;
            layers.clear();
            for (int k = 0; k < 5; ++k) {
                const int y = c.mirrorV ? 600 - (300 + 40 * k) - 40 : 300 + 40 * k;
                layers.push_back({QRect(x, y, w, 40), Color(List2 + quint32(k))});
            }
            // Beside, above, below, as the operator's frame has them.
            if (c.mirrorH) {
                layers.push_back({QRect(0, 0, 800 - w - c.margin, 600), Background});
                layers.push_back({QRect(800 - c.margin, 0, c.margin, 600), Background});
            } else {
                layers.push_back({QRect(c.margin + w, 0, 800 - c.margin - w, 600), Background});
                layers.push_back({QRect(0, 0, c.margin, 600), Background});
            }
            layers.push_back({c.mirrorV ? QRect(0, 300, 800, 300) : QRect(0, 0, 800, 300), Background});
            layers.push_back({c.mirrorV ? QRect(0, 0, 800, 100) : QRect(0, 500, 800, 100), Background});
            EXPECT_TRUE(sameColours(screen2(), expectedTalent(layers)));
        }

        // A paint of the window fills the bands around the frame too, and draws the frame again.
        cover();
        prompt2->setVisible(true);
        prompt2->CV_Canvas2()->refresh();
        ASSERT_TRUE(QTest::qWaitFor([&] { return pixel(screen2(), 0, 0) == Background; }, 5000));
        EXPECT_TRUE(sameColours(screen2(), expectedTalent(layers, true)));
        prompt2->setVisible(false);
    }
}

// The reading pointer on a talent's display about half the operator's size
// (a portrait display beside a landscape one), and larger: wherever the
// reading line falls, every line of every style keeps at least one device
// pixel, on the rows and columns where the frame's own edges put it.
TEST_F(TalentFrame, EveryPointerLineShowsAtTheTalentsScale)
{
    const QRect screenB(1024, 0, 1280, 1024);
    const QSize talents[] = {{450, 800}, {427, 320}, {400, 300}, {360, 900}, {1280, 1024}};
    const auto cueAt = [](const QImage &image, int x, int y) {
        return image.rect().contains(x, y) && pixel(image, x, y) == Cue;
    };
    // Cue pixels outside `area` (row by row: the canvases are large).
    const auto cueOutside = [](const QImage &image, const QRect &area) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                count += (row[x] & 0xFFFFFFu) == Cue.value && !area.contains(x, y);
        }
        return count;
    };
    setScreens(true, false, false);
    useSlides(5, 786, 40);
    for (const QSize &size : talents) {
        const DevicePixels::Fit fit = DevicePixels::fit(QSize(800, 600), size, 1.0);
        const Talent talent = {"", QRect(screenB.topLeft(), size), fit.ratio, fit.device};
        SCOPED_TRACE(
            testing::Message() << "talent " << size.width() << "x" << size.height() << " at " << fit.ratio);
        useTalent(talent);
        ASSERT_EQ(prompt2->CV_Canvas2()->fittedArea(), talent.fitted);
        // A line of one logical pixel is this many device rows at most.
        const int thickest = std::max(1, int(std::ceil(fit.ratio)));
        for (qint32 style = 1; style <= 8; ++style) {
            for (int readingLine = 300; readingLine < 316; ++readingLine) {
                // The moving styles at rest on the reading line, and half a line on.
                for (const int passed : {0, 20}) {
                    if (passed != 0 && style < 4)
                        continue;
                    SCOPED_TRACE(testing::Message() << "style " << style << ", reading line " << readingLine
                                                    << ", " << passed << " past it");
                    cover();
                    CV_Pointer = style;
                    CV_PromptPoint = readingLine;
                    CV_CurrY = readingLine - passed;
                    FUNCTIONS::DrawPointer();
                    const QImage talentShows = screen2();
                    const int y = readingLine - passed;
                    const int x = passed == 0 ? 0 : 400;
                    switch (style) {
                    case 1:
                    case 4:
                    case 8: {
                        const QRect outline
                            = onTalent(style == 8 ? QRect(x, y, 40, 40) : QRect(0, y, 800, 40))
                                  .intersected(talent.fitted);
                        for (int column = outline.left(); column <= outline.right(); ++column) {
                            ASSERT_TRUE(cueAt(talentShows, column, outline.top()))
                                << "top edge, column " << column;
                            ASSERT_TRUE(cueAt(talentShows, column, outline.bottom()))
                                << "bottom edge, column " << column;
                        }
                        for (int row = outline.top(); row <= outline.bottom(); ++row) {
                            ASSERT_TRUE(cueAt(talentShows, outline.left(), row)) << "left edge, row " << row;
                            ASSERT_TRUE(cueAt(talentShows, outline.right(), row))
                                << "right edge, row " << row;
                        }
                        EXPECT_FALSE(cueAt(talentShows, outline.center().x(), outline.top() + thickest));
                        EXPECT_FALSE(cueAt(talentShows, outline.center().x(), outline.bottom() - thickest));
                        EXPECT_EQ(cueOutside(talentShows, outline), 0);
                        break;
                    }
                    case 3:
                    case 6: {
                        // Along the band's lower edge, across the whole frame.
                        const int row = onTalent(QRect(0, y + 40, 1, 1)).top();
                        for (int column = talent.fitted.left(); column <= talent.fitted.right(); ++column)
                            ASSERT_TRUE(cueAt(talentShows, column, row)) << "column " << column;
                        EXPECT_EQ(cueOutside(talentShows,
                                      QRect(talent.fitted.left(), row, talent.fitted.width(), thickest)),
                            0);
                        break;
                    }
                    case 2:
                    case 5: {
                        const QRect corner = onTalent(QRect(0, y, 1, 1));
                        EXPECT_TRUE(cueAt(talentShows, corner.left(), corner.top())) << "the right angle";
                        EXPECT_EQ(
                            cueOutside(talentShows, onTalent(QRect(0, y, 11, 11)).adjusted(0, 0, 1, 1)), 0);
                        break;
                    }
                    case 7: {
                        const QRect ball = onTalent(QRect(x, y, 40, 40));
                        EXPECT_TRUE(ClosedOutline::isClosed(talentShows, Cue.value)) << "the ball has a gap";
                        EXPECT_EQ(cueOutside(talentShows, ball.adjusted(-1, -1, 1, 1)), 0);
                        break;
                    }
                    }
                }
            }
        }
    }
    CV_Pointer = 0;
}

// Paused, nothing draws a frame of its own accord: a change of how the
// talent's canvas fits the frame (the talent's window resized, or the
// operator's) repaints the talent's whole canvas at once, the bands around
// the frame too, and leaves nothing of the frame at the old fit.
TEST_F(TalentFrame, AChangeOfTheFitWhilePausedRepaintsTheTalentsWholeCanvas)
{
    setScreens(true, false, false);
    CV_JumpY = 0.0;
    // The pointer alone on the background, so every pixel is known.
    CV_CurrSlide = -1;
    CV_Pointer = 1;
    CV_SlideHeight = 40;
    // Off the middle, where the outlines at two fits do not overlap.
    CV_PromptPointIsCustom = true;
    CV_PromptPoint = 100;
    // The full outline of the reading band, at the fit, and nothing else.
    std::string fault;
    const auto showsTheOutline = [&] {
        const QImage talentShows = screen2();
        if (talentShows.size() != m_talent.window.size()) {
            fault = "the canvas is not the window's size";
            return false;
        }
        const QRect outline = onTalent(QRect(0, CV_PromptPoint, CV_PrompterWidth, CV_SlideHeight))
                                  .intersected(m_talent.fitted);
        for (const QPoint corner : {outline.topLeft(), outline.bottomRight()}) {
            if (pixel(talentShows, corner.x(), corner.y()) != Cue) {
                fault = "no outline at the fit";
                return false;
            }
        }
        for (int y = 0; y < talentShows.height(); ++y)
            for (int x = 0; x < talentShows.width(); ++x)
                if (!outline.contains(x, y) && pixel(talentShows, x, y) != Background) {
                    fault = QStringLiteral("%1 at %2, %3, outside the outline")
                                .arg(describe(pixel(talentShows, x, y)))
                                .arg(x)
                                .arg(y)
                                .toStdString();
                    return false;
                }
        fault.clear();
        return true;
    };
    prompt->setVisible(true);
    prompt2->setVisible(true);
    ASSERT_TRUE(QTest::qWaitFor(showsTheOutline, 10000)) << "at first: " << fault;

    // The talent's window made smaller, then larger again.
    for (const Talent &talent : {Smaller, WholeScreenB}) {
        SCOPED_TRACE(talent.name);
        prompt2->setBounds(talent.window);
        m_talent = talent;
        EXPECT_TRUE(QTest::qWaitFor(showsTheOutline, 10000)) << fault;
    }

    // The operator's window made smaller: the frame the talent's canvas fits shrinks.
    resize(*prompt, 700, 500);
    const DevicePixels::Fit fit = DevicePixels::fit(QSize(700, 500), m_talent.window.size(), 1.0);
    m_talent = {"after the operator's window", m_talent.window, fit.ratio, fit.device};
    ASSERT_EQ(QSize(CV_PrompterWidth, CV_PrompterHeight), QSize(700, 500));
    ASSERT_EQ(CV_PromptPoint, 100);
    EXPECT_TRUE(QTest::qWaitFor(showsTheOutline, 10000)) << "the operator's window made smaller: " << fault;

    prompt->setVisible(false);
    CV_Pointer = 0;
    CV_PromptPointIsCustom = false;
}

// A script rendered for two displays of different sizes: the talent's slides
// are the lines laid out as on the operator's display, drawn at the talent's
// scale, and its frame holds each of them whole inside the fitted area.
class TalentRender : public TalentFrame
{
protected:
    void SetUp() override
    {
        TalentFrame::SetUp();
        CV_FullScreen = true;
        CV_DualScreen = true;
        CV_FontName = u"Arial"_s;
        CV_FontSize = 40;
        CV_BGColor = Color(0x000000);
        CV_EditWinW = 580;
        CV_EditWinH = 400;
        field = RE3_Edit::instance().Prompt_Edit();
        resize(*prompt, 800, 600);
    }

    // Slide `block` of the script, drawn line by line at `ratio` as the renderer does.
    QImage reference(int block, qreal ratio) const
    {
        BlockPrinter printer(*field, CV_SlideWidth);
        QImage line(DevicePixels::span(CV_SlideWidth, ratio), DevicePixels::span(CV_SlideHeight, ratio),
            QImage::Format_RGB32);
        line.setDevicePixelRatio(ratio);
        {
            QPainter painter(&line);
            DevicePixels::scalePainter(painter, line);
            painter.fillRect(0, 0, CV_SlideWidth + 1, CV_SlideHeight + 1, QColor::fromRgb(CV_BGColor.value));
            printer.drawBlock(painter, block, 0, 0, CV_SlideHeight);
        }
        QImage slide(line.width(), DevicePixels::span(CV_ActualSlideHeight, ratio), QImage::Format_RGB32);
        slide.fill(QColor::fromRgb(CV_BGColor.value));
        for (int y = 0; y < std::min(slide.height(), line.height()); ++y)
            std::memcpy(slide.scanLine(y), line.constScanLine(y), size_t(line.width()) * 4);
        return slide.mirrored(CV_MirrorH, CV_MirrorV);
    }

    // The operator's prompt window and the display it stands on, and the
    // talent's window filling the other display.
    struct Arrangement
    {
        QRect prompt;
        qint32 screen1;
        Talent talent;
    };
    static constexpr Arrangement TalentLarger = {{0, 0, 800, 600}, 0, WholeScreenB};
    // The operator's display B whole (1280 x 1024), the talent's A (1024 x 768).
    static constexpr Arrangement TalentSmaller
        = {{1024, 0, 1280, 1024}, 1, {"smaller: screen A whole", {0, 0, 1024, 768}, 0.75, {32, 0, 960, 768}}};

    void expectHandOverShowsTheFrame();
    void expectTalentShowsTheFrame();

    void arrange(const Arrangement &a)
    {
        CV_Screen1 = a.screen1;
        CV_Screen2 = 1 - a.screen1;
        prompt->setBounds(a.prompt);
        useTalent(a.talent);
    }

    StyledTextField *field = nullptr;
};

TEST_F(TalentRender, EveryLineIsDrawnAtTheTalentsPixelsInsideTheFittedFrame)
{
    const QString script
        = u"The quick brown fox jumps over the lazy dog, and the talent reads every word "_s.repeated(3)
        + u"\nlast line"_s;
    for (const auto &[arrangement, mirror] : {std::pair(TalentLarger, false), std::pair(TalentLarger, true),
             std::pair(TalentSmaller, false), std::pair(TalentSmaller, true)}) {
        SCOPED_TRACE(arrangement.talent.name);
        SCOPED_TRACE(mirror ? "mirrored both ways" : "unmirrored");
        arrange(arrangement);
        setScreens(true, mirror, mirror);
        FUNCTIONS::UpdateFont();
        field->setText(script);
        ASSERT_TRUE(FUNCTIONS::RenderSlides());
        CV_JumpY = -1.0;
        ASSERT_GT(CV_NumSlides, 3);
        // Drawn at the talent's scale: each picture of list 2 is exactly the
        // line drawn at that ratio, not a stretched copy of list 1's.
        for (qint32 i = 0; i < CV_NumSlides; ++i) {
            SCOPED_TRACE(testing::Message() << "slide " << i);
            const PicturePtr slide = CV_Prompt_Slides2[size_t(i)];
            ASSERT_TRUE(slide);
            EXPECT_DOUBLE_EQ(slide->ratio(), m_talent.scale);
            EXPECT_TRUE(sameColours(std::as_const(*slide).image().convertToFormat(QImage::Format_RGB32),
                reference(i, m_talent.scale)));
        }

        // Frames at the start and part way down: every visible slide stands
        // where the operator's frame has it, times the scale, whole.
        // Frames at the start, part way down, after the jump to the end and
        // after a long scroll back from there.
        const std::function<void()> positions[] = {
            [] { FUNCTIONS::GotoStart(false); },
            [] {
                CV_CurrSlide = 1;
                CV_CurrY = -13.0;
            },
            [] { FUNCTIONS::GotoEnd(false); },
            [] {
                // Positive steps move back towards the start.
                for (int step = 0; step < 150; ++step)
                    FUNCTIONS::ScrollBy(0.7);
            },
        };
        for (const auto &position : positions) {
            cover();
            position();
            SCOPED_TRACE(testing::Message() << "slide " << CV_CurrSlide << " at " << CV_CurrY);
            FUNCTIONS::UpdatePromptScreen();
            const QImage talent = screen2();
            double top = CV_CurrY;
            for (qint32 i = CV_CurrSlide; top < CV_PrompterHeight && i < CV_NumSlides;
                 ++i, top += CV_ActualSlideHeight) {
                SCOPED_TRACE(testing::Message() << "slide " << i);
                const int logicalX = mirror ? CV_PrompterWidth - CV_SlideWidth - CV_Margin : CV_Margin;
                const int logicalY
                    = mirror ? integer(CV_PrompterHeight - top - CV_ActualSlideHeight) : integer(top);
                const QRect placed = onTalent(QRect(logicalX, logicalY, CV_SlideWidth, CV_ActualSlideHeight));
                const QRect shown = placed.intersected(m_talent.fitted);
                ASSERT_FALSE(shown.isEmpty());
                EXPECT_TRUE(sameColours(talent.copy(shown),
                    reference(i, m_talent.scale).copy(shown.translated(-placed.topLeft()))));
            }
        }
    }
}

// The talent's window ends up another size than the render foresaw (a window
// manager's say): the next frame has the second list drawn at the scale the
// window shows the frame, never a stretched picture.
TEST_F(TalentRender, ATalentWindowOfAnotherSizeGetsSlidesAtItsScale)
{
    setScreens(true, false, false);
    FUNCTIONS::UpdateFont();
    field->setText(u"The quick brown fox\njumps over\nthe lazy dog"_s);
    ASSERT_TRUE(FUNCTIONS::RenderSlides());
    CV_JumpY = -1.0;
    ASSERT_DOUBLE_EQ(CV_Prompt_Slides2[0]->ratio(), WholeScreenB.scale);

    useTalent(Smaller);
    CV_CurrSlide = 0;
    CV_CurrY = 0.0;
    FUNCTIONS::UpdatePromptScreen();
    ASSERT_EQ(CV_NumSlides2, CV_NumSlides);
    const QImage talent = screen2();
    for (qint32 i = 0; i < CV_NumSlides; ++i) {
        SCOPED_TRACE(testing::Message() << "slide " << i);
        EXPECT_DOUBLE_EQ(CV_Prompt_Slides2[size_t(i)]->ratio(), Smaller.scale);
        const QRect placed
            = onTalent(QRect(CV_Margin, i * CV_ActualSlideHeight, CV_SlideWidth, CV_ActualSlideHeight));
        const QRect shown = placed.intersected(Smaller.fitted);
        EXPECT_TRUE(sameColours(
            talent.copy(shown), reference(i, Smaller.scale).copy(shown.translated(-placed.topLeft()))));
    }
}

TEST_F(TalentRender, ThroughTheHandOverTheTalentsWindowFillsItsDisplayWithTheFrame)
{
    for (const Arrangement &arrangement : {TalentLarger, TalentSmaller}) {
        SCOPED_TRACE(arrangement.talent.name);
        arrange(arrangement);
        expectHandOverShowsTheFrame();
        prompt->setVisible(false);
        prompt2->setVisible(false);
        FUNCTIONS::ClearSlides();
        QApplication::processEvents();
    }
}

void TalentRender::expectHandOverShowsTheFrame()
{
    setScreens(true, false, false);
    FUNCTIONS::UpdateFont();
    field->setText(u"First line of the script\nSecond line"_s);
    FUNCTIONS::ShowPrompt();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return prompt2->isVisible() && prompt2->geometry() == Screens::bounds(CV_Screen2); }, 5000));
    expectTalentShowsTheFrame();
}

void TalentRender::expectTalentShowsTheFrame()
{
    const QRect frame = m_talent.fitted;
    ASSERT_EQ(prompt2->CV_Canvas2()->fittedArea(), frame);
    CV_JumpY = -1.0;
    FUNCTIONS::UpdatePromptScreen();
    // Let the window's own paints run: they leave the frame as the composer drew it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pixel(screen2(), 0, 0) == CV_BGColor; }, 5000));
    const QImage talent = screen2();
    // The band around the frame is background; the text's ink lies in the
    // frame, scaled with it: the first line's ink on the talent's display is
    // the operator's at the talent's scale.
    const QRect ink1 = inkBounds(screen1());
    ASSERT_FALSE(ink1.isEmpty());
    const QRect ink2 = inkBounds(talent);
    ASSERT_TRUE(frame.contains(ink2));
    const qreal scale = m_talent.scale;
    EXPECT_NEAR(ink2.width(), ink1.width() * scale, 3.0 + ink1.width() * 0.02);
    EXPECT_NEAR(ink2.left(), frame.x() + ink1.left() * scale, 2.0);
    EXPECT_NEAR(ink2.top(), frame.y() + ink1.top() * scale, 2.0);
}

// The talent's window follows its display while prompting: a window
// manager that moves it onto the operator's display, and a change of the
// display's mode to a smaller or a larger one, bring it back covering the
// display, the frame fitted anew. (Offscreen, Qt's screen takes the new
// bounds, its platform screen keeps the old ones.)
TEST_F(TalentRender, TheTalentsWindowFollowsItsDisplay)
{
    QScreen *screenB = Screens::screen(1);
    ASSERT_NE(screenB, nullptr);
    const QRect boundsB = screenB->geometry();
    const std::shared_ptr<void> restore(nullptr, [&](void *) {
        WindowSystemInput::changeScreenBounds(screenB, boundsB);
        prompt2->setVisible(false);
        QApplication::processEvents();
    });
    arrange(TalentLarger);
    ASSERT_NO_FATAL_FAILURE(expectHandOverShowsTheFrame());

    WindowSystemInput::moveByTheWindowManager(*prompt2, QPoint(100, 100));
    ASSERT_EQ(prompt2->geometry().topLeft(), QPoint(100, 100))
        << "the window manager's move did not reach the window";
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompt2->geometry() == boundsB; }, 5000))
        << "moved onto the operator's display, the window stays at " << prompt2->geometry().x() << ","
        << prompt2->geometry().y();
    ASSERT_NO_FATAL_FAILURE(expectTalentShowsTheFrame());

    const Talent modes[] = {
        {"a smaller mode, 1024 x 768", {1024, 0, 1024, 768}, 1.28, {0, 0, 1024, 768}},
        {"a larger mode, 1600 x 900", {1024, 0, 1600, 900}, 1.5, {200, 0, 1200, 900}},
    };
    for (const Talent &mode : modes) {
        SCOPED_TRACE(mode.name);
        WindowSystemInput::changeScreenBounds(screenB, mode.window);
        ASSERT_EQ(Screens::bounds(1), mode.window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return prompt2->geometry() == mode.window; }, 5000))
            << "the window stays " << prompt2->width() << "x" << prompt2->height();
        m_talent = mode;
        // The window's own paint draws the frame anew, the bands around it
        // too: nothing is left of the frame at the old fit.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QRect ink = inkBounds(screen2());
                return !ink.isEmpty() && mode.fitted.contains(ink);
            },
            5000));
        ASSERT_NO_FATAL_FAILURE(expectTalentShowsTheFrame());
    }
}

} // namespace
