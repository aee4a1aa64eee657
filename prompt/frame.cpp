// The frame composer: the visible slides on both prompt canvases, the
// background around them, then the pointer and the overlays on top. Frames
// are drawn straight onto the canvases' own surfaces; there is no back buffer
// and no clearing pass.
#include "core/vars.h"
#include "platform/cooperative.h"
#include "platform/graphics.h"
#include "prompt/cuelines.h"
#include "prompt/promptfunctions.h"
#include "prompt/screenmirror.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace VARS;

namespace {

// Where slide i goes on a screen: left-right mirroring moves the column to
// the right edge, top-bottom mirroring takes the mirror image of its rows.
QPoint slidePlace(ScreenMirror mirror, double y, int w, int h)
{
    const int x = mirror.h ? CV_PrompterWidth - w - CV_Margin : CV_Margin;
    return {x, mirror.v ? integer(CV_PrompterHeight - y - h) : integer(y)};
}

// The background of one screen around the slide column; y is where the walk
// stopped. Both screens draw the prompt window's frame: screen 2 shows it
// scaled to its own size.
void fillAround(Graphics &s, ScreenMirror mirror, double y)
{
    const int pw = CV_PrompterWidth;
    const int ph = CV_PrompterHeight;
    const int sw = CV_SlideWidth;
    const int m = CV_Margin;
    if (mirror.h) {
        s.fillRect(0, 0, pw - sw - m, ph);
        // The margin strip beyond the column, so that traces of the moving
        // pointer styles do not stay in it.
        s.fillRect(pw - m, 0, m, ph);
    } else {
        s.fillRect(m + sw, 0, pw - m - sw, ph);
        s.fillRect(0, 0, m, ph);
    }
    const double top = CV_CurrY;
    if (top > 0.0) {
        if (mirror.v) {
            const int t = integer(ph - top);
            s.fillRect(0, t, pw, ph - t);
        } else {
            s.fillRect(0, 0, pw, integer(top));
        }
    }
    if (y < ph) {
        if (mirror.v)
            s.fillRect(0, 0, pw, integer(ph - y));
        else
            s.fillRect(0, integer(y), pw, integer(ph - y));
    }
}

// The slides the start and the end positions and the cue points on either
// side show, kept drawn: a jump there (or the start frame a jump to a line
// draws on its way) lands at once. At the start the first slide's top is on
// the reading line; at the end the last one's is, with the slides above it up
// past the top; a jump to a line puts that line's. Asked before the frame
// fetches its own slides: those no longer kept join the recently used, and
// must not push this frame's slides out of them.
void keepJumpTargets(bool dual)
{
    const double pitch = CV_ActualSlideHeight;
    const double point = CV_PromptPoint;
    // Never more than a window holds, wherever the reading line is put.
    const double screenful = pitch > 0 ? std::ceil(CV_PrompterHeight / pitch) + 1 : 0;
    const auto slides = [&](double n) {
        return pitch > 0 ? qsizetype(std::clamp(n, 0.0, screenful)) : 0;
    };
    const qsizetype startShows = slides(std::ceil((CV_PrompterHeight - point) / pitch));
    const qsizetype endShows = slides(std::floor(point / pitch) + 2);
    const qsizetype count = CV_NumSlides;
    // Reused from frame to frame: a frame allocates nothing.
    static std::vector<SlideStore::Range> kept;
    kept.clear();
    kept.push_back({0, startShows});
    const qint32 line = FUNCTIONS::CurrLine();
    for (const qint32 cue : {CueLines::after(line), CueLines::before(line)}) {
        if (cue >= 0)
            kept.push_back({cue - (endShows - 1), cue + startShows});
    }
    kept.push_back({count - endShows, count});
    CV_Prompt_Slides.keep(kept);
    if (dual)
        CV_Prompt_Slides2.keep(kept);
}

// Has the slides the next frames will show drawn while the program is idle,
// a few ahead in the direction of travel (forward at rest), so that scrolling
// finds them ready. The lists keep what this frame shows and those.
void prepareNextSlides(qint32 top, qint32 below, qint32 shown, bool dual)
{
    if (shown <= 0 || top < 0)
        return;
    for (const SlideStore *list : {&CV_Prompt_Slides, &CV_Prompt_Slides2}) {
        if (list == &CV_Prompt_Slides2 && !dual)
            break;
        list->ensureCapacity(qsizetype(shown) + SlideStore::Ahead);
        if (CV_JumpY > 0.0)
            list->prepare(top - 1, top - SlideStore::Ahead);
        else
            list->prepare(below, below + SlideStore::Ahead - 1);
    }
}

} // namespace

namespace FUNCTIONS {

void UpdatePromptScreen()
{
    // The timer picture and the canvases belong to one frame at a time.
    if (FrameGuard::isInFrame())
        return;
    const FrameGuard frame;
    DrawSlides();
    if (CV_Pointer > 0)
        DrawPointer();
    if (CV_ShowTimer)
        DrawTimer();
    if (CV_ShowProgressIndicator)
        DrawProgressBox();
    if (CV_ShowSpeedIndicator)
        DrawSpeedIndicator();
    if (CV_JumpY == 0.0)
        DrawControlPanel();
}

void DrawSlides()
{
    if (CV_CurrSlide < 0)
        return;
    const bool dual = CV_DualScreen;
    if (dual && CV_NumSlides2 != CV_NumSlides)
        return;
    // Held for the whole call: a window going away meanwhile leaves them detached, not freed.
    const std::shared_ptr<Graphics> s1 = CV_BufferGraphics;
    const std::shared_ptr<Graphics> s2 = CV_BufferGraphics2;
    const ScreenMirror mirror1 = ScreenMirror::screen1();
    const ScreenMirror mirror2 = ScreenMirror::screen2();

    // The second list is drawn at the scale the second canvas shows the frame.
    if (dual && s2)
        FUNCTIONS::FitSecondSlides(s2->ratio());
    keepJumpTargets(dual);
    // This call's own work position: a frame drawn meanwhile keeps its own.
    double y = CV_CurrY;
    qint32 i = CV_CurrSlide;
    qint32 shown = 0;
    while (y < CV_PrompterHeight && i < CV_NumSlides && (!dual || i < CV_NumSlides2)) {
        // A render may be replacing the lists: never read past their ends.
        const std::size_t index = std::size_t(i);
        if (index >= CV_Prompt_Slides.size() || (dual && index >= CV_Prompt_Slides2.size()))
            break;
        const int stored = CV_Prompt_Slides.height(index);
        const int h = stored >= 0 ? stored : CV_ActualSlideHeight;
        // After a jump the walk starts far above the window: slides wholly
        // above the top edge (or, mirrored, below the bottom) would paint
        // nothing, so their pictures are not fetched, nor drawn.
        if (y + h > 0) {
            const PicturePtr p = CV_Prompt_Slides[index];
            const int w = p ? p->width() : CV_SlideWidth;
            if (s1 && p) {
                const QPoint at = slidePlace(dual ? ScreenMirror() : mirror1, y, w, h);
                s1->drawPicture(*p, at.x(), at.y());
            }
            if (dual && s2) {
                const QPoint at = slidePlace(mirror2, y, w, h);
                s2->drawPicture(CV_Prompt_Slides2[index], at.x(), at.y());
            }
            ++shown;
        }
        y += h;
        ++i;
        yieldToOthers();
    }
    prepareNextSlides(CV_CurrSlide, i, shown, dual);

    if (s1)
        s1->setForeColor(CV_BGColor);
    if (s2)
        s2->setForeColor(CV_BGColor);
    if (s1)
        fillAround(*s1, mirror1, y);
    if (dual && s2)
        fillAround(*s2, mirror2, y);
}

} // namespace FUNCTIONS
