/*
 * Fills a new picture, sized to the button at call time, with one colour and installs it as the
 * button's icon.
 */
#include "core/swatchicon.h"

#include "platform/bevelbutton.h"
#include "platform/graphics.h"
#include "platform/picture.h"

#include <memory>

void setSwatchIcon(BevelButton *button, Color color)
{
    const int width = button->width();
    const int height = button->height();
    auto icon = std::make_shared<Picture>(width, height, 16);
    icon->graphics().setForeColor(color);
    icon->graphics().fillRect(0, 0, width, height);
    button->setIconPicture(icon);
}
