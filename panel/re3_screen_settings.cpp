/*
 * Builds the Screen Settings dialog: a centred title, then one row for each of auto resolution,
 * full screen and dual screen, each a picture check box tied to a default global and its
 * preference key, a bold caption and a two-paragraph description. When a box has stored its
 * default, its handler copies that default into the matching current global, updates the control
 * panel's box when that window exists, and sets the current key. OK sets all three default keys
 * and the flag that defaults were chosen, writes the preference file, then hides the dialog.
 */
#include "panel/re3_screen_settings.h"

#include "core/backgroundbutton.h"
#include "core/picturecheckbox.h"
#include "core/vars.h"
#include "core/xmlpreferences.h"
#include "panel/pagelabel.h"
#include "panel/re3_ui.h"
#include "platform/bevelbutton.h"
#include "platform/controlbase.h"
#include "platform/statictext.h"
#include "platform/windowaccessor.h"

using namespace Qt::StringLiterals;

namespace {

// Two paragraphs, an empty line between them, as the design writes them.
QString description(const char16_t *plus, const char16_t *minus)
{
    // For plus "A" and minus "B" this gives "+  A", two carriage returns, then "-  B", so the
    // second paragraph starts after one blank line.
    return u"+  "_s + QString::fromUtf16(plus) + QString(2, QChar(13)) + u"-  "_s + QString::fromUtf16(minus);
}

} // namespace

RE3_Screen_Settings::RE3_Screen_Settings()
{
    Layout();
    CreateControls();
}

RE3_Screen_Settings &RE3_Screen_Settings::instance()
{
    return WindowAccessor<RE3_Screen_Settings>::instance();
}

RE3_Screen_Settings *RE3_Screen_Settings::existing()
{
    return WindowAccessor<RE3_Screen_Settings>::existing();
}

// A fixed 600 by 400 window; the rows below are placed for this size.
void RE3_Screen_Settings::Layout()
{
    setObjectName(u"RE3_Screen_Settings"_s);
    setWindowTitle(u"Screen Settings"_s);
    setFrameKind(MovableModal);
    setCloseBox(true);
    setMinimizeBox(true);
    setResizable(false);
    setFixedSize(600, 400);
}

void RE3_Screen_Settings::CreateControls()
{
    auto *title = new StaticText(u"Default Screen Settings"_s, this);
    title->setObjectName(u"SS_Title_Text"_s);
    setWindowRect(title, QRect(20, 0, 560, 29));
    title->setFont(designFont(u"System"_s, 16, true));
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    // Each row: the default it edits, the current option it overrides and the
    // control panel's box that shows that option.
    struct Row
    {
        const char16_t *name;
        bool &defaultGlobal;
        const char16_t *defaultKey;
        bool &currentGlobal;
        const char16_t *currentKey;
        const char16_t *panelBox;
        int top;
        const char16_t *caption;
        int descriptionHeight;
        QString description;
    };
    // A description starts 28 below its row's top. Auto resolution at 32 with height 75 fills 60
    // to 135, and the next row starts at 139; full screen fills 167 to 256 before dual screen at
    // 259.
    const Row rows[] = {
        {u"AutoResolution", VARS::CV_DefaultAutoResolution, u"DefaultAutoResolution", VARS::CV_AutoResolution,
            u"AutoResolution", u"UI_AutoResolution_Option", 32, u"Auto-Adjust Resolution", 75,
            description(u"Enabling Auto-Adjust Resolution allows the application to adjust your screen's "
                        u"color-depth and resolution while editing/prompting to improve prompting performance.",
                u"This will cause a brief flash or black screen while switching from screen to screen.")},
        {u"FullScreen", VARS::CV_DefaultFullScreen, u"DefaultFullScreen", VARS::CV_FullScreen, u"FullScreen",
            u"UI_FullScreen_Option", 139, u"Full-Screen Mode", 89,
            description(u"Enabling Full-Screen Mode will allow the application to use your entire screen for "
                        u"editing/prompting; effectively devoting the maximum possible visual-area to your "
                        u"scripts.",
                u"You won't be able to jump between windows/applications while prompting which may be seen "
                u"as a good or bad thing depending on your intentions.")},
        {u"DualScreen", VARS::CV_DefaultDualScreen, u"DefaultDualScreen", VARS::CV_DualScreen, u"DualScreen",
            u"UI_DualScreen_Option", 259, u"Dual-Screen Mode", 99,
            description(u"Enabling Dual-Screen Mode will allow the application to attempt display on a "
                        u"secondary device.",
                u"This will decrease prompting performance and possibly require manual changes to your "
                u"computer's display settings.")},
    };
    // Every control of a row takes its name from the row. For "AutoResolution" these are
    // SS_AutoResolution_Option, SS_AutoResolution_Label and SS_AutoResolution_Description.
    for (const Row &row : rows) {
        const QString name = QString::fromUtf16(row.name);
        auto *box = new PictureCheckBox(this, row.defaultGlobal, QString::fromUtf16(row.defaultKey));
        box->setObjectName(u"SS_"_s + name + u"_Option"_s);
        setWindowRect(box, QRect(20, row.top, 205, 16));
        box->setToolTip(u"Click here to toggle this option on/off"_s);
        // The new default becomes the current option too, shown on the control
        // panel; both keys go to the file in the box's one write.
        box->onStored = [&current = row.currentGlobal, &newDefault = row.defaultGlobal,
                            currentKey = QString::fromUtf16(row.currentKey),
                            panelBox = QString::fromUtf16(row.panelBox)] {
            // The handler runs long after rows, a local array, is gone. It therefore binds the
            // globals themselves by reference and keeps its own copies of the two key strings,
            // never the row.
            current = newDefault;
            // A control panel that is not yet built is left alone, and one without the named box
            // is skipped; the current global and its key are set either way.
            if (RE3_UI *ui = RE3_UI::existing())
                if (auto *shown = ui->control<PictureCheckBox>(panelBox))
                    shown->showState(current);
            XMLPreferences::SetPrefBoolean(currentKey, current);
        };
        pageLabel(this, u"SS_"_s + name + u"_Label"_s, QRect(44, row.top, 181, 20),
            QString::fromUtf16(row.caption));

        auto *text = new StaticText(row.description, this);
        text->setObjectName(u"SS_"_s + name + u"_Description"_s);
        setWindowRect(text, QRect(20, row.top + 28, 560, row.descriptionHeight));
        text->setMultiline(true);
        text->setFont(designFont(u"System"_s, 10, false));
    }

    BevelButton *ok = backgroundButton(this, u"SS_OK_Btn"_s, QRect(250, 360, 100, 20), u"OK"_s,
        u"Click here to close this window and save these settings"_s);
    ok->onAction = [this] {
        SS_OK_Btn_Action();
    };
}

void RE3_Screen_Settings::SS_OK_Btn_Action()
{
    using namespace VARS;
    // All three defaults are set again whether or not a box was clicked, so confirming an
    // untouched dialog still records the values shown.
    XMLPreferences::SetPrefBoolean(u"DefaultAutoResolution"_s, CV_DefaultAutoResolution);
    XMLPreferences::SetPrefBoolean(u"DefaultFullScreen"_s, CV_DefaultFullScreen);
    XMLPreferences::SetPrefBoolean(u"DefaultDualScreen"_s, CV_DefaultDualScreen);
    // The flag is set in memory and among the preferences before the single file write that
    // follows, so it is saved with the defaults.
    CV_DefaultScreenSettingsSet = true;
    XMLPreferences::SetPrefBoolean(u"DefaultScreenSettingsSet"_s, true);
    XMLPreferences::WritePrefFile();
    // Hidden, not closed: the next "Screen Settings" shows this instance.
    instance().setVisible(false);
}
