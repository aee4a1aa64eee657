// The control panel's Styles page on the real window: its design, and every
// control driven by real key and mouse events, each change stored at once and
// shown in the preview, the editor field and the prompt surfaces.
#include "../library/scriptlistfixture.h"

#include "core/picturecatalogue.h"
#include "core/picturecheckbox.h"
#include "core/xmldictionary.h"
#include "editor/editorfunctions.h"
#include "panel/panelfunctions.h"
#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/combobox.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/pagepanel.h"
#include "platform/popupmenu.h"
#include "platform/statictext.h"
#include "platform/styledtextfield.h"
#include "prompt/promptfunctions.h"
#include "prompt/re3_prompt.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;
using namespace VARS;

namespace {

// Tests drive the control panel's Styles page with real mouse and key events on the shown window,
// then check each change in the globals, the preferences file on disk, the preview canvas, the
// editor field and the prompt graphics. Before each test the fixture resets the style globals,
// shows the panel, reopens the page's controls so they show those globals, and clicks the Styles
// tab. Helpers type into boxes, click controls, read back the stored file, and scan preview images
// for bands of ink. Tests that need start-up behaviour build their own RE3_UI and pass it to ctl,
// which looks up a named control of type T in that window or, by default, in the program's single
// panel; the others work on that single panel.
template<class T> T *ctl(const QString &name, const RE3_UI &ui = RE3_UI::instance())
{
    return ui.control<T>(name);
}

// The ink of one line of the preview: the first and last row holding a pixel
// that is not the background.
struct Band
{
    // Both are inclusive image rows, so a band one row high has top equal to bottom.
    int top, bottom;
};

// Members used here without being declared, such as m_config, m_dialogs, file() and setRows(),
// come from ScriptListTest; m_dialogs records and answers the dialogs the page opens.
class StylesPage : public ScriptListTest
{
protected:
    void SetUp() override
    {
        ScriptListTest::SetUp();
        // The globals are set before the panel shows, so the panel shows and measures this style
        // from its first draw.
        setStyle(u"Liberation Sans"_s, 20);
        showControlPanel();
        // The page shows these settings, whatever an earlier test left in its
        // controls: each control opens again, as when its window opens.
        ctl<ListBox>(u"UI_Font_FontList"_s)->onOpen();
        for (const QString &box :
            {u"UI_Font_FontSize"_s, u"UI_Prompt_Margin"_s, u"UI_Prompt_Leading"_s, u"UI_Prompt_Spacing"_s})
            ctl<ComboBox>(box)->onOpen();
        ctl<PopupMenu>(u"UI_Prompt_Pointer"_s)->onOpen();
        // The tab strip lies at window point (216, 35); offsetting by (52, 18) clicks at (268,
        // 53), and the assert confirms the click landed on the Styles tab, page 1.
        clickInWindow(RE3_UI::instance(), QPoint(216 + 52, 35 + 18)); // the Styles tab
        ASSERT_EQ(ctl<PagePanel>(u"UI_Tabs"_s)->value(), 1);
        // Lets the work the tab switch queued finish before the test body starts reading controls.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The panel is hidden so the next test's SetUp shows it again from a hidden state.
        RE3_UI::instance().hide();
        ScriptListTest::TearDown();
    }

    // The settings' defaults, with this font and size, and no pointer.
    static void setStyle(const QString &font, int size)
    {
        // Only the globals change here: nothing is stored or shown until the page reads them
        // again, through onOpen or a newly built panel.
        CV_FontName = font;
        CV_FontSize = size;
        CV_FontBold = CV_FontItalic = CV_FontUnderline = false;
        // These three colours are the ones the Defaults button is expected to restore; pointer 0
        // is the menu's first item, "None".
        CV_FontColor = Color::RGB(255, 255, 255);
        CV_BGColor = Color::RGB(0, 0, 255);
        CV_CueColor = Color::RGB(0, 200, 255);
        CV_Margin = 0;
        CV_Leading = 0;
        CV_Spacing = 1.0;
        CV_Pointer = 0;
    }

    // A click as the window system delivers it: to whatever lies at that point of the window.
    static void clickInWindow(QWidget &window, QPoint at)
    {
        // Sending the click to the QWindow rather than to a widget lets Qt route it to whichever
        // widget lies on top at that point, so overlapping controls, such as a caption over its
        // box, behave as they would for the operator.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }

    // Replaces the box's text by typing: select all, delete, then each character.
    static void typeInto(const QString &box, const QString &text)
    {
        // Emptying the box first makes every character a separate text change, so the page sees
        // each partial text; typing "72" passes through "", "7" and "72".
        QLineEdit *edit = ctl<ComboBox>(box)->lineEdit();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        QApplication::processEvents();
    }

    static void clickButton(const QString &name)
    {
        BevelButton *button = ctl<BevelButton>(name);
        // The click lands at the button's own centre, in button coordinates, so the button's
        // position in the window does not matter.
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QApplication::processEvents();
    }

    // Chooses a font by clicking its row, as the operator does.
    static void clickFont(const QString &family, Qt::KeyboardModifiers modifiers = {})
    {
        ListBox *fonts = ctl<ListBox>(u"UI_Font_FontList"_s);
        // Exactly one row must match the family; an ASSERT in this void helper ends only the
        // helper, so the calling test carries on and any later failure points back here.
        const QList<QTreeWidgetItem *> rows = fonts->findItems(family, Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1) << family.toStdString();
        // Scrolling first puts the row inside the viewport; otherwise its visual rectangle could
        // lie off screen and the click would miss it.
        fonts->scrollToItem(rows[0]);
        QTest::mouseClick(
            fonts->viewport(), Qt::LeftButton, modifiers, fonts->visualItemRect(rows[0]).center());
        QApplication::processEvents();
    }

    // The value under the key as the next start reads it: from the file on disk.
    XMLDictionary::Value stored(const QString &key) const
    {
        // The file is read again on each call, so only what the page has already written to disk
        // is seen, never a value held in memory.
        QFile file(m_config.filePath(PrefName));
        // A file that cannot be opened yields a default-constructed Value; the tests that expect
        // nothing stored check it with isNil.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        auto entries = XMLDictionary::Dictionary::create();
        XMLDictionary::LoadXML(entries, file.readAll());
        return entries->value(key);
    }

    // The preview as it was last drawn.
    static QImage preview()
    {
        // Pending events are handled first so a redraw the last change queued has landed;
        // converting to RGB32 gives every shot one format, so pixel reads and whole-image
        // comparisons match.
        QApplication::processEvents();
        return ctl<Canvas>(u"UI_Font_Preview"_s)->surface().convertToFormat(QImage::Format_RGB32);
    }

    static Color at(const QImage &image, int x, int y) { return Color::fromQColor(image.pixelColor(x, y)); }

    // The bands of rows with ink in columns from `left` on.
    static QList<Band> bands(const QImage &image, int left)
    {
        // Each row counts as ink when any pixel from column `left` on differs from the current
        // CV_BGColor, anti-aliased edges included; the shot must therefore be scanned while that
        // global still holds its background. For example, ink on rows 3 to 5 and on row 8 only
        // gives the bands {3, 5} and {8, 8}.
        QList<Band> found;
        bool inBand = false;
        for (int y = 0; y < image.height(); ++y) {
            bool ink = false;
            for (int x = left; x < image.width() && !ink; ++x)
                ink = at(image, x, y) != CV_BGColor;
            // A row with ink after a clear row (or at the top) opens a new band; each later row
            // with ink moves that band's bottom down.
            if (ink && !inBand)
                found.append({y, y});
            if (ink)
                found.last().bottom = y;
            inBand = ink;
        }
        return found;
    }

    // The text height the preview measures for the current style.
    static int textHeight()
    {
        // A fresh Graphics is given only the font name and size, so bold, italic and underline
        // play no part in the height measured here.
        Graphics g;
        g.setTextFont(CV_FontName);
        g.setTextSize(CV_FontSize);
        return g.textHeight();
    }
};

// The page's design: every control with its kind, window rectangle, caption
// and help tag, in creation order (a later control lies above an earlier one).
TEST_F(StylesPage, EveryControlHasItsDesignValues)
{
    // The kind decides which checks the switch below applies to each control.
    enum Kind
    {
        List,
        Label,
        Button,
        Preview,
        Popup,
        Box,
        Combo
    };
    struct Row
    {
        const char16_t *name;
        Kind kind;
        QRect rect;
        // Empty for the controls whose kind carries no caption.
        const char16_t *caption; // label and button captions
        const char16_t *helpTag;
    };
    const QString toggle = u"Click here to toggle this option on/off"_s;
    // Rows are listed in the order the page creates its controls; each rectangle is x, y, width
    // and height in window coordinates.
    const Row rows[] = {
        {u"UI_Font_FontList", List, {62, 106, 149, 199}, u"",
            u"Select your default font to prompt with here"},
        {u"UI_Font_FontSize_Label", Label, {334, 138, 47, 20}, u"Size:", u""},
        {u"UI_Font_FG_Color_Btn", Button, {223, 138, 100, 20}, u"Font Color",
            u"Click to select your font color"},
        {u"UI_Font_BG_Color_Btn", Button, {223, 170, 100, 20}, u"BG Color",
            u"Click to select your background color"},
        {u"UI_Font_Preview", Preview, {223, 202, 375, 204}, u"",
            u"This is a preview of how your script(s) will look while prompting"},
        {u"UI_Prompt_Margin_Label", Label, {326, 170, 55, 20}, u"Margin:", u""},
        {u"UI_Prompt_Spacing_Label", Label, {460, 170, 62, 20}, u"Spacing:", u""},
        {u"UI_Font_Defaults_Btn", Button, {500, 106, 85, 20}, u"Defaults",
            u"Click here to return these style settings to their original states"},
        {u"UI_Font_Cue_Color_Btn", Button, {223, 106, 100, 20}, u"Cue Color:",
            u"Click to select your cue/pointer's color"},
        {u"UI_Prompt_Pointer", Popup, {334, 106, 134, 20}, u"", u"Select your type of pointer here"},
        {u"UI_Font_Bold_Option", Box, {62, 317, 149, 16}, u"", u"Click here to toggle this option on/off"},
        {u"UI_Font_Bold_Label", Label, {86, 317, 100, 20}, u"Bold", u""},
        {u"UI_Font_Italic_Option", Box, {62, 345, 149, 16}, u"", u"Click here to toggle this option on/off"},
        {u"UI_Font_Italic_Label", Label, {86, 345, 100, 20}, u"Italic", u""},
        {u"UI_Font_Underline_Option", Box, {62, 373, 149, 16}, u"",
            u"Click here to toggle this option on/off"},
        {u"StaticText1", Label, {86, 373, 100, 20}, u"Underline", u""},
        {u"UI_Prompt_Leading_Label", Label, {460, 138, 62, 20}, u"Leading:", u""},
        {u"UI_Font_FontSize", Combo, {393, 138, 55, 20}, u"",
            u"Select your default font-size for prompting here"},
        {u"UI_Prompt_Margin", Combo, {393, 170, 55, 20}, u"", u"Select your margin-width here"},
        {u"UI_Prompt_Leading", Combo, {532, 138, 47, 20}, u"", u"Select your line-leading here"},
        {u"UI_Prompt_Spacing", Combo, {532, 170, 47, 20}, u"", u"Select your line-spacing here"},
    };
    const QWidget *page = ctl<PagePanel>(u"UI_Tabs"_s)->page(1);
    // Qt keeps a parent's children in the order they were added, so rising indices below prove
    // creation order, and with it which control lies above another.
    const QObjectList created = page->children();
    qsizetype previous = -1;
    for (const Row &row : rows) {
        const QString name = QString::fromUtf16(row.name);
        SCOPED_TRACE(name.toStdString());
        QWidget *widget = ctl<QWidget>(name);
        ASSERT_TRUE(widget);
        EXPECT_EQ(widget->parentWidget(), page);
        EXPECT_EQ(windowRect(widget), row.rect);
        EXPECT_EQ(widget->toolTip(), QString::fromUtf16(row.helpTag));
        EXPECT_TRUE(widget->isVisibleTo(&RE3_UI::instance()));
        EXPECT_TRUE(widget->isEnabled());
        // indexOf gives -1 for a widget that is not a direct child of the page, which then fails
        // the check against the row above.
        const qsizetype order = created.indexOf(widget);
        EXPECT_GT(order, previous) << "created after the row above";
        previous = order;
        switch (row.kind) {
        case List:
            EXPECT_TRUE(qobject_cast<ListBox *>(widget));
            break;
        case Label: {
            auto *label = qobject_cast<StaticText *>(widget);
            ASSERT_TRUE(label);
            EXPECT_EQ(label->text(), QString::fromUtf16(row.caption));
            // A caption is right-aligned when its name ends in "Label", except for the bold and
            // italic captions: "UI_Font_FontSize_Label" is right-aligned, "UI_Font_Bold_Label" is
            // not, and "StaticText1" is not because its name has no such ending.
            const bool rightAligned = name.endsWith(u"Label"_s) && name != u"UI_Font_Bold_Label"_s
                && name != u"UI_Font_Italic_Label"_s;
            EXPECT_EQ(label->alignment().testFlag(Qt::AlignRight), rightAligned);
            break;
        }
        case Button: {
            auto *button = qobject_cast<BevelButton *>(widget);
            ASSERT_TRUE(button);
            EXPECT_EQ(button->caption(), QString::fromUtf16(row.caption));
            // Only the 85-pixel-wide Defaults button takes the small background; the 100-pixel
            // colour buttons take the medium one.
            EXPECT_EQ(button->iconPicture(), row.rect.width() == 85 ? ButtonBG_Small() : ButtonBG_Medium());
            EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
            EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
            break;
        }
        case Preview:
            EXPECT_TRUE(qobject_cast<Canvas *>(widget));
            break;
        case Popup:
            // The pointer menu must be a plain popup: a ComboBox also casts to PopupMenu, as the
            // items lambda below relies on when it reads the combo boxes.
            EXPECT_TRUE(qobject_cast<PopupMenu *>(widget) && !qobject_cast<ComboBox *>(widget));
            break;
        case Box:
            EXPECT_TRUE(qobject_cast<PictureCheckBox *>(widget));
            EXPECT_EQ(widget->cursor().shape(), Qt::PointingHandCursor);
            break;
        case Combo:
            EXPECT_TRUE(qobject_cast<ComboBox *>(widget));
            break;
        }
    }

    // The labels' faces: bold, except the three style captions, which show their style.
    EXPECT_TRUE(ctl<StaticText>(u"UI_Font_Bold_Label"_s)->font().bold());
    EXPECT_TRUE(ctl<StaticText>(u"UI_Font_Italic_Label"_s)->font().italic());
    EXPECT_FALSE(ctl<StaticText>(u"UI_Font_Italic_Label"_s)->font().bold());
    EXPECT_TRUE(ctl<StaticText>(u"StaticText1"_s)->font().underline());
    EXPECT_FALSE(ctl<StaticText>(u"StaticText1"_s)->font().bold());

    // Items of the menus.
    ListBox *fonts = ctl<ListBox>(u"UI_Font_FontList"_s);
    EXPECT_EQ(fonts->columnCount(), 1);
    EXPECT_FALSE(fonts->isHeaderHidden());
    EXPECT_EQ(fonts->headerItem()->text(0), u"Font"_s);
    EXPECT_EQ(fonts->selectionMode(), QAbstractItemView::SingleSelection);
    // Reads every item through the PopupMenu interface, so it serves the pointer menu and the
    // combo boxes alike.
    const auto items = [](const QString &name) {
        QStringList texts;
        const PopupMenu *menu = ctl<PopupMenu>(name);
        for (int i = 0; i < menu->listCount(); ++i)
            texts << menu->list(i);
        return texts;
    };
    EXPECT_EQ(items(u"UI_Prompt_Pointer"_s),
        (QStringList {u"None"_s, u"Full-Outline"_s, u"Arrow"_s, u"Single-Line"_s, u"Moving Full-Outline"_s,
            u"Moving Arrow"_s, u"Moving Single-Line"_s, u"Moving Ball"_s, u"Moving Box"_s}));
    QStringList sizes;
    // Twenty sizes, 10 to 200 in steps of 10.
    for (int size = 10; size <= 200; size += 10)
        sizes << QString::number(size);
    EXPECT_EQ(items(u"UI_Font_FontSize"_s), sizes);
    EXPECT_EQ(items(u"UI_Prompt_Margin"_s),
        (QStringList {u"0"_s, u"2"_s, u"5"_s, u"10"_s, u"20"_s, u"30"_s, u"40"_s, u"50"_s, u"100"_s}));
    EXPECT_EQ(items(u"UI_Prompt_Leading"_s),
        (QStringList {u"0"_s, u"6"_s, u"8"_s, u"10"_s, u"12"_s, u"14"_s, u"18"_s, u"24"_s, u"30"_s, u"36"_s,
            u"48"_s, u"60"_s, u"72"_s}));
    EXPECT_EQ(items(u"UI_Prompt_Spacing"_s), (QStringList {u"1"_s, u"1.5"_s, u"2"_s, u"2.5"_s, u"3"_s}));
    EXPECT_TRUE(ctl<ComboBox>(u"UI_Font_FontSize"_s)->isEditable());
    // With no completer, typing "7" stays "7" instead of being completed inline to a list item
    // such as "70".
    EXPECT_EQ(ctl<ComboBox>(u"UI_Font_FontSize"_s)->completer(), nullptr);
}

// The controls show the settings read at start-up, not their design values.
TEST_F(StylesPage, OpeningShowsTheGlobals)
{
    // spacingText is the text the spacing box should show; pointerItem is the menu row expected
    // selected, -1 where the stored style has no row.
    struct Case
    {
        const char16_t *font;
        qint32 size, margin, leading;
        double spacing;
        qint32 pointer;
        bool bold, italic, underline;
        const char16_t *spacingText;
        int pointerItem;
    };
    const Case cases[] = {
        {u"Liberation Serif", 72, 20, 6, 1.5, 3, true, false, true, u"1.5", 3},
        {u"DejaVu Sans Mono", 100, 0, 0, 1.0, 0, false, true, false, u"1", 0},
        // A settings file edited by hand: a style the menu does not have.
        {u"Liberation Sans", 48, -7, 12, 2.25, 12, false, false, false, u"2.25", -1},
    };
    for (const Case &c : cases) {
        const QString font = QString::fromUtf16(c.font);
        SCOPED_TRACE(font.toStdString());
        setStyle(font, c.size);
        CV_Margin = c.margin;
        CV_Leading = c.leading;
        CV_Spacing = c.spacing;
        CV_Pointer = c.pointer;
        CV_FontBold = c.bold;
        CV_FontItalic = c.italic;
        CV_FontUnderline = c.underline;

        // With the file gone, the final check of each case can prove that building and showing the
        // panel wrote nothing.
        QFile::remove(m_config.filePath(PrefName));
        // A control panel built now, as start-up builds it after reading the settings.
        RE3_UI ui;
        ui.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ui));
        const ListBox *fonts = ctl<ListBox>(u"UI_Font_FontList"_s, ui);
        // Every installed font is listed, one row each, in the order Fonts reports them.
        ASSERT_EQ(fonts->rowCount(), Fonts::count());
        for (int row = 0; row < fonts->rowCount(); ++row)
            EXPECT_EQ(fonts->cell(row, 0), Fonts::name(row));
        ASSERT_GE(fonts->listIndex(), 0);
        EXPECT_EQ(fonts->cell(fonts->listIndex(), 0), font);
        EXPECT_EQ(CV_FontName, font);
        EXPECT_EQ(ctl<ComboBox>(u"UI_Font_FontSize"_s, ui)->text(), QString::number(c.size));
        EXPECT_EQ(ctl<ComboBox>(u"UI_Prompt_Margin"_s, ui)->text(), QString::number(c.margin));
        EXPECT_EQ(ctl<ComboBox>(u"UI_Prompt_Leading"_s, ui)->text(), QString::number(c.leading));
        EXPECT_EQ(ctl<ComboBox>(u"UI_Prompt_Spacing"_s, ui)->text(), QString::fromUtf16(c.spacingText));
        EXPECT_EQ(CV_Spacing, c.spacing);
        EXPECT_EQ(ctl<PopupMenu>(u"UI_Prompt_Pointer"_s, ui)->listIndex(), c.pointerItem);
        EXPECT_EQ(CV_Pointer, c.pointer) << "a style the menu lacks is kept, not replaced by none";
        EXPECT_EQ(ctl<PictureCheckBox>(u"UI_Font_Bold_Option"_s, ui)->backdrop(),
            c.bold ? CheckBoxDown() : CheckBoxUp());
        EXPECT_EQ(ctl<PictureCheckBox>(u"UI_Font_Italic_Option"_s, ui)->backdrop(),
            c.italic ? CheckBoxDown() : CheckBoxUp());
        EXPECT_EQ(ctl<PictureCheckBox>(u"UI_Font_Underline_Option"_s, ui)->backdrop(),
            c.underline ? CheckBoxDown() : CheckBoxUp());
        EXPECT_FALSE(QFile::exists(m_config.filePath(PrefName))) << "showing the settings stores nothing";
        // The selected font is in sight.
        EXPECT_TRUE(
            fonts->viewport()->rect().intersects(fonts->visualItemRect(fonts->selectedItems().value(0))));
        // Hidden before the panel is destroyed at the end of the iteration.
        ui.hide();
    }
}

// Opened before the settings store is bound (as tests and other windows'
// code may build it), the page shows the globals and asks nothing of the store.
TEST_F(StylesPage, OpeningAsksNothingOfTheSettingsStore)
{
    // With the store released, any read or write of settings while the page opens would show up as
    // a dialog message.
    XMLPreferences::release();
    {
        RE3_UI ui;
        ui.open();
        // 20 is the size the fixture's setStyle put in the global.
        EXPECT_EQ(ctl<ComboBox>(u"UI_Font_FontSize"_s, ui)->text(), u"20"_s);
    }
    EXPECT_TRUE(m_dialogs->messages.isEmpty()) << m_dialogs->messages.join(u'|').toStdString();
    m_dialogs->messages.clear();
    // The store is bound again under PrefName for the rest of the test.
    XMLPreferences::InitPrefFile(PrefName);
}

// The font is not installed: no row is selected, the global keeps the name, and nothing is written
// in its place.
TEST_F(StylesPage, AStoredFontThatIsNotInstalledSelectsNoRowAndIsKept)
{
    setStyle(u"Corvel Absent Face"_s, 100);
    RE3_UI ui;
    ui.open();
    EXPECT_EQ(ctl<ListBox>(u"UI_Font_FontList"_s, ui)->listIndex(), -1);
    EXPECT_EQ(CV_FontName, u"Corvel Absent Face"_s);
    EXPECT_TRUE(stored(u"FontName"_s).isNil()) << "the stored name stays what it was";
}

// Typed text: the leading decimal number, else 0; only the leading and the
// spacing have a lower bound, nothing an upper one; the text stays as typed.
TEST_F(StylesPage, TypedNumbersAreStoredAtEachKeystroke)
{
    // Integer boxes store qint32 values and the spacing box a double; each kind is checked through
    // its own global type and stored kind.
    enum Kind
    {
        Integer,
        Real
    };
    struct Case
    {
        const char16_t *box;
        QString typed;
        Kind kind;
        double expected;
    };
    const double largest = std::numeric_limits<double>::max();
    // 400 nines is about 10^400, beyond a double's largest finite value of about 1.8 × 10^308.
    const QString manyDigits = QString(400, u'9');
    // Traced examples: "7.9" in the leading box reads its leading integer, 7; "1e3" reads 1, since
    // the exponent is not taken; " +1.25" accepts the space and the sign; "-5" in the leading box
    // is raised to its lower bound of 0 and "0.2" in the spacing box to 0.5; "99999999999" is
    // above 2147483647 and so becomes the qint32 maximum.
    const Case cases[] = {
        {u"UI_Prompt_Leading", u"-5"_s, Integer, 0},
        {u"UI_Prompt_Spacing", u"0.2"_s, Real, 0.5},
        {u"UI_Font_FontSize", u"250"_s, Integer, 250},
        {u"UI_Prompt_Margin", u""_s, Integer, 0},
        {u"UI_Prompt_Margin", u"-30"_s, Integer, -30},
        {u"UI_Font_FontSize", u"-12"_s, Integer, -12},
        {u"UI_Font_FontSize", u"0"_s, Integer, 0},
        {u"UI_Font_FontSize", u"abc"_s, Integer, 0},
        {u"UI_Font_FontSize", u"64pt"_s, Integer, 64},
        {u"UI_Prompt_Leading", u"7.9"_s, Integer, 7},
        {u"UI_Prompt_Leading", u"x12"_s, Integer, 0},
        {u"UI_Prompt_Spacing", u"2.75x"_s, Real, 2.75},
        {u"UI_Prompt_Spacing", u""_s, Real, 0.5},
        {u"UI_Prompt_Spacing", u"."_s, Real, 0.5},
        {u"UI_Prompt_Spacing", u"2."_s, Real, 2},
        {u"UI_Prompt_Spacing", u" +1.25"_s, Real, 1.25},
        {u"UI_Prompt_Spacing", u"1e3"_s, Real, 1},
        // Beyond any range: the nearest value that can be held, never undefined.
        {u"UI_Font_FontSize", u"99999999999"_s, Integer, std::numeric_limits<qint32>::max()},
        {u"UI_Prompt_Margin", u"99999999999"_s, Integer, std::numeric_limits<qint32>::max()},
        {u"UI_Prompt_Margin", u"-99999999999"_s, Integer, std::numeric_limits<qint32>::min()},
        {u"UI_Prompt_Leading", u"99999999999"_s, Integer, std::numeric_limits<qint32>::max()},
        {u"UI_Prompt_Spacing", manyDigits, Real, largest},
    };
    // Maps each box to its settings key and the address of its global; the void pointer is cast
    // back by the case's kind.
    const QHash<QString, std::pair<QString, const void *>> globals = {
        {u"UI_Font_FontSize"_s, {u"FontSize"_s, &CV_FontSize}},
        {u"UI_Prompt_Margin"_s, {u"Margin"_s, &CV_Margin}},
        {u"UI_Prompt_Leading"_s, {u"Leading"_s, &CV_Leading}},
        {u"UI_Prompt_Spacing"_s, {u"Spacing"_s, &CV_Spacing}},
    };
    for (const Case &c : cases) {
        const QString box = QString::fromUtf16(c.box);
        const QString typed = c.typed;
        // Only the first 20 characters go into the trace, so the 400-digit case keeps its message
        // short.
        SCOPED_TRACE(QString(box + u" <- "_s + typed.left(20)).toStdString());
        typeInto(box, typed);
        EXPECT_EQ(ctl<ComboBox>(box)->text(), typed) << "the text is never corrected";
        // The case's box is always one of the four keys, so the lookup never falls back to the
        // empty default pair.
        const auto [key, global] = globals.value(box);
        const XMLDictionary::Value value = stored(key);
        if (c.kind == Integer) {
            EXPECT_EQ(*static_cast<const qint32 *>(global), qint32(c.expected));
            EXPECT_EQ(value.kind(), XMLDictionary::Kind::Integer);
            EXPECT_EQ(value.toInteger(), qint32(c.expected));
        } else {
            EXPECT_EQ(*static_cast<const double *>(global), c.expected);
            EXPECT_EQ(value.kind(), XMLDictionary::Kind::Real);
            EXPECT_EQ(value.toReal(), c.expected) << "a value the next start reads back";
        }
        // Whatever was typed, the preview still draws.
        const QImage shot = preview();
        EXPECT_EQ(shot.size(), QSize(375, 204));
    }
}

// Clearing the size box and typing 72: stored at every keystroke, the file rewritten each time.
TEST_F(StylesPage, EveryKeystrokeStoresAndAppliesTheSize)
{
    QLineEdit *edit = ctl<ComboBox>(u"UI_Font_FontSize"_s)->lineEdit();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    // The empty box already stored 0 as an integer, before any digit was typed.
    EXPECT_EQ(stored(u"FontSize"_s).toInteger(), 0);
    EXPECT_EQ(stored(u"FontSize"_s).kind(), XMLDictionary::Kind::Integer);
    QTest::keyClick(edit, Qt::Key_7);
    EXPECT_EQ(stored(u"FontSize"_s).toInteger(), 7);
    // The editor field follows at each keystroke too, not only once typing stops.
    EXPECT_EQ(RE3_Edit::instance().Prompt_Edit()->fieldFontSize(), 7);
    QTest::keyClick(edit, Qt::Key_2);
    EXPECT_EQ(stored(u"FontSize"_s).toInteger(), 72);
    EXPECT_EQ(CV_FontSize, 72);
    EXPECT_EQ(RE3_Edit::instance().Prompt_Edit()->fieldFontSize(), 72);
    EXPECT_EQ(RE3_Prompt::instance().graphics().textSize(), 72);

    // A choice from the box's list is a text change too.
    ComboBox *size = ctl<ComboBox>(u"UI_Font_FontSize"_s);
    // The popup is driven by keys on its view: Home goes to the first item, 10, and one Down goes
    // to the second, 20.
    size->showPopup();
    QAbstractItemView *view = size->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    QTest::keyClick(view, Qt::Key_Home);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(size->text(), u"20"_s);
    EXPECT_EQ(stored(u"FontSize"_s).toInteger(), 20);
}

TEST_F(StylesPage, ColourButtonsStoreThePickedColourAndCancelChangesNothing)
{
    struct Case
    {
        const char16_t *button;
        Color *global;
        const char16_t *prompt, *key;
    };
    const Case cases[] = {
        {u"UI_Font_FG_Color_Btn", &CV_FontColor, u"Select a font color", u"FontColor"},
        {u"UI_Font_BG_Color_Btn", &CV_BGColor, u"Select a background color", u"BGColor"},
        {u"UI_Font_Cue_Color_Btn", &CV_CueColor, u"Select a cue/pointer color", u"CueColor"},
    };
    for (const Case &c : cases) {
        const QString key = QString::fromUtf16(c.key);
        SCOPED_TRACE(key.toStdString());
        const Color before = *c.global;
        // Earlier prompts are cleared so the check below sees only the titles this click asks for.
        m_dialogs->colorPrompts.clear();
        // The next colour picker returns as cancelled.
        m_dialogs->answerCancel();
        clickButton(QString::fromUtf16(c.button));
        // Exactly one picker was opened, with this button's title.
        EXPECT_EQ(m_dialogs->colorPrompts, QStringList {QString::fromUtf16(c.prompt)});
        EXPECT_EQ(*c.global, before);
        EXPECT_TRUE(stored(key).isNil()) << "a cancelled picker stores nothing";

        const Color picked = Color::RGB(12, 34, 56);
        m_dialogs->answer(picked);
        clickButton(QString::fromUtf16(c.button));
        EXPECT_EQ(*c.global, picked);
        EXPECT_EQ(stored(key).kind(), XMLDictionary::Kind::Colour);
        EXPECT_EQ(stored(key).toColor(), picked);
        *c.global = before;
    }
    // The font and background colours reach the editor field and its swatch.
    m_dialogs->answer(Color::RGB(200, 10, 10));
    clickButton(u"UI_Font_FG_Color_Btn"_s);
    m_dialogs->answer(Color::RGB(10, 200, 10));
    clickButton(u"UI_Font_BG_Color_Btn"_s);
    const StyledTextField *field = RE3_Edit::instance().Prompt_Edit();
    EXPECT_EQ(field->fieldTextColor(), Color::RGB(200, 10, 10));
    EXPECT_EQ(field->fieldBackgroundColor(), Color::RGB(10, 200, 10));
    // The pixel at (5, 5) of that editor button's icon shows the font colour, not the background
    // colour.
    EXPECT_EQ(RE3_Edit::instance().button(u"Edit_NoColor_Btn"_s)->iconPicture()->pixel(5, 5),
        Color::RGB(200, 10, 10));
}

TEST_F(StylesPage, PointerPopupStoresTheChosenStyle)
{
    PopupMenu *pointer = ctl<PopupMenu>(u"UI_Prompt_Pointer"_s);
    // The order moves the choice both down and up and includes the first row, 0, and the last, 8;
    // row 5, for example, is Home then five Downs, "Moving Full-Outline".
    for (const int item : {5, 0, 8, 1}) {
        SCOPED_TRACE(item);
        QTest::mouseClick(pointer, Qt::LeftButton, {}, pointer->rect().center());
        QAbstractItemView *view = pointer->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
        QTest::keyClick(view, Qt::Key_Home);
        for (int i = 0; i < item; ++i)
            QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(pointer->listIndex(), item);
        EXPECT_EQ(CV_Pointer, item);
        EXPECT_EQ(stored(u"Pointer"_s).kind(), XMLDictionary::Kind::Integer);
        EXPECT_EQ(stored(u"Pointer"_s).toInteger(), item);
    }
}

// A click on the box or on its caption toggles; a press inside released outside does nothing.
TEST_F(StylesPage, StyleBoxesToggleStoreAndApply)
{
    struct Case
    {
        const char16_t *box;
        bool *global;
        const char16_t *key;
        // The box's top edge in window coordinates, as in the design table; each box is 16 pixels
        // high.
        int top;
        // The editor field getter that must follow this style.
        bool (StyledTextField::*field)() const;
    };
    const Case cases[] = {
        {u"UI_Font_Bold_Option", &CV_FontBold, u"FontBold", 317, &StyledTextField::fieldBold},
        {u"UI_Font_Italic_Option", &CV_FontItalic, u"FontItalic", 345, &StyledTextField::fieldItalic},
        {u"UI_Font_Underline_Option", &CV_FontUnderline, u"FontUnderline", 373,
            &StyledTextField::fieldUnderline},
    };
    RE3_UI &ui = RE3_UI::instance();
    for (const Case &c : cases) {
        const QString key = QString::fromUtf16(c.key);
        SCOPED_TRACE(key.toStdString());
        PictureCheckBox *box = ctl<PictureCheckBox>(QString::fromUtf16(c.box));
        // setStyle left every style off, so the first real click must switch it on.
        ASSERT_FALSE(*c.global);

        // Pressed on the box, released below it.
        QTest::mousePress(ui.windowHandle(), Qt::LeftButton, {}, QPoint(67, c.top + 8));
        QTest::mouseRelease(ui.windowHandle(), Qt::LeftButton, {}, QPoint(67, c.top + 30));
        QApplication::processEvents();
        EXPECT_FALSE(*c.global);
        EXPECT_TRUE(stored(key).isNil());

        // x 67 is inside the box (62 to 210) but left of the caption, which starts at x 86.
        clickInWindow(ui, QPoint(67, c.top + 8)); // the picture
        EXPECT_TRUE(*c.global);
        EXPECT_EQ(box->backdrop(), CheckBoxDown());
        EXPECT_EQ(stored(key).kind(), XMLDictionary::Kind::Boolean);
        EXPECT_TRUE(stored(key).toBoolean());
        EXPECT_TRUE((RE3_Edit::instance().Prompt_Edit()->*c.field)());

        // x 100 is inside the caption (86 to 185), which lies above the box because it is created
        // later, and this click must still toggle it.
        clickInWindow(ui, QPoint(100, c.top + 8)); // the caption over the box
        EXPECT_FALSE(*c.global);
        EXPECT_EQ(box->backdrop(), CheckBoxUp());
        EXPECT_FALSE(stored(key).toBoolean());
        EXPECT_FALSE((RE3_Edit::instance().Prompt_Edit()->*c.field)());
    }
    // Bold reaches the prompt surface.
    clickInWindow(ui, QPoint(67, 317 + 8));
    EXPECT_TRUE(RE3_Prompt::instance().graphics().bold());
    // A second click turns bold off again, so the test ends with every style off.
    clickInWindow(ui, QPoint(67, 317 + 8));
}

// The operator can change the font but never leave the list without one.
TEST_F(StylesPage, TheFontListKeepsItsSelection)
{
    clickFont(u"DejaVu Serif"_s);
    EXPECT_EQ(CV_FontName, u"DejaVu Serif"_s);
    EXPECT_EQ(stored(u"FontName"_s).toText(), u"DejaVu Serif"_s);
    // In a standard single-selection view a Control-click on the selected row clears the
    // selection; the list must keep it.
    clickFont(u"DejaVu Serif"_s, Qt::ControlModifier);
    ListBox *fonts = ctl<ListBox>(u"UI_Font_FontList"_s);
    ASSERT_GE(fonts->listIndex(), 0) << "Control-click does not clear the choice";
    EXPECT_EQ(fonts->cell(fonts->listIndex(), 0), u"DejaVu Serif"_s);
    // Keys move the choice, and each move stores it.
    fonts->setFocus();
    // The check uses whatever row is selected after the move, so it holds even if that row does
    // not change.
    QTest::keyClick(fonts, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(CV_FontName, fonts->cell(fonts->listIndex(), 0));
    EXPECT_EQ(stored(u"FontName"_s).toText(), CV_FontName);
    EXPECT_EQ(RE3_Edit::instance().Prompt_Edit()->fieldFontName(), CV_FontName);
}

// Choosing the Styles tab gives the font list the keyboard focus.
TEST_F(StylesPage, TheStylesTabFocusesTheFontList)
{
    RE3_UI &ui = RE3_UI::instance();
    // Clicks another tab, 104 pixels to the left of Styles, so choosing Styles again is a real tab
    // change.
    clickInWindow(ui, QPoint(112 + 52, 35 + 18));
    ui.activateWindow();
    // Focus is placed elsewhere programmatically, despite the button's NoFocus policy, so the
    // check below proves the tab moved it.
    ctl<BevelButton>(u"UI_Font_Defaults_Btn"_s)->setFocus();
    clickInWindow(ui, QPoint(216 + 52, 35 + 18));
    EXPECT_EQ(ui.focusWidget(), ctl<ListBox>(u"UI_Font_FontList"_s));
}

// Lines one step (text height x spacing + leading) apart, from the first
// baseline at the text height until the baseline has passed the bottom by a step.
TEST_F(StylesPage, PreviewDrawsLinesAtTheirBaselines)
{
    struct Case
    {
        double spacing;
        qint32 leading, margin;
    };
    const Case cases[] = {{1.0, 0, 0}, {1.5, 0, 40}, {1.5, 7, 5}, {0.5, 0, 0}, {3.0, 30, 100}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.spacing << " / " << c.leading << " / " << c.margin);
        typeInto(u"UI_Prompt_Spacing"_s, QString::number(c.spacing));
        typeInto(u"UI_Prompt_Leading"_s, QString::number(c.leading));
        typeInto(u"UI_Prompt_Margin"_s, QString::number(c.margin));
        const QImage shot = preview();
        const int th = textHeight();
        // For example, a text height of 23 with spacing 1.5 and leading 7 gives a step of 41.5 and
        // baselines 23, 64, 106, 147, 189 and 230; the loop stops at 272, since y must stay below
        // 204 + 41.5.
        const double step = th * c.spacing + c.leading;
        QList<int> baselines;
        // Each baseline is truncated to whole pixels: 64.5 becomes 64.
        for (double y = th; y < 204 + step; y += step)
            baselines << int(y);
        // Only the lines whose ink starts inside the canvas show (capitals and
        // ascenders reach above half the text height); at spacing 0.5 they overlap.
        const QList<Band> found = bands(shot, 0);
        // At spacing 0.5 each line overlaps the next, so the ink merges into one band that runs to
        // the last row, 203.
        if (c.spacing < 1.0) {
            ASSERT_EQ(found.size(), 1);
            EXPECT_EQ(found[0].bottom, 203);
            continue;
        }
        QList<int> visible;
        for (int baseline : baselines) {
            // Continuing the example, 230 − 11 = 219 is not inside the canvas, so five of the six
            // lines count as visible.
            if (baseline - th / 2 < 204)
                visible << baseline;
        }
        ASSERT_EQ(found.size(), visible.size());
        for (qsizetype i = 0; i < found.size(); ++i) {
            SCOPED_TRACE(visible[i]);
            // "Liberation Sans" has no descenders: the ink ends at the baseline.
            if (visible[i] < 204) {
                EXPECT_GE(found[i].bottom, visible[i] - 1);
                EXPECT_LE(found[i].bottom, visible[i]);
            }
            // No line's ink may start more than one text height above its baseline.
            EXPECT_GE(found[i].top, visible[i] - th);
        }
        // The text starts at the margin: nothing left of it.
        if (c.margin > 0) {
            // The columns left of the margin, copied out on their own, hold no ink.
            EXPECT_TRUE(bands(shot.copy(0, 0, c.margin, 204), 0).isEmpty());
        }
        // With pointer 0, "None", the top-right corner holds no pointer and stays background.
        EXPECT_EQ(at(shot, 374, 0), CV_BGColor);
    }
    // Puts the three boxes back to the fixture's values through the page, so the globals and the
    // file match them again.
    typeInto(u"UI_Prompt_Spacing"_s, u"1"_s);
    typeInto(u"UI_Prompt_Leading"_s, u"0"_s);
    typeInto(u"UI_Prompt_Margin"_s, u"0"_s);
}

// A step that would not move on (a negative leading from a hand-edited
// settings file: step 0, or back up the canvas) draws the first line once
// instead of looping for ever.
TEST_F(StylesPage, PreviewWithAStepThatDoesNotMoveOnDrawsOneLine)
{
    // A leading of minus the text height gives a step of exactly 0 at spacing 1; ten pixels more
    // gives a negative step.
    for (const qint32 leading : {-textHeight(), -textHeight() - 10}) {
        SCOPED_TRACE(leading);
        CV_Leading = leading;
        // The globals were changed without the page, so the style is applied directly to make the
        // preview redraw.
        FUNCTIONS::UpdateFont();
        const QImage shot = preview();
        const QList<Band> found = bands(shot, 0);
        ASSERT_EQ(found.size(), 1);
        // The one line drawn ends no lower than the first baseline, which lies at the text height.
        EXPECT_LE(found[0].bottom, textHeight());
    }
    CV_Leading = 0;
}

// Each pointer style in the cue colour; the moving styles look like their still twins.
TEST_F(StylesPage, PreviewDrawsThePointerStyle)
{
    // A 150-pixel margin keeps the text off the pointer's left-hand shapes.
    typeInto(u"UI_Prompt_Margin"_s, u"150"_s); // text clear of the pointer's corner
    const int th = textHeight();
    // Above 8 pixels, probes such as th / 4 + 1 and th / 2 fall on distinct pixels from the edge
    // probes.
    ASSERT_GT(th, 8);
    struct Probe
    {
        int x, y;
        bool cue;
    };
    const int w = 375;
    // The outline frames the first line across the full width, rows 0 to th − 1; a pixel inside it
    // and one below it are not in cue colour.
    const QList<Probe> outline = {{0, 0, true}, {w - 1, 0, true}, {0, th - 1, true}, {w - 1, th - 1, true},
        {0, th / 2, true}, {w - 1, th / 2, true}, {5, th / 2, false}, {0, th + 1, false}};
    const QList<Probe> triangle = {
        {0, 0, true}, {1, 1, true}, {th / 4 + 1, 0, false}, {th / 4, th / 4, false}, {0, th / 4 + 1, false}};
    // The single line lies on row th across the full width, with no cue colour on the rows above
    // and below.
    const QList<Probe> line = {{0, th, true}, {w / 2, th, true}, {w - 1, th, true}, {0, th - 1, false},
        {0, th + 1, false}, {0, 0, false}};
    // The ball touches the top at (th / 2, 0), the left at (0, th / 2) and the right at (th − 1,
    // th / 2); its corner and its centre are not cue colour.
    const QList<Probe> ball = {
        {th / 2, 0, true}, {0, th / 2, true}, {th - 1, th / 2, true}, {0, 0, false}, {th / 2, th / 2, false}};
    const QList<Probe> square = {{0, 0, true}, {th - 1, 0, true}, {0, th - 1, true}, {th - 1, th - 1, true},
        {th, 0, false}, {th / 2, th / 2, false}};
    const QList<Probe> none = {{0, 0, false}, {0, th, false}, {w - 1, 0, false}};
    // Indexed by style: the moving styles 4 to 6 reuse the probes of their still twins 1 to 3.
    const QList<Probe> shapes[] = {none, outline, triangle, line, outline, triangle, line, ball, square};
    PopupMenu *pointer = ctl<PopupMenu>(u"UI_Prompt_Pointer"_s);
    for (int style = 0; style <= 8; ++style) {
        SCOPED_TRACE(style);
        // The index is set directly, not through a click, and the preview must still redraw with
        // the new style.
        pointer->setListIndex(style);
        const QImage shot = preview();
        for (const Probe &p : shapes[style]) {
            SCOPED_TRACE(testing::Message() << p.x << ',' << p.y);
            EXPECT_EQ(at(shot, p.x, p.y) == CV_CueColor, p.cue);
        }
    }
    pointer->setListIndex(0);
    typeInto(u"UI_Prompt_Margin"_s, u"0"_s);
}

// The main road: a font, size 60 and a font colour chosen on the page.
TEST_F(StylesPage, ChosenStyleReachesPreviewSettingsAndEditor)
{
    const QImage before = preview();
    const Color red = Color::RGB(255, 40, 0);
    clickFont(u"DejaVu Serif"_s);
    typeInto(u"UI_Font_FontSize"_s, u"60"_s);
    m_dialogs->answer(red);
    clickButton(u"UI_Font_FG_Color_Btn"_s);

    // The preview was drawn anew in the style: red ink, lines of the new height.
    const QImage after = preview();
    EXPECT_NE(after, before);
    int redPixels = 0;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x)
            redPixels += at(after, x, y) == red;
    }
    EXPECT_GT(redPixels, 500);
    const QList<Band> lines = bands(after, 0);
    ASSERT_FALSE(lines.isEmpty());
    // The first band spans more than 35 rows, which the 20-pixel size of the fixture does not
    // reach.
    EXPECT_GT(lines[0].bottom - lines[0].top, 35) << "a 60-pixel face";

    EXPECT_EQ(stored(u"FontName"_s).toText(), u"DejaVu Serif"_s);
    EXPECT_EQ(stored(u"FontSize"_s).toInteger(), 60);
    EXPECT_EQ(stored(u"FontColor"_s).toColor(), red);

    const StyledTextField *field = RE3_Edit::instance().Prompt_Edit();
    EXPECT_EQ(field->fieldFontName(), u"DejaVu Serif"_s);
    EXPECT_EQ(field->fieldFontSize(), 60);
    EXPECT_EQ(field->fieldTextColor(), red);
    EXPECT_EQ(RE3_Prompt::instance().graphics().textFont(), u"DejaVu Serif"_s);
    EXPECT_EQ(RE3_Prompt::instance().graphics().textSize(), 60);

    // Start opens a script in that style, and its slides are drawn in it.
    QFile script(file(u"road.txt"_s));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("Styled all the way\n");
    script.close();
    setRows({script.fileName()}, 0);
    // The Start button lies at (11, 22); the offset (44, 31) clicks at (55, 53).
    clickInWindow(RE3_UI::instance(), QPoint(11 + 44, 22 + 31)); // the Start button
    QApplication::processEvents();
    RE3_Edit &edit = RE3_Edit::instance();
    ASSERT_TRUE(edit.isVisible());
    ASSERT_EQ(edit.Prompt_Edit()->text().trimmed(), u"Styled all the way"_s);
    FUNCTIONS::ShowPrompt();
    QApplication::processEvents();
    ASSERT_GE(CV_NumSlides, 1);
    // The first slide the prompt built, scanned like the preview.
    const QImage slide = CV_Prompt_Slides[0]->image();
    int slideRed = 0;
    int slideBlue = 0;
    for (int y = 0; y < slide.height(); ++y) {
        for (int x = 0; x < slide.width(); ++x) {
            slideRed += at(slide, x, y) == red;
            slideBlue += at(slide, x, y) == Color::RGB(0, 0, 255);
        }
    }
    EXPECT_GT(slideRed, 500) << "the text in the chosen colour";
    // Pure blue, the fixture's background, must cover more than half of the slide.
    EXPECT_GT(slideBlue, slide.width() * slide.height() / 2) << "on the background colour";
    const QList<Band> ink = bands(slide, 0);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink[0].bottom - ink[0].top, 35) << "a 60-pixel face";
    // Back to the editor, with the size box returned to 20 so the globals and the file hold the
    // fixture's size again.
    FUNCTIONS::ShowEdit();
    QApplication::processEvents();
    typeInto(u"UI_Font_FontSize"_s, u"20"_s);
}

// A face of the family "Arial", which no test machine has: DejaVu Sans with
// its family renamed (the names padded with NULs to their old length).
class InstalledArial
{
public:
    InstalledArial()
    {
        // If the file cannot be read, m_id stays -1 and ok() reports false, which the test
        // asserts.
        QFile source(u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"_s);
        if (!source.open(QIODevice::ReadOnly))
            return;
        QByteArray font = source.readAll();
        const QString from = u"DejaVu Sans"_s;
        QByteArray utf16From, utf16To;
        // The UTF-16 big-endian copy of the family name: high byte first, then low byte.
        for (const QChar c : from)
            utf16From.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        for (const QChar c : u"Arial"_s)
            utf16To.append(char(0)).append(char(c.unicode()));
        // The new name is padded with NUL bytes to the old length: 11 characters make 22 bytes, so
        // the 10 bytes of the new name take 12 NULs, and its single-byte copy takes 6; every table
        // length and offset stays valid.
        utf16To.append(QByteArray(utf16From.size() - utf16To.size(), '\0'));
        QByteArray latinTo = "Arial";
        latinTo.append(QByteArray(from.size() - latinTo.size(), '\0'));
        // QByteArray::replace changes every occurrence, so each name record holding the family is
        // renamed.
        font.replace(utf16From, utf16To);
        font.replace(from.toLatin1(), latinTo);
        // Registration gives -1 when the data is not accepted as a font.
        m_id = QFontDatabase::addApplicationFontFromData(font);
    }
    ~InstalledArial()
    {
        // Only a font that was registered is removed, so a failed construction leaves nothing to
        // undo.
        if (m_id >= 0)
            QFontDatabase::removeApplicationFont(m_id);
    }
    // Registered, and read back under the new family, not the old one.
    bool ok() const { return m_id >= 0 && QFontDatabase::applicationFontFamilies(m_id).contains(u"Arial"_s); }

private:
    int m_id = -1;
};

// Defaults returns every style setting to the value a first start takes, the
// font "Arial" too: where it is not installed, its name is stored all the same
// (as text, the kind the start reads) and the list shows no font chosen.
TEST_F(StylesPage, DefaultsRestoresEverySetting)
{
    for (const bool arial : {false, true}) {
        SCOPED_TRACE(arial ? "with Arial" : "without Arial");
        // Constructed only in the second pass; leaving the loop body destroys it, which removes
        // the font before the next pass would start.
        std::optional<InstalledArial> installed;
        if (arial) {
            installed.emplace();
            ASSERT_TRUE(installed->ok());
        }
        // Every setting starts away from its default, so each check below proves the button
        // changed it.
        setStyle(u"Liberation Serif"_s, 72);
        CV_FontBold = CV_FontItalic = CV_FontUnderline = true;
        CV_FontColor = Color::RGB(1, 2, 3);
        CV_BGColor = Color::RGB(4, 5, 6);
        CV_CueColor = Color::RGB(7, 8, 9);
        CV_Margin = 30;
        CV_Leading = 12;
        CV_Spacing = 2.5;
        CV_Pointer = 7;

        // A panel built now lists the fonts installed now.
        RE3_UI ui;
        ui.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ui));
        // Goes to the Styles page directly, without a tab click.
        ctl<PagePanel>(u"UI_Tabs"_s, ui)->setValue(1);
        BevelButton *defaults = ctl<BevelButton>(u"UI_Font_Defaults_Btn"_s, ui);
        QTest::mouseClick(defaults, Qt::LeftButton, {}, defaults->rect().center());
        QApplication::processEvents();
        EXPECT_TRUE(m_dialogs->confirmations.isEmpty()) << "no question asked";

        const QString font = u"Arial"_s;
        const ListBox *fonts = ctl<ListBox>(u"UI_Font_FontList"_s, ui);
        EXPECT_EQ(fonts->holdsCell(0, u"Arial"_s), arial);
        if (arial) {
            ASSERT_GE(fonts->listIndex(), 0);
            EXPECT_EQ(fonts->cell(fonts->listIndex(), 0), font);
        } else {
            EXPECT_EQ(fonts->listIndex(), -1);
        }
        // The global takes the name even when no row holds it.
        EXPECT_EQ(CV_FontName, font);
        EXPECT_EQ(stored(u"FontName"_s).kind(), XMLDictionary::Kind::Text);
        EXPECT_EQ(stored(u"FontName"_s).toText(), font);
        EXPECT_EQ(ctl<ComboBox>(u"UI_Font_FontSize"_s, ui)->text(), u"100"_s);
        EXPECT_EQ(ctl<ComboBox>(u"UI_Prompt_Margin"_s, ui)->text(), u"0"_s);
        EXPECT_EQ(ctl<ComboBox>(u"UI_Prompt_Leading"_s, ui)->text(), u"0"_s);
        EXPECT_EQ(ctl<ComboBox>(u"UI_Prompt_Spacing"_s, ui)->text(), u"1"_s);
        for (const char16_t *box :
            {u"UI_Font_Bold_Option", u"UI_Font_Italic_Option", u"UI_Font_Underline_Option"})
            EXPECT_EQ(ctl<PictureCheckBox>(QString::fromUtf16(box), ui)->backdrop(), CheckBoxUp());
        // Pointer 1, the default, is the menu's "Full-Outline" item.
        EXPECT_EQ(ctl<PopupMenu>(u"UI_Prompt_Pointer"_s, ui)->text(), u"Full-Outline"_s);

        EXPECT_EQ(stored(u"FontSize"_s).toInteger(), 100);
        EXPECT_EQ(stored(u"Margin"_s).toInteger(), 0);
        EXPECT_EQ(stored(u"Leading"_s).toInteger(), 0);
        EXPECT_EQ(stored(u"Spacing"_s).kind(), XMLDictionary::Kind::Real);
        EXPECT_EQ(stored(u"Spacing"_s).toReal(), 1.0);
        for (const char16_t *key : {u"FontBold", u"FontItalic", u"FontUnderline"}) {
            EXPECT_EQ(stored(QString::fromUtf16(key)).kind(), XMLDictionary::Kind::Boolean);
            EXPECT_FALSE(stored(QString::fromUtf16(key)).toBoolean());
        }
        EXPECT_EQ(stored(u"FontColor"_s).toColor(), Color::RGB(255, 255, 255));
        EXPECT_EQ(stored(u"BGColor"_s).toColor(), Color::RGB(0, 0, 255));
        EXPECT_EQ(stored(u"CueColor"_s).toColor(), Color::RGB(0, 200, 255));
        EXPECT_EQ(stored(u"Pointer"_s).toInteger(), 1);
        EXPECT_FALSE(CV_FontBold || CV_FontItalic || CV_FontUnderline);
        EXPECT_EQ(CV_FontSize, 100);
        EXPECT_EQ(CV_Spacing, 1.0);
        EXPECT_EQ(CV_Pointer, 1);

        // Everything reached the editor field and the preview (the one
        // that the style application redraws: the program's control panel's).
        const StyledTextField *field = RE3_Edit::instance().Prompt_Edit();
        EXPECT_EQ(field->fieldFontName(), font);
        EXPECT_EQ(field->fieldFontSize(), 100);
        EXPECT_FALSE(field->fieldBold());
        EXPECT_EQ(field->fieldBackgroundColor(), Color::RGB(0, 0, 255));
        // The shot is of the program's single panel preview, which the style application redraws,
        // not this local panel's.
        const QImage shot = preview();
        // Row 0 at x 200 is the full outline's top edge in cue colour; (200, 150) shows the blue
        // background.
        EXPECT_EQ(at(shot, 200, 0), Color::RGB(0, 200, 255)) << "the full outline";
        EXPECT_EQ(at(shot, 200, 150), Color::RGB(0, 0, 255));
        // Hidden before the local panel is destroyed at the end of the pass.
        ui.hide();
    }
}

} // namespace
