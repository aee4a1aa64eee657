// The prompt window's previous- and next-script buttons, clicked while a
// script is prompted: the list's selection moves, the other script is loaded
// and prompted again; a cancelled unsaved-changes question changes nothing.
#include "../library/scriptlistfixture.h"

#include "editor/editorfunctions.h"
#include "library/libraryfunctions.h"
#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/styledtextfield.h"
#include "prompt/promptfunctions.h"
#include "prompt/re3_prompt.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;
using namespace VARS;

namespace {

using ScriptSteps = ScriptListTest;

TEST_F(ScriptSteps, PromptWindowButtonsStepThroughTheList)
{
    // Which of the prompt window's two step buttons is clicked.
    enum class Button
    {
        Previous,
        Next
    };
    struct Case
    {
        const char *name;
        // The row selected before the click; -1 means none.
        int selected;
        Button button;
        bool dirty;
        // Left empty when no question is expected, so no answer is queued.
        std::optional<Dialogs::Button> answer; // to the unsaved-changes question
        int selectedAfter;
        // False when Cancel keeps the text that is being prompted.
        bool promptedAgain;
    };
    const Case cases[] = {
        {"next moves and prompts again", 0, Button::Next, false, std::nullopt, 1, true},
        {"next from the second row", 1, Button::Next, false, std::nullopt, 2, true},
        {"previous moves and prompts again", 2, Button::Previous, false, std::nullopt, 1, true},
        {"previous with no selection takes the last row", -1, Button::Previous, false, std::nullopt, 2, true},
        {"unsaved changes not saved: the step goes on", 1, Button::Next, true, Dialogs::Button::Alternate, 2,
            true},
        {"Cancel leaves the selection (next)", 1, Button::Next, true, Dialogs::Button::Cancel, 1, false},
        {"Cancel leaves the selection (previous)", -1, Button::Previous, true, Dialogs::Button::Cancel, -1,
            false},
    };
    const QStringList names = {u"first"_s, u"second"_s, u"third"_s};
    QStringList paths;
    // Every line of a script reads "Script " plus its name. Each script has its index plus two
    // lines (first 2, second 3, third 4), which is the slide count checked after a step.
    for (const QString &name : names) {
        paths << file(name + u".txt"_s);
        QFile out(paths.last());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // A script of as many lines as its position in the list, plus one.
        out.write(QStringList(paths.size() + 1, u"Script "_s + name).join(u'\n').toUtf8());
    }
    RE3_Prompt &prompt = RE3_Prompt::instance();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setRows(paths, c.selected);
        // Prompting some other text.
        FUNCTIONS::ShowEdit();
        // This text differs from every script, so the checks can tell whether a step loaded a new
        // one.
        RE3_Edit::instance().Prompt_Edit()->setText(u"Being prompted"_s);
        FUNCTIONS::ShowPrompt();
        QTest::qWait(10);
        ASSERT_TRUE(prompt.isVisible());
        ASSERT_EQ(CV_NumSlides, 1);
        // Brings the buttons in line with the selection, so the button about to be clicked is
        // visible.
        FUNCTIONS::UpdatePrevNextBtns();
        CV_EditFieldDirty = c.dirty;
        // The answer is queued before the click and taken when the question is asked.
        if (c.answer)
            m_dialogs->answer(*c.answer);

        BevelButton *button
            = c.button == Button::Next ? prompt.Prompt_NextScript_Btn() : prompt.Prompt_PrevScript_Btn();
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QTest::qWait(10);

        // Every queued answer was used, and the question came only when the text was dirty.
        EXPECT_EQ(m_dialogs->pendingAnswers(), 0);
        EXPECT_EQ(m_dialogs->confirmations.size(), c.dirty ? 1 : 0);
        // Cleared so the next case counts only its own questions.
        m_dialogs->confirmations.clear();
        EXPECT_EQ(list()->listIndex(), c.selectedAfter);
        EXPECT_TRUE(prompt.isVisible());
        EXPECT_FALSE(RE3_Edit::instance().isVisible());
        if (c.promptedAgain) {
            const QString name = names[c.selectedAfter];
            EXPECT_EQ(
                RE3_Edit::instance().Prompt_Edit()->toPlainText().section(u'\n', 0, 0), u"Script "_s + name);
            EXPECT_EQ(CV_NumSlides, c.selectedAfter + 2) << "the new script's slides";
            EXPECT_TRUE(prompt.CV_Canvas()->isEnabled());
            // After the new script is prompted, the canvas holds the keyboard focus.
            EXPECT_EQ(QApplication::focusWidget(), prompt.CV_Canvas());
            // The buttons show where a further step is possible.
            EXPECT_EQ(prompt.Prompt_PrevScript_Btn()->isVisible(), c.selectedAfter > 0);
            EXPECT_EQ(prompt.Prompt_NextScript_Btn()->isVisible(), c.selectedAfter < 2);
        } else {
            // After Cancel, the prompted text, its single slide and the dirty flag all stay.
            EXPECT_EQ(RE3_Edit::instance().Prompt_Edit()->toPlainText(), u"Being prompted"_s);
            EXPECT_EQ(CV_NumSlides, 1);
            EXPECT_TRUE(CV_EditFieldDirty);
        }
    }
    prompt.hide();
}

} // namespace
