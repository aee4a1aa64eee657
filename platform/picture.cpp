#include "platform/picture.h"

#include "platform/graphics.h"

namespace {

constexpr quint32 kWhite = 0xFFFFFFu;

bool allOpaque(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) != 255)
                return false;
        }
    }
    return true;
}

// Scales a premultiplied pixel by alpha / 255.
quint32 scaled(quint32 pixel, int alpha)
{
    if (alpha == 255)
        return pixel;
    if (alpha == 0)
        return 0;
    const auto mul = [alpha](quint32 channel) {
        return (channel * quint32(alpha) + 127u) / 255u;
    };
    return (mul(pixel >> 24) << 24) | (mul((pixel >> 16) & 0xFF) << 16) | (mul((pixel >> 8) & 0xFF) << 8)
        | mul(pixel & 0xFF);
}

} // namespace

Picture::Picture(int width, int height, int /*depth*/)
    : m_image(qMax(width, 0), qMax(height, 0), QImage::Format_RGB32)
{
    m_image.fill(Qt::white);
}

Picture::Picture(QImage image)
{
    if (image.isNull())
        return;
    if (image.hasAlphaChannel()) {
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
        // Artwork saved with an alpha channel it does not use stays opaque,
        // so it is drawn by row copies too.
        if (allOpaque(image))
            image.convertTo(QImage::Format_RGB32);
    } else {
        image.convertTo(QImage::Format_RGB32);
    }
    m_image = std::move(image);
}

Picture::~Picture()
{
    if (m_graphics)
        m_graphics->detach();
}

Graphics &Picture::graphics()
{
    return *graphicsPtr();
}

std::shared_ptr<Graphics> Picture::graphicsPtr()
{
    if (!m_graphics)
        m_graphics = std::make_shared<Graphics>(&m_image, [this](const QRect &) { changed(); });
    return m_graphics;
}

Color Picture::pixel(int x, int y) const
{
    if (!m_image.valid(x, y))
        return Color();
    return Color(constScanLine(y)[x]);
}

void Picture::setPixel(int x, int y, Color color)
{
    if (!m_image.valid(x, y))
        return;
    scanLine(y)[x] = 0xFF000000u | color.value;
}

quint32 *Picture::scanLine(int y)
{
    changed();
    return reinterpret_cast<quint32 *>(m_image.scanLine(y));
}

const quint32 *Picture::constScanLine(int y) const
{
    return reinterpret_cast<const quint32 *>(m_image.constScanLine(y));
}

PicturePtr Picture::mask(bool create)
{
    if (!m_mask && create) {
        m_mask = std::make_shared<Picture>(width(), height());
        m_mask->m_image.fill(Qt::black);
    }
    return m_mask;
}

void Picture::setTransparent(int mode)
{
    m_transparent = mode;
}

PicturePtr Picture::clone() const
{
    auto copy = std::make_shared<Picture>(0, 0);
    copy->m_image = m_image.copy();
    copy->m_transparent = m_transparent;
    if (m_mask)
        copy->m_mask = m_mask->clone();
    return copy;
}

bool Picture::isOpaque() const
{
    return m_image.format() == QImage::Format_RGB32 && !m_mask && m_transparent != 1;
}

const QImage &Picture::drawable() const
{
    if (!m_mask && m_transparent != 1)
        return m_image;
    const Picture *mask = m_mask.get();
    if (m_blendedTransparent == m_transparent && m_blendedGeneration == m_generation && m_blendedMask == mask
        && (!mask || m_blendedMaskGeneration == mask->m_generation))
        return m_blended;

    m_blended = m_image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const bool whiteClear = m_transparent == 1;
    for (int y = 0; y < m_blended.height(); ++y) {
        auto *row = reinterpret_cast<quint32 *>(m_blended.scanLine(y));
        const quint32 *maskRow = mask && y < mask->height() ? mask->constScanLine(y) : nullptr;
        for (int x = 0; x < m_blended.width(); ++x) {
            int alpha = 255;
            if (maskRow && x < mask->width())
                alpha = 255 - qGray(maskRow[x]);
            if (whiteClear && qAlpha(row[x]) == 255 && (row[x] & kWhite) == kWhite)
                alpha = 0;
            row[x] = scaled(row[x], alpha);
        }
    }
    m_blendedGeneration = m_generation;
    m_blendedMask = mask;
    m_blendedMaskGeneration = mask ? mask->m_generation : 0;
    m_blendedTransparent = m_transparent;
    return m_blended;
}
