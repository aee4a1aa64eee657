#pragma once

#include <QImage>
#include <QString>

// The pictures, drawn one by one. Sizes follow the controls that show them.
namespace Artwork {

// Control panel (control panel window, its dialogs and the splash window).
enum class TabState
{
    Normal,
    Over,
    Down
};
enum class TabId
{
    Scripts,
    Styles,
    Settings,
    Help
};
QImage controlPanelBackdrop();
QImage controlPanelTab(TabId tab, TabState state);
QImage startButton(bool hover);
QImage exitButton(bool hover);
QImage buttonBackground(int width);
QImage checkBox(bool on);
QImage sliderKnob();
QImage sliderKnobMask();
QImage sliderTrack();
QImage splash(bool alternative);

// Prompt window.
QImage promptControlPanel();
QImage promptControlPanelMask();
QImage promptClose();
QImage scriptStepButton(bool next);
QImage speedTrack();
QImage speedTrackMask();
QImage speedKnob();
QImage speedKnobMask();
QImage standBy();

// Editor window.
enum class StripPart
{
    Left,
    Middle,
    Right
};
QImage toolStrip(StripPart part);
QImage toolStripMask(StripPart part);
enum class StripButton
{
    Prompt,
    Menu
};
QImage stripButton(StripButton button, bool hover);
QImage stripButtonMask(StripButton button);
enum class Tool
{
    AlignLeft,
    AlignCenter,
    AlignRight,
    CuePoint,
    Bold,
    Italic,
    Underline,
    Copy,
    Cut,
    Delete,
    SearchReplace,
    NewScript,
    OpenScript,
    Paste,
    ReloadScript,
    Save,
    SaveAs,
    SelectParagraph,
    SelectSentence,
    SelectAll
};
QImage toolIcon(Tool tool);
QImage colorsIcon();

} // namespace Artwork
