#pragma once

#include <QtGlobal>

// The eleven prompt actions, in the order of the bindings table.
enum class PromptAction : qint32
{
    Exit = 0,
    PauseResume = 1,
    ScrollForward = 2,
    ScrollBackward = 3,
    Reverse = 4,
    PrevLine = 5,
    NextLine = 6,
    PrevCuePoint = 7,
    NextCuePoint = 8,
    Start = 9,
    End = 10,
};

// The mouse inputs a prompt action can be bound to.
enum class MouseInput : qint32
{
    None = 0,
    LeftClick = 1,
    RightClick = 2,
    ScrollWheelDown = 3,
    ScrollWheelUp = 4,
};

// The input bindings: a Mac virtual key code (0 to 127, -1 for none) and a
// MouseInput value per prompt action. Listed once for declaration and reset.
#define CORVEL_CONTROLS_GLOBALS(X)                                                                           \
    X(qint32, CV_Key_Exit, 53) /* Escape, fixed: never loaded or stored */                                   \
    X(qint32, CV_Key_Pause, 49) /* Space */                                                                  \
    X(qint32, CV_Key_ScrollForward, 125) /* Down Arrow */                                                    \
    X(qint32, CV_Key_ScrollBackward, 126) /* Up Arrow */                                                     \
    X(qint32, CV_Key_Reverse, 51) /* Delete */                                                               \
    X(qint32, CV_Key_PrevLine, 33) /* [ */                                                                   \
    X(qint32, CV_Key_NextLine, 30) /* ] */                                                                   \
    X(qint32, CV_Key_PrevCuePoint, 123) /* Left Arrow */                                                     \
    X(qint32, CV_Key_NextCuePoint, 124) /* Right Arrow */                                                    \
    X(qint32, CV_Key_Start, 115) /* Home */                                                                  \
    X(qint32, CV_Key_End, 119) /* End */                                                                     \
    X(qint32, CV_Mouse_Exit, 0)                                                                              \
    X(qint32, CV_Mouse_Pause, 1)                                                                             \
    X(qint32, CV_Mouse_ScrollForward, 3)                                                                     \
    X(qint32, CV_Mouse_ScrollBackward, 4)                                                                    \
    X(qint32, CV_Mouse_Reverse, 2)                                                                           \
    X(qint32, CV_Mouse_PrevLine, 0)                                                                          \
    X(qint32, CV_Mouse_NextLine, 0)                                                                          \
    X(qint32, CV_Mouse_PrevCuePoint, 0)                                                                      \
    X(qint32, CV_Mouse_NextCuePoint, 0)                                                                      \
    X(qint32, CV_Mouse_Start, 0)                                                                             \
    X(qint32, CV_Mouse_End, 0)                                                                               \
    X(qint32, CV_KeyToAccept, 0) /* the PromptAction whose key is being captured */                          \
    X(bool, CV_MouseControlsInited, false) /* false while bindings load or reset: storing does nothing */

namespace CONTROLS {

#define CORVEL_DECLARE_GLOBAL(type, name, initial) inline type name = initial;
CORVEL_CONTROLS_GLOBALS(CORVEL_DECLARE_GLOBAL)
#undef CORVEL_DECLARE_GLOBAL

// The initial values by name: the bindings' defaults are these values.
namespace Initial {
#define CORVEL_DECLARE_INITIAL(type, name, initial) constexpr type name = initial;
CORVEL_CONTROLS_GLOBALS(CORVEL_DECLARE_INITIAL)
#undef CORVEL_DECLARE_INITIAL
} // namespace Initial

// Module initialiser: gives every binding its initial value (start-up, after VARS).
void initialise();

} // namespace CONTROLS
