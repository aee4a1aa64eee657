#include "platform/picture.h"

Picture::Picture(int width, int height, int /*depth*/)
    : m_image(qMax(width, 0), qMax(height, 0), QImage::Format_ARGB32_Premultiplied)
{
    m_image.fill(Qt::white);
}

Picture::Picture(QImage image)
    : m_image(std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied))
{
}
