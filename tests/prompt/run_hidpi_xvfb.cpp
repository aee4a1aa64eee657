// The prompt on a real X server at a device-pixel ratio of 2 (QT_SCALE_FACTOR,
// as a 200% desktop sets it): the canvas has twice the pixels each way, and
// the prompt text on it is drawn at device resolution, not doubled.
#include "../support/fakedialogs.h"
#include "../support/xserver.h"
#include "glyphedges.h"

#include "core/vars.h"
#include "editor/editorfunctions.h"
#include "editor/re3_edit.h"
#include "panel/panelfunctions.h"
#include "platform/canvas.h"
#include "platform/styledtextfield.h"
#include "prompt/promptfunctions.h"
#include "prompt/re3_prompt.h"

#include <QApplication>

using namespace Qt::StringLiterals;
using namespace VARS;
using namespace XvfbSupport;

namespace {

class HiDpiUnderXvfb : public ProgramUnderXvfb
{
protected:
    void SetUp() override
    {
        ProgramUnderXvfb::SetUp();
        qputenv("QT_SCALE_FACTOR", "2");
    }
    void TearDown() override { qunsetenv("QT_SCALE_FACTOR"); }
};

TEST_F(HiDpiUnderXvfb, PromptTextIsDrawnAtTheScreensDevicePixels)
{
    bool ran = false;
    const int code = runProgram([&] {
        FakeDialogs::Installed dialogs;
        CV_FontColor = Color(0xFFFFFF);
        CV_BGColor = Color(0x000000);
        CV_FontSize = 48;
        CV_Pointer = 0;
        CV_ShowProgressIndicator = false;
        CV_ShowSpeedIndicator = false;
        FUNCTIONS::UpdateFont();
        FUNCTIONS::ShowEdit();
        RE3_Edit::instance().Prompt_Edit()->setText(u"lIlIl HIIH lllll"_s);
        FUNCTIONS::ShowPrompt();
        RE3_Prompt &prompt = RE3_Prompt::instance();
        ASSERT_TRUE(waitFor([&] { return prompt.isVisible() && prompt.isActiveWindow(); }));
        EXPECT_EQ(prompt.devicePixelRatio(), 2.0);
        // Below the controls drawn at the top of a resting prompt: the first
        // line stands on the reading line, half way down. Measured once it is drawn.
        const auto lineArea = [](const QImage &frame) {
            return QRect(0, frame.height() / 4, frame.width(), frame.height() * 3 / 4);
        };
        const auto lineDrawn = [&] {
            const QImage frame = prompt.CV_Canvas()->surface();
            if (frame.size() != prompt.CV_Canvas()->size() * 2)
                return false;
            const QRect area = lineArea(frame);
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (frame.pixel(x, y) == 0xFFFFFFFFu)
                        return true;
            return false;
        };
        ASSERT_TRUE(waitFor(lineDrawn)) << "the first line was never drawn at the device's pixels";

        const QImage frame = prompt.CV_Canvas()->surface();
        EXPECT_EQ(frame.size(), prompt.CV_Canvas()->size() * 2);
        const QRect line = lineArea(frame);
        const GlyphEdges::Edges edges = GlyphEdges::measure(frame, line, 0xFF000000u, 0xFFFFFFFFu);
        EXPECT_GT(edges.soft, 20) << "the stems' edges should fall between device pixels";
        EXPECT_LE(edges.widest, 1);
        ran = true;
        QApplication::quit();
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(code, 0);
}

} // namespace
