#pragma once

#include "platform/picture.h"

#include <functional>

class Canvas;
class QWidget;

// A release counts for a control only inside it, in its own coordinates.
bool releasedInside(const QWidget *control, int x, int y);

// Makes a canvas a picture button: `normal` as its backdrop, `hover` (when
// there is one) while the pointer is over it, the finger-pointer cursor, every
// press claimed, and `action` run only when the release lies inside it.
void makePictureButton(Canvas *canvas, PicturePtr normal, PicturePtr hover, std::function<void()> action);
