// The bindings set by the operator, end to end on a real X server: the
// bindings window is opened from the Settings page, the mouse pop-up and the
// key capture are used with real X clicks and key presses, the new bindings
// drive the prompt, and a second run of the program reads them back.
#include "../support/fakedialogs.h"
#include "../support/popuplist.h"
#include "../support/xserver.h"
#include "bindings/re3_controls.h"
#include "bindings/re3_keyaccept.h"
#include "core/controls.h"
#include "core/startup.h"
#include "core/vars.h"
#include "editor/editorfunctions.h"
#include "editor/re3_edit.h"
#include "panel/re3_ui.h"
#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/keycodes.h"
#include "platform/popupmenu.h"
#include "platform/styledtextfield.h"
#include "prompt/promptfunctions.h"
#include "prompt/re3_prompt.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace XvfbSupport;

namespace {

using BindingsUnderXvfb = ProgramUnderXvfb;

void setBindingsScenario()
{
    FakeDialogs::Installed dialogs;
    RE3_UI &ui = RE3_UI::instance();
    ASSERT_TRUE(waitFor([&] { return ui.isVisible() && ui.isActiveWindow(); }));
    click(ui.control<Canvas>(u"UI_MainTab_Settings"_s));
    click(ui.control<BevelButton>(u"UI_Settings_Controls_Btn"_s));
    RE3_Controls &controls = RE3_Controls::instance();
    ASSERT_TRUE(waitFor([&] { return controls.isVisible() && controls.isActiveWindow(); }));

    // Next Line gets the right click: Reverse Scroll, which held it, shows None.
    PopupMenu *nextLine = controls.UI_Ctrl_Mouse_Btn(6);
    click(nextLine);
    QAbstractItemView *items = nextLine->view();
    ASSERT_TRUE(waitFor([&] { return PopupList::takesAClick(items); }));
    clickAt(items->viewport(), items->visualRect(items->model()->index(2, 0)).center());
    EXPECT_TRUE(waitFor([&] { return nextLine->listIndex() == 2; }, 5000));
    EXPECT_EQ(controls.UI_Ctrl_Mouse_Btn(4)->listIndex(), 0);
    EXPECT_EQ(controls.UI_Ctrl_Mouse_Btn(4)->text(), u"None"_s);

    // The key button of Pause/Resume, then P.
    click(controls.UI_Ctrl_Key_Btn(1));
    RE3_KeyAccept &dialog = RE3_KeyAccept::instance();
    ASSERT_TRUE(waitFor([&] { return dialog.isVisible() && dialog.isActiveWindow(); }));
    typeKey(u"p"_s);
    EXPECT_TRUE(waitFor([&] { return !dialog.isVisible(); }, 5000));
    EXPECT_EQ(controls.UI_Ctrl_Key_Btn(1)->caption(), u" P "_s);
    EXPECT_EQ(CONTROLS::CV_Key_Pause, MacKey::P);
    click(controls.findChild<BevelButton *>(u"UI_Ctrl_CloseBtn"_s));
    EXPECT_FALSE(controls.isVisible());

    // Prompting: Down starts the scroll, P pauses, a right click steps one line.
    FUNCTIONS::ShowEdit();
    RE3_Edit &editor = RE3_Edit::instance();
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines << u"L%1"_s.arg(i);
    editor.Prompt_Edit()->setText(lines.join(u'\n'));
    VARS::CV_JumpDelay = 1;
    FUNCTIONS::ShowPrompt();
    RE3_Prompt &prompt = RE3_Prompt::instance();
    ASSERT_TRUE(waitFor([&] { return prompt.isVisible() && prompt.isActiveWindow(); }));
    typeKey(u"Down"_s);
    EXPECT_TRUE(VARS::CV_Scrolling);
    typeKey(u"p"_s);
    EXPECT_FALSE(VARS::CV_Scrolling);
    const int line = FUNCTIONS::CurrLine();
    // Away from the pointer strip at the left edge.
    clickAt(&prompt, QPoint(prompt.width() / 2, prompt.height() / 2), 3);
    EXPECT_EQ(FUNCTIONS::CurrLine(), line + 1);
    EXPECT_FALSE(VARS::CV_Scrolling);
    typeKey(u"Escape"_s);
    EXPECT_TRUE(waitFor([&] { return editor.isVisible(); }));
}

TEST_F(BindingsUnderXvfb, BindingsSetInTheWindowDriveThePromptAndComeBackAtTheNextStart)
{
    bool ran = false;
    EXPECT_EQ(runProgram([&] {
        setBindingsScenario();
        ran = true;
        QApplication::quit();
    }),
        0);
    EXPECT_TRUE(ran);

    QFile settings(m_config.filePath(u"Reruri3.pref"_s));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray written = settings.readAll();
    EXPECT_TRUE(written.contains("<key>KeyPause</key>\n\t<integer>35</integer>")) << written.constData();
    EXPECT_TRUE(written.contains("<key>MouseNextLine</key>\n\t<integer>2</integer>"));
    EXPECT_TRUE(written.contains("<key>MouseReverse</key>\n\t<integer>0</integer>"));

    // The next start reads them back into the bindings and the window.
    QString caption;
    int nextLine = -1;
    EXPECT_EQ(runProgram([&] {
        caption = RE3_Controls::instance().UI_Ctrl_Key_Btn(1)->caption();
        nextLine = RE3_Controls::instance().UI_Ctrl_Mouse_Btn(6)->listIndex();
        EXPECT_EQ(CONTROLS::CV_Key_Pause, MacKey::P);
        EXPECT_EQ(CONTROLS::CV_Mouse_NextLine, 2);
        EXPECT_EQ(CONTROLS::CV_Mouse_Reverse, 0);
        QApplication::quit();
    }),
        0);
    EXPECT_EQ(caption, u" P "_s);
    EXPECT_EQ(nextLine, 2);
}

} // namespace
