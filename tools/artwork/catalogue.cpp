/*
 * Lists every picture of the program's resources as its number, the name the program knows it by
 * and a function that draws it. The list is built once, on the first call of catalogue(), and kept
 * for the life of the process. Building it draws nothing: each draw holds only what to call and
 * with which arguments. A picture is produced only when its entry's draw is called, so a caller
 * may draw all of them or some, in any order.
 */
#include "catalogue.h"

#include "pictures.h"

namespace Artwork {

namespace {

// Captures the tool by value, so the closure still holds it after this call returns; toolIcon runs
// only when the entry's draw is called, and again on every call.
std::function<QImage()> icon(Tool tool)
{
    return [tool] {
        return toolIcon(tool);
    };
}

// Works as icon does, for a tab: the four TabId values with the three TabState values give the
// twelve entries 176 to 187, each tab's Normal, Over and Down in a row.
std::function<QImage()> tab(TabId id, TabState state)
{
    return [id, state] {
        return controlPanelTab(id, state);
    };
}

} // namespace

// The vector is a function-local static, so C++ builds it on the first call, once even when
// threads race, and every later call returns a reference to that same vector.
const std::vector<CatalogueEntry> &catalogue()
{
    using S = TabState;
    using T = TabId;
    // Entries run in number order with no gap, from 168 to 236: 69 entries, which are the header's
    // FirstNumber and PictureCount, so adding or removing an entry means keeping those two in
    // step. Each _Mask entry follows the picture or pictures it belongs to.
    static const std::vector<CatalogueEntry> entries = {
        {168, QStringLiteral("Prompt_Close"), promptClose},
        {169, QStringLiteral("Prompt_ControlPanel"), promptControlPanel},
        {170, QStringLiteral("Prompt_ControlPanel_Mask"), promptControlPanelMask},
        {171, QStringLiteral("ICN_AlignLeft"), icon(Tool::AlignLeft)},
        {172, QStringLiteral("ICN_AlignRight"), icon(Tool::AlignRight)},
        {173, QStringLiteral("ICN_CuePoint"), icon(Tool::CuePoint)},
        {174, QStringLiteral("CheckBoxUp"),
            [] {
                // CheckBoxUp is the box without its tick (false); CheckBoxDown is the box with it.
                return checkBox(false);
            }},
        {175, QStringLiteral("CheckBoxDown"),
            [] {
                return checkBox(true);
            }},
        {176, QStringLiteral("ScriptTab"), tab(T::Scripts, S::Normal)},
        {177, QStringLiteral("ScriptTabOver"), tab(T::Scripts, S::Over)},
        {178, QStringLiteral("ScriptTabDown"), tab(T::Scripts, S::Down)},
        {179, QStringLiteral("StylesTab"), tab(T::Styles, S::Normal)},
        {180, QStringLiteral("StylesTabOver"), tab(T::Styles, S::Over)},
        {181, QStringLiteral("StylesTabDown"), tab(T::Styles, S::Down)},
        {182, QStringLiteral("SettingsTab"), tab(T::Settings, S::Normal)},
        {183, QStringLiteral("SettingsTabOver"), tab(T::Settings, S::Over)},
        {184, QStringLiteral("SettingsTabDown"), tab(T::Settings, S::Down)},
        {185, QStringLiteral("HelpTab"), tab(T::Help, S::Normal)},
        {186, QStringLiteral("HelpTabOver"), tab(T::Help, S::Over)},
        {187, QStringLiteral("HelpTabDown"), tab(T::Help, S::Down)},
        {188, QStringLiteral("ButtonBG_Small"),
            [] {
                // The three backgrounds differ only in width, 85, 100 and 150 pixels, and are each
                // 20 high.
                return buttonBackground(85);
            }},
        {189, QStringLiteral("ButtonBG_Medium"),
            [] {
                return buttonBackground(100);
            }},
        {190, QStringLiteral("ButtonBG_Large"),
            [] {
                return buttonBackground(150);
            }},
        {191, QStringLiteral("StartBtn"),
            [] {
                // Start and Exit come in pairs: false gives the plain key, and true gives the
                // hover look, with an amber ring and a brighter caption, stored under the Down
                // name.
                return startButton(false);
            }},
        {192, QStringLiteral("StartBtnDown"),
            [] {
                return startButton(true);
            }},
        {193, QStringLiteral("ExitBtn"),
            [] {
                return exitButton(false);
            }},
        {194, QStringLiteral("ExitBtnDown"),
            [] {
                return exitButton(true);
            }},
        {195, QStringLiteral("Slider"), sliderKnob},
        {196, QStringLiteral("Slider_Mask"), sliderKnobMask},
        {197, QStringLiteral("SliderBG"), sliderTrack},
        {198, QStringLiteral("SpeedSliderBG"), speedTrack},
        {199, QStringLiteral("SpeedSliderBG_Mask"), speedTrackMask},
        {200, QStringLiteral("SpeedSlider"), speedKnob},
        {201, QStringLiteral("SpeedSlider_Mask"), speedKnobMask},
        {202, QStringLiteral("UI_BG"), controlPanelBackdrop},
        {203, QStringLiteral("StandBy_Pic"), standBy},
        {204, QStringLiteral("Splash_CV"),
            [] {
                // false gives the amber brand, true the cyan alternative with its own tagline.
                return splash(false);
            }},
        {205, QStringLiteral("Splash_NK"),
            [] {
                return splash(true);
            }},
        {206, QStringLiteral("ICN_BGMid"),
            [] {
                // The tool strip has three parts, and only the left and right ends have masks.
                return toolStrip(StripPart::Middle);
            }},
        {207, QStringLiteral("ICN_BGLeft"),
            [] {
                return toolStrip(StripPart::Left);
            }},
        {208, QStringLiteral("ICN_BGLeft_Mask"),
            [] {
                return toolStripMask(StripPart::Left);
            }},
        {209, QStringLiteral("ICN_BGRight"),
            [] {
                return toolStrip(StripPart::Right);
            }},
        {210, QStringLiteral("ICN_BGRight_Mask"),
            [] {
                return toolStripMask(StripPart::Right);
            }},
        {211, QStringLiteral("ICN_Bold"), icon(Tool::Bold)},
        {212, QStringLiteral("ICN_AlignCenter"), icon(Tool::AlignCenter)},
        {213, QStringLiteral("ICN_Color"), colorsIcon},
        {214, QStringLiteral("ICN_Copy"), icon(Tool::Copy)},
        {215, QStringLiteral("ICN_Cut"), icon(Tool::Cut)},
        {216, QStringLiteral("ICN_Delete"), icon(Tool::Delete)},
        {217, QStringLiteral("ICN_SearchReplace"), icon(Tool::SearchReplace)},
        {218, QStringLiteral("ICN_Italic"), icon(Tool::Italic)},
        {219, QStringLiteral("ICN_Menu"),
            [] {
                // The Menu and Prompt strip buttons each have two pictures, false for the plain
                // name and true for the name ending in 2, and one mask.
                return stripButton(StripButton::Menu, false);
            }},
        {220, QStringLiteral("ICN_Menu2"),
            [] {
                return stripButton(StripButton::Menu, true);
            }},
        {221, QStringLiteral("ICN_Menu_Mask"),
            [] {
                return stripButtonMask(StripButton::Menu);
            }},
        {222, QStringLiteral("ICN_Prompt"),
            [] {
                return stripButton(StripButton::Prompt, false);
            }},
        {223, QStringLiteral("ICN_Prompt2"),
            [] {
                return stripButton(StripButton::Prompt, true);
            }},
        {224, QStringLiteral("ICN_Prompt_Mask"),
            [] {
                return stripButtonMask(StripButton::Prompt);
            }},
        {225, QStringLiteral("ICN_NewScript"), icon(Tool::NewScript)},
        {226, QStringLiteral("ICN_NextScript"),
            [] {
                // Next and Previous script come from one drawing, told apart by the flag: true for
                // Next, false for Previous.
                return scriptStepButton(true);
            }},
        {227, QStringLiteral("ICN_OpenScript"), icon(Tool::OpenScript)},
        {228, QStringLiteral("ICN_Paste"), icon(Tool::Paste)},
        {229, QStringLiteral("ICN_PrevScript"),
            [] {
                return scriptStepButton(false);
            }},
        {230, QStringLiteral("ICN_ReloadScript"), icon(Tool::ReloadScript)},
        {231, QStringLiteral("ICN_Save"), icon(Tool::Save)},
        {232, QStringLiteral("ICN_SaveAs"), icon(Tool::SaveAs)},
        {233, QStringLiteral("ICN_SelectParagraph"), icon(Tool::SelectParagraph)},
        {234, QStringLiteral("ICN_SelectSentence"), icon(Tool::SelectSentence)},
        {235, QStringLiteral("ICN_SelectAll"), icon(Tool::SelectAll)},
        {236, QStringLiteral("ICN_Underline"), icon(Tool::Underline)},
    };
    return entries;
}

} // namespace Artwork
