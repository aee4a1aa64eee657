// The overlays of a prompt frame on screen 1: elapsed time, progress box,
// speed indicator and, while at rest, the drawn control panel.
#include "core/picturecatalogue.h"
#include "core/vars.h"
#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/graphics.h"
#include "platform/ticks.h"
#include "prompt/promptfunctions.h"
#include "prompt/re3_prompt.h"
#include "prompt/screenmirror.h"

#include <QLatin1Char>
#include <QWidget>

using namespace Qt::StringLiterals;
using namespace VARS;

namespace {

constexpr int TicksPerSecond = 60;
constexpr int ProgressBoxSize = 10;

// Number formatting with the pattern "00": at least two digits.
QString twoDigits(qint32 n)
{
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

void drawAtControl(Graphics &s, const PicturePtr &picture, const QWidget *control)
{
    if (control)
        s.drawPicture(picture, control->x(), control->y());
}

} // namespace

namespace FUNCTIONS {

void DrawTimer()
{
    if (CV_TimerStart == -1) {
        CV_TimerText = u"00:00"_s;
    } else {
        // Elapsed ticks as the 32-bit counter sees them, also across its wrap.
        const qint32 e = qint32(quint32(Ticks()) - quint32(CV_TimerStart));
        const qint32 s = qMax(e, 0) / TicksPerSecond;
        CV_TimerText = twoDigits(s / 60) % u':' % twoDigits(s - (s / 60) * 60);
    }

    Picture *pic = CV_TimerPic.get();
    Graphics *box = CV_TimerGraphics.get();
    Graphics *s1 = CV_BufferGraphics.get();
    if (!pic || !box)
        return;
    // Drawn whole on every frame, so it simply takes the prompt screen's ratio.
    if (s1 && pic->ratio() != s1->ratio())
        pic->setRatio(s1->ratio());
    const int w = pic->width();
    const int h = pic->height();
    box->setForeColor(CV_BGColor);
    box->fillRect(0, 0, w, h);
    box->setForeColor(CV_CueColor);
    box->drawString(CV_TimerText, 10, 30);
    box->drawRect(0, 0, w, h);
    if (!s1)
        return;

    if (CV_DualScreen) {
        s1->drawPicture(*pic, CV_PrompterWidth - w, 0);
        return;
    }
    if (CV_MirrorH || CV_MirrorV)
        MirrorPic(CV_TimerPic, CV_MirrorH, CV_MirrorV);
    s1->drawPicture(*pic, CV_MirrorH ? 0 : CV_PrompterWidth - w, CV_MirrorV ? CV_PrompterHeight - h : 0);
}

void DrawProgressBox()
{
    Graphics *s1 = CV_BufferGraphics.get();
    // Without slides there is no position in the script to show.
    if (!s1 || CV_NumSlides <= 0)
        return;
    const ScreenMirror mirror = ScreenMirror::screen1();
    const int pw = CV_PrompterWidth;
    const int ph = CV_PrompterHeight;
    const int x = mirror.h ? 0 : pw - ProgressBoxSize;
    // Before the first line or past the last the box stays at the edge.
    const double through = qBound(0.0, double(CurrLine()) / double(CV_NumSlides), 1.0);
    int y = integer((ph - ProgressBoxSize) * through);
    if (mirror.v)
        y = ph - y - ProgressBoxSize;
    CV_PointerX = x;
    CV_PointerY = y;
    s1->setForeColor(CV_CueColor);
    s1->drawRect(x, y, ProgressBoxSize, ProgressBoxSize);
}

void DrawSpeedIndicator()
{
    Graphics *s1 = CV_BufferGraphics.get();
    if (!s1)
        return;
    if (const PicturePtr track = SpeedSliderBG())
        s1->drawPicture(*track, CV_Slider_Speed_Low_X, CV_PrompterHeight - track->height());
    if (const RE3_Prompt *prompt = RE3_Prompt::existing())
        drawAtControl(*s1, SpeedSlider(), prompt->Prompt_Speed_Slider());
}

void DrawControlPanel()
{
    Graphics *s1 = CV_BufferGraphics.get();
    if (!s1)
        return;
    if (const PicturePtr panel = Prompt_ControlPanel())
        s1->drawPicture(*panel, CV_PrompterWidth / 2 - panel->width() / 2, 0);
    const RE3_Prompt *prompt = RE3_Prompt::existing();
    if (!prompt)
        return;
    drawAtControl(*s1, Prompt_Close(), prompt->Prompt_Exit_Btn());
    // The buttons' own visibility, whether or not the window is shown now.
    if (!prompt->Prompt_PrevScript_Btn()->isHidden())
        drawAtControl(*s1, ICN_PrevScript(), prompt->Prompt_PrevScript_Btn());
    if (!prompt->Prompt_NextScript_Btn()->isHidden())
        drawAtControl(*s1, ICN_NextScript(), prompt->Prompt_NextScript_Btn());
}

} // namespace FUNCTIONS
