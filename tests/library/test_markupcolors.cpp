// The markup-colour window on the real editor, driven by clicks: the colour
// picker (answered by the test, and once Qt's own), the swatches of the window
// and of the editor's colour toggles, the settings file, Defaults and OK.

#include "../support/modalguard.h"
#include "core/swatchicon.h"
#include "library/libraryfunctions.h"
#include "library/re3_markupcolors.h"
#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/controlbase.h"
#include "platform/qtdialogs.h"
#include "platform/styledtextfield.h"
#include "scriptlistfixture.h"

#include <QColorDialog>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The swatch checks expect this colour on each canvas's one-pixel frame, so it must differ from
// every colour a test puts inside a swatch.
constexpr Color Background(0x102030);
// Colours 1 to 4 in order; SetUp puts them into the globals, and the Defaults button is expected
// to bring them back.
const Color Defaults[4]
    = {Color::RGB(255, 0, 0), Color::RGB(0, 255, 0), Color::RGB(0, 0, 0), Color::RGB(255, 255, 0)};
// Default handed to GetPrefColor in stored(), so a key absent from the file reads back as this
// value; no test stores it.
constexpr Color NotStored(0x010203);

Color pixel(const QImage &image, int x, int y)
{
    // Masking with 0xFFFFFF drops the alpha byte of the QRgb, leaving the 24-bit RGB that Color
    // values are compared by.
    return Color(image.pixel(x, y) & 0xFFFFFFu);
}

// Builds on the script-list fixture's fresh settings folder and answered dialogs, adding the
// editor on screen and known markup colours.
class MarkupColorsTest : public ScriptListTest
{
protected:
    void SetUp() override
    {
        // The base runs first so that the settings file and globals are reset before the colours
        // are set over them.
        ScriptListTest::SetUp();
        // A window left by an earlier test is closed, so each test's openFromEditor works on the
        // window its own click brings up.
        if (RE3_MarkupColors *old = RE3_MarkupColors::existing())
            old->close();
        VARS::CV_BGColor = Background;
        // As start-up leaves them on a first run.
        for (int number = 1; number <= 4; ++number)
            *global(number) = Defaults[number - 1];
        RE3_Edit &editor = RE3_Edit::instance();
        // The editor must be on screen: openFromEditor clicks its Set Colors button and
        // editorSwatch grabs its toggles.
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }

    void TearDown() override
    {
        // Closed before the base TearDown, which closes the editor and releases the settings
        // store.
        if (RE3_MarkupColors *window = RE3_MarkupColors::existing())
            window->close();
        ScriptListTest::TearDown();
    }

    // The window as the operator brings it up: the editor's Set Colors button.
    static RE3_MarkupColors &openFromEditor()
    {
        QTest::mouseClick(RE3_Edit::instance().button(u"Edit_SetColors_Btn"_s), Qt::LeftButton);
        // Lets the click's handler run before existing() is asked for the window.
        QApplication::processEvents();
        RE3_MarkupColors *window = RE3_MarkupColors::existing();
        EXPECT_TRUE(window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return *window;
    }

    static void click(RE3_MarkupColors &window, const QString &name)
    {
        // A missing button ends this helper with a failure that names it, and the click is
        // skipped.
        BevelButton *button = window.control<BevelButton>(name);
        ASSERT_TRUE(button) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }

    static Color *global(int number)
    {
        // Number 1 to 4 maps to index number - 1, so callers pass only 1 to 4.
        Color *globals[] = {
            &VARS::CV_MarkupColor1, &VARS::CV_MarkupColor2, &VARS::CV_MarkupColor3, &VARS::CV_MarkupColor4};
        return globals[number - 1];
    }

    // For example key(3) gives "MarkupColor3".
    static QString key(int number) { return u"MarkupColor"_s + QString::number(number); }

    static Color stored(int number)
    {
        // Reads the file on disk through reread, so this checks what a later start would see, not
        // only the live store.
        return reread([&] { return XMLPreferences::GetPrefColor(key(number), NotStored); });
    }

    // The swatch canvas as shown: `color` over its whole size inside a one-pixel frame of the background
    // colour.
    static void expectSwatch(RE3_MarkupColors &window, int number, Color color)
    {
        SCOPED_TRACE(number);
        Canvas *canvas = window.Markup_ColorCanvas(number);
        ASSERT_TRUE(canvas);
        // Swatch 1 is 50 wide and the others 49, as in the rects WindowDesign checks.
        EXPECT_EQ(canvas->size(), QSize(number == 1 ? 50 : 49, 50));
        const QImage shown = canvas->grab().toImage();
        const int w = canvas->width();
        const int h = canvas->height();
        // Four corners and four edge midpoints; for a 50 by 50 canvas the midpoints are (25,0),
        // (0,25), (49,25) and (25,49).
        for (const QPoint edge : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1),
                 QPoint(w / 2, 0), QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, h - 1)})
            EXPECT_EQ(pixel(shown, edge.x(), edge.y()), Background) << edge.x() << "," << edge.y();
        // One pixel in from two corners plus the centre: (1,1), (48,48) and (25,25) for a 50 by 50
        // canvas.
        for (const QPoint inside : {QPoint(1, 1), QPoint(w - 2, h - 2), QPoint(w / 2, h / 2)})
            EXPECT_EQ(pixel(shown, inside.x(), inside.y()), color) << inside.x() << "," << inside.y();
    }

    // The editor's colour toggle as shown: its centre is the colour.
    static Color editorSwatch(int number)
    {
        // The name is built from the number, so 2 gives "Edit_Color2_Btn".
        BevelButton *toggle = RE3_Edit::instance().button(u"Edit_Color%1_Btn"_s.arg(number));
        const QImage shown = toggle->grab().toImage();
        return pixel(shown, shown.width() / 2, shown.height() / 2);
    }
};

TEST_F(MarkupColorsTest, WindowDesign)
{
    RE3_MarkupColors &window = openFromEditor();
    EXPECT_EQ(window.frameKind(), Window::MovableModal);
    EXPECT_TRUE(window.hasCloseBox());
    EXPECT_FALSE(window.isResizable());
    // Each button's name, rect in window coordinates as x, y, width and height, caption and
    // tooltip.
    const struct
    {
        const char16_t *name;
        QRect rect;
        const char16_t *caption;
        const char16_t *helpTag;
    } buttons[] = {
        {u"Markup_Defaults_Btn", {81, 14, 100, 22}, u"Defaults",
            u"Click here to restore the default color options"},
        {u"Markup_Color_Btn1", {20, 73, 150, 22}, u"Set Color #1", u"Click here to set this color"},
        {u"Markup_Color_Btn2", {20, 135, 150, 22}, u"Set Color #2", u"Click here to set this color"},
        {u"Markup_Color_Btn3", {20, 197, 150, 22}, u"Set Color #3", u"Click here to set this color"},
        {u"Markup_Color_Btn4", {20, 259, 150, 22}, u"Set Color #4", u"Click here to set this color"},
        {u"Markup_OK_Btn", {56, 328, 150, 22}, u"OK", u"Click here to close this window"},
    };
    for (const auto &b : buttons) {
        const QString name = QString::fromUtf16(b.name);
        SCOPED_TRACE(name.toStdString());
        BevelButton *button = window.control<BevelButton>(name);
        ASSERT_TRUE(button);
        EXPECT_EQ(windowRect(button), b.rect);
        EXPECT_EQ(button->caption(), QString::fromUtf16(b.caption));
        EXPECT_EQ(button->toolTip(), QString::fromUtf16(b.helpTag));
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
        EXPECT_TRUE(button->font().bold());
    }
    const QRect swatches[] = {{192, 59, 50, 50}, {192, 121, 49, 50}, {192, 183, 49, 50}, {192, 245, 49, 50}};
    for (int number = 1; number <= 4; ++number)
        EXPECT_EQ(windowRect(window.Markup_ColorCanvas(number)), swatches[number - 1]) << number;
}

TEST_F(MarkupColorsTest, SetColorEachOfTheFourThroughThePicker)
{
    RE3_MarkupColors &window = openFromEditor();
    for (int number = 1; number <= 4; ++number) {
        SCOPED_TRACE(number);
        // Gives a colour unlike every default: number 1 gives RGB(10,200,254), number 4 gives
        // RGB(40,200,251).
        const Color chosen = Color::RGB(10 * number, 200, 255 - number);
        // The answer is queued before the click, because the picker is asked for inside the
        // click's handler.
        m_dialogs->answer(chosen);
        click(window, u"Markup_Color_Btn"_s + QString::number(number));

        // Prompts are recorded in order; value() gives an empty string when there is no such
        // prompt, so a missing prompt fails here.
        EXPECT_EQ(m_dialogs->colorPrompts.value(number - 1), u"Define Color #"_s + QString::number(number));
        EXPECT_EQ(*global(number), chosen);
        EXPECT_EQ(stored(number), chosen);
        expectSwatch(window, number, chosen);
        EXPECT_EQ(editorSwatch(number), chosen);
        // The other colours stay as they were.
        for (int other = number + 1; other <= 4; ++other)
            EXPECT_EQ(*global(other), Defaults[other - 1]);
    }
}

TEST_F(MarkupColorsTest, CancelledPickerStoresNothingAndKeepsTheColour)
{
    RE3_MarkupColors &window = openFromEditor();
    m_dialogs->answerCancel();
    click(window, u"Markup_Color_Btn2"_s);
    EXPECT_EQ(m_dialogs->colorPrompts, QStringList {u"Define Color #2"_s});
    EXPECT_EQ(VARS::CV_MarkupColor2, Defaults[1]);
    // The settings folder starts empty, so no file on disk means the cancel wrote nothing.
    EXPECT_FALSE(QFile::exists(XMLPreferences::prefFile->absolutePath())) << "nothing was written";
    expectSwatch(window, 2, Defaults[1]);

    // Confirmed with the colour unchanged: stored all the same.
    m_dialogs->answer(Defaults[1]);
    // The picker confirmed with the same colour still leads to a write.
    click(window, u"Markup_Color_Btn2"_s);
    EXPECT_EQ(stored(2), Defaults[1]);
}

TEST_F(MarkupColorsTest, DefaultsRestoresAndStoresAllFour)
{
    RE3_MarkupColors &window = openFromEditor();
    for (int number = 1; number <= 4; ++number)
        *global(number) = Color::RGB(1, 2, number);
    click(window, u"Markup_Defaults_Btn"_s);
    // No confirmation was asked before the colours were reset.
    EXPECT_TRUE(m_dialogs->confirmations.isEmpty()) << "no question first";
    for (int number = 1; number <= 4; ++number) {
        SCOPED_TRACE(number);
        EXPECT_EQ(*global(number), Defaults[number - 1]);
        EXPECT_EQ(stored(number), Defaults[number - 1]);
        expectSwatch(window, number, Defaults[number - 1]);
        EXPECT_EQ(editorSwatch(number), Defaults[number - 1]);
    }
}

TEST_F(MarkupColorsTest, SetColorsButtonPlacesTheWindowOverTheEditor)
{
    RE3_Edit &editor = RE3_Edit::instance();
    // Left 100, top 120, width 641, height 400.
    editor.setBounds(100, 120, 641, 400);
    RE3_MarkupColors &window = openFromEditor();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), u"Markup Colors"_s);
    EXPECT_EQ(window.size(), QSize(262, 370));
    // Centred on the editor with integer halves: 100 + 320 - 131 = 289.
    EXPECT_EQ(window.left(), 100 + 641 / 2 - 262 / 2);
    // 220 is the editor's top, 120, plus 100.
    EXPECT_EQ(window.top(), 220);
    for (int number = 1; number <= 4; ++number)
        expectSwatch(window, number, Defaults[number - 1]);
}

TEST_F(MarkupColorsTest, OkHidesAndFocusesTheScriptCloseBoxEndsTheWindow)
{
    RE3_MarkupColors *first = &openFromEditor();
    // With the focus on another control, the check after OK shows that OK itself moved it to the
    // prompt field.
    RE3_Edit::instance().button(u"Edit_Bold_Btn"_s)->setFocus(); // the focus elsewhere in the editor
    click(*first, u"Markup_OK_Btn"_s);
    EXPECT_EQ(RE3_MarkupColors::existing(), first) << "hidden, not closed";
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(RE3_Edit::instance().focusWidget(), RE3_Edit::instance().Prompt_Edit());

    // A colour changed while the window is gone shows in the next one. The
    // old window must be gone for good: the next one is then a new window
    // (its address may be the old one's).
    const QPointer<RE3_MarkupColors> closed(first);
    first->close();
    QApplication::processEvents();
    EXPECT_FALSE(RE3_MarkupColors::existing());
    // Deletion may come on a later pass of the event loop, so this waits up to 5000 ms for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }, 5000)) << "the closed window was deleted";
    VARS::CV_MarkupColor3 = Color(0x445566);
    RE3_MarkupColors &fresh = openFromEditor();
    // The fresh window must be a live one whose swatch is drawn from the changed global.
    EXPECT_FALSE(fresh.isClosed());
    expectSwatch(fresh, 3, Color(0x445566));
}

// A paint of the window or its swatches after the editor has gone draws the
// swatches from the colours and builds no editor inside the paint.
TEST_F(MarkupColorsTest, PaintingAfterTheEditorClosedBuildsNoEditor)
{
    RE3_MarkupColors &window = openFromEditor();
    closeEditor();
    ASSERT_FALSE(RE3_Edit::existing());
    VARS::CV_MarkupColor4 = Color(0x778899);
    // The window is repainted and each canvas refreshed, then pending events are processed so
    // every paint has run before the checks.
    window.repaint();
    for (int number = 1; number <= 4; ++number)
        window.Markup_ColorCanvas(number)->refresh();
    QApplication::processEvents();
    // Checked again after the grab below, which paints the canvas once more.
    EXPECT_FALSE(RE3_Edit::existing());
    expectSwatch(window, 4, Color(0x778899));
    EXPECT_FALSE(RE3_Edit::existing());
}

// Qt's own colour dialog: its prompt as the title, the colour chosen in it.
TEST_F(MarkupColorsTest, QtColorDialogDefinesTheColour)
{
    RE3_MarkupColors &window = openFromEditor();
    // Dialogs::set returns the fake it replaces, kept here and put back after both clicks.
    std::unique_ptr<Dialogs> fake = Dialogs::set(std::make_unique<QtDialogs>());
    QString title;
    bool ok = false;
    // Handles the colour dialog as it appears: records its title, sets the colour, then accepts or
    // rejects as ok says at that moment.
    const ModalGuard::Expected<QColorDialog> picker([&](QColorDialog &dialog) {
        title = dialog.windowTitle();
        dialog.setCurrentColor(QColor(0x12, 0x34, 0x56));
        if (ok)
            dialog.accept();
        else
            dialog.reject();
    });
    click(window, u"Markup_Color_Btn1"_s);
    // The first click is rejected, so the colour stays the default.
    EXPECT_EQ(VARS::CV_MarkupColor1, Defaults[0]);
    ok = true;
    click(window, u"Markup_Color_Btn1"_s);
    Dialogs::set(std::move(fake));
    EXPECT_EQ(title, u"Define Color #1"_s);
    EXPECT_EQ(VARS::CV_MarkupColor1, Color(0x123456));
    EXPECT_EQ(stored(1), Color(0x123456));
    EXPECT_EQ(editorSwatch(1), Color(0x123456));
}

// The editor's icons follow the size each toggle has when they are made.
TEST_F(MarkupColorsTest, EditorIconsTakeTheToggleSize)
{
    openFromEditor();
    BevelButton *toggle = RE3_Edit::instance().button(u"Edit_Color2_Btn"_s);
    // The toggle's icon starts 30 wide.
    ASSERT_EQ(toggle->iconPicture()->width(), 30);
    toggle->resize(40, 24);
    // Rebuilds the toggles' icons at each toggle's current size, here 40 by 24.
    FUNCTIONS::UpdateMarkupColors();
    const PicturePtr icon = toggle->iconPicture();
    EXPECT_EQ(QSize(icon->width(), icon->height()), QSize(40, 24));
    // Both far corners carry the colour, so the icon is filled over its whole size.
    EXPECT_EQ(icon->pixel(39, 23), Defaults[1]);
    EXPECT_EQ(icon->pixel(0, 0), Defaults[1]);
}

} // namespace
