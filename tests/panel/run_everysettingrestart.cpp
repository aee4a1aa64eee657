// Every setting the program reads, across whole runs of the program inside
// this test process. The settings file holds a value other than the default
// for every key; a start must show each one in its global and in every
// control that shows it: the control panel's pages, the bindings window, the
// screen-settings dialog. Then one change in each of those windows, an exit
// and a start: the changes are there and nothing else moved.
//
// The keys are those the start-up reads (its style, prompt, screen,
// reading-line and markup-colour settings, the script list, the first-run and
// screen-defaults flags) and those the binding loaders read.
#include "../support/programrun.h"
#include "bindings/bindingtable.h"
#include "bindings/re3_controls.h"
#include "bindings/re3_keyaccept.h"
#include "core/controls.h"
#include "core/picturecatalogue.h"
#include "core/vars.h"
#include "editor/re3_edit.h"
#include "panel/re3_screen_settings.h"
#include "panel/re3_ui.h"
#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/combobox.h"
#include "platform/controlbase.h"
#include "platform/listbox.h"
#include "platform/popupmenu.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <variant>

using namespace Qt::StringLiterals;
using namespace VARS;
using namespace CONTROLS;

namespace {

using Value = std::variant<bool, qint32, double, QString, Color>;

// One settings key: the value the file holds, and how a started program
// shows it (its global and the controls that show it).
struct Setting
{
    QString key;
    Value stored;
    std::function<void(const Value &)> check;
};

bool flag(const Value &v)
{
    return std::get<bool>(v);
}
qint32 number(const Value &v)
{
    return std::get<qint32>(v);
}
Color colour(const Value &v)
{
    return std::get<Color>(v);
}

// The settings file's element for a value.
QByteArray element(const Value &v)
{
    struct
    {
        QByteArray operator()(bool b) const { return b ? "<true/>" : "<false/>"; }
        QByteArray operator()(qint32 i) const { return "<integer>" + QByteArray::number(i) + "</integer>"; }
        QByteArray operator()(double d) const { return "<real>" + QByteArray::number(d) + "</real>"; }
        QByteArray operator()(const QString &s) const { return "<string>" + s.toUtf8() + "</string>"; }
        QByteArray operator()(Color c) const
        {
            return "<color>#" + QByteArray::number(c.value, 16).rightJustified(6, '0').toUpper() + "</color>";
        }
    } visitor;
    return std::visit(visitor, v);
}

RE3_UI &panel()
{
    return RE3_UI::instance();
}

// A picture check box shows its state by its picture.
bool boxShowsOn(Window &window, const QString &name)
{
    const Canvas *box = window.control<Canvas>(name);
    EXPECT_TRUE(box) << name.toStdString();
    if (!box)
        return false;
    EXPECT_TRUE(box->backdrop() == CheckBoxDown() || box->backdrop() == CheckBoxUp()) << name.toStdString();
    return box->backdrop() == CheckBoxDown();
}

void expectBox(Window &window, const QString &name, bool on)
{
    EXPECT_EQ(boxShowsOn(window, name), on) << name.toStdString();
}

QString comboText(const QString &name)
{
    return panel().control<ComboBox>(name)->text();
}

int knobLeft(const QString &name)
{
    return windowRect(panel().control<Canvas>(name)).left();
}

QImage preview()
{
    return panel().control<Canvas>(u"UI_Font_Preview"_s)->grab().toImage();
}

bool holdsColour(const QImage &image, Color c)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFFu) == c.value)
                return true;
    return false;
}

Color centreOf(QWidget *widget)
{
    const QImage shown = widget->grab().toImage();
    return Color(shown.pixel(shown.width() / 2, shown.height() / 2) & 0xFFFFFFu);
}

RE3_Controls &bindingsWindow()
{
    return RE3_Controls::instance();
}

// What a key button shows for a code.
const QMap<qint32, QString> KeyCaptions = {{122, u" F1 "_s}, {120, u" F2 "_s}, {99, u" F3 "_s},
    {118, u" F4 "_s}, {96, u" F5 "_s}, {97, u" F6 "_s}, {98, u" F7 "_s}, {100, u" F8 "_s}, {101, u" F9 "_s},
    {116, u" Page Up "_s}, {121, u" Page Down "_s}};

Setting keyBinding(const QString &key, qint32 &global, int row, qint32 code)
{
    return {key, code, [key, &global, row](const Value &v) {
                EXPECT_EQ(global, number(v)) << key.toStdString();
                EXPECT_EQ(bindingsWindow().UI_Ctrl_Key_Btn(row)->caption(), KeyCaptions.value(number(v)))
                    << key.toStdString();
            }};
}

Setting mouseBinding(const QString &key, qint32 &global, int row, qint32 input)
{
    return {key, input, [key, &global, row](const Value &v) {
                EXPECT_EQ(global, number(v)) << key.toStdString();
                EXPECT_EQ(bindingsWindow().UI_Ctrl_Mouse_Btn(row)->listIndex(), number(v))
                    << key.toStdString();
            }};
}

// A Boolean with its check box on a window.
Setting option(
    const QString &key, bool &global, std::function<Window &()> window, const QString &box, bool stored)
{
    return {key, stored, [key, &global, window, box](const Value &v) {
                EXPECT_EQ(global, flag(v)) << key.toStdString();
                expectBox(window(), box, flag(v));
            }};
}

Setting markupColour(const QString &key, Color &global, int n, Color stored)
{
    return {key, stored, [key, &global, n](const Value &v) {
                EXPECT_EQ(global, colour(v)) << key.toStdString();
                EXPECT_EQ(centreOf(RE3_Edit::instance().button(u"Edit_Color%1_Btn"_s.arg(n))), colour(v))
                    << key.toStdString();
            }};
}

class EverySettingRestart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid());
        ASSERT_TRUE(m_scripts.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }
    // Runs the program, noting its steps; `scenario` runs once its control
    // panel is shown and ends it.
    int runProgram(const std::function<void()> &scenario)
    {
        m_steps.clear();
        return ProgramRun::run(scenario, [this](const QString &step) { m_steps << step; });
    }

    void writeSettings()
    {
        QByteArray entries;
        for (const Setting &s : m_settings)
            entries += "\t<key>" + s.key.toUtf8() + "</key>\n\t" + element(s.stored) + "\n";
        QFile file(m_config.filePath(u"Reruri3.pref"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xmldict version=\"1.1\">\n" + entries
            + "</xmldict>\n");
    }

    Setting &setting(const QString &key)
    {
        for (Setting &s : m_settings)
            if (s.key == key)
                return s;
        ADD_FAILURE() << "no row " << key.toStdString();
        return m_settings.front();
    }

    // The panel on a page, chosen with its tab.
    static void showPage(const QString &tab)
    {
        QTest::mouseClick(panel().control<Canvas>(tab), Qt::LeftButton, {}, QPoint(50, 18));
        QApplication::processEvents();
    }

    static void press(QWidget *button)
    {
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QApplication::processEvents();
    }

    // A click inside a picture check box, through its window.
    static void clickBox(Window &window, const QString &name)
    {
        const QPoint inside = windowRect(window.control<Canvas>(name)).topLeft() + QPoint(8, 8);
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, inside);
        QApplication::processEvents();
    }

    // Opens a row's mouse pop-up and chooses the item with the keys, so that
    // no item on the way is chosen.
    static void chooseMouse(int row, int item)
    {
        SCOPED_TRACE(row);
        PopupMenu *popup = bindingsWindow().UI_Ctrl_Mouse_Btn(row);
        const int from = popup->listIndex();
        QTest::keyClick(popup, Qt::Key_Space);
        QAbstractItemView *list = popup->view();
        // Keys go to the focus window: wait until the open list's window is it
        // (the one closed before may still hold the focus for a moment).
        ASSERT_TRUE(QTest::qWaitFor(
            [list] {
                return list->isVisible() && QGuiApplication::focusWindow() == list->window()->windowHandle();
            },
            10000));
        for (int i = from; i < item; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }, 10000));
        EXPECT_EQ(popup->listIndex(), item);
    }

    // Brings up the bindings window and the screen-settings dialog with the
    // Settings page's buttons, then checks every row of the table.
    void checkEverySetting()
    {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel()));
        showPage(u"UI_MainTab_Styles"_s);
        showPage(u"UI_MainTab_Settings"_s);
        press(panel().control<BevelButton>(u"UI_Settings_Controls_Btn"_s));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bindingsWindow()));
        press(panel().control<BevelButton>(u"UI_DefaultScreenSettings_Btn"_s));
        RE3_Screen_Settings *dialog = RE3_Screen_Settings::existing();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        for (const Setting &s : m_settings) {
            SCOPED_TRACE(s.key.toStdString());
            s.check(s.stored);
        }
    }

    QTemporaryDir m_config;
    QTemporaryDir m_scripts;
    QStringList m_steps;
    std::vector<Setting> m_settings;
};

TEST_F(EverySettingRestart, EveryStoredValueIsShownAndChangesMadeInTheWindowsSurviveARestart)
{
    const auto ui = []() -> Window & {
        return panel();
    };
    const auto screenDialog = []() -> Window & {
        return RE3_Screen_Settings::instance();
    };
    const QString script1 = m_scripts.filePath(u"one.rtf"_s);
    const QString script2 = m_scripts.filePath(u"two.rtf"_s);

    // Every value differs from its default; the three current screen options
    // differ from their own defaults too, the Default keys' values.
    m_settings = {
        {u"FontName"_s, u"DejaVu Serif"_s,
            [](const Value &v) {
                EXPECT_EQ(CV_FontName, std::get<QString>(v));
                const ListBox *fonts = panel().control<ListBox>(u"UI_Font_FontList"_s);
                ASSERT_GE(fonts->listIndex(), 0);
                EXPECT_EQ(fonts->cell(fonts->listIndex(), 0), std::get<QString>(v));
            }},
        {u"FontSize"_s, qint32(72),
            [](const Value &v) {
                EXPECT_EQ(CV_FontSize, number(v));
                EXPECT_EQ(comboText(u"UI_Font_FontSize"_s), u"72"_s);
            }},
        option(u"FontBold"_s, CV_FontBold, ui, u"UI_Font_Bold_Option"_s, true),
        option(u"FontItalic"_s, CV_FontItalic, ui, u"UI_Font_Italic_Option"_s, true),
        option(u"FontUnderline"_s, CV_FontUnderline, ui, u"UI_Font_Underline_Option"_s, true),
        {u"FontColor"_s, Color(0x11AA33),
            [](const Value &v) {
                EXPECT_EQ(CV_FontColor, colour(v));
                EXPECT_TRUE(holdsColour(preview(), colour(v)));
            }},
        {u"BGColor"_s, Color(0x223344),
            [](const Value &v) {
                EXPECT_EQ(CV_BGColor, colour(v));
                const QImage shown = preview();
                EXPECT_EQ(Color(shown.pixel(0, shown.height() - 1) & 0xFFFFFFu), colour(v));
            }},
        {u"CueColor"_s, Color(0xCC5500),
            [](const Value &v) {
                EXPECT_EQ(CV_CueColor, colour(v));
                EXPECT_TRUE(holdsColour(preview(), colour(v)));
            }},
        {u"Margin"_s, qint32(20),
            [](const Value &v) {
                EXPECT_EQ(CV_Margin, number(v));
                EXPECT_EQ(comboText(u"UI_Prompt_Margin"_s), u"20"_s);
            }},
        {u"Spacing"_s, 2.5,
            [](const Value &v) {
                EXPECT_EQ(CV_Spacing, std::get<double>(v));
                EXPECT_EQ(comboText(u"UI_Prompt_Spacing"_s), u"2.5"_s);
            }},
        {u"Leading"_s, qint32(12),
            [](const Value &v) {
                EXPECT_EQ(CV_Leading, number(v));
                EXPECT_EQ(comboText(u"UI_Prompt_Leading"_s), u"12"_s);
            }},
        {u"Pointer"_s, qint32(8),
            [](const Value &v) {
                EXPECT_EQ(CV_Pointer, number(v));
                EXPECT_EQ(panel().control<PopupMenu>(u"UI_Prompt_Pointer"_s)->text(), u"Moving Box"_s);
            }},
        option(u"DefaultAutoResolution"_s, CV_DefaultAutoResolution, screenDialog,
            u"SS_AutoResolution_Option"_s, false),
        option(u"DefaultFullScreen"_s, CV_DefaultFullScreen, screenDialog, u"SS_FullScreen_Option"_s, false),
        option(u"DefaultDualScreen"_s, CV_DefaultDualScreen, screenDialog, u"SS_DualScreen_Option"_s, true),
        {u"JumpDelay"_s, qint32(25),
            [](const Value &v) {
                EXPECT_EQ(CV_JumpDelay, number(v));
                EXPECT_EQ(knobLeft(u"UI_Overall_Speed_Slider"_s), 155);
            }},
        {u"JumpIncrement"_s, 2.0,
            [](const Value &v) {
                EXPECT_EQ(CV_JumpIncrement, std::get<double>(v));
                EXPECT_EQ(knobLeft(u"UI_Acceleration_Slider"_s), 177);
            }},
        option(u"MirrorH"_s, CV_MirrorH, ui, u"UI_MirrorH_Option"_s, true),
        option(u"MirrorV"_s, CV_MirrorV, ui, u"UI_MirrorV_Option"_s, true),
        option(u"ShowTimer"_s, CV_ShowTimer, ui, u"UI_ShowTimer_Option"_s, true),
        option(u"ShowProgressIndicator"_s, CV_ShowProgressIndicator, ui, u"UI_ShowProgressIndicator_Option"_s,
            false),
        option(u"ShowSpeedIndicator"_s, CV_ShowSpeedIndicator, ui, u"UI_ShowSpeedIndicator_Option"_s, false),
        option(u"Loop"_s, CV_Loop, ui, u"UI_Loop_Option"_s, true),
        option(u"AutoResolution"_s, CV_AutoResolution, ui, u"UI_AutoResolution_Option"_s, true),
        option(u"FullScreen"_s, CV_FullScreen, ui, u"UI_FullScreen_Option"_s, true),
        option(u"DualScreen"_s, CV_DualScreen, ui, u"UI_DualScreen_Option"_s, false),
        {u"PromptPoint"_s, qint32(123),
            [](const Value &v) {
                EXPECT_EQ(CV_PromptPoint, number(v));
            }},
        {u"PromptPointIsCustom"_s, true,
            [](const Value &v) {
                EXPECT_EQ(CV_PromptPointIsCustom, flag(v));
            }},
        markupColour(u"MarkupColor1"_s, CV_MarkupColor1, 1, Color(0x3366CC)),
        markupColour(u"MarkupColor2"_s, CV_MarkupColor2, 2, Color(0x884422)),
        markupColour(u"MarkupColor3"_s, CV_MarkupColor3, 3, Color(0x22AA88)),
        markupColour(u"MarkupColor4"_s, CV_MarkupColor4, 4, Color(0xAA22AA)),
        {u"NumScripts"_s, qint32(2),
            [](const Value &v) {
                EXPECT_EQ(panel().UI_Scripts_List()->rowCount(), number(v));
            }},
        {u"SelectedScript"_s, qint32(1),
            [](const Value &v) {
                EXPECT_EQ(panel().UI_Scripts_List()->listIndex(), number(v));
            }},
        {u"Script1"_s, script1,
            [](const Value &v) {
                EXPECT_EQ(panel().UI_Scripts_List()->cell(0, 1), std::get<QString>(v));
            }},
        {u"Script2"_s, script2,
            [](const Value &v) {
                EXPECT_EQ(panel().UI_Scripts_List()->cell(1, 1), std::get<QString>(v));
            }},
        // Not a first run: the demo script is not added again.
        {u"InitialRun"_s, false,
            [](const Value &) {
                const ListBox *list = panel().UI_Scripts_List();
                for (int row = 0; row < list->rowCount(); ++row)
                    EXPECT_NE(list->cell(row, 0), u"Quick_Start"_s);
            }},
        // Confirmed screen defaults: the start asks nothing.
        {u"DefaultScreenSettingsSet"_s, true,
            [this](const Value &v) {
                EXPECT_EQ(CV_DefaultScreenSettingsSet, flag(v));
                EXPECT_FALSE(m_steps.contains(u"screen settings"_s));
            }},
        keyBinding(u"KeyPause"_s, CV_Key_Pause, 1, 122),
        keyBinding(u"KeyScrollForward"_s, CV_Key_ScrollForward, 2, 120),
        keyBinding(u"KeyScrollBackward"_s, CV_Key_ScrollBackward, 3, 99),
        keyBinding(u"KeyReverse"_s, CV_Key_Reverse, 4, 118),
        keyBinding(u"KeyPrevLine"_s, CV_Key_PrevLine, 5, 97),
        keyBinding(u"KeyNextLine"_s, CV_Key_NextLine, 6, 98),
        keyBinding(u"KeyPrevCuePoint"_s, CV_Key_PrevCuePoint, 7, 100),
        keyBinding(u"KeyNextCuePoint"_s, CV_Key_NextCuePoint, 8, 101),
        keyBinding(u"KeyStart"_s, CV_Key_Start, 9, 116),
        keyBinding(u"KeyEnd"_s, CV_Key_End, 10, 121),
        // The bindings window keeps one action per mouse input: four inputs
        // leave three rows at None, their default. The change after the first
        // start moves inputs onto those three.
        mouseBinding(u"MouseExit"_s, CV_Mouse_Exit, 0, 1),
        mouseBinding(u"MousePause"_s, CV_Mouse_Pause, 1, 0),
        mouseBinding(u"MouseScrollForward"_s, CV_Mouse_ScrollForward, 2, 0),
        mouseBinding(u"MouseScrollBackward"_s, CV_Mouse_ScrollBackward, 3, 0),
        mouseBinding(u"MouseReverse"_s, CV_Mouse_Reverse, 4, 0),
        mouseBinding(u"MousePrevLine"_s, CV_Mouse_PrevLine, 5, 2),
        mouseBinding(u"MouseNextLine"_s, CV_Mouse_NextLine, 6, 3),
        mouseBinding(u"MousePrevCuePoint"_s, CV_Mouse_PrevCuePoint, 7, 4),
        mouseBinding(u"MouseNextCuePoint"_s, CV_Mouse_NextCuePoint, 8, 0),
        mouseBinding(u"MouseStart"_s, CV_Mouse_Start, 9, 0),
        mouseBinding(u"MouseEnd"_s, CV_Mouse_End, 10, 0),
    };
    // Every binding setting the binding table names has its row here.
    for (const BindingRow &row : bindingTable()) {
        for (const char16_t *key : {row.keySetting, row.mouseSetting}) {
            if (!key)
                continue;
            const QString name = QString::fromUtf16(key);
            EXPECT_TRUE(std::any_of(m_settings.begin(), m_settings.end(), [&](const Setting &s) {
                return s.key == name;
            })) << name.toStdString();
        }
    }
    writeSettings();

    // First start: every value as stored. Then changes in each window, as an
    // operator makes them: the dual-screen default switched off in the
    // screen-settings dialog (the current option follows it, and is off
    // already) and OK; the loop switched off on the Settings page; in the
    // bindings window the End key captured anew, and three mouse inputs
    // chosen for actions that had none (each taken from the action that held it).
    EXPECT_EQ(runProgram([&] {
        checkEverySetting();
        RE3_Screen_Settings &dialog = RE3_Screen_Settings::instance();
        clickBox(dialog, u"SS_DualScreen_Option"_s);
        press(dialog.control<BevelButton>(u"SS_OK_Btn"_s));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 10000));
        clickBox(panel(), u"UI_Loop_Option"_s);

        press(bindingsWindow().UI_Ctrl_Key_Btn(10));
        RE3_KeyAccept &capture = RE3_KeyAccept::instance();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&capture));
        QTest::keyClick(&capture, Qt::Key_F5);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !capture.isVisible(); }, 10000));
        chooseMouse(10, 1);
        chooseMouse(9, 2);
        chooseMouse(8, 3);

        EXPECT_FALSE(CV_DefaultDualScreen);
        EXPECT_FALSE(CV_Loop);
        EXPECT_EQ(CV_Key_End, 96);
        panel().close();
    }),
        0);

    setting(u"DefaultDualScreen"_s).stored = false;
    setting(u"Loop"_s).stored = false;
    setting(u"KeyEnd"_s).stored = qint32(96);
    for (const auto &[key, input] : {std::pair {u"MouseExit"_s, 0}, {u"MousePrevLine"_s, 0},
             {u"MouseNextLine"_s, 0}, {u"MouseEnd"_s, 1}, {u"MouseStart"_s, 2}, {u"MouseNextCuePoint"_s, 3}})
        setting(key).stored = qint32(input);
    EXPECT_EQ(runProgram([&] {
        checkEverySetting();
        panel().close();
    }),
        0);
}

} // namespace
