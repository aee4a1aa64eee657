// The editor's pictures: the tool strip slices and caps, the Prompt and Menu
// buttons and the tool icons.
#include "paint.h"
#include "pictures.h"

#include <QtMath>

namespace Artwork {

using namespace Palette;

namespace {

// The strip is 100 high: a light title band of 28 (the file name label on it
// is black) over the tool deck that holds the icon panel from 28 down.
constexpr int StripHeight = 100;
constexpr int BandHeight = 28;
constexpr int SliceWidth = 16;
// The radius of a cap's only rounded corner, its bottom outer one; the rest of the cap stays
// square.
constexpr qreal CapRadius = 10;
// Prompt and Menu are 111 x 28 canvases at the band's ends.
constexpr int StripButtonWidth = 111;
// Rounds one corner per button: the bottom-right of Prompt and the bottom-left of Menu, as
// stripButtonOutline picks.
constexpr qreal StripButtonRadius = 9;
// Tool buttons are 30 x 30 bevel buttons; the icon fills their face.
constexpr int IconSize = 26;

// Paints the band's gradient on rows 0 to 27 with a dark line on row 27. Below it goes the deck's
// gradient on rows 28 to 99, with a lighter line on row 28 and a dark one on row 99. The two lines
// on adjacent rows make a two-pixel seam. Each gradient's bounds are one pixel wide, since a
// top-to-bottom gradient depends only on y.
void paintStrip(QPainter &p, int width)
{
    p.fillRect(QRectF(0, 0, width, BandHeight),
        vertical(QRectF(0, 0, 1, BandHeight), QColor(0xec, 0xef, 0xf2), QColor(0xd0, 0xd5, 0xda)));
    p.fillRect(QRectF(0, BandHeight - 1, width, 1), Edge);
    p.fillRect(QRectF(0, BandHeight, width, StripHeight - BandHeight),
        vertical(QRectF(0, BandHeight, 1, StripHeight - BandHeight), Graphite600, Graphite800));
    p.fillRect(QRectF(0, BandHeight, width, 1), QColor(0x4a, 0x52, 0x5c));
    p.fillRect(QRectF(0, StripHeight - 1, width, 1), Edge);
}

// The left cap's outline; the right cap is its mirror image.
QPainterPath leftCapOutline()
{
    return roundedRect(QRectF(0, 0, SliceWidth, StripHeight), 0, 0, 0, CapRadius);
}

// Any button other than Prompt takes Menu's branch. The picture and its mask both get their
// outline here, so they agree.
QPainterPath stripButtonOutline(StripButton button, const QRectF &r)
{
    return button == StripButton::Prompt ? roundedRect(r, 0, 0, StripButtonRadius, 0)
                                         : roundedRect(r, 0, 0, 0, StripButtonRadius);
}

// A tool icon's ground: a raised dark key filling the button's face.
QImage toolTile(int width)
{
    // The ground is filled first, so the pixels outside the rounded corners show Graphite700. The
    // face runs from 0.5 to width - 0.5, so its 1-px border lands on whole pixel rows and columns.
    QImage image = blank(width, IconSize, Graphite700);
    QPainter p;
    beginPainting(p, image);
    raisedFace(p, roundedRect(QRectF(0.5, 0.5, width - 1, IconSize - 1), 4), Graphite500,
        QColor(0x2a, 0x30, 0x36), Edge, QColor(0x62, 0x6b, 0x76));
    p.end();
    return image;
}

// Each pair is (y, length), measured from left. Flat caps end each line exactly at left + length,
// so {{9, 6}} from left 15 draws x 15 to 21 on row 9.
void textLines(QPainter &p, qreal left, const std::initializer_list<std::pair<qreal, qreal>> &rows,
    const QColor &colour, qreal width = 2)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
    for (const auto &[y, length] : rows)
        p.drawLine(QPointF(left, y), QPointF(left + length, y));
}

// Four lines on rows 7, 11, 15 and 19. Left alignment starts each line at x 6. Centring puts its
// middle at x 13, so the 9-long line runs from 8.5 to 17.5. Right alignment ends each line at x
// 20, so the same line starts at 11. Any other alignment is drawn left.
void alignLines(QPainter &p, Qt::Alignment align)
{
    p.setPen(QPen(TextLight, 2, Qt::SolidLine, Qt::FlatCap));
    const qreal lengths[] = {14, 9, 14, 10};
    for (int i = 0; i < 4; ++i) {
        const qreal y = 7 + i * 4;
        const qreal length = lengths[i];
        qreal left = 6;
        if (align == Qt::AlignHCenter)
            left = 13 - length / 2;
        else if (align == Qt::AlignRight)
            left = 20 - length;
        p.drawLine(QPointF(left, y), QPointF(left + length, y));
    }
}

// Measures in fifteenths of the rect's width, so one drawing serves both sizes: unit is 1 for
// Save's 15-wide rect and about 0.87 for Save As's 13-wide one. The amber block is drawn last,
// with no pen.
void floppy(QPainter &p, const QRectF &r)
{
    const qreal unit = r.width() / 15;
    p.setPen(strokePen(TextLight, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(roundedRect(r, 2, 4 * unit, 2, 2));
    p.drawRect(QRectF(r.left() + 4 * unit, r.top(), 6 * unit, 4.5 * unit));
    p.setPen(Qt::NoPen);
    p.setBrush(Amber);
    p.drawRect(QRectF(r.left() + 3 * unit, r.top() + 8.5 * unit, 9 * unit, 5 * unit));
}

// Draws in the 26 x 26 tile's own pixels. Within a case, each step sets the pen or brush it needs,
// since textLines and earlier steps leave theirs on the painter. A Tool value with no case leaves
// the bare tile.
void drawTool(QPainter &p, Tool tool)
{
    switch (tool) {
    case Tool::AlignLeft:
        alignLines(p, Qt::AlignLeft);
        break;
    case Tool::AlignCenter:
        alignLines(p, Qt::AlignHCenter);
        break;
    case Tool::AlignRight:
        alignLines(p, Qt::AlignRight);
        break;
    case Tool::CuePoint: {
        filledPolygon(p, {QPointF(5.5, 7), QPointF(12.5, 13), QPointF(5.5, 19)}, Amber);
        textLines(p, 15, {{9, 6}, {13, 6}, {17, 4}}, TextLight);
        break;
    }
    case Tool::Bold:
        centredText(p, QRectF(0, 0, IconSize, IconSize), QStringLiteral("B"), uiFont(17), TextLight);
        break;
    case Tool::Italic: {
        QFont serif(QStringLiteral("DejaVu Serif"));
        serif.setPixelSize(18);
        serif.setBold(true);
        serif.setItalic(true);
        centredText(p, QRectF(0, 0, IconSize, IconSize), QStringLiteral("I"), serif, TextLight);
        break;
    }
    case Tool::Underline:
        centredText(p, QRectF(0, -2, IconSize, IconSize), QStringLiteral("U"), uiFont(15), TextLight);
        p.setPen(QPen(Amber, 2, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(7, 20), QPointF(19, 20));
        break;
    case Tool::Copy:
        p.setPen(strokePen(TextDim, 1.5));
        p.setBrush(Qt::NoBrush);
        // The back sheet is outlined first. The front sheet, filled with Graphite600, then covers
        // the part where the two overlap.
        p.drawRoundedRect(QRectF(5.5, 4.5, 10, 13), 1.5, 1.5);
        p.setPen(strokePen(TextLight, 1.5));
        p.setBrush(Graphite600);
        p.drawRoundedRect(QRectF(10.5, 8.5, 10, 13), 1.5, 1.5);
        textLines(p, 13, {{13, 5}, {16, 5}, {19, 3}}, Amber, 1.2);
        break;
    case Tool::Cut:
        p.setPen(strokePen(TextLight, 1.7));
        p.drawLine(QPointF(10.8, 15.2), QPointF(17.5, 4.5));
        p.drawLine(QPointF(15.2, 15.2), QPointF(8.5, 4.5));
        p.setPen(strokePen(Amber, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(9, 18.5), 3, 3);
        p.drawEllipse(QPointF(17, 18.5), 3, 3);
        break;
    case Tool::Delete: {
        p.setPen(strokePen(TextLight, 1.7));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(6, 7.5), QPointF(20, 7.5));
        p.drawPath(roundedRect(QRectF(10.5, 4.5, 5, 3), 1));
        p.drawPolyline(QPolygonF({QPointF(8, 10), QPointF(9, 21), QPointF(17, 21), QPointF(18, 10)}));
        p.setPen(strokePen(TextDim, 1.2));
        p.drawLine(QPointF(11.5, 12.5), QPointF(11.8, 18.5));
        p.drawLine(QPointF(14.5, 12.5), QPointF(14.2, 18.5));
        break;
    }
    case Tool::SearchReplace:
        p.setPen(strokePen(TextLight, 2));
        p.setBrush(Qt::NoBrush);
        // The handle starts at (15.5, 15.5), just outside the ring, whose edge along that diagonal
        // lies near (14.9, 14.9).
        p.drawEllipse(QPointF(11, 11), 5.5, 5.5);
        p.setPen(strokePen(Amber, 3));
        p.drawLine(QPointF(15.5, 15.5), QPointF(20, 20));
        break;
    case Tool::NewScript: {
        p.setPen(strokePen(TextLight, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(QPolygonF({QPointF(6.5, 4.5), QPointF(14.5, 4.5), QPointF(18.5, 8.5),
            QPointF(18.5, 21.5), QPointF(6.5, 21.5)}));
        p.drawPolyline(QPolygonF({QPointF(14.5, 4.5), QPointF(14.5, 8.5), QPointF(18.5, 8.5)}));
        p.setPen(QPen(Graphite700, 1.5));
        p.setBrush(Amber);
        p.drawEllipse(QPointF(18, 18), 5, 5);
        p.setPen(QPen(Ink, 1.8, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(18, 15), QPointF(18, 21));
        p.drawLine(QPointF(15, 18), QPointF(21, 18));
        break;
    }
    case Tool::OpenScript: {
        p.setPen(strokePen(TextLight, 1.5));
        p.drawPolyline(QPolygonF({QPointF(4.5, 19.5), QPointF(4.5, 6.5), QPointF(10, 6.5), QPointF(12, 8.5),
            QPointF(19.5, 8.5), QPointF(19.5, 11.5)}));
        p.setPen(strokePen(AmberDeep, 1));
        p.setBrush(Amber);
        p.drawPolygon(
            QPolygonF({QPointF(7.5, 11.5), QPointF(22.5, 11.5), QPointF(19, 19.5), QPointF(4.5, 19.5)}));
        break;
    }
    case Tool::Paste:
        p.setPen(strokePen(TextLight, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(6.5, 6.5, 13, 15), 2, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(Amber);
        p.drawRoundedRect(QRectF(10, 4, 6, 4.5), 1.2, 1.2);
        textLines(p, 9.5, {{12.5, 7}, {15.5, 7}, {18.5, 4}}, TextDim, 1.4);
        break;
    case Tool::ReloadScript: {
        // Clockwise round the circle, from the right to the top, where the head points on.
        const QRectF circle(6.5, 6.5, 13, 13);
        // Qt counts arc angles counter-clockwise from three o'clock, so a negative sweep runs
        // clockwise: 15 + (-290) = -275 degrees, the same direction as 85, just right of the top.
        const qreal start = 15, sweep = -290;
        QPainterPath arc;
        // arcMoveTo puts the path's first point on the arc itself, so arcTo adds no line from an
        // earlier point.
        arc.arcMoveTo(circle, start);
        arc.arcTo(circle, start, sweep);
        p.setPen(strokePen(TextLight, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(arc);
        const qreal angle = qDegreesToRadians(start + sweep);
        const QPointF end = arc.currentPosition();
        // At angle a, clockwise travel heads along (sin a, cos a) in y-down pixels, and (cos a,
        // -sin a) points outward from the centre. At -275 degrees these are about (0.996, 0.087)
        // and (0.087, -0.996), so the head points right and slightly down. Its tip lies 4.5 ahead
        // of the arc's end, and its base lies 1.5 behind and is 8 wide.
        const QPointF along(qSin(angle), qCos(angle));
        const QPointF across(qCos(angle), -qSin(angle));
        filledPolygon(
            p, {end + along * 4.5, end + across * 4 - along * 1.5, end - across * 4 - along * 1.5}, Amber);
        break;
    }
    case Tool::Save:
        floppy(p, QRectF(5.5, 5.5, 15, 15));
        break;
    case Tool::SaveAs:
        floppy(p, QRectF(4.5, 4.5, 13, 13));
        // The wide Graphite700 stroke goes first and cuts a gap in the floppy drawing beneath. The
        // narrower amber body goes over it, then a bright dot at the tip at (13.5, 21).
        p.setPen(QPen(Graphite700, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(13.5, 21), QPointF(21, 13.5));
        p.setPen(QPen(Amber, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(14.5, 20), QPointF(21, 13.5));
        p.setPen(QPen(TextBright, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawPoint(QPointF(13.5, 21));
        break;
    case Tool::SelectParagraph:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x6e, 0x50, 0x22));
        p.drawRoundedRect(QRectF(6, 4, 14, 18), 2, 2);
        centredText(p, QRectF(0, 0, IconSize, IconSize), QStringLiteral("\u00b6"), uiFont(16), AmberBright);
        break;
    case Tool::SelectSentence:
        // Two dim lines on rows 7 and 19 frame an amber bar across rows 10 to 16. The ink strokes
        // on row 13 and the dot are drawn after the bar, on top of it.
        textLines(p, 6, {{7, 14}, {19, 10}}, TextDim);
        p.setPen(Qt::NoPen);
        p.setBrush(Amber);
        p.drawRoundedRect(QRectF(4.5, 10, 17, 6), 1.5, 1.5);
        textLines(p, 7, {{13, 4.5}}, Ink);
        textLines(p, 13, {{13, 3.5}}, Ink);
        p.setBrush(Ink);
        p.drawEllipse(QPointF(18.6, 13.8), 1.1, 1.1);
        break;
    case Tool::SelectAll: {
        QPen dashes(Amber, 1, Qt::CustomDashLine);
        dashes.setDashPattern({2, 2});
        p.setPen(dashes);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(4.5, 4.5, 17, 17));
        textLines(p, 8, {{9, 10}, {13, 10}, {17, 7}}, TextLight);
        break;
    }
    }
}

} // namespace

// Every part starts as the strip painted across the 16-wide slice. Left and Right both get the
// cap's corner, and Right is that picture flipped left to right, so the two caps match.
QImage toolStrip(StripPart part)
{
    QImage image = blank(SliceWidth, StripHeight, Graphite700);
    QPainter p;
    beginPainting(p, image);
    paintStrip(p, SliceWidth);
    if (part != StripPart::Middle) {
        // Outside the rounded corner: edge colour, so the mask's soft edge
        // blends into the border rather than the deck.
        QPainterPath outside;
        outside.addRect(0, 0, SliceWidth, StripHeight);
        p.fillPath(outside.subtracted(leftCapOutline()), Edge);
        p.setPen(QPen(Edge, 1));
        p.setBrush(Qt::NoBrush);
        // drawArc takes sixteenths of a degree, and 180 to 270 degrees is the bottom-left quarter.
        // Its 20-square box from (0.5, 79.5) keeps the arc half a pixel inside the cap's curve of
        // radius 10.
        p.drawArc(
            QRectF(0.5, StripHeight - 2 * CapRadius - 0.5, 2 * CapRadius, 2 * CapRadius), 180 * 16, 90 * 16);
        // The outer border runs from the band's bottom at row 28 down to 89.5, where the arc
        // begins.
        p.drawLine(QPointF(0.5, BandHeight), QPointF(0.5, StripHeight - CapRadius - 0.5));
    }
    p.end();
    return part == StripPart::Right ? image.mirrored(true, false) : image;
}

QImage toolStripMask(StripPart part)
{
    const QImage mask = maskOf(QSize(SliceWidth, StripHeight), leftCapOutline());
    return part == StripPart::Right ? mask.mirrored(true, false) : mask;
}

QImage stripButton(StripButton button, bool hover)
{
    // The ground outside the face matches each state's border, AmberDeep on hover and Edge
    // otherwise.
    QImage image = blank(StripButtonWidth, BandHeight, hover ? AmberDeep : Edge);
    QPainter p;
    beginPainting(p, image);
    // Flush with the window's top and outer edge: those borders lie just outside.
    const QRectF body = button == StripButton::Prompt ? QRectF(-0.5, -0.5, StripButtonWidth, BandHeight)
                                                      : QRectF(0.5, -0.5, StripButtonWidth, BandHeight);
    // With Prompt's box at x -0.5, its left and top borders fall off the canvas, while its right
    // border at 110.5 and its bottom at 27.5 stay on. Menu's box starts at 0.5, so its right
    // border at 111.5 drops off instead.
    const QPainterPath face = stripButtonOutline(button, body);
    if (hover)
        raisedFace(p, face, AmberBright, Amber, AmberDeep, QColor());
    else
        raisedFace(p, face, Graphite500, Graphite700, Edge, QColor());
    const QColor ink = hover ? Ink : TextBright;
    const QColor glyph = hover ? Ink : Amber;
    const QString caption = button == StripButton::Prompt ? QStringLiteral("Prompt") : QStringLiteral("Menu");
    const QFont font = uiFont(13);
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(caption);
    // The 14-wide glyph, an 8-pixel gap and the caption are centred together: a caption 50 wide
    // gives left = (111 - 72) / 2 = 19.5.
    const qreal left = (StripButtonWidth - (14 + 8 + textWidth)) / 2;
    if (button == StripButton::Prompt) {
        filledPolygon(p, {QPointF(left + 1, 7.5), QPointF(left + 12, 13.5), QPointF(left + 1, 19.5)}, glyph);
    } else {
        p.setPen(QPen(glyph, 2, Qt::SolidLine, Qt::RoundCap));
        for (const qreal y : {8.5, 13.5, 18.5})
            p.drawLine(QPointF(left + 1, y), QPointF(left + 13, y));
    }
    // The caption's box begins 22 past left, after the glyph and the gap, and is left-aligned so
    // the text starts there. It stops above the bottom border row.
    centredText(p, QRectF(left + 22, 0, textWidth + 4, BandHeight - 1), caption, font, ink,
        Qt::AlignLeft | Qt::AlignVCenter);
    p.end();
    return image;
}

QImage stripButtonMask(StripButton button)
{
    return maskOf(QSize(StripButtonWidth, BandHeight),
        stripButtonOutline(button, QRectF(0, 0, StripButtonWidth, BandHeight)));
}

QImage toolIcon(Tool tool)
{
    QImage image = toolTile(IconSize);
    QPainter p;
    beginPainting(p, image);
    drawTool(p, tool);
    p.end();
    return image;
}

QImage colorsIcon()
{
    // Set Colors is 131 wide and spans the four markup swatches below it.
    QImage image = toolTile(125);
    QPainter p;
    beginPainting(p, image);
    const QColor swatches[] = {QColor(0xe5, 0x48, 0x4d), QColor(0x46, 0xa7, 0x58), QColor(0x10, 0x10, 0x10),
        QColor(0xf5, 0xd9, 0x0a)};
    // The swatches form a two-by-two grid, in columns at x 30 and 39 and rows at 9 and 17.5, each
    // with radius 3.6.
    const QPointF places[] = {{30, 9}, {39, 9}, {30, 17.5}, {39, 17.5}};
    for (int i = 0; i < 4; ++i) {
        p.setPen(QPen(QColor(0x8b, 0x95, 0xa0), 1));
        p.setBrush(swatches[i]);
        p.drawEllipse(places[i], 3.6, 3.6);
    }
    centredText(p, QRectF(50, 0, 70, IconSize - 1), QStringLiteral("Colors"), uiFont(12), TextLight,
        Qt::AlignLeft | Qt::AlignVCenter);
    p.end();
    return image;
}

} // namespace Artwork
