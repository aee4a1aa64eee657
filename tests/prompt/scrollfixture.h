#pragma once

// Common ground of the scroll engine's and navigation's tests: the real prompt
// window at 1024 x 768 with a hand-made slide geometry.

#include "core/controls.h"
#include "core/vars.h"
#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/thread.h"
#include "platform/ticks.h"
#include "editor/re3_edit.h"
#include "prompt/re3_prompt.h"

#include <QTemporaryDir>

#include <array>

#include <gtest/gtest.h>

class ScrollFixture : public ::testing::Test
{
protected:
    static constexpr int KnobLow = 412;
    static constexpr int KnobHigh = 552;
    static constexpr int KnobMiddle = 482;
    static constexpr int Pitch = 30;
    static constexpr int ReadingLine = 100;

    static void SetUpTestSuite()
    {
        // Nothing here should write settings; if anything does, not into the real folder.
        static QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    }

    void SetUp() override
    {
        VARS::initialise();
        CONTROLS::initialise();
        // The stop routine reaches the editor (previous/next buttons); built
        // here, its coupling cannot resize the prompt window mid-test.
        RE3_Edit::instance();
        prompt = &RE3_Prompt::instance();
        prompt->setFullScreen(false);
        prompt->setBounds(0, 0, 1024, 768);
        applyGeometry();
    }

    // The hand-made geometry; again after anything that resizes the prompt window.
    void applyGeometry()
    {
        using namespace VARS;
        CV_Slider_Speed_Low_X = KnobLow;
        CV_Slider_Speed_High_X = KnobHigh;
        CV_PromptPoint = ReadingLine;
        CV_ActualSlideHeight = Pitch;
        CV_NumSlides = 10;
        CV_JumpIncrement = 1.0;
        CV_CurrY = ReadingLine;
        CV_CurrSlide = 0;
        for (BevelButton *button : buttons())
            button->setVisible(true);
    }

    void TearDown() override
    {
        prompt->PromptThread()->stop();
        VARS::CV_Scrolling = false;
        TickClock::setSource({});
    }

    std::array<BevelButton *, 3> buttons() const
    {
        return {prompt->Prompt_PrevScript_Btn(), prompt->Prompt_NextScript_Btn(), prompt->Prompt_Exit_Btn()};
    }
    static void place(double y, qint32 slide)
    {
        VARS::CV_CurrY = y;
        VARS::CV_CurrSlide = slide;
    }
    static void expectPosition(double y, qint32 slide)
    {
        EXPECT_DOUBLE_EQ(VARS::CV_CurrY, y);
        EXPECT_EQ(VARS::CV_CurrSlide, slide);
    }
    int knobLeft() const { return prompt->Prompt_Speed_Slider()->x(); }
    // The y of slide 0's top edge: one number for a position, whatever slide it is counted from.
    static double firstSlideTop()
    {
        return VARS::CV_CurrY - double(VARS::CV_CurrSlide) * VARS::CV_ActualSlideHeight;
    }

    RE3_Prompt *prompt = nullptr;
};
