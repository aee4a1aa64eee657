#pragma once

#include "core/controls.h"

#include <QString>

#include <array>

// The binding table in row order (the row is the PromptAction): the key and
// mouse globals with their settings and defaults. Row 0 (Exit) has no key setting.
struct BindingRow
{
    const char16_t *label;
    qint32 *key;
    const char16_t *keySetting;
    qint32 defaultKey;
    qint32 *mouse;
    const char16_t *mouseSetting;
    qint32 defaultMouse;
};

// One row per PromptAction.
constexpr int BindingRows = int(PromptAction::End) + 1;

inline const std::array<BindingRow, BindingRows> &bindingTable()
{
    using namespace CONTROLS;
    static const std::array<BindingRow, BindingRows> rows = {{
        {u"Exit Prompt-Mode:", &CV_Key_Exit, nullptr, Initial::CV_Key_Exit, &CV_Mouse_Exit, u"MouseExit",
            Initial::CV_Mouse_Exit},
        {u"Pause/Resume:", &CV_Key_Pause, u"KeyPause", Initial::CV_Key_Pause, &CV_Mouse_Pause, u"MousePause",
            Initial::CV_Mouse_Pause},
        {u"Scroll Forward:", &CV_Key_ScrollForward, u"KeyScrollForward", Initial::CV_Key_ScrollForward,
            &CV_Mouse_ScrollForward, u"MouseScrollForward", Initial::CV_Mouse_ScrollForward},
        {u"Scroll Backward:", &CV_Key_ScrollBackward, u"KeyScrollBackward", Initial::CV_Key_ScrollBackward,
            &CV_Mouse_ScrollBackward, u"MouseScrollBackward", Initial::CV_Mouse_ScrollBackward},
        {u"Reverse Scroll:", &CV_Key_Reverse, u"KeyReverse", Initial::CV_Key_Reverse, &CV_Mouse_Reverse,
            u"MouseReverse", Initial::CV_Mouse_Reverse},
        {u"Previous Line:", &CV_Key_PrevLine, u"KeyPrevLine", Initial::CV_Key_PrevLine, &CV_Mouse_PrevLine,
            u"MousePrevLine", Initial::CV_Mouse_PrevLine},
        {u"Next Line:", &CV_Key_NextLine, u"KeyNextLine", Initial::CV_Key_NextLine, &CV_Mouse_NextLine,
            u"MouseNextLine", Initial::CV_Mouse_NextLine},
        {u"Previous Cue-Point:", &CV_Key_PrevCuePoint, u"KeyPrevCuePoint", Initial::CV_Key_PrevCuePoint,
            &CV_Mouse_PrevCuePoint, u"MousePrevCuePoint", Initial::CV_Mouse_PrevCuePoint},
        {u"Next Cue-Point:", &CV_Key_NextCuePoint, u"KeyNextCuePoint", Initial::CV_Key_NextCuePoint,
            &CV_Mouse_NextCuePoint, u"MouseNextCuePoint", Initial::CV_Mouse_NextCuePoint},
        {u"Jump to Start:", &CV_Key_Start, u"KeyStart", Initial::CV_Key_Start, &CV_Mouse_Start, u"MouseStart",
            Initial::CV_Mouse_Start},
        {u"Jump to End:", &CV_Key_End, u"KeyEnd", Initial::CV_Key_End, &CV_Mouse_End, u"MouseEnd",
            Initial::CV_Mouse_End},
    }};
    return rows;
}

// The rows whose key can be bound: all but Exit.
constexpr int FirstKeyRow = 1;

// The key global of a PromptAction whose key can be captured (1 to 10), else nil.
inline qint32 *keyGlobalOf(qint32 action)
{
    return action >= FirstKeyRow && action < BindingRows ? bindingTable()[size_t(action)].key : nullptr;
}

// The items of the mouse pop-ups; the item index is the MouseInput.
inline constexpr std::array<const char16_t *, 5> mouseInputNames
    = {u"None", u"Left-Click", u"Right-Click", u"Scroll-Wheel Down", u"Scroll-Wheel Up"};
