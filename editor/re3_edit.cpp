/*
 * Builds the script editor window and keeps the prompt window matched to it. buildControls creates
 * a tool strip canvas holding a centred icon panel of bevel buttons made from a design table, plus
 * the file-name label, the Prompt and Menu picture buttons, the styled text field and a hidden
 * progress bar, and routes each control's events to member handlers. Event_Open places and sizes
 * the editor from the CV_ settings, lays it out, and gives the prompt window the same rectangle
 * and modes. Resized and Moved keep the prompt window following the editor, and Moved also clamps
 * a windowed editor onto the screen, with m_clamping guarding against re-entry. Closing hides the
 * search window and the waiting screen, then shows the control panel.
 */
#include "editor/re3_edit.h"

#include "panel/re3_ui.h"

#include "core/picturebutton.h"
#include "core/picturecatalogue.h"
#include "core/vars.h"
#include "editor/editorfunctions.h"
#include "library/libraryfunctions.h"
#include "panel/panelfunctions.h"
#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/controlbase.h"
#include "platform/cursors.h"
#include "platform/graphics.h"
#include "platform/progressbar.h"
#include "platform/screens.h"
#include "platform/statictext.h"
#include "platform/styledtextfield.h"
#include "platform/windowaccessor.h"
#include "prompt/promptfunctions.h"
#include "prompt/re3_prompt.h"

using namespace Qt::StringLiterals;
using namespace VARS;

namespace {

// Fixed values of the layout rule.
constexpr int ProgressHeight = 22;
// Space left free between the bottom of the text field and the bottom of the window by
// layoutControls.
constexpr int GapBelowField = 16;

} // namespace

// These are only design values: Event_Open replaces the title with "Corvel Editor" and sets the
// bounds again.
RE3_Edit::RE3_Edit()
{
    setObjectName(u"RE3_Edit"_s);
    setWindowTitle(u"RE3_Edit"_s);
    setFrameKind(DocumentWindow);
    setCloseBox(false);
    setMinimizeBox(false);
    setResizable(true);
    setBounds(0, 0, 750, 400);
    setMinimumSize(200, 200);
    setMaximumSize(32000, 32000);
    setMenuBarVisible(false);
    // The design is full screen; Open chooses the real rectangle and mode.
    setFullScreen(true);
    buildControls();
}

RE3_Edit &RE3_Edit::instance()
{
    return WindowAccessor<RE3_Edit>::instance();
}

RE3_Edit *RE3_Edit::existing()
{
    return WindowAccessor<RE3_Edit>::existing();
}

BevelButton *RE3_Edit::button(const QString &name) const
{
    // Looks only at direct children of the icon panel, so names of controls elsewhere, such as
    // Edit_Prompt_Btn on the control panel, give null.
    return m_iconPanel->findChild<BevelButton *>(name, Qt::FindDirectChildrenOnly);
}

void RE3_Edit::buildControls()
{
    // The strip is 100 pixels tall; layoutControls widens it to the window and starts the text
    // field just below it.
    m_controlPanel = new Canvas(this);
    m_controlPanel->setObjectName(u"Edit_Control_Panel"_s);
    setWindowRect(m_controlPanel, {0, 0, 750, 100});
    m_controlPanel->onPaint = [this](Graphics &g) {
        Edit_Control_Panel_Paint(g);
    };

    // Its position is relative to the control panel, and layoutControls recentres it horizontally
    // on every resize.
    m_iconPanel = new Canvas(m_controlPanel);
    m_iconPanel->setObjectName(u"Edit_Icon_Panel"_s);
    setWindowRect(m_iconPanel, {34, 28, 680, 72});

    // One row per bevel button: icon is called once while building, open chooses the Open handler,
    // and action must be set in every row because it is called without a check.
    struct ButtonDesign
    {
        const char16_t *name;
        int left, top, width, height;
        PicturePtr (*icon)(); // nil for the colour swatches, drawn at Open
        const char16_t *helpTag;
        bool toggle;
        bool swatch;
        void (RE3_Edit::*open)(); // nil: the shared tool-button Open
        void (RE3_Edit::*action)();
    };
    // In creation order.
    static const ButtonDesign buttons[] = {
        {u"Edit_SaveAs_Btn", 192, 28, 30, 30, ICN_SaveAs, u"Save As", false, false, nullptr,
            &RE3_Edit::Edit_SaveAs_Btn_Action},
        {u"Edit_ReloadScript_Btn", 226, 28, 30, 30, ICN_ReloadScript, u"Reload Script", false, false, nullptr,
            &RE3_Edit::Edit_ReloadScript_Btn_Action},
        {u"Edit_SaveScript_Btn", 158, 28, 30, 30, ICN_Save, u"Save Script", false, false, nullptr,
            &RE3_Edit::Edit_SaveScript_Btn_Action},
        {u"Edit_OpenScript_Btn", 124, 28, 30, 30, ICN_OpenScript, u"Open Script", false, false, nullptr,
            &RE3_Edit::Edit_OpenScript_Btn_Action},
        {u"Edit_NewScript_Btn", 90, 28, 30, 30, ICN_NewScript, u"New Script", false, false, nullptr,
            &RE3_Edit::Edit_NewScript_Btn_Action},
        {u"Edit_Search_Btn", 90, 61, 30, 30, ICN_SearchReplace, u"Search/Replace", false, false, nullptr,
            &RE3_Edit::Edit_Search_Btn_Action},
        {u"Edit_Paste_Btn", 158, 61, 30, 30, ICN_Paste, u"Paste", false, false, nullptr,
            &RE3_Edit::Edit_Paste_Btn_Action},
        {u"Edit_Cut_Btn", 192, 61, 30, 30, ICN_Cut, u"Cut", false, false, nullptr,
            &RE3_Edit::Edit_Cut_Btn_Action},
        {u"Edit_Copy_Btn", 124, 61, 30, 30, ICN_Copy, u"Copy", false, false, nullptr,
            &RE3_Edit::Edit_Copy_Btn_Action},
        {u"Edit_Delete_Btn", 226, 61, 30, 30, ICN_Delete, u"Delete", false, false, nullptr,
            &RE3_Edit::Edit_Delete_Btn_Action},
        {u"Edit_Color1_Btn", 526, 61, 30, 30, nullptr, u"Color #1", true, true,
            &RE3_Edit::Edit_Color1_Btn_Open, &RE3_Edit::Edit_Color1_Btn_Action},
        {u"Edit_Color2_Btn", 560, 61, 30, 30, nullptr, u"Color #2", true, true,
            &RE3_Edit::Edit_Color2_Btn_Open, &RE3_Edit::Edit_Color2_Btn_Action},
        {u"Edit_Color3_Btn", 594, 61, 30, 30, nullptr, u"Color #3", true, true,
            &RE3_Edit::Edit_Color3_Btn_Open, &RE3_Edit::Edit_Color3_Btn_Action},
        {u"Edit_Color4_Btn", 628, 61, 30, 30, nullptr, u"Color #4", true, true,
            &RE3_Edit::Edit_Color4_Btn_Open, &RE3_Edit::Edit_Color4_Btn_Action},
        {u"Edit_NoColor_Btn", 492, 61, 30, 30, nullptr, u"Default Font Color", true, true,
            &RE3_Edit::Edit_NoColor_Btn_Open, &RE3_Edit::Edit_NoColor_Btn_Action},
        {u"Edit_SetColors_Btn", 526, 28, 131, 30, ICN_Color, u"Set Colors", false, false, nullptr,
            &RE3_Edit::Edit_SetColors_Btn_Action},
        {u"Edit_Bold_Btn", 271, 61, 30, 30, ICN_Bold, u"Bold", true, false, nullptr,
            &RE3_Edit::Edit_Bold_Btn_Action},
        {u"Edit_Italic_Btn", 305, 61, 30, 30, ICN_Italic, u"Italic", true, false, nullptr,
            &RE3_Edit::Edit_Italic_Btn_Action},
        {u"Edit_Underline_Btn", 339, 61, 30, 30, ICN_Underline, u"Underline", true, false, nullptr,
            &RE3_Edit::Edit_Underline_Btn_Action},
        {u"Edit_AlignLeft_Btn", 271, 28, 30, 30, ICN_AlignLeft, u"Align Left", true, false, nullptr,
            &RE3_Edit::Edit_AlignLeft_Btn_Action},
        {u"Edit_AlignCenter_Btn", 305, 28, 30, 30, ICN_AlignCenter, u"Align Center", true, false, nullptr,
            &RE3_Edit::Edit_AlignCenter_Btn_Action},
        {u"Edit_AlignRight_Btn", 339, 28, 30, 30, ICN_AlignRight, u"Align Right", true, false, nullptr,
            &RE3_Edit::Edit_AlignRight_Btn_Action},
        {u"Edit_SelectParagraph", 417, 28, 30, 30, ICN_SelectParagraph, u"Select this paragraph", false,
            false, nullptr, &RE3_Edit::Edit_SelectParagraph_Action},
        {u"Edit_SelectSentence_Btn", 451, 28, 30, 30, ICN_SelectSentence, u"Select this sentence", false,
            false, nullptr, &RE3_Edit::Edit_SelectSentence_Btn_Action},
        {u"Edit_SelectAll_Button", 383, 28, 30, 30, ICN_SelectAll, u"Select the entire script", false, false,
            nullptr, &RE3_Edit::Edit_SelectAll_Button_Action},
        {u"Edit_PrevScript_Btn", 34, 70, 36, 19, ICN_PrevScript,
            u"Previous script: Load the previous script in the list", false, false, nullptr,
            &RE3_Edit::Edit_PrevScript_Btn_Action},
        {u"Edit_NextScript_Btn", 678, 70, 36, 19, ICN_NextScript,
            u"Next script: Load the next script in the list", false, false, nullptr,
            &RE3_Edit::Edit_NextScript_Btn_Action},
        {u"Edit_InsertCuePoint_Btn", 492, 28, 30, 30, ICN_CuePoint, u"Insert Cue-Point", false, false,
            nullptr, &RE3_Edit::Edit_InsertCuePoint_Btn_Action},
    };
    // Buttons are created in table order, not in screen order; left and top are positions inside
    // the icon panel.
    for (const ButtonDesign &design : buttons) {
        const QString name = QString::fromUtf16(design.name);
        auto *button = new BevelButton(m_iconPanel);
        button->setObjectName(name);
        if (design.icon)
            button->setIconPicture(design.icon());
        setWindowRect(button, {design.left, design.top, design.width, design.height});
        // The style, alignment and colour rows become toggles. Every button starts with its value
        // false and no caption, so its face is the icon or swatch.
        button->setKind(design.toggle ? BevelButton::Toggle : BevelButton::Push);
        button->setValue(false);
        button->setCaption(QString());
        button->setToolTip(QString::fromUtf16(design.helpTag));
        // No button takes focus, so a click leaves keyboard focus where it was, for example in the
        // text field.
        button->setAcceptFocus(false);
        button->setBevelStyle(design.swatch ? 2 : 0);
        // Every non-swatch button except Align Center gets a centred icon; Align Center keeps the
        // button's own alignment.
        if (!design.swatch && name != u"Edit_AlignCenter_Btn")
            button->setIconAlignment(Qt::AlignCenter);
        const bool bold = name == u"Edit_Bold_Btn" || name == u"Edit_SetColors_Btn"
            || name == u"Edit_PrevScript_Btn" || name == u"Edit_NextScript_Btn"
            || name == u"Edit_InsertCuePoint_Btn";
        // Italic gets a Times 12 font with both flags set. The others get System 12, bold only for
        // the five names above, with the last flag set only for Underline.
        if (name == u"Edit_Italic_Btn")
            button->setFont(designFont(u"Times"_s, 12, true, true));
        else
            button->setFont(designFont(u"System"_s, 12, bold, false, name == u"Edit_Underline_Btn"));
        // The member pointer is copied into the lambda. A null one sends the button itself to
        // Edit_Tool_Btn_Open: Edit_Bold_Btn gets the shared finger cursor, while Edit_Color1_Btn
        // runs Edit_Color1_Btn_Open.
        const auto open = design.open;
        button->onOpen = [this, button, open] {
            if (open)
                (this->*open)();
            else
                Edit_Tool_Btn_Open(button);
        };
        const auto action = design.action;
        button->onAction = [this, action] {
            (this->*action)();
        };
    }

    // Starts as "Untitled". Its width is recomputed by layoutControls to span the gap between the
    // Prompt and Menu buttons.
    m_fileNameLabel = new StaticText(u"Untitled"_s, m_controlPanel);
    m_fileNameLabel->setObjectName(u"Edit_FileName_Label"_s);
    setWindowRect(m_fileNameLabel, {117, 5, 515, 20});
    m_fileNameLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_fileNameLabel->setTextColor(Color(0x000000));
    m_fileNameLabel->setFont(designFont(u"System"_s, 0, true));

    // The Prompt picture button is a plain canvas: hovering swaps its backdrop between ICN_Prompt
    // and ICN_Prompt2, and a press followed by a release inside it shows the prompt.
    m_promptBtn = new Canvas(m_controlPanel);
    m_promptBtn->setObjectName(u"Edit_Prompt_Btn"_s);
    m_promptBtn->setBackdrop(ICN_Prompt());
    setWindowRect(m_promptBtn, {0, 0, 111, 28});
    m_promptBtn->onOpen = [this] {
        Edit_Prompt_Btn_Open();
    };
    m_promptBtn->onMouseEnter = [this] {
        Edit_Prompt_Btn_MouseEnter();
    };
    m_promptBtn->onMouseExit = [this] {
        Edit_Prompt_Btn_MouseExit();
    };
    m_promptBtn->onMouseDown = [this](int x, int y) {
        return Edit_Prompt_Btn_MouseDown(x, y);
    };
    m_promptBtn->onMouseUp = [this](int x, int y) {
        Edit_Prompt_Btn_MouseUp(x, y);
    };

    m_menuBtn = new Canvas(m_controlPanel);
    m_menuBtn->setObjectName(u"Edit_Menu_Btn"_s);
    m_menuBtn->setBackdrop(ICN_Menu());
    // 639 is 750 minus the button's width 111, so it sits flush right in the design width;
    // layoutControls keeps it flush right at any width.
    setWindowRect(m_menuBtn, {639, 0, 111, 28});
    m_menuBtn->onOpen = [this] {
        Edit_Menu_Btn_Open();
    };
    m_menuBtn->onMouseEnter = [this] {
        Edit_Menu_Btn_MouseEnter();
    };
    m_menuBtn->onMouseExit = [this] {
        Edit_Menu_Btn_MouseExit();
    };
    m_menuBtn->onMouseDown = [this](int x, int y) {
        return Edit_Menu_Btn_MouseDown(x, y);
    };
    m_menuBtn->onMouseUp = [this](int x, int y) {
        Edit_Menu_Btn_MouseUp(x, y);
    };

    m_promptEdit = new StyledTextField(u"Prompt_Edit"_s, this);
    setWindowRect(m_promptEdit, {20, 159, 560, 221});
    m_promptEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_promptEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_promptEdit->setFrameShape(QFrame::NoFrame);
    m_promptEdit->setTabChangesFocus(false);
    m_promptEdit->setReadOnly(false);
    m_promptEdit->setFieldFontName(u"Arial"_s);
    m_promptEdit->setFieldFontSize(100);
    m_promptEdit->setFieldTextColor(Color(0x000000));
    m_promptEdit->setFieldBackgroundColor(Color(0xFFFFFF));
    m_promptEdit->setToolTip(u"You may edit your script(s) here"_s);
    m_promptEdit->onTextChange = [this] {
        Prompt_Edit_TextChange();
    };
    // The handler's boolean is passed back to the field as the key's result.
    m_promptEdit->onKeyDown = [this](const QString &key) {
        return Prompt_Edit_KeyDown(key);
    };
    m_promptEdit->onSelChange = [this] {
        Prompt_Edit_SelChange();
    };
    m_promptEdit->onOpen = [this] {
        Prompt_Edit_Open();
    };

    // Starts hidden with a range of 0 to 100. Raising it puts it above the sibling controls
    // created before it, which layoutControls overlaps by moving it into the top 22 pixels.
    m_renderProgress = new ProgressBar(this);
    m_renderProgress->setObjectName(u"Edit_Render_Progress"_s);
    setWindowRect(m_renderProgress, {20, 137, 557, 20});
    m_renderProgress->setMaximum(100);
    m_renderProgress->setValue(0);
    m_renderProgress->setVisible(false);
    m_renderProgress->raise();
}

// Order matters: the Menu button is moved first because the label's width reads its new x. With w
// 1000 and h 600: menu x 889, label width 889-0-111=778, icon panel x 500-340=160, field top
// 0+100=100, field height 600-100-16=484.
void RE3_Edit::layoutControls()
{
    const int w = width();
    const int h = height();
    m_menuBtn->move(w - m_menuBtn->width(), m_menuBtn->y());
    m_fileNameLabel->resize(
        m_menuBtn->x() - m_promptBtn->x() - m_promptBtn->width(), m_fileNameLabel->height());
    m_controlPanel->resize(w, m_controlPanel->height());
    m_iconPanel->move(w / 2 - m_iconPanel->width() / 2, m_iconPanel->y());
    m_renderProgress->setGeometry(0, 0, w, ProgressHeight);
    const int fieldTop = m_controlPanel->y() + m_controlPanel->height();
    m_promptEdit->setGeometry(CV_Margin, fieldTop, w - 2 * CV_Margin, h - fieldTop - GapBelowField);
}

// Only size and modes are copied; the prompt's position is handled in Event_Moved. The prompt is
// taken out of full screen while it is sized, then given the editor's mode.
void RE3_Edit::couplePromptWindow()
{
    RE3_Prompt &prompt = RE3_Prompt::instance();
    prompt.setFullScreen(false);
    prompt.setWidth(width());
    prompt.setHeight(height());
    prompt.setFullScreen(isFullScreen());
    prompt.setMenuBarVisible(menuBarVisible());
}

void RE3_Edit::Event_Open()
{
    // The text field opens with the window, before its own Open (canvases open by themselves).
    m_promptEdit->raiseOpen();

    setWindowTitle(u"Corvel Editor"_s);
    // Full screen is cleared before the bounds are set. In full-screen mode it is switched back on
    // over the rectangle of CV_Screen1.
    setFullScreen(false);
    if (CV_FullScreen) {
        setBounds(Screens::bounds(CV_Screen1));
        setFullScreen(true);
    } else {
        setBounds(CV_EditWinX, CV_EditWinY, CV_EditWinW, CV_EditWinH);
    }
    layoutControls();

    // The prompt takes the editor's final rectangle, but its full-screen state comes from
    // CV_FullScreen rather than from the editor.
    RE3_Prompt &prompt = RE3_Prompt::instance();
    prompt.setFullScreen(false);
    prompt.setBounds(left(), top(), width(), height());
    prompt.setFullScreen(CV_FullScreen);
    prompt.setMenuBarVisible(menuBarVisible());
}

void RE3_Edit::Event_Resized()
{
    layoutControls();
    couplePromptWindow();
}

// The prompt follows every move, including the moves made by the clamps below, because those
// re-enter this handler before the m_clamping check. No clamping happens without CV_Display.
void RE3_Edit::Event_Moved()
{
    RE3_Prompt &prompt = RE3_Prompt::instance();
    prompt.setTop(top());
    prompt.setLeft(left());
    // The clamps move the editor, which raises Moved again; clamping inside
    // that would bounce an editor taller or wider than the screen for ever.
    // A full-screen editor is the window manager's to place: a place it
    // passes through on its way (weston puts a window it takes out of full
    // screen partly off the screen) is not clamped, as setting the rectangle
    // would end full screen where the window manager is restoring it.
    if (!CV_Display || m_clamping || isFullScreen())
        return;
    m_clamping = true;
    // Each test reads the screen afresh and sees the position the tests before it left.
    const auto screen = [] {
        return Screens::bounds(CV_Screen1);
    };
    // The bottom and right tests come last, so an oversized editor ends aligned to those edges. On
    // a screen 1080 high, an editor at top 50 and height 1200 fails the second test and moves to
    // top -120, which no later test corrects.
    if (top() < screen().top())
        setTop(screen().top());
    if (screen().top() + screen().height() < top() + height())
        setTop(screen().top() + screen().height() - height());
    if (left() < screen().left())
        setLeft(screen().left());
    if (screen().left() + screen().width() < left() + width())
        setLeft(screen().left() + screen().width() - width());
    m_clamping = false;
}

void RE3_Edit::closeRequestedByDesktop()
{
    // Goes through the same quit as the Menu button. The window stays open when CheckForSave
    // refuses, and the editor's rectangle is stored only when it closes.
    FUNCTIONS::EditFunctionQuit();
}

void RE3_Edit::Event_Close()
{
    // Hides the search window only when one exists. The control panel is shown last so that it
    // ends up in front.
    if (Window *search = FUNCTIONS::SearchReplaceWindow())
        search->setVisible(false);
    FUNCTIONS::ShowWaitingScreen(false);
    FUNCTIONS::ShowControlPanel();
}

// The strip is filled with CV_BGColor first, so a missing picture counts as width 0 and leaves the
// fill visible. With w 750 and end pieces 20 wide, the middle piece is stretched over x 20 to 730,
// and the end pieces are drawn after it on top.
void RE3_Edit::Edit_Control_Panel_Paint(Graphics &g)
{
    const int w = m_controlPanel->width();
    const int h = m_controlPanel->height();
    g.setForeColor(CV_BGColor);
    g.fillRect(0, 0, w, h);
    const PicturePtr l = ICN_BGLeft();
    const PicturePtr m = ICN_BGMid();
    const PicturePtr r = ICN_BGRight();
    const int lw = l ? l->width() : 0;
    const int rw = r ? r->width() : 0;
    if (m)
        g.drawPicture(m, lw, 0, w - lw - rw, h, 0, 0, m->width(), m->height());
    if (l)
        g.drawPicture(l, 0, 0, lw, h, 0, 0, l->width(), l->height());
    if (r)
        g.drawPicture(r, w - rw, 0, rw, h, 0, 0, r->width(), r->height());
}

void RE3_Edit::Edit_Prompt_Btn_Open()
{
    setMouseCursor(m_promptBtn, MouseCursor::FingerPointer);
}

void RE3_Edit::Edit_Prompt_Btn_MouseEnter()
{
    m_promptBtn->setBackdrop(ICN_Prompt2());
}

void RE3_Edit::Edit_Prompt_Btn_MouseExit()
{
    m_promptBtn->setBackdrop(ICN_Prompt());
}

// Returns true for every press; the action waits for MouseUp.
bool RE3_Edit::Edit_Prompt_Btn_MouseDown(int, int)
{
    return true;
}

void RE3_Edit::Edit_Prompt_Btn_MouseUp(int x, int y)
{
    // ShowPrompt runs only when releasedInside holds for the release point.
    if (releasedInside(m_promptBtn, x, y))
        FUNCTIONS::ShowPrompt();
}

void RE3_Edit::Edit_Menu_Btn_Open()
{
    setMouseCursor(m_menuBtn, MouseCursor::FingerPointer);
}

void RE3_Edit::Edit_Menu_Btn_MouseEnter()
{
    m_menuBtn->setBackdrop(ICN_Menu2());
}

void RE3_Edit::Edit_Menu_Btn_MouseExit()
{
    m_menuBtn->setBackdrop(ICN_Menu());
}

bool RE3_Edit::Edit_Menu_Btn_MouseDown(int, int)
{
    return true;
}

void RE3_Edit::Edit_Menu_Btn_MouseUp(int x, int y)
{
    // Leaves the editor through the unsaved-changes question.
    if (releasedInside(m_menuBtn, x, y))
        FUNCTIONS::EditFunctionQuit();
}

void RE3_Edit::Edit_Tool_Btn_Open(BevelButton *button)
{
    // Used by every row whose open is null.
    setMouseCursor(button, MouseCursor::FingerPointer);
}
