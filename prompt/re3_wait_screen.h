#pragma once

#include "platform/window.h"

// The stand-by window: covers the second display with the stand-by picture,
// centred and mirrored like the second display's slides, while the operator
// edits. Made (hidden, full screen) on first use and kept for the run.
class RE3_Wait_Screen : public Window
{
    Q_OBJECT

public:
    RE3_Wait_Screen();

    // The one stand-by window, built and opened when none exists.
    static RE3_Wait_Screen &instance();
    // The stand-by window when one exists; nil otherwise.
    static RE3_Wait_Screen *existing();

protected:
    void Event_Paint(QPainter &g) override;

private:
    // The stand-by picture as the second display's slides are mirrored.
    PicturePtr mirroredStandBy();

    PicturePtr m_mirrored;
    PicturePtr m_mirroredFrom;
    bool m_mirroredH = false;
    bool m_mirroredV = false;
};
