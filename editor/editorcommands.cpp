// Placeholder until this routine is built.
#include "editor/editorfunctions.h"
#include "editor/re3_edit.h"

#include "core/vars.h"
#include "platform/styledtextfield.h"

#include <QTextCursor>

namespace FUNCTIONS {

void CorrectTextFormatting()
{
    StyledTextField *field = RE3_Edit::instance().Prompt_Edit();
    if (VARS::CV_EditFieldDirty) {
        field->setEnabled(false);
        const int start = field->selectionStart();
        const int length = field->selectionLength();
        // Selecting the whole text must not move the operator's view of it.
        const int firstLine = field->firstVisibleLine();
        field->setSelectionStart(0);
        field->setSelectionLength(field->textLength());
        // Only name and size: colours, styles and alignment stay as the text has them.
        // One edit for both, so a long script is laid out again once, not twice.
        QTextCursor edit(field->document());
        edit.beginEditBlock();
        field->setSelectionFontSize(VARS::CV_FontSize);
        field->setSelectionFontName(VARS::CV_FontName);
        edit.endEditBlock();
        field->setSelectionStart(start);
        field->setSelectionLength(length);
        field->setFirstVisibleLine(firstLine);
        field->setEnabled(true);
    }
    field->setFocus();
}

void EditFunctionCopy() { }

void EditFunctionPaste() { }

void EditFunctionCut() { }

void EditFunctionSelectAll() { }

void EditFunctionNew() { }

void EditFunctionOpen() { }

void EditFunctionSave() { }

void EditFunctionSearchReplace() { }

} // namespace FUNCTIONS

// The editor's tool-button and text-field handlers.

void RE3_Edit::Edit_Color1_Btn_Open() { }

void RE3_Edit::Edit_Color2_Btn_Open() { }

void RE3_Edit::Edit_Color3_Btn_Open() { }

void RE3_Edit::Edit_Color4_Btn_Open() { }

void RE3_Edit::Edit_NoColor_Btn_Open() { }

void RE3_Edit::Edit_SaveAs_Btn_Action() { }

void RE3_Edit::Edit_ReloadScript_Btn_Action() { }

void RE3_Edit::Edit_SaveScript_Btn_Action() { }

void RE3_Edit::Edit_OpenScript_Btn_Action() { }

void RE3_Edit::Edit_NewScript_Btn_Action() { }

void RE3_Edit::Edit_Search_Btn_Action() { }

void RE3_Edit::Edit_Paste_Btn_Action() { }

void RE3_Edit::Edit_Cut_Btn_Action() { }

void RE3_Edit::Edit_Copy_Btn_Action() { }

void RE3_Edit::Edit_Delete_Btn_Action() { }

void RE3_Edit::Edit_Color1_Btn_Action() { }

void RE3_Edit::Edit_Color2_Btn_Action() { }

void RE3_Edit::Edit_Color3_Btn_Action() { }

void RE3_Edit::Edit_Color4_Btn_Action() { }

void RE3_Edit::Edit_NoColor_Btn_Action() { }

void RE3_Edit::Edit_SetColors_Btn_Action() { }

void RE3_Edit::Edit_Bold_Btn_Action() { }

void RE3_Edit::Edit_Italic_Btn_Action() { }

void RE3_Edit::Edit_Underline_Btn_Action() { }

void RE3_Edit::Edit_AlignLeft_Btn_Action() { }

void RE3_Edit::Edit_AlignCenter_Btn_Action() { }

void RE3_Edit::Edit_AlignRight_Btn_Action() { }

void RE3_Edit::Edit_SelectParagraph_Action() { }

void RE3_Edit::Edit_SelectSentence_Btn_Action() { }

void RE3_Edit::Edit_SelectAll_Button_Action() { }

void RE3_Edit::Edit_PrevScript_Btn_Action() { }

void RE3_Edit::Edit_NextScript_Btn_Action() { }

void RE3_Edit::Edit_InsertCuePoint_Btn_Action() { }

void RE3_Edit::Prompt_Edit_Open() { }

void RE3_Edit::Prompt_Edit_TextChange() { }

bool RE3_Edit::Prompt_Edit_KeyDown(const QString &)
{
    return false;
}

void RE3_Edit::Prompt_Edit_SelChange() { }
