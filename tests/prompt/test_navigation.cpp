// Line steps, the current line, jumps to a line and to the cue points of the
// editor's real text field. Geometry: line height 20 at spacing 1.5 (pitch 30),
// reading line at 100.

#include "scrollfixture.h"

#include "editor/re3_edit.h"
#include "platform/styledtextfield.h"
#include "prompt/promptfunctions.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace VARS;

namespace {

class NavigationTest : public ScrollFixture
{
protected:
    void SetUp() override
    {
        ScrollFixture::SetUp();
        // The editor's first Open gives the prompt window its own rectangle.
        field = RE3_Edit::instance().Prompt_Edit();
        prompt->setFullScreen(false);
        prompt->setBounds(0, 0, 1024, 768);
        applyGeometry();
        CV_SlideHeight = 20;
        CV_Spacing = 1.5;
    }

    // The script text with one slide per wrapped line.
    void setScript(const QString &text)
    {
        field->setText(text);
        CV_NumSlides = field->lineCount();
    }

    StyledTextField *field = nullptr;
};

TEST_F(NavigationTest, CurrentLineAtTheReadingLine)
{
    const struct
    {
        double y;
        qint32 slide;
        qint32 lineHeight;
        double spacing;
        qint32 line;
    } cases[] = {
        {100, 0, 20, 1.5, 0}, // the start position
        {70, 0, 20, 1.5, 1}, {70.5, 0, 20, 1.5, 0}, // 29.5 truncates to 29
        {115, 0, 20, 1.5, 0}, // -15 / 30 truncates toward zero
        {130, 0, 20, 1.5, -1}, {-20, 1, 20, 1.5, 5},
        {-50, 0, 20, 1.5, 5}, // out of band after a jump: same line
        {70, 0, 20, 1.25, 1}, // pitch 25
        {-3, 7, 20, 1.26, 11}, // pitch 25.2 counts as 25: 103 / 25 + 7
        {70, 0, 0, 1.5, 0}, // no pitch before the first render
        {70, 3, 20, 0.0, 0}, {70, 3, 1, 0.4, 0}, // a pitch below one pixel is none either
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << " " << c.slide << " " << c.lineHeight << " " << c.spacing);
        place(c.y, c.slide);
        CV_SlideHeight = c.lineHeight;
        CV_Spacing = c.spacing;
        EXPECT_EQ(FUNCTIONS::CurrLine(), c.line);
    }
}

TEST_F(NavigationTest, JumpPutsTheLineOnTheReadingLineAndKeepsTheScroll)
{
    const struct
    {
        qint32 line;
        double spacing;
        double y;
        qint32 slide;
    } cases[] = {
        {0, 1.5, 100, 0}, {1, 1.5, 70, 0}, {4, 1.5, -20, 0},
        {5, 1.5, -20, 1}, // 150 up: moved back into the band by one slide
        {9, 1.5, -140, 1}, // far jump: one slide per step
        {4, 1.525, -22, 0}, // pitch 30.5 over slides 30 apart: line 4 stands 2 px high
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << " " << c.spacing);
        CV_Spacing = c.spacing;
        CV_Scrolling = true;
        CV_JumpY = -5;
        place(-7, 6);
        prompt->Prompt_Speed_Slider()->move(300, prompt->Prompt_Speed_Slider()->y());
        FUNCTIONS::JumpToLineNum(c.line);
        expectPosition(c.y, c.slide);
        EXPECT_EQ(FUNCTIONS::CurrLine(), c.line);
        EXPECT_TRUE(CV_Scrolling);
        EXPECT_DOUBLE_EQ(CV_JumpY, -5);
        EXPECT_EQ(knobLeft(), 300) << "a jump leaves the knob alone";
    }
}

TEST_F(NavigationTest, JumpWithoutSlidesMeetsTheEndRule)
{
    CV_NumSlides = 0;
    CV_Scrolling = true;
    CV_JumpY = -5;
    FUNCTIONS::JumpToLineNum(3);
    expectPosition(ReadingLine, -1);
    EXPECT_FALSE(CV_Scrolling);
}

TEST_F(NavigationTest, LineStepsGoThroughTheStepRules)
{
    const struct
    {
        const char *what;
        bool next;
        bool loop;
        bool scrolling;
        double y;
        qint32 slide;
        double expectedY;
        qint32 expectedSlide;
        bool expectedScrolling;
    } cases[] = {
        {"next at rest", true, false, false, 100, 0, 70, 0, false},
        {"next across a slide top", true, false, false, -10, 3, -10, 4, false},
        {"previous at rest", false, false, false, -10, 3, -10, 2, false},
        {"previous from line 1 back to the start", false, false, false, 70, 0, 100, 0, false},
        {"previous at the start stays there", false, false, true, 100, 0, 100, 0, false},
        {"previous at the start with loop wraps", false, true, true, 100, 0, -20, 5, true},
        {"next while scrolling forward goes on", true, false, true, -10, 3, -10, 4, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        CV_Loop = c.loop;
        CV_Scrolling = c.scrolling;
        CV_JumpY = c.scrolling ? -5 : 0;
        place(c.y, c.slide);
        prompt->Prompt_Exit_Btn()->setVisible(false);
        prompt->Prompt_Speed_Slider()->move(300, prompt->Prompt_Speed_Slider()->y());
        if (c.next)
            FUNCTIONS::NextLine();
        else
            FUNCTIONS::PrevLine();
        expectPosition(c.expectedY, c.expectedSlide);
        EXPECT_EQ(CV_Scrolling, c.expectedScrolling);
        if (!c.expectedScrolling) {
            // The stop routine ran again: knob centred, exit button shown.
            EXPECT_EQ(knobLeft(), KnobMiddle);
            EXPECT_FALSE(prompt->Prompt_Exit_Btn()->isHidden());
        } else {
            EXPECT_DOUBLE_EQ(CV_JumpY, -5);
        }
    }
}

struct CueCase
{
    const char16_t *text;
    bool next;
    qint32 from;
    qint32 to;
};

TEST_F(NavigationTest, CuePointsInTheScriptText)
{
    const char16_t *script = u"alpha\nbeta *\ngamma\ndelta**x*\nepsilon\n*zeta";
    const CueCase cases[] = {
        {script, true, 0, 1},
        {script, true, 1, 3}, // the cue on the current line is passed over
        {script, true, 2, 3},
        {script, true, 3, 5}, // several on one line count once; a cue as a line's first character
        {script, true, 4, 5},
        {script, true, 5, 5}, // none after: no jump
        {script, false, 5, 3},
        {script, false, 4, 3},
        {script, false, 3, 1},
        {script, false, 2, 1},
        {script, false, 1, 1}, // none before
        {script, false, 0, 0},
        {u"a\nb\nc*", true, 0, 2}, // the text's last character
        {u"a\nb\nc*", true, 1, 2},
        {u"*a\nb\nc", false, 2, 0}, // the text's first character
        {u"*a\nb\nc", false, 1, 0},
        {u"no cues here\nat all", true, 0, 0},
        {u"no cues here\nat all", false, 1, 1},
        {u"", true, 0, 0},
        {u"", false, 0, 0},
    };
    for (const CueCase &c : cases) {
        SCOPED_TRACE(testing::Message()
            << QString::fromUtf16(c.text).toStdString() << (c.next ? " next " : " prev ") << c.from);
        setScript(QString::fromUtf16(c.text));
        FUNCTIONS::JumpToLineNum(c.from);
        ASSERT_EQ(FUNCTIONS::CurrLine(), c.from);
        const double y = CV_CurrY;
        if (c.next)
            FUNCTIONS::NextCuePoint();
        else
            FUNCTIONS::PrevCuePoint();
        EXPECT_EQ(FUNCTIONS::CurrLine(), c.to);
        if (c.to == c.from) {
            EXPECT_DOUBLE_EQ(CV_CurrY, y) << "no jump";
        }
    }
}

TEST_F(NavigationTest, CueAtTheEndOfAWrappedLineBelongsToThatLine)
{
    field->setFieldFontName(u"DejaVu Sans Mono"_s);
    field->setFieldFontSize(20);
    QString text = u"intro\n"_s + QString(400, u'x');
    setScript(text);
    ASSERT_GE(CV_NumSlides, 3) << "the long run wraps";
    const int thirdLine = field->lineStart(2);
    // Same width in a monospaced face: the wrap stays where it was.
    text[thirdLine - 1] = u'*';
    setScript(text);
    ASSERT_EQ(field->lineStart(2), thirdLine);
    ASSERT_EQ(field->lineOfPosition(thirdLine - 1), 1);

    const struct
    {
        bool next;
        qint32 from;
        qint32 to;
    } cases[] = {{true, 0, 1}, {false, 2, 1}, {true, 1, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.next << " " << c.from);
        FUNCTIONS::JumpToLineNum(c.from);
        c.next ? FUNCTIONS::NextCuePoint() : FUNCTIONS::PrevCuePoint();
        EXPECT_EQ(FUNCTIONS::CurrLine(), c.to);
    }
}

// A cue on the first line is a jump to line 0: a step of no length at the start
// position, which neither stops a running scroll nor wraps a looping one.
TEST_F(NavigationTest, CueOnTheFirstLineKeepsARunningScrollAtTheStart)
{
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop);
        setScript(u"*a\nb\nc\nd"_s);
        CV_Loop = loop;
        FUNCTIONS::JumpToLineNum(3);
        CV_Scrolling = true;
        CV_JumpY = -5;
        FUNCTIONS::PrevCuePoint();
        expectPosition(ReadingLine, 0);
        EXPECT_TRUE(CV_Scrolling);
        EXPECT_DOUBLE_EQ(CV_JumpY, -5);
    }
}

} // namespace
