// The prompt overlays on the real prompt canvas: the timer's text and
// corner, the progress box, the speed indicator and the drawn control panel,
// with artwork of known sizes and colours.

#include "promptcanvas.h"

#include "core/picturecatalogue.h"
#include "core/vars.h"
#include "platform/bevelbutton.h"
#include "platform/ticks.h"
#include "prompt/promptfunctions.h"

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include <cstring>

using namespace PromptCanvas;
using namespace VARS;

namespace {

// Each entry stands in for the catalogue picture whose name matches by strcmp, and gives the size
// and solid colour that testArtwork returns for it.
struct Artwork
{
    const char *name;
    QSize size;
    Color color;
};

// Solid artwork in colours no other layer uses; every mask is black (opaque).
const Artwork artwork[] = {
    {"SpeedSliderBG", {200, 24}, Color(0x334455)},
    {"SpeedSlider", {60, 19}, Color(0x556677)},
    {"Prompt_ControlPanel", {301, 50}, Color(0x778899)},
    {"Prompt_Close", {24, 24}, Color(0x99AABB)},
    {"ICN_PrevScript", {36, 19}, Color(0xAA1111)},
    {"ICN_NextScript", {36, 19}, Color(0x11AA11)},
};

// Looks a name up in the artwork table with a linear scan; an unlisted name gives a
// default-constructed Color.
Color colorOf(const char *name)
{
    for (const Artwork &a : artwork)
        if (std::strcmp(a.name, name) == 0)
            return a.color;
    return {};
}

// Loader for the picture catalogue: for a number whose entry is named in the table it returns a
// solid image of that size and colour. For a number that is the mask of such an entry it returns
// an all-black image of the owner's size. Any other number falls through to the real resource
// image, so artwork outside the table is drawn as usual.
QImage testArtwork(int number)
{
    const auto entries = PictureCatalogue::entries();
    for (const PictureCatalogue::Entry &entry : entries) {
        if (entry.number != number)
            continue;
        for (const Artwork &a : artwork) {
            if (std::strcmp(entry.name, a.name) != 0)
                continue;
            QImage image(a.size, QImage::Format_RGB32);
            image.fill(QColor::fromRgb(a.color.value));
            return image;
        }
        // A mask of one of ours: as large as its picture, all black.
        for (const PictureCatalogue::Entry &owner : entries) {
            // owner.mask is an index into entries, with a negative value meaning no mask, so the
            // entry it points at must carry the number asked for.
            if (owner.mask < 0 || entries[std::size_t(owner.mask)].number != number)
                continue;
            for (const Artwork &a : artwork) {
                if (std::strcmp(owner.name, a.name) == 0) {
                    QImage mask(a.size, QImage::Format_RGB32);
                    mask.fill(Qt::black);
                    return mask;
                }
            }
        }
    }
    // No table entry and no mask of one matched this number.
    return PictureCatalogue::resourceImage(number);
}

class OverlayTest : public Fixture
{
protected:
    // Installed once for the suite, before any test draws, so every picture loaded during these
    // tests comes through testArtwork.
    static void SetUpTestSuite() { PictureCatalogue::setLoader(testArtwork); }

    void SetUp() override
    {
        Fixture::SetUp();
        // As the Open event makes them.
        CV_TimerPic = std::make_shared<Picture>(80, 40, 16);
        // The timer's drawing goes through the graphics object of CV_TimerPic itself, so what
        // DrawTimer writes lands in that picture.
        CV_TimerGraphics = CV_TimerPic->graphicsPtr();
        CV_TimerGraphics->setTextFont(QStringLiteral("System"));
        CV_TimerGraphics->setTextSize(20);
        // The clock reads the fixture's now on each call, so a test sets the time just by
        // assigning now before it draws.
        TickClock::setSource([this] { return now; });
    }

    // The source lambda captures this, so it is cleared before the fixture goes away.
    void TearDown() override { TickClock::setSource({}); }

    qint64 now = 100000;
};

TEST_F(OverlayTest, TimerText)
{
    const struct
    {
        // A start of -1 gives "00:00" whatever the ticks.
        qint32 start;
        qint64 ticks;
        const char16_t *text;
    } cases[] = {
        {-1, 100000, u"00:00"},
        {1000, 1000 + 59, u"00:00"},
        {1000, 1000 + 4500, u"01:15"},
        {1000, 1000 + 363600, u"101:00"},
        // The 32-bit counter wrapped since the start.
        {qint32(0x7FFFFFF0), qint64(0x7FFFFFF0) + 600, u"00:10"},
    };
    // Worked through the cases, 60 ticks make a second: 4500 ticks are 75 s, so "01:15"; 363600
    // ticks are 101 minutes, and the minutes are not cut to two digits; 59 ticks are still
    // "00:00".
    for (const auto &c : cases) {
        CV_TimerStart = c.start;
        now = c.ticks;
        FUNCTIONS::DrawTimer();
        EXPECT_EQ(CV_TimerText, QString::fromUtf16(c.text)) << "start " << c.start << " ticks " << c.ticks;
    }
}

// The box moves into the mirrored corner in single-screen mode only.
TEST_F(OverlayTest, TimerCorner)
{
    const struct
    {
        bool dual;
        bool mirrorH;
        bool mirrorV;
        QPoint at;
    } cases[] = {
        {false, false, false, {720, 0}},
        {false, true, false, {0, 0}},
        {false, false, true, {720, 560}},
        {false, true, true, {0, 560}},
        {true, true, true, {720, 0}},
    };
    // The canvas is 800 by 600 and the box 80 by 40, so the right corner is at x 720 and the
    // bottom one at y 560.
    for (const auto &c : cases) {
        cover();
        setScreens(c.dual, c.mirrorH, c.mirrorV);
        FUNCTIONS::DrawTimer();
        const QImage s1 = screen1();
        const QRect box(c.at, QSize(80, 40));
        EXPECT_EQ(bounds(s1, Cue), box) << "at " << c.at.x() << ", " << c.at.y();
        EXPECT_EQ(pixel(s1, box.x() + 3, box.y() + 3), Background) << "the box is filled";
        EXPECT_TRUE(bounds(screen2(), Cue).isEmpty()) << "never on screen 2";
    }
}

// Each frame composes the box afresh, so a mirror never accumulates: the box
// on the canvas is the upright one flipped exactly as the settings say.
TEST_F(OverlayTest, TimerTurnedWithTheMirrors)
{
    CV_TimerStart = 0;
    now = 4500;
    FUNCTIONS::DrawTimer();
    // The upright box is taken before this test sets any mirror, from the unmirrored corner at
    // 720, 0.
    const QImage upright = screen1().copy(720, 0, 80, 40);
    const struct
    {
        bool mirrorH;
        bool mirrorV;
        QPoint at;
    } cases[] = {{true, false, {0, 0}}, {false, true, {720, 560}}, {true, true, {0, 560}}};
    for (const auto &c : cases) {
        CV_MirrorH = c.mirrorH;
        CV_MirrorV = c.mirrorV;
        // Two frames per setting: a flip applied to the stored picture instead of to each frame's
        // copy would undo itself on the second frame.
        for (int frame = 0; frame < 2; ++frame) {
            cover();
            FUNCTIONS::DrawTimer();
            EXPECT_TRUE(sameColours(screen1().copy(QRect(c.at, QSize(80, 40))),
                upright.mirrored(c.mirrorH, c.mirrorV).convertToFormat(QImage::Format_RGB32)))
                << "mirrorH " << c.mirrorH << " mirrorV " << c.mirrorV << " frame " << frame;
        }
    }
}

TEST_F(OverlayTest, ProgressBox)
{
    const struct
    {
        bool dual;
        bool mirrorH;
        bool mirrorV;
        qint32 line;
        QPoint at;
    } cases[] = {
        {false, false, false, 0, {790, 0}},
        {false, false, false, 20, {790, 118}},
        {false, true, false, 20, {0, 118}},
        {false, false, true, 20, {790, 472}},
        {true, true, true, 20, {790, 118}},
        {false, false, false, 99, {790, 584}},
    };
    CV_NumSlides = 100;
    CV_SlideHeight = 40;
    // With slides 40 high and the reading line at 300, CV_CurrY of 300 - 40 * line puts that line
    // on the reading line.
    CV_PromptPoint = 300;
    CV_CurrSlide = 0;
    for (const auto &c : cases) {
        // The reading line stands on line c.line.
        CV_CurrY = 300.0 - 40.0 * c.line;
        ASSERT_EQ(FUNCTIONS::CurrLine(), c.line);
        cover();
        setScreens(c.dual, c.mirrorH, c.mirrorV);
        FUNCTIONS::DrawProgressBox();
        EXPECT_EQ(bounds(screen1(), Cue), QRect(c.at, QSize(10, 10))) << "line " << c.line;
        // The centre stays Untouched, so only an outline is drawn.
        EXPECT_EQ(pixel(screen1(), c.at.x() + 5, c.at.y() + 5), Untouched) << "an outline";
        // CV_PointerX and CV_PointerY record where the box was drawn.
        EXPECT_EQ(QPoint(CV_PointerX, CV_PointerY), c.at);
    }
}

TEST_F(OverlayTest, ProgressBoxWithoutSlidesDrawsNothing)
{
    CV_NumSlides = 0;
    CV_CurrSlide = -1;
    FUNCTIONS::DrawProgressBox();
    EXPECT_TRUE(bounds(screen1(), Cue).isEmpty());
}

// Track flush with the bottom edge from the knob's left limit, knob where its
// control stands; the mirrors change nothing.
TEST_F(OverlayTest, SpeedIndicator)
{
    ASSERT_EQ(CV_Slider_Speed_Low_X, 300);
    prompt->Prompt_Speed_Slider()->move(370, 577);
    const Color track = colorOf("SpeedSliderBG");
    const Color knob = colorOf("SpeedSlider");
    for (const bool mirrored : {false, true}) {
        cover();
        CV_MirrorH = mirrored;
        CV_MirrorV = mirrored;
        FUNCTIONS::DrawSpeedIndicator();
        const QImage s1 = screen1();
        // The track is 24 high, so 600 - 24 = 576 puts it flush with the bottom; 299, 590 lies
        // just left of it and 350, 575 just above it.
        EXPECT_EQ(bounds(s1, track), QRect(300, 576, 200, 24));
        EXPECT_EQ(bounds(s1, knob), QRect(370, 577, 60, 19));
        EXPECT_EQ(pixel(s1, 299, 590), Untouched);
        EXPECT_EQ(pixel(s1, 350, 575), Untouched);
    }
}

TEST_F(OverlayTest, ControlPanel)
{
    // At width 801 the 301-wide panel is centred at (801 - 301) / 2 = 250.
    resize(*prompt, 801, 600);
    cover();
    BevelButton *prev = prompt->Prompt_PrevScript_Btn();
    BevelButton *next = prompt->Prompt_NextScript_Btn();
    BevelButton *exit = prompt->Prompt_Exit_Btn();
    for (const bool buttonsShown : {true, false}) {
        cover();
        prev->setVisible(buttonsShown);
        next->setVisible(buttonsShown);
        exit->setVisible(false);
        FUNCTIONS::DrawControlPanel();
        const QImage s1 = screen1();
        EXPECT_EQ(bounds(s1, colorOf("Prompt_ControlPanel")), QRect(250, 0, 301, 50));
        // The close picture follows the exit button's geometry even with the button hidden, while
        // the script icons appear only with their buttons shown.
        EXPECT_EQ(bounds(s1, colorOf("Prompt_Close")), exit->geometry()) << "drawn even while hidden";
        EXPECT_EQ(bounds(s1, colorOf("ICN_PrevScript")), buttonsShown ? prev->geometry() : QRect());
        EXPECT_EQ(bounds(s1, colorOf("ICN_NextScript")), buttonsShown ? next->geometry() : QRect());
    }
    // The buttons belong to the shared prompt window, so their visibility is restored for later
    // tests.
    prev->setVisible(true);
    next->setVisible(true);
    exit->setVisible(true);
}

// In dual-screen mode the overlays stay on the operator's screen.
TEST_F(OverlayTest, NothingOnScreenTwo)
{
    CV_DualScreen = true;
    CV_MirrorH = true;
    CV_MirrorV = true;
    CV_ShowTimer = true;
    CV_ShowProgressIndicator = true;
    CV_ShowSpeedIndicator = true;
    CV_NumSlides = 10;
    CV_SlideHeight = 40;
    CV_CurrSlide = 0;
    CV_CurrY = 300.0;
    // A CV_JumpY of 0 is the at-rest state, which lets the control panel be drawn too.
    CV_JumpY = 0.0;
    FUNCTIONS::UpdatePromptScreen();
    // The Untouched pixels of screen 2 still reach all four of its edges.
    EXPECT_EQ(bounds(screen2(), Untouched), QRect(0, 0, 800, 600));
    // The timer box at 720, 0 and the 10-pixel progress box at 790, 0 overlap, so their union is
    // the timer's own rectangle.
    EXPECT_EQ(bounds(screen1(), Cue), QRect(720, 0, 80, 40) | QRect(790, 0, 10, 10));
}

} // namespace
