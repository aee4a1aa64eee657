// The prompt window's input: which action each held key, click and wheel turn
// selects (in their fixed orders), the exit rule, the pointer strip with its
// highlight, and the custom reading line stored in the settings at once.
#include "prompt/promptinput.h"

#include "../support/eventcounter.h"
#include "../support/fakedialogs.h"
#include "../support/settingsfolder.h"
#include "core/controls.h"
#include "core/vars.h"
#include "core/xmlpreferences.h"
#include "editor/re3_edit.h"
#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/graphics.h"
#include "platform/keycodes.h"
#include "platform/keystate.h"
#include "platform/picture.h"
#include "platform/semaphore.h"
#include "platform/styledtextfield.h"
#include "prompt/promptfunctions.h"
#include "prompt/re3_prompt.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace VARS;

namespace {

const QString PrefName = u"Reruri3.pref"_s;

// One prompt action with its bindings and the Qt key of its default key.
struct Action
{
    PromptAction action;
    qint32 *key;
    qint32 *mouse;
    Qt::Key defaultKey;
    const char *name;
};

// The order in which held keys are asked: Pause/Resume before Exit.
const std::vector<Action> keyOrder = {
    {PromptAction::PauseResume, &CONTROLS::CV_Key_Pause, &CONTROLS::CV_Mouse_Pause, Qt::Key_Space, "Pause"},
    {PromptAction::Exit, &CONTROLS::CV_Key_Exit, &CONTROLS::CV_Mouse_Exit, Qt::Key_Escape, "Exit"},
    {PromptAction::ScrollForward, &CONTROLS::CV_Key_ScrollForward, &CONTROLS::CV_Mouse_ScrollForward,
        Qt::Key_Down, "ScrollForward"},
    {PromptAction::ScrollBackward, &CONTROLS::CV_Key_ScrollBackward, &CONTROLS::CV_Mouse_ScrollBackward,
        Qt::Key_Up, "ScrollBackward"},
    {PromptAction::Reverse, &CONTROLS::CV_Key_Reverse, &CONTROLS::CV_Mouse_Reverse, Qt::Key_Backspace,
        "Reverse"},
    {PromptAction::NextLine, &CONTROLS::CV_Key_NextLine, &CONTROLS::CV_Mouse_NextLine, Qt::Key_BracketRight,
        "NextLine"},
    {PromptAction::PrevLine, &CONTROLS::CV_Key_PrevLine, &CONTROLS::CV_Mouse_PrevLine, Qt::Key_BracketLeft,
        "PrevLine"},
    {PromptAction::PrevCuePoint, &CONTROLS::CV_Key_PrevCuePoint, &CONTROLS::CV_Mouse_PrevCuePoint,
        Qt::Key_Left, "PrevCuePoint"},
    {PromptAction::NextCuePoint, &CONTROLS::CV_Key_NextCuePoint, &CONTROLS::CV_Mouse_NextCuePoint,
        Qt::Key_Right, "NextCuePoint"},
    {PromptAction::Start, &CONTROLS::CV_Key_Start, &CONTROLS::CV_Mouse_Start, Qt::Key_Home, "Start"},
    {PromptAction::End, &CONTROLS::CV_Key_End, &CONTROLS::CV_Mouse_End, Qt::Key_End, "End"},
};

// The order in which a mouse input looks for its action: Exit first.
std::vector<Action> mouseOrder()
{
    std::vector<Action> order = keyOrder;
    std::swap(order[0], order[1]);
    return order;
}

std::string describe(std::optional<PromptAction> action)
{
    if (!action)
        return "none";
    for (const Action &a : keyOrder)
        if (a.action == *action)
            return a.name;
    return "?";
}

class PromptInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid());
        XMLPreferences::InitPrefFile(PrefName);

        VARS::initialise();
        CONTROLS::initialise();
        KeyState::instance()->clearSeen();

        prompt = &RE3_Prompt::instance();
        prompt->setFullScreen(false);
        prompt->setBounds(0, 0, 1025, 769);
        prompt->setBounds(0, 0, 1024, 768);
        prompt->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(prompt));
        canvas = prompt->CV_Canvas();
        // A slide 100 high: the pointer strip is 25 wide.
        CV_SlideHeight = 100;

        m_holder.resize(50, 50);

        editor = RE3_Edit::instance().Prompt_Edit();
        QStringList lines;
        for (int i = 0; i < 200; ++i)
            lines << u"Line %1"_s.arg(i);
        editor->setText(lines.join(u'\n'));
        editor->setFirstVisibleLine(0);
    }

    void TearDown() override
    {
        KeyState::instance()->clearSeen();
        prompt->hide();
    }

public:
    // Holds a key down (as the key state sees it) without sending it to the prompt.
    void hold(Qt::Key key) { QTest::keyPress(&m_holder, key); }
    void release(Qt::Key key) { QTest::keyRelease(&m_holder, key); }

    // A key press on the focused canvas, which passes it on to the window; true when taken.
    bool pressOnPrompt(Qt::Key key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(canvas, &press);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(canvas, &up);
        return press.isAccepted();
    }

    // A wheel turn over the canvas, in eighths of a degree (Qt's sign: away from the user > 0).
    bool turnWheel(QPoint angle)
    {
        const QPointF at(400, 300);
        QWheelEvent wheel(at, canvas->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        // As from the window system (as QTest sends keys): only such wheel events go on to the parent.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(canvas, &wheel);
        return wheel.isAccepted();
    }

    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(canvas, button, modifiers, at);
    }

    void moveTo(QPoint at)
    {
        QMouseEvent move(
            QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
    }

    // The settings as a fresh load of the file has them.
    qint32 storedPromptPoint()
    {
        XMLPreferences::release();
        XMLPreferences::InitPrefFile(PrefName);
        return XMLPreferences::GetPrefInteger(u"PromptPoint"_s, -1);
    }
    bool storedPromptPointIsCustom()
    {
        return XMLPreferences::GetPrefBoolean(u"PromptPointIsCustom"_s, false);
    }

    FakeDialogs::Installed dialogs;
    RE3_Prompt *prompt = nullptr;
    Canvas *canvas = nullptr;
    StyledTextField *editor = nullptr;
    QWidget m_holder;
    SettingsFolder m_config;
};

TEST_F(PromptInputTest, EachDefaultKeySelectsItsAction)
{
    EXPECT_EQ(PromptInput::keyAction(), std::nullopt);
    for (const Action &a : keyOrder) {
        SCOPED_TRACE(a.name);
        hold(a.defaultKey);
        EXPECT_EQ(describe(PromptInput::keyAction()), a.name);
        release(a.defaultKey);
    }
    EXPECT_EQ(PromptInput::keyAction(), std::nullopt);
}

// Of two held keys the earlier in the key order wins, whichever was pressed first.
TEST_F(PromptInputTest, TwoHeldKeysRunTheFirstInKeyOrder)
{
    for (size_t i = 0; i < keyOrder.size(); ++i) {
        for (size_t j = i + 1; j < keyOrder.size(); ++j) {
            SCOPED_TRACE(std::string(keyOrder[i].name) + " + " + keyOrder[j].name);
            hold(keyOrder[j].defaultKey);
            hold(keyOrder[i].defaultKey);
            EXPECT_EQ(describe(PromptInput::keyAction()), keyOrder[i].name);
            release(keyOrder[i].defaultKey);
            release(keyOrder[j].defaultKey);
        }
    }
}

TEST_F(PromptInputTest, SharedAndMissingKeyBindings)
{
    // Two actions on one key (settings loaded as they are): the first in key order.
    CONTROLS::CV_Key_End = CONTROLS::CV_Key_Start;
    CONTROLS::CV_Key_Pause = MacKey::Escape;
    hold(Qt::Key_Home);
    EXPECT_EQ(describe(PromptInput::keyAction()), "Start");
    release(Qt::Key_Home);
    hold(Qt::Key_Escape);
    EXPECT_EQ(describe(PromptInput::keyAction()), "Pause");
    release(Qt::Key_Escape);

    // Unbound (-1) and out-of-range codes are never down.
    CONTROLS::initialise();
    CONTROLS::CV_Key_Pause = -1;
    CONTROLS::CV_Key_NextLine = 200;
    hold(Qt::Key_Space);
    hold(Qt::Key_BracketRight);
    EXPECT_EQ(PromptInput::keyAction(), std::nullopt);
}

TEST_F(PromptInputTest, KeyEventIsTakenOnlyWhenABoundKeyIsHeld)
{
    EXPECT_TRUE(pressOnPrompt(Qt::Key_BracketRight));
    EXPECT_FALSE(pressOnPrompt(Qt::Key_Q));
    // The event's own key does not matter: a bound key still held acts again.
    hold(Qt::Key_BracketRight);
    EXPECT_TRUE(pressOnPrompt(Qt::Key_Q));
}

TEST_F(PromptInputTest, EachMouseInputSelectsItsBoundAction)
{
    // The defaults.
    const std::pair<MouseInput, const char *> defaults[]
        = {{MouseInput::None, "none"}, {MouseInput::LeftClick, "Pause"}, {MouseInput::RightClick, "Reverse"},
            {MouseInput::ScrollWheelDown, "ScrollForward"}, {MouseInput::ScrollWheelUp, "ScrollBackward"}};
    for (const auto &[input, name] : defaults)
        EXPECT_EQ(describe(PromptInput::mouseAction(input)), name) << int(input);

    // Every action alone on the left click.
    for (const Action &a : keyOrder) {
        SCOPED_TRACE(a.name);
        for (const Action &other : keyOrder)
            *other.mouse = qint32(MouseInput::None);
        *a.mouse = qint32(MouseInput::LeftClick);
        EXPECT_EQ(describe(PromptInput::mouseAction(MouseInput::LeftClick)), a.name);
        EXPECT_EQ(PromptInput::mouseAction(MouseInput::RightClick), std::nullopt);
        EXPECT_EQ(PromptInput::mouseAction(MouseInput::None), std::nullopt);
    }
}

TEST_F(PromptInputTest, TwoActionsOnOneMouseInputRunTheFirstInMouseOrder)
{
    const std::vector<Action> order = mouseOrder();
    for (size_t i = 0; i < order.size(); ++i) {
        for (size_t j = i + 1; j < order.size(); ++j) {
            SCOPED_TRACE(std::string(order[i].name) + " + " + order[j].name);
            for (const Action &other : order)
                *other.mouse = qint32(MouseInput::None);
            *order[i].mouse = qint32(MouseInput::ScrollWheelUp);
            *order[j].mouse = qint32(MouseInput::ScrollWheelUp);
            EXPECT_EQ(describe(PromptInput::mouseAction(MouseInput::ScrollWheelUp)), order[i].name);
        }
    }
}

// Exit through every kind of input: at rest back to the editor at the current
// slide; while scrolling it only stops (the editor keeps its place).
TEST_F(PromptInputTest, ExitRuleForEveryInput)
{
    struct Case
    {
        const char *name;
        MouseInput binding; // None: the Escape key
        std::function<void(PromptInputTest &)> send;
    };
    const Case cases[] = {
        {"Escape", MouseInput::None,
            [](PromptInputTest &t) {
                EXPECT_TRUE(t.pressOnPrompt(Qt::Key_Escape));
            }},
        {"click", MouseInput::LeftClick,
            [](PromptInputTest &t) {
                t.click({500, 300});
            }},
        {"right click", MouseInput::RightClick,
            [](PromptInputTest &t) {
                t.click({500, 300}, Qt::RightButton);
            }},
        {"control-click", MouseInput::RightClick,
            [](PromptInputTest &t) {
                t.click({500, 300}, Qt::LeftButton, Qt::ControlModifier);
            }},
        {"wheel down", MouseInput::ScrollWheelDown,
            [](PromptInputTest &t) {
                EXPECT_TRUE(t.turnWheel({0, -120}));
            }},
        {"wheel up", MouseInput::ScrollWheelUp,
            [](PromptInputTest &t) {
                EXPECT_TRUE(t.turnWheel({0, 120}));
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CONTROLS::initialise();
        // Shares its input with a default binding; Exit comes first.
        CONTROLS::CV_Mouse_Exit = qint32(c.binding);
        CV_CurrSlide = 30;

        editor->setFirstVisibleLine(0);
        CV_Scrolling = true;
        c.send(*this);
        EXPECT_EQ(editor->firstVisibleLine(), 0) << "while scrolling the prompt stays";

        CV_Scrolling = false;
        c.send(*this);
        EXPECT_EQ(editor->firstVisibleLine(), 30);
    }
}

TEST_F(PromptInputTest, WheelWithoutVerticalTurnRunsNothing)
{
    CONTROLS::CV_Mouse_Exit = qint32(MouseInput::ScrollWheelDown);
    CV_CurrSlide = 30;
    EXPECT_TRUE(turnWheel({120, 0}));
    EXPECT_EQ(editor->firstVisibleLine(), 0);
    CONTROLS::CV_Mouse_Exit = qint32(MouseInput::ScrollWheelUp);
    EXPECT_TRUE(turnWheel({-120, 0}));
    EXPECT_EQ(editor->firstVisibleLine(), 0);
}

TEST_F(PromptInputTest, PointerStripLiesLeftUnlessMirroredOnOneScreen)
{
    struct Case
    {
        bool mirrorH;
        bool dual;
        int x;
        bool inStrip;
    };
    // Slide height 100: the strip is 25 wide; the canvas 1024.
    const Case cases[] = {
        {false, false, 0, true},
        {false, false, 24, true},
        {false, false, 25, false},
        {false, false, 1023, false},
        {true, false, 1000, true},
        {true, false, 999, false},
        {true, false, 0, false},
        {true, true, 10, true},
        {true, true, 1010, false},
        {false, true, 24, true},
    };
    for (const Case &c : cases) {
        CV_MirrorH = c.mirrorH;
        CV_DualScreen = c.dual;
        EXPECT_EQ(FUNCTIONS::MouseInPointerMoveArea(c.x, 400), c.inStrip)
            << "mirrorH " << c.mirrorH << " dual " << c.dual << " x " << c.x;
    }
    CV_SlideHeight = 3; // strip of width 0: nowhere
    CV_MirrorH = false;
    EXPECT_FALSE(FUNCTIONS::MouseInPointerMoveArea(0, 0));
}

TEST_F(PromptInputTest, ClickInTheStripPlacesAndStoresTheReadingLine)
{
    struct Case
    {
        bool mirrorH;
        bool mirrorV;
        bool dual;
        QPoint at;
        qint32 stored;
    };
    const Case cases[] = {
        {false, false, false, {10, 300}, 300},
        {false, true, false, {10, 100}, 668}, // mirrored upside down: unmirrored coordinates
        {false, true, true, {10, 100}, 100}, // the operator screen of two is drawn unmirrored
        {true, false, false, {1010, 250}, 250},
        {true, true, true, {5, 420}, 420},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        CV_MirrorH = c.mirrorH;
        CV_MirrorV = c.mirrorV;
        CV_DualScreen = c.dual;
        CV_PromptPointIsCustom = false;
        CV_CurrY = 17.0;
        click(c.at);
        EXPECT_EQ(CV_PromptPoint, c.stored);
        EXPECT_TRUE(CV_PromptPointIsCustom);
        EXPECT_EQ(CV_CurrY, 17.0) << "the text keeps its place";
        EXPECT_EQ(storedPromptPoint(), c.stored);
        EXPECT_TRUE(storedPromptPointIsCustom());
    }
}

TEST_F(PromptInputTest, ContextualClickInTheStripDispatchesInstead)
{
    CV_DualScreen = false;
    CONTROLS::CV_Mouse_Exit = qint32(MouseInput::RightClick);
    CV_CurrSlide = 12;
    const qint32 before = CV_PromptPoint;
    click({10, 200}, Qt::RightButton);
    EXPECT_EQ(CV_PromptPoint, before);
    EXPECT_FALSE(CV_PromptPointIsCustom);
    EXPECT_EQ(editor->firstVisibleLine(), 12) << "Right-Click ran its action";
    EXPECT_FALSE(QFile::exists(m_config.filePath(PrefName))) << "nothing stored";

    // A plain click outside the strip dispatches Left-Click and places nothing.
    editor->setFirstVisibleLine(0);
    CONTROLS::CV_Mouse_Exit = qint32(MouseInput::LeftClick);
    click({300, 200});
    EXPECT_EQ(CV_PromptPoint, before);
    EXPECT_EQ(editor->firstVisibleLine(), 12);
}

TEST_F(PromptInputTest, ReadingLineFailsToStoreWithoutTheSettingsButIsSet)
{
    XMLPreferences::release();
    FUNCTIONS::SetCustomPromptPoint(123);
    EXPECT_EQ(CV_PromptPoint, 123);
    EXPECT_TRUE(CV_PromptPointIsCustom);
    EXPECT_FALSE(dialogs->messages.isEmpty()) << "the settings store reports it";
}

TEST_F(PromptInputTest, StripHighlightFollowsTheMouse)
{
    CV_DualScreen = false;
    moveTo({5, 222});
    EXPECT_TRUE(CV_Highlight_Pointer_Area);
    EXPECT_EQ(CV_CurrMouseY, 222);
    moveTo({20, 300});
    EXPECT_EQ(CV_CurrMouseY, 300);

    // Leaving the strip at rest repaints the whole window, which wipes what was drawn.
    QCoreApplication::processEvents();
    EventCounter windowPaints(QEvent::Paint, {prompt});
    canvas->graphics().setForeColor(Color(0xFF0000));
    canvas->graphics().fillRect(0, 0, 1024, 768);
    moveTo({500, 300});
    EXPECT_FALSE(CV_Highlight_Pointer_Area);
    EXPECT_EQ(CV_CurrMouseY, 300);
    QCoreApplication::processEvents();
    EXPECT_GT(windowPaints.total(), 0);
    EXPECT_EQ(QColor(canvas->surface().pixel(512, 200)), CV_BGColor.toQColor());

    // Moving on outside the strip does nothing.
    windowPaints.reset();
    moveTo({600, 300});
    QCoreApplication::processEvents();
    EXPECT_EQ(windowPaints.total(), 0);

    // While scrolling leaving redraws the frame at once, straight onto the canvas.
    moveTo({5, 100});
    CV_Scrolling = true;
    canvas->graphics().setForeColor(Color(0xFF0000));
    canvas->graphics().fillRect(0, 0, 1024, 768);
    moveTo({500, 100});
    EXPECT_FALSE(CV_Highlight_Pointer_Area);
    // The overlays of a new frame stand over the red (here the button strip at the top).
    EXPECT_NE(QColor(canvas->surface().pixel(512, 5)), QColor(Qt::red));
}

// With the scroll engine and navigation: the effect of each input on a prompt
// of 50 slides, one line (100 pixels) apart, reading line at 384.
class PromptEffectsTest : public PromptInputTest
{
protected:
    void SetUp() override
    {
        PromptInputTest::SetUp();
        CV_Scrolling_Semaphore = std::make_shared<Semaphore>(1);
        CV_DualScreen = false;
        CV_JumpIncrement = 1.0;
        CV_JumpDelay = 50;
        CV_Spacing = 1.0;
        CV_ActualSlideHeight = 100;
        CV_FormerJumpY = -1;
        useSlides();
        QStringList lines;
        for (int i = 0; i < SlideCount; ++i)
            lines << (i == 10 || i == 30 ? u"Cue *"_s : u"Line"_s);
        editor->setText(lines.join(u'\n'));
        FUNCTIONS::GotoStart(true);
        ASSERT_EQ(CV_PromptPoint, 384);
    }

    void TearDown() override
    {
        FUNCTIONS::StopScrolling();
        CV_Prompt_Slides.clear();
        PromptInputTest::TearDown();
    }

    // The slides, as a render leaves them (a return to the editor drops them).
    static void useSlides()
    {
        std::vector<PicturePtr> pictures;
        for (int i = 0; i < SlideCount; ++i)
            pictures.push_back(std::make_shared<Picture>(1024, 100));
        CV_Prompt_Slides = pictures;
        CV_NumSlides = SlideCount;
        CV_NumSlides2 = SlideCount;
    }

    // At rest with `line` on the reading line, or scrolling at `speed` from there.
    void standAt(int line, double speed = 0.0)
    {
        FUNCTIONS::StopScrolling();
        FUNCTIONS::JumpToLineNum(line);
        if (speed != 0.0) {
            CV_JumpY = speed;
            FUNCTIONS::StartScrolling();
        }
    }

    static constexpr int SlideCount = 50;
};

TEST_F(PromptEffectsTest, EachKeyActsOnTheRunningPrompt)
{
    struct Case
    {
        const char *name;
        int line;
        double speed; // 0: at rest
        Qt::Key key;
        double speedAfter;
        bool scrollingAfter;
        int lineAfter;
    };
    const Case cases[] = {
        {"forward from rest starts", 5, 0, Qt::Key_Down, -1, true, 5},
        {"forward speeds up", 5, -3, Qt::Key_Down, -4, true, 5},
        {"backward slows down", 5, -3, Qt::Key_Up, -2, true, 5},
        {"backward from rest starts", 5, 0, Qt::Key_Up, 1, true, 5},
        {"reverse while scrolling", 5, -3, Qt::Key_Backspace, 3, true, 5},
        {"reverse at rest starts nothing", 5, 0, Qt::Key_Backspace, 0, false, 5},
        {"pause", 5, -3, Qt::Key_Space, 0, false, 5},
        {"next line", 5, 0, Qt::Key_BracketRight, 0, false, 6},
        {"previous line", 5, 0, Qt::Key_BracketLeft, 0, false, 4},
        {"next cue point", 0, 0, Qt::Key_Right, 0, false, 10},
        {"next cue point from a cue line", 10, 0, Qt::Key_Right, 0, false, 30},
        {"previous cue point", 20, 0, Qt::Key_Left, 0, false, 10},
        {"no cue point before", 5, 0, Qt::Key_Left, 0, false, 5},
        {"jump to start", 20, -3, Qt::Key_Home, 0, false, 0},
        {"jump to end", 20, -3, Qt::Key_End, 0, false, SlideCount - 1},
        {"escape while scrolling only stops", 20, -3, Qt::Key_Escape, 0, false, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        standAt(c.line, c.speed);
        EXPECT_TRUE(pressOnPrompt(c.key));
        EXPECT_EQ(CV_JumpY, c.speedAfter);
        EXPECT_EQ(CV_Scrolling, c.scrollingAfter);
        EXPECT_EQ(FUNCTIONS::CurrLine(), c.lineAfter);
        EXPECT_TRUE(prompt->isVisible());
    }
}

TEST_F(PromptEffectsTest, PauseRemembersTheSpeedAndResumesIt)
{
    standAt(5, -3);
    EXPECT_TRUE(pressOnPrompt(Qt::Key_Space));
    EXPECT_FALSE(CV_Scrolling);
    EXPECT_EQ(CV_FormerJumpY, -3);
    EXPECT_TRUE(pressOnPrompt(Qt::Key_Space));
    EXPECT_TRUE(CV_Scrolling);
    EXPECT_EQ(CV_JumpY, -3.0);
    // Both keys held: Pause/Resume, not Exit.
    hold(Qt::Key_Escape);
    EXPECT_TRUE(pressOnPrompt(Qt::Key_Space));
    EXPECT_FALSE(CV_Scrolling);
    EXPECT_TRUE(prompt->isVisible());
}

TEST_F(PromptEffectsTest, HeldForwardKeyAcceleratesPerRepeatUpToTheLimit)
{
    for (int i = 0; i < 25; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), i > 0);
        QApplication::sendEvent(canvas, &press);
        if (i == 4) {
            EXPECT_EQ(CV_JumpY, -5.0);
        }
    }
    EXPECT_EQ(CV_JumpY, -20.0);
    EXPECT_TRUE(CV_Scrolling);
}

TEST_F(PromptEffectsTest, MouseInputsByDefault)
{
    // Click: Pause/Resume, from rest with the speed remembered after a render.
    standAt(5);
    click({500, 300});
    EXPECT_TRUE(CV_Scrolling);
    EXPECT_EQ(CV_JumpY, -1.0);
    // Right click: Reverse.
    standAt(5, -2);
    click({500, 300}, Qt::RightButton);
    EXPECT_EQ(CV_JumpY, 2.0);
    // Wheel down: Scroll Forward once, however far it turned; up: Scroll Backward.
    standAt(5);
    EXPECT_TRUE(turnWheel({0, -360}));
    EXPECT_EQ(CV_JumpY, -1.0);
    EXPECT_TRUE(CV_Scrolling);
    EXPECT_TRUE(turnWheel({0, 120}));
    EXPECT_EQ(CV_JumpY, 0.0);
}

TEST_F(PromptEffectsTest, SecondExitReturnsToTheEditorAtTheSlideOnTop)
{
    // Line 20 on the reading line at 384: slide 16 reaches into the window from above.
    standAt(20, -3);
    EXPECT_TRUE(pressOnPrompt(Qt::Key_Escape));
    EXPECT_FALSE(CV_Scrolling);
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_TRUE(pressOnPrompt(Qt::Key_Escape));
    EXPECT_FALSE(prompt->isVisible());
    EXPECT_TRUE(RE3_Edit::instance().isVisible());
    EXPECT_EQ(editor->firstVisibleLine(), 16);
}

// A jump leaves the scroll position outside its band (the steps bring it back
// one slide at a time); the exits still start the editor with the slide at the
// top of the window.
TEST_F(PromptEffectsTest, ExitsAfterAJumpShowTheSlideAtTheTopOfTheWindow)
{
    struct Case
    {
        const char *name;
        int line;
        std::optional<Qt::Key> move;
        bool exitButton;
        int top;
    };
    const Case cases[] = {
        {"at the start", 0, std::nullopt, false, 0},
        {"next cue point, exit key", 0, Qt::Key_Right, false, 6},
        {"next cue point, exit button", 0, Qt::Key_Right, true, 6},
        {"previous cue point, exit button", 40, Qt::Key_Left, true, 26},
        {"next line after a jump", 20, Qt::Key_BracketRight, false, 17},
        {"end", 20, Qt::Key_End, true, SlideCount - 5},
    };
    // Room below the slides' lines, so the editor can show each of them on top.
    QStringList lines;
    for (int i = 0; i < SlideCount + 100; ++i)
        lines << (i == 10 || i == 30 ? u"Cue *"_s : u"Line"_s);
    editor->setText(lines.join(u'\n'));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompt->show();
        useSlides();
        editor->setFirstVisibleLine(0);
        standAt(c.line);
        if (c.move)
            pressOnPrompt(*c.move);
        ASSERT_FALSE(CV_Scrolling);
        if (c.exitButton) {
            BevelButton *exit = prompt->Prompt_Exit_Btn();
            ASSERT_TRUE(exit->isVisible());
            QTest::mouseClick(exit, Qt::LeftButton, {}, exit->rect().center());
        } else {
            EXPECT_TRUE(pressOnPrompt(Qt::Key_Escape));
        }
        EXPECT_FALSE(prompt->isVisible());
        EXPECT_EQ(editor->firstVisibleLine(), c.top);
    }
}

} // namespace
