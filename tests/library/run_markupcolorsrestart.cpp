// A markup colour defined in one run of the program is the colour of the
// editor's toggle and of the markup window's swatch in the next: the second
// run reads the settings file the first one wrote.
#include "../support/fakedialogs.h"
#include "../support/programrun.h"
#include "core/vars.h"
#include "editor/editorfunctions.h"
#include "editor/re3_edit.h"
#include "library/re3_markupcolors.h"
#include "panel/re3_ui.h"
#include "platform/bevelbutton.h"
#include "platform/canvas.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr Color Chosen(0x3366CC);

// The editor on the screen and the markup window brought up with its Set Colors button.
RE3_MarkupColors *markupWindowFromEditor()
{
    FUNCTIONS::ShowEdit();
    RE3_Edit &editor = RE3_Edit::instance();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QTest::mouseClick(editor.button(u"Edit_SetColors_Btn"_s), Qt::LeftButton);
    QApplication::processEvents();
    RE3_MarkupColors *window = RE3_MarkupColors::existing();
    EXPECT_TRUE(window && QTest::qWaitForWindowExposed(window));
    return window;
}

Color centre(QWidget *widget)
{
    const QImage shown = widget->grab().toImage();
    return Color(shown.pixel(shown.width() / 2, shown.height() / 2) & 0xFFFFFFu);
}

TEST(MarkupColorsRestart, ColourDefinedInOneRunIsThereInTheNext)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    FakeDialogs::Installed dialogs;

    Color toggleAfterChoice;
    EXPECT_EQ(ProgramRun::run([&] {
        RE3_MarkupColors *window = markupWindowFromEditor();
        ASSERT_TRUE(window);
        dialogs->answer(Chosen);
        QTest::mouseClick(window->control<BevelButton>(u"Markup_Color_Btn1"_s), Qt::LeftButton);
        QApplication::processEvents();
        toggleAfterChoice = centre(RE3_Edit::instance().button(u"Edit_Color1_Btn"_s));
        RE3_UI::instance().close();
    }),
        0);
    EXPECT_EQ(dialogs->colorPrompts, QStringList {u"Define Color #1"_s});
    EXPECT_EQ(toggleAfterChoice, Chosen);

    Color toggleAtStart;
    Color swatchAtStart;
    Color colorAtStart;
    EXPECT_EQ(ProgramRun::run([&] {
        colorAtStart = VARS::CV_MarkupColor1;
        RE3_MarkupColors *window = markupWindowFromEditor();
        ASSERT_TRUE(window);
        toggleAtStart = centre(RE3_Edit::instance().button(u"Edit_Color1_Btn"_s));
        swatchAtStart = centre(window->Markup_ColorCanvas(1));
        RE3_UI::instance().close();
    }),
        0);
    EXPECT_EQ(colorAtStart, Chosen);
    EXPECT_EQ(toggleAtStart, Chosen);
    EXPECT_EQ(swatchAtStart, Chosen);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(u'|').toStdString();
}

} // namespace
