// The shared globals: their initial values, the start-up reset and the exit release.
#include "core/controls.h"
#include "core/vars.h"

#include <gtest/gtest.h>

// The platform types are only declared here; tracked needs nothing but a pointer type, and a
// shared_ptr with its own deleter never calls their destructors, so no complete type is required.
class Graphics;
class Semaphore;
class KitDisplay;
struct DisplayMode;

namespace {

// An object of an incomplete platform type whose release is logged by name;
// the pointer is never dereferenced.
template<typename T> std::shared_ptr<T> tracked(QStringList &log, const QString &name)
{
    // One byte per type T, so every tracked<Graphics> shares one address; each call still makes
    // its own control block, and each deleter fires on its own because it ignores the pointer it
    // is given.
    static char storage;
    // The deleter only appends the name, so the order of entries in log is the order in which the
    // last owner lets go; log is held by reference and must outlive every copy of the returned
    // pointer.
    return std::shared_ptr<T>(reinterpret_cast<T *>(&storage), [&log, name](T *) { log << name; });
}

// SetUp resets VARS and CONTROLS so each test starts from initial values, whatever an earlier test
// assigned.
class VarsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VARS::initialise();
        CONTROLS::initialise();
    }
    // release empties strings such as CV_FontName, so initialise must follow it; otherwise the
    // next test would see empty strings instead of the initial values.
    void TearDown() override
    {
        VARS::release();
        VARS::initialise();
    }
};

TEST_F(VarsTest, ValuesThatDifferFromTheSettingsDefaultsStartAtTheirInitialValues)
{
    // Code that runs before the settings are read sees these, not the defaults.
    EXPECT_EQ(VARS::CV_Margin, 10);
    EXPECT_EQ(VARS::CV_Spacing, 3.0);
    EXPECT_EQ(VARS::CV_JumpDelay, 20);
    EXPECT_EQ(VARS::CV_BGColor, Color(0x000000));
    EXPECT_EQ(VARS::CV_CueColor, Color(0x00FF00));
    EXPECT_EQ(VARS::CV_MarkupColor3, Color(0x0000FF));
    EXPECT_EQ(VARS::CV_MarkupColor4, Color(0xFFFFFF));
    EXPECT_FALSE(VARS::CV_DefaultAutoResolution);
    EXPECT_FALSE(VARS::CV_DefaultFullScreen);
    EXPECT_TRUE(VARS::CV_DualScreen);
    EXPECT_TRUE(VARS::CV_AutoResolution);
    EXPECT_TRUE(VARS::CV_FullScreen);
}

TEST_F(VarsTest, OtherInitialValues)
{
    EXPECT_EQ(VARS::CV_FontName, QStringLiteral("Arial"));
    EXPECT_EQ(VARS::CV_FontSize, 100);
    EXPECT_EQ(VARS::CV_FontColor, Color(0xFFFFFF));
    EXPECT_EQ(VARS::CV_JumpIncrement, 1.0);
    EXPECT_EQ(VARS::CV_Pointer, 1);
    EXPECT_EQ(VARS::CV_PromptPoint, -1);
    EXPECT_TRUE(VARS::CV_ShowProgressIndicator);
    EXPECT_TRUE(VARS::CV_ShowSpeedIndicator);
    EXPECT_EQ(VARS::CV_MarkupColor1, Color(0xFF0000));
    EXPECT_EQ(VARS::CV_MarkupColor2, Color(0x00FF00));
    // Set to -1 only by the Open event and by rendering.
    EXPECT_EQ(VARS::CV_FormerJumpY, 0);
    EXPECT_EQ(VARS::CV_CurrSlide, -1);
    EXPECT_EQ(VARS::CV_TimerStart, -1);
    EXPECT_EQ(VARS::CV_TimerText, QStringLiteral("00:00"));
    EXPECT_EQ(VARS::CV_EditWinX, 20);
    EXPECT_EQ(VARS::CV_EditWinY, 50);
    EXPECT_EQ(VARS::CV_EditWinW, 750);
    EXPECT_EQ(VARS::CV_EditWinH, 400);
    EXPECT_TRUE(VARS::CV_Version.isEmpty());
    EXPECT_TRUE(VARS::CV_Prompt_Slides.empty());
    EXPECT_TRUE(VARS::CV_Prompt_Slides2.empty());
}

TEST_F(VarsTest, EveryObjectStartsNil)
{
    EXPECT_EQ(VARS::CV_Scrolling_Semaphore, nullptr);
    EXPECT_EQ(VARS::CV_TimerPic, nullptr);
    EXPECT_EQ(VARS::CV_TimerGraphics, nullptr);
    EXPECT_EQ(VARS::CV_PrompterGraphics, nullptr);
    EXPECT_EQ(VARS::CV_BufferGraphics, nullptr);
    EXPECT_EQ(VARS::CV_PrompterGraphics2, nullptr);
    EXPECT_EQ(VARS::CV_BufferGraphics2, nullptr);
    EXPECT_EQ(VARS::CV_Display, nullptr);
    EXPECT_EQ(VARS::CV_OriginalResolution, nullptr);
    EXPECT_EQ(VARS::CV_PromptResolution, nullptr);
}

// One value of each kind is changed (number, double, string, colour, picture list, picture, key
// and mouse binding) to check that initialise puts all of them back, not just the objects.
TEST_F(VarsTest, InitialiseRestoresWhatTheRunChanged)
{
    VARS::CV_Margin = 0;
    VARS::CV_Spacing = 1.0;
    VARS::CV_FontName = QStringLiteral("Courier");
    VARS::CV_BGColor = Color::RGB(0, 0, 255);
    VARS::CV_Prompt_Slides = std::vector<PicturePtr> {std::make_shared<Picture>(2, 2)};
    VARS::CV_TimerPic = std::make_shared<Picture>(80, 40);
    // The bindings live in CONTROLS, which is why the test calls CONTROLS::initialise as well as
    // VARS::initialise before checking.
    CONTROLS::CV_Key_Exit = 12;
    CONTROLS::CV_Mouse_Pause = 0;

    VARS::initialise();
    CONTROLS::initialise();

    EXPECT_EQ(VARS::CV_Margin, 10);
    EXPECT_EQ(VARS::CV_Spacing, 3.0);
    EXPECT_EQ(VARS::CV_FontName, QStringLiteral("Arial"));
    // Color(0) is the same black the initial-value test expects as Color(0x000000); blue was
    // assigned above so a restore is visible.
    EXPECT_EQ(VARS::CV_BGColor, Color(0));
    EXPECT_TRUE(VARS::CV_Prompt_Slides.empty());
    EXPECT_EQ(VARS::CV_TimerPic, nullptr);
    EXPECT_EQ(CONTROLS::CV_Key_Exit, 53);
    EXPECT_EQ(CONTROLS::CV_Mouse_Pause, 1);
}

TEST_F(VarsTest, ReleaseDropsObjectsInDeclarationOrderAndEmptiesStrings)
{
    QStringList log;
    // The vector holds the only reference, so clearing it runs this deleter, which logs before
    // deleting the picture.
    VARS::CV_Prompt_Slides = std::vector<PicturePtr> {std::shared_ptr<Picture>(new Picture(1, 1), [&log](Picture *p) {
        log << QStringLiteral("CV_Prompt_Slides");
        delete p;
    })};
    // The buffer surface is the very object of the prompter surface: it goes with the second drop.
    auto surface = tracked<Graphics>(log, QStringLiteral("CV_PrompterGraphics+CV_BufferGraphics"));
    VARS::CV_PrompterGraphics = surface;
    VARS::CV_BufferGraphics = surface;
    // Dropping the local copy leaves the two globals as the only owners; if it were kept, the
    // object would outlive release and its name would be missing from the log.
    surface.reset();
    // The log order comes from the order release drops the globals, not from the order they are
    // assigned here.
    VARS::CV_OriginalResolution = tracked<DisplayMode>(log, QStringLiteral("CV_OriginalResolution"));
    VARS::CV_Display = tracked<KitDisplay>(log, QStringLiteral("CV_Display"));
    VARS::CV_PromptResolution = tracked<DisplayMode>(log, QStringLiteral("CV_PromptResolution"));
    VARS::CV_BufferGraphics2 = tracked<Graphics>(log, QStringLiteral("CV_BufferGraphics2"));
    VARS::CV_PrompterGraphics2 = tracked<Graphics>(log, QStringLiteral("CV_PrompterGraphics2"));
    VARS::CV_Prompt_Slides2 = std::vector<PicturePtr> {std::shared_ptr<Picture>(new Picture(1, 1), [&log](Picture *p) {
        log << QStringLiteral("CV_Prompt_Slides2");
        delete p;
    })};
    VARS::CV_TimerPic = std::shared_ptr<Picture>(new Picture(80, 40), [&log](Picture *p) {
        log << QStringLiteral("CV_TimerPic");
        delete p;
    });
    VARS::CV_TimerGraphics = tracked<Graphics>(log, QStringLiteral("CV_TimerGraphics"));
    VARS::CV_Scrolling_Semaphore = tracked<Semaphore>(log, QStringLiteral("CV_Scrolling_Semaphore"));
    VARS::CV_Version = QStringLiteral("3.0.2");
    VARS::CV_FontSize = 42;

    // Every object is destroyed inside this call, since the test holds no other references to
    // them.
    VARS::release();

    EXPECT_EQ(log,
        QStringList({QStringLiteral("CV_Prompt_Slides"),
            QStringLiteral("CV_PrompterGraphics+CV_BufferGraphics"), QStringLiteral("CV_OriginalResolution"),
            QStringLiteral("CV_Display"), QStringLiteral("CV_PromptResolution"),
            QStringLiteral("CV_BufferGraphics2"), QStringLiteral("CV_PrompterGraphics2"),
            QStringLiteral("CV_Prompt_Slides2"), QStringLiteral("CV_TimerPic"),
            QStringLiteral("CV_TimerGraphics"), QStringLiteral("CV_Scrolling_Semaphore")}));
    // CV_TimerText was never assigned in this test, yet it is emptied too: release clears strings
    // whatever their value.
    EXPECT_TRUE(VARS::CV_FontName.isEmpty());
    EXPECT_TRUE(VARS::CV_TimerText.isEmpty());
    EXPECT_TRUE(VARS::CV_Version.isEmpty());
    EXPECT_TRUE(VARS::CV_Prompt_Slides.empty());
    EXPECT_TRUE(VARS::CV_Prompt_Slides2.empty());
    // Dropping CV_BufferGraphics leaves it null, not just unreferenced.
    EXPECT_EQ(VARS::CV_BufferGraphics, nullptr);
    // Plain values are not released.
    EXPECT_EQ(VARS::CV_FontSize, 42);
}

// global is a reference, so the table reads each binding's current value when the loop checks it,
// not a copy taken when the table was built.
struct Binding
{
    const char *name;
    const qint32 &global;
    qint32 initial;
};

TEST_F(VarsTest, BindingsStartAtTheirDefaults)
{
    // The mouse defaults are written as MouseInput values cast to qint32, since the globals are
    // plain integers; a zero means the action starts with no binding.
    const Binding bindings[] = {
        {"CV_Key_Exit", CONTROLS::CV_Key_Exit, 53},
        {"CV_Key_Pause", CONTROLS::CV_Key_Pause, 49},
        {"CV_Key_ScrollForward", CONTROLS::CV_Key_ScrollForward, 125},
        {"CV_Key_ScrollBackward", CONTROLS::CV_Key_ScrollBackward, 126},
        {"CV_Key_Reverse", CONTROLS::CV_Key_Reverse, 51},
        {"CV_Key_PrevLine", CONTROLS::CV_Key_PrevLine, 33},
        {"CV_Key_NextLine", CONTROLS::CV_Key_NextLine, 30},
        {"CV_Key_PrevCuePoint", CONTROLS::CV_Key_PrevCuePoint, 123},
        {"CV_Key_NextCuePoint", CONTROLS::CV_Key_NextCuePoint, 124},
        {"CV_Key_Start", CONTROLS::CV_Key_Start, 115},
        {"CV_Key_End", CONTROLS::CV_Key_End, 119},
        {"CV_Mouse_Exit", CONTROLS::CV_Mouse_Exit, qint32(MouseInput::None)},
        {"CV_Mouse_Pause", CONTROLS::CV_Mouse_Pause, qint32(MouseInput::LeftClick)},
        {"CV_Mouse_ScrollForward", CONTROLS::CV_Mouse_ScrollForward, qint32(MouseInput::ScrollWheelDown)},
        {"CV_Mouse_ScrollBackward", CONTROLS::CV_Mouse_ScrollBackward, qint32(MouseInput::ScrollWheelUp)},
        {"CV_Mouse_Reverse", CONTROLS::CV_Mouse_Reverse, qint32(MouseInput::RightClick)},
        {"CV_Mouse_PrevLine", CONTROLS::CV_Mouse_PrevLine, 0},
        {"CV_Mouse_NextLine", CONTROLS::CV_Mouse_NextLine, 0},
        {"CV_Mouse_PrevCuePoint", CONTROLS::CV_Mouse_PrevCuePoint, 0},
        {"CV_Mouse_NextCuePoint", CONTROLS::CV_Mouse_NextCuePoint, 0},
        {"CV_Mouse_Start", CONTROLS::CV_Mouse_Start, 0},
        {"CV_Mouse_End", CONTROLS::CV_Mouse_End, 0},
        {"CV_KeyToAccept", CONTROLS::CV_KeyToAccept, 0},
    };
    // Each failure is labelled with the binding's name, because the values alone cannot tell which
    // entry failed.
    for (const Binding &binding : bindings)
        EXPECT_EQ(binding.global, binding.initial) << binding.name;
    EXPECT_FALSE(CONTROLS::CV_MouseControlsInited);
    EXPECT_EQ(qint32(PromptAction::End), 10);
}

} // namespace
