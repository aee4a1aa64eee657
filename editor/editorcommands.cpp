#include "editor/editorfunctions.h"
#include "editor/re3_edit.h"

#include "core/swatchicon.h"
#include "core/vars.h"
#include "library/libraryfunctions.h"
#include "panel/panelfunctions.h"
#include "panel/re3_ui.h"
#include "platform/bevelbutton.h"
#include "platform/cursors.h"
#include "platform/keystate.h"
#include "platform/listbox.h"
#include "platform/styledtextfield.h"
#include "prompt/promptfunctions.h"

#include <QKeyEvent>
#include <QTextCursor>

using namespace Qt::StringLiterals;
using VARS::CV_EditFieldDirty;

namespace {

StyledTextField *promptEdit()
{
    return RE3_Edit::instance().Prompt_Edit();
}

ListBox *scriptsList()
{
    return RE3_UI::instance().UI_Scripts_List();
}

// Shows `window` centred across the editor, 100 pixels below its top, in front
// of it and with the keys; each half is truncated by itself, as the window's
// own width is kept.
void placeOverEditor(Window *window)
{
    const RE3_Edit &editor = RE3_Edit::instance();
    window->setLeft(editor.left() + (editor.width() / 2 - window->width() / 2));
    window->setTop(editor.top() + 100);
    showInFront(*window);
}

// Replaces the selection by `text` and marks the script changed, even when no
// character changed (an empty selection deleted).
void replaceSelectionOfScript(const QString &text)
{
    promptEdit()->replaceSelection(text);
    CV_EditFieldDirty = true;
}

// Selects `row` of the script list and loads it; the question was asked before.
void loadRow(int row)
{
    scriptsList()->setListIndex(row);
    FUNCTIONS::UpdatePrevNextBtns();
    FUNCTIONS::LoadScript();
}

// A colour toggle's Open: the finger cursor and a swatch of its colour.
void openSwatch(BevelButton *swatch, Color color)
{
    setMouseCursor(swatch, MouseCursor::FingerPointer);
    setSwatchIcon(swatch, color);
}

BevelButton *toolButton(const QString &name)
{
    return RE3_Edit::instance().button(name);
}

// The last step of every toggle: assigning the selection start its own value
// raises the field's selection change, which sets all toggles from the text.
void reassignSelectionStart()
{
    StyledTextField *field = promptEdit();
    field->setSelectionStart(field->selectionStart());
}

// Paints the selection in `color`, marks the script changed and releases
// every colour toggle but `clicked`, in their order.
void colorSelection(Color color, QStringView clicked)
{
    static constexpr QStringView colorToggles[] = {
        u"Edit_Color1_Btn", u"Edit_Color2_Btn", u"Edit_Color3_Btn", u"Edit_Color4_Btn", u"Edit_NoColor_Btn"};
    promptEdit()->setSelectionTextColor(color);
    CV_EditFieldDirty = true;
    for (QStringView other : colorToggles)
        if (other != clicked)
            toolButton(other.toString())->setValue(false);
    reassignSelectionStart();
}

// A markup-colour toggle's click: its own (already flipped) value picks the
// markup colour or the prompt text colour.
void markupColorClicked(const QString &name, Color color)
{
    colorSelection(toolButton(name)->value() ? color : VARS::CV_FontColor, name);
}

// A style or alignment toggle's click: the field's own change, then the flag.
void styleClicked(void (StyledTextField::*change)())
{
    (promptEdit()->*change)();
    CV_EditFieldDirty = true;
    reassignSelectionStart();
}

void alignClicked(int code)
{
    promptEdit()->setSelectionAlignment(code);
    CV_EditFieldDirty = true;
    reassignSelectionStart();
}

// Selects the unit around the selection start: from just after the nearest
// delimiter before it (or the text's start) through the first delimiter at or
// after it (or the text's end). Positions are those of the field, so a
// character outside the Basic Multilingual Plane counts as the field counts
// it and shifts nothing. The view keeps its first visible line.
void selectUnit(QStringView delimiters)
{
    StyledTextField *field = promptEdit();
    const QString text = field->text();
    const auto isDelimiter = [&](int index) {
        return delimiters.contains(text.at(index));
    };
    const int firstLine = field->firstVisibleLine();
    int start = field->selectionStart();
    while (start > 0 && !isDelimiter(start - 1))
        --start;
    int end = start;
    if (end < text.size()) {
        ++end;
        while (end < text.size() && !isDelimiter(end - 1))
            ++end;
    }
    field->setSelectionStart(start);
    field->setSelectionLength(end - start);
    field->setFirstVisibleLine(firstLine);
}

} // namespace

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
        // One edit from the whole-text selection on: the selection handler
        // also sets name and size, and a long script is laid out again once.
        // Nothing is laid out before the text has its new fonts: selecting to
        // the end would lay it all out as it was.
        {
            StyledTextField::LayoutHold hold(*field);
            QTextCursor edit(field->document());
            edit.beginEditBlock();
            field->setSelectionStart(0);
            field->setSelectionLength(field->textLength());
            // Only name and size: colours, styles and alignment stay as the text has them.
            field->setSelectionFontSize(VARS::CV_FontSize);
            field->setSelectionFontName(VARS::CV_FontName);
            field->setSelectionStart(start);
            field->setSelectionLength(length);
            edit.endEditBlock();
        }
        field->setFirstVisibleLine(firstLine);
        field->setEnabled(true);
    }
    field->setFocus();
}

void EditFunctionCopy()
{
    promptEdit()->copy();
}

void EditFunctionPaste()
{
    promptEdit()->paste();
    // The paste has reported its text change by now, so styled text from
    // elsewhere takes the prompt font at once.
    CorrectTextFormatting();
    CV_EditFieldDirty = true;
}

void EditFunctionCut()
{
    promptEdit()->copy();
    replaceSelectionOfScript(QString());
}

void EditFunctionSelectAll()
{
    StyledTextField *field = promptEdit();
    const int firstLine = field->firstVisibleLine();
    field->setSelectionStart(0);
    field->setSelectionLength(field->textLength());
    field->setFirstVisibleLine(firstLine);
}

void EditFunctionNew()
{
    if (!CheckForSave())
        return;
    scriptsList()->setListIndex(-1);
    LoadScript();
}

void EditFunctionOpen()
{
    if (!CheckForSave())
        return;
    AddScript(QString(), true);
    LoadScript();
}

void EditFunctionSave()
{
    SaveScript(false);
}

void EditFunctionSearchReplace()
{
    UpdateSearchReplaceColorizeButtons();
    Window *search = SearchReplaceWindow();
    placeOverEditor(search);
    search->findChild<QWidget *>(u"CV_Edit_SearchField"_s)->setFocus();
}

} // namespace FUNCTIONS

// The editor's tool-button and text-field handlers.

void RE3_Edit::Edit_Color1_Btn_Open()
{
    openSwatch(button(u"Edit_Color1_Btn"_s), VARS::CV_MarkupColor1);
}

void RE3_Edit::Edit_Color2_Btn_Open()
{
    openSwatch(button(u"Edit_Color2_Btn"_s), VARS::CV_MarkupColor2);
}

void RE3_Edit::Edit_Color3_Btn_Open()
{
    openSwatch(button(u"Edit_Color3_Btn"_s), VARS::CV_MarkupColor3);
}

void RE3_Edit::Edit_Color4_Btn_Open()
{
    openSwatch(button(u"Edit_Color4_Btn"_s), VARS::CV_MarkupColor4);
}

void RE3_Edit::Edit_NoColor_Btn_Open()
{
    openSwatch(button(u"Edit_NoColor_Btn"_s), VARS::CV_FontColor);
}

void RE3_Edit::Edit_SaveAs_Btn_Action()
{
    FUNCTIONS::SaveScript(true);
}

void RE3_Edit::Edit_ReloadScript_Btn_Action()
{
    FUNCTIONS::LoadScript();
}

void RE3_Edit::Edit_SaveScript_Btn_Action()
{
    FUNCTIONS::EditFunctionSave();
}

void RE3_Edit::Edit_OpenScript_Btn_Action()
{
    FUNCTIONS::EditFunctionOpen();
}

void RE3_Edit::Edit_NewScript_Btn_Action()
{
    FUNCTIONS::EditFunctionNew();
}

void RE3_Edit::Edit_Search_Btn_Action()
{
    FUNCTIONS::EditFunctionSearchReplace();
}

void RE3_Edit::Edit_Paste_Btn_Action()
{
    FUNCTIONS::EditFunctionPaste();
}

void RE3_Edit::Edit_Cut_Btn_Action()
{
    FUNCTIONS::EditFunctionCut();
}

void RE3_Edit::Edit_Copy_Btn_Action()
{
    FUNCTIONS::EditFunctionCopy();
}

void RE3_Edit::Edit_Delete_Btn_Action()
{
    replaceSelectionOfScript(QString());
}

void RE3_Edit::Edit_Color1_Btn_Action()
{
    markupColorClicked(u"Edit_Color1_Btn"_s, VARS::CV_MarkupColor1);
}

void RE3_Edit::Edit_Color2_Btn_Action()
{
    markupColorClicked(u"Edit_Color2_Btn"_s, VARS::CV_MarkupColor2);
}

void RE3_Edit::Edit_Color3_Btn_Action()
{
    markupColorClicked(u"Edit_Color3_Btn"_s, VARS::CV_MarkupColor3);
}

void RE3_Edit::Edit_Color4_Btn_Action()
{
    markupColorClicked(u"Edit_Color4_Btn"_s, VARS::CV_MarkupColor4);
}

void RE3_Edit::Edit_NoColor_Btn_Action()
{
    // Its own value plays no part: clicking it pressed paints the default colour again.
    colorSelection(VARS::CV_FontColor, u"Edit_NoColor_Btn");
}

void RE3_Edit::Edit_SetColors_Btn_Action()
{
    Window *colors = FUNCTIONS::MarkupColorsWindow();
    placeOverEditor(colors);
    colors->setFocus();
}

void RE3_Edit::Edit_Bold_Btn_Action()
{
    styleClicked(&StyledTextField::toggleSelectionBold);
}

void RE3_Edit::Edit_Italic_Btn_Action()
{
    styleClicked(&StyledTextField::toggleSelectionItalic);
}

void RE3_Edit::Edit_Underline_Btn_Action()
{
    styleClicked(&StyledTextField::toggleSelectionUnderline);
}

void RE3_Edit::Edit_AlignLeft_Btn_Action()
{
    alignClicked(1);
}

void RE3_Edit::Edit_AlignCenter_Btn_Action()
{
    alignClicked(2);
}

void RE3_Edit::Edit_AlignRight_Btn_Action()
{
    alignClicked(3);
}

void RE3_Edit::Edit_SelectParagraph_Action()
{
    // The field reads both line feed and carriage return as '\n'.
    selectUnit(u"\n\r");
}

void RE3_Edit::Edit_SelectSentence_Btn_Action()
{
    selectUnit(u".!?\n\r");
}

void RE3_Edit::Edit_SelectAll_Button_Action()
{
    FUNCTIONS::EditFunctionSelectAll();
}

void RE3_Edit::Edit_PrevScript_Btn_Action()
{
    if (!FUNCTIONS::CheckForSave())
        return;
    // Read after the question: its save-as may have added a row.
    const int row = FUNCTIONS::PreviousScriptRow(scriptsList()->listIndex(), scriptsList()->rowCount());
    if (row >= 0)
        loadRow(row);
}

void RE3_Edit::Edit_NextScript_Btn_Action()
{
    if (!FUNCTIONS::CheckForSave())
        return;
    const int row = FUNCTIONS::NextScriptRow(scriptsList()->listIndex(), scriptsList()->rowCount());
    if (row >= 0)
        loadRow(row);
}

void RE3_Edit::Edit_InsertCuePoint_Btn_Action()
{
    replaceSelectionOfScript(u"*"_s);
}

void RE3_Edit::Prompt_Edit_Open()
{
    FUNCTIONS::UpdateFont();
}

void RE3_Edit::Prompt_Edit_TextChange()
{
    CV_EditFieldDirty = true;
}

bool RE3_Edit::Prompt_Edit_KeyDown(const QString &)
{
    // By physical key, so a shortcut stays on its key under every layout.
    struct Shortcut
    {
        int key;
        void (*run)();
    };
    static constexpr Shortcut shortcuts[] = {
        {MacKey::O, FUNCTIONS::EditFunctionOpen},
        {MacKey::N, FUNCTIONS::EditFunctionNew},
        {MacKey::S, FUNCTIONS::EditFunctionSave},
        {MacKey::F, FUNCTIONS::EditFunctionSearchReplace},
        {MacKey::R, FUNCTIONS::EditFunctionSearchReplace},
        {MacKey::Q, FUNCTIONS::EditFunctionQuit},
        {MacKey::P, FUNCTIONS::ShowPrompt},
        {MacKey::X, FUNCTIONS::EditFunctionCut},
        {MacKey::C, FUNCTIONS::EditFunctionCopy},
        {MacKey::V, FUNCTIONS::EditFunctionPaste},
        {MacKey::A, FUNCTIONS::EditFunctionSelectAll},
    };
    // The event's own key and modifiers decide, not the keys down when it is
    // handled: under lag those include keys typed after it.
    const QKeyEvent *event = m_promptEdit->currentKeyEvent();
    if (!event || !event->modifiers().testFlag(Qt::ControlModifier))
        return false;
    const int key = Keyboard::keyCodeOf(*event);
    for (const Shortcut &shortcut : shortcuts) {
        if (shortcut.key == key) {
            shortcut.run();
            return true;
        }
    }
    return false;
}

void RE3_Edit::Prompt_Edit_SelChange()
{
    // Runs on every caret move: each toggle and the font are written only where they differ.
    StyledTextField *field = m_promptEdit;
    const Color color = field->selectionTextColor();
    const int alignment = field->selectionAlignment();
    const std::pair<const char16_t *, bool> pressed[] = {
        {u"Edit_Bold_Btn", field->selectionBold()},
        {u"Edit_Italic_Btn", field->selectionItalic()},
        {u"Edit_Underline_Btn", field->selectionUnderline()},
        {u"Edit_AlignLeft_Btn", alignment == 1},
        {u"Edit_AlignCenter_Btn", alignment == 2},
        {u"Edit_AlignRight_Btn", alignment == 3},
        {u"Edit_Color1_Btn", color == VARS::CV_MarkupColor1},
        {u"Edit_Color2_Btn", color == VARS::CV_MarkupColor2},
        {u"Edit_Color3_Btn", color == VARS::CV_MarkupColor3},
        {u"Edit_Color4_Btn", color == VARS::CV_MarkupColor4},
        {u"Edit_NoColor_Btn", color == VARS::CV_FontColor},
    };
    for (const auto &[name, on] : pressed) {
        BevelButton *toggle = button(QString::fromUtf16(name));
        if (toggle->value() != on)
            toggle->setValue(on);
    }
    if (field->selectionFontSize() != VARS::CV_FontSize)
        field->setSelectionFontSize(VARS::CV_FontSize);
    if (field->selectionFontName() != VARS::CV_FontName)
        field->setSelectionFontName(VARS::CV_FontName);
}
