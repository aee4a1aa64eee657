// The prompt window's pictures: the on-screen control panel with its exit,
// previous and next buttons, the speed indicator and the stand-by picture.
#include "paint.h"
#include "pictures.h"

namespace Artwork {

using namespace Palette;

namespace {

// The panel is drawn centred at the top edge (left PW\2 - 90). The window
// centres the 24 x 24 exit button at top 12 and puts the 36 x 19 script
// buttons 5 pixels to either side, so within the panel they always stand at
// these places.
constexpr int PanelWidth = 180;
constexpr int PanelHeight = 46;
const QRect CloseInPanel(78, 12, 24, 24);
const QRect PrevInPanel(37, 12, 36, 19);
const QRect NextInPanel(107, 12, 36, 19);

// The speed indicator: a track at the bottom centre and a 60 x 19 knob that
// the window keeps 4 pixels above the bottom edge.
constexpr int TrackWidth = 240;
constexpr int TrackHeight = 27;
constexpr int KnobWidth = 60;
constexpr int KnobHeight = 19;

QPainterPath panelOutline(const QRectF &r)
{
    return roundedRect(r, 0, 0, 14, 14);
}

const QImage &panel()
{
    return atScale(promptControlPanel);
}

} // namespace

QImage promptControlPanel()
{
    QImage image = blank(PanelWidth, PanelHeight, Edge);
    QPainter p;
    beginPainting(p, image);
    // The top border lies just above the picture: the panel hangs from the screen's edge.
    raisedFace(p, panelOutline(QRectF(0.5, -0.5, PanelWidth - 1, PanelHeight)), Graphite600, Graphite800,
        Edge, QColor());
    p.setPen(QPen(QColor(0x4a, 0x52, 0x5c), 1));
    p.drawLine(QPointF(16, PanelHeight - 2.5), QPointF(PanelWidth - 16, PanelHeight - 2.5));
    p.setPen(QPen(Amber, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(
        QPointF(PanelWidth / 2.0 - 18, PanelHeight - 6), QPointF(PanelWidth / 2.0 + 18, PanelHeight - 6));
    p.end();
    return image;
}

QImage promptControlPanelMask()
{
    return maskOf(QSize(PanelWidth, PanelHeight), panelOutline(QRectF(0, 0, PanelWidth, PanelHeight)));
}

QImage promptClose()
{
    QImage image = cropped(panel(), CloseInPanel);
    QPainter p;
    beginPainting(p, image);
    QPainterPath ring;
    ring.addEllipse(QRectF(1.5, 1.5, 21, 21));
    raisedFace(p, ring, Graphite400, Graphite600, Edge, QColor(0x72, 0x7c, 0x87));
    p.setPen(strokePen(TextBright, 2.2));
    p.drawLine(QPointF(8.5, 8.5), QPointF(15.5, 15.5));
    p.drawLine(QPointF(15.5, 8.5), QPointF(8.5, 15.5));
    p.end();
    return image;
}

QImage scriptStepButton(bool next)
{
    QImage image = cropped(panel(), next ? NextInPanel : PrevInPanel);
    QPainter p;
    beginPainting(p, image);
    raisedFace(p, roundedRect(QRectF(0.5, 0.5, 35, 18), 5), Graphite400, Graphite600, Edge,
        QColor(0x72, 0x7c, 0x87));
    if (next) {
        p.translate(36, 0);
        p.scale(-1, 1);
    }
    // "To the previous": a bar and a triangle pointing at it.
    p.setPen(Qt::NoPen);
    p.setBrush(TextLight);
    p.drawRoundedRect(QRectF(12, 5, 2.4, 9), 1, 1);
    filledPolygon(p, {QPointF(23.5, 5), QPointF(23.5, 14), QPointF(15.5, 9.5)}, TextLight);
    p.end();
    return image;
}

QImage speedTrack()
{
    // White is made transparent on loading, so everything outside the track
    // is pure white and nothing inside it is.
    QImage image = blank(TrackWidth, TrackHeight, Qt::white);
    QPainter p(&image);
    // Unsmoothed first, so the smoothed edge blends into track colour, not white.
    p.setPen(Qt::NoPen);
    p.setBrush(Graphite800);
    p.drawPath(roundedRect(QRectF(-0.5, -0.5, TrackWidth + 1, TrackHeight + 1), 14));
    p.setRenderHint(QPainter::Antialiasing);
    raisedFace(p, roundedRect(QRectF(0.5, 0.5, TrackWidth - 1, TrackHeight - 1), 13), Graphite700,
        Graphite900, Graphite400, QColor());
    p.setPen(Qt::NoPen);
    p.setBrush(Edge);
    p.drawRoundedRect(QRectF(30, 12, TrackWidth - 60, 3), 1.5, 1.5);
    // The knob's middle position is speed 0.
    p.setPen(QPen(Amber, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(TrackWidth / 2.0, 8), QPointF(TrackWidth / 2.0, 19));
    // Backward at the left end, forward at the right.
    for (const bool right : {false, true}) {
        for (const qreal offset : {0.0, 6.0}) {
            const qreal tip = right ? TrackWidth - 9 - offset : 9 + offset;
            const qreal base = right ? tip - 5.5 : tip + 5.5;
            filledPolygon(p, {QPointF(base, 9.5), QPointF(tip, 13.5), QPointF(base, 17.5)}, TextDim);
        }
    }
    p.end();
    return image;
}

QImage speedTrackMask()
{
    return maskOf(QSize(TrackWidth, TrackHeight), roundedRect(QRectF(0, 0, TrackWidth, TrackHeight), 13.5));
}

QImage speedKnob()
{
    return pillKnob(KnobWidth, KnobHeight);
}

QImage speedKnobMask()
{
    return pillMask(KnobWidth, KnobHeight);
}

QImage standBy()
{
    // Drawn centred on a black window, so its own ground is black too.
    QImage image = blank(640, 480, Qt::black);
    QPainter p;
    beginPainting(p, image);
    const QPointF centre(320, 196);
    p.setPen(QPen(QColor(0x2a, 0x2f, 0x35), 4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 58, 58);
    p.setPen(QPen(Amber, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(centre.x() - 58, centre.y() - 58, 116, 116), 60 * 16, 50 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9a, 0xa3, 0xad));
    p.drawRoundedRect(QRectF(centre.x() - 15, centre.y() - 20, 10, 40), 3, 3);
    p.drawRoundedRect(QRectF(centre.x() + 5, centre.y() - 20, 10, 40), 3, 3);
    QFont title = uiFont(44, false);
    title.setWeight(QFont::Light);
    centredText(p, QRectF(0, 276, 640, 60), QStringLiteral("Stand by"), title, TextLight);
    centredText(p, QRectF(0, 338, 640, 26), QStringLiteral("The script will appear here shortly"),
        uiFont(16, false), QColor(0x6b, 0x74, 0x7e));
    p.end();
    return image;
}

} // namespace Artwork
