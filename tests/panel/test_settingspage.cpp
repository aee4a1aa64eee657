// The control panel's Settings page on the real window: its controls as
// designed, the option boxes, and the two slider knobs dragged with the mouse.
#include "../library/scriptlistfixture.h"
#include "../support/settingswrites.h"

#include "core/conversions.h"
#include "core/picturecatalogue.h"
#include "core/picturecheckbox.h"
#include "editor/editorfunctions.h"
#include "editor/re3_edit.h"
#include "panel/panelfunctions.h"
#include "panel/re3_screen_settings.h"
#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/controlbase.h"
#include "platform/pagepanel.h"
#include "platform/statictext.h"
#include "platform/windowaccessor.h"
#include "prompt/promptfunctions.h"
#include "prompt/re3_prompt.h"

#include <QFile>
#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr qint32 Int32Max = std::numeric_limits<qint32>::max();
constexpr qint32 Int32Min = std::numeric_limits<qint32>::min();

class SettingsPage : public ScriptListTest
{
protected:
    void SetUp() override
    {
        ScriptListTest::SetUp();
        VARS::CV_JumpDelay = 1;
        VARS::CV_JumpIncrement = 1.0;
    }

    void TearDown() override
    {
        // The next test builds the panel again from its globals.
        closePanel();
        ScriptListTest::TearDown();
    }

    static void closePanel()
    {
        if (RE3_UI *ui = RE3_UI::existing())
            ui->close();
        QApplication::processEvents();
    }

    // A fresh control panel, whose controls open from the globals as they are
    // now, shown at its Settings page the way the operator gets there.
    static RE3_UI &panelAtSettings()
    {
        closePanel();
        RE3_UI &ui = RE3_UI::instance();
        ui.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&ui));
        Canvas *tab = ui.control<Canvas>(u"UI_MainTab_Settings"_s);
        QTest::mouseClick(tab, Qt::LeftButton, {}, QPoint(50, 18));
        QApplication::processEvents();
        EXPECT_EQ(ui.control<PagePanel>(u"UI_Tabs"_s)->value(), 2);
        return ui;
    }

    static Canvas *knob(const QString &name) { return RE3_UI::instance().control<Canvas>(name); }
    static Canvas *speedKnob() { return knob(u"UI_Overall_Speed_Slider"_s); }
    static Canvas *accelerationKnob() { return knob(u"UI_Acceleration_Slider"_s); }

    // Mouse input to the window, as the window system delivers it: the widget
    // under the press takes the drag and the release. Points in window pixels.
    static QWindow *window() { return RE3_UI::instance().windowHandle(); }
    static void press(QPoint at) { QTest::mousePress(window(), Qt::LeftButton, {}, at); }
    static void moveTo(QPoint at)
    {
        QTest::mouseMove(window(), at);
        QApplication::processEvents();
    }
    static void release(QPoint at)
    {
        QTest::mouseRelease(window(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    static QPoint centreOf(const QWidget *control) { return windowRect(control).center(); }

    static bool settingsFileExists() { return QFile::exists(settingsFile()); }
    static QString settingsFile() { return XMLPreferences::prefFile->absolutePath(); }

    static double storedReal(const QString &key)
    {
        return reread([&] { return XMLPreferences::GetPrefReal(key, -1.0); });
    }
    static int storedBoolean(const QString &key)
    {
        // -1 when the key is missing.
        return reread([&] {
            return XMLPreferences::GetPrefBoolean(key, false) ? 1
                : XMLPreferences::GetPrefBoolean(key, true)   ? -1
                                                              : 0;
        });
    }
};

// --- The design -------------------------------------------------------------

enum class Kind
{
    Button,
    Track,
    Knob,
    Box,
    Label
};

struct Design
{
    const char16_t *name;
    Kind kind;
    QRect rect; // window pixels
    const char16_t *text; // caption, or the help tag of a canvas
    const char16_t *helpTag;
    bool bold = true;
    Qt::Alignment alignment = Qt::AlignLeft;
};

const char16_t *const BoxTag = u"Click here to toggle this option on/off";

// In design order: each row is created after, and lies above, the rows before it.
const Design SettingsDesign[] = {
    {u"UI_Prompt_Defaults_Btn", Kind::Button, {500, 106, 85, 20}, u"Defaults",
        u"Click here to return these settings to their original states"},
    {u"UI_Overall_Speed_Slider_BG", Kind::Track, {50, 112, 244, 53}, u"", u""},
    {u"UI_Settings_Controls_Btn", Kind::Button, {327, 200, 150, 20}, u"Configure Controls",
        u"Click here to configure the prompting controls"},
    {u"UI_Overall_Speed_Slider", Kind::Knob, {150, 142, 42, 15}, u"",
        u"Click and drag this control to adjust the overall speed of the prompter"},
    {u"UI_Prompt_SpeedFasterLabel", Kind::Label, {81, 124, 49, 20}, u"Faster", u"", false},
    {u"UI_Prompt_SpeedLabel", Kind::Label, {101, 116, 143, 20}, u"Overall Speed", u"", true,
        Qt::AlignHCenter},
    {u"UI_Prompt_SpeedSlowerLabel", Kind::Label, {216, 123, 46, 20}, u"Slower", u"", false, Qt::AlignRight},
    {u"UI_Acceleration_Slider_BG", Kind::Track, {50, 171, 244, 53}, u"", u""},
    {u"UI_Prompt_AccelAbruptLabel", Kind::Label, {210, 181, 52, 20}, u"Abrupt", u"", false, Qt::AlignRight},
    {u"UI_Acceleration_Slider", Kind::Knob, {150, 201, 42, 15}, u"",
        u"Click and drag this control to adjust the acceleration of the prompter controls"},
    {u"UI_Prompt_AccelGradualLabel", Kind::Label, {81, 181, 49, 20}, u"Gradual", u"", false},
    {u"UI_Prompt_AccelLabel", Kind::Label, {101, 171, 143, 20}, u"Acceleration", u"", true, Qt::AlignHCenter},
    {u"UI_MirrorH_Option", Kind::Box, {327, 116, 149, 16}, u"", BoxTag},
    {u"UI_MirrorH_Label", Kind::Label, {351, 116, 116, 20}, u"Horizontal Mirror", u""},
    {u"UI_MirrorV_Option", Kind::Box, {327, 148, 149, 16}, u"", BoxTag},
    {u"UI_MirrorV_Label", Kind::Label, {351, 148, 116, 20}, u"Vertical Mirror", u""},
    {u"UI_DualScreen_Option", Kind::Box, {327, 321, 195, 16}, u"", BoxTag},
    {u"UI_DualScreen_Label", Kind::Label, {351, 321, 171, 20}, u"Dual-Screen Mode", u""},
    {u"UI_FullScreen_Option", Kind::Box, {327, 289, 195, 16}, u"", BoxTag},
    {u"UI_FullScreen_Label", Kind::Label, {351, 289, 171, 20}, u"Full-Screen Mode", u""},
    {u"UI_AutoResolution_Option", Kind::Box, {327, 257, 195, 16}, u"", BoxTag},
    {u"UI_AutoResolution_Label", Kind::Label, {351, 257, 171, 20}, u"Auto-Adjust Resolution", u""},
    {u"UI_ShowTimer_Option", Kind::Box, {62, 257, 173, 16}, u"", BoxTag},
    {u"UI_ShowTimer_Label", Kind::Label, {86, 257, 143, 20}, u"Show Timer", u""},
    {u"UI_ShowProgressIndicator_Option", Kind::Box, {62, 289, 173, 16}, u"", BoxTag},
    {u"UI_ShowProgressIndicator_Label", Kind::Label, {86, 289, 165, 20}, u"Show Progress Indicator", u""},
    {u"UI_Loop_Option", Kind::Box, {62, 351, 173, 16}, u"", BoxTag},
    {u"UI_Loop_Label", Kind::Label, {86, 351, 143, 20}, u"Continuous Loop", u""},
    {u"UI_DefaultScreenSettings_Btn", Kind::Button, {327, 353, 150, 20}, u"Screen Settings",
        u"Click here to set your default screen settings"},
    {u"UI_ShowSpeedIndicator_Option", Kind::Box, {62, 321, 173, 16}, u"", BoxTag},
    {u"UI_ShowSpeedIndicator_Label", Kind::Label, {86, 321, 165, 20}, u"Show Speed Indicator", u""},
};

// Every control as the design has it, before any Open handling replaces a
// value: the panel is built but not yet opened.
TEST_F(SettingsPage, ControlsStandAsDesignedInDesignOrder)
{
    closePanel();
    VARS::CV_JumpDelay = 50;
    VARS::CV_MirrorH = true;
    RE3_UI &ui = WindowAccessor<RE3_UI>::unopenedInstance();
    QWidget *page = ui.control<PagePanel>(u"UI_Tabs"_s)->page(2);
    ASSERT_TRUE(page);

    QList<QWidget *> created;
    for (const Design &d : SettingsDesign) {
        const QString name = QString::fromUtf16(d.name);
        SCOPED_TRACE(name.toStdString());
        QWidget *control = ui.control<QWidget>(name);
        ASSERT_TRUE(control);
        created << control;
        EXPECT_EQ(windowRect(control), d.rect);
        EXPECT_TRUE(control->isVisibleTo(page));
        EXPECT_TRUE(control->isEnabled());
        EXPECT_EQ(control->toolTip(), QString::fromUtf16(d.helpTag));
        const QString text = QString::fromUtf16(d.text);
        switch (d.kind) {
        case Kind::Button: {
            auto *button = qobject_cast<BevelButton *>(control);
            ASSERT_TRUE(button);
            EXPECT_EQ(button->caption(), text);
            EXPECT_EQ(button->iconPicture(), d.rect.width() == 150 ? ButtonBG_Large() : ButtonBG_Small());
            EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
            EXPECT_EQ(control->parentWidget(), page);
            break;
        }
        case Kind::Track:
            ASSERT_TRUE(qobject_cast<Canvas *>(control));
            EXPECT_EQ(qobject_cast<Canvas *>(control)->backdrop(), SliderBG());
            EXPECT_EQ(control->parentWidget(), page);
            break;
        case Kind::Knob:
            ASSERT_TRUE(qobject_cast<Canvas *>(control));
            EXPECT_EQ(qobject_cast<Canvas *>(control)->backdrop(), Slider());
            EXPECT_EQ(control->parentWidget(), page);
            break;
        case Kind::Box:
            ASSERT_TRUE(qobject_cast<PictureCheckBox *>(control));
            EXPECT_EQ(qobject_cast<Canvas *>(control)->backdrop(), CheckBoxUp());
            EXPECT_EQ(control->parentWidget(), page);
            break;
        case Kind::Label: {
            auto *label = qobject_cast<StaticText *>(control);
            ASSERT_TRUE(label);
            EXPECT_EQ(label->text(), text);
            EXPECT_EQ(label->font().bold(), d.bold);
            EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, d.alignment);
            EXPECT_FALSE(label->isMultiline());
            // The one label the design places inside a track.
            EXPECT_EQ(control->parentWidget(),
                name == u"UI_Prompt_AccelAbruptLabel"_s ? ui.control<QWidget>(u"UI_Acceleration_Slider_BG"_s)
                                                        : page);
            break;
        }
        }
    }
    // Creation order is stacking order: a later control lies above an earlier one.
    QList<QWidget *> stacked;
    for (QWidget *child : page->findChildren<QWidget *>())
        if (created.contains(child))
            stacked << child;
    EXPECT_EQ(stacked, created);
    EXPECT_EQ(page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size() + 1, created.size())
        << "the page holds only the designed controls";

    // Opening replaces the design values with the settings.
    ui.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ui));
    EXPECT_EQ(windowRect(speedKnob()).left(), 232);
    EXPECT_EQ(ui.control<Canvas>(u"UI_MirrorH_Option"_s)->backdrop(), CheckBoxDown());

    // On the screen, in window pixels: the knob's picture stands at its
    // Left, although the knob is a control of a page.
    ui.control<PagePanel>(u"UI_Tabs"_s)->setValue(2);
    QApplication::processEvents();
    const QImage shown = ui.grab().toImage();
    const QImage knob = Slider()->drawable();
    const QPoint inside(knob.width() / 2, knob.height() / 2);
    ASSERT_EQ(qAlpha(knob.pixel(inside)), 255);
    EXPECT_EQ(shown.pixel(QPoint(232, 142) + inside), knob.pixel(inside));
    EXPECT_EQ(shown.pixel(QPoint(122, 201) + inside), knob.pixel(inside)) << "acceleration at 1.0";
}

// --- Opening: every box and both knobs show their globals ------------------

TEST_F(SettingsPage, BoxesOpenShowingTheirGlobals)
{
    bool *const globals[] = {&VARS::CV_MirrorH, &VARS::CV_MirrorV, &VARS::CV_DualScreen, &VARS::CV_FullScreen,
        &VARS::CV_AutoResolution, &VARS::CV_ShowTimer, &VARS::CV_ShowProgressIndicator, &VARS::CV_Loop,
        &VARS::CV_ShowSpeedIndicator};
    for (const bool on : {true, false}) {
        for (bool *global : globals)
            *global = on;
        RE3_UI &ui = panelAtSettings();
        for (const Design &d : SettingsDesign) {
            if (d.kind != Kind::Box)
                continue;
            SCOPED_TRACE(QString::fromUtf16(d.name).toStdString());
            EXPECT_EQ(ui.control<Canvas>(QString::fromUtf16(d.name))->backdrop(),
                on ? CheckBoxDown() : CheckBoxUp());
        }
    }
}

TEST_F(SettingsPage, KnobsOpenWhereTheirValuesPlaceThem)
{
    struct Case
    {
        qint32 delay;
        double increment;
        int speedLeft, accelerationLeft;
    };
    const Case cases[] = {
        {1, 0.25, 81, 81},
        {2, 0.5, 84, 95},
        {3, 0.75, 87, 108},
        {10, 1.0, 109, 122},
        {20, 1.5, 140, 150},
        {25, 2.0, 155, 177},
        {49, 2.75, 229, 218},
        {50, 3.0, 232, 232},
        // Out of range: placed beyond the travel, not clamped.
        {0, 0.0, 78, 67},
        {51, 3.25, 235, 246},
        // Not a whole quarter step: its count is truncated (1.2 -> 1, 7.96 -> 7).
        {5, 0.3, 93, 81},
        {5, 1.99, 93, 163},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.delay << " / " << c.increment);
        VARS::CV_JumpDelay = c.delay;
        VARS::CV_JumpIncrement = c.increment;
        panelAtSettings();
        EXPECT_EQ(windowRect(speedKnob()), QRect(c.speedLeft, 142, 42, 15));
        EXPECT_EQ(windowRect(accelerationKnob()), QRect(c.accelerationLeft, 201, 42, 15));
        EXPECT_EQ(speedKnob()->cursor().shape(), Qt::OpenHandCursor);
        EXPECT_EQ(accelerationKnob()->cursor().shape(), Qt::OpenHandCursor);
        // Placing stores nothing.
        EXPECT_FALSE(settingsFileExists());
    }
}

// Values no slider can produce, from a hand-edited settings file: the panel
// opens, the knob lies off its travel, and the first drag brings it back.
TEST_F(SettingsPage, ExtremeStoredValuesOpenWithoutHarm)
{
    struct Case
    {
        qint32 delay;
        double increment;
    };
    const Case cases[] = {
        {Int32Max, 1e300},
        {Int32Min, -1e300},
        {Int32Min + 1, std::nan("")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.delay << " / " << c.increment);
        VARS::CV_JumpDelay = c.delay;
        VARS::CV_JumpIncrement = c.increment;
        panelAtSettings();
        const QRect speed = windowRect(speedKnob());
        EXPECT_EQ(speed.size(), QSize(42, 15));
        EXPECT_EQ(speed.top(), 142);
        EXPECT_EQ(speed.left() > 232, c.delay > 0);
        EXPECT_EQ(windowRect(accelerationKnob()).size(), QSize(42, 15));

        // Off the page no pointer reaches it: pressed and dragged on the knob
        // itself to window x 221, its centre there, it is back on the travel.
        QTest::mousePress(speedKnob(), Qt::LeftButton, {}, QPoint(21, 7));
        QTest::mouseMove(speedKnob(), QPoint(221 - speed.left(), 7));
        QTest::mouseRelease(speedKnob(), Qt::LeftButton, {}, QPoint(221 - speed.left(), 7));
        QApplication::processEvents();
        EXPECT_EQ(windowRect(speedKnob()).left(), 200);
        EXPECT_EQ(VARS::CV_JumpDelay, 40);
    }
}

// --- Dragging ---------------------------------------------------------------

TEST_F(SettingsPage, DraggedKnobsStoreTheirRoundedValueOnRelease)
{
    struct Case
    {
        const char *what;
        bool speed;
        int placedFrom; // delay, or quarter steps
        int pointerX; // window x where the pointer is released (the knob's centre follows it)
        int releaseY; // window y of the release; the drag follows x only
        int left; // the knob's Left after the drag
        double stored;
    };
    const Case cases[] = {
        {"speed to the fast end and beyond", true, 25, 0, 150, 81, 1},
        {"speed to the slow end and beyond", true, 25, 638, 150, 232, 50},
        {"speed rounds up at 83", true, 25, 83 + 21, 150, 83, 2},
        {"speed rounds down at 82", true, 25, 82 + 21, 150, 82, 1},
        {"speed rounds up at 228", true, 1, 228 + 21, 150, 228, 49},
        {"speed rounds up at 231", true, 1, 231 + 21, 150, 231, 50},
        {"speed released far below the track", true, 1, 140 + 21, 430, 140, 20},
        {"acceleration to the gradual end", false, 6, 0, 208, 81, 0.25},
        {"acceleration to the abrupt end", false, 6, 638, 208, 232, 3.0},
        {"acceleration rounds up at 226", false, 1, 226 + 21, 208, 226, 3.0},
        {"acceleration rounds up at 88", false, 1, 88 + 21, 208, 88, 0.5},
        {"acceleration rounds down at 87", false, 12, 87 + 21, 208, 87, 0.25},
        {"acceleration released above the window's tabs", false, 1, 143 + 21, 5, 143, 1.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VARS::CV_JumpDelay = c.speed ? c.placedFrom : 1;
        VARS::CV_JumpIncrement = c.speed ? 1.0 : c.placedFrom * 0.25;
        panelAtSettings();
        QFile::remove(settingsFile());
        Canvas *knob = c.speed ? speedKnob() : accelerationKnob();
        const QString key = c.speed ? u"JumpDelay"_s : u"JumpIncrement"_s;
        const QRect placed = windowRect(knob);

        press(centreOf(knob));
        EXPECT_EQ(knob->cursor().shape(), Qt::ClosedHandCursor);
        EXPECT_EQ(windowRect(knob), placed) << "the press does not move the knob";
        // Through some steps, with the pointer wandering off the knob's row.
        const int steps = 4;
        for (int i = 1; i <= steps; ++i) {
            const int x = placed.center().x() + (c.pointerX - placed.center().x()) * i / steps;
            moveTo(QPoint(x, placed.center().y() + (c.releaseY - placed.center().y()) * i / steps));
        }
        EXPECT_EQ(windowRect(knob), QRect(c.left, placed.top(), 42, 15));
        EXPECT_EQ(knob->cursor().shape(), Qt::ClosedHandCursor);
        EXPECT_FALSE(settingsFileExists()) << "nothing is stored before the release";
        EXPECT_EQ(VARS::CV_JumpDelay, c.speed ? c.placedFrom : 1);

        release(QPoint(c.pointerX, c.releaseY));
        EXPECT_EQ(windowRect(knob).left(), c.left) << "the knob stays where it was dropped";
        EXPECT_EQ(knob->cursor().shape(), Qt::OpenHandCursor);
        if (c.speed) {
            EXPECT_EQ(VARS::CV_JumpDelay, qint32(c.stored));
            EXPECT_EQ(storedInteger(key), std::optional<qint32>(qint32(c.stored)));
        } else {
            EXPECT_EQ(VARS::CV_JumpIncrement, c.stored);
            EXPECT_EQ(storedReal(key), c.stored);
        }
    }
}

// For every value a knob can stand for, the place it opens at gives that value back.
TEST_F(SettingsPage, PlacingAndReleasingGivesTheSameValue)
{
    panelAtSettings();
    for (int delay = 1; delay <= 50; ++delay) {
        FUNCTIONS::SetSliderOverallSpeedVal(delay);
        QTest::mouseClick(speedKnob(), Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_EQ(VARS::CV_JumpDelay, delay);
    }
    for (int q = 1; q <= 12; ++q) {
        FUNCTIONS::SetSliderAccelerationVal(q);
        QTest::mouseClick(accelerationKnob(), Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_EQ(VARS::CV_JumpIncrement, q * 0.25);
    }
    EXPECT_EQ(storedInteger(u"JumpDelay"_s), 50);
    EXPECT_EQ(storedReal(u"JumpIncrement"_s), 3.0);
}

TEST_F(SettingsPage, PressOnTheTrackBesideTheKnobDoesNothing)
{
    VARS::CV_JumpDelay = 25;
    panelAtSettings();
    for (const QPoint at : {QPoint(60, 150), QPoint(280, 150), QPoint(170, 130)}) {
        press(at);
        moveTo(at + QPoint(40, 0));
        release(at + QPoint(40, 0));
    }
    EXPECT_EQ(windowRect(speedKnob()).left(), 155);
    EXPECT_EQ(VARS::CV_JumpDelay, 25);
    EXPECT_FALSE(settingsFileExists());
}

// --- The option boxes -------------------------------------------------------

TEST_F(SettingsPage, EachBoxTogglesAndStoresItsOwnOption)
{
    struct Case
    {
        const char16_t *box;
        bool *global;
        const char16_t *key;
    };
    const Case cases[] = {
        {u"UI_MirrorH_Option", &VARS::CV_MirrorH, u"MirrorH"},
        {u"UI_MirrorV_Option", &VARS::CV_MirrorV, u"MirrorV"},
        {u"UI_DualScreen_Option", &VARS::CV_DualScreen, u"DualScreen"},
        {u"UI_FullScreen_Option", &VARS::CV_FullScreen, u"FullScreen"},
        {u"UI_AutoResolution_Option", &VARS::CV_AutoResolution, u"AutoResolution"},
        {u"UI_ShowTimer_Option", &VARS::CV_ShowTimer, u"ShowTimer"},
        {u"UI_ShowProgressIndicator_Option", &VARS::CV_ShowProgressIndicator, u"ShowProgressIndicator"},
        {u"UI_Loop_Option", &VARS::CV_Loop, u"Loop"},
        {u"UI_ShowSpeedIndicator_Option", &VARS::CV_ShowSpeedIndicator, u"ShowSpeedIndicator"},
    };
    RE3_UI &ui = panelAtSettings();
    for (const Case &c : cases) {
        const QString key = QString::fromUtf16(c.key);
        SCOPED_TRACE(key.toStdString());
        const bool before = *c.global;
        Canvas *box = ui.control<Canvas>(QString::fromUtf16(c.box));
        // At its left end, where no caption lies over it.
        const QPoint at = windowRect(box).topLeft() + QPoint(8, 8);
        press(at);
        release(at);
        EXPECT_EQ(*c.global, !before);
        EXPECT_EQ(box->backdrop(), before ? CheckBoxUp() : CheckBoxDown());
        EXPECT_EQ(storedBoolean(key), before ? 0 : 1);
        EXPECT_EQ(box->cursor().shape(), Qt::PointingHandCursor);
    }
}

// --- Defaults and the screen-settings dialog ---------------------------------

void clickButton(QWidget *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

void expectEditorRect(int x, int y, int w, int h)
{
    EXPECT_EQ(VARS::CV_EditWinX, x);
    EXPECT_EQ(VARS::CV_EditWinY, y);
    EXPECT_EQ(VARS::CV_EditWinW, w);
    EXPECT_EQ(VARS::CV_EditWinH, h);
}

void rememberEditorAt(int x, int y, int w, int h)
{
    VARS::CV_EditWinX = x;
    VARS::CV_EditWinY = y;
    VARS::CV_EditWinW = w;
    VARS::CV_EditWinH = h;
}

// Every option away from its default, the screen defaults the other way round
// from their start-up values: Defaults must bring each back, in one write.
TEST_F(SettingsPage, DefaultsRestoreEveryOptionAndBothKnobsInOneWrite)
{
    using namespace VARS;
    CV_JumpDelay = 30;
    CV_JumpIncrement = 2.5;
    CV_MirrorH = CV_MirrorV = CV_ShowTimer = CV_Loop = true;
    CV_ShowSpeedIndicator = CV_ShowProgressIndicator = false;
    CV_DefaultAutoResolution = false;
    CV_DefaultFullScreen = false;
    CV_DefaultDualScreen = true;
    CV_AutoResolution = CV_FullScreen = true;
    CV_DualScreen = false;
    CV_PromptPoint = 321;
    CV_PromptPointIsCustom = true;
    RE3_UI &ui = panelAtSettings();
    // After the panel's Open, which places the editor on the prompt screen.
    rememberEditorAt(300, 200, 640, 480);
    XMLPreferences::WritePrefFile();
    SettingsWrites writes(QFileInfo(settingsFile()).absolutePath());

    clickButton(ui.control<BevelButton>(u"UI_Prompt_Defaults_Btn"_s));

    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(windowRect(speedKnob()).left(), 81);
    EXPECT_EQ(windowRect(accelerationKnob()).left(), 122);
    EXPECT_EQ(CV_JumpDelay, 1);
    EXPECT_EQ(CV_JumpIncrement, 1.0);
    EXPECT_EQ(storedInteger(u"JumpDelay"_s), 1);
    EXPECT_EQ(storedReal(u"JumpIncrement"_s), 1.0);
    const struct
    {
        const char16_t *box;
        const bool &global;
        const char16_t *key;
        bool value;
    } options[] = {
        {u"UI_MirrorH_Option", CV_MirrorH, u"MirrorH", false},
        {u"UI_MirrorV_Option", CV_MirrorV, u"MirrorV", false},
        {u"UI_ShowSpeedIndicator_Option", CV_ShowSpeedIndicator, u"ShowSpeedIndicator", true},
        {u"UI_AutoResolution_Option", CV_AutoResolution, u"AutoResolution", false},
        {u"UI_FullScreen_Option", CV_FullScreen, u"FullScreen", false},
        {u"UI_ShowTimer_Option", CV_ShowTimer, u"ShowTimer", false},
        {u"UI_ShowProgressIndicator_Option", CV_ShowProgressIndicator, u"ShowProgressIndicator", true},
        {u"UI_Loop_Option", CV_Loop, u"Loop", false},
        {u"UI_DualScreen_Option", CV_DualScreen, u"DualScreen", true},
    };
    for (const auto &option : options) {
        const QString key = QString::fromUtf16(option.key);
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(option.global, option.value);
        EXPECT_EQ(storedBoolean(key), option.value ? 1 : 0);
        EXPECT_EQ(ui.control<Canvas>(QString::fromUtf16(option.box))->backdrop(),
            option.value ? CheckBoxDown() : CheckBoxUp());
    }
    EXPECT_EQ(CV_PromptPoint, -1);
    EXPECT_FALSE(CV_PromptPointIsCustom);
    EXPECT_EQ(storedInteger(u"PromptPoint"_s), -1);
    EXPECT_EQ(storedBoolean(u"PromptPointIsCustom"_s), 0);
    // Full screen went off through Defaults: the remembered editor place stays.
    expectEditorRect(300, 200, 640, 480);
    // The screen defaults themselves are only read.
    EXPECT_FALSE(CV_DefaultAutoResolution);
    EXPECT_TRUE(CV_DefaultDualScreen);
    EXPECT_EQ(storedBoolean(u"DefaultDualScreen"_s), -1);
}

// Full screen off through its own box: the next windowed editor opens at its
// first place; on again, the remembered place stays.
TEST_F(SettingsPage, FullScreenBoxOffPutsTheEditorBackAtItsFirstPlace)
{
    const struct
    {
        bool fullScreenBefore;
        int x, y, w, h;
    } cases[] = {
        {true, 20, 50, 750, 400},
        {false, 300, 200, 640, 480},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fullScreenBefore);
        VARS::CV_FullScreen = c.fullScreenBefore;
        RE3_UI &ui = panelAtSettings();
        rememberEditorAt(300, 200, 640, 480);
        const QPoint at = windowRect(ui.control<Canvas>(u"UI_FullScreen_Option"_s)).topLeft() + QPoint(8, 8);
        press(at);
        release(at);
        EXPECT_EQ(VARS::CV_FullScreen, !c.fullScreenBefore);
        expectEditorRect(c.x, c.y, c.w, c.h);
    }
}

RE3_Screen_Settings *screenSettingsFromPanel(RE3_UI &ui)
{
    clickButton(ui.control<BevelButton>(u"UI_DefaultScreenSettings_Btn"_s));
    RE3_Screen_Settings *dialog = RE3_Screen_Settings::existing();
    EXPECT_NE(dialog, nullptr);
    if (dialog) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
    }
    return dialog;
}

class ScreenSettings : public SettingsPage
{
protected:
    void TearDown() override
    {
        if (RE3_Screen_Settings *dialog = RE3_Screen_Settings::existing())
            dialog->close();
        SettingsPage::TearDown();
    }

    // A click inside a box, as the window system delivers it.
    static void clickBox(Canvas *box)
    {
        QTest::mouseClick(
            box->window()->windowHandle(), Qt::LeftButton, {}, windowRect(box).topLeft() + QPoint(8, 8));
        QApplication::processEvents();
    }
};

// The dialog opens over the control panel, re-centred on every press, and is
// the same instance until its close box ends it.
TEST_F(ScreenSettings, ButtonCentresTheDialogOverThePanelOnEveryPress)
{
    VARS::CV_DefaultDualScreen = false;
    RE3_UI &ui = panelAtSettings();
    ui.setLeft(100);
    ui.setTop(80);
    RE3_Screen_Settings *dialog = screenSettingsFromPanel(ui);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), u"Screen Settings"_s);
    EXPECT_EQ(QPoint(dialog->left(), dialog->top()), QPoint(119, 96));
    EXPECT_EQ(dialog->size(), QSize(600, 400));
    EXPECT_TRUE(dialog->isVisible());

    // OK hides it; moved panel, pressed again: the same dialog, re-centred.
    clickButton(dialog->control<BevelButton>(u"SS_OK_Btn"_s));
    EXPECT_FALSE(dialog->isVisible());
    ui.setLeft(300);
    ui.setTop(150);
    EXPECT_EQ(screenSettingsFromPanel(ui), dialog);
    EXPECT_EQ(QPoint(dialog->left(), dialog->top()), QPoint(319, 166));

    // Its close box ends it; the next press builds a fresh one from the defaults now.
    clickBox(dialog->control<Canvas>(u"SS_DualScreen_Option"_s));
    const QPointer<RE3_Screen_Settings> closed(dialog);
    dialog->close();
    QApplication::processEvents();
    EXPECT_TRUE(closed.isNull());
    RE3_Screen_Settings *fresh = screenSettingsFromPanel(ui);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->control<Canvas>(u"SS_DualScreen_Option"_s)->backdrop(), CheckBoxDown());
}

// Each box flips its default and copies it into the current option, shows it
// on the control panel, and stores both keys in one write; a press that ends
// outside does nothing.
TEST_F(ScreenSettings, EachBoxSetsItsDefaultAndTheCurrentOptionInOneWrite)
{
    using namespace VARS;
    const struct
    {
        const char16_t *name;
        bool &defaultGlobal;
        bool &current;
    } rows[] = {
        {u"AutoResolution", CV_DefaultAutoResolution, CV_AutoResolution},
        {u"FullScreen", CV_DefaultFullScreen, CV_FullScreen},
        {u"DualScreen", CV_DefaultDualScreen, CV_DualScreen},
    };
    CV_DefaultAutoResolution = CV_DefaultFullScreen = true;
    CV_DefaultDualScreen = false;
    // The current options the other way: the dialog's toggle overrides them.
    CV_AutoResolution = CV_FullScreen = true;
    CV_DualScreen = true;
    RE3_UI &ui = panelAtSettings();
    rememberEditorAt(300, 200, 640, 480);
    RE3_Screen_Settings *dialog = screenSettingsFromPanel(ui);
    ASSERT_NE(dialog, nullptr);
    XMLPreferences::WritePrefFile();
    SettingsWrites writes(QFileInfo(settingsFile()).absolutePath());
    for (const auto &row : rows) {
        const QString name = QString::fromUtf16(row.name);
        SCOPED_TRACE(name.toStdString());
        auto *box = dialog->control<Canvas>(u"SS_"_s + name + u"_Option"_s);
        const bool before = row.defaultGlobal;
        EXPECT_EQ(box->backdrop(), before ? CheckBoxDown() : CheckBoxUp());

        // Pressed inside, released outside: nothing.
        QWindow *window = dialog->windowHandle();
        QTest::mousePress(window, Qt::LeftButton, {}, windowRect(box).topLeft() + QPoint(8, 8));
        QTest::mouseRelease(window, Qt::LeftButton, {}, windowRect(box).topLeft() + QPoint(8, -4));
        QApplication::processEvents();
        EXPECT_EQ(row.defaultGlobal, before);
        const int writesBefore = writes.count();

        clickBox(box);
        EXPECT_EQ(writes.count(), writesBefore + 1);
        EXPECT_EQ(row.defaultGlobal, !before);
        EXPECT_EQ(row.current, !before);
        EXPECT_EQ(box->backdrop(), before ? CheckBoxUp() : CheckBoxDown());
        EXPECT_EQ(ui.control<Canvas>(u"UI_"_s + name + u"_Option"_s)->backdrop(),
            before ? CheckBoxUp() : CheckBoxDown());
        EXPECT_EQ(storedBoolean(u"Default"_s + name), before ? 0 : 1);
        EXPECT_EQ(storedBoolean(name), before ? 0 : 1);
    }
    // Full screen went off in the dialog: the remembered editor place stays.
    expectEditorRect(300, 200, 640, 480);
    // Toggles store no confirmation; OK does, with the three defaults, and hides.
    EXPECT_EQ(storedBoolean(u"DefaultScreenSettingsSet"_s), -1);
    clickButton(dialog->control<BevelButton>(u"SS_OK_Btn"_s));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(CV_DefaultScreenSettingsSet);
    EXPECT_EQ(storedBoolean(u"DefaultScreenSettingsSet"_s), 1);
    EXPECT_EQ(storedBoolean(u"DefaultAutoResolution"_s), 0);
    EXPECT_EQ(storedBoolean(u"DefaultFullScreen"_s), 0);
    EXPECT_EQ(storedBoolean(u"DefaultDualScreen"_s), 1);
}

// --- The options reach the prompt -----------------------------------------------

// Horizontal Mirror set on the page mirrors the next prompt: the text's ink on
// a frame stands where the plain frame's ink stands, seen in a mirror.
TEST_F(SettingsPage, HorizontalMirrorFromThePageMirrorsTheNextPrompt)
{
    VARS::CV_DualScreen = false;
    VARS::CV_FontSize = 60;
    QFile script(file(u"mirror.txt"_s));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("Mirror\n");
    script.close();

    // The columns that hold text ink on the first frame prompted.
    const auto inkColumns = [&](bool mirror) {
        RE3_UI &ui = panelAtSettings();
        if (mirror) {
            const QPoint at = windowRect(ui.control<Canvas>(u"UI_MirrorH_Option"_s)).topLeft() + QPoint(8, 8);
            press(at);
            release(at);
        }
        EXPECT_EQ(VARS::CV_MirrorH, mirror);
        setRows({script.fileName()}, 0);
        QTest::mouseClick(ui.windowHandle(), Qt::LeftButton, {}, QPoint(11 + 44, 22 + 31)); // Start
        QApplication::processEvents();
        EXPECT_TRUE(RE3_Edit::instance().isVisible());
        FUNCTIONS::ShowPrompt();
        QTest::qWait(50);
        const QImage frame = RE3_Prompt::instance().CV_Canvas()->surface().copy();
        FUNCTIONS::ShowEdit();
        closeEditor();
        std::pair<int, int> columns {frame.width(), -1};
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                if (Color(frame.pixel(x, y) & 0xFFFFFFu) == VARS::CV_FontColor) {
                    columns.first = std::min(columns.first, x);
                    columns.second = std::max(columns.second, x);
                }
        return std::pair {columns, frame.width()};
    };
    const auto [plain, width] = inkColumns(false);
    const auto [mirrored, mirroredWidth] = inkColumns(true);
    ASSERT_GE(plain.second, plain.first) << "text ink on the plain frame";
    ASSERT_EQ(mirroredWidth, width);
    EXPECT_LT(plain.second, width / 2) << "a short line stands at the left";
    EXPECT_EQ(mirrored.first, width - 1 - plain.second);
    EXPECT_EQ(mirrored.second, width - 1 - plain.first);
}

// --- Across a restart ---------------------------------------------------------

// The operator drags the speed to its slowest end; the next start reads the
// settings file anew and builds the panel from it.
TEST_F(SettingsPage, SlowestSpeedSurvivesARestart)
{
    VARS::CV_JumpDelay = 10;
    panelAtSettings();
    press(centreOf(speedKnob()));
    moveTo(QPoint(500, 150));
    release(QPoint(500, 150));
    EXPECT_EQ(storedInteger(u"JumpDelay"_s), 50);

    // A new run: the globals at their initial values, the settings read from the file.
    closePanel();
    VARS::initialise();
    XMLPreferences::release();
    XMLPreferences::InitPrefFile(PrefName);
    VARS::CV_JumpDelay = XMLPreferences::GetPrefInteger(u"JumpDelay"_s, 1);
    panelAtSettings();
    EXPECT_EQ(windowRect(speedKnob()).left(), 232);
}

} // namespace
