// The control panel's Settings page: the speed and acceleration sliders, the
// prompt-option boxes and the buttons to the bindings and screen settings.
#include "panel/re3_ui.h"

#include "bindings/re3_controls.h"
#include "core/backgroundbutton.h"
#include "core/conversions.h"
#include "core/picturecatalogue.h"
#include "core/picturecheckbox.h"
#include "core/vars.h"
#include "core/xmlpreferences.h"
#include "panel/pagelabel.h"
#include "panel/panelfunctions.h"
#include "panel/re3_screen_settings.h"
#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/controlbase.h"
#include "platform/cursors.h"
#include "platform/statictext.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Ends of a knob's travel (its Left, in window coordinates).
constexpr int KnobLeftEnd = 81;
constexpr int KnobRightEnd = 232;
// The travel is 232 - 81 = 151 pixels, shared by both sliders; a knob's Left runs from 81 at its
// lowest step to 232 at its highest.
constexpr double KnobTravel = KnobRightEnd - KnobLeftEnd;

// A knob far off the page (a stored value far out of range) stays where
// the widget geometry can still hold it.
constexpr qint32 KnobFarthest = 1 << 24;

// Builds one slider's backdrop, 244 by 53 at Left 50 and the given Top, in window coordinates; the
// knob is a separate canvas laid over it.
Canvas *track(QWidget *page, const QString &name, int top)
{
    auto *canvas = new Canvas(page);
    canvas->setObjectName(name);
    setWindowRect(canvas, QRect(50, top, 244, 53));
    canvas->setBackdrop(SliderBG());
    return canvas;
}

// A knob's position is its Left in window coordinates, not relative to its parent, so it matches
// the travel ends above.
int knobLeft(const QWidget *knob)
{
    return windowRect(knob).left();
}

// Only the Left moves; the top and size are kept. Bounding to plus or minus 2^24 keeps any 32-bit
// input within what the geometry can hold.
void setKnobLeft(QWidget *knob, qint32 left)
{
    QRect rect = windowRect(knob);
    rect.moveLeft(qBound(-KnobFarthest, left, KnobFarthest));
    setWindowRect(knob, rect);
}

// Where the knob stands for `steps` steps above the lowest of `span` + 1.
qint32 placeKnob(const QString &name, double steps, double span)
{
    // Worked example for the speed slider, where span is 49: a value of 25 gives 24 steps, so
    // 24/49 * 151 + 81 = 154.96, which rounds to a Left of 155.
    const qint32 left = integer(std::round(steps / span * KnobTravel + KnobLeftEnd));
    // Before the page's knob exists, nothing is moved, but the Left is still computed and
    // returned.
    if (Canvas *knob = RE3_UI::instance().control<Canvas>(name))
        setKnobLeft(knob, left);
    return left;
}

// The value, counted from 1 in `span` + 1 steps, that the knob's position stands for.
// A slider's caption is centred between the labels of its ends. This
// platform's fonts run wider than the design's, so where the caption would
// come closer to either end label than a blank, it is set smaller.
void keepCaptionClearOfEnds(StaticText *caption, const StaticText *leftEnd, const StaticText *rightEnd)
{
    // The minimum clearance is the width of one blank in the end label's font.
    const int blank = leftEnd->fontMetrics().horizontalAdvance(QLatin1Char(' '));
    const auto crowded = [&] {
        // Text rectangles have inclusive right edges, so each gap subtracts 1 to count only the
        // pixels between the two texts.
        const QRect text = caption->textRectInWindow();
        return text.left() - leftEnd->textRectInWindow().right() - 1 < blank
            || rightEnd->textRectInWindow().left() - text.right() - 1 < blank;
    };
    // Shrinks one step at a time until both gaps reach a blank. The loop also stops when
    // shrinkFont reports it can go no smaller, so it always ends.
    while (crowded() && caption->shrinkFont()) { }
}

double knobValue(const QWidget *knob, double span)
{
    // Inverse of placeKnob. A Left of 155 on the speed slider gives 74/151 * 49 + 1 = 25.01, which
    // rounds to 25. The range is 1 to span + 1 only while the knob stays within the travel.
    const double d = knobLeft(knob) - KnobLeftEnd;
    return std::round(d / KnobTravel * span + 1.0);
}

} // namespace

namespace FUNCTIONS {

// Speed values run from 1 to 50 across 49 steps: 1 sets the Left to 81 and 50 sets it to 232.
void SetSliderOverallSpeedVal(qint32 value)
{
    // In reals, so that no 32-bit value overflows on the way.
    placeKnob(u"UI_Overall_Speed_Slider"_s, double(value) - 1.0, 49.0);
}

// The acceleration knob takes quarter units from 1 to 12 across 11 steps. The default of 4 (1.0 *
// 4) gives 3/11 * 151 + 81 = 122.18, so a Left of 122.
void SetSliderAccelerationVal(qint32 q)
{
    placeKnob(u"UI_Acceleration_Slider"_s, double(q) - 1.0, 11.0);
}

} // namespace FUNCTIONS

Canvas *RE3_UI::CreateSliderKnob(
    QWidget *page, const QString &name, int top, const QString &helpTag, const SliderKnobHandlers &handlers)
{
    // Each knob is 42 by 15 and starts at Left 150; its Open handler moves it to the stored value.
    auto *knob = new Canvas(page);
    knob->setObjectName(name);
    setWindowRect(knob, QRect(150, top, 42, 15));
    knob->setBackdrop(Slider());
    knob->setToolTip(helpTag);
    // Each hook calls the member function passed in on this panel, so the two sliders share this
    // construction and differ only in their handler set.
    knob->onOpen = [this, open = handlers.open] {
        (this->*open)();
    };
    knob->onMouseDown = [this, down = handlers.mouseDown](int X, int Y) {
        // The mouse-down handler's result is passed back to the canvas unchanged.
        return (this->*down)(X, Y);
    };
    knob->onMouseDrag = [this, drag = handlers.mouseDrag](int X, int Y) {
        (this->*drag)(X, Y);
    };
    knob->onMouseUp = [this, up = handlers.mouseUp](int X, int Y) {
        (this->*up)(X, Y);
    };
    return knob;
}

void RE3_UI::CreateSettingsPage(QWidget *page)
{
    // Controls are created in this order: track, knob, then labels.
    BevelButton *defaults = backgroundButton(page, u"UI_Prompt_Defaults_Btn"_s, QRect(500, 106, 85, 20),
        u"Defaults"_s, u"Click here to return these settings to their original states"_s);
    defaults->onAction = [this] {
        UI_Prompt_Defaults_Btn_Action();
    };
    // The speed slider: its track at Top 112, its knob at 142, and its labels between them.
    track(page, u"UI_Overall_Speed_Slider_BG"_s, 112);
    BevelButton *configureControls
        = backgroundButton(page, u"UI_Settings_Controls_Btn"_s, QRect(327, 200, 150, 20),
            u"Configure Controls"_s, u"Click here to configure the prompting controls"_s);
    configureControls->onAction = [this] {
        UI_Settings_Controls_Btn_Action();
    };

    CreateSliderKnob(page, u"UI_Overall_Speed_Slider"_s, 142,
        u"Click and drag this control to adjust the overall speed of the prompter"_s,
        {&RE3_UI::UI_Overall_Speed_Slider_Open, &RE3_UI::UI_Overall_Speed_Slider_MouseDown,
            &RE3_UI::UI_Overall_Speed_Slider_MouseDrag, &RE3_UI::UI_Overall_Speed_Slider_MouseUp});

    StaticText *faster
        = pageLabel(page, u"UI_Prompt_SpeedFasterLabel"_s, QRect(81, 124, 49, 20), u"Faster"_s, false);
    StaticText *speedCaption = pageLabel(page, u"UI_Prompt_SpeedLabel"_s, QRect(101, 116, 143, 20),
        u"Overall Speed"_s, true, Qt::AlignHCenter);
    StaticText *slower = pageLabel(
        page, u"UI_Prompt_SpeedSlowerLabel"_s, QRect(216, 123, 46, 20), u"Slower"_s, false, Qt::AlignRight);
    // Run after the caption and both end labels exist, because it measures their text rectangles.
    keepCaptionClearOfEnds(speedCaption, faster, slower);

    Canvas *accelerationTrack = track(page, u"UI_Acceleration_Slider_BG"_s, 171);
    // The Abrupt label is created as a child of the acceleration track, not of the page.
    StaticText *abrupt = pageLabel(accelerationTrack, u"UI_Prompt_AccelAbruptLabel"_s,
        QRect(210, 181, 52, 20), u"Abrupt"_s, false, Qt::AlignRight);

    CreateSliderKnob(page, u"UI_Acceleration_Slider"_s, 201,
        u"Click and drag this control to adjust the acceleration of the prompter controls"_s,
        {&RE3_UI::UI_Acceleration_Slider_Open, &RE3_UI::UI_Acceleration_Slider_MouseDown,
            &RE3_UI::UI_Acceleration_Slider_MouseDrag, &RE3_UI::UI_Acceleration_Slider_MouseUp});

    StaticText *gradual
        = pageLabel(page, u"UI_Prompt_AccelGradualLabel"_s, QRect(81, 181, 49, 20), u"Gradual"_s, false);
    StaticText *accelerationCaption = pageLabel(
        page, u"UI_Prompt_AccelLabel"_s, QRect(101, 171, 143, 20), u"Acceleration"_s, true, Qt::AlignHCenter);
    keepCaptionClearOfEnds(accelerationCaption, gradual, abrupt);

    // The option boxes, each with its caption laid over its right part.
    struct Option
    {
        // The box's object name, its global, and its preferences key; the label's name and width;
        // and the caption text.
        const char16_t *box;
        // A reference: each box reads and writes the VARS global it is bound to.
        bool &global;
        const char16_t *key;
        QRect rect;
        const char16_t *label;
        int labelWidth;
        const char16_t *caption;
    };
    const Option options[] = {
        {u"UI_MirrorH_Option", VARS::CV_MirrorH, u"MirrorH", {327, 116, 149, 16}, u"UI_MirrorH_Label", 116,
            u"Horizontal Mirror"},
        {u"UI_MirrorV_Option", VARS::CV_MirrorV, u"MirrorV", {327, 148, 149, 16}, u"UI_MirrorV_Label", 116,
            u"Vertical Mirror"},
        {u"UI_DualScreen_Option", VARS::CV_DualScreen, u"DualScreen", {327, 321, 195, 16},
            u"UI_DualScreen_Label", 171, u"Dual-Screen Mode"},
        {u"UI_FullScreen_Option", VARS::CV_FullScreen, u"FullScreen", {327, 289, 195, 16},
            u"UI_FullScreen_Label", 171, u"Full-Screen Mode"},
        {u"UI_AutoResolution_Option", VARS::CV_AutoResolution, u"AutoResolution", {327, 257, 195, 16},
            u"UI_AutoResolution_Label", 171, u"Auto-Adjust Resolution"},
        {u"UI_ShowTimer_Option", VARS::CV_ShowTimer, u"ShowTimer", {62, 257, 173, 16}, u"UI_ShowTimer_Label",
            143, u"Show Timer"},
        {u"UI_ShowProgressIndicator_Option", VARS::CV_ShowProgressIndicator, u"ShowProgressIndicator",
            {62, 289, 173, 16}, u"UI_ShowProgressIndicator_Label", 165, u"Show Progress Indicator"},
        {u"UI_Loop_Option", VARS::CV_Loop, u"Loop", {62, 351, 173, 16}, u"UI_Loop_Label", 143,
            u"Continuous Loop"},
    };
    const auto addOption = [page](const Option &option) {
        // The check box gets the global and key, so toggling goes through PictureCheckBox with
        // that key.
        auto *box = new PictureCheckBox(page, option.global, QString::fromUtf16(option.key));
        box->setObjectName(QString::fromUtf16(option.box));
        setWindowRect(box, option.rect);
        box->setToolTip(u"Click here to toggle this option on/off"_s);
        // The label sits 24 pixels right of the box's Left, on the same Top, at a fixed height of
        // 20.
        pageLabel(page, QString::fromUtf16(option.label),
            QRect(option.rect.left() + 24, option.rect.top(), option.labelWidth, 20),
            QString::fromUtf16(option.caption));
    };
    for (const Option &option : options)
        addOption(option);
    // Windowed again: the next windowed editor opens at its first place.
    control<PictureCheckBox>(u"UI_FullScreen_Option"_s)->onStored = [] {
        // Only a switch back to windowed resets anything; turning full screen on keeps the
        // remembered editor rectangle.
        if (VARS::CV_FullScreen)
            return;
        // The editor rectangle becomes Left 20, Top 50, 750 wide and 400 high.
        VARS::CV_EditWinX = 20;
        VARS::CV_EditWinY = 50;
        VARS::CV_EditWinW = 750;
        VARS::CV_EditWinH = 400;
    };

    BevelButton *screenSettings = backgroundButton(page, u"UI_DefaultScreenSettings_Btn"_s,
        QRect(327, 353, 150, 20), u"Screen Settings"_s, u"Click here to set your default screen settings"_s);
    screenSettings->onAction = [this] {
        UI_DefaultScreenSettings_Btn_Action();
    };
    // Same construction as the table entries, through the same lambda.
    addOption({u"UI_ShowSpeedIndicator_Option", VARS::CV_ShowSpeedIndicator, u"ShowSpeedIndicator",
        {62, 321, 173, 16}, u"UI_ShowSpeedIndicator_Label", 165, u"Show Speed Indicator"});
}

void RE3_UI::UI_Settings_Controls_Btn_Action()
{
    // The window lives for the run: shown as the bindings stand, nothing reloaded.
    RE3_Controls &controls = RE3_Controls::instance();
    // Uses the single instance; each press only brings it forward.
    showInFront(controls);
}

void RE3_UI::UI_DefaultScreenSettings_Btn_Action()
{
    // Re-centred on every press; the dialog ends through its own OK.
    RE3_Screen_Settings &dialog = RE3_Screen_Settings::instance();
    // Centring comes before showing, so the dialog appears already in place, measured by the
    // panel's bounds even while the panel is hidden.
    centreOver(dialog);
    showInFront(dialog);
}

void RE3_UI::UI_Prompt_Defaults_Btn_Action()
{
    using namespace VARS;
    using XMLPreferences::SetPrefBoolean;
    // Memory first, the file once at the end; no confirmation.
    CV_JumpDelay = 1;
    // A JumpDelay of 1 is the lowest speed step, so the knob goes to Left 81.
    FUNCTIONS::SetSliderOverallSpeedVal(1);
    XMLPreferences::SetPrefInteger(u"JumpDelay"_s, CV_JumpDelay);
    CV_JumpIncrement = 1.0;
    // Same scale the Open handler uses: JumpIncrement times 4, so the default of 1.0 becomes step
    // value 4.
    FUNCTIONS::SetSliderAccelerationVal(integer(1.0 * 4.0));
    XMLPreferences::SetPrefReal(u"JumpIncrement"_s, CV_JumpIncrement);

    // Sets the global, updates the box's picture if the box exists, and stages the key. Nothing is
    // written to the file until the end.
    const auto reset = [this](const QString &box, bool &global, bool value, const QString &key) {
        global = value;
        if (auto *shown = control<PictureCheckBox>(box))
            shown->showState(value);
        SetPrefBoolean(key, global);
    };
    reset(u"UI_MirrorH_Option"_s, CV_MirrorH, false, u"MirrorH"_s);
    reset(u"UI_MirrorV_Option"_s, CV_MirrorV, false, u"MirrorV"_s);
    reset(u"UI_ShowSpeedIndicator_Option"_s, CV_ShowSpeedIndicator, true, u"ShowSpeedIndicator"_s);
    // Three of the boxes return to platform defaults kept in VARS, not fixed constants.
    reset(u"UI_AutoResolution_Option"_s, CV_AutoResolution, CV_DefaultAutoResolution, u"AutoResolution"_s);
    // The remembered editor rectangle stays, also when this turns full screen off.
    reset(u"UI_FullScreen_Option"_s, CV_FullScreen, CV_DefaultFullScreen, u"FullScreen"_s);
    reset(u"UI_ShowTimer_Option"_s, CV_ShowTimer, false, u"ShowTimer"_s);
    reset(u"UI_ShowProgressIndicator_Option"_s, CV_ShowProgressIndicator, true, u"ShowProgressIndicator"_s);
    reset(u"UI_Loop_Option"_s, CV_Loop, false, u"Loop"_s);
    reset(u"UI_DualScreen_Option"_s, CV_DualScreen, CV_DefaultDualScreen, u"DualScreen"_s);

    // A PromptPoint of -1 is stored along with PromptPointIsCustom set to false.
    CV_PromptPoint = -1;
    CV_PromptPointIsCustom = false;
    XMLPreferences::SetPrefInteger(u"PromptPoint"_s, -1);
    SetPrefBoolean(u"PromptPointIsCustom"_s, CV_PromptPointIsCustom);
    // One file write covers every preference staged above.
    XMLPreferences::WritePrefFile();
}

void RE3_UI::UI_Overall_Speed_Slider_Open()
{
    // Each time the slider opens, the knob is placed from the current global, so a value changed
    // elsewhere shows up.
    FUNCTIONS::SetSliderOverallSpeedVal(VARS::CV_JumpDelay);
    setMouseCursor(control<Canvas>(u"UI_Overall_Speed_Slider"_s), MouseCursor::OpenHand);
}

bool RE3_UI::UI_Overall_Speed_Slider_MouseDown(int, int)
{
    // Grabbing changes only the cursor; the value is read on release.
    setMouseCursor(control<Canvas>(u"UI_Overall_Speed_Slider"_s), MouseCursor::ClosedHand);
    return true;
}

void RE3_UI::UI_Overall_Speed_Slider_MouseDrag(int X, int)
{
    DragSliderKnob(control<Canvas>(u"UI_Overall_Speed_Slider"_s), X);
}

void RE3_UI::UI_Overall_Speed_Slider_MouseUp(int, int)
{
    // On release, the knob's Left becomes a value from 1 to 50, is stored as JumpDelay and written
    // at once.
    Canvas *knob = control<Canvas>(u"UI_Overall_Speed_Slider"_s);
    VARS::CV_JumpDelay = integer(knobValue(knob, 49.0));
    XMLPreferences::SetPrefInteger(u"JumpDelay"_s, VARS::CV_JumpDelay);
    XMLPreferences::WritePrefFile();
    setMouseCursor(knob, MouseCursor::OpenHand);
}

void RE3_UI::UI_Acceleration_Slider_Open()
{
    FUNCTIONS::SetSliderAccelerationVal(integer(VARS::CV_JumpIncrement * 4.0));
    setMouseCursor(control<Canvas>(u"UI_Acceleration_Slider"_s), MouseCursor::OpenHand);
}

bool RE3_UI::UI_Acceleration_Slider_MouseDown(int, int)
{
    setMouseCursor(control<Canvas>(u"UI_Acceleration_Slider"_s), MouseCursor::ClosedHand);
    return true;
}

void RE3_UI::UI_Acceleration_Slider_MouseDrag(int X, int)
{
    DragSliderKnob(control<Canvas>(u"UI_Acceleration_Slider"_s), X);
}

void RE3_UI::UI_Acceleration_Slider_MouseUp(int, int)
{
    Canvas *knob = control<Canvas>(u"UI_Acceleration_Slider"_s);
    // Steps 1 to 12 times 0.25 give a JumpIncrement from 0.25 to 3.0. A knob at Left 122 gives 4 *
    // 0.25 = 1.0.
    VARS::CV_JumpIncrement = knobValue(knob, 11.0) * 0.25;
    XMLPreferences::SetPrefReal(u"JumpIncrement"_s, VARS::CV_JumpIncrement);
    XMLPreferences::WritePrefFile();
    setMouseCursor(knob, MouseCursor::OpenHand);
}

void RE3_UI::DragSliderKnob(Canvas *knob, int X)
{
    // The knob's centre follows the pointer, within the travel; only the release stores.
    const qint64 left = qint64(knobLeft(knob)) + X - knob->width() / 2;
    // Worked example: a knob at 100, with the pointer 30 pixels into it, moves to 100 + 30 - 21 =
    // 109. The sum is done in 64 bits so an extreme Left plus X cannot overflow before the clamp
    // to 81 to 232.
    setKnobLeft(knob, qint32(std::clamp<qint64>(left, KnobLeftEnd, KnobRightEnd)));
}
