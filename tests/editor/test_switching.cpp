// Entering and leaving the editor: where the windowed editor goes and how it
// is kept inside the operator's display, the full-screen editor, what is shown
// and hidden, the display-mode switches and the unsaved-changes question.

#include "../prompt/windowstate.h"
#include "../support/fakedialogs.h"
#include "../support/fakedisplaykit.h"
#include "editor/editorfunctions.h"
#include "platform/screens.h"
#include "platform/styledtextfield.h"

using namespace VARS;

namespace {

class SwitchingTest : public TestWindows::Fixture
{
protected:
    static void rememberRect(const QRect &r)
    {
        CV_EditWinX = r.x();
        CV_EditWinY = r.y();
        CV_EditWinW = r.width();
        CV_EditWinH = r.height();
    }
    static QRect rememberedRect() { return QRect(CV_EditWinX, CV_EditWinY, CV_EditWinW, CV_EditWinH); }

    // A kit of the two test screens, assigned with the control panel on the first.
    static std::unique_ptr<FakeDisplayKit> assignedKit()
    {
        auto kit = std::make_unique<FakeDisplayKit>();
        kit->addDisplay(1024, 768);
        kit->addDisplay(1280, 1024);
        RE3_UI::instance().setBounds(100, 100, 639, 433);
        FUNCTIONS::DetermineScreenPriority();
        return kit;
    }
};

struct FitCase
{
    int screen;
    QRect remembered;
    QRect placed;
};

const FitCase kFitCases[] = {
    {0, {-40, 10, 1200, 900}, {0, 32, 1024, 736}},
    {1, {1100, 100, 1400, 600}, {1100, 100, 1204, 600}},
    {1, {900, 0, 400, 300}, {1024, 32, 400, 300}}, // moved onto the display, never back
    {0, {20, 50, 750, 400}, {20, 50, 750, 400}},
};

TEST_F(SwitchingTest, WindowedEditorIsFittedIntoTheOperatorsDisplay)
{
    // A display object turns on the editor's move clamp; the fit must come out the same.
    for (const bool withDisplay : {false, true}) {
        for (const FitCase &c : kFitCases) {
            SCOPED_TRACE(::testing::Message()
                << "display object " << withDisplay << ", screen " << c.screen << ", remembered "
                << c.remembered.x() << ", " << c.remembered.y());
            CV_Display
                = withDisplay ? std::make_shared<FakeDisplay>(FakeDisplayKit::usualModes(), 3) : nullptr;
            CV_Screen1 = c.screen;
            rememberRect(c.remembered);
            FUNCTIONS::ShowEdit();
            RE3_Edit &edit = RE3_Edit::instance();
            EXPECT_EQ(edit.geometry(), c.placed);
            EXPECT_FALSE(edit.isFullScreen());
            EXPECT_EQ(edit.frameKind(), Window::DocumentWindow);
            EXPECT_TRUE(edit.isResizable());
            EXPECT_TRUE(edit.menuBarVisible());
            // The prompt will stand where the editor stands.
            EXPECT_EQ(RE3_Prompt::instance().geometry(), c.placed);
            EXPECT_FALSE(RE3_Prompt::instance().isFullScreen());
            // Only the editor moved: the remembered rectangle is the operator's.
            EXPECT_EQ(rememberedRect(), c.remembered);
        }
    }
}

TEST_F(SwitchingTest, CheckEditorDimensionsFitsTheEditorWhereItStands)
{
    RE3_Edit &edit = RE3_Edit::instance();
    for (const FitCase &c : kFitCases) {
        CV_Screen1 = c.screen;
        edit.setBounds(c.remembered);
        FUNCTIONS::CheckEditorDimensions();
        EXPECT_EQ(edit.geometry(), c.placed);
    }
    // Full-screen mode: nothing is touched.
    CV_FullScreen = true;
    CV_Screen1 = 0;
    edit.setBounds(-40, 10, 1200, 900);
    FUNCTIONS::CheckEditorDimensions();
    EXPECT_EQ(edit.geometry(), QRect(-40, 10, 1200, 900));
}

TEST_F(SwitchingTest, FullScreenEditorCoversTheOperatorsDisplay)
{
    CV_FullScreen = true;
    for (const int screen : {1, 0}) {
        CV_Screen1 = screen;
        rememberRect({-40, 10, 1200, 900});
        FUNCTIONS::ShowEdit();
        RE3_Edit &edit = RE3_Edit::instance();
        EXPECT_EQ(edit.geometry(), Screens::bounds(screen));
        EXPECT_TRUE(edit.isFullScreen());
        EXPECT_EQ(edit.frameKind(), Window::PlainBox);
        EXPECT_FALSE(edit.menuBarVisible());
        EXPECT_FALSE(edit.isResizable());
        EXPECT_EQ(RE3_Prompt::instance().geometry(), Screens::bounds(screen));
        EXPECT_EQ(rememberedRect(), QRect(-40, 10, 1200, 900));
    }
    // And back to a windowed editor.
    CV_FullScreen = false;
    rememberRect({20, 50, 750, 400});
    FUNCTIONS::ShowEdit();
    EXPECT_EQ(RE3_Edit::instance().geometry(), QRect(20, 50, 750, 400));
    EXPECT_EQ(RE3_Edit::instance().frameKind(), Window::DocumentWindow);
    EXPECT_FALSE(RE3_Prompt::instance().isFullScreen());
}

TEST_F(SwitchingTest, EditingShowsOnlyTheEditor)
{
    for (const bool dual : {true, false}) {
        SCOPED_TRACE(dual ? "dual screen" : "single screen");
        CV_DualScreen = dual;
        CV_BGColor = Color(0x203040);
        CV_NumSlides = 5;
        CV_NumSlides2 = 5;
        RE3_UI::instance().setVisible(true);
        RE3_Prompt::instance().setVisible(true);
        RE3_Prompt2::instance().setVisible(true);
        RE3_Edit &edit = RE3_Edit::instance();
        int selectionChanges = 0;
        const auto handler = edit.Prompt_Edit()->onSelChange;
        edit.Prompt_Edit()->onSelChange = [&] {
            ++selectionChanges;
            if (handler)
                handler();
        };

        FUNCTIONS::ShowEdit();
        TestWindows::settle();

        EXPECT_TRUE(edit.isVisible());
        EXPECT_EQ(QApplication::activeWindow(), &edit);
        EXPECT_EQ(QApplication::focusWidget(), edit.Prompt_Edit());
        EXPECT_GE(selectionChanges, 1);
        EXPECT_FALSE(RE3_UI::instance().isVisible());
        EXPECT_FALSE(RE3_Prompt::instance().isVisible());
        EXPECT_FALSE(RE3_Prompt2::instance().isVisible());
        EXPECT_EQ(edit.backColor(), std::optional<Color>(Color(0x203040)));
        EXPECT_EQ(CV_NumSlides, 0);
        EXPECT_EQ(CV_NumSlides2, 0);
        RE3_Wait_Screen &wait = RE3_Wait_Screen::instance();
        EXPECT_EQ(wait.isVisible(), dual);
        if (dual) {
            EXPECT_EQ(wait.geometry(), Screens::bounds(1));
        }
        edit.Prompt_Edit()->onSelChange = handler;
    }
}

// What the editor's window looked like each time it was shown: a window
// manager hands a window the keys as it maps it, and one shown and then given
// another frame is mapped again.
class ShowsOfTheEditor : public QObject
{
public:
    struct Shown
    {
        bool fullScreen;
        Window::FrameKind frame;
        QRect geometry;
    };

    explicit ShowsOfTheEditor(RE3_Edit &edit)
        : m_edit(edit)
    {
        edit.installEventFilter(this);
    }
    ~ShowsOfTheEditor() override { m_edit.removeEventFilter(this); }

    QList<Shown> shows;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            shows.append({m_edit.isFullScreen(), m_edit.frameKind(), m_edit.geometry()});
        return false;
    }

private:
    RE3_Edit &m_edit;
};

TEST_F(SwitchingTest, EachEntryShowsTheEditorOnceInItsFinalFrame)
{
    // Each entry from where the one before left the editor, as the prompt
    // leaves it (hidden behind the prompt window): a fresh full-screen one
    // from the control panel, then windowed, then full screen again.
    const struct
    {
        bool fullScreen;
        bool freshEditor;
    } entries[] = {{true, true}, {false, false}, {true, false}, {true, false}};
    for (const auto &entry : entries) {
        SCOPED_TRACE(
            ::testing::Message() << "full screen " << entry.fullScreen << ", fresh " << entry.freshEditor);
        if (entry.freshEditor) {
            if (RE3_Edit *old = RE3_Edit::existing())
                old->close();
            QApplication::processEvents();
        } else {
            RE3_Prompt &prompt = RE3_Prompt::instance();
            showInFront(prompt);
            RE3_Edit::instance().setVisible(false);
        }
        CV_FullScreen = entry.fullScreen;
        rememberRect({20, 50, 750, 400});
        RE3_Edit &edit = RE3_Edit::instance();
        const ShowsOfTheEditor watched(edit);
        FUNCTIONS::ShowEdit();
        TestWindows::settle();
        ASSERT_EQ(watched.shows.size(), 1);
        const auto &shown = watched.shows.first();
        EXPECT_EQ(shown.fullScreen, entry.fullScreen);
        EXPECT_EQ(shown.frame, entry.fullScreen ? Window::PlainBox : Window::DocumentWindow);
        EXPECT_EQ(shown.geometry, entry.fullScreen ? Screens::bounds(0) : QRect(20, 50, 750, 400));
        EXPECT_EQ(QApplication::activeWindow(), &edit);
    }
}

TEST_F(SwitchingTest, FirstEntryMakesTheSecondPromptWindowHidden)
{
    if (RE3_Prompt2 *old = RE3_Prompt2::existing())
        old->close();
    QApplication::processEvents();
    ASSERT_EQ(RE3_Prompt2::existing(), nullptr);
    FUNCTIONS::ShowEdit();
    ASSERT_NE(RE3_Prompt2::existing(), nullptr);
    EXPECT_FALSE(RE3_Prompt2::existing()->isVisible());
    EXPECT_EQ(RE3_Prompt2::existing()->windowTitle(), QStringLiteral("Corvel Prompt Screen 2"));
}

TEST_F(SwitchingTest, AutomaticResolutionSwitchesToThePromptModeAndBack)
{
    const auto kit = assignedKit();
    const std::shared_ptr<FakeDisplay> display = kit->displays[0];
    ASSERT_EQ(CV_Display, display);
    const DisplayMode original = *display->currentMode();
    const DisplayMode promptMode = *CV_PromptResolution;
    ASSERT_EQ(promptMode.width, 800);

    CV_AutoResolution = true;
    FUNCTIONS::ShowEdit();
    FUNCTIONS::ShowEdit(); // every entry switches again
    EXPECT_EQ(display->switches, (std::vector<DisplayMode> {promptMode, promptMode}));
    EXPECT_EQ(display->currentMode(), promptMode);
    EXPECT_TRUE(kit->displays[1]->switches.empty());

    CV_EditFieldDirty = false;
    FUNCTIONS::EditFunctionQuit();
    EXPECT_EQ(display->switches, (std::vector<DisplayMode> {promptMode, promptMode, original}));
    EXPECT_EQ(display->currentMode(), original);
}

TEST_F(SwitchingTest, NothingIsSwitchedWithoutAModeOrWithoutAutomaticResolution)
{
    const auto kit = assignedKit();
    const std::shared_ptr<FakeDisplay> display = kit->displays[0];

    CV_AutoResolution = false;
    FUNCTIONS::ShowEdit();
    EXPECT_TRUE(display->switches.empty());

    // The modes are known but no display object: nothing is switched, nothing breaks.
    CV_AutoResolution = true;
    CV_Display = nullptr;
    FUNCTIONS::ShowEdit();
    EXPECT_TRUE(display->switches.empty());

    // A display with no prompt mode.
    CV_Display = display;
    CV_PromptResolution = nullptr;
    FUNCTIONS::ShowEdit();
    EXPECT_TRUE(display->switches.empty());
    EXPECT_TRUE(RE3_Edit::instance().isVisible());

    // A failed switch is passed over.
    const auto assigned = assignedKit();
    assigned->displays[0]->failSwitches = true;
    FUNCTIONS::ShowEdit();
    EXPECT_EQ(assigned->displays[0]->switches.size(), 1u);
    EXPECT_TRUE(RE3_Edit::instance().isVisible());
}

TEST_F(SwitchingTest, CancelledQuestionLeavesTheEditorAsItWas)
{
    const auto kit = assignedKit();
    CV_AutoResolution = true;
    rememberRect({20, 50, 750, 400});
    FUNCTIONS::ShowEdit();
    RE3_Edit &edit = RE3_Edit::instance();
    edit.setBounds(200, 150, 600, 500);
    const std::vector<DisplayMode> switchesBefore = kit->displays[0]->switches;

    FakeDialogs::Installed dialogs;
    dialogs->answerCancel();
    CV_EditFieldDirty = true;
    FUNCTIONS::EditFunctionQuit();
    QApplication::processEvents();

    EXPECT_EQ(RE3_Edit::existing(), &edit);
    EXPECT_TRUE(edit.isVisible());
    EXPECT_EQ(kit->displays[0]->switches, switchesBefore);
    EXPECT_EQ(rememberedRect(), QRect(20, 50, 750, 400));
}

TEST_F(SwitchingTest, QuitRemembersTheRectangleAndClosesTheEditor)
{
    // Windowed: the editor's own rectangle.
    rememberRect({20, 50, 750, 400});
    FUNCTIONS::ShowEdit();
    RE3_Edit::instance().setBounds(200, 150, 600, 500);
    FUNCTIONS::EditFunctionQuit();
    QApplication::processEvents();
    EXPECT_EQ(rememberedRect(), QRect(200, 150, 600, 500));
    EXPECT_EQ(RE3_Edit::existing(), nullptr);
    EXPECT_TRUE(RE3_UI::instance().isVisible());
    EXPECT_FALSE(RE3_Wait_Screen::instance().isVisible());

    // Full screen: the bounds of the operator's display.
    CV_FullScreen = true;
    CV_Screen1 = 1;
    FUNCTIONS::ShowEdit();
    FUNCTIONS::EditFunctionQuit();
    QApplication::processEvents();
    EXPECT_EQ(rememberedRect(), Screens::bounds(1));

    // Full-screen mode switched off resets the rectangle; the editor opens there.
    CV_FullScreen = false;
    CV_Screen1 = 0;
    rememberRect({20, 50, 750, 400});
    FUNCTIONS::ShowEdit();
    EXPECT_EQ(RE3_Edit::instance().geometry(), QRect(20, 50, 750, 400));
}

} // namespace
