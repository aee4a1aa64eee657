#pragma once
// The design's captions drawn in this platform's fonts: every text fits inside
// its control and keeps clear of the texts beside it. Shared by the programs
// that run it at one device pixel per pixel and at two; each defines
// CAPTION_FIT_RATIO, the ratio of the screen its windows open on.

#include "../library/scriptlistfixture.h"

#include "bindings/bindingsfunctions.h"
#include "bindings/re3_controls.h"
#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/keycodes.h"
#include "platform/pagepanel.h"
#include "platform/popupmenu.h"
#include "platform/statictext.h"

#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

namespace CaptionFit {

using namespace Qt::StringLiterals;

// Where a label draws its one line of text, in its window's pixels.
inline QRect drawnText(const QLabel *label)
{
    const QFontMetrics metrics = label->fontMetrics();
    const QSize size(metrics.horizontalAdvance(label->text()), metrics.height());
    const QRect at
        = QStyle::alignedRect(label->layoutDirection(), label->alignment(), size, label->contentsRect());
    return at.translated(label->mapTo(label->window(), QPoint()));
}

// The room a pop-up menu's style leaves for the chosen item's text: its field
// beside the arrow, less the pixel the label is drawn in from either side.
inline int textRoom(const QComboBox *menu)
{
    QStyleOptionComboBox option;
    option.initFrom(menu);
    option.frame = true;
    return menu->style()
               ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, menu)
               .width()
        - 2;
}

inline void expectItemsFit(const PopupMenu *menu)
{
    const int room = textRoom(menu);
    for (int item = 0; item < menu->listCount(); ++item)
        EXPECT_LE(menu->fontMetrics().horizontalAdvance(menu->list(item)), room)
            << qPrintable(menu->list(item)) << " in " << qPrintable(menu->objectName());
}

// Single-line labels, every one whole inside its own rectangle.
inline void expectLabelsFit(const QWidget *window)
{
    const QList<StaticText *> labels = window->findChildren<StaticText *>();
    EXPECT_FALSE(labels.isEmpty());
    for (const StaticText *label : labels) {
        if (label->isMultiline() || label->text().contains(QLatin1Char('\n')))
            continue;
        EXPECT_LE(drawnText(label).width(), label->contentsRect().width()) << qPrintable(label->objectName());
    }
}

class Captions : public ScriptListTest
{
protected:
    void TearDown() override
    {
        RE3_Controls::instance().setVisible(false);
        if (RE3_UI *ui = RE3_UI::existing())
            ui->close();
        QApplication::processEvents();
        ScriptListTest::TearDown();
    }

    static void showOnFirstScreen(QWidget &window)
    {
        window.move(40, 40);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_EQ(window.devicePixelRatioF(), CAPTION_FIT_RATIO);
    }

    static RE3_UI &panelAtPage(int page)
    {
        RE3_UI &ui = RE3_UI::instance();
        showOnFirstScreen(ui);
        const QString tab = page == 1 ? u"UI_MainTab_Styles"_s : u"UI_MainTab_Settings"_s;
        QTest::mouseClick(ui.control<Canvas>(tab), Qt::LeftButton, {}, QPoint(50, 18));
        QApplication::processEvents();
        EXPECT_EQ(ui.control<PagePanel>(u"UI_Tabs"_s)->value(), page);
        return ui;
    }
};

TEST_F(Captions, EveryMouseInputShowsWholeInItsPopUp)
{
    FUNCTIONS::LoadControlKeys();
    FUNCTIONS::LoadMouseControls();
    RE3_Controls &window = RE3_Controls::instance();
    showOnFirstScreen(window);
    for (int row = 0; row < 11; ++row) {
        PopupMenu *menu = window.UI_Ctrl_Mouse_Btn(row);
        expectItemsFit(menu);
        // Still a pop-up of the design's place and size.
        EXPECT_EQ(windowRect(menu), QRect(279, 14 + 25 * row, 136, 20));
    }
    expectLabelsFit(&window);
}

// Every key's name as its key button shows it, between two blanks.
TEST_F(Captions, EveryKeyNameFitsItsKeyButton)
{
    FUNCTIONS::LoadControlKeys();
    RE3_Controls &window = RE3_Controls::instance();
    showOnFirstScreen(window);
    const BevelButton *button = window.UI_Ctrl_Key_Btn(1);
    const QFontMetrics metrics = button->fontMetrics();
    for (int code = 0; code < MacKey::Count; ++code) {
        const QString caption = u" "_s + MacKey::name(code) + u" "_s;
        EXPECT_LE(metrics.horizontalAdvance(caption), button->width()) << qPrintable(caption);
    }
}

TEST_F(Captions, SliderCaptionsKeepABlankFromTheirEndLabels)
{
    RE3_UI &ui = panelAtPage(2);
    const QStringList rows[] = {
        {u"UI_Prompt_SpeedFasterLabel"_s, u"UI_Prompt_SpeedLabel"_s, u"UI_Prompt_SpeedSlowerLabel"_s},
        {u"UI_Prompt_AccelGradualLabel"_s, u"UI_Prompt_AccelLabel"_s, u"UI_Prompt_AccelAbruptLabel"_s},
    };
    for (const QStringList &names : rows) {
        QList<QRect> texts;
        for (const QString &name : names) {
            const StaticText *label = ui.control<StaticText>(name);
            ASSERT_TRUE(label) << qPrintable(name);
            texts << drawnText(label);
        }
        const int blank = ui.control<StaticText>(names[0])->fontMetrics().horizontalAdvance(u' ');
        EXPECT_GE(texts[1].left() - texts[0].right() - 1, blank) << qPrintable(names[1]);
        EXPECT_GE(texts[2].left() - texts[1].right() - 1, blank) << qPrintable(names[1]);
        // Still centred on the design's caption.
        const QRect design = windowRect(ui.control<StaticText>(names[1]));
        EXPECT_LE(std::abs(texts[1].center().x() - design.center().x()), 1) << qPrintable(names[1]);
    }
    expectLabelsFit(&ui);
}

TEST_F(Captions, EveryPointerStyleShowsWholeInItsPopUp)
{
    RE3_UI &ui = panelAtPage(1);
    const auto *pointer = ui.control<PopupMenu>(u"UI_Prompt_Pointer"_s);
    ASSERT_TRUE(pointer);
    EXPECT_EQ(pointer->listCount(), 9);
    expectItemsFit(pointer);
    expectLabelsFit(&ui);
}

} // namespace CaptionFit
