#include "prompt/promptinput.h"

#include "core/vars.h"
#include "core/xmlpreferences.h"
#include "editor/editorfunctions.h"
#include "editor/re3_edit.h"
#include "platform/canvas.h"
#include "platform/keystate.h"
#include "platform/styledtextfield.h"
#include "prompt/promptfunctions.h"
#include "prompt/re3_prompt.h"

#include <array>

using namespace Qt::StringLiterals;
using namespace VARS;

namespace {

struct Binding
{
    PromptAction action;
    const qint32 *key;
    const qint32 *mouse;
};

constexpr Binding exitBinding {PromptAction::Exit, &CONTROLS::CV_Key_Exit, &CONTROLS::CV_Mouse_Exit};
constexpr Binding pauseBinding {
    PromptAction::PauseResume, &CONTROLS::CV_Key_Pause, &CONTROLS::CV_Mouse_Pause};

// Both orders share everything after their first two: the key order asks the
// Pause/Resume key before Escape, the mouse order puts Exit first.
constexpr std::array<Binding, 9> laterBindings = {{
    {PromptAction::ScrollForward, &CONTROLS::CV_Key_ScrollForward, &CONTROLS::CV_Mouse_ScrollForward},
    {PromptAction::ScrollBackward, &CONTROLS::CV_Key_ScrollBackward, &CONTROLS::CV_Mouse_ScrollBackward},
    {PromptAction::Reverse, &CONTROLS::CV_Key_Reverse, &CONTROLS::CV_Mouse_Reverse},
    {PromptAction::NextLine, &CONTROLS::CV_Key_NextLine, &CONTROLS::CV_Mouse_NextLine},
    {PromptAction::PrevLine, &CONTROLS::CV_Key_PrevLine, &CONTROLS::CV_Mouse_PrevLine},
    {PromptAction::PrevCuePoint, &CONTROLS::CV_Key_PrevCuePoint, &CONTROLS::CV_Mouse_PrevCuePoint},
    {PromptAction::NextCuePoint, &CONTROLS::CV_Key_NextCuePoint, &CONTROLS::CV_Mouse_NextCuePoint},
    {PromptAction::Start, &CONTROLS::CV_Key_Start, &CONTROLS::CV_Mouse_Start},
    {PromptAction::End, &CONTROLS::CV_Key_End, &CONTROLS::CV_Mouse_End},
}};

template<class Matches>
std::optional<PromptAction> firstMatch(const Binding &first, const Binding &second, Matches matches)
{
    if (matches(first))
        return first.action;
    if (matches(second))
        return second.action;
    for (const Binding &binding : laterBindings)
        if (matches(binding))
            return binding.action;
    return std::nullopt;
}

// While scrolling only stop; at rest go back to the editor.
void exitPrompt()
{
    if (CV_Scrolling)
        FUNCTIONS::StopScrolling();
    else
        PromptInput::returnToEditor();
}

bool dispatchMouse(MouseInput input)
{
    const std::optional<PromptAction> action = PromptInput::mouseAction(input);
    if (action)
        PromptInput::runAction(*action);
    return action.has_value();
}

} // namespace

namespace PromptInput {

std::optional<PromptAction> keyAction()
{
    // The event's own key is not looked at: every bound key is asked afresh,
    // so a held bound key acts again on any key event.
    return firstMatch(
        pauseBinding, exitBinding, [](const Binding &binding) { return Keyboard::isKeyDown(*binding.key); });
}

std::optional<PromptAction> mouseAction(MouseInput input)
{
    if (input == MouseInput::None)
        return std::nullopt;
    return firstMatch(exitBinding, pauseBinding,
        [input](const Binding &binding) { return *binding.mouse == qint32(input); });
}

void runAction(PromptAction action)
{
    switch (action) {
    case PromptAction::Exit:
        exitPrompt();
        break;
    case PromptAction::PauseResume:
        FUNCTIONS::PauseScript();
        break;
    case PromptAction::ScrollForward:
        FUNCTIONS::ScrollForward();
        FUNCTIONS::StartScrolling();
        break;
    case PromptAction::ScrollBackward:
        FUNCTIONS::ScrollBackward();
        FUNCTIONS::StartScrolling();
        break;
    case PromptAction::Reverse:
        FUNCTIONS::ReverseScroll();
        break;
    case PromptAction::PrevLine:
        FUNCTIONS::PrevLine();
        break;
    case PromptAction::NextLine:
        FUNCTIONS::NextLine();
        break;
    case PromptAction::PrevCuePoint:
        FUNCTIONS::PrevCuePoint();
        break;
    case PromptAction::NextCuePoint:
        FUNCTIONS::NextCuePoint();
        break;
    case PromptAction::Start:
        FUNCTIONS::GotoStart(true);
        break;
    case PromptAction::End:
        FUNCTIONS::GotoEnd(true);
        break;
    }
}

void returnToEditor()
{
    // The slide at the top of the window, also right after a jump; ShowEdit
    // drops the slides, so it is taken first.
    const qint32 top = FUNCTIONS::topSlideInWindow();
    FUNCTIONS::ShowEdit();
    RE3_Edit::instance().Prompt_Edit()->setFirstVisibleLine(top);
}

} // namespace PromptInput

namespace FUNCTIONS {

bool PromptKeyDown()
{
    const std::optional<PromptAction> action = PromptInput::keyAction();
    if (action)
        PromptInput::runAction(*action);
    UpdatePromptScreen();
    return action.has_value();
}

bool PromptMouseDown(qint32 x, qint32 y, bool contextual)
{
    if (contextual)
        dispatchMouse(MouseInput::RightClick);
    else if (MouseInPointerMoveArea(x, y))
        SetCustomPromptPoint(y);
    else
        dispatchMouse(MouseInput::LeftClick);
    UpdatePromptScreen();
    return true;
}

bool PromptMouseWheel(qint32, qint32, qint32, qint32 deltaY)
{
    // One event is one action, however far the wheel turned.
    if (deltaY > 0)
        dispatchMouse(MouseInput::ScrollWheelDown);
    else if (deltaY < 0)
        dispatchMouse(MouseInput::ScrollWheelUp);
    UpdatePromptScreen();
    return true;
}

void PromptMouseMove(qint32 x, qint32 y)
{
    if (MouseInPointerMoveArea(x, y)) {
        CV_Highlight_Pointer_Area = true;
        CV_CurrMouseY = y;
        UpdatePromptScreen();
    } else if (CV_Highlight_Pointer_Area) {
        CV_Highlight_Pointer_Area = false;
        // At rest no frame follows, so the guide lines are wiped by a full repaint.
        if (CV_Scrolling)
            UpdatePromptScreen();
        else {
            RE3_Prompt &prompt = RE3_Prompt::instance();
            prompt.CV_Canvas()->refresh();
            prompt.update();
        }
    }
}

bool MouseInPointerMoveArea(qint32 x, qint32)
{
    const qint32 stripWidth = CV_SlideHeight / 4;
    // Only a single mirrored screen puts the strip on the right; in dual-screen
    // mode the operator's screen is drawn unmirrored.
    if (CV_MirrorH && !CV_DualScreen)
        return x > CV_PrompterWidth - stripWidth;
    return x < stripWidth;
}

void SetCustomPromptPoint(qint32 y)
{
    // Kept in unmirrored coordinates; drawing mirrors it back.
    if (CV_MirrorV && !CV_DualScreen)
        CV_PromptPoint = CV_PrompterHeight - y;
    else
        CV_PromptPoint = y;
    CV_PromptPointIsCustom = true;
    XMLPreferences::SetPrefInteger(u"PromptPoint"_s, CV_PromptPoint);
    XMLPreferences::SetPrefBoolean(u"PromptPointIsCustom"_s, true);
    XMLPreferences::WritePrefFile();
    UpdatePromptScreen();
}

} // namespace FUNCTIONS
