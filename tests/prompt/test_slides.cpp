// The slide renderer: one slide per wrapped line of the editor's field, their
// geometry and pixels, mirroring on one and two screens, the counts, the
// Escape abort, and the in-place picture mirror.

#include "../support/eventcounter.h"
#include "../support/windowsysteminput.h"
#include "core/conversions.h"
#include "core/picturecatalogue.h"
#include "core/vars.h"
#include "editor/re3_edit.h"
#include "panel/panelfunctions.h"
#include "platform/canvas.h"
#include "platform/cooperative.h"
#include "platform/keystate.h"
#include "platform/picture.h"
#include "platform/progressbar.h"
#include "platform/styledtextfield.h"
#include "prompt/promptfunctions.h"
#include "prompt/re3_prompt.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace VARS;

namespace {

// Pixel size of the prompt font that SetUp puts in CV_FontSize; textHeight measures the line
// spacing at this size, and the slide heights the tests expect are built on it.
constexpr int FontSize = 20;
constexpr quint32 Background = 0xFF000000u; // CV_BGColor black; the text is white

QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << u"Line %1"_s.arg(i);
    return lines.join(u'\n');
}

// Right-most column with ink in rows [top, bottom), or -1.
int inkRight(const Picture &picture, int top, int bottom)
{
    // Starting at -1 means a band with no ink reports -1, which is what hasInk turns into false.
    int right = -1;
    // The rows are clamped to [0, height), so callers may pass a bottom past the picture or a
    // negative top; a band left empty after clamping reports -1.
    for (int y = std::max(top, 0); y < std::min(bottom, picture.height()); ++y) {
        // Each pixel is compared as a whole 32-bit word with Background, alpha included, so any
        // pixel not exactly opaque black, even a faint anti-aliased edge, counts as ink.
        const quint32 *row = picture.constScanLine(y);
        for (int x = 0; x < picture.width(); ++x)
            if (row[x] != Background)
                right = std::max(right, x);
    }
    return right;
}

bool hasInk(const Picture &picture, int top, int bottom)
{
    return inkRight(picture, top, bottom) >= 0;
}

// Each picture's image is deep-copied, so later renders, mirrors or ClearSlides that change or
// drop the pictures leave the saved list as it was; the comparisons against plain and full depend
// on this.
std::vector<QImage> images(const SlideStore &pictures)
{
    std::vector<QImage> copies;
    for (const PicturePtr &picture : pictures)
        copies.push_back(std::as_const(*picture).image().copy());
    return copies;
}

// Every test resets the globals to a known prompt setup and fetches the editor's field afresh, so
// nothing carries over from the previous test's render.
class SlidesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The editor left by an earlier test is closed before the globals are reset, so the values
        // set below, not the last test's, are the ones in force.
        closeEditor();
        VARS::initialise();
        KeyState::instance()->clearSeen();
        CV_FullScreen = false;
        CV_Margin = 10;
        CV_EditWinW = 580; // the field is 560 wide
        CV_EditWinH = 400;
        CV_DualScreen = false;
        CV_Spacing = 1.0;
        CV_Leading = 0;
        CV_FontName = u"Arial"_s;
        CV_FontSize = FontSize;
        // Black background, matching Background, so inkRight counts only what the white text puts
        // down.
        CV_BGColor = Color(0x000000);

        editor = &RE3_Edit::instance();
        field = editor->Prompt_Edit();
        CV_CurrY = CV_PromptPoint;
        // The field and the prompt window's surface take the prompt font.
        FUNCTIONS::UpdateFont();
    }

    // Escape is released first so that a test failing between press and release does not leave the
    // key held; a render that starts with Escape held aborts, as EscapeHeldAtTheStart shows.
    void TearDown() override
    {
        releaseEscape();
        FUNCTIONS::ClearSlides();
        closeEditor();
    }

    static void closeEditor()
    {
        if (RE3_Edit *old = RE3_Edit::existing())
            old->close();
        // Runs pending events so the editor's close takes effect before the caller goes on.
        QApplication::processEvents();
    }

    // The key state sees key events sent to any widget of the application.
    void pressEscape() { QTest::keyPress(&keyTarget, Qt::Key_Escape); }
    void releaseEscape() { QTest::keyRelease(&keyTarget, Qt::Key_Escape); }

    // Lets the renderer's first yield run pending timers: yields run the
    // events at most once every few ms, and once that much time has passed
    // since the last, the next one runs, however loaded the machine.
    static void waitForYield() { QThread::msleep(10); }

    // Reads CV_FontName and CV_FontSize at call time, so after changing the size it must be called
    // again; tests compare CV_SlideHeight with this value plus the extra pixels.
    int textHeight() const
    {
        QFont font(CV_FontName);
        font.setPixelSize(CV_FontSize);
        return QFontMetrics(font).lineSpacing();
    }

    RE3_Edit *editor = nullptr;
    StyledTextField *field = nullptr;
    // Never shown; it only receives the synthetic Escape press and release.
    QWidget keyTarget;
};

struct CountCase
{
    const char *name;
    QString text;
    // Expected line count of the field; the -1 cases depend on font and width, so only wrapping is
    // checked for them.
    int lines; // -1: only as the field wraps it
};

// Each case renders and checks that slide count, second count and store size all equal the field's
// line count; a trailing line end adds an empty last line, so "a\nb\n" gives 3 and "\n" gives 2.
TEST_F(SlidesTest, OneSlidePerWrappedLineOfTheField)
{
    const QString longParagraph = u"Words that wrap across the field several times over "_s.repeated(6);
    const CountCase cases[] = {
        {"one line", u"Hello"_s, 1},
        {"hard breaks", u"a\nb\nc"_s, 3},
        {"empty lines", u"a\n\n\nb"_s, 4},
        {"trailing line end", u"a\nb\n"_s, 3},
        {"only a line end", u"\n"_s, 2},
        {"soft breaks", longParagraph, -1},
        {"soft and hard", longParagraph + u"\n\nend\n"_s + longParagraph, -1},
    };
    for (const CountCase &c : cases) {
        SCOPED_TRACE(c.name);
        field->setText(c.text);
        ASSERT_TRUE(FUNCTIONS::RenderSlides());
        if (c.lines >= 0)
            EXPECT_EQ(field->lineCount(), c.lines);
        else
            EXPECT_GT(field->lineCount(), 3);
        EXPECT_EQ(CV_NumSlides, field->lineCount());
        EXPECT_EQ(CV_NumSlides2, CV_NumSlides);
        EXPECT_EQ(qint32(CV_Prompt_Slides.size()), CV_NumSlides);
    }
}

// Two lines are rendered first, so the empty render must clear an existing set rather than start
// from nothing; CV_CurrSlide then holds -1.
TEST_F(SlidesTest, EmptyTextGivesNoSlides)
{
    field->setText(u"one\ntwo"_s);
    ASSERT_TRUE(FUNCTIONS::RenderSlides());
    field->setText(QString());
    EXPECT_TRUE(FUNCTIONS::RenderSlides());
    EXPECT_EQ(CV_NumSlides, 0);
    EXPECT_EQ(CV_NumSlides2, 0);
    EXPECT_TRUE(CV_Prompt_Slides.empty());
    EXPECT_EQ(CV_CurrSlide, -1);
}

struct SizeCase
{
    double spacing;
    int leading;
};

TEST_F(SlidesTest, SlideSizeFollowsFieldWidthLineHeightAndSpacing)
{
    field->setText(u"first\n\nthird"_s);
    // The cases include spacing below 1, a negative leading and leading with half spacing, so the
    // slide may be shorter than the line.
    const SizeCase cases[] = {{0.5, 0}, {1.0, 0}, {1.5, 0}, {3.0, 0}, {1.0, 7}, {1.5, -3}, {0.5, 5}};
    for (const SizeCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "spacing " << c.spacing << " leading " << c.leading);
        CV_Spacing = c.spacing;
        CV_Leading = c.leading;
        ASSERT_TRUE(FUNCTIONS::RenderSlides());
        // 20 / 30 rounds up to 1, plus one pixel.
        const int slideHeight = textHeight() + 2 + c.leading;
        EXPECT_EQ(CV_SlideHeight, slideHeight);
        // The shown slide height is the line's height scaled by spacing and rounded by integer():
        // a line height of 22 at spacing 1.5 gives 33 rows.
        EXPECT_EQ(CV_ActualSlideHeight, integer(slideHeight * c.spacing));
        // This and AFieldTooNarrowForSlides (width 10 gives -4) both fit a slide 14 pixels
        // narrower than the field: 560 - 14 = 546.
        EXPECT_EQ(CV_SlideWidth, 546);
        ASSERT_EQ(CV_NumSlides, 3);
        for (const PicturePtr &slide : CV_Prompt_Slides) {
            EXPECT_EQ(slide->width(), 546);
            EXPECT_EQ(slide->height(), CV_ActualSlideHeight);
            EXPECT_TRUE(slide->isOpaque()); // drawn onto the canvas by row copies
        }
    }
}

TEST_F(SlidesTest, ExtraPixelsGrowWithTheFontSize)
{
    field->setText(u"x"_s);
    // The extras match ceil(size / 30) + 1: size 30 gives 1 + 1 = 2, 31 gives 2 + 1 = 3, and 100
    // gives 4 + 1 = 5.
    const std::pair<int, int> cases[] = {{30, 2}, {31, 3}, {100, 5}};
    for (const auto &[size, extra] : cases) {
        SCOPED_TRACE(size);
        CV_FontSize = size;
        // The new size must reach the field and surface before the render measures lines, as SetUp
        // notes.
        FUNCTIONS::UpdateFont();
        ASSERT_TRUE(FUNCTIONS::RenderSlides());
        EXPECT_EQ(CV_SlideHeight - textHeight(), extra);
    }
}

TEST_F(SlidesTest, EachSlideHoldsItsLineAtTheTopAndBackgroundBelow)
{
    // Lines of growing length, so each slide's ink tells which line it holds.
    field->setText(u"I\nII\n\nIIIIII\nIIIIIIIIIIII"_s);
    // Spacing 3 leaves two line heights of rows under each line, which must hold only background.
    CV_Spacing = 3.0;
    ASSERT_TRUE(FUNCTIONS::RenderSlides());
    ASSERT_EQ(CV_NumSlides, 5);
    std::vector<int> rights;
    for (const PicturePtr &slide : CV_Prompt_Slides) {
        // The band [0, CV_SlideHeight) is where the line is drawn; the rows from CV_SlideHeight to
        // the slide's height are checked for no ink.
        rights.push_back(inkRight(*slide, 0, CV_SlideHeight));
        EXPECT_FALSE(hasInk(*slide, CV_SlideHeight, slide->height()));
        EXPECT_EQ(slide->pixel(slide->width() - 1, slide->height() - 1), CV_BGColor);
    }
    EXPECT_LT(0, rights[0]);
    EXPECT_LT(rights[0], rights[1]);
    EXPECT_EQ(rights[2], -1); // the empty line
    EXPECT_LT(rights[1], rights[3]);
    EXPECT_LT(rights[3], rights[4]);
}

// At spacing 0.5 the slide is the top half of the full slide, pixel for pixel: the line is cut,
// not scaled.
TEST_F(SlidesTest, HalfSpacingCutsTheLineOff)
{
    field->setText(u"Tall glyphs gjpqy"_s);
    CV_Spacing = 1.0;
    ASSERT_TRUE(FUNCTIONS::RenderSlides());
    // Copied before the second render replaces the pictures.
    const QImage full = images(CV_Prompt_Slides).front();
    CV_Spacing = 0.5;
    ASSERT_TRUE(FUNCTIONS::RenderSlides());
    const QImage half = std::as_const(*CV_Prompt_Slides.front()).image();
    ASSERT_EQ(half.height(), integer(CV_SlideHeight * 0.5));
    EXPECT_EQ(half, full.copy(0, 0, full.width(), half.height()));
}

struct MirrorCase
{
    bool dual;
    bool mirrorH;
    bool mirrorV;
};

TEST_F(SlidesTest, MirroringOnOneAndTwoScreens)
{
    field->setText(u"Left edge\nmiddle line\n\nlast"_s);
    // The unmirrored single-screen render is the reference each case's pictures are compared with.
    ASSERT_TRUE(FUNCTIONS::RenderSlides());
    const std::vector<QImage> plain = images(CV_Prompt_Slides);

    const MirrorCase cases[] = {
        {false, false, false},
        {false, true, false},
        {false, false, true},
        {false, true, true},
        {true, false, false},
        {true, true, false},
        {true, false, true},
        {true, true, true},
    };
    for (const MirrorCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "dual " << c.dual << " H " << c.mirrorH << " V " << c.mirrorV);
        // A one-picture sentinel is put in the second list before each render, so single-screen
        // cases can show the render leaves it alone.
        const SlideStore before2 = std::vector<PicturePtr> {std::make_shared<Picture>(1, 1)};
        CV_Prompt_Slides2 = before2;
        CV_DualScreen = c.dual;
        CV_MirrorH = c.mirrorH;
        CV_MirrorV = c.mirrorV;
        ASSERT_TRUE(FUNCTIONS::RenderSlides());
        ASSERT_EQ(CV_Prompt_Slides.size(), plain.size());
        EXPECT_EQ(CV_NumSlides2, CV_NumSlides);
        const std::vector<QImage> list1 = images(CV_Prompt_Slides);
        // On one screen the first list carries the mirror; on two the first stays plain and only
        // the second is mirrored.
        if (!c.dual) {
            EXPECT_EQ(CV_Prompt_Slides2, before2); // untouched
            for (size_t i = 0; i < plain.size(); ++i)
                EXPECT_EQ(list1[i], plain[i].mirrored(c.mirrorH, c.mirrorV)) << "slide " << i;
            continue;
        }
        ASSERT_EQ(CV_Prompt_Slides2.size(), plain.size());
        const std::vector<QImage> list2 = images(CV_Prompt_Slides2);
        for (size_t i = 0; i < plain.size(); ++i) {
            EXPECT_EQ(list1[i], plain[i]) << "slide " << i;
            EXPECT_EQ(list2[i], plain[i].mirrored(c.mirrorH, c.mirrorV)) << "slide " << i;
            // One picture for both screens where they show the same pixels.
            EXPECT_EQ(CV_Prompt_Slides[i] == CV_Prompt_Slides2[i], !c.mirrorH && !c.mirrorV);
        }
    }
}

TEST_F(SlidesTest, CountsAreZeroWhileRenderingAndTheBarsShow)
{
    field->setText(numberedLines(40));
    ASSERT_TRUE(FUNCTIONS::RenderSlides());
    // Kept to show the old list is still in place while the new one is being built.
    const SlideStore previous = CV_Prompt_Slides;

    struct Seen
    {
        qint32 numSlides = -1;
        qint32 numSlides2 = -1;
        bool oldListKept = false;
        bool barsShown = false;
        bool panelEnabled = true;
    } seen;
    // The zero-delay timer fires only once the render yields to the event loop, so it records the
    // state mid-render: counts at zero, old list kept, both bars shown, panel disabled.
    QTimer::singleShot(0, editor, [&] {
        seen = {CV_NumSlides, CV_NumSlides2, CV_Prompt_Slides == previous,
            editor->Edit_Render_Progress()->isVisibleTo(editor)
                && RE3_Prompt::instance().Prompt_Render_Progress()->isVisibleTo(&RE3_Prompt::instance()),
            editor->Edit_Control_Panel()->isEnabled()};
    });
    std::vector<int> values;
    QObject::connect(editor->Edit_Render_Progress(), &QProgressBar::valueChanged, editor,
        [&](int value) { values.push_back(value); });
    editor->Edit_Render_Progress()->setValue(50); // so that 0 counts as a change
    values.clear();

    // Ensures the render's first yield is due, so the timer fires during the render and not after
    // it.
    waitForYield();
    ASSERT_TRUE(FUNCTIONS::RenderSlides());
    EXPECT_EQ(seen.numSlides, 0);
    EXPECT_EQ(seen.numSlides2, 0);
    EXPECT_TRUE(seen.oldListKept);
    EXPECT_TRUE(seen.barsShown);
    EXPECT_FALSE(seen.panelEnabled);

    // The bars ran from 0 at the first line to 100 at the last, then hid.
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.front(), 0);
    EXPECT_EQ(values.back(), 100);
    // Sorted values mean the bar never stepped back during the render.
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_FALSE(editor->Edit_Render_Progress()->isVisibleTo(editor));
    EXPECT_FALSE(RE3_Prompt::instance().Prompt_Render_Progress()->isVisibleTo(&RE3_Prompt::instance()));
    EXPECT_TRUE(editor->Edit_Control_Panel()->isEnabled());
    EXPECT_EQ(CV_NumSlides, 40);
    EXPECT_EQ(CV_NumSlides2, 40);
}

TEST_F(SlidesTest, ASingleLineRendersDespiteTheEmptyProgressRange)
{
    field->setText(u"only"_s);
    EXPECT_TRUE(FUNCTIONS::RenderSlides());
    EXPECT_EQ(CV_NumSlides, 1);
}

TEST_F(SlidesTest, ClearSlidesReleasesEverySlide)
{
    CV_DualScreen = true;
    field->setText(numberedLines(5));
    ASSERT_TRUE(FUNCTIONS::RenderSlides());
    // Weak pointers observe without owning, so expired() shows ClearSlides dropped the last
    // owners; the second list may share pictures with the first, so its own last one is taken.
    const std::weak_ptr<Picture> first = CV_Prompt_Slides.front();
    const std::weak_ptr<Picture> second = CV_Prompt_Slides2.back();
    FUNCTIONS::ClearSlides();
    EXPECT_EQ(CV_NumSlides, 0);
    EXPECT_EQ(CV_NumSlides2, 0);
    EXPECT_TRUE(CV_Prompt_Slides.empty());
    EXPECT_TRUE(CV_Prompt_Slides2.empty());
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(second.expired());
}

TEST_F(SlidesTest, ASlideKeptElsewhereOutlivesClearSlides)
{
    field->setText(u"kept\nline"_s);
    ASSERT_TRUE(FUNCTIONS::RenderSlides());
    // This shared owner outlives both clears, so its pixels must stay untouched and MirrorPic must
    // still flip it in place.
    const PicturePtr kept = CV_Prompt_Slides.front();
    const QImage before = std::as_const(*kept).image().copy();
    FUNCTIONS::ClearSlides();
    ASSERT_TRUE(FUNCTIONS::RenderSlides()); // a new set is built beside it
    FUNCTIONS::ClearSlides();
    EXPECT_EQ(std::as_const(*kept).image(), before);
    FUNCTIONS::MirrorPic(kept, true, false);
    EXPECT_EQ(std::as_const(*kept).image(), before.mirrored(true, false));
}

TEST_F(SlidesTest, ScrollStateAfterARender)
{
    field->setText(numberedLines(20));
    // Both values are set away from -1 so the checks below show the render resets them.
    CV_TimerStart = 500;
    CV_FormerJumpY = 3;
    ASSERT_TRUE(FUNCTIONS::RenderSlides());
    EXPECT_EQ(CV_CurrSlide, 0);
    EXPECT_EQ(CV_CurrY, double(CV_PromptPoint)); // where the start left it: the reading line
    EXPECT_EQ(CV_TimerStart, -1);
    EXPECT_EQ(CV_FormerJumpY, -1);

    // The prompt resumes at the editor's first visible line, at the top.
    field->setFirstVisibleLine(7);
    ASSERT_EQ(field->firstVisibleLine(), 7);
    ASSERT_TRUE(FUNCTIONS::RenderSlides());
    EXPECT_EQ(CV_CurrSlide, 7);
    EXPECT_EQ(CV_CurrY, 0.0);
}

TEST_F(SlidesTest, EscapeHeldAtTheStartAbortsAndKeepsTheOldSlides)
{
    CV_DualScreen = true;
    field->setText(numberedLines(6));
    ASSERT_TRUE(FUNCTIONS::RenderSlides());
    const SlideStore old1 = CV_Prompt_Slides;
    const SlideStore old2 = CV_Prompt_Slides2;

    // Rendering with the editor on screen, so the abort must leave focus in the field.
    editor->show();
    field->setText(numberedLines(12));
    pressEscape();
    // Escape held before the first line: the render reports failure, counts stay zero, both old
    // lists are kept and the bars and panel are restored.
    EXPECT_FALSE(FUNCTIONS::RenderSlides());
    EXPECT_EQ(CV_NumSlides, 0);
    EXPECT_EQ(CV_NumSlides2, 0);
    EXPECT_EQ(CV_Prompt_Slides, old1);
    EXPECT_EQ(CV_Prompt_Slides2, old2);
    EXPECT_FALSE(editor->Edit_Render_Progress()->isVisibleTo(editor));
    EXPECT_FALSE(RE3_Prompt::instance().Prompt_Render_Progress()->isVisibleTo(&RE3_Prompt::instance()));
    EXPECT_TRUE(editor->Edit_Control_Panel()->isEnabled());
    EXPECT_EQ(editor->focusWidget(), field);

    // Once Escape is up, the next render goes through.
    releaseEscape();
    EXPECT_TRUE(FUNCTIONS::RenderSlides());
    EXPECT_EQ(CV_NumSlides, 12);
}

// The render asks whether Escape is held at its first line and after each
// pass of the event loop, not at every line: on X11 each ask is a round trip
// to the X server, and asked per line they made a long script's render ten
// times slower.
TEST_F(SlidesTest, TheRenderAsksForEscapeOncePerPassOfTheEventLoop)
{
    // Enough lines that the render yields many times; the check allows one ask at the first line
    // plus one per pass.
    const int lines = 2000;
    field->setText(numberedLines(lines));
    editor->show();
    const KeyState *keys = KeyState::instance();
    ASSERT_NE(keys, nullptr);
    const quint64 asksBefore = keys->asks();
    const quint64 passesBefore = yieldPasses();
    ASSERT_TRUE(FUNCTIONS::RenderSlides());
    ASSERT_EQ(CV_NumSlides, lines);
    const quint64 asks = keys->asks() - asksBefore;
    const quint64 passes = yieldPasses() - passesBefore;
    EXPECT_GE(asks, 1u);
    EXPECT_LE(asks, passes + 1) << "asked " << asks << " times over " << lines << " lines and " << passes
                                << " passes of the event loop";
}

TEST_F(SlidesTest, EscapeDuringTheRenderDropsThePartlyBuiltSlides)
{
    field->setText(numberedLines(6));
    ASSERT_TRUE(FUNCTIONS::RenderSlides());
    const SlideStore old = CV_Prompt_Slides;

    field->setText(numberedLines(30));
    // Rendering from the editor on screen: an abort then stays in the editor.
    editor->show();
    // Starts at -1 so 0 afterwards shows the timer ran and that the counts stayed zero while
    // slides were being built.
    int builtBeforeEscape = -1;
    // If the abort dropped the old set, this would expire.
    std::weak_ptr<Picture> anOldSlide = old.front();
    QTimer::singleShot(0, editor, [&] {
        builtBeforeEscape = CV_NumSlides;
        pressEscape();
    });
    waitForYield();
    EXPECT_FALSE(FUNCTIONS::RenderSlides());
    EXPECT_EQ(builtBeforeEscape, 0);
    EXPECT_EQ(CV_NumSlides, 0);
    EXPECT_EQ(CV_NumSlides2, 0);
    EXPECT_EQ(CV_Prompt_Slides, old);
    EXPECT_FALSE(anOldSlide.expired());
}

// Escape pressed while the render runs, from the window system's queue as on
// a platform whose keyboard state cannot be asked (Wayland, offscreen): the
// render sees it and stops; the editor gets the key once the render is over.
TEST_F(SlidesTest, EscapeFromTheWindowSystemAbortsTheRender)
{
    // Enough lines that the render yields, and so sees the queued key before it finishes.
    field->setText(numberedLines(200));
    editor->show();
    QApplication::setActiveWindow(editor);
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    field->setFocus();
    const EventCounter presses(QEvent::KeyPress, {field});
    WindowSystemInput::queueKey(editor, QEvent::KeyPress, Qt::Key_Escape);

    // The key queued before the render is taken from the window system's queue during it, and the
    // render stops.
    EXPECT_FALSE(FUNCTIONS::RenderSlides());
    EXPECT_EQ(CV_NumSlides, 0);
    EXPECT_EQ(presses.total(), 0) << "no key reaches the editor while the render runs";
    // The press is held back during the render and delivered exactly once afterwards; up to 30
    // seconds are allowed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return presses.total() > 0; }, 30000));
    EXPECT_EQ(presses.total(), 1);
    const EventCounter releases(QEvent::KeyRelease, {field});
    WindowSystemInput::queueKey(editor, QEvent::KeyRelease, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return releases.total() > 0; }, 30000));
    // Only after the release has reached the field does a render go through again.
    EXPECT_TRUE(FUNCTIONS::RenderSlides());
}

TEST_F(SlidesTest, AFieldTooNarrowForSlidesDoesNotCrash)
{
    field->setText(u"ab"_s);
    field->resize(10, field->height());
    EXPECT_TRUE(FUNCTIONS::RenderSlides());
    // A 10-pixel field gives a negative slide width, yet the render succeeds and every picture is
    // 0 wide.
    EXPECT_EQ(CV_SlideWidth, -4);
    for (const PicturePtr &slide : CV_Prompt_Slides)
        EXPECT_EQ(slide->width(), 0);
}

// MirrorPic on its own: every size parity, each flag combination.

struct PictureSize
{
    int width;
    int height;
};

// A picture whose every pixel tells its position.
PicturePtr numberedPicture(int width, int height)
{
    // Each pixel holds opaque alpha with y shifted 12 bits above x, so pixels stay distinct while
    // x is under 4096; the widths here are at most 31.
    auto picture = std::make_shared<Picture>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture->scanLine(y)[x] = 0xFF000000u | quint32(y << 12 | x);
    return picture;
}

TEST(MirrorPic, EveryPixelLandsWhereTheFlagsSay)
{
    // Odd and even widths and heights, single rows and single columns, so both middle-row and
    // middle-column cases are exercised.
    const PictureSize sizes[] = {{1, 1}, {1, 4}, {4, 1}, {3, 2}, {2, 3}, {4, 4}, {5, 5}, {6, 3}, {7, 8},
        {8, 1}, {9, 3}, {13, 4}, {16, 5}, {17, 2}, {31, 7}};
    // No flags at all must leave every pixel in place.
    const std::pair<bool, bool> flags[] = {{true, false}, {false, true}, {true, true}, {false, false}};
    for (const PictureSize size : sizes) {
        for (const auto &[horizontal, vertical] : flags) {
            SCOPED_TRACE(testing::Message()
                << size.width << "x" << size.height << " H " << horizontal << " V " << vertical);
            const PicturePtr picture = numberedPicture(size.width, size.height);
            // MirrorPic works in place, so an independent clone taken beforehand is the reference.
            const PicturePtr original = picture->clone();
            FUNCTIONS::MirrorPic(picture, horizontal, vertical);
            for (int y = 0; y < size.height; ++y) {
                for (int x = 0; x < size.width; ++x) {
                    // Horizontal: destination x takes source width-1-x, e.g. in a width of 5, x=0
                    // takes 4 and x=2 keeps 2.
                    const int fromX = horizontal ? size.width - 1 - x : x;
                    const int fromY = vertical ? size.height - 1 - y : y;
                    ASSERT_EQ(picture->constScanLine(y)[x], original->constScanLine(fromY)[fromX])
                        << "at " << x << "," << y;
                }
            }
        }
    }
}

TEST(MirrorPic, TheCornersOfAThreeByTwoPicture)
{
    const PicturePtr picture = numberedPicture(3, 2);
    const quint32 topLeft = picture->constScanLine(0)[0];
    const quint32 middleTop = picture->constScanLine(0)[1];
    FUNCTIONS::MirrorPic(picture, true, true);
    EXPECT_EQ(picture->constScanLine(1)[2], topLeft);
    // Width 3 has a middle column x=1 that maps to itself, so only its rows swap: (1,0) lands at
    // (1,1).
    EXPECT_EQ(picture->constScanLine(1)[1], middleTop); // the middle column only swaps rows
}

TEST(MirrorPic, ACloneOfACataloguePictureLeavesTheCatalogueAlone)
{
    // The mirror must touch only the clone, leaving the catalogue's own picture unchanged.
    const PicturePtr catalogue = ICN_Bold();
    ASSERT_TRUE(catalogue);
    const QImage before = std::as_const(*catalogue).image().copy();
    const PicturePtr copy = catalogue->clone();
    FUNCTIONS::MirrorPic(copy, true, true);
    EXPECT_EQ(std::as_const(*catalogue).image(), before);
    EXPECT_EQ(std::as_const(*copy).image(), before.mirrored(true, true));
}

TEST(MirrorPic, NilAndEmptyPicturesAreLeftAlone)
{
    // A null pointer and a 0x0 picture must both be no-ops, with the empty picture still 0 wide.
    FUNCTIONS::MirrorPic(nullptr, true, true);
    const auto empty = std::make_shared<Picture>(0, 0);
    FUNCTIONS::MirrorPic(empty, true, true);
    EXPECT_EQ(empty->width(), 0);
}

} // namespace
