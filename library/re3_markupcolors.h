#pragma once

#include "platform/window.h"

class Canvas;

// The "Markup Colors" window: a Set Color button and a swatch for each of the
// four markup colours, Defaults and OK. It keeps nothing of its own: the
// swatches show the colour globals. Shown by the editor's Set Colors button;
// OK hides it, the close box ends it.
class RE3_MarkupColors : public Window
{
    Q_OBJECT

public:
    RE3_MarkupColors();

    // The one window, built (visible, as designed) when none exists.
    static RE3_MarkupColors &instance();
    static RE3_MarkupColors *existing();

    // Markup_ColorCanvas1 to Markup_ColorCanvas4; nil out of 1 to 4.
    Canvas *Markup_ColorCanvas(int number) const;

private:
    void Layout();
    void CreateControls();

    void Markup_Color_Btn_Action(int number);
    void Markup_OK_Btn_Action();
    void Markup_Defaults_Btn_Action();
};
