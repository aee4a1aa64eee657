#include "prompt/re3_prompt2.h"

#include "core/vars.h"
#include "platform/canvas.h"
#include "platform/graphics.h"
#include "platform/windowaccessor.h"
#include "prompt/promptfunctions.h"
#include "prompt/re3_prompt.h"
#include "prompt/talentfollow.h"

using namespace Qt::StringLiterals;
using namespace VARS;

RE3_Prompt2::RE3_Prompt2()
{
    setObjectName(u"RE3_Prompt2"_s);
    setWindowTitle(u"RE3_Prompt2"_s);
    applyPromptWindowDesign(*this);
    // The talent's display: the operator's keys go to the main prompt window.
    setTakesKeys(false);

    m_canvas = new Canvas(this);
    m_canvas->setObjectName(u"CV_Canvas2"_s);
    m_canvas->setFocusPolicy(Qt::StrongFocus);
    m_canvas->onPaint = [this](Graphics &g) {
        CV_Canvas2_Paint(g);
    };
    // The talent reads the operator's whole frame, as large as this display
    // allows: frames are drawn in the operator's coordinates.
    m_canvas->frameSize = [] {
        return QSize(CV_PrompterWidth, CV_PrompterHeight);
    };
    // Up while the operator prompts.
    followTalentDisplay(*this, &FUNCTIONS::secondWindowBounds, &FUNCTIONS::placeSecondWindow, [] {
        const RE3_Prompt *prompt = RE3_Prompt::existing();
        return prompt && prompt->isVisible();
    });
}

RE3_Prompt2 &RE3_Prompt2::instance()
{
    return WindowAccessor<RE3_Prompt2>::instance();
}

RE3_Prompt2 *RE3_Prompt2::existing()
{
    return WindowAccessor<RE3_Prompt2>::existing();
}

void RE3_Prompt2::Event_Open()
{
    setWindowTitle(u"Corvel Prompt Screen 2"_s);
    // The design rectangle is never shown: the canvas fills the window from the start.
    Event_Resized();
}

void RE3_Prompt2::Event_Resized()
{
    m_canvas->setGeometry(0, 0, width(), height());
    CV_PrompterGraphics2 = m_canvas->graphicsPtr();
    // Frames go to the operator's frame as this canvas shows it; the paint
    // fills the whole canvas, the band around that frame too.
    CV_BufferGraphics2 = m_canvas->fittedGraphicsPtr();
}

void RE3_Prompt2::CV_Canvas2_Paint(Graphics &g)
{
    g.setForeColor(CV_BGColor);
    g.fillRect(0, 0, m_canvas->width(), m_canvas->height());
    FUNCTIONS::UpdatePromptScreen();
}
