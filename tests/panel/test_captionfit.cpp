// The captions of the bindings window and the control panel at one device pixel per pixel.
#define CAPTION_FIT_RATIO 1.0
#include "captionfit.h"
