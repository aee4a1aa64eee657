/*
 * Moves the bindings between the preference file, the CONTROLS globals and the Controls window,
 * one bindingTable row per prompt action. Key loads and saves skip the Exit row, so its key never
 * leaves its initial value. Mouse saves read the pop-ups back into the globals before writing, and
 * do nothing while CV_MouseControlsInited is false. GetKeyCode polls the keyboard for the key held
 * down.
 */
#include "bindings/bindingsfunctions.h"

#include "bindings/bindingtable.h"
#include "bindings/re3_controls.h"
#include "core/controls.h"
#include "core/xmlpreferences.h"
#include "platform/bevelbutton.h"
#include "platform/cooperative.h"
#include "platform/keycodes.h"
#include "platform/keystate.h"
#include "platform/popupmenu.h"

using namespace Qt::StringLiterals;

namespace {

// Valid codes run from 0 up to but not including MacKey::Count; -1, the stored form of no key,
// fails the check.
bool isKeyCode(qint32 code)
{
    return code >= 0 && code < MacKey::Count;
}

bool isMouseInput(qint32 value)
{
    return value >= 0 && value < qint32(mouseInputNames.size());
}

} // namespace

namespace FUNCTIONS {

qint32 GetKeyCode()
{
    // Polls from the highest code down, so with Space (49) and Down Arrow (125) both held it
    // returns 125. Once code 0 is checked and found up it returns -1, and it yields to others
    // between probes.
    for (qint32 code = MacKey::Count - 1;; --code) {
        if (Keyboard::isKeyDown(code))
            return code;
        if (code == 0)
            return -1;
        yieldToOthers();
    }
}

void LoadControlKeys()
{
    const auto &rows = bindingTable();
    for (int row = FirstKeyRow; row < BindingRows; ++row) {
        // Stored values are taken as they are: no range check.
        const qint32 code
            = XMLPreferences::GetPrefInteger(QString::fromUtf16(rows[row].keySetting), rows[row].defaultKey);
        *rows[row].key = code;
        // A code beyond the keyboard binds no key, as a negative one does.
        const QString caption = isKeyCode(code) ? u" "_s + Keyboard::keyName(code) + u" "_s : u"<NONE>"_s;
        // Getting the window builds it on the first load; a missing button is skipped.
        if (BevelButton *button = RE3_Controls::instance().UI_Ctrl_Key_Btn(row))
            button->setCaption(caption);
    }
}

void SaveControlKeys()
{
    const auto &rows = bindingTable();
    for (int row = FirstKeyRow; row < BindingRows; ++row) {
        // A code that binds no key is stored as none, so no stray number lives on in the file.
        const qint32 code = *rows[row].key;
        XMLPreferences::SetPrefInteger(QString::fromUtf16(rows[row].keySetting), isKeyCode(code) ? code : -1);
    }
    XMLPreferences::WritePrefFile();
}

void LoadMouseControls()
{
    using namespace CONTROLS;
    const auto &rows = bindingTable();
    // Cleared while the pop-ups are set, so a save started meanwhile returns at once and does not
    // store a half-filled set.
    CV_MouseControlsInited = false;
    for (const BindingRow &row : rows)
        *row.mouse = XMLPreferences::GetPrefInteger(QString::fromUtf16(row.mouseSetting), row.defaultMouse);
    RE3_Controls &window = RE3_Controls::instance();
    for (int row = 0; row < BindingRows; ++row) {
        // An input no event produces shows as None, and is stored so at the next save.
        const qint32 value = *rows[row].mouse;
        if (PopupMenu *popup = window.UI_Ctrl_Mouse_Btn(row))
            popup->setListIndex(isMouseInput(value) ? value : 0);
    }
    CV_MouseControlsInited = true;
}

void SaveMouseControls()
{
    using namespace CONTROLS;
    if (!CV_MouseControlsInited)
        return;
    const auto &rows = bindingTable();
    RE3_Controls &window = RE3_Controls::instance();
    for (int row = 0; row < BindingRows; ++row) {
        if (PopupMenu *popup = window.UI_Ctrl_Mouse_Btn(row))
            *rows[row].mouse = popup->listIndex();
    }
    for (const BindingRow &row : rows)
        XMLPreferences::SetPrefInteger(QString::fromUtf16(row.mouseSetting), *row.mouse);
    XMLPreferences::WritePrefFile();
}

void NonDuplicateMouseControl(qint32 action, qint32 value)
{
    // None (0) is turned into -1, so picking None does not sweep the other rows. Picking, say,
    // Right-Click (2) resets any other row showing Right-Click to None.
    const qint32 target = value == 0 ? -1 : value;
    RE3_Controls &window = RE3_Controls::instance();
    for (int row = 0; row < BindingRows; ++row) {
        if (row == action)
            continue;
        PopupMenu *popup = window.UI_Ctrl_Mouse_Btn(row);
        if (popup && popup->listIndex() == target)
            popup->setListIndex(0);
    }
}

} // namespace FUNCTIONS
