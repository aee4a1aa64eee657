// The reading pointer: a mark on the reading line (or on the text line
// passing it) in one of nine styles, and the guide lines of the pointer strip.
#include "core/vars.h"
#include "platform/graphics.h"
#include "prompt/promptfunctions.h"
#include "prompt/screenmirror.h"

#include <QPoint>

#include <array>

using namespace VARS;

namespace {

enum PointerStyle : qint32
{
    FullOutline = 1,
    Arrow = 2,
    SingleLine = 3,
    MovingFullOutline = 4,
    MovingArrow = 5,
    MovingSingleLine = 6,
    MovingBall = 7,
    MovingBox = 8,
};

// The style on one screen. y is the band top before mirroring, yb the
// screen's own band top, x the left edge of the ball or box before mirroring.
QPoint drawStyle(Graphics &s, ScreenMirror mirror, int y, int yb, int x)
{
    const int pw = CV_PrompterWidth;
    const int ph = CV_PrompterHeight;
    const int sh = CV_SlideHeight;
    switch (CV_Pointer) {
    case FullOutline:
    case MovingFullOutline:
        s.drawRect(0, yb, pw, sh);
        return {0, yb};
    case SingleLine:
    case MovingSingleLine:
        s.drawLine(0, yb + sh, pw, yb + sh);
        return {0, yb + sh};
    case Arrow:
    case MovingArrow: {
        const int leg = sh / 4;
        std::array<QPoint, 3> corners = {QPoint(0, y), QPoint(0, y + leg), QPoint(leg, y)};
        for (QPoint &corner : corners) {
            if (mirror.h)
                corner.setX(pw - corner.x());
            if (mirror.v)
                corner.setY(ph - corner.y());
        }
        s.fillPolygon(corners);
        return corners[0];
    }
    case MovingBall:
    case MovingBox: {
        const int xb = mirror.h ? pw - x - sh : x;
        if (CV_Pointer == MovingBall)
            s.drawOval(xb, yb, sh, sh);
        else
            s.drawRect(xb, yb, sh, sh);
        return {xb, yb};
    }
    default:
        return {0, yb};
    }
}

} // namespace

namespace FUNCTIONS {

void DrawPointer()
{
    Graphics *s1 = CV_BufferGraphics.get();
    Graphics *s2 = CV_DualScreen ? CV_BufferGraphics2.get() : nullptr;
    if (s1)
        s1->setForeColor(CV_CueColor);
    if (CV_BufferGraphics2)
        CV_BufferGraphics2->setForeColor(CV_CueColor);

    const int pw = CV_PrompterWidth;
    const int ph = CV_PrompterHeight;
    const int sh = CV_SlideHeight;
    const int rl = CV_PromptPoint;
    const ScreenMirror mirror1 = ScreenMirror::screen1();
    const ScreenMirror mirror2 = ScreenMirror::screen2();

    if (CV_Highlight_Pointer_Area && s1) {
        const int gx = mirror1.h ? pw - sh / 4 : sh / 4;
        s1->drawLine(gx, 0, gx, ph);
        s1->drawLine(0, CV_CurrMouseY, pw, CV_CurrMouseY);
    }

    int y = rl;
    int x = 0;
    if (CV_Pointer > SingleLine) {
        const int d = integer(rl - CV_CurrY);
        const int a = integer(sh * CV_Spacing);
        // Before the first render there is no line pitch: the moving styles
        // then stand still at the reading line's left.
        if (a >= 1) {
            const int r = d - (d / a) * a;
            y = rl - r;
            x = integer((double(pw) / (double(sh) * CV_Spacing)) * double(r));
        }
    }

    if (s1) {
        const int y1 = mirror1.v ? ph - y - sh : y;
        const QPoint at = drawStyle(*s1, mirror1, y, y1, x);
        CV_PointerX = at.x();
        CV_PointerY = at.y();
    }
    if (s2) {
        const int y2 = mirror2.v ? ph - y - sh : y;
        const QPoint at = drawStyle(*s2, mirror2, y, y2, x);
        CV_PointerX2 = at.x();
        CV_PointerY2 = at.y();
    }
}

} // namespace FUNCTIONS
