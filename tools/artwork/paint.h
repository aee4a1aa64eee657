#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>

// Drawing helpers and the shared palette of the artwork generator.
namespace Artwork {

// The palette: dark graphite chrome, light paper where the design draws black
// text, and one warm amber accent for hover, down and active states.
namespace Palette {
inline const QColor Graphite900 {0x14, 0x17, 0x1a};
inline const QColor Graphite800 {0x1d, 0x21, 0x26};
inline const QColor Graphite700 {0x25, 0x2a, 0x30};
inline const QColor Graphite600 {0x2f, 0x35, 0x3c};
inline const QColor Graphite500 {0x3a, 0x41, 0x49};
inline const QColor Graphite400 {0x4a, 0x52, 0x5c};
inline const QColor Edge {0x0e, 0x10, 0x12};
inline const QColor Highlight {0x56, 0x5f, 0x6a};
inline const QColor TextLight {0xd6, 0xdc, 0xe2};
inline const QColor TextBright {0xf4, 0xf6, 0xf8};
inline const QColor TextDim {0x8b, 0x95, 0xa0};
inline const QColor Paper {0xde, 0xe2, 0xe6};
inline const QColor PaperLight {0xee, 0xf0, 0xf3};
inline const QColor PaperEdge {0x9a, 0xa3, 0xac};
inline const QColor Amber {0xf2, 0xa9, 0x3b};
inline const QColor AmberBright {0xff, 0xc8, 0x66};
inline const QColor AmberDeep {0xb8, 0x74, 0x16};
inline const QColor Ink {0x1b, 0x1e, 0x22};
} // namespace Palette

// The scale the pictures are drawn at: 1, or 2 for the sharper copies (twice
// the pixels each way; every picture made here then has device-pixel ratio 2,
// so the drawing code, in the pictures' own pixels, stays the same).
void setScale(int scale);
int scale();

// A picture drawn once per scale and kept (one that others are cut from).
const QImage &atScale(QImage (*draw)());

// An opaque picture of the given size filled with one colour, ready to paint on.
QImage blank(int width, int height, const QColor &fill);

// A painter with antialiasing for shapes and text.
void beginPainting(QPainter &painter, QImage &image);

// The user-interface face at a pixel size.
QFont uiFont(int pixelSize, bool bold = true);

QLinearGradient vertical(const QRectF &bounds, const QColor &top, const QColor &bottom);

// A rectangle with its own radius at each corner (top-left, top-right,
// bottom-right, bottom-left); a radius of 0 leaves that corner square.
QPainterPath roundedRect(const QRectF &r, qreal topLeft, qreal topRight, qreal bottomRight, qreal bottomLeft);
QPainterPath roundedRect(const QRectF &r, qreal radius);

// A raised face: gradient fill, a 1-px highlight under its top edge and a
// 1-px border. The shape should lie on half-pixel coordinates for crisp edges.
void raisedFace(QPainter &painter, const QPainterPath &shape, const QColor &top, const QColor &bottom,
    const QColor &border, const QColor &highlight);

void centredText(QPainter &painter, const QRectF &box, const QString &text, const QFont &font,
    const QColor &colour, int flags = Qt::AlignCenter);

// A round-capped pen for icon strokes.
QPen strokePen(const QColor &colour, qreal width = 2.0);

// A filled polygon with softened corners, for arrows, pointers and play marks.
void filledPolygon(QPainter &painter, const QPolygonF &corners, const QColor &colour);

// A pill-shaped knob with an amber grip in its middle, and its mask.
QImage pillKnob(int width, int height);
QImage pillMask(int width, int height);

// A mask picture: black (opaque) inside the shape, white (transparent) outside.
QImage maskOf(const QSize &size, const QPainterPath &shape);

// A copy of part of a picture (the area in the picture's own pixels), used
// so that a button's corners show exactly the backdrop it lies on.
QImage cropped(const QImage &source, const QRect &area);

} // namespace Artwork
