// Prompting end to end on a real X server: the whole program runs on its own
// Xvfb, a 200-line script with cue points is prompted from the editor, and the
// operator's keys (typed through the X server with xdotool) and the wheel
// change the speed, pause, reverse and step through lines and cue points.
#include "../support/fakedialogs.h"
#include "../support/painttimes.h"
#include "../support/xserver.h"
#include "core/controls.h"
#include "core/startup.h"
#include "core/vars.h"
#include "editor/editorfunctions.h"
#include "editor/re3_edit.h"
#include "panel/re3_ui.h"
#include "platform/canvas.h"
#include "platform/styledtextfield.h"
#include "prompt/promptfunctions.h"
#include "prompt/re3_prompt.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace VARS;
using namespace XvfbSupport;

namespace {

constexpr int ScriptLines = 200;
// Lines that carry a cue point ("*", as the editor's cue-point command puts it).
constexpr int CueLines[] = {40, 90, 150};

QString scriptText()
{
    QStringList lines;
    for (int i = 0; i < ScriptLines; ++i) {
        // Short lines, so that each is one line of the editor and one slide.
        QString line = u"L%1"_s.arg(i);
        for (int cue : CueLines)
            if (cue == i)
                line += u" *"_s;
        lines << line;
    }
    return lines.join(u'\n');
}

using PromptingUnderXvfb = ProgramUnderXvfb;

void promptScenario()
{
    FakeDialogs::Installed dialogs;

    // The script in the editor, then prompted.
    FUNCTIONS::ShowEdit();
    RE3_Edit &editor = RE3_Edit::instance();
    StyledTextField *edit = editor.Prompt_Edit();
    edit->setText(scriptText());
    CV_JumpDelay = 1;
    CV_JumpIncrement = 1.0;
    CV_Loop = false;
    FUNCTIONS::ShowPrompt();
    RE3_Prompt &prompt = RE3_Prompt::instance();
    ASSERT_TRUE(waitFor([&] { return prompt.isVisible() && prompt.isActiveWindow(); }));
    EXPECT_FALSE(editor.isVisible());
    ASSERT_EQ(CV_NumSlides, edit->lineCount());
    ASSERT_GE(CV_NumSlides, ScriptLines);
    ASSERT_EQ(CV_CurrSlide, 0);
    // The editor's line of each cue point.
    std::vector<int> cueLines;
    for (qsizetype at = edit->text().indexOf(u'*'); at >= 0; at = edit->text().indexOf(u'*', at + 1))
        cueLines.push_back(edit->lineOfPosition(int(at)));
    ASSERT_EQ(cueLines.size(), std::size(CueLines));

    // Speed -3: three Scroll Forward presses start the scroll.
    for (int i = 0; i < 3; ++i)
        typeKey(u"Down"_s);
    EXPECT_EQ(CV_JumpY, -3.0);
    EXPECT_TRUE(CV_Scrolling);
    const int slideBefore = CV_CurrSlide;
    const double yBefore = CV_CurrY;
    EXPECT_TRUE(waitFor([&] { return CV_CurrSlide >= slideBefore + 2; }, 30000))
        << "the prompt scrolls on its own: slide " << CV_CurrSlide << " y " << CV_CurrY << " from "
        << yBefore;

    // At the 1 ms delay the steps come far more often than the display
    // refreshes; the X server is handed at most one picture per refresh.
    {
        const PaintTimes paints(prompt.CV_Canvas());
        const int slideAt = CV_CurrSlide;
        EXPECT_TRUE(waitFor([&] { return paints.count() >= 10 && CV_CurrSlide > slideAt; }))
            << paints.count() << " pictures while the prompt went from slide " << slideAt << " to "
            << CV_CurrSlide;
        EXPECT_GE(paints.shortestGapMs(), PaintTimes::leastGapMs(prompt.CV_Canvas()));
    }

    // Faster and slower.
    typeKey(u"Down"_s);
    EXPECT_EQ(CV_JumpY, -4.0);
    typeKey(u"Up"_s);
    EXPECT_EQ(CV_JumpY, -3.0);

    // Pause: stopped where it stood; resume at the remembered speed.
    typeKey(u"space"_s);
    EXPECT_FALSE(CV_Scrolling);
    EXPECT_EQ(CV_JumpY, 0.0);
    const double pausedY = CV_CurrY;
    const int pausedSlide = CV_CurrSlide;
    QTest::qWait(300);
    EXPECT_EQ(CV_CurrY, pausedY);
    EXPECT_EQ(CV_CurrSlide, pausedSlide);
    typeKey(u"space"_s);
    EXPECT_TRUE(CV_Scrolling);
    EXPECT_EQ(CV_JumpY, -3.0);
    EXPECT_TRUE(waitFor([&] { return FUNCTIONS::CurrLine() > pausedSlide + 1; }, 30000));

    // Reverse: the text runs back.
    typeKey(u"BackSpace"_s);
    EXPECT_EQ(CV_JumpY, 3.0);
    EXPECT_TRUE(CV_Scrolling);
    const int lineAtReverse = FUNCTIONS::CurrLine();
    EXPECT_TRUE(waitFor([&] { return FUNCTIONS::CurrLine() < lineAtReverse; }, 30000));

    // Stop (Escape while scrolling only stops), then step by lines.
    typeKey(u"Escape"_s);
    EXPECT_FALSE(CV_Scrolling);
    EXPECT_TRUE(prompt.isVisible());
    const int line = FUNCTIONS::CurrLine();
    typeKey(u"bracketright"_s);
    EXPECT_EQ(FUNCTIONS::CurrLine(), line + 1);
    typeKey(u"bracketright"_s);
    EXPECT_EQ(FUNCTIONS::CurrLine(), line + 2);
    typeKey(u"bracketleft"_s);
    EXPECT_EQ(FUNCTIONS::CurrLine(), line + 1);

    // Cue points: from the start, next goes to 40 then 90; previous back to 40.
    typeKey(u"Home"_s);
    EXPECT_EQ(FUNCTIONS::CurrLine(), 0);
    typeKey(u"Right"_s);
    EXPECT_EQ(FUNCTIONS::CurrLine(), cueLines[0]);
    typeKey(u"Right"_s);
    EXPECT_EQ(FUNCTIONS::CurrLine(), cueLines[1]);
    typeKey(u"Left"_s);
    EXPECT_EQ(FUNCTIONS::CurrLine(), cueLines[0]);

    // The wheel: one notch down is Scroll Forward (and starts), one up Scroll Backward.
    turnWheel(5);
    EXPECT_EQ(CV_JumpY, -1.0);
    EXPECT_TRUE(CV_Scrolling);
    turnWheel(5);
    EXPECT_EQ(CV_JumpY, -2.0);
    turnWheel(4);
    EXPECT_EQ(CV_JumpY, -1.0);

    // End: the last line on the reading line, stopped.
    typeKey(u"End"_s);
    EXPECT_FALSE(CV_Scrolling);
    EXPECT_EQ(FUNCTIONS::CurrLine(), CV_NumSlides - 1);
    typeKey(u"Left"_s);
    EXPECT_EQ(FUNCTIONS::CurrLine(), cueLines[2]);

    // Escape at rest returns to the editor, which shows the script from the
    // slide at the top of the prompt window on: the one whose lower edge lies
    // below the window's top, with the cue line on the reading line.
    const int onTop = cueLines[2] - int(std::ceil(double(CV_PromptPoint) / CV_ActualSlideHeight));
    ASSERT_GT(onTop, 0);
    typeKey(u"Escape"_s);
    EXPECT_TRUE(waitFor([&] { return editor.isVisible() && !prompt.isVisible(); }));
    EXPECT_EQ(edit->firstVisibleLine(), onTop);
}

TEST_F(PromptingUnderXvfb, KeysAndWheelDriveARunningPrompt)
{
    bool ran = false;
    const int code = runProgram([&] {
        promptScenario();
        ran = true;
        QApplication::quit();
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(code, 0);
}

} // namespace
