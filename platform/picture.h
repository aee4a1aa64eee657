#pragma once

#include "platform/color.h"

#include <QImage>

#include <memory>

class Graphics;
class Picture;

using PicturePtr = std::shared_ptr<Picture>;

// An off-screen picture: pixels in the screen's 32-bit format, shared by
// reference (a nil picture is an empty PicturePtr), as the system's code
// expects of the framework's pictures.
//
// Pictures are opaque (Format_RGB32, so drawing one onto a surface is a row
// copy) unless their source image brought real alpha. A mask (black opaque,
// white transparent) and transparency mode 1 (white drawn as transparent)
// give the alpha when the picture is drawn; the blended image is cached and
// rebuilt only after the picture or its mask changed.
//
// Sizes are logical pixels. The image behind them may have more device
// pixels (its device-pixel ratio, see DevicePixels), and a picture may carry
// a sharper copy of itself at ratio 2, which surfaces with more device pixels
// than logical ones draw instead.
class Picture
{
public:
    // Every depth (16 included) gets the 32-bit format; a new picture is white.
    Picture(int width, int height, int depth = 32);
    // The same with `ratio` device pixels per pixel behind it.
    Picture(int width, int height, int depth, qreal ratio);
    // The image's size divided by its device-pixel ratio is the picture's.
    explicit Picture(QImage image);
    ~Picture();
    Picture(const Picture &) = delete;
    Picture &operator=(const Picture &) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    int depth() const { return 32; }

    // Device pixels per pixel of the image.
    qreal ratio() const { return m_image.devicePixelRatio(); }
    // Makes the image anew (white) at another ratio, keeping the size, the
    // drawing surface and nothing drawn: for pictures redrawn whole each time.
    void setRatio(qreal ratio);

    // The sharper copy at ratio 2 (nil when there is none), and the copy to
    // draw on a surface of the given ratio.
    const std::shared_ptr<Picture> &sharper() const { return m_sharper; }
    void setSharper(std::shared_ptr<Picture> sharper);
    const Picture &forRatio(qreal ratio) const
    {
        return ratio > 1.0 && m_sharper ? *m_sharper : *this;
    }

    // Writable access counts as a change (the blended image is rebuilt).
    QImage &image()
    {
        changed();
        return m_image;
    }
    const QImage &image() const { return m_image; }

    // The picture's one drawing surface, made on first use.
    Graphics &graphics();
    std::shared_ptr<Graphics> graphicsPtr();

    // Single pixels (at a ratio above 1, the first device pixel of each);
    // reading outside the picture gives black, writing there does nothing.
    Color pixel(int x, int y) const;
    void setPixel(int x, int y, Color color);
    // Device rows of 0xAARRGGBB words, for loops over many pixels (row y must lie inside).
    quint32 *scanLine(int y);
    const quint32 *constScanLine(int y) const;

    // The mask picture, made on request (all black: the picture looks the
    // same until something is drawn into it). Nil without create.
    PicturePtr mask(bool create = true);
    bool hasMask() const { return m_mask != nullptr; }

    // 0 = drawn as it is, 1 = white drawn as transparent (the sharper copy too).
    int transparent() const { return m_transparent; }
    void setTransparent(int mode);

    // A deep copy, with its own copies of the mask and the sharper copy.
    PicturePtr clone() const;

    // True when drawing the picture copies its pixels unchanged.
    bool isOpaque() const;
    // The pixels as they are drawn: the picture itself, or with the alpha
    // that its mask and transparency give it (premultiplied).
    const QImage &drawable() const;
    // The same of the copy for a surface of the given ratio (its image's
    // device-pixel ratio says how large it is drawn).
    const QImage &drawable(qreal ratio) const { return forRatio(ratio).drawable(); }

    // Counts every change of the pixels; tell the picture of changes made
    // through a pointer taken earlier.
    void changed() { ++m_generation; }
    quint64 generation() const { return m_generation; }

private:
    QImage m_image;
    int m_width = 0;
    int m_height = 0;
    std::shared_ptr<Picture> m_sharper;
    std::shared_ptr<Graphics> m_graphics;
    PicturePtr m_mask;
    int m_transparent = 0;
    quint64 m_generation = 0;

    mutable QImage m_blended;
    mutable quint64 m_blendedGeneration = 0;
    mutable quint64 m_blendedMaskGeneration = 0;
    mutable int m_blendedTransparent = -1;
    mutable const Picture *m_blendedMask = nullptr;
};
