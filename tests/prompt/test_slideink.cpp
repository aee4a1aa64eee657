// The rows of ink of rendered slides at ratio 1, as literal numbers.
#include "slideink.h"

using namespace SlideInk;

namespace {

using SlideInkAtRatioOne = Fixture;

// Liberation Sans at 48 pixels: 53 rows of text (ascent 43, descent 10) and
// 5 extra rows make the line of 58; at spacing 1.5 a slide is 87 rows. The
// baseline lies under row 42: capitals (33 high) begin at row 10, x-height
// letters (25 high) at row 17 with their anti-aliased top, and the "g"
// reaches down to row 52.
TEST_F(SlideInkAtRatioOne, LinesSitWhereTheFaceAndSizePutThem)
{
    expectRender(1.0, 87, Rows {10, 52}, Rows {17, 42});
}

} // namespace
