#pragma once

#include "platform/picture.h"

#include <QRect>
#include <QtGlobal>

// Routines of the prompting engine that other parts of the program call.
namespace FUNCTIONS {

// Slides (slides.cpp)
// Renders each wrapped line of Prompt_Edit into a slide; false when the operator aborted with Escape.
bool RenderSlides();
// Has the second list drawn at `ratio` device pixels per pixel from now on,
// when the render drew it at another: the second display's window took
// another size than the render foresaw.
void FitSecondSlides(qreal ratio);
// Drops both slide lists and sets both counts to 0.
void ClearSlides();
// Mirrors the picture in place, left-right and then top-bottom as asked; nil does nothing.
void MirrorPic(const PicturePtr &pic, bool horizontal, bool vertical);

// Hand-over (handover.cpp)
// Renders the script and shows the prompt window(s) in place of the editor, then runs the prompt thread.
void ShowPrompt();
// Shows the second prompt window on the second display, where it belongs
// (secondWindowBounds): at the prompt window's offset within its display and
// at its size, or covering the display in full-screen mode.
void placeSecondWindow();
QRect secondWindowBounds();

// Screen assignment (screenassignment.cpp)
// Decides the operator's and the second display and records the display modes.
void DetermineScreenPriority();
// True: in dual-screen mode covers the second display with the stand-by window; otherwise hides it.
void ShowWaitingScreen(bool show);

// Scroll engine (scrolling.cpp)
// Sets the run flag and runs the prompt thread; hides the prompt buttons at a speed other than 0.
void StartScrolling();
// Clears the run flag, zeroes the speed, centres the knob, restores the buttons, redraws.
void StopScrolling();
void ScrollForward();
void ScrollBackward();
void ReverseScroll();
// Scrolling: remembers the speed and stops; at rest: restores it and starts.
void PauseScript();
// One movement step of delta pixels (negative = forward) with the dead-zone, start and end rules.
void ScrollBy(double delta);
bool AtStart();
bool AtEnd();
void GotoStart(bool stop);
void GotoEnd(bool stop);
// Places the speed knob Prompt_Speed_Slider for the speed.
void SetSliderSpeedVal(double speed);
// The topmost slide that reaches into the prompt window: CV_CurrSlide once the
// steps have brought the position back into its band (-1 without slides).
qint32 topSlideInWindow();
// One turn of the prompt thread's loop: false when the run flag is off (the loop ends).
bool PromptThreadStep();

// Navigation (navigation.cpp)
void NextLine();
void PrevLine();
// The line standing at the reading line.
qint32 CurrLine();
void JumpToLineNum(qint32 n);
void NextCuePoint();
void PrevCuePoint();

// Frame composer (frame.cpp)
// Draws one prompt frame on both prompt surfaces.
void UpdatePromptScreen();
void DrawSlides();

// Reading pointer (pointer.cpp)
void DrawPointer();

// Overlays (overlays.cpp)
void DrawTimer();
void DrawProgressBox();
void DrawSpeedIndicator();
void DrawControlPanel();

// Prompt input (promptinput.cpp): the prompt window's input events hand over to these.
// Key dispatch by the bound keys' state; true when an action ran.
bool PromptKeyDown();
// Click dispatch (contextual: right button or Control-click) and reading-line placement.
bool PromptMouseDown(qint32 x, qint32 y, bool contextual);
// Wheel dispatch by the sign of deltaY.
bool PromptMouseWheel(qint32 x, qint32 y, qint32 deltaX, qint32 deltaY);
// Highlight of the pointer strip.
void PromptMouseMove(qint32 x, qint32 y);
// True when x lies in the pointer strip.
bool MouseInPointerMoveArea(qint32 x, qint32 y);
// Places and stores the reading line.
void SetCustomPromptPoint(qint32 y);

} // namespace FUNCTIONS
