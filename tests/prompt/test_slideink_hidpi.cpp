// The rows of ink of rendered slides at ratio 2 (the prompt on screen A of
// the high-density screens), as literal numbers.
#include "slideink.h"

using namespace SlideInk;

namespace {

using SlideInkAtRatioTwo = Fixture;

// The logical line is that of ratio 1 (58 rows, slides of 87); its device
// rows are twice as many. Capitals begin at device row 20, x-height letters
// at 35, the "g" ends at 106, and the round foot of the "a" dips one device
// row under the baseline (row 86) to 87.
TEST_F(SlideInkAtRatioTwo, LinesSitWhereTheFaceAndSizePutThem)
{
    expectRender(2.0, 174, Rows {20, 106}, Rows {35, 87});
}

} // namespace
