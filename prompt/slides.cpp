// Placeholder until this routine is built.
#include "prompt/promptfunctions.h"

namespace FUNCTIONS {

bool RenderSlides()
{
    return false;
}

void ClearSlides() { }

void MirrorPic(const PicturePtr &, bool, bool) { }

} // namespace FUNCTIONS
