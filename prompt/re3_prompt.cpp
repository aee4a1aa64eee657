/*
 * Builds the prompt window: a canvas that covers it, previous, next and exit buttons, a hidden
 * render progress bar, a speed knob drawn as a small canvas, and a thread whose steps drive the
 * prompting engine. Window events are handed to the FUNCTIONS routines: keys, clicks, wheel turns
 * and moves go to the prompt input routines, each paint clears the canvas and draws a frame with
 * UpdatePromptScreen, and each thread step runs PromptThreadStep. Event_Resized publishes the
 * canvas's graphics and size to the shared prompt variables the drawing routines read, and derives
 * the reading line and the knob's track ends from them. Dragging the knob turns its position into
 * CV_JumpY through knobSpeed.
 */
#include "prompt/re3_prompt.h"

#include "panel/re3_ui.h"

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
#include "platform/listbox.h"
#include "platform/progressbar.h"
#include "platform/thread.h"
#include "platform/windowaccessor.h"
#include "prompt/promptfunctions.h"
#include "prompt/promptinput.h"

using namespace Qt::StringLiterals;
using namespace VARS;

namespace {

// The top speed either way. The factor 40.0 in knobSpeed spans twice this, so the track's left end
// gives +20 and its right end -20, the forward direction.
constexpr double MaxSpeed = 20.0;
constexpr int ExitButtonTop = 12;
constexpr int ButtonGap = 5;
constexpr int KnobBottomGap = 4;

// An icon-only button with an empty caption that does not take the keyboard focus when clicked.
BevelButton *makeButton(
    QWidget *parent, const QString &name, const PicturePtr &icon, const QRect &rect, const QString &helpTag)
{
    auto *button = new BevelButton(parent);
    button->setObjectName(name);
    button->setIconPicture(icon);
    setWindowRect(button, rect);
    button->setCaption(QString());
    button->setToolTip(helpTag);
    button->setAcceptFocus(false);
    return button;
}

} // namespace

RE3_Prompt::RE3_Prompt()
{
    setObjectName(u"RE3_Prompt"_s);
    setWindowTitle(u"RE3_Prompt"_s);
    applyPromptWindowDesign(*this);
    buildControls();
}

// The window is laid out at 600 by 400 with a plain frame and no close or minimise box, then set
// to full screen.
void applyPromptWindowDesign(Window &window)
{
    window.setFrameKind(Window::PlainBox);
    window.setCloseBox(false);
    window.setMinimizeBox(false);
    window.setBounds(0, 0, 600, 400);
    window.setMinimumSize(64, 64);
    window.setMaximumSize(32000, 32000);
    window.setBackColor(Color(0xFFFFFF));
    window.setMenuBarVisible(false);
    window.setResizable(false);
    window.setFullScreen(true);
}

RE3_Prompt &RE3_Prompt::instance()
{
    return WindowAccessor<RE3_Prompt>::instance();
}

RE3_Prompt *RE3_Prompt::existing()
{
    return WindowAccessor<RE3_Prompt>::existing();
}

// The rectangles here are only starting places: Event_Resized moves the canvas, the buttons, the
// progress bar and the knob.
void RE3_Prompt::buildControls()
{
    m_thread = new Thread(this);
    m_thread->setObjectName(u"PromptThread"_s);
    // The step's result is passed back to the thread: false when the run flag is off, which ends
    // the loop.
    m_thread->onStep = [this] {
        return PromptThread_Run();
    };
    // The delay is asked through the lambda, so a changed CV_JumpDelay counts without rebuilding
    // the thread.
    m_thread->setDelay([] { return CV_JumpDelay; });

    m_canvas = new Canvas(this);
    m_canvas->setObjectName(u"CV_Canvas"_s);
    setWindowRect(m_canvas, {26, 17, 433, 248});
    m_canvas->setFocusPolicy(Qt::StrongFocus);
    m_canvas->onPaint = [this](Graphics &g) {
        CV_Canvas_Paint(g);
    };

    m_prevBtn = makeButton(this, u"Prompt_PrevScript_Btn"_s, ICN_PrevScript(), {471, 17, 36, 19},
        u"Previous script: Load the previous script in the list"_s);
    m_prevBtn->onOpen = [this] {
        Prompt_PrevScript_Btn_Open();
    };
    m_prevBtn->onAction = [this] {
        Prompt_PrevScript_Btn_Action();
    };

    m_nextBtn = makeButton(this, u"Prompt_NextScript_Btn"_s, ICN_NextScript(), {548, 17, 36, 19},
        u"Next script: Load the next script in the list"_s);
    m_nextBtn->onOpen = [this] {
        Prompt_NextScript_Btn_Open();
    };
    m_nextBtn->onAction = [this] {
        Prompt_NextScript_Btn_Action();
    };

    m_renderProgress = new ProgressBar(this);
    m_renderProgress->setObjectName(u"Prompt_Render_Progress"_s);
    setWindowRect(m_renderProgress, {20, 294, 557, 20});
    m_renderProgress->setMaximum(100);
    m_renderProgress->setVisible(false);

    m_speedSlider = new Canvas(this);
    m_speedSlider->setObjectName(u"Prompt_Speed_Slider"_s);
    setWindowRect(m_speedSlider, {186, 341, 60, 19});
    m_speedSlider->setToolTip(u"Click and drag this control to adjust the speed of the prompter"_s);
    m_speedSlider->setFocusPolicy(Qt::NoFocus);
    m_speedSlider->onOpen = [this] {
        Prompt_Speed_Slider_Open();
    };
    m_speedSlider->onMouseDown = [this](int x, int y) {
        return Prompt_Speed_Slider_MouseDown(x, y);
    };
    m_speedSlider->onMouseDrag = [this](int x, int y) {
        Prompt_Speed_Slider_MouseDrag(x, y);
    };
    m_speedSlider->onMouseUp = [this](int x, int y) {
        Prompt_Speed_Slider_MouseUp(x, y);
    };

    m_exitBtn = makeButton(this, u"Prompt_Exit_Btn"_s, Prompt_Close(), {516, 17, 24, 24},
        u"Close this window and return to the editor"_s);
    m_exitBtn->onOpen = [this] {
        Prompt_Exit_Btn_Open();
    };
    m_exitBtn->onAction = [this] {
        Prompt_Exit_Btn_Action();
    };
}

// Worked example: low 100, high 300. knobLeft 200 gives -((100/200)*40 - 20) = 0, at rest;
// knobLeft 300 gives -20, full forward speed.
double RE3_Prompt::knobSpeed(int knobLeft)
{
    const double low = CV_Slider_Speed_Low_X;
    const double high = CV_Slider_Speed_High_X;
    // No travel before the first layout (or with a knob wider than its track): the knob means rest.
    if (high <= low)
        return 0.0;
    return -(((knobLeft - low) / (high - low)) * 40.0 - MaxSpeed);
}

void RE3_Prompt::Event_Open()
{
    setWindowTitle(u"Corvel Prompt Screen"_s);
}

void RE3_Prompt::Event_Close() { }

// The desktop's close request runs the same Exit action as the bound key, so while scrolling it
// only stops.
void RE3_Prompt::closeRequestedByDesktop()
{
    PromptInput::runAction(PromptAction::Exit);
}

// The canvas covers the window. Both prompt surfaces refer to the canvas's own graphics, so frames
// are drawn straight onto it.
void RE3_Prompt::Event_Resized()
{
    m_canvas->setGeometry(0, 0, width(), height());
    CV_PrompterGraphics = m_canvas->graphicsPtr();
    CV_BufferGraphics = CV_PrompterGraphics;
    CV_PrompterHeight = m_canvas->height();
    CV_PrompterWidth = m_canvas->width();
    const int canvasTop = m_canvas->y();
    // A custom reading line is kept only while it lies within the canvas; otherwise it goes to the
    // middle, for example 200 on a canvas 400 high.
    if (!CV_PromptPointIsCustom || CV_PromptPoint < canvasTop
        || CV_PromptPoint > canvasTop + CV_PrompterHeight)
        CV_PromptPoint = CV_PrompterHeight / 2;

    // The exit button is centred at the top, with previous on its left and next on its right, 5
    // pixels apart. Example: width 1000 and a 24-wide button put it at x 488.
    m_exitBtn->move(CV_PrompterWidth / 2 - m_exitBtn->width() / 2, ExitButtonTop);
    m_prevBtn->move(m_exitBtn->x() - m_prevBtn->width() - ButtonGap, m_exitBtn->y());
    m_nextBtn->move(m_exitBtn->x() + m_exitBtn->width() + ButtonGap, m_exitBtn->y());
    m_renderProgress->setGeometry(0, 0, width(), m_renderProgress->height());

    const PicturePtr track = SpeedSliderBG();
    const int trackWidth = track ? track->width() : 0;
    // The track is centred, and the high end is its right edge minus the knob's width, so the knob
    // stays on it. Example: width 1000, track 200, knob 60 give low 400 and high 540. With no
    // track picture, high lies below low and knobSpeed returns 0.
    CV_Slider_Speed_Low_X = CV_PrompterWidth / 2 - trackWidth / 2;
    CV_Slider_Speed_High_X = CV_PrompterWidth / 2 + trackWidth / 2 - m_speedSlider->width();
    m_speedSlider->move(m_speedSlider->x(), height() - m_speedSlider->height() - KnobBottomGap);
}

bool RE3_Prompt::Event_KeyDown(const QString &)
{
    return FUNCTIONS::PromptKeyDown();
}

bool RE3_Prompt::Event_MouseDown(int x, int y)
{
    return FUNCTIONS::PromptMouseDown(x, y, isContextualClick());
}

void RE3_Prompt::Event_MouseMove(int x, int y)
{
    FUNCTIONS::PromptMouseMove(x, y);
}

bool RE3_Prompt::Event_MouseWheel(int x, int y, int deltaX, int deltaY)
{
    return FUNCTIONS::PromptMouseWheel(x, y, deltaX, deltaY);
}

bool RE3_Prompt::PromptThread_Run()
{
    return FUNCTIONS::PromptThreadStep();
}

void RE3_Prompt::CV_Canvas_Paint(Graphics &g)
{
    g.setForeColor(CV_BGColor);
    g.fillRect(0, 0, m_canvas->width(), m_canvas->height());
    FUNCTIONS::UpdatePromptScreen();
}

void RE3_Prompt::Prompt_PrevScript_Btn_Open()
{
    setMouseCursor(m_prevBtn, MouseCursor::FingerPointer);
}

void RE3_Prompt::Prompt_NextScript_Btn_Open()
{
    setMouseCursor(m_nextBtn, MouseCursor::FingerPointer);
}

void RE3_Prompt::Prompt_Exit_Btn_Open()
{
    setMouseCursor(m_exitBtn, MouseCursor::FingerPointer);
}

// Nothing happens unless CheckForSave returns true; a negative row means there is no earlier
// script to go to.
void RE3_Prompt::Prompt_PrevScript_Btn_Action()
{
    if (!FUNCTIONS::CheckForSave())
        return;
    const ListBox *list = RE3_UI::instance().UI_Scripts_List();
    const int row = FUNCTIONS::PreviousScriptRow(list->listIndex(), list->rowCount());
    if (row >= 0)
        promptScriptAt(row);
}

void RE3_Prompt::Prompt_NextScript_Btn_Action()
{
    if (!FUNCTIONS::CheckForSave())
        return;
    const ListBox *list = RE3_UI::instance().UI_Scripts_List();
    const int row = FUNCTIONS::NextScriptRow(list->listIndex(), list->rowCount());
    if (row >= 0)
        promptScriptAt(row);
}

// The list row is selected before loading and showing. The canvas takes no input while the script
// loads and renders, then gets the focus back.
void RE3_Prompt::promptScriptAt(int row)
{
    RE3_UI::instance().UI_Scripts_List()->setListIndex(row);
    FUNCTIONS::UpdatePrevNextBtns();
    m_canvas->setEnabled(false);
    FUNCTIONS::LoadScript();
    FUNCTIONS::ShowPrompt();
    FUNCTIONS::UpdatePromptScreen();
    m_canvas->setEnabled(true);
    m_canvas->setFocus();
}

void RE3_Prompt::Prompt_Exit_Btn_Action()
{
    // No scrolling test: the button is hidden while the text moves.
    PromptInput::returnToEditor();
}

void RE3_Prompt::Prompt_Speed_Slider_Open()
{
    // The knob is first placed for the speed that is already set.
    FUNCTIONS::SetSliderSpeedVal(CV_JumpY);
    setMouseCursor(m_speedSlider, MouseCursor::OpenHand);
}

bool RE3_Prompt::Prompt_Speed_Slider_MouseDown(int, int)
{
    setMouseCursor(m_speedSlider, MouseCursor::ClosedHand);
    return true;
}

void RE3_Prompt::Prompt_Speed_Slider_MouseDrag(int x, int)
{
    // x is relative to the knob, so its centre follows the pointer; the result is then held within
    // the track's ends.
    int knobLeft = m_speedSlider->x() + x - m_speedSlider->width() / 2;
    if (knobLeft < CV_Slider_Speed_Low_X)
        knobLeft = CV_Slider_Speed_Low_X;
    if (knobLeft > CV_Slider_Speed_High_X)
        knobLeft = CV_Slider_Speed_High_X;
    // At the start a speed is taken only when it is forward, past the end only when it is
    // backward. Otherwise the knob stays put and CV_JumpY keeps its old value.
    const double speed = knobSpeed(knobLeft);
    // At the start only a forward speed is taken, past the end only a backward one.
    if ((!FUNCTIONS::AtStart() || speed < 0) && (!FUNCTIONS::AtEnd() || speed > 0)) {
        m_speedSlider->move(knobLeft, m_speedSlider->y());
        CV_JumpY = speed;
    }
    if (CV_JumpY > MaxSpeed)
        CV_JumpY = MaxSpeed;
    if (CV_JumpY < -MaxSpeed)
        CV_JumpY = -MaxSpeed;
    // A speed within one CV_JumpIncrement of zero counts as rest and does not start scrolling,
    // although the knob has already moved. Example: an increment of 1 and a speed of 0.5 give 0.
    if (-CV_JumpIncrement < CV_JumpY && CV_JumpY < CV_JumpIncrement)
        CV_JumpY = 0.0;
    else
        FUNCTIONS::StartScrolling();
}

void RE3_Prompt::Prompt_Speed_Slider_MouseUp(int, int)
{
    setMouseCursor(m_speedSlider, MouseCursor::OpenHand);
}
