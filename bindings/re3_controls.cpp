/*
 * Builds the Controls window: one row per bindingTable entry with a label, a key button and a
 * mouse pop-up, plus Defaults and Close. Each control's handler is routed to the FUNCTIONS store
 * or to the key-capture dialog. Controls are found again by object name, the prefix plus the row
 * number, so the names set in CreateControls and the names the row accessors look up must stay the
 * same. Captions and pop-up choices set here are placeholders until the Load functions fill them
 * in.
 */
#include "bindings/re3_controls.h"

#include "bindings/bindingsfunctions.h"
#include "bindings/bindingtable.h"
#include "bindings/re3_keyaccept.h"
#include "core/backgroundbutton.h"
#include "core/controls.h"
#include "panel/re3_ui.h"
#include "platform/bevelbutton.h"
#include "platform/controlbase.h"
#include "platform/popupmenu.h"
#include "platform/statictext.h"
#include "platform/windowaccessor.h"

using namespace Qt::StringLiterals;

namespace {

// For example, prefix UI_Ctrl_Key_Btn and row 3 give UI_Ctrl_Key_Btn3.
QString rowName(const char16_t *prefix, int row)
{
    return QString::fromUtf16(prefix) + QString::number(row);
}

} // namespace

RE3_Controls::RE3_Controls()
{
    Layout();
    CreateControls();
}

RE3_Controls &RE3_Controls::instance()
{
    return WindowAccessor<RE3_Controls>::instance();
}

RE3_Controls *RE3_Controls::existing()
{
    return WindowAccessor<RE3_Controls>::existing();
}

void RE3_Controls::Layout()
{
    setObjectName(u"RE3_Controls"_s);
    setWindowTitle(u"Controls"_s);
    setFrameKind(DocumentWindow);
    setCloseBox(true);
    setMinimizeBox(true);
    setResizable(false);
    setMenuBarVisible(true);
    setFixedSize(545, 364);
}

void RE3_Controls::CreateControls()
{
    const auto &rows = bindingTable();
    for (int row = 0; row < BindingRows; ++row) {
        // Rows are 20 high with a 5-pixel gap: row 0 sits at 14 and row 10 at 264, above the Close
        // button at 322.
        const int top = 14 + 25 * row;

        auto *label = new StaticText(QString::fromUtf16(rows[size_t(row)].label), this);
        label->setObjectName(rowName(u"UI_Ctrl_Label", row));
        setWindowRect(label, QRect(20, top, 135, 20));
        label->setFont(designFont(u"System"_s, 0, true));
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);

        BevelButton *key = backgroundButton(this, rowName(u"UI_Ctrl_Key_Btn", row), QRect(169, top, 100, 20),
            row == 0 ? u"Esc"_s : u"Space"_s,
            row == 0 ? QString() : u"Click here to set the key for this action"_s);
        key->setFont(designFont(u"System"_s, 12, false));
        // The Exit key is fixed, so its button only shows it.
        if (row == 0)
            key->setEnabled(false);
        else
            key->onAction = [this, row] {
                UI_Ctrl_Key_Btn_Action(row);
            };

        auto *mouse = new PopupMenu(this);
        mouse->setObjectName(rowName(u"UI_Ctrl_Mouse_Btn", row));
        setWindowRect(mouse, QRect(279, top, 136, 20));
        mouse->setFont(designFont(u"System"_s, 0));
        // Items go in mouseInputNames order, so a list index is the MouseInput value stored for
        // the row.
        for (const char16_t *item : mouseInputNames)
            mouse->addRow(QString::fromUtf16(item));
        mouse->setListIndex(0);
        mouse->onChange = [this, row] {
            UI_Ctrl_Mouse_Btn_Change(row);
        };
    }

    BevelButton *defaults
        = backgroundButton(this, u"UI_Ctrl_Defaults_Btn"_s, QRect(427, 14, 85, 20), u"Defaults"_s, QString());
    defaults->onAction = [this] {
        UI_Ctrl_Defaults_Btn_Action();
    };
    BevelButton *close = backgroundButton(this, u"UI_Ctrl_CloseBtn"_s, QRect(224, 322, 150, 20), u"Close"_s,
        u"Click here to close this window"_s);
    close->onAction = [this] {
        UI_Ctrl_CloseBtn_Action();
    };
}

BevelButton *RE3_Controls::UI_Ctrl_Key_Btn(int row) const
{
    return control<BevelButton>(rowName(u"UI_Ctrl_Key_Btn", row));
}

PopupMenu *RE3_Controls::UI_Ctrl_Mouse_Btn(int row) const
{
    return control<PopupMenu>(rowName(u"UI_Ctrl_Mouse_Btn", row));
}

bool RE3_Controls::Event_CancelClose()
{
    // Lives for the run: the close box does what Close does.
    UI_Ctrl_CloseBtn_Action();
    return true;
}

void RE3_Controls::UI_Ctrl_Key_Btn_Action(int row)
{
    // Set before the dialog shows, since its key handler reads from this global which action to
    // change.
    CONTROLS::CV_KeyToAccept = row;
    RE3_KeyAccept::instance().showToCapture();
}

void RE3_Controls::UI_Ctrl_Mouse_Btn_Change(int row)
{
    // Duplicates are cleared first so that the save stores the cleaned set.
    FUNCTIONS::NonDuplicateMouseControl(row, UI_Ctrl_Mouse_Btn(row)->listIndex());
    FUNCTIONS::SaveMouseControls();
}

void RE3_Controls::UI_Ctrl_Defaults_Btn_Action()
{
    using namespace CONTROLS;
    const auto &rows = bindingTable();
    for (const BindingRow &row : rows)
        *row.key = row.defaultKey;
    // Saving then loading stores the default keys and refreshes the key captions.
    FUNCTIONS::SaveControlKeys();
    FUNCTIONS::LoadControlKeys();
    // Kept off while the pop-ups are reset, so saves triggered by each change do nothing; the one
    // save below stores the finished set.
    CV_MouseControlsInited = false;
    for (int row = 0; row < BindingRows; ++row)
        UI_Ctrl_Mouse_Btn(row)->setListIndex(rows[size_t(row)].defaultMouse);
    CV_MouseControlsInited = true;
    FUNCTIONS::SaveMouseControls();
}

void RE3_Controls::UI_Ctrl_CloseBtn_Action()
{
    instance().setVisible(false);
    RE3_UI::instance().activateWindow();
}
