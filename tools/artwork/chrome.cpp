// The control panel's pictures: backdrop, tabs, Start and Exit, button
// backgrounds, check boxes, the slider knob and track, and the splash pictures.
#include "paint.h"
#include "pictures.h"

namespace Artwork {

using namespace Palette;

namespace {

// The control panel's design: a 639 x 433 window whose page panel lies at
// 41,90 (557 x 316), tabs of 104 x 36 at top 35 and picture buttons of
// 88 x 63 at top 22.
const QRect PagePanel(41, 90, 557, 316);
// The tray runs from x 108 to 528 and y 31 to 74, since QRect's right and bottom are inclusive.
// The tabs span x 112 to 524 and y 35 to 70, so they keep 4 pixels from its edge all round.
const QRect TabTray(108, 31, 421, 44);
constexpr int TabTop = 35;
constexpr int BigButtonTop = 22;
// Start spans x 11 to 98 and Exit spans 538 to 625 of the 639-wide window; both are 88 wide.
constexpr int StartLeft = 11;
constexpr int ExitLeft = 538;

// left is where the tab's picture is cut from the backdrop; visibleWidth is how much of that
// 104-wide picture the face covers.
struct TabDesign
{
    int left;
    int visibleWidth; // the Help tab lies over the Settings tab's last 3 pixels
    QString caption;
};

// Each tab starts 104 pixels after the one before it: 112, 216, 320 and 421. Settings is drawn
// only 101 wide, since 320 + 101 = 421, but its picture is still 104 wide and its last 3 pixels
// are backdrop. Help breaks out of the switch, so Help and any unnamed value share the return
// below.
TabDesign tabDesign(TabId tab)
{
    switch (tab) {
    case TabId::Scripts:
        return {112, 104, QStringLiteral("Scripts")};
    case TabId::Styles:
        return {216, 104, QStringLiteral("Styles")};
    case TabId::Settings:
        return {320, 101, QStringLiteral("Settings")};
    case TabId::Help:
        break;
    }
    return {421, 104, QStringLiteral("Help")};
}

// The tab and big-button pictures are cut out of this backdrop, so the pixels around their rounded
// faces are those of the panel beneath them.
const QImage &backdrop()
{
    return atScale(controlPanelBackdrop);
}

// Start and Exit: a large raised key with a glyph in a ring and a caption.
template<typename Glyph> QImage bigButton(int left, bool hover, const QString &caption, Glyph glyph)
{
    // The picture is 88 x 63, cut at top 22. The face leaves 1.5 pixels of backdrop on every side,
    // so its edge falls on pixel centres.
    QImage image = cropped(backdrop(), QRect(left, BigButtonTop, 88, 63));
    QPainter p;
    beginPainting(p, image);
    const QPainterPath face = roundedRect(QRectF(1.5, 1.5, 85, 60), 9);
    if (hover) {
        raisedFace(
            p, face, QColor(0x4d, 0x45, 0x39), QColor(0x2c, 0x28, 0x23), AmberDeep, QColor(0x82, 0x6c, 0x4a));
    } else {
        raisedFace(p, face, Graphite500, Graphite700, Edge, Highlight);
    }
    // Hover changes every colour: the face warms, the rim turns amber, and the ring and glyph take
    // amber as well.
    const QColor ink = hover ? AmberBright : TextLight;
    p.setPen(strokePen(hover ? Amber : TextDim, 2));
    p.setBrush(Qt::NoBrush);
    // The ring is centred at x 44, the middle of the 88-wide key, and reaches from y 11 to 37. The
    // glyph is drawn inside it, and the caption in the band from 41 to 59 below.
    p.drawEllipse(QPointF(44, 24), 13, 13);
    glyph(p, ink);
    centredText(p, QRectF(0, 41, 88, 18), caption, uiFont(13), hover ? TextBright : TextLight);
    p.end();
    return image;
}

} // namespace

QImage controlPanelBackdrop()
{
    QImage image = blank(639, 433, Graphite800);
    QPainter p;
    beginPainting(p, image);
    const QRectF whole(0, 0, 639, 433);
    p.fillRect(whole, vertical(whole, QColor(0x2c, 0x31, 0x38), QColor(0x18, 0x1b, 0x1f)));
    p.setPen(QPen(Highlight, 1));
    // A 1-pixel pen centred at y 0.5 fills just row 0.
    p.drawLine(QPointF(0, 0.5), QPointF(639, 0.5));

    // The recessed tray the four tabs sit in.
    const QPainterPath tray = roundedRect(QRectF(TabTray).adjusted(0.5, 0.5, -0.5, -0.5), 9);
    // The fill goes first with no pen, then the shade line under the tray, then the outline, so
    // the outline lies over the fill's edge.
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(TabTray, Graphite900, QColor(0x1a, 0x1d, 0x21)));
    p.drawPath(tray);
    p.setPen(QPen(QColor(0x3e, 0x45, 0x4e), 1));
    // TabTray.bottom() is 74, so this line lies on row 75, just under the tray. It stops 9 pixels
    // short of each end, the corner radius.
    p.drawLine(QPointF(TabTray.left() + 9, TabTray.bottom() + 1.5),
        QPointF(TabTray.right() - 9, TabTray.bottom() + 1.5));
    p.setPen(QPen(Edge, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tray);

    // The page: light, because the pages' labels are black.
    p.fillRect(PagePanel.adjusted(1, PagePanel.height(), 3, 3), QColor(0, 0, 0, 70));
    // The shade drawn before this covers x 42 to 600 and rows 406 to 408, just under the page. An
    // Edge rectangle one pixel larger than the page is then covered by Paper, which leaves a
    // one-pixel border, and the top row is lightened.
    p.fillRect(PagePanel.adjusted(-1, -1, 1, 1), Edge);
    p.fillRect(PagePanel, Paper);
    p.fillRect(QRect(PagePanel.left(), PagePanel.top(), PagePanel.width(), 1), PaperLight);

    // The maker's mark in the footer.
    p.setPen(Qt::NoPen);
    p.setBrush(Amber);
    // A dot at x 44, y 420 with radius 3. The mark's text starts at 53, with 2 pixels between
    // letters, and is aligned left by the flags passed.
    p.drawEllipse(QPointF(PagePanel.left() + 3, 420), 3, 3);
    QFont mark = uiFont(10);
    mark.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    centredText(p, QRectF(PagePanel.left() + 12, 411, 200, 18), QStringLiteral("CORVEL"), mark, TextDim,
        Qt::AlignLeft | Qt::AlignVCenter);
    p.end();
    return image;
}

QImage controlPanelTab(TabId tab, TabState state)
{
    const TabDesign design = tabDesign(tab);
    // Every tab picture is 104 x 36, whatever its visible width, and is cut from the backdrop at
    // the tab's place.
    QImage image = cropped(backdrop(), QRect(design.left, TabTop, 104, 36));
    QPainter p;
    beginPainting(p, image);
    // The face is inset 2.5 on each side: 99 wide for most tabs, 96 for Settings, and 31 high,
    // from 2.5 to 33.5.
    const QRectF body(2.5, 2.5, design.visibleWidth - 5, 31);
    const QPainterPath face = roundedRect(body, 6);
    QColor ink = TextLight;
    // Over adds a soft amber line at y 30 and a bright caption. Down adds a wider solid line at
    // 29.5, an amber rim and an amber caption.
    switch (state) {
    case TabState::Normal:
        raisedFace(p, face, Graphite600, Graphite700, Edge, Highlight);
        break;
    case TabState::Over:
        raisedFace(p, face, Graphite500, Graphite600, Edge, QColor(0x6a, 0x73, 0x7e));
        p.setPen(QPen(QColor(Amber.red(), Amber.green(), Amber.blue(), 150), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(body.left() + 16, 30), QPointF(body.right() - 16, 30));
        ink = TextBright;
        break;
    case TabState::Down:
        raisedFace(p, face, QColor(0x48, 0x50, 0x5a), Graphite600, AmberDeep, QColor(0x74, 0x7d, 0x88));
        p.setPen(QPen(Amber, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(body.left() + 10, 29.5), QPointF(body.right() - 10, 29.5));
        ink = AmberBright;
        break;
    }
    // The caption keeps to rows 2 to 29, above those lines.
    centredText(p, QRectF(2, 2, design.visibleWidth - 4, 27), design.caption, uiFont(13), ink);
    p.end();
    return image;
}

QImage startButton(bool hover)
{
    return bigButton(StartLeft, hover, QStringLiteral("Start"), [](QPainter &p, const QColor &ink) {
        // A play triangle spanning x 40 to 51.5 and y 17.5 to 30.5, around the ring's centre at
        // 44, 24.
        filledPolygon(p, {QPointF(40, 17.5), QPointF(51.5, 24), QPointF(40, 30.5)}, ink);
    });
}

QImage exitButton(bool hover)
{
    return bigButton(ExitLeft, hover, QStringLiteral("Exit"), [](QPainter &p, const QColor &ink) {
        const QRectF ring(37, 17, 14, 14);
        QPainterPath power;
        // This ring is centred on 44, 24, like the big ring. Qt counts arc angles
        // counter-clockwise from 3 o'clock, so starting at 125 and sweeping 290 ends at 415, which
        // is 55. That leaves a 70-degree gap from 55 to 125 around the top, where the stroke drawn
        // next runs down to y 23.
        power.arcMoveTo(ring, 125);
        power.arcTo(ring, 125, 290);
        p.setPen(strokePen(ink, 2.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(power);
        p.drawLine(QPointF(44, 14.5), QPointF(44, 23));
    });
}

QImage buttonBackground(int width)
{
    // The image is 20 high; the caller picks the width.
    QImage image = blank(width, 20, Paper);
    QPainter p;
    beginPainting(p, image);
    // The face spans the whole image, inset half a pixel so its edge falls on pixel centres.
    raisedFace(p, roundedRect(QRectF(0.5, 0.5, width - 1, 19), 4), QColor(0xfa, 0xfb, 0xfc),
        QColor(0xcc, 0xd2, 0xd8), QColor(0x7a, 0x84, 0x8e), Qt::white);
    p.setPen(QPen(QColor(Amber.red(), Amber.green(), Amber.blue(), 90), 1));
    // A faint amber line on row 18, 6 pixels in from each end.
    p.drawLine(QPointF(6, 18.5), QPointF(width - 6, 18.5));
    p.end();
    return image;
}

QImage checkBox(bool on)
{
    QImage image = blank(16, 16, Paper);
    QPainter p;
    beginPainting(p, image);
    const QPainterPath box = roundedRect(QRectF(0.5, 0.5, 15, 15), 3.5);
    // On draws a dark raised box with an amber tick; off draws a light, sunken one.
    if (on) {
        raisedFace(p, box, Graphite500, Graphite700, Edge, Highlight);
        QPainterPath tick;
        tick.moveTo(4, 8.2);
        tick.lineTo(6.8, 11);
        tick.lineTo(12, 4.8);
        p.setPen(strokePen(AmberBright, 2.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else {
        // Sunken: the shade runs under the top edge instead of a highlight.
        raisedFace(p, box, QColor(0xe2, 0xe6, 0xea), QColor(0xfb, 0xfc, 0xfd), QColor(0x6c, 0x76, 0x80),
            QColor(0xc4, 0xcb, 0xd2));
    }
    p.end();
    return image;
}

QImage sliderKnob()
{
    return pillKnob(42, 15);
}

QImage sliderKnobMask()
{
    return pillMask(42, 15);
}

QImage sliderTrack()
{
    // 244 x 53 canvas; the labels lie in its top 30 pixels and the 42 x 15
    // knob at 30..45, its left edge travelling from 31 to 182.
    QImage image = blank(244, 53, Paper);
    QPainter p;
    beginPainting(p, image);
    raisedFace(p, roundedRect(QRectF(0.5, 0.5, 243, 52), 6), QColor(0xec, 0xee, 0xf1),
        QColor(0xdc, 0xe0, 0xe4), QColor(0xb2, 0xba, 0xc2), QColor(0xf8, 0xf9, 0xfa));
    p.setPen(QPen(QColor(255, 255, 255, 170), 1));
    // A white highlight on row 41, just under the groove drawn next, which ends at 40.5.
    p.drawLine(QPointF(47, 41.5), QPointF(209, 41.5));
    raisedFace(p, roundedRect(QRectF(44.5, 34.5, 167, 6), 3), Graphite800, Graphite600, Edge, QColor());
    p.setPen(QPen(QColor(0x84, 0x8e, 0x98), 1));
    // Eleven ticks lie under the groove. The knob's left edge travels 151 pixels, from 31 to 182,
    // so each of the ten steps is 15.1, and 52 is 31 plus half the 42-pixel knob, so each tick
    // lies under the knob's centre at that step. For example, i = 5 gives qRound(127.5) = 128,
    // drawn at 128.5. Ticks 0, 5 and 10 reach y 49; the rest reach 47.
    for (int i = 0; i <= 10; ++i) {
        const qreal x = qRound(52 + i * 15.1) + 0.5;
        p.drawLine(QPointF(x, 45), QPointF(x, i % 5 == 0 ? 49 : 47));
    }
    p.end();
    return image;
}

QImage splash(bool alternative)
{
    // The alternative brand trades the amber accent for a cool cyan.
    const QColor accent = alternative ? QColor(0x3c, 0xc8, 0xe0) : Amber;
    const QColor accentLight = alternative ? QColor(0x8c, 0xe6, 0xf4) : AmberBright;
    const QColor accentDeep = alternative ? QColor(0x1b, 0x86, 0x9c) : AmberDeep;

    QImage image = blank(371, 199, Graphite800);
    QPainter p;
    beginPainting(p, image);
    QLinearGradient shade(0, 0, 371, 199);
    shade.setColorAt(0, QColor(0x2e, 0x34, 0x3b));
    shade.setColorAt(1, QColor(0x14, 0x17, 0x1a));
    p.fillRect(QRectF(0, 0, 371, 199), shade);

    // Faint lines of script scrolling past on the right.
    p.setPen(QPen(QColor(255, 255, 255, 12), 4, Qt::SolidLine, Qt::RoundCap));
    // Seven strokes end at x 348 on rows 22 to 118, 16 apart; their different lengths give ragged
    // left ends.
    const int lengths[] = {40, 26, 48, 34, 20, 44, 30};
    for (int i = 0; i < 7; ++i)
        p.drawLine(QPointF(348 - lengths[i], 22 + i * 16), QPointF(348, 22 + i * 16));

    // The emblem: a prompter screen with its reading pointer.
    const QRectF emblem(28, 46, 64, 64);
    raisedFace(p, roundedRect(emblem.adjusted(0.5, 0.5, -0.5, -0.5), 14), accentLight, accent, accentDeep,
        QColor(255, 255, 255, 110));
    // A pointer triangle on the left and three bars at y 64, 78 and 92; the last bar is drawn at
    // alpha 110, so it reads fainter.
    filledPolygon(p, {QPointF(38, 71), QPointF(45, 78), QPointF(38, 85)}, Ink);
    p.setPen(QPen(Ink, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(52, 64), QPointF(80, 64));
    p.drawLine(QPointF(52, 78), QPointF(82, 78));
    p.setPen(QPen(QColor(Ink.red(), Ink.green(), Ink.blue(), 110), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(52, 92), QPointF(72, 92));

    // The title starts at x 108, 16 pixels right of the emblem's edge at 92.
    centredText(p, QRectF(108, 40, 250, 54), QStringLiteral("Corvel"), uiFont(46), TextBright,
        Qt::AlignLeft | Qt::AlignVCenter);
    centredText(p, QRectF(111, 92, 250, 22),
        alternative ? QStringLiteral("Prompting for the studio floor")
                    : QStringLiteral("Smooth, steady prompting"),
        uiFont(14, false), TextDim, Qt::AlignLeft | Qt::AlignVCenter);

    p.fillRect(QRectF(28, 146, 315, 1), Graphite400);
    // An accent bar as wide as the emblem, on rows 145 to 147, over the one-pixel rule on row 146.
    p.fillRect(QRectF(28, 145, 64, 3), accent);
    QFont small = uiFont(10);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    centredText(p, QRectF(28, 156, 315, 20),
        alternative ? QStringLiteral("STUDIO TELEPROMPTER") : QStringLiteral("TELEPROMPTER"), small, TextDim,
        Qt::AlignLeft | Qt::AlignVCenter);

    // The window has no frame of its own.
    p.setPen(QPen(Edge, 1));
    // A 1-pixel Edge frame on the outermost pixels, with a faint highlight on row 1 just inside
    // it.
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, 370, 198));
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    p.drawLine(QPointF(1, 1.5), QPointF(370, 1.5));
    p.end();
    return image;
}

} // namespace Artwork
