/*
 * Implements Picture over one QImage, kept in RGB32 unless the source brought real alpha, with a
 * logical size held apart from the image's device size. Every path that can alter pixels bumps
 * m_generation: changed(), writable image(), scanLine() and the drawing surface's callback.
 * drawable() compares the picture's generation, the mask's identity and generation and the
 * transparency mode with those recorded at the last blend, and rebuilds m_blended only when one
 * differs.
 */
#include "platform/picture.h"

#include "platform/devicepixels.h"
#include "platform/graphics.h"

namespace {

// The colour bits without alpha; a pixel is pure white when all three are set.
constexpr quint32 kWhite = 0xFFFFFFu;

// Expects a 32-bit format and returns at the first alpha below 255; an empty image counts as
// opaque.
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
        // Rounds to nearest: channel 200 at alpha 128 gives (25600 + 127) / 255 = 100.
        return (channel * quint32(alpha) + 127u) / 255u;
    };
    // Alpha is scaled with the colour channels, so the word stays premultiplied.
    return (mul(pixel >> 24) << 24) | (mul((pixel >> 16) & 0xFF) << 16) | (mul((pixel >> 8) & 0xFF) << 8)
        | mul(pixel & 0xFF);
}

} // namespace

// Negative sizes become 0, and the logical size is read back from the image so both agree.
Picture::Picture(int width, int height, int /*depth*/)
    : m_image(qMax(width, 0), qMax(height, 0), QImage::Format_RGB32)
    , m_width(m_image.width())
    , m_height(m_image.height())
{
    m_image.fill(Qt::white);
}

Picture::Picture(int width, int height, int depth, qreal ratio)
    : Picture(width, height, depth)
{
    // Ratio 1 is already the image's; zero or negative ratios are ignored.
    if (ratio != 1.0 && ratio > 0.0)
        setRatio(ratio);
}

Picture::Picture(QImage image)
{
    if (image.isNull())
        return;
    m_width = DevicePixels::logicalSpan(image.width(), image.devicePixelRatio());
    m_height = DevicePixels::logicalSpan(image.height(), image.devicePixelRatio());
    if (image.hasAlphaChannel()) {
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
        // Artwork saved with an alpha channel it does not use stays opaque,
        // so it is drawn by row copies too.
        if (allOpaque(image))
            image.convertTo(QImage::Format_RGB32);
    } else {
        image.convertTo(QImage::Format_RGB32);
    }
    // A null source leaves a 0 by 0 picture.
    m_image = std::move(image);
}

Picture::~Picture()
{
    // The surface holds a pointer to m_image and a callback capturing this, and may outlive the
    // picture through graphicsPtr().
    if (m_graphics)
        m_graphics->detach();
}

void Picture::setRatio(qreal ratio)
{
    // The logical size stays; only the device size follows the new ratio.
    const QSize device = DevicePixels::span(QSize(m_width, m_height), ratio);
    // Assigned in place: the drawing surface keeps pointing at m_image.
    m_image = QImage(device, QImage::Format_RGB32);
    m_image.setDevicePixelRatio(ratio);
    m_image.fill(Qt::white);
    // The old mask matched the old device size; mask() makes a new one at this ratio.
    m_mask.reset();
    changed();
}

void Picture::setSharper(std::shared_ptr<Picture> sharper)
{
    m_sharper = std::move(sharper);
    if (m_sharper)
        m_sharper->setTransparent(m_transparent);
}

Graphics &Picture::graphics()
{
    return *graphicsPtr();
}

std::shared_ptr<Graphics> Picture::graphicsPtr()
{
    // The callback ignores the rectangle and counts every drawing as a change.
    if (!m_graphics)
        m_graphics = std::make_shared<Graphics>(&m_image, [this](const QRect &) { changed(); });
    return m_graphics;
}

Color Picture::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return Color();
    const qreal r = ratio();
    const int dx = int(DevicePixels::edge(x, r));
    const int dy = int(DevicePixels::edge(y, r));
    // Guards against the rounded device coordinate falling outside the image.
    if (!m_image.valid(dx, dy))
        return Color();
    return Color(constScanLine(dy)[dx]);
}

void Picture::setPixel(int x, int y, Color color)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    const qreal r = ratio();
    const int dx = int(DevicePixels::edge(x, r));
    const int dy = int(DevicePixels::edge(y, r));
    if (!m_image.valid(dx, dy))
        return;
    // Full alpha is forced; going through scanLine() counts the write as a change.
    scanLine(dy)[dx] = 0xFF000000u | color.value;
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
        // Device pixel for device pixel with the picture.
        m_mask = std::make_shared<Picture>(width(), height(), 32, ratio());
        m_mask->m_image.fill(Qt::black);
    }
    return m_mask;
}

void Picture::setTransparent(int mode)
{
    m_transparent = mode;
    if (m_sharper)
        m_sharper->setTransparent(mode);
}

PicturePtr Picture::clone() const
{
    // The surface is not copied: the clone makes its own on first use, and its generation starts
    // at 0.
    auto copy = std::make_shared<Picture>(0, 0);
    copy->m_image = m_image.copy();
    copy->m_width = m_width;
    copy->m_height = m_height;
    copy->m_transparent = m_transparent;
    if (m_mask)
        copy->m_mask = m_mask->clone();
    if (m_sharper)
        copy->m_sharper = m_sharper->clone();
    return copy;
}

bool Picture::isOpaque() const
{
    // A premultiplied image, which only a source with real alpha leaves, is never opaque.
    return m_image.format() == QImage::Format_RGB32 && !m_mask && m_transparent != 1;
}

const QImage &Picture::drawable() const
{
    if (!m_mask && m_transparent != 1)
        return m_image;
    const Picture *mask = m_mask.get();
    // m_blendedTransparent starts at -1, so the first call always blends; the mask is matched by
    // identity as well as generation.
    if (m_blendedTransparent == m_transparent && m_blendedGeneration == m_generation && m_blendedMask == mask
        && (!mask || m_blendedMaskGeneration == mask->m_generation))
        return m_blended;

    m_blended = m_image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const bool whiteClear = m_transparent == 1;
    for (int y = 0; y < m_blended.height(); ++y) {
        auto *row = reinterpret_cast<quint32 *>(m_blended.scanLine(y));
        // Rows or columns beyond the mask's image stay fully opaque.
        const quint32 *maskRow = mask && y < mask->m_image.height() ? mask->constScanLine(y) : nullptr;
        for (int x = 0; x < m_blended.width(); ++x) {
            int alpha = 255;
            if (maskRow && x < mask->m_image.width())
                alpha = 255 - qGray(maskRow[x]);
            // Only fully opaque pure white clears, overriding whatever the mask gave.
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
