#pragma once

#include "platform/window.h"

class BevelButton;
class Canvas;
class Graphics;
class ProgressBar;
class StaticText;
class StyledTextField;

// The script editor: the tool strip with the Prompt and Menu picture buttons
// and the icon panel, the styled text field Prompt_Edit and the render
// progress bar. One instance at a time (instance()); closing destroys it.
// It keeps the prompt window on its own rectangle and modes.
//
// The handlers of the tool buttons and of Prompt_Edit live in
// editorcommands.cpp, beside the commands they run.
class RE3_Edit : public Window
{
    Q_OBJECT

public:
    RE3_Edit();

    // The one editor, built (hidden) and opened when none exists.
    static RE3_Edit &instance();
    // The editor when one exists; nil otherwise.
    static RE3_Edit *existing();

    StyledTextField *Prompt_Edit() const { return m_promptEdit; }
    Canvas *Edit_Control_Panel() const { return m_controlPanel; }
    Canvas *Edit_Icon_Panel() const { return m_iconPanel; }
    Canvas *Edit_Prompt_Btn() const { return m_promptBtn; }
    Canvas *Edit_Menu_Btn() const { return m_menuBtn; }
    StaticText *Edit_FileName_Label() const { return m_fileNameLabel; }
    ProgressBar *Edit_Render_Progress() const { return m_renderProgress; }
    // One of the 28 bevel buttons of the icon panel by its name; nil for another name.
    BevelButton *button(const QString &name) const;

    // The layout rule for the current size (steps 1-6: the editor's own controls).
    void layoutControls();

protected:
    void Event_Open() override;
    void Event_Close() override;
    void Event_Resized() override;
    void Event_Moved() override;
    // The window manager's close (some offer a close box anyway, Alt+F4):
    // what Control+Q does, the unsaved-changes question first.
    void closeRequestedByDesktop() override;

private:
    void buildControls();
    // Gives the prompt window the editor's size and modes.
    void couplePromptWindow();

    // Tool strip and picture buttons
    void Edit_Control_Panel_Paint(Graphics &g);
    void Edit_Prompt_Btn_Open();
    void Edit_Prompt_Btn_MouseEnter();
    void Edit_Prompt_Btn_MouseExit();
    bool Edit_Prompt_Btn_MouseDown(int x, int y);
    void Edit_Prompt_Btn_MouseUp(int x, int y);
    void Edit_Menu_Btn_Open();
    void Edit_Menu_Btn_MouseEnter();
    void Edit_Menu_Btn_MouseExit();
    bool Edit_Menu_Btn_MouseDown(int x, int y);
    void Edit_Menu_Btn_MouseUp(int x, int y);

    // The Open handler shared by the plain tool buttons and the style and alignment toggles.
    void Edit_Tool_Btn_Open(BevelButton *button);

    // Colour toggles' Open (swatch icons) and every tool button's Action: editorcommands.cpp
    void Edit_Color1_Btn_Open();
    void Edit_Color2_Btn_Open();
    void Edit_Color3_Btn_Open();
    void Edit_Color4_Btn_Open();
    void Edit_NoColor_Btn_Open();

    void Edit_SaveAs_Btn_Action();
    void Edit_ReloadScript_Btn_Action();
    void Edit_SaveScript_Btn_Action();
    void Edit_OpenScript_Btn_Action();
    void Edit_NewScript_Btn_Action();
    void Edit_Search_Btn_Action();
    void Edit_Paste_Btn_Action();
    void Edit_Cut_Btn_Action();
    void Edit_Copy_Btn_Action();
    void Edit_Delete_Btn_Action();
    void Edit_Color1_Btn_Action();
    void Edit_Color2_Btn_Action();
    void Edit_Color3_Btn_Action();
    void Edit_Color4_Btn_Action();
    void Edit_NoColor_Btn_Action();
    void Edit_SetColors_Btn_Action();
    void Edit_Bold_Btn_Action();
    void Edit_Italic_Btn_Action();
    void Edit_Underline_Btn_Action();
    void Edit_AlignLeft_Btn_Action();
    void Edit_AlignCenter_Btn_Action();
    void Edit_AlignRight_Btn_Action();
    void Edit_SelectParagraph_Action();
    void Edit_SelectSentence_Btn_Action();
    void Edit_SelectAll_Button_Action();
    void Edit_PrevScript_Btn_Action();
    void Edit_NextScript_Btn_Action();
    void Edit_InsertCuePoint_Btn_Action();

    // Prompt_Edit's events: editorcommands.cpp
    void Prompt_Edit_Open();
    void Prompt_Edit_TextChange();
    bool Prompt_Edit_KeyDown(const QString &key);
    void Prompt_Edit_SelChange();

    Canvas *m_controlPanel = nullptr;
    Canvas *m_iconPanel = nullptr;
    StaticText *m_fileNameLabel = nullptr;
    Canvas *m_promptBtn = nullptr;
    Canvas *m_menuBtn = nullptr;
    StyledTextField *m_promptEdit = nullptr;
    ProgressBar *m_renderProgress = nullptr;
    bool m_clamping = false;
};
