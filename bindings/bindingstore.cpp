#include "bindings/bindingsfunctions.h"

#include "core/controls.h"
#include "core/xmlpreferences.h"

using namespace Qt::StringLiterals;

namespace FUNCTIONS {

void LoadControlKeys()
{
    using namespace CONTROLS;
    // Stored values are taken as they are: no range check.
    CV_Key_Pause = XMLPreferences::GetPrefInteger(u"KeyPause"_s, 49);
    CV_Key_ScrollForward = XMLPreferences::GetPrefInteger(u"KeyScrollForward"_s, 125);
    CV_Key_ScrollBackward = XMLPreferences::GetPrefInteger(u"KeyScrollBackward"_s, 126);
    CV_Key_Reverse = XMLPreferences::GetPrefInteger(u"KeyReverse"_s, 51);
    CV_Key_PrevLine = XMLPreferences::GetPrefInteger(u"KeyPrevLine"_s, 33);
    CV_Key_NextLine = XMLPreferences::GetPrefInteger(u"KeyNextLine"_s, 30);
    CV_Key_PrevCuePoint = XMLPreferences::GetPrefInteger(u"KeyPrevCuePoint"_s, 123);
    CV_Key_NextCuePoint = XMLPreferences::GetPrefInteger(u"KeyNextCuePoint"_s, 124);
    CV_Key_Start = XMLPreferences::GetPrefInteger(u"KeyStart"_s, 115);
    CV_Key_End = XMLPreferences::GetPrefInteger(u"KeyEnd"_s, 119);
}

void LoadMouseControls()
{
    using namespace CONTROLS;
    CV_MouseControlsInited = false;
    CV_Mouse_Exit = XMLPreferences::GetPrefInteger(u"MouseExit"_s, 0);
    CV_Mouse_Pause = XMLPreferences::GetPrefInteger(u"MousePause"_s, 1);
    CV_Mouse_ScrollForward = XMLPreferences::GetPrefInteger(u"MouseScrollForward"_s, 3);
    CV_Mouse_ScrollBackward = XMLPreferences::GetPrefInteger(u"MouseScrollBackward"_s, 4);
    CV_Mouse_Reverse = XMLPreferences::GetPrefInteger(u"MouseReverse"_s, 2);
    CV_Mouse_PrevLine = XMLPreferences::GetPrefInteger(u"MousePrevLine"_s, 0);
    CV_Mouse_NextLine = XMLPreferences::GetPrefInteger(u"MouseNextLine"_s, 0);
    CV_Mouse_PrevCuePoint = XMLPreferences::GetPrefInteger(u"MousePrevCuePoint"_s, 0);
    CV_Mouse_NextCuePoint = XMLPreferences::GetPrefInteger(u"MouseNextCuePoint"_s, 0);
    CV_Mouse_Start = XMLPreferences::GetPrefInteger(u"MouseStart"_s, 0);
    CV_Mouse_End = XMLPreferences::GetPrefInteger(u"MouseEnd"_s, 0);
    CV_MouseControlsInited = true;
}

} // namespace FUNCTIONS
