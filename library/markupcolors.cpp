/*
 * Runs the Markup Colors window and keeps the four markup colour globals, their settings and the
 * editor's colour toggles in step. A static table pairs each global with its settings key, its
 * default and the editor button that applies it. The Set Color and Defaults actions write the
 * globals and the settings, then call UpdateMarkupColors, which redraws the swatches of an
 * existing window and re-icons the editor toggles. Each swatch paints straight from its global, so
 * the window stores no colour of its own. OK hides the window, and the same instance is reused.
 */
#include "library/re3_markupcolors.h"

#include "core/backgroundbutton.h"
#include "core/swatchicon.h"
#include "core/vars.h"
#include "core/xmlpreferences.h"
#include "editor/re3_edit.h"
#include "library/libraryfunctions.h"
#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/controlbase.h"
#include "platform/dialogs.h"
#include "platform/graphics.h"
#include "platform/styledtextfield.h"
#include "platform/windowaccessor.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

// One markup colour: its global, its settings key and default, and the editor's toggle that applies it.
struct MarkupColor
{
    // Points at the colour global itself, so a write through the table changes that colour for
    // every reader.
    Color *global;
    const char16_t *key;
    Color defaultColor;
    const char16_t *editorButton;
};

// Rows go in the order of the colours 1 to 4, and colour n reads row n-1. Callers index it with
// size_t(number - 1), so number must lie in 1 to 4.
const std::array<MarkupColor, 4> &markupColors()
{
    static const std::array<MarkupColor, 4> colors = {{
        {&VARS::CV_MarkupColor1, u"MarkupColor1", Color::RGB(255, 0, 0), u"Edit_Color1_Btn"},
        {&VARS::CV_MarkupColor2, u"MarkupColor2", Color::RGB(0, 255, 0), u"Edit_Color2_Btn"},
        {&VARS::CV_MarkupColor3, u"MarkupColor3", Color::RGB(0, 0, 0), u"Edit_Color3_Btn"},
        {&VARS::CV_MarkupColor4, u"MarkupColor4", Color::RGB(255, 255, 0), u"Edit_Color4_Btn"},
    }};
    return colors;
}

// A swatch over the canvas's whole current size, framed in the prompt background colour.
void drawSwatch(Canvas *canvas, Color color)
{
    Graphics &g = canvas->graphics();
    g.setForeColor(color);
    g.fillRect(0, 0, canvas->width(), canvas->height());
    g.setForeColor(VARS::CV_BGColor);
    // The frame is drawn after the fill, so it stays visible on the swatch's edge.
    g.drawRect(0, 0, canvas->width(), canvas->height());
}

} // namespace

RE3_MarkupColors::RE3_MarkupColors()
{
    Layout();
    CreateControls();
    show();
}

RE3_MarkupColors &RE3_MarkupColors::instance()
{
    return WindowAccessor<RE3_MarkupColors>::instance();
}

RE3_MarkupColors *RE3_MarkupColors::existing()
{
    return WindowAccessor<RE3_MarkupColors>::existing();
}

void RE3_MarkupColors::Layout()
{
    setObjectName(u"RE3_MarkupColors"_s);
    setWindowTitle(u"Markup Colors"_s);
    setFrameKind(MovableModal);
    setCloseBox(true);
    setMinimizeBox(true);
    setResizable(false);
    setFixedSize(262, 370);
}

void RE3_MarkupColors::CreateControls()
{
    BevelButton *defaults = backgroundButton(this, u"Markup_Defaults_Btn"_s, QRect(81, 14, 100, 22),
        u"Defaults"_s, u"Click here to restore the default color options"_s);
    defaults->onAction = [this] {
        Markup_Defaults_Btn_Action();
    };
    for (int number = 1; number <= 4; ++number) {
        // Rows are 62 pixels apart, so button 1 starts at 73 and button 4 at 259. The swatch
        // starts 14 above its button and is 50 tall. For colour 1 the button spans 73 to 95 and
        // the swatch 59 to 109, so both are centred at 84.
        const int top = 73 + 62 * (number - 1);
        BevelButton *set
            = backgroundButton(this, u"Markup_Color_Btn"_s + QString::number(number), QRect(20, top, 150, 22),
                u"Set Color #"_s + QString::number(number), u"Click here to set this color"_s);
        set->onAction = [this, number] {
            Markup_Color_Btn_Action(number);
        };
        auto *swatch = new Canvas(this);
        swatch->setObjectName(u"Markup_ColorCanvas"_s + QString::number(number));
        setWindowRect(swatch, QRect(192, top - 14, number == 1 ? 50 : 49, 50));
        // Drawn from the colour alone whenever the canvas is painted: a paint
        // reaches no other window, so it can build none.
        Color *color = markupColors()[size_t(number - 1)].global;
        swatch->onPaint = [swatch, color](Graphics &) {
            drawSwatch(swatch, *color);
        };
    }
    BevelButton *ok = backgroundButton(
        this, u"Markup_OK_Btn"_s, QRect(56, 328, 150, 22), u"OK"_s, u"Click here to close this window"_s);
    ok->onAction = [this] {
        Markup_OK_Btn_Action();
    };
}

Canvas *RE3_MarkupColors::Markup_ColorCanvas(int number) const
{
    return number >= 1 && number <= 4 ? control<Canvas>(u"Markup_ColorCanvas"_s + QString::number(number))
                                      : nullptr;
}

void RE3_MarkupColors::Markup_Color_Btn_Action(int number)
{
    const MarkupColor &markup = markupColors()[size_t(number - 1)];
    // The picker changes the global only when the operator confirms.
    if (Dialogs::instance().selectColor(u"Define Color #"_s + QString::number(number), *markup.global)) {
        // The settings change only on a confirmed pick. The refresh below runs whichever way the
        // picker closes.
        XMLPreferences::SetPrefColor(QString::fromUtf16(markup.key), *markup.global);
        XMLPreferences::WritePrefFile();
    }
    FUNCTIONS::UpdateMarkupColors();
}

void RE3_MarkupColors::Markup_Defaults_Btn_Action()
{
    // All four globals and keys are reset before the single write of the settings file.
    for (const MarkupColor &markup : markupColors()) {
        *markup.global = markup.defaultColor;
        XMLPreferences::SetPrefColor(QString::fromUtf16(markup.key), markup.defaultColor);
    }
    XMLPreferences::WritePrefFile();
    FUNCTIONS::UpdateMarkupColors();
}

void RE3_MarkupColors::Markup_OK_Btn_Action()
{
    // Hidden, not closed: the instance stays for the next use.
    setVisible(false);
    RE3_Edit::instance().Prompt_Edit()->setFocus();
}

namespace FUNCTIONS {

void UpdateMarkupColors()
{
    // Only an existing window is redrawn, so refreshing the colours never builds or shows it.
    // Numbers 1 to 4 always give a canvas here.
    if (RE3_MarkupColors *window = RE3_MarkupColors::existing())
        for (int number = 1; number <= 4; ++number)
            drawSwatch(window->Markup_ColorCanvas(number), *markupColors()[size_t(number - 1)].global);
    // The editor's toggles get fresh icons whether or not the markup window exists.
    for (const MarkupColor &markup : markupColors())
        setSwatchIcon(RE3_Edit::instance().button(QString::fromUtf16(markup.editorButton)), *markup.global);
}

Window *MarkupColorsWindow()
{
    return &RE3_MarkupColors::instance();
}

} // namespace FUNCTIONS
