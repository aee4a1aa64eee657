#pragma once

#include <QImage>

#include <memory>

class Graphics;

// An off-screen picture: pixels in the screen's 32-bit format, shared by
// reference (a nil picture is an empty PicturePtr), as the system's code
// expects of the framework's pictures.
class Picture
{
public:
    Picture(int width, int height, int depth = 32);
    explicit Picture(QImage image);

    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }

    QImage &image() { return m_image; }
    const QImage &image() const { return m_image; }

private:
    QImage m_image;
};

using PicturePtr = std::shared_ptr<Picture>;
