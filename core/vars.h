/*
 * Declares every shared global of the program in one X-macro list, each with its type and initial
 * value, grouped by concern: style, prompt options, screens, markup colours, scroll state, slides,
 * canvas, drawing surfaces, timer, editor rectangle and version. The list is expanded twice: here
 * into inline definitions, and in vars.cpp into the reset done by VARS::initialise, so adding an
 * entry to the list is the only step needed for both. Startup runs initialise before any window
 * exists. The Open event then overwrites the settings entries from the preferences, and release
 * drops the held objects after the event loop.
 */
#pragma once

#include "platform/color.h"
#include "platform/picture.h"
#include "platform/slidestore.h"

#include <QString>

#include <memory>
#include <vector>

// Forward declarations are enough here because these types appear only inside std::shared_ptr: a
// shared_ptr to an incomplete type can be declared, set to nullptr and reset. The complete type is
// needed only where an object is made or used, as re3_app.cpp does for the timer graphics through
// platform/graphics.h.
class Graphics;
// CV_Scrolling_Semaphore stays null until the Open event creates it with a count of 1, so any code
// that reaches it before that event finds it empty.
class Semaphore;
// CV_Display holds one of these through a shared_ptr, and VARS::release drops it along with the
// other display entries at exit, after the windows have been deleted.
class KitDisplay;
struct DisplayMode;

// The program's shared settings and prompt state: plain globals that every
// part of the program reads and writes by name.
//
// Each global is listed once, with its type and initial value, so that the
// declarations and the start-up reset can never disagree.
#define CORVEL_VARS_GLOBALS(X)                                                                               \
    /* style settings */                                                                                     \
    X(QString, CV_FontName, QStringLiteral("Arial"))                                                         \
    X(qint32, CV_FontSize, 100)                                                                              \
    X(bool, CV_FontBold, false)                                                                              \
    X(bool, CV_FontItalic, false)                                                                            \
    X(bool, CV_FontUnderline, false)                                                                         \
    X(Color, CV_FontColor, Color(0xFFFFFF))                                                                  \
    X(Color, CV_BGColor, Color(0x000000))                                                                    \
    X(Color, CV_CueColor, Color(0x00FF00))                                                                   \
    X(qint32, CV_Margin, 10)                                                                                 \
    X(double, CV_Spacing, 3.0)                                                                               \
    X(qint32, CV_Leading, 0)                                                                                 \
    X(qint32, CV_Pointer, 1)                                                                                 \
    /* prompt options */                                                                                     \
    X(qint32, CV_JumpDelay, 20)                                                                              \
    X(double, CV_JumpIncrement, 1.0)                                                                         \
    X(bool, CV_MirrorH, false)                                                                               \
    X(bool, CV_MirrorV, false)                                                                               \
    X(bool, CV_ShowTimer, false)                                                                             \
    X(bool, CV_ShowProgressIndicator, true)                                                                  \
    X(bool, CV_ShowSpeedIndicator, true)                                                                     \
    X(bool, CV_Loop, false)                                                                                  \
    X(qint32, CV_PromptPoint, -1)                                                                            \
    X(bool, CV_PromptPointIsCustom, false)                                                                   \
    /* screens and display modes */                                                                          \
    X(bool, CV_DefaultAutoResolution, false)                                                                 \
    X(bool, CV_DefaultFullScreen, false)                                                                     \
    X(bool, CV_DefaultDualScreen, false)                                                                     \
    X(bool, CV_DefaultScreenSettingsSet, false)                                                              \
    X(bool, CV_AutoResolution, true)                                                                         \
    X(bool, CV_FullScreen, true)                                                                             \
    X(bool, CV_DualScreen, true)                                                                             \
    X(qint32, CV_Screen1, 0)                                                                                 \
    X(qint32, CV_Screen2, 0)                                                                                 \
    X(std::shared_ptr<KitDisplay>, CV_Display, nullptr)                                                      \
    X(std::shared_ptr<DisplayMode>, CV_OriginalResolution, nullptr)                                          \
    X(std::shared_ptr<DisplayMode>, CV_PromptResolution, nullptr)                                            \
    /* markup colours */                                                                                     \
    X(Color, CV_MarkupColor1, Color(0xFF0000))                                                               \
    X(Color, CV_MarkupColor2, Color(0x00FF00))                                                               \
    X(Color, CV_MarkupColor3, Color(0x0000FF))                                                               \
    X(Color, CV_MarkupColor4, Color(0xFFFFFF))                                                               \
    /* scroll state */                                                                                       \
    X(bool, CV_Scrolling, false)                                                                             \
    X(std::shared_ptr<Semaphore>, CV_Scrolling_Semaphore, nullptr)                                           \
    X(double, CV_JumpY, 0.0)                                                                                 \
    X(qint32, CV_FormerJumpY, 0)                                                                             \
    X(double, CV_CurrY, 0.0)                                                                                 \
    X(qint32, CV_CurrSlide, -1)                                                                              \
    /* slide lists and geometry */                                                                           \
    X(SlideStore, CV_Prompt_Slides, {})                                                                      \
    X(SlideStore, CV_Prompt_Slides2, {})                                                                     \
    X(qint32, CV_NumSlides, 0)                                                                               \
    X(qint32, CV_NumSlides2, 0)                                                                              \
    X(qint32, CV_SlideHeight, 0)                                                                             \
    X(qint32, CV_ActualSlideHeight, 0)                                                                       \
    X(qint32, CV_SlideWidth, 0)                                                                              \
    /* prompt canvas, reading pointer and speed knob */                                                      \
    X(qint32, CV_PrompterWidth, 0)                                                                           \
    X(qint32, CV_PrompterHeight, 0)                                                                          \
    X(qint32, CV_PointerX, 0)                                                                                \
    X(qint32, CV_PointerY, 0)                                                                                \
    X(qint32, CV_PointerX2, 0)                                                                               \
    X(qint32, CV_PointerY2, 0)                                                                               \
    X(bool, CV_Highlight_Pointer_Area, false)                                                                \
    X(qint32, CV_CurrMouseY, 0)                                                                              \
    X(qint32, CV_Slider_Speed_Low_X, 0)                                                                      \
    X(qint32, CV_Slider_Speed_High_X, 0)                                                                     \
    /* drawing surfaces; CV_BufferGraphics is the same object as CV_PrompterGraphics */                      \
    X(std::shared_ptr<Graphics>, CV_PrompterGraphics, nullptr)                                               \
    X(std::shared_ptr<Graphics>, CV_BufferGraphics, nullptr)                                                 \
    X(std::shared_ptr<Graphics>, CV_PrompterGraphics2, nullptr)                                              \
    X(std::shared_ptr<Graphics>, CV_BufferGraphics2, nullptr)                                                \
    /* timer */                                                                                              \
    X(qint32, CV_TimerStart, -1)                                                                             \
    X(QString, CV_TimerText, QStringLiteral("00:00"))                                                        \
    X(PicturePtr, CV_TimerPic, nullptr)                                                                      \
    X(std::shared_ptr<Graphics>, CV_TimerGraphics, nullptr)                                                  \
    /* editor rectangle (for the run only) and dirty flag */                                                 \
    X(qint32, CV_EditWinX, 20)                                                                               \
    X(qint32, CV_EditWinY, 50)                                                                               \
    X(qint32, CV_EditWinW, 750)                                                                              \
    X(qint32, CV_EditWinH, 400)                                                                              \
    X(bool, CV_EditFieldDirty, false)                                                                        \
    /* version, set by the Open event */                                                                     \
    X(QString, CV_Version, QString())

namespace VARS {

// Each entry becomes a C++17 inline variable, so every translation unit that includes this header
// shares a single object and vars.cpp needs no separate definition. The initializers run during
// static initialisation, before main, so each global already holds its listed value before
// VARS::initialise runs; the QString and SlideStore entries are destroyed during static
// destruction, after Startup::run returns. Because the macro splits its arguments at commas, an
// entry whose type or initial value contains an unparenthesised comma, such as a two-argument
// template, needs an alias or parentheses.
#define CORVEL_DECLARE_GLOBAL(type, name, initial) inline type name = initial;
// These values hold only until the Open event. ReadSettings then assigns each settings entry,
// using defaults of its own that differ from several listed here: CV_Margin is 10 here but 0 when
// the preferences lack Margin, CV_Spacing is 3.0 here but 1.0 (floored at 0.5), CV_JumpDelay is 20
// against 1, CV_DefaultAutoResolution and CV_DefaultFullScreen are false against true, and
// CV_FormerJumpY is 0 here but always -1 after ReadSettings. Code that runs before the Open event
// therefore sees the listed values, and code that runs after it sees the stored values or the
// ReadSettings defaults.
CORVEL_VARS_GLOBALS(CORVEL_DECLARE_GLOBAL)
#undef CORVEL_DECLARE_GLOBAL

// Module initialiser: gives every global its initial value (start-up, before any window exists).
void initialise();

// Module finaliser: drops the object-holding globals (and empties the string
// ones) in their declaration order, as the exit sequence does.
void release();

} // namespace VARS
