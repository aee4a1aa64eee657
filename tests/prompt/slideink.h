#pragma once

// Where the renderer puts a line's ink on its slide, measured on the slide's
// device pixels alone: the first and the last row that hold any ink. The
// tests compare these rows with literal numbers read once from a correct
// render of a known face and size, so a line drawn a few rows higher or lower
// than the layout puts it, or cut short, shows even when every other picture
// of the prompt moves with it.

#include "core/vars.h"
#include "editor/re3_edit.h"
#include "panel/panelfunctions.h"
#include "platform/keystate.h"
#include "platform/styledtextfield.h"
#include "prompt/promptfunctions.h"
#include "prompt/re3_prompt.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>

#include <gtest/gtest.h>

namespace SlideInk {

// The face of the fonts-liberation2 package, named as such so that no alias
// decides it.
inline const QString Face = QStringLiteral("Liberation Sans");

// Two lines: capitals and a descender, then x-height letters on the baseline.
inline const QString Text = QStringLiteral("Hg\rax");

struct Rows
{
    int first = -1;
    int last = -1;
    bool operator==(const Rows &) const = default;
};

inline void PrintTo(const Rows &rows, std::ostream *out)
{
    *out << "rows " << rows.first << " to " << rows.last;
}

// The first and last rows holding a pixel other than the background.
inline Rows inkRows(const QImage &image, QRgb background)
{
    Rows rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFFu) != (background & 0xFFFFFFu)) {
                if (rows.first < 0)
                    rows.first = y;
                rows.last = y;
                break;
            }
        }
    }
    return rows;
}

// What one render of Text produced: the slide geometry and, per slide, its
// device height and ink rows.
struct Render
{
    int slideHeight = 0;
    int actualSlideHeight = 0;
    qreal ratio = 0;
    std::vector<int> deviceHeights;
    std::vector<Rows> ink;
};

// The prompt window on screen A (left at 0, 0), windowed, 800 x 600; the
// editor's field 560 wide; white text on black.
class Fixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        using namespace VARS;
        if (!QFontDatabase::families().contains(Face))
            GTEST_SKIP() << "the face " << Face.toStdString() << " is not installed (fonts-liberation2)";
        VARS::initialise();
        KeyState::instance()->clearSeen();
        CV_FullScreen = false;
        CV_EditWinW = 580;
        CV_EditWinH = 400;
        CV_Spacing = 1.5;
        CV_Leading = 0;
        CV_FontName = Face;
        CV_FontSize = 48;
        CV_FontColor = Color(0xFFFFFF);
        CV_BGColor = Color(0x000000);
        CV_Pointer = 0;
        CV_ShowTimer = false;
        CV_ShowProgressIndicator = false;
        CV_ShowSpeedIndicator = false;
        RE3_Prompt &prompt = RE3_Prompt::instance();
        prompt.setFullScreen(false);
        prompt.setBounds(0, 0, 801, 601);
        prompt.setBounds(0, 0, 800, 600);
    }

    void TearDown() override
    {
        FUNCTIONS::ClearSlides();
        if (RE3_Edit *editor = RE3_Edit::existing())
            editor->close();
        QApplication::processEvents();
    }

    static Render render()
    {
        using namespace VARS;
        FUNCTIONS::UpdateFont();
        RE3_Edit::instance().Prompt_Edit()->setText(Text);
        Render result;
        if (!FUNCTIONS::RenderSlides()) {
            ADD_FAILURE() << "the render was aborted";
            return result;
        }
        result.slideHeight = CV_SlideHeight;
        result.actualSlideHeight = CV_ActualSlideHeight;
        for (qint32 i = 0; i < CV_NumSlides; ++i) {
            const PicturePtr slide = CV_Prompt_Slides[size_t(i)];
            const QImage &image = std::as_const(*slide).image();
            result.ratio = image.devicePixelRatio();
            result.deviceHeights.push_back(image.height());
            result.ink.push_back(inkRows(image, 0xFF000000u));
        }
        return result;
    }

    // Renders Text on this program's screen A and compares with what that
    // ratio should give: the logical line is the same at every ratio.
    static void expectRender(qreal ratio, int deviceHeight, Rows capitalsAndDescender, Rows xHeightLetters)
    {
        const Render r = render();
        EXPECT_EQ(r.ratio, ratio);
        EXPECT_EQ(r.slideHeight, 58);
        EXPECT_EQ(r.actualSlideHeight, 87);
        EXPECT_EQ(r.deviceHeights, (std::vector<int> {deviceHeight, deviceHeight}));
        ASSERT_EQ(r.ink.size(), 2u);
        EXPECT_EQ(r.ink[0], capitalsAndDescender) << "Hg";
        EXPECT_EQ(r.ink[1], xHeightLetters) << "ax";
    }
};

} // namespace SlideInk
