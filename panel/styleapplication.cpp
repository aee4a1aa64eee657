#include "panel/panelfunctions.h"

#include "core/swatchicon.h"
#include "core/vars.h"
#include "editor/re3_edit.h"
#include "panel/re3_ui.h"
#include "platform/canvas.h"
#include "platform/graphics.h"
#include "platform/styledtextfield.h"
#include "prompt/re3_prompt.h"

using namespace Qt::StringLiterals;
using namespace VARS;

namespace {

// Font, size and the three styles; surfaces that measure or draw text take no colour from here.
void applyPromptFont(Graphics &g)
{
    g.setTextFont(CV_FontName);
    g.setTextSize(CV_FontSize);
    g.setBold(CV_FontBold);
    g.setItalic(CV_FontItalic);
    g.setUnderline(CV_FontUnderline);
}

} // namespace

namespace FUNCTIONS {

void UpdateFont()
{
    // Each step reaches its window afresh: the first touch builds it (hidden).
    StyledTextField *field = RE3_Edit::instance().Prompt_Edit();
    field->setFieldFontName(CV_FontName);
    field->setFieldFontSize(CV_FontSize);
    field->setFieldTextColor(CV_FontColor);
    field->setFieldBackgroundColor(CV_BGColor);
    field->setFieldBold(CV_FontBold);
    field->setFieldItalic(CV_FontItalic);
    field->setFieldUnderline(CV_FontUnderline);

    // The Styles page's preview draws the style in its own paint.
    if (Canvas *preview = RE3_UI::instance().control<Canvas>(u"UI_Font_Preview"_s))
        preview->refresh();

    applyPromptFont(RE3_Prompt::instance().graphics());

    setSwatchIcon(RE3_Edit::instance().button(u"Edit_NoColor_Btn"_s), CV_FontColor);

    if (CV_BufferGraphics)
        applyPromptFont(*CV_BufferGraphics);
    if (CV_BufferGraphics2)
        applyPromptFont(*CV_BufferGraphics2);
}

} // namespace FUNCTIONS
