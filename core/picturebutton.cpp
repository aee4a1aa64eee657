/*
 * Turns a canvas into a clickable picture whose backdrop swaps on hover and whose action runs on
 * release.
 */
#include "core/picturebutton.h"

#include "platform/canvas.h"
#include "platform/cursors.h"

bool releasedInside(const QWidget *control, int x, int y)
{
    // Right and bottom edges count as outside: a 100-wide control takes x from 0 to 99.
    return x >= 0 && x < control->width() && y >= 0 && y < control->height();
}

void makePictureButton(Canvas *canvas, PicturePtr normal, PicturePtr hover, std::function<void()> action)
{
    canvas->setBackdrop(normal);
    setMouseCursor(canvas, MouseCursor::FingerPointer);
    if (hover) {
        canvas->onMouseEnter = [canvas, hover] {
            canvas->setBackdrop(hover);
        };
        canvas->onMouseExit = [canvas, normal] {
            canvas->setBackdrop(normal);
        };
    }
    // The press is claimed and nothing else is done; the action waits for the release.
    canvas->onMouseDown = [](int, int) {
        return true;
    };
    canvas->onMouseUp = [canvas, action = std::move(action)](int x, int y) {
        if (releasedInside(canvas, x, y) && action)
            action();
    };
}
