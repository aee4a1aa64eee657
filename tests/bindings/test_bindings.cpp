// The input bindings on the real windows: the bindings window's rows, its
// mouse pop-ups chosen with the mouse, the key capture driven by key presses,
// Defaults, the close box, and what the settings file holds afterwards.
#include "../library/scriptlistfixture.h"
#include "../support/popuplist.h"
#include "../support/windowsysteminput.h"

#include "bindings/bindingsfunctions.h"
#include "bindings/re3_controls.h"
#include "bindings/re3_keyaccept.h"
#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/keycodes.h"
#include "platform/keystate.h"
#include "platform/pagepanel.h"
#include "platform/popupmenu.h"

#include <QAbstractItemView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The setting names of the ten rebindable keys, in the order of rows 1 to 10 of the bindings
// window; row 0 (Exit) has no key setting, as its button is disabled and CV_Key_Exit stays 53.
const QStringList KeySettings
    = {u"KeyPause"_s, u"KeyScrollForward"_s, u"KeyScrollBackward"_s, u"KeyReverse"_s, u"KeyPrevLine"_s,
        u"KeyNextLine"_s, u"KeyPrevCuePoint"_s, u"KeyNextCuePoint"_s, u"KeyStart"_s, u"KeyEnd"_s};
// The eleven mouse setting names, in the order of rows 0 to 10, Exit included, matching
// shownMouse() and mouseGlobals() index for index.
const QStringList MouseSettings = {u"MouseExit"_s, u"MousePause"_s, u"MouseScrollForward"_s,
    u"MouseScrollBackward"_s, u"MouseReverse"_s, u"MousePrevLine"_s, u"MouseNextLine"_s,
    u"MousePrevCuePoint"_s, u"MouseNextCuePoint"_s, u"MouseStart"_s, u"MouseEnd"_s};
// Stored key codes of rows 1 to 10, so row r's default is DefaultKeys[r - 1]; for example row 1
// holds 49, which the key button reads as " Space ".
const QList<qint32> DefaultKeys = {49, 125, 126, 51, 33, 30, 123, 124, 115, 119};
// Pop-up indices of rows 0 to 10, which are also the stored values; 0 is no binding, and each
// non-zero value is held by one row only, since choosing it elsewhere takes it away.
const QList<qint32> DefaultMouse = {0, 1, 3, 4, 2, 0, 0, 0, 0, 0, 0};

// The bindings window and capture dialog are singletons that outlive a test, so SetUp refills them
// from the settings and TearDown hides them again.
class Bindings : public ScriptListTest
{
protected:
    void SetUp() override
    {
        ScriptListTest::SetUp();
        // As start-up does: the window (kept from earlier tests) is filled afresh.
        FUNCTIONS::LoadControlKeys();
        FUNCTIONS::LoadMouseControls();
        // Handles the events the loading left pending before a test reads the rows.
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // existing() may be null when no test has opened the capture dialog, so it is only hidden
        // when there is one.
        if (RE3_KeyAccept *dialog = RE3_KeyAccept::existing())
            dialog->setVisible(false);
        // Hidden so the next test starts with the window closed, as
        // FreshSettingsShowTheDefaultsOnTheRows checks.
        window().setVisible(false);
        // Clears what the key state has recorded, so keys pressed in one test are not carried into
        // the next.
        KeyState::instance()->clearSeen();
        ScriptListTest::TearDown();
    }

    static RE3_Controls &window() { return RE3_Controls::instance(); }
    // Row 0 reads "Esc"; an unbound row reads "<NONE>", and a bound one reads the key's name
    // padded with one space on each side.
    static QString caption(int row) { return window().UI_Ctrl_Key_Btn(row)->caption(); }
    // The pop-up's list index, compared directly with the stored mouse values.
    static int shown(int row) { return window().UI_Ctrl_Mouse_Btn(row)->listIndex(); }
    static QList<int> shownMouse()
    {
        QList<int> values;
        // Eleven rows, 0 to 10, in the order of MouseSettings.
        for (int row = 0; row < 11; ++row)
            values << shown(row);
        return values;
    }
    static QList<qint32> mouseGlobals()
    {
        using namespace CONTROLS;
        return {CV_Mouse_Exit, CV_Mouse_Pause, CV_Mouse_ScrollForward, CV_Mouse_ScrollBackward,
            CV_Mouse_Reverse, CV_Mouse_PrevLine, CV_Mouse_NextLine, CV_Mouse_PrevCuePoint,
            CV_Mouse_NextCuePoint, CV_Mouse_Start, CV_Mouse_End};
    }
    static QList<qint32> keyGlobals()
    {
        using namespace CONTROLS;
        return {CV_Key_Pause, CV_Key_ScrollForward, CV_Key_ScrollBackward, CV_Key_Reverse, CV_Key_PrevLine,
            CV_Key_NextLine, CV_Key_PrevCuePoint, CV_Key_NextCuePoint, CV_Key_Start, CV_Key_End};
    }
    static QList<std::optional<qint32>> stored(const QStringList &keys)
    {
        // Keeps the order of the keys given, so the result compares element by element with an
        // expected list.
        QList<std::optional<qint32>> values;
        for (const QString &key : keys)
            values << storedInteger(key);
        return values;
    }
    static QByteArray settingsFile()
    {
        // The raw settings file under XDG_CONFIG_HOME; an empty array when it cannot be opened,
        // which lets a test compare the file's bytes before and after a step.
        QFile file(QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(PrefName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void showWindow()
    {
        window().setVisible(true);
        // Waits until the window is exposed, so the mouse clicks that follow land on drawn
        // widgets.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    }

    // Opens a row's pop-up with the mouse and clicks the item.
    static void chooseMouse(int row, int item)
    {
        PopupMenu *popup = window().UI_Ctrl_Mouse_Btn(row);
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->rect().center());
        QAbstractItemView *list = popup->view();
        // Waits up to 10 s until PopupList::takesAClick reports the opened list ready, then clicks
        // the centre of the item's rectangle in the list's viewport.
        ASSERT_TRUE(QTest::qWaitFor([list] { return PopupList::takesAClick(list); }, 10000));
        const QRect itemRect = list->visualRect(list->model()->index(item, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, itemRect.center());
        // The list closing marks the choice as taken.
        ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }, 10000));
    }

    // Presses a row's key button: the capture dialog comes up as the active window.
    static RE3_KeyAccept &pressKeyButton(int row)
    {
        BevelButton *button = window().UI_Ctrl_Key_Btn(row);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        RE3_KeyAccept &dialog = RE3_KeyAccept::instance();
        // Only an expectation: the dialog is returned even if it never became active, so the test
        // goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        return dialog;
    }

    static void clickButton(QWidget *window, const QString &name)
    {
        auto *button = window->findChild<BevelButton *>(name);
        // A fatal failure here if the window has no button of that name.
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        // Lets the click's effects reach the rows, the globals and the file before the caller
        // checks them.
        QApplication::processEvents();
    }
};

TEST_F(Bindings, FreshSettingsShowTheDefaultsOnTheRows)
{
    EXPECT_EQ(window().windowTitle(), u"Controls"_s);
    EXPECT_EQ(window().size(), QSize(545, 364));
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(caption(0), u"Esc"_s);
    EXPECT_FALSE(window().UI_Ctrl_Key_Btn(0)->isEnabled());
    for (int row = 1; row <= 10; ++row)
        EXPECT_EQ(caption(row), u" "_s + Keyboard::keyName(DefaultKeys[row - 1]) + u" "_s) << row;
    EXPECT_EQ(caption(1), u" Space "_s);
    EXPECT_EQ(shownMouse(), DefaultMouse);
    EXPECT_EQ(mouseGlobals(), DefaultMouse);
    EXPECT_EQ(keyGlobals(), DefaultKeys);
    for (int row = 0; row <= 10; ++row)
        EXPECT_EQ(
            window().findChild<QWidget *>(u"UI_Ctrl_Label"_s + QString::number(row))->y(), 14 + 25 * row);
}

// The keys read as a PC keyboard labels them, while the codes stored stay the
// same: Reverse's default key is the one labelled Backspace, and the key
// labelled Delete reads "Delete".
TEST_F(Bindings, KeyButtonsNameKeysAsThePcKeyboardLabelsThem)
{
    EXPECT_EQ(caption(4), u" Backspace "_s);
    showWindow();
    // Each entry: the Qt key pressed in the capture, the code stored for it and the caption it
    // must read; Key_Delete, for example, stores 117 and reads " Delete ".
    const struct
    {
        Qt::Key key;
        int code;
        const char16_t *caption;
    } presses[] = {
        {Qt::Key_Delete, 117, u" Delete "},
        {Qt::Key_Return, 36, u" Enter "},
        {Qt::Key_Alt, 58, u" Alt "},
        {Qt::Key_Control, 59, u" Ctrl "},
        {Qt::Key_Meta, 55, u" Super "},
        {Qt::Key_Backspace, 51, u" Backspace "},
    };
    for (const auto &press : presses) {
        // The capture is reopened for row 5 (Prev Line, setting KeyPrevLine) before each press.
        QTest::keyClick(&pressKeyButton(5), press.key);
        QApplication::processEvents();
        EXPECT_EQ(caption(5), QString::fromUtf16(press.caption));
        EXPECT_EQ(storedInteger(u"KeyPrevLine"_s), press.code)
            << qPrintable(QString::fromUtf16(press.caption));
    }
}

TEST_F(Bindings, ChoosingAnInputTakesItFromTheActionThatHeldIt)
{
    showWindow();
    // Next Line gets the right click that Reverse Scroll held.
    chooseMouse(6, 2);
    EXPECT_EQ(shown(6), 2);
    EXPECT_EQ(shown(4), 0);
    EXPECT_EQ(CONTROLS::CV_Mouse_NextLine, 2);
    EXPECT_EQ(CONTROLS::CV_Mouse_Reverse, 0);
    EXPECT_EQ(storedInteger(u"MouseReverse"_s), 0);
    EXPECT_EQ(storedInteger(u"MouseNextLine"_s), 2);

    // Left-Click for Next Line: Pause loses it.
    chooseMouse(6, 1);
    // Value 1 was row 1's (Pause): row 1 goes from 1 to 0 and row 6 from 2 to 1, while row 4 stays
    // 0.
    EXPECT_EQ(shownMouse(), (QList<int> {0, 0, 3, 4, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(storedInteger(u"MousePause"_s), 0);
    EXPECT_EQ(storedInteger(u"MouseNextLine"_s), 1);

    // None conflicts with nothing.
    chooseMouse(2, 0);
    // Row 2 goes from 3 to 0, and the rows already at 0 keep it, since many rows may hold no
    // binding.
    EXPECT_EQ(shownMouse(), (QList<int> {0, 0, 0, 4, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(stored(MouseSettings), (QList<std::optional<qint32>> {0, 0, 0, 4, 0, 0, 1, 0, 0, 0, 0}));
}

TEST_F(Bindings, PressedKeyBecomesTheActionsKeyAndLeavesEveryOther)
{
    showWindow();
    RE3_KeyAccept &dialog = pressKeyButton(1);
    // The global records which row the dialog is capturing.
    EXPECT_EQ(CONTROLS::CV_KeyToAccept, 1);
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(&dialog, Qt::Key_P);
    QApplication::processEvents();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(caption(1), u" P "_s);
    EXPECT_EQ(CONTROLS::CV_Key_Pause, MacKey::P);
    EXPECT_EQ(storedInteger(u"KeyPause"_s), MacKey::P);

    // Scroll Forward's Down Arrow taken for Pause/Resume: Scroll Forward is left with none.
    QTest::keyClick(&pressKeyButton(1), Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(CONTROLS::CV_Key_Pause, MacKey::DownArrow);
    EXPECT_EQ(CONTROLS::CV_Key_ScrollForward, -1);
    EXPECT_EQ(caption(2), u"<NONE>"_s);
    EXPECT_EQ(storedInteger(u"KeyScrollForward"_s), -1);

    // Escape clears the action's key; no other changes.
    QTest::keyClick(&pressKeyButton(6), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(caption(6), u"<NONE>"_s);
    // Pause holds 125, Scroll Forward -1 from the move, and Next Line (row 6, the sixth setting)
    // -1 from Escape; the rest keep their defaults.
    EXPECT_EQ(keyGlobals(), (QList<qint32> {125, -1, 126, 51, 33, -1, 123, 124, 115, 119}));
    EXPECT_EQ(
        stored(KeySettings), (QList<std::optional<qint32>> {125, -1, 126, 51, 33, -1, 123, 124, 115, 119}));
    // Escape clears the row's key; Exit's own key stays 53.
    EXPECT_EQ(CONTROLS::CV_Key_Exit, 53);
}

TEST_F(Bindings, NoneClearsTheKeyAndCancelChangesNothing)
{
    showWindow();
    RE3_KeyAccept &dialog = pressKeyButton(3);
    // The None button stores -1 for the row and closes the dialog.
    clickButton(&dialog, u"KeyAccept_Disable_Btn"_s);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(caption(3), u"<NONE>"_s);
    EXPECT_EQ(storedInteger(u"KeyScrollBackward"_s), -1);
    // Snapshot of the file's bytes: Cancel on row 4 must leave it byte for byte the same and
    // Reverse at 51.
    const QByteArray before = settingsFile();

    clickButton(&pressKeyButton(4), u"KeyAccept_Cancel_Btn"_s);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(CONTROLS::CV_Key_Reverse, 51);
    EXPECT_EQ(settingsFile(), before);
}

// A tap whose release comes while the capture still probes the keys: the
// key being handled still reads as down.
TEST_F(Bindings, QuickTapIsCapturedEvenWhenItsReleaseArrivesDuringTheProbe)
{
    showWindow();
    RE3_KeyAccept &dialog = pressKeyButton(1);
    WindowSystemInput::queueKey(&dialog, QEvent::KeyPress, Qt::Key_P);
    // Both events are queued before either is handled, so the release is waiting while the capture
    // handles the press.
    WindowSystemInput::queueKey(&dialog, QEvent::KeyRelease, Qt::Key_P);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 3000));
    // Gives any late events time to be handled before the state is read; P must then read as up,
    // not stuck down.
    QTest::qWait(50);
    EXPECT_EQ(CONTROLS::CV_Key_Pause, MacKey::P);
    EXPECT_EQ(caption(1), u" P "_s);
    EXPECT_FALSE(Keyboard::isKeyDown(MacKey::P));
}

TEST_F(Bindings, DefaultsRestoreEveryBinding)
{
    showWindow();
    chooseMouse(6, 2);
    QTest::keyClick(&pressKeyButton(1), Qt::Key_P);
    QApplication::processEvents();
    // Three changes: row 6's mouse to 2, Pause to P, and row 9 (Next Cue Point) to none; Defaults
    // must undo all of them.
    clickButton(&pressKeyButton(9), u"KeyAccept_Disable_Btn"_s);

    clickButton(&window(), u"UI_Ctrl_Defaults_Btn"_s);
    EXPECT_EQ(caption(0), u"Esc"_s);
    for (int row = 1; row <= 10; ++row)
        EXPECT_EQ(caption(row), u" "_s + Keyboard::keyName(DefaultKeys[row - 1]) + u" "_s) << row;
    EXPECT_EQ(shownMouse(), DefaultMouse);
    EXPECT_EQ(mouseGlobals(), DefaultMouse);
    EXPECT_EQ(keyGlobals(), DefaultKeys);
    // The defaults as optionals, to compare with what stored() reads back from the settings.
    QList<std::optional<qint32>> keys(DefaultKeys.cbegin(), DefaultKeys.cend());
    QList<std::optional<qint32>> mouse(DefaultMouse.cbegin(), DefaultMouse.cend());
    EXPECT_EQ(stored(KeySettings), keys);
    EXPECT_EQ(stored(MouseSettings), mouse);
    // Defaults leaves the flag that lets SaveMouseControls write set.
    EXPECT_TRUE(CONTROLS::CV_MouseControlsInited);
}

TEST_F(Bindings, CloseBoxOnlyHidesAndConfigureControlsShowsTheSameRows)
{
    showWindow();
    chooseMouse(6, 2);
    QTest::keyClick(&pressKeyButton(1), Qt::Key_P);
    QApplication::processEvents();
    RE3_Controls *before = &window();
    // The close box, as the window system reports it.
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
        window().windowHandle());
    QApplication::processEvents();
    ASSERT_EQ(RE3_Controls::existing(), before);
    EXPECT_FALSE(window().isVisible());

    // The Settings page's button brings the same window back.
    showControlPanel();
    RE3_UI &ui = RE3_UI::instance();
    // This point on the tab canvas selects the Settings page, which PagePanel reports as 2.
    QTest::mouseClick(ui.control<Canvas>(u"UI_MainTab_Settings"_s), Qt::LeftButton, {}, QPoint(50, 18));
    QApplication::processEvents();
    ASSERT_EQ(ui.control<PagePanel>(u"UI_Tabs"_s)->value(), 2);
    clickButton(&ui, u"UI_Settings_Controls_Btn"_s);
    EXPECT_TRUE(QTest::qWaitForWindowActive(before));
    EXPECT_EQ(RE3_Controls::existing(), before);
    EXPECT_EQ(caption(1), u" P "_s);
    EXPECT_EQ(shown(6), 2);
    EXPECT_EQ(shown(4), 0);

    clickButton(before, u"UI_Ctrl_CloseBtn"_s);
    EXPECT_FALSE(before->isVisible());
    EXPECT_EQ(RE3_Controls::existing(), before);
    // Closes the main window that showControlPanel opened.
    ui.close();
    QApplication::processEvents();
}

// Stored bindings out of range: read as they are, shown as no binding, and
// the next save stores "none" rather than the stray number.
TEST_F(Bindings, BindingsOutOfRangeLoadAsNoneAndAreStoredAsNone)
{
    XMLPreferences::SetPrefInteger(u"KeyPause"_s, 500);
    XMLPreferences::SetPrefInteger(u"KeyNextLine"_s, -7);
    XMLPreferences::SetPrefInteger(u"MousePause"_s, 9);
    // The file is written and the bindings reloaded, so the out-of-range values come from the
    // file; the globals keep 500, -7 and 9 as read.
    XMLPreferences::WritePrefFile();
    FUNCTIONS::LoadControlKeys();
    FUNCTIONS::LoadMouseControls();
    EXPECT_EQ(CONTROLS::CV_Key_Pause, 500);
    EXPECT_EQ(CONTROLS::CV_Key_NextLine, -7);
    EXPECT_EQ(CONTROLS::CV_Mouse_Pause, 9);
    EXPECT_EQ(caption(1), u"<NONE>"_s);
    EXPECT_EQ(caption(6), u"<NONE>"_s);
    EXPECT_EQ(shown(1), 0);

    // Any change stores every row: those rows as none.
    showWindow();
    // A change to any row saves every row: the out-of-range rows are written as none, and value 3
    // leaves row 2 (Scroll Forward).
    chooseMouse(7, 3);
    clickButton(&pressKeyButton(10), u"KeyAccept_Disable_Btn"_s);
    // Mouse: Pause 9 becomes 0, Scroll Forward 0, Reverse keeps 2 and Prev Cue Point takes 3;
    // keys: Pause (500), Next Line (-7) and End (None just pressed) are stored as -1.
    EXPECT_EQ(stored(MouseSettings), (QList<std::optional<qint32>> {0, 0, 0, 4, 2, 0, 0, 3, 0, 0, 0}));
    EXPECT_EQ(
        stored(KeySettings), (QList<std::optional<qint32>> {-1, 125, 126, 51, 33, -1, 123, 124, 115, -1}));

    // The file loads again as it was written.
    XMLPreferences::release();
    // Releasing and reopening the preferences reads the file from disk, so the checks see what was
    // written rather than what was held in memory.
    XMLPreferences::InitPrefFile(PrefName);
    FUNCTIONS::LoadControlKeys();
    FUNCTIONS::LoadMouseControls();
    EXPECT_EQ(shownMouse(), (QList<int> {0, 0, 0, 4, 2, 0, 0, 3, 0, 0, 0}));
    EXPECT_EQ(caption(1), u"<NONE>"_s);
    // Row 2's stored 125 reads back under its key name.
    EXPECT_EQ(caption(2), u" "_s + Keyboard::keyName(125) + u" "_s);
}

TEST_F(Bindings, SavingMouseControlsWhileFillingWritesNothing)
{
    // With the flag false, SaveMouseControls must write nothing: the global keeps 4 and the file
    // is either absent or has no MousePause.
    CONTROLS::CV_MouseControlsInited = false;
    CONTROLS::CV_Mouse_Pause = 4;
    FUNCTIONS::SaveMouseControls();
    EXPECT_EQ(CONTROLS::CV_Mouse_Pause, 4);
    EXPECT_TRUE(settingsFile().isEmpty() || !settingsFile().contains("MousePause"));
    // Set again so the flag is not left false for the tests that follow in this process.
    CONTROLS::CV_MouseControlsInited = true;
}

} // namespace
