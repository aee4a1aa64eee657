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

inline const std::array<BindingRow, 11> &bindingTable()
{
    using namespace CONTROLS;
    static const std::array<BindingRow, 11> rows = {{
        {u"Exit Prompt-Mode:", &CV_Key_Exit, nullptr, 53, &CV_Mouse_Exit, u"MouseExit", 0},
        {u"Pause/Resume:", &CV_Key_Pause, u"KeyPause", 49, &CV_Mouse_Pause, u"MousePause", 1},
        {u"Scroll Forward:", &CV_Key_ScrollForward, u"KeyScrollForward", 125, &CV_Mouse_ScrollForward,
            u"MouseScrollForward", 3},
        {u"Scroll Backward:", &CV_Key_ScrollBackward, u"KeyScrollBackward", 126, &CV_Mouse_ScrollBackward,
            u"MouseScrollBackward", 4},
        {u"Reverse Scroll:", &CV_Key_Reverse, u"KeyReverse", 51, &CV_Mouse_Reverse, u"MouseReverse", 2},
        {u"Previous Line:", &CV_Key_PrevLine, u"KeyPrevLine", 33, &CV_Mouse_PrevLine, u"MousePrevLine", 0},
        {u"Next Line:", &CV_Key_NextLine, u"KeyNextLine", 30, &CV_Mouse_NextLine, u"MouseNextLine", 0},
        {u"Previous Cue-Point:", &CV_Key_PrevCuePoint, u"KeyPrevCuePoint", 123, &CV_Mouse_PrevCuePoint,
            u"MousePrevCuePoint", 0},
        {u"Next Cue-Point:", &CV_Key_NextCuePoint, u"KeyNextCuePoint", 124, &CV_Mouse_NextCuePoint,
            u"MouseNextCuePoint", 0},
        {u"Jump to Start:", &CV_Key_Start, u"KeyStart", 115, &CV_Mouse_Start, u"MouseStart", 0},
        {u"Jump to End:", &CV_Key_End, u"KeyEnd", 119, &CV_Mouse_End, u"MouseEnd", 0},
    }};
    return rows;
}

// The rows whose key can be bound: all but Exit.
constexpr int FirstKeyRow = 1;
constexpr int BindingRows = 11;

// The key global of a PromptAction whose key can be captured (1 to 10), else nil.
inline qint32 *keyGlobalOf(qint32 action)
{
    return action >= FirstKeyRow && action < BindingRows ? bindingTable()[size_t(action)].key : nullptr;
}

// The items of the mouse pop-ups; the item index is the MouseInput.
inline constexpr std::array<const char16_t *, 5> mouseInputNames
    = {u"None", u"Left-Click", u"Right-Click", u"Scroll-Wheel Down", u"Scroll-Wheel Up"};
