#pragma once

// Ground shared by the frame, pointer and overlay tests: both prompt windows
// at 800 x 600 with their real canvases as the prompt surfaces, every layer
// switched off, the canvases covered with a colour no layer paints, and
// helpers that compare the canvases' pixels with expected rectangles.

#include "core/vars.h"
#include "platform/canvas.h"
#include "platform/graphics.h"
#include "prompt/re3_prompt.h"
#include "prompt/re3_prompt2.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace PromptCanvas {

inline constexpr Color Untouched(0xABCDEF);
inline constexpr Color Background(0x102030);
inline constexpr Color Cue(0x00FF00);

inline Color pixel(const QImage &image, int x, int y)
{
    return Color(image.pixel(x, y) & 0xFFFFFFu);
}

inline QString describe(Color c)
{
    return QString::number(c.value, 16).rightJustified(6, QLatin1Char('0'));
}

// An image covered with Untouched, to paint expectations into.
inline QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(Untouched.value));
    return image;
}

// Paints the rectangle (clipped; empty when width or height is 0 or less).
inline void paint(QImage &image, const QRect &rect, Color color)
{
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            image.setPixel(x, y, 0xFF000000u | color.value);
}

// Empty when both images show the same colours; otherwise where they first differ.
inline std::optional<QString> difference(const QImage &actual, const QImage &expected)
{
    if (actual.size() != expected.size())
        return QStringLiteral("sizes differ");
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (pixel(actual, x, y) != pixel(expected, x, y))
                return QStringLiteral("first difference at (%1, %2): %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(describe(pixel(actual, x, y)), describe(pixel(expected, x, y)));
    return std::nullopt;
}

// Passes when both images show the same colours; otherwise says where they first differ.
inline ::testing::AssertionResult sameColours(const QImage &actual, const QImage &expected)
{
    if (const std::optional<QString> where = difference(actual, expected))
        return ::testing::AssertionFailure() << where->toStdString();
    return ::testing::AssertionSuccess();
}

// The smallest rectangle holding every pixel of the colour (empty when none).
inline QRect bounds(const QImage &image, Color color, const QRect &within = {})
{
    const QRect area = within.isNull() ? image.rect() : within.intersected(image.rect());
    QRect found;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (pixel(image, x, y) == color)
                found |= QRect(x, y, 1, 1);
    return found;
}

// A solid opaque picture, as the renderer's slides are.
inline PicturePtr solid(int width, int height, Color color)
{
    auto picture = std::make_shared<Picture>(width, height);
    picture->image().fill(QColor::fromRgb(color.value));
    return picture;
}

// Slide k of a list is coloured base + k, so a pixel tells which slide lies there.
inline std::vector<PicturePtr> slides(int count, int width, int height, quint32 base)
{
    std::vector<PicturePtr> list;
    for (int k = 0; k < count; ++k)
        list.push_back(solid(width, height, Color(base + quint32(k))));
    return list;
}

inline constexpr quint32 List1 = 0x400000;
inline constexpr quint32 List2 = 0x004000;

class Fixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        using namespace VARS;
        VARS::initialise();
        prompt = &RE3_Prompt::instance();
        prompt->setFullScreen(false);
        resize(*prompt, 800, 600);
        prompt2 = &RE3_Prompt2::instance();
        prompt2->setFullScreen(false);
        resize(*prompt2, 800, 600);
        CV_DualScreen = false;
        CV_Pointer = 0;
        CV_ShowTimer = false;
        CV_ShowProgressIndicator = false;
        CV_ShowSpeedIndicator = false;
        CV_JumpY = -1.0;
        CV_BGColor = Background;
        CV_CueColor = Cue;
        CV_Margin = 0;
        CV_Spacing = 1.0;
        cover();
    }

    // A resize to a size the window does not have yet, so its handler runs.
    static void resize(Window &window, int width, int height)
    {
        window.setBounds(0, 0, width + 1, height + 1);
        window.setBounds(0, 0, width, height);
    }

    // Both canvases covered with Untouched.
    void cover()
    {
        for (Canvas *canvas : {prompt->CV_Canvas(), prompt2->CV_Canvas2()}) {
            canvas->graphics().setForeColor(Untouched);
            canvas->graphics().fillRect(0, 0, canvas->width(), canvas->height());
        }
    }

    // Installs count slides of width x height in both lists (list 2 coloured apart).
    static void useSlides(int count, int width, int height)
    {
        using namespace VARS;
        CV_Prompt_Slides = slides(count, width, height, List1);
        CV_Prompt_Slides2 = slides(count, width, height, List2);
        CV_NumSlides = count;
        CV_NumSlides2 = count;
        CV_SlideWidth = width;
        CV_ActualSlideHeight = height;
        CV_SlideHeight = height;
    }

    static void setScreens(bool dual, bool mirrorH, bool mirrorV)
    {
        VARS::CV_DualScreen = dual;
        VARS::CV_MirrorH = mirrorH;
        VARS::CV_MirrorV = mirrorV;
    }

    QImage screen1() const { return prompt->CV_Canvas()->surface(); }
    QImage screen2() const { return prompt2->CV_Canvas2()->surface(); }

    RE3_Prompt *prompt = nullptr;
    RE3_Prompt2 *prompt2 = nullptr;
};

} // namespace PromptCanvas
