#pragma once

#include "platform/picture.h"

#include <QImage>
#include <QPainter>
#include <QRgb>

#include <memory>
#include <optional>

class BlockPrinter;

// Draws slides at one device-pixel ratio: a wrapped line of the printer's
// text into a line picture (one line high, background below the text), and
// slides made from it (the slide height, background under the line, mirrored
// as asked). Sizes are logical pixels; the pictures have the ratio's device
// pixels behind them, so text drawn for a screen of ratio 2 has twice the
// device pixels in each direction. A slide can be drawn at any time, in any
// order, as long as the printer lives.
class SlideDrawing
{
public:
    SlideDrawing(
        BlockPrinter &printer, int width, int lineHeight, int slideHeight, QRgb background, qreal ratio);
    ~SlideDrawing();
    SlideDrawing(const SlideDrawing &) = delete;
    SlideDrawing &operator=(const SlideDrawing &) = delete;

    qreal ratio() const { return m_ratio; }

    // Draws wrapped line `block` into the line picture.
    void drawLine(int block);
    // A new slide of the line last drawn.
    PicturePtr slide() const;
    // A new slide of wrapped line `block`, drawn straight into it: the same
    // pixels as drawLine and slide, without the line picture, for slides
    // that no other list copies.
    PicturePtr drawSlide(int block) const;

private:
    BlockPrinter &m_printer;
    int m_width;
    int m_lineHeight;
    int m_slideHeight;
    QRgb m_background;
    qreal m_ratio;
    // Made at the first drawLine.
    std::optional<Picture> m_line;
    QPainter m_painter;
};
