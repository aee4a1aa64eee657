// The captions of the bindings window and the control panel at two device pixels per pixel.
#define CAPTION_FIT_RATIO 2.0
#include "captionfit.h"
