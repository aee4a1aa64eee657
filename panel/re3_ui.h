#pragma once

#include "platform/window.h"
#include "platform/windowaccessor.h"

class Canvas;
class ListBox;
class PagePanel;

// The control panel: the program's main window, made hidden at start-up as the
// default window. Its close box and its Exit button quit the program.
class RE3_UI : public Window
{
    Q_OBJECT

public:
    RE3_UI();

    static RE3_UI &instance() { return WindowAccessor<RE3_UI>::instance(); }
    static RE3_UI *existing() { return WindowAccessor<RE3_UI>::existing(); }

    // Puts `window`'s centre over this panel's, by the panel's bounds now (also
    // while it is hidden): halves truncated toward zero, the left set first.
    void centreOver(Window &window) const;

    // The list of scripts: column 0 the file name, column 1 its absolute path.
    ListBox *UI_Scripts_List() const;

protected:
    void Event_Open() override;
    void Event_Close() override;
    void Event_DropObject(const QStringList &absolutePaths) override;

private:
    void Layout();
    void CreateControls();
    void CreateScriptsPage(QWidget *page);
    void CreateHelpPage(QWidget *page);

    // The picture tabs, in page order.
    struct Tab
    {
        Canvas *canvas = nullptr;
        PicturePtr normal, over, down;
    };
    void CreateTab(
        int page, const QString &name, int left, PicturePtr normal, PicturePtr over, PicturePtr down);
    void UI_Tabs_Change();

    // Scripts page
    void UI_Scripts_List_Change();
    void UI_Scripts_List_DropObject(const QStringList &absolutePaths);
    void UI_Scripts_Add_Btn_Action();
    void UI_Scripts_Remove_Btn_Action();
    void UI_Scripts_Clear_Btn_Action();

    // Settings page
    void CreateSettingsPage(QWidget *page);
    struct SliderKnobHandlers
    {
        void (RE3_UI::*open)();
        bool (RE3_UI::*mouseDown)(int X, int Y);
        void (RE3_UI::*mouseDrag)(int X, int Y);
        void (RE3_UI::*mouseUp)(int X, int Y);
    };
    Canvas *CreateSliderKnob(QWidget *page, const QString &name, int top, const QString &helpTag,
        const SliderKnobHandlers &handlers);
    void DragSliderKnob(Canvas *knob, int X);
    void UI_Settings_Controls_Btn_Action();
    void UI_DefaultScreenSettings_Btn_Action();
    void UI_Prompt_Defaults_Btn_Action();
    void UI_Overall_Speed_Slider_Open();
    bool UI_Overall_Speed_Slider_MouseDown(int X, int Y);
    void UI_Overall_Speed_Slider_MouseDrag(int X, int Y);
    void UI_Overall_Speed_Slider_MouseUp(int X, int Y);
    void UI_Acceleration_Slider_Open();
    bool UI_Acceleration_Slider_MouseDown(int X, int Y);
    void UI_Acceleration_Slider_MouseDrag(int X, int Y);
    void UI_Acceleration_Slider_MouseUp(int X, int Y);

    // Styles page
    void CreateStylesPage(QWidget *page);
    void UI_Font_FontList_Open();
    void UI_Font_FontList_Change();
    void UI_Font_FontSize_Open();
    void UI_Font_FontSize_TextChanged();
    void UI_Prompt_Margin_Open();
    void UI_Prompt_Margin_TextChanged();
    void UI_Prompt_Leading_Open();
    void UI_Prompt_Leading_TextChanged();
    void UI_Prompt_Spacing_Open();
    void UI_Prompt_Spacing_TextChanged();
    // The colour picker on a style colour; confirmed, the colour is stored and applied.
    void PickStyleColor(Color &global, const QString &prompt, const QString &key);
    void UI_Font_FG_Color_Btn_Action();
    void UI_Font_BG_Color_Btn_Action();
    void UI_Font_Cue_Color_Btn_Action();
    void UI_Prompt_Pointer_Open();
    void UI_Prompt_Pointer_Change();
    void UI_Font_Preview_Paint(class Graphics &g);
    void UI_Font_Defaults_Btn_Action();

    // Help page: the manual beside the program, and the downloads page.
    void UI_Help_HelpButton_Action();
    void UI_Help_UpdatesButton_Action();

    // Opens the selected script in a freshly built editor.
    void UI_Start_Btn_Action();
    void UI_Exit_Btn_Action();

    PagePanel *m_tabs = nullptr;
    Tab m_tab[4];
};
