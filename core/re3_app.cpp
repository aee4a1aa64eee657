#include "core/re3_app.h"

#include "bindings/bindingsfunctions.h"
#include "core/startup.h"
#include "core/vars.h"
#include "core/xmlpreferences.h"
#include "editor/editorfunctions.h"
#include "library/libraryfunctions.h"
#include "panel/panelfunctions.h"
#include "panel/re3_screen_settings.h"
#include "panel/re3_splashscreen.h"
#include "panel/re3_ui.h"
#include "platform/cooperative.h"
#include "platform/filereference.h"
#include "platform/graphics.h"
#include "platform/listbox.h"
#include "platform/semaphore.h"
#include "platform/statictext.h"
#include "prompt/promptfunctions.h"

using namespace Qt::StringLiterals;

namespace {

// Reads the style, prompt, screen, reading-line and markup-colour settings in
// their fixed order, each with its default.
void ReadSettings()
{
    using namespace VARS;
    using XMLPreferences::GetPrefBoolean;
    using XMLPreferences::GetPrefColor;
    using XMLPreferences::GetPrefInteger;
    using XMLPreferences::GetPrefReal;

    CV_FontName = XMLPreferences::GetPrefString(u"FontName"_s, u"Arial"_s);
    CV_FontSize = GetPrefInteger(u"FontSize"_s, 100);
    CV_FontBold = GetPrefBoolean(u"FontBold"_s, false);
    CV_FontItalic = GetPrefBoolean(u"FontItalic"_s, false);
    CV_FontUnderline = GetPrefBoolean(u"FontUnderline"_s, false);
    CV_FontColor = GetPrefColor(u"FontColor"_s, Color::RGB(255, 255, 255));
    CV_BGColor = GetPrefColor(u"BGColor"_s, Color::RGB(0, 0, 255));
    CV_CueColor = GetPrefColor(u"CueColor"_s, Color::RGB(0, 200, 255));
    CV_Margin = GetPrefInteger(u"Margin"_s, 0);
    // Written so that a stored NaN also falls to the floor.
    const double spacing = GetPrefReal(u"Spacing"_s, 1.0);
    CV_Spacing = spacing >= 0.5 ? spacing : 0.5;
    CV_Leading = GetPrefInteger(u"Leading"_s, 0);
    CV_Pointer = GetPrefInteger(u"Pointer"_s, 1);
    CV_DefaultAutoResolution = GetPrefBoolean(u"DefaultAutoResolution"_s, true);
    CV_DefaultFullScreen = GetPrefBoolean(u"DefaultFullScreen"_s, true);
    CV_DefaultDualScreen = GetPrefBoolean(u"DefaultDualScreen"_s, false);
    CV_JumpDelay = GetPrefInteger(u"JumpDelay"_s, 1);
    CV_JumpIncrement = GetPrefReal(u"JumpIncrement"_s, 1.0);
    CV_MirrorH = GetPrefBoolean(u"MirrorH"_s, false);
    CV_MirrorV = GetPrefBoolean(u"MirrorV"_s, false);
    CV_ShowTimer = GetPrefBoolean(u"ShowTimer"_s, false);
    CV_ShowProgressIndicator = GetPrefBoolean(u"ShowProgressIndicator"_s, true);
    CV_ShowSpeedIndicator = GetPrefBoolean(u"ShowSpeedIndicator"_s, true);
    CV_Loop = GetPrefBoolean(u"Loop"_s, false);
    CV_AutoResolution = GetPrefBoolean(u"AutoResolution"_s, CV_DefaultAutoResolution);
    CV_FullScreen = GetPrefBoolean(u"FullScreen"_s, CV_DefaultFullScreen);
    CV_DualScreen = GetPrefBoolean(u"DualScreen"_s, CV_DefaultDualScreen);
    CV_FormerJumpY = -1;
    CV_PromptPoint = GetPrefInteger(u"PromptPoint"_s, -1);
    CV_PromptPointIsCustom = GetPrefBoolean(u"PromptPointIsCustom"_s, false);
    CV_MarkupColor1 = GetPrefColor(u"MarkupColor1"_s, Color::RGB(255, 0, 0));
    CV_MarkupColor2 = GetPrefColor(u"MarkupColor2"_s, Color::RGB(0, 255, 0));
    CV_MarkupColor3 = GetPrefColor(u"MarkupColor3"_s, Color::RGB(0, 0, 0));
    CV_MarkupColor4 = GetPrefColor(u"MarkupColor4"_s, Color::RGB(255, 255, 0));
}

// The highest i for which the settings hold a key "Script" followed by i.
qint32 highestScriptKey()
{
    qint32 highest = 0;
    if (!XMLPreferences::prefs)
        return highest;
    const QString prefix = u"Script"_s;
    for (qint32 i = 0; i < XMLPreferences::prefs->count(); ++i) {
        const QString &key = XMLPreferences::prefs->keyAt(i);
        if (!key.startsWith(prefix))
            continue;
        bool number = false;
        const qint32 n = QStringView(key).mid(prefix.size()).toInt(&number);
        if (number && n > highest)
            highest = n;
    }
    return highest;
}

// The flag is stored before the demo is added, so a demo that cannot be added
// is not tried again on the next start.
void AddDemoOnFirstRun()
{
    if (!XMLPreferences::GetPrefBoolean(u"InitialRun"_s, true))
        return;
    XMLPreferences::SetPrefBoolean(u"InitialRun"_s, false);
    XMLPreferences::WritePrefFile();
    FUNCTIONS::AddScript(Application::applicationFolder() + u"/Demos/Quick_Start"_s, true);
}

} // namespace

// Both keys are read before the first row is added: adding a script selects
// its row, and every selection change stores the list again.
void RestoreScriptsList()
{
    // Rows past the highest numbered script key the file holds would all be
    // empty: a damaged count cannot keep the start-up looping over billions of them.
    const qint32 count = qMin(XMLPreferences::GetPrefInteger(u"NumScripts"_s, 0), highestScriptKey());
    const qint32 selected = XMLPreferences::GetPrefInteger(u"SelectedScript"_s, -1);
    // Each added row selects itself, and a selection change stores the list:
    // the list being restored is stored once at the end, and only when it
    // differs from what the file holds (a script that no longer resolves).
    const FUNCTIONS::DeferredListStore oneStore;
    for (qint32 i = 1; i <= count; ++i) {
        FUNCTIONS::AddScript(
            XMLPreferences::GetPrefString(u"Script"_s + QString::number(i), QString()), false);
        yieldToOthers();
    }
    // The rows restored are the list as read, not scripts added in this run.
    XMLPreferences::forgetAddedScripts();
    RE3_UI::instance().UI_Scripts_List()->setListIndex(selected);
}

void RE3_App::Event_Open()
{
    Startup::note(u"open"_s);

    XMLPreferences::InitPrefFile(u"Reruri3.pref"_s);
    // A file of many keys of the wrong kind is told in one box, after the reads.
    XMLPreferences::holdTypeMessages();
    VARS::CV_Scrolling_Semaphore = std::make_shared<Semaphore>(1);
    ReadSettings();

    VARS::CV_Version = u"%1.%2.%3"_s.arg(majorVersion()).arg(minorVersion()).arg(bugVersion());
    RE3_UI &ui = RE3_UI::instance();
    ui.control<StaticText>(u"UI_Help_Version_Label"_s)->setText(u"Corvel "_s + VARS::CV_Version);
    ui.control<StaticText>(u"UI_About_CV"_s)->setVisible(true);
    ui.control<StaticText>(u"UI_About_NK"_s)->setVisible(false);

    VARS::CV_TimerPic = std::make_shared<Picture>(80, 40, 16);
    VARS::CV_TimerGraphics = VARS::CV_TimerPic->graphicsPtr();
    VARS::CV_TimerGraphics->setTextFont(u"System"_s);
    VARS::CV_TimerGraphics->setTextSize(20);

    RestoreScriptsList();
    AddDemoOnFirstRun();

    FUNCTIONS::UpdateUIScriptBtns();
    FUNCTIONS::UpdateFont();
    FUNCTIONS::LoadControlKeys();
    FUNCTIONS::LoadMouseControls();
    FUNCTIONS::DetermineScreenPriority();

    VARS::CV_DefaultScreenSettingsSet = XMLPreferences::GetPrefBoolean(u"DefaultScreenSettingsSet"_s, false);
    XMLPreferences::tellHeldTypeMessages();
    if (!VARS::CV_DefaultScreenSettingsSet) {
        // Until the operator has confirmed the screen defaults once, every start
        // asks for them and waits for OK or the close box.
        RE3_Screen_Settings &dialog = RE3_Screen_Settings::instance();
        RE3_UI::instance().centreOver(dialog);
        Startup::note(u"screen settings"_s);
        dialog.showModal();
    }

    // The splash window hands over to the control panel, whose controls open
    // then, long after the settings have been read.
    ui.setVisible(false);
    RE3_SplashScreen::instance().show();
    Startup::note(u"opened"_s);
}

void RE3_App::Event_Terminate()
{
    // Ended from outside while editing or prompting: the operator's display
    // gets its own mode back, as leaving the editor would have given it.
    FUNCTIONS::RestoreDisplayMode();
    Quit(0);
}
