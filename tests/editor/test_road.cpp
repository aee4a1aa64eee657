// The whole road on real windows: the editor, the prompt on its displays, and
// back to the editor where the prompt stood. With CORVEL_HOLD_MS set (the
// screenshot script) each stage stays on screen that long.

#include "../prompt/windowstate.h"
#include "editor/editorfunctions.h"
#include "panel/panelfunctions.h"
#include "platform/bevelbutton.h"
#include "platform/screens.h"
#include "platform/styledtextfield.h"

#include <QElapsedTimer>

using namespace VARS;

namespace {

void holdForPhotographs()
{
    const int ms = qEnvironmentVariableIntValue("CORVEL_HOLD_MS");
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QTest::qWait(20);
}

QString script(int lines)
{
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << QStringLiteral("Line %1 of the script, read aloud at an even pace.").arg(i);
    return text.join(u'\n');
}

using RoadTest = TestWindows::Fixture;

TEST_F(RoadTest, EditorToPromptAndBackWhereThePromptStood)
{
    CV_FullScreen = true;
    CV_FontSize = 48;
    RE3_UI::instance().setBounds(100, 100, 639, 433);
    FUNCTIONS::DetermineScreenPriority();
    const bool dual = Screens::count() > 1;
    ASSERT_EQ(CV_DualScreen, dual);

    RE3_Edit &edit = RE3_Edit::instance();
    edit.Prompt_Edit()->setText(script(80));
    // The prompt font and colours, as the start-up gives them.
    FUNCTIONS::UpdateFont();
    FUNCTIONS::ShowEdit();
    edit.Prompt_Edit()->setFirstVisibleLine(7);
    ASSERT_EQ(edit.Prompt_Edit()->firstVisibleLine(), 7);
    TestWindows::settle();
    EXPECT_EQ(RE3_Wait_Screen::instance().isVisible(), dual);
    holdForPhotographs();

    FUNCTIONS::ShowPrompt();
    TestWindows::settle();
    RE3_Prompt &prompt = RE3_Prompt::instance();
    EXPECT_FALSE(edit.isVisible());
    EXPECT_TRUE(prompt.isVisible());
    EXPECT_EQ(prompt.geometry(), Screens::bounds(CV_Screen1));
    EXPECT_EQ(QApplication::activeWindow(), &prompt);
    EXPECT_FALSE(RE3_Wait_Screen::instance().isVisible());
    EXPECT_EQ(RE3_Prompt2::instance().isVisible(), dual);
    if (dual) {
        EXPECT_EQ(RE3_Prompt2::instance().geometry(), Screens::bounds(CV_Screen2));
    }
    // The prompt starts with the line the editor showed at its top.
    EXPECT_EQ(CV_CurrSlide, 7);
    ASSERT_GT(CV_NumSlides, 20);
    holdForPhotographs();

    // Forward by five and a half slides in one jump, then back to the editor
    // through the exit button: the editor starts with the slide then at the
    // top of the window, half of it above the edge.
    FUNCTIONS::ScrollBy(-5.5 * CV_ActualSlideHeight);
    FUNCTIONS::StopScrolling();
    const qint32 top = 7 + 5;
    BevelButton *exit = prompt.Prompt_Exit_Btn();
    ASSERT_TRUE(exit->isVisible());
    QTest::mouseClick(exit, Qt::LeftButton, {}, QPoint(exit->width() / 2, exit->height() / 2));
    TestWindows::settle();

    EXPECT_TRUE(edit.isVisible());
    EXPECT_EQ(QApplication::activeWindow(), &edit);
    EXPECT_FALSE(prompt.isVisible());
    EXPECT_FALSE(RE3_Prompt2::instance().isVisible());
    EXPECT_EQ(RE3_Wait_Screen::instance().isVisible(), dual);
    EXPECT_EQ(edit.Prompt_Edit()->firstVisibleLine(), top);
    EXPECT_EQ(CV_NumSlides, 0);
    holdForPhotographs();
}

} // namespace
