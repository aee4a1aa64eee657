#include "library/re3_searchreplace.h"

#include "core/backgroundbutton.h"
#include "core/swatchicon.h"
#include "core/vars.h"
#include "editor/re3_edit.h"
#include "library/libraryfunctions.h"
#include "platform/bevelbutton.h"
#include "platform/controlbase.h"
#include "platform/cooperative.h"
#include "platform/cursors.h"
#include "platform/dialogs.h"
#include "platform/statictext.h"
#include "platform/styledtextfield.h"
#include "platform/textfield.h"
#include "platform/windowaccessor.h"

#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The five swatches in the order they are painted, each with the colour it applies.
struct Swatch
{
    const char16_t *name;
    int left;
    const char16_t *helpTag;
    const Color *color;
};

const std::array<Swatch, 5> &swatches()
{
    static const std::array<Swatch, 5> list = {{
        {u"SR_NoColorize_Btn", 20, u"Default Font Color", &VARS::CV_FontColor},
        {u"SR_Colorize1_Btn", 100, u"Color #1", &VARS::CV_MarkupColor1},
        {u"SR_Colorize2_Btn", 180, u"Color #2", &VARS::CV_MarkupColor2},
        {u"SR_Colorize3_Btn", 260, u"Color #3", &VARS::CV_MarkupColor3},
        {u"SR_Colorize4_Btn", 340, u"Color #4", &VARS::CV_MarkupColor4},
    }};
    return list;
}

StyledTextField *promptEdit()
{
    return RE3_Edit::instance().Prompt_Edit();
}

QString searchTerm()
{
    return RE3_SearchReplace::instance().CV_Edit_SearchField()->text();
}

// The first instance of `term` in `text` at or after `from`, regardless of
// case, or -1. The comparison folds character by character, so an offset
// found is an offset of the text itself (lowering a whole copy can lengthen
// it: 'İ' lowers to two characters). An empty term is found nowhere: it would
// be found at every offset and no loop over it would end.
qsizetype findTerm(const QString &text, const QString &term, qsizetype from)
{
    if (term.isEmpty())
        return -1;
    return text.indexOf(term, from, Qt::CaseInsensitive);
}

void select(StyledTextField *field, qsizetype start, qsizetype length)
{
    field->setSelectionStart(int(start));
    field->setSelectionLength(int(length));
}

// After Replace All and colourise: the caret at the old offset and the view where it was.
void restoreView(StyledTextField *field, int firstLine, int start)
{
    select(field, qMin(start, field->textLength()), 0);
    field->setFirstVisibleLine(firstLine);
}

QString instancesMessage(const QString &verb, int count)
{
    return verb + QString::number(count) + u" instances."_s;
}

} // namespace

RE3_SearchReplace::RE3_SearchReplace()
{
    Layout();
    CreateControls();
}

RE3_SearchReplace &RE3_SearchReplace::instance()
{
    return WindowAccessor<RE3_SearchReplace>::instance();
}

RE3_SearchReplace *RE3_SearchReplace::existing()
{
    return WindowAccessor<RE3_SearchReplace>::existing();
}

void RE3_SearchReplace::Layout()
{
    setObjectName(u"RE3_SearchReplace"_s);
    setWindowTitle(u"Search/Replace"_s);
    setFrameKind(MovableModal);
    setCloseBox(true);
    setResizable(false);
    setMenuBarVisible(true);
    setFixedSize(410, 200);
}

void RE3_SearchReplace::CreateControls()
{
    const auto textField = [this](const QString &name, int top, const QString &helpTag) {
        auto *field = new TextField(this);
        field->setObjectName(name);
        setWindowRect(field, QRect(100, top, 179, 22));
        field->setFont(designFont(u"System"_s, 0));
        field->setToolTip(helpTag);
        return field;
    };
    const auto label = [this](const QString &name, int top, const QString &text) {
        auto *label = new StaticText(text, this);
        label->setObjectName(name);
        setWindowRect(label, QRect(20, top, 68, 20));
        label->setFont(designFont(u"System"_s, 0, true));
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    };
    const auto textButton = [this](const QString &name, const QRect &rect, const QString &caption,
                                const QString &helpTag, void (RE3_SearchReplace::*action)()) {
        BevelButton *button = backgroundButton(this, name, rect, caption, helpTag);
        button->setFont(designFont(u"System"_s, 12, false));
        button->onAction = [this, action] {
            (this->*action)();
        };
    };

    // Created in tab order: the two fields are the only controls that take the focus.
    m_searchField = textField(u"CV_Edit_SearchField"_s, 14, u"Enter a term to find in your script"_s);
    m_searchField->onKeyDown = [this](const QString &key) {
        return CV_Edit_SearchField_KeyDown(key);
    };
    textButton(u"CV_Edit_SearchButton"_s, QRect(290, 14, 100, 22), u"Find Next"_s,
        u"Click here to find this term in your script"_s, &RE3_SearchReplace::CV_Edit_SearchButton_Action);
    textButton(u"CV_Edit_SearchCloselButton"_s, QRect(130, 158, 150, 22), u"Close"_s,
        u"Click here to close this window if you are done searching"_s,
        &RE3_SearchReplace::CV_Edit_SearchCloselButton_Action);
    label(u"CV_Edit_SearchLabel"_s, 16, u"Search:"_s);
    m_replaceField = textField(u"CV_Edit_ReplaceField"_s, 48,
        u"Enter a term to replace the search term if you'd like to replace it"_s);
    label(u"CV_Edit_ReplaceLabel"_s, 48, u"Replace:"_s);
    textButton(u"CV_Edit_ReplaceAllButton"_s, QRect(290, 48, 100, 22), u"Replace All"_s,
        u"Click here to find this term in your script"_s,
        &RE3_SearchReplace::CV_Edit_ReplaceAllButton_Action);

    for (size_t index = 0; index < swatches().size(); ++index) {
        const Swatch &swatch = swatches()[index];
        auto *button = new BevelButton(this);
        button->setObjectName(QString::fromUtf16(swatch.name));
        setWindowRect(button, QRect(swatch.left, 90, 50, 50));
        button->setKind(BevelButton::Push);
        button->setBevelStyle(2);
        button->setToolTip(QString::fromUtf16(swatch.helpTag));
        button->onOpen = [button] {
            setMouseCursor(button, MouseCursor::FingerPointer);
        };
        button->onAction = [this, index] {
            SR_Colorize_Btn_Action(index);
        };
    }
}

void RE3_SearchReplace::Event_Open()
{
    m_searchField->setFocus();
}

bool RE3_SearchReplace::CV_Edit_SearchField_KeyDown(const QString &key)
{
    if (key == u"\x03"_s || key == u"\r"_s)
        FUNCTIONS::SearchScript();
    return false;
}

void RE3_SearchReplace::CV_Edit_SearchButton_Action()
{
    FUNCTIONS::SearchScript();
}

void RE3_SearchReplace::CV_Edit_ReplaceAllButton_Action()
{
    FUNCTIONS::ReplaceAll();
}

void RE3_SearchReplace::SR_Colorize_Btn_Action(size_t swatch)
{
    // The colour the global holds when the swatch is pressed.
    FUNCTIONS::ColorizeAll(*swatches()[swatch].color);
}

void RE3_SearchReplace::CV_Edit_SearchCloselButton_Action()
{
    setVisible(false);
}

namespace FUNCTIONS {

void SearchScript()
{
    StyledTextField *field = promptEdit();
    const QString term = searchTerm();
    const int start = field->selectionStart();
    const bool atTop = start == 0 && field->selectionLength() == 0;
    // An instance at the selection start is the one already found.
    const QString text = field->text();
    qsizetype found = atTop ? -1 : findTerm(text, term, start + 1);
    if (found < 0) {
        found = findTerm(text, term, 0);
        if (found >= 0 && !atTop)
            Dialogs::instance().messageBox(
                u"No more instances of that term were found, wrapped back to beginning"_s);
    }
    if (found < 0) {
        Dialogs::instance().messageBox(u"That term was not found in your script"_s);
        return;
    }
    select(field, found, term.size());
}

void ReplaceAll()
{
    Dialogs::Confirmation question;
    question.icon = Dialogs::CautionIcon;
    question.actionCaption = u"Replace All"_s;
    question.message = u"Do you want to replace all instances of this term?"_s;
    question.explanation = u"This will replace all instances of the search term with the replace term."_s;
    if (Dialogs::instance().confirm(question) != Dialogs::Button::Action)
        return;

    StyledTextField *field = promptEdit();
    const int firstLine = field->firstVisibleLine();
    const int start = field->selectionStart();
    const QString term = searchTerm();
    const QString replacement = RE3_SearchReplace::instance().CV_Edit_ReplaceField()->text();
    // Read once and changed as the field is, so a long script is not copied once per instance.
    QString text = field->text();
    int count = 0;
    std::optional<StyledTextField::EditBatch> batch(std::in_place, *field);
    // The search goes on after the inserted text, so a replacement that holds the term ends too.
    for (qsizetype found = findTerm(text, term, 0); found >= 0;
         found = findTerm(text, term, found + replacement.size())) {
        select(field, found, term.size());
        field->replaceSelection(replacement);
        text.replace(found, term.size(), replacement);
        ++count;
        yieldToOthers();
    }
    batch.reset();
    Dialogs::instance().messageBox(instancesMessage(u"Replaced "_s, count));
    restoreView(field, firstLine, start);
}

void ColorizeAll(Color color)
{
    const QString term = searchTerm();
    if (term.isEmpty())
        return;
    StyledTextField *field = promptEdit();
    const int firstLine = field->firstVisibleLine();
    const int start = field->selectionStart();
    select(field, 0, 0);
    // Colouring changes no character: the text read once stays the field's,
    // and instances that overlap are each found.
    const QString text = field->text();
    int count = 0;
    std::optional<StyledTextField::EditBatch> batch(std::in_place, *field);
    for (qsizetype found = findTerm(text, term, 0); found >= 0; found = findTerm(text, term, found + 1)) {
        select(field, found, term.size());
        field->setSelectionTextColor(color);
        ++count;
        VARS::CV_EditFieldDirty = true;
        yieldToOthers();
    }
    batch.reset();
    Dialogs::instance().messageBox(instancesMessage(u"Colorized "_s, count));
    restoreView(field, firstLine, start);
}

void UpdateSearchReplaceColorizeButtons()
{
    RE3_SearchReplace &window = RE3_SearchReplace::instance();
    for (const Swatch &swatch : swatches())
        setSwatchIcon(window.control<BevelButton>(QString::fromUtf16(swatch.name)), *swatch.color);
}

Window *SearchReplaceWindow()
{
    return &RE3_SearchReplace::instance();
}

} // namespace FUNCTIONS
