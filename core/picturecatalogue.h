#pragma once

#include "platform/picture.h"

#include <QImage>

#include <functional>
#include <span>

// The program's artwork by name: one accessor per picture, which loads it
// from the resources (:/resources/<number>.png) on the first call, applies
// its mask, and returns the same picture for the rest of the run. A picture
// that is not in the resources gives nil and is looked for again next time.
PicturePtr Prompt_Close();
PicturePtr Prompt_ControlPanel();
PicturePtr Prompt_ControlPanel_Mask();
PicturePtr ICN_AlignLeft();
PicturePtr ICN_AlignRight();
PicturePtr ICN_CuePoint();
PicturePtr CheckBoxUp();
PicturePtr CheckBoxDown();
PicturePtr ScriptTab();
PicturePtr ScriptTabOver();
PicturePtr ScriptTabDown();
PicturePtr StylesTab();
PicturePtr StylesTabOver();
PicturePtr StylesTabDown();
PicturePtr SettingsTab();
PicturePtr SettingsTabOver();
PicturePtr SettingsTabDown();
PicturePtr HelpTab();
PicturePtr HelpTabOver();
PicturePtr HelpTabDown();
PicturePtr ButtonBG_Small();
PicturePtr ButtonBG_Medium();
PicturePtr ButtonBG_Large();
PicturePtr StartBtn();
PicturePtr StartBtnDown();
PicturePtr ExitBtn();
PicturePtr ExitBtnDown();
PicturePtr Slider();
PicturePtr Slider_Mask();
PicturePtr SliderBG();
PicturePtr SpeedSliderBG();
PicturePtr SpeedSliderBG_Mask();
PicturePtr SpeedSlider();
PicturePtr SpeedSlider_Mask();
PicturePtr UI_BG();
PicturePtr StandBy_Pic();
PicturePtr Splash_CV();
PicturePtr Splash_NK();
PicturePtr ICN_BGMid();
PicturePtr ICN_BGLeft();
PicturePtr ICN_BGLeft_Mask();
PicturePtr ICN_BGRight();
PicturePtr ICN_BGRight_Mask();
PicturePtr ICN_Bold();
PicturePtr ICN_AlignCenter();
PicturePtr ICN_Color();
PicturePtr ICN_Copy();
PicturePtr ICN_Cut();
PicturePtr ICN_Delete();
PicturePtr ICN_SearchReplace();
PicturePtr ICN_Italic();
PicturePtr ICN_Menu();
PicturePtr ICN_Menu2();
PicturePtr ICN_Menu_Mask();
PicturePtr ICN_Prompt();
PicturePtr ICN_Prompt2();
PicturePtr ICN_Prompt_Mask();
PicturePtr ICN_NewScript();
PicturePtr ICN_NextScript();
PicturePtr ICN_OpenScript();
PicturePtr ICN_Paste();
PicturePtr ICN_PrevScript();
PicturePtr ICN_ReloadScript();
PicturePtr ICN_Save();
PicturePtr ICN_SaveAs();
PicturePtr ICN_SelectParagraph();
PicturePtr ICN_SelectSentence();
PicturePtr ICN_SelectAll();
PicturePtr ICN_Underline();

namespace PictureCatalogue {

// One catalogue entry; mask is the index of the mask's entry, -1 for none.
struct Entry
{
    const char *name;
    int number;
    int mask;
    bool transparent;
    PicturePtr (*accessor)();
};

// The 69 entries in catalogue order (resources 168 to 236).
std::span<const Entry> entries();

// Where pictures come from: by default the application's resources, each
// picture <number>.png with its sharper copy <number>@2x.png beside it (twice
// the pixels each way, drawn where a screen has two device pixels per pixel).
// Tests set their own (the sharper loader may be empty: no sharper copies);
// an empty loader restores the default.
using Loader = std::function<QImage(int number)>;
void setLoader(Loader loader, Loader sharper = {});
// The picture of that number at a scale (1, or 2 for the sharper copy, whose
// device-pixel ratio is then 2); null when the resources do not hold it.
QImage resourceImage(int number, int scale = 1);

// True when the entry's picture is cached (looks, never loads).
bool isLoaded(int number);

// Drops every cached picture in catalogue order, at the program's exit.
void release();

} // namespace PictureCatalogue
