// Every slide the prompt shows is, pixel for pixel, the slide a render that
// draws each wrapped line in turn would make: a line picture filled with the
// background and the line drawn into it, copied into a slide of the pitch's
// height over background, mirrored as its screen wants. The reference here
// draws that way itself, independently of the renderer, for a table of
// scripts and settings; the renderer's slides, and what the frames put on
// both canvases at several positions, must match it.

#include "promptcanvas.h"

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

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

using namespace PromptCanvas;
using namespace Qt::StringLiterals;
using namespace VARS;

namespace {

// Slides of one list as a line-by-line render draws them.
class Reference
{
public:
    Reference(StyledTextField &field, qreal ratio, bool mirrored)
        : m_printer(field, CV_SlideWidth)
        , m_ratio(ratio)
        , m_mirrored(mirrored)
    { }

    int count() const { return m_printer.blockCount(); }

    QImage slide(int block) const
    {
        QImage line(DevicePixels::span(CV_SlideWidth, m_ratio), DevicePixels::span(CV_SlideHeight, m_ratio),
            QImage::Format_RGB32);
        line.setDevicePixelRatio(m_ratio);
        const QColor background = QColor::fromRgb(CV_BGColor.value);
        {
            QPainter painter(&line);
            painter.fillRect(0, 0, CV_SlideWidth + 1, CV_SlideHeight + 1, background);
            m_printer.drawBlock(painter, block, 0, 0, CV_SlideHeight);
        }
        const int slideRows = DevicePixels::span(CV_ActualSlideHeight, m_ratio);
        QImage slide(line.width(), slideRows, QImage::Format_RGB32);
        slide.fill(background);
        for (int y = 0; y < std::min(slideRows, line.height()); ++y)
            std::memcpy(slide.scanLine(y), line.constScanLine(y), size_t(line.width()) * 4);
        return m_mirrored ? slide.mirrored(CV_MirrorH, CV_MirrorV) : slide;
    }

    std::vector<QImage> all() const
    {
        std::vector<QImage> slides;
        for (int block = 0; block < count(); ++block)
            slides.push_back(slide(block));
        return slides;
    }

private:
    BlockPrinter m_printer;
    qreal m_ratio;
    bool m_mirrored;
};

std::vector<QImage> referenceSlides(StyledTextField &field, qreal ratio, bool mirrored)
{
    return Reference(field, ratio, mirrored).all();
}

QImage deviceImage(const PicturePtr &picture)
{
    if (!picture)
        return {};
    return std::as_const(*picture).image().convertToFormat(QImage::Format_RGB32);
}

struct Script
{
    const char *name;
    QString text;
    std::function<void(StyledTextField &)> style; // applied after the text is set
    double spacing = 1.0;
    int leading = 0;
    int margin = 0;
    bool mirrorH = false;
    bool mirrorV = false;
    bool dual = false;
    Color background = Color(0x000000);
};

// Styles a run of characters.
std::function<void(StyledTextField &)> styled(
    int start, int length, std::function<void(StyledTextField &)> change)
{
    return [=](StyledTextField &field) {
        field.setSelectionStart(start);
        field.setSelectionLength(length);
        change(field);
        field.setSelectionStart(0);
        field.setSelectionLength(0);
    };
}

const QString Wrapping = u"Words that wrap across the field more than once, "_s.repeated(4);

class SlidePixelsTest : public Fixture
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        KeyState::instance()->clearSeen();
        CV_FullScreen = false;
        CV_EditWinW = 580; // the field is 560 wide
        CV_EditWinH = 400;
        CV_FontName = u"Arial"_s;
        CV_FontSize = 28;
        CV_Screen1 = 0;
        CV_Screen2 = 1;
        field = RE3_Edit::instance().Prompt_Edit();
        // The editor puts the prompt window on its own rectangle: both prompt
        // windows the same size again, as the hand-over makes them.
        resize(*prompt, 800, 600);
    }

    void TearDown() override
    {
        FUNCTIONS::ClearSlides();
        if (RE3_Edit *editor = RE3_Edit::existing())
            editor->close();
        QApplication::processEvents();
    }

    void renderScript(const Script &s)
    {
        CV_Spacing = s.spacing;
        CV_Leading = s.leading;
        CV_Margin = s.margin;
        CV_BGColor = s.background;
        setScreens(s.dual, s.mirrorH, s.mirrorV);
        FUNCTIONS::UpdateFont();
        field->setText(s.text);
        if (s.style)
            s.style(*field);
        ASSERT_TRUE(FUNCTIONS::RenderSlides());
        // Moving, so no control panel lies over the slides.
        CV_JumpY = -1.0;
    }

    // The visible slides of the frame at the current position, on one screen,
    // against the reference slides placed as that screen places them.
    void expectFrameShows(const QImage &surface, const std::vector<QImage> &reference, bool mirrored)
    {
        expectFrameShows(
            surface, qint32(reference.size()), [&](qint32 i) { return reference[size_t(i)]; }, mirrored);
    }

    void expectFrameShows(
        const QImage &surface, qint32 count, const std::function<QImage(qint32)> &reference, bool mirrored)
    {
        const int pw = CV_PrompterWidth;
        const int ph = CV_PrompterHeight;
        double y = CV_CurrY;
        for (qint32 i = CV_CurrSlide; y < ph && i < count; ++i, y += CV_ActualSlideHeight) {
            SCOPED_TRACE(testing::Message() << "slide " << i << " at " << y);
            const int w = CV_SlideWidth;
            const int h = CV_ActualSlideHeight;
            const int x = mirrored && CV_MirrorH ? pw - w - CV_Margin : CV_Margin;
            const int top = mirrored && CV_MirrorV ? integer(ph - y - h) : integer(y);
            const QRect placed(x, top, w, h);
            const QRect shown = placed.intersected(surface.rect());
            if (shown.isEmpty())
                continue;
            EXPECT_TRUE(sameColours(surface.copy(shown), reference(i).copy(shown.translated(-x, -top))));
        }
    }

    // Every slide whose rows reach into the canvas at the current position.
    static std::vector<qint32> visibleSlides()
    {
        std::vector<qint32> visible;
        double y = CV_CurrY;
        for (qint32 i = CV_CurrSlide; i >= 0 && y < CV_PrompterHeight && i < CV_NumSlides;
             ++i, y += CV_ActualSlideHeight)
            if (y + CV_ActualSlideHeight > 0)
                visible.push_back(i);
        return visible;
    }

    StyledTextField *field = nullptr;
};

QString longScript(int lines)
{
    QStringList list;
    for (int i = 1; i <= lines; ++i)
        list << (i % 50 == 0 ? u"* Line %1: a cue point"_s : u"Line %1: the quick brown fox"_s).arg(i);
    return list.join(u'\n');
}

TEST_F(SlidePixelsTest, SlidesAndFramesMatchALineByLineRender)
{
    const QString numbered = u"first line\nsecond line\n\n\nafter two empty lines\nlast line"_s;
    const Script scripts[] = {
        {"plain lines", numbered, nullptr},
        {"wrapped paragraphs", Wrapping + u"\n\n"_s + Wrapping, nullptr},
        {"bold, italic and underlined runs", numbered,
            [](StyledTextField &f) {
                styled(0, 5, [](StyledTextField &g) { g.toggleSelectionBold(); })(f);
                styled(6, 6, [](StyledTextField &g) { g.toggleSelectionItalic(); })(f);
                styled(13, 4, [](StyledTextField &g) { g.toggleSelectionUnderline(); })(f);
            }},
        {"coloured runs", numbered,
            styled(3, 12, [](StyledTextField &g) { g.setSelectionTextColor(Color(0xFF0000)); })},
        {"coloured background", numbered, nullptr, 1.0, 0, 0, false, false, false, Color(0x203040)},
        {"wide spacing", numbered, nullptr, 2.5},
        {"narrow spacing", numbered, nullptr, 0.6},
        {"leading", numbered, nullptr, 1.5, 6},
        {"margin", numbered, nullptr, 1.0, 0, 30},
        {"mirrored left-right", numbered, nullptr, 1.5, 0, 20, true, false},
        {"mirrored top-bottom", numbered, nullptr, 1.5, 0, 0, false, true},
        {"both mirrors", Wrapping, nullptr, 1.0, 0, 10, true, true},
        {"dual, no mirror", numbered, nullptr, 1.0, 0, 0, false, false, true},
        {"dual, both mirrors", Wrapping + u"\n"_s + numbered, nullptr, 1.5, 0, 10, true, true, true},
        {"last line ends the text", u"one\ntwo\n"_s, nullptr},
        {"only empty lines", u"\n\n\n"_s, nullptr},
        {"one line", u"single"_s, nullptr},
    };
    for (const Script &s : scripts) {
        SCOPED_TRACE(s.name);
        renderScript(s);
        if (HasFatalFailure())
            return;
        const qreal ratio1 = Screens::ratio(Screens::indexFor(prompt->geometry()));
        const std::vector<QImage> list1 = referenceSlides(*field, ratio1, !s.dual);
        std::vector<QImage> list2;
        if (s.dual)
            list2 = referenceSlides(*field, Screens::ratio(CV_Screen2), true);
        ASSERT_EQ(CV_NumSlides, qint32(list1.size()));
        ASSERT_EQ(CV_NumSlides2, CV_NumSlides);

        for (size_t i = 0; i < list1.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "slide " << i);
            EXPECT_TRUE(sameColours(deviceImage(CV_Prompt_Slides[i]), list1[i]));
            if (s.dual) {
                EXPECT_TRUE(sameColours(deviceImage(CV_Prompt_Slides2[i]), list2[i]));
                // Unmirrored at one ratio, both screens show one picture, held once.
                const bool shared = !s.mirrorH && !s.mirrorV && Screens::ratio(CV_Screen2) == ratio1;
                EXPECT_EQ(CV_Prompt_Slides[i] == CV_Prompt_Slides2[i], shared);
            }
        }

        // The start, a slide partly above the top edge, and the end.
        const std::function<void()> positions[] = {
            [] { FUNCTIONS::GotoStart(false); },
            [&] {
                CV_CurrSlide = qint32(list1.size()) / 2;
                CV_CurrY = -CV_ActualSlideHeight / 3.0;
            },
            [] { FUNCTIONS::GotoEnd(false); },
        };
        for (const auto &position : positions) {
            cover();
            position();
            FUNCTIONS::UpdatePromptScreen();
            QApplication::processEvents();
            {
                SCOPED_TRACE("screen 1");
                expectFrameShows(screen1(), list1, !s.dual);
            }
            if (s.dual) {
                SCOPED_TRACE("screen 2");
                expectFrameShows(screen2(), list2, true);
            }
        }
    }
}

// A long script: the lists keep about a screenful of pictures however far
// the prompt moves, and every frame after a jump or a step shows the right
// slides, drawn when they were needed or ahead of it.
TEST_F(SlidePixelsTest, LongScriptKeepsAFewScreenfulsAndFramesStayExact)
{
    constexpr int Lines = 10000;
    renderScript({"long, dual, both mirrors", longScript(Lines), nullptr, 1.0, 0, 10, true, true, true});
    ASSERT_EQ(CV_NumSlides, Lines);
    const Reference list1(*field, 1.0, false);
    const Reference list2(*field, 1.0, true);
    // The tallest screen here is 1024 pixels high; the slides the start and
    // the end positions show, and those of the cue points on either side
    // (a screenful each, the one line less), are kept besides.
    const qsizetype ends = qsizetype(std::ceil(double(CV_PrompterHeight - CV_PromptPoint) / CV_ActualSlideHeight))
        + CV_PromptPoint / CV_ActualSlideHeight + 2;
    const qsizetype cues = 2 * (ends - 1);
    const qsizetype bound = std::max<qsizetype>(1024 / CV_ActualSlideHeight + 2 + SlideStore::Ahead, 8) + ends + cues;

    const auto checkFrame = [&](const char *where) {
        SCOPED_TRACE(where);
        QApplication::processEvents();
        for (const SlideStore *list : {&CV_Prompt_Slides, &CV_Prompt_Slides2}) {
            EXPECT_LE(list->heldCount(), list->capacity());
            EXPECT_LE(list->capacity(), bound);
        }
        for (qint32 i : visibleSlides()) {
            EXPECT_TRUE(CV_Prompt_Slides.isReady(size_t(i))) << "slide " << i;
            EXPECT_TRUE(CV_Prompt_Slides2.isReady(size_t(i))) << "slide " << i;
        }
        expectFrameShows(
            screen1(), CV_NumSlides, [&](qint32 i) { return list1.slide(i); }, false);
        expectFrameShows(
            screen2(), CV_NumSlides, [&](qint32 i) { return list2.slide(i); }, true);
    };

    FUNCTIONS::GotoEnd(false);
    checkFrame("at the end");
    CV_CurrSlide = Lines / 2 + 1;
    CV_CurrY = 0;
    FUNCTIONS::NextCuePoint();
    checkFrame("after the next cue point");
    FUNCTIONS::GotoStart(false);
    checkFrame("at the start");

    // Scrolling forward: each step's new slide was drawn ahead, while idle.
    FUNCTIONS::GotoStart(false);
    CV_CurrY = 0;
    FUNCTIONS::UpdatePromptScreen();
    const qsizetype lateBefore = CV_Prompt_Slides.lateDraws();
    for (int step = 0; step < 40; ++step) {
        QApplication::processEvents();
        FUNCTIONS::ScrollBy(-CV_ActualSlideHeight / 2.0);
        FUNCTIONS::UpdatePromptScreen();
    }
    EXPECT_EQ(CV_Prompt_Slides.lateDraws(), lateBefore);
    checkFrame("after scrolling forward");
}

// Jumps to the end, the start and the cue points on either side land at
// once: their frames draw no slide that was not ready, and show the right ones.
TEST_F(SlidePixelsTest, JumpsFindTheirSlidesReady)
{
    constexpr int Lines = 2000;
    // As tall as the tallest screen: the lists keep no more than a frame of it needs.
    resize(*prompt, 1280, 1024);
    renderScript({"long", longScript(Lines), nullptr, 1.0, 0, 10, false, false, false});
    ASSERT_EQ(CV_NumSlides, Lines);
    ASSERT_EQ(CV_PrompterHeight, 1024);
    const Reference list(*field, 1.0, false);
    // While prompting from the middle, idle for as long as it takes to draw
    // what is asked for: then the frame at rest there has its slides too
    // (what the last place kept and no longer keeps must not have pushed
    // them out).
    const auto idleInTheMiddle = [] {
        CV_CurrSlide = Lines / 2 + 1;
        CV_CurrY = 0;
        FUNCTIONS::UpdatePromptScreen();
        for (int turn = 0; turn < 100; ++turn)
            QApplication::processEvents();
        for (qint32 i : visibleSlides())
            EXPECT_TRUE(CV_Prompt_Slides.isReady(size_t(i))) << "slide " << i;
    };
    struct Jump
    {
        const char *name;
        std::function<void()> go;
        qint32 lands;
    };
    // A cue point opens every 50th line; the middle is line 1001.
    const Jump jumps[] = {
        // A jump to a line draws a frame at the start on its way (its step stops the scroll).
        {"to the next cue point", [] { FUNCTIONS::NextCuePoint(); }, 1049},
        {"to the previous cue point", [] { FUNCTIONS::PrevCuePoint(); }, 999},
        {"to the end", [] { FUNCTIONS::GotoEnd(true); }, Lines - 1},
        {"to the start", [] { FUNCTIONS::GotoStart(true); }, 0},
    };
    for (const Jump &jump : jumps) {
        SCOPED_TRACE(jump.name);
        idleInTheMiddle();
        // At rest, where a jump to a line stops the scroll on its way.
        CV_JumpY = 0.0;
        const qsizetype late = CV_Prompt_Slides.lateDraws();
        jump.go();
        EXPECT_EQ(FUNCTIONS::CurrLine(), jump.lands);
        EXPECT_EQ(CV_Prompt_Slides.lateDraws() - late, 0);
        // The same frame without the control panel over it.
        CV_JumpY = -1.0;
        FUNCTIONS::UpdatePromptScreen();
        QApplication::processEvents();
        expectFrameShows(
            screen1(), CV_NumSlides, [&](qint32 i) { return list.slide(i); }, false);
        // A while where it landed: the slides kept for jumps from there are drawn.
        for (int turn = 0; turn < 100; ++turn)
            QApplication::processEvents();
    }
}

} // namespace
