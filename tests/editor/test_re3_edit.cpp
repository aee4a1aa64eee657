// The editor window: its design, the layout rule at several sizes, the
// coupling to the prompt window, the tool strip and the picture buttons.

#include "../support/fakedisplaykit.h"
#include "core/picturebutton.h"
#include "core/picturecatalogue.h"
#include "core/vars.h"
#include "editor/re3_edit.h"
#include "panel/re3_ui.h"
#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/controlbase.h"
#include "platform/progressbar.h"
#include "platform/screens.h"
#include "platform/statictext.h"
#include "platform/styledtextfield.h"
#include "prompt/re3_prompt.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace VARS;

namespace {

// Checks the editor window that RE3_Edit builds: each icon-panel button's place, tooltip, kind and
// picture at the 750 by 400 design size, the layout rule on resizing, where it opens windowed or
// full screen, how moves are clamped to the screen, the painted strip, and the two picture
// buttons. Each test reaches the window through RE3_Edit::instance(). The fixture closes any
// earlier editor, and a close destroys it, so each test builds a fresh one from the variables
// reset in SetUp. The prompt window follows the editor's size, position and full-screen mode
// throughout.
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Closing makes existing() null, so the next instance() builds a new editor that reads the
        // variables set below rather than keeping an earlier test's state.
        if (RE3_Edit *old = RE3_Edit::existing())
            old->close();
        // The control panel is open before any editor, as in the program: its
        // Open sets the editor's first rectangle, and must not do so while the
        // editor opens on the rectangle a test gave it.
        RE3_UI::instance();
        // A click on the Prompt button of an earlier test leaves the prompt up.
        if (RE3_Prompt *prompt = RE3_Prompt::existing())
            prompt->setVisible(false);
        // Resets the globals that earlier tests changed, such as the remembered rectangle, the
        // screen and the display, before windowed mode and margin 10 are set; the field rectangles
        // in the layout cases start at x 10 because of this margin.
        VARS::initialise();
        CV_FullScreen = false;
        CV_Margin = 10;
    }
    void TearDown() override
    {
        if (RE3_Edit *old = RE3_Edit::existing())
            old->close();
        // Lets the events queued by the close be handled before the next test starts.
        QApplication::processEvents();
    }
};

// One icon-panel button as the design places it, compared after the panel's one-pixel shift.
struct ButtonCase
{
    const char16_t *name;
    QRect rect; // window coordinates at the design size
    // Compared with the button's tooltip.
    const char16_t *helpTag;
    // Whether the button's kind is BevelButton::Toggle.
    bool toggle;
};

TEST_F(EditorTest, DesignHasEveryControlWhereTheDesignPutsIt)
{
    RE3_Edit &editor = RE3_Edit::instance();
    EXPECT_EQ(editor.windowTitle(), u"Corvel Editor"_s);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_FALSE(editor.hasCloseBox());
    EXPECT_EQ(editor.minimumSize(), QSize(200, 200));
    // Asserted because every rectangle below holds only at this size.
    ASSERT_EQ(editor.size(), QSize(750, 400));

    // The layout of Open moves the icon panel from 34 to 35 at 750 wide.
    const int shift = windowRect(editor.Edit_Icon_Panel()).x() - 34;
    // Every case rectangle is translated by this 1 before it is compared.
    EXPECT_EQ(shift, 1);
    const ButtonCase cases[] = {
        {u"Edit_NewScript_Btn", {90, 28, 30, 30}, u"New Script", false},
        {u"Edit_OpenScript_Btn", {124, 28, 30, 30}, u"Open Script", false},
        {u"Edit_SaveScript_Btn", {158, 28, 30, 30}, u"Save Script", false},
        {u"Edit_SaveAs_Btn", {192, 28, 30, 30}, u"Save As", false},
        {u"Edit_ReloadScript_Btn", {226, 28, 30, 30}, u"Reload Script", false},
        {u"Edit_AlignLeft_Btn", {271, 28, 30, 30}, u"Align Left", true},
        {u"Edit_AlignCenter_Btn", {305, 28, 30, 30}, u"Align Center", true},
        {u"Edit_AlignRight_Btn", {339, 28, 30, 30}, u"Align Right", true},
        {u"Edit_SelectAll_Button", {383, 28, 30, 30}, u"Select the entire script", false},
        {u"Edit_SelectParagraph", {417, 28, 30, 30}, u"Select this paragraph", false},
        {u"Edit_SelectSentence_Btn", {451, 28, 30, 30}, u"Select this sentence", false},
        {u"Edit_InsertCuePoint_Btn", {492, 28, 30, 30}, u"Insert Cue-Point", false},
        {u"Edit_SetColors_Btn", {526, 28, 131, 30}, u"Set Colors", false},
        {u"Edit_Search_Btn", {90, 61, 30, 30}, u"Search/Replace", false},
        {u"Edit_Copy_Btn", {124, 61, 30, 30}, u"Copy", false},
        {u"Edit_Paste_Btn", {158, 61, 30, 30}, u"Paste", false},
        {u"Edit_Cut_Btn", {192, 61, 30, 30}, u"Cut", false},
        {u"Edit_Delete_Btn", {226, 61, 30, 30}, u"Delete", false},
        {u"Edit_Bold_Btn", {271, 61, 30, 30}, u"Bold", true},
        {u"Edit_Italic_Btn", {305, 61, 30, 30}, u"Italic", true},
        {u"Edit_Underline_Btn", {339, 61, 30, 30}, u"Underline", true},
        {u"Edit_NoColor_Btn", {492, 61, 30, 30}, u"Default Font Color", true},
        {u"Edit_Color1_Btn", {526, 61, 30, 30}, u"Color #1", true},
        {u"Edit_Color2_Btn", {560, 61, 30, 30}, u"Color #2", true},
        {u"Edit_Color3_Btn", {594, 61, 30, 30}, u"Color #3", true},
        {u"Edit_Color4_Btn", {628, 61, 30, 30}, u"Color #4", true},
        {u"Edit_PrevScript_Btn", {34, 70, 36, 19}, u"Previous script: Load the previous script in the list",
            false},
        {u"Edit_NextScript_Btn", {678, 70, 36, 19}, u"Next script: Load the next script in the list", false},
    };
    // The table has 28 rows, so a button added to the panel without a row, or dropped from it,
    // fails here.
    EXPECT_EQ(editor.Edit_Icon_Panel()->findChildren<BevelButton *>().size(), std::size(cases));
    for (const ButtonCase &c : cases) {
        const QString name = QString::fromUtf16(c.name);
        SCOPED_TRACE(name.toStdString());
        BevelButton *button = editor.control<BevelButton>(name);
        ASSERT_NE(button, nullptr);
        // Both lookups by name must give the same object.
        EXPECT_EQ(button, editor.button(name));
        EXPECT_EQ(button->parentWidget(), editor.Edit_Icon_Panel());
        EXPECT_EQ(windowRect(button), c.rect.translated(shift, 0));
        EXPECT_EQ(button->toolTip(), QString::fromUtf16(c.helpTag));
        EXPECT_EQ(button->kind() == BevelButton::Toggle, c.toggle);
        EXPECT_FALSE(button->value());
        EXPECT_TRUE(button->caption().isEmpty());
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
        // Only NoColor and Color1 to Color4 count as swatches; Set Colors also has "Color" in its
        // name and is excluded by name. Swatches take bevel style 2 and a 30 by 30 icon.
        const bool swatch = name.contains(u"Color") && name != u"Edit_SetColors_Btn";
        EXPECT_EQ(button->bevelStyle(), swatch ? 2 : 0);
        ASSERT_NE(button->iconPicture(), nullptr);
        if (swatch) {
            EXPECT_EQ(QSize(button->iconPicture()->width(), button->iconPicture()->height()), QSize(30, 30));
        }
    }
    // Compared by pointer, so the button must hold the shared picture and not a copy of it.
    EXPECT_EQ(editor.button(u"Edit_Bold_Btn"_s)->iconPicture(), ICN_Bold());

    // Strip, label and picture buttons keep their design places at 750 wide.
    EXPECT_EQ(windowRect(editor.Edit_Control_Panel()), QRect(0, 0, 750, 100));
    // 528 is 750 minus 222, the same difference each layout case below keeps (751 gives 529, 600
    // gives 378).
    EXPECT_EQ(windowRect(editor.Edit_FileName_Label()), QRect(117, 5, 528, 20));
    EXPECT_EQ(editor.Edit_FileName_Label()->text(), u"Untitled"_s);
    EXPECT_EQ(windowRect(editor.Edit_Prompt_Btn()), QRect(0, 0, 111, 28));
    // 639 is 750 minus the button's 111 width, so the button sits flush with the right edge.
    EXPECT_EQ(windowRect(editor.Edit_Menu_Btn()), QRect(639, 0, 111, 28));
    EXPECT_EQ(editor.Edit_Prompt_Btn()->backdrop(), ICN_Prompt());
    EXPECT_EQ(editor.Edit_Menu_Btn()->backdrop(), ICN_Menu());
    EXPECT_EQ(editor.control<Canvas>(u"Edit_Control_Panel"_s), editor.Edit_Control_Panel());
    EXPECT_EQ(editor.control<StyledTextField>(u"Prompt_Edit"_s), editor.Prompt_Edit());
    EXPECT_EQ(editor.Prompt_Edit()->toolTip(), u"You may edit your script(s) here"_s);
    EXPECT_EQ(editor.control<ProgressBar>(u"Edit_Render_Progress"_s)->maximum(), 100);
    // The render progress bar starts hidden.
    EXPECT_TRUE(editor.Edit_Render_Progress()->isHidden());
}

struct LayoutCase
{
    // The window size asked for, and CV_Margin for this case.
    int width, height, margin;
    // Expected menu-button left edge, label width and icon-panel left edge, all in window
    // coordinates.
    int menuLeft, labelWidth, iconLeft;
    // The text field's rectangle in window coordinates.
    QRect field;
};

TEST_F(EditorTest, LayoutRuleAtEverySize)
{
    // In each row the menu button sits at width minus 111 and the icon panel at (width minus 680)
    // halved, e.g. (600 minus 680) / 2 gives -40. The field is at x margin, y 100, width minus
    // twice the margin wide and height minus 116 high: 400 high gives 284.
    const LayoutCase cases[] = {
        {750, 400, 10, 639, 528, 35, {10, 100, 730, 284}},
        {751, 400, 10, 640, 529, 35, {10, 100, 731, 284}},
        {600, 300, 10, 489, 378, -40, {10, 100, 580, 184}},
        {200, 200, 10, 89, -22, -240, {10, 100, 180, 84}},
        {1000, 700, 0, 889, 778, 160, {0, 100, 1000, 584}},
    };
    RE3_Edit &editor = RE3_Edit::instance();
    RE3_Prompt &prompt = RE3_Prompt::instance();
    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        CV_Margin = c.margin;
        editor.setBounds(30, 60, 300, 300); // a different size first, so the case's size is a change
        editor.setBounds(30, 60, c.width, c.height);
        ASSERT_EQ(editor.size(), QSize(c.width, c.height));
        EXPECT_EQ(windowRect(editor.Edit_Menu_Btn()).x(), c.menuLeft);
        EXPECT_EQ(editor.Edit_FileName_Label()->x(), 117);
        // The 200-wide case works out to a label width of -22, which is not compared.
        if (c.labelWidth > 0) {
            EXPECT_EQ(editor.Edit_FileName_Label()->width(), c.labelWidth);
        }
        EXPECT_EQ(editor.Edit_Control_Panel()->width(), c.width);
        EXPECT_EQ(windowRect(editor.Edit_Icon_Panel()).x(), c.iconLeft);
        // The progress bar always spans the full width at the top, 22 high.
        EXPECT_EQ(windowRect(editor.Edit_Render_Progress()), QRect(0, 0, c.width, 22));
        EXPECT_EQ(windowRect(editor.Prompt_Edit()), c.field);
        // The prompt window follows the size and the (windowed) mode.
        EXPECT_EQ(prompt.size(), QSize(c.width, c.height));
        EXPECT_FALSE(prompt.isFullScreen());
        // The prompt window keeps the editor's position as well as its size.
        EXPECT_EQ(prompt.pos(), editor.pos());
    }
}

TEST_F(EditorTest, OpensWindowedOnTheRememberedRectangle)
{
    // Set before instance() builds the editor, which opens on this rectangle.
    CV_EditWinX = 100;
    CV_EditWinY = 80;
    CV_EditWinW = 640;
    CV_EditWinH = 480;
    RE3_Edit &editor = RE3_Edit::instance();
    EXPECT_FALSE(editor.isFullScreen());
    EXPECT_EQ(editor.geometry(), QRect(100, 80, 640, 480));
    // 620 is 640 minus two margins of 10, and 364 is 480 minus 116.
    EXPECT_EQ(windowRect(editor.Prompt_Edit()), QRect(10, 100, 620, 364));
    const RE3_Prompt &prompt = RE3_Prompt::instance();
    EXPECT_EQ(prompt.geometry(), QRect(100, 80, 640, 480));
    EXPECT_FALSE(prompt.isFullScreen());
    // The prompt window is built with the same geometry but stays hidden.
    EXPECT_FALSE(prompt.isVisible());
}

TEST_F(EditorTest, OpensFullScreenOnTheOperatorsScreen)
{
    CV_FullScreen = true;
    // Selects the second screen, which the assert below shows at x 1024 in this test setup.
    CV_Screen1 = 1;
    const QRect screen = Screens::bounds(1);
    ASSERT_EQ(screen, QRect(1024, 0, 1280, 1024));
    RE3_Edit &editor = RE3_Edit::instance();
    EXPECT_TRUE(editor.isFullScreen());
    EXPECT_EQ(editor.geometry(), screen);
    // Window coordinates, so the full-screen width of 1280 gives 1169, regardless of the screen's
    // 1024 offset.
    EXPECT_EQ(windowRect(editor.Edit_Menu_Btn()).x(), 1280 - 111);
    // (1280 minus 680) / 2 gives 300, the same centring rule as the windowed cases.
    EXPECT_EQ(windowRect(editor.Edit_Icon_Panel()).x(), 640 - 340);
    EXPECT_EQ(windowRect(editor.Prompt_Edit()), QRect(10, 100, 1260, 1024 - 116));
    RE3_Prompt &prompt = RE3_Prompt::instance();
    EXPECT_TRUE(prompt.isFullScreen());
    EXPECT_EQ(prompt.geometry(), screen);
    EXPECT_FALSE(prompt.isVisible());
}

TEST_F(EditorTest, MovesClampIntoTheOperatorsScreenOnlyWithADisplayAndWindowed)
{
    RE3_Edit &editor = RE3_Edit::instance();
    RE3_Prompt &prompt = RE3_Prompt::instance();
    // No display object: anywhere goes, and the prompt window follows.
    editor.setBounds(-50, -20, 400, 300);
    EXPECT_EQ(editor.pos(), QPoint(-50, -20));
    EXPECT_EQ(prompt.pos(), QPoint(-50, -20));

    FakeDisplayKit kit;
    // Gives the clamp a 1024 by 768 screen to clamp against.
    CV_Display = kit.addDisplay(1024, 768);
    CV_Screen1 = 0;
    editor.setBounds(-50, -20, 400, 300); // same rectangle: no move
    editor.setLeft(-60);
    // Both coordinates are clamped: left -60 goes to 0, and the earlier top of -20 also goes to 0.
    EXPECT_EQ(editor.pos(), QPoint(0, 0));
    editor.setLeft(900); // past the right edge of 1024
    // 900 + 400 runs past 1024, so the window is pulled back to 624.
    EXPECT_EQ(editor.pos(), QPoint(1024 - 400, 0));
    editor.setBounds(100, 100, 400, 900); // taller than the screen: bottom on the bottom edge
    // The window is 900 high on a 768 screen, so the top ends at -132.
    EXPECT_EQ(editor.top(), 768 - 900);
    // Full screen, the editor is the window manager's to place: a place it
    // passes through (weston's, on its way out of full screen and back) is
    // left as it is, and full screen stays on.
    editor.setBounds(0, 0, 1024, 768);
    editor.setFullScreen(true);
    editor.setLeft(-60);
    EXPECT_EQ(editor.pos(), QPoint(-60, 0));
    EXPECT_TRUE(editor.isFullScreen());
    editor.setFullScreen(false);
    // Dropped so later tests run with no display, as in the first part of this test.
    CV_Display.reset();
}

TEST_F(EditorTest, StripCapsKeepTheirWidthWhenTheWindowWidens)
{
    RE3_Edit &editor = RE3_Edit::instance();
    editor.setBounds(0, 0, 750, 400);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // Repaints first so the copy holds the strip at the current width, and copies so the image
    // stays unchanged after the next paint.
    const auto strip = [&] {
        editor.Edit_Control_Panel()->repaint();
        return editor.Edit_Control_Panel()->surface().copy();
    };
    const QImage narrow = strip();
    editor.setBounds(0, 0, 1000, 400);
    const QImage wide = strip();
    ASSERT_EQ(wide.width(), 1000);
    // Widths of the left and right end pictures, whose pixels must match at both window widths.
    const int lw = ICN_BGLeft()->width();
    const int rw = ICN_BGRight()->width();
    EXPECT_EQ(narrow.copy(0, 0, lw, 100), wide.copy(0, 0, lw, 100));
    // The right cap is compared at each width's own right edge: 750 minus rw, then 1000 minus rw.
    EXPECT_EQ(narrow.copy(750 - rw, 0, rw, 100), wide.copy(1000 - rw, 0, rw, 100));
    // Full alpha in the middle of the strip shows it was painted there, not left transparent.
    EXPECT_EQ(qAlpha(narrow.pixel(375, 50)), 255) << "the strip is painted";
}

TEST_F(EditorTest, PictureButtonsHoverAndClaimTheirRelease)
{
    RE3_Edit &editor = RE3_Edit::instance();
    editor.show();
    for (Canvas *button : {editor.Edit_Prompt_Btn(), editor.Edit_Menu_Btn()}) {
        const bool isPrompt = button == editor.Edit_Prompt_Btn();
        SCOPED_TRACE(button->objectName().toStdString());
        const PicturePtr normal = isPrompt ? ICN_Prompt() : ICN_Menu();
        const PicturePtr hover = isPrompt ? ICN_Prompt2() : ICN_Menu2();
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);

        QEnterEvent enterEvent(QPointF(5, 5), QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(button, &enterEvent);
        // Entering swaps the backdrop to the hover picture.
        EXPECT_EQ(button->backdrop(), hover);

        // The press is claimed, so the release comes back to the button wherever it happens.
        QList<QPoint> releases;
        const auto handler = button->onMouseUp;
        // Records each release while still calling the original handler, which the loop puts back
        // afterwards. On the Prompt button, a call made with an inside release can leave the
        // prompt up; SetUp hides it for later tests.
        button->onMouseUp = [&](int x, int y) {
            releases.append(QPoint(x, y));
            handler(x, y);
        };
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
        // Far outside the button, yet the release still reaches this button.
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(300, 200));
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
        // The last pixel inside the 111 by 28 button.
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(110, 27));
        EXPECT_EQ(releases, (QList<QPoint> {QPoint(300, 200), QPoint(110, 27)}));
        EXPECT_EQ(button->backdrop(), hover) << "a click does not change the picture";
        button->onMouseUp = handler;

        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
        EXPECT_EQ(button->backdrop(), normal);
    }
}

TEST_F(EditorTest, OnlyAReleaseInsideCounts)
{
    RE3_Edit &editor = RE3_Edit::instance();
    const struct
    {
        int x, y;
        bool inside;
    } cases[] = {{0, 0, true}, {110, 27, true}, {111, 10, false}, {10, 28, false}, {-1, 10, false},
        {10, -1, false}, {300, 200, false}};
    // The cases bear out the rule: x from 0 to 110 and y from 0 to 27 count as inside; 111, 28 or
    // any negative coordinate do not.
    for (const auto &c : cases)
        EXPECT_EQ(releasedInside(editor.Edit_Prompt_Btn(), c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST_F(EditorTest, CloseDestroysAndTheNextUseBuildsAFreshEditor)
{
    RE3_Edit *first = &RE3_Edit::instance();
    // Set on the first editor so the test can check that it does not carry over to the next.
    first->button(u"Edit_Bold_Btn"_s)->setValue(true);
    first->close();
    EXPECT_EQ(RE3_Edit::existing(), nullptr);
    RE3_Edit &second = RE3_Edit::instance();
    // A freshly built editor starts with Bold off.
    EXPECT_FALSE(second.button(u"Edit_Bold_Btn"_s)->value());
    EXPECT_NE(RE3_Prompt::existing(), nullptr) << "the prompt window stays";
}

} // namespace
