/*
 * Runs the modal key-capture dialog for the action in CV_KeyToAccept, which the Controls window
 * sets before showing it. A key press reads the held key through GetKeyCode, assigns it and takes
 * it from any other action. It then saves and reloads so the Controls captions follow, and hides
 * the dialog. <NONE> stores no key the same way; Cancel and the desktop close only hide.
 */
#include "bindings/re3_keyaccept.h"

#include "bindings/bindingsfunctions.h"
#include "bindings/bindingtable.h"
#include "core/backgroundbutton.h"
#include "core/controls.h"
#include "platform/bevelbutton.h"
#include "platform/controlbase.h"
#include "platform/statictext.h"
#include "platform/windowaccessor.h"

using namespace Qt::StringLiterals;

RE3_KeyAccept::RE3_KeyAccept()
{
    Layout();
    CreateControls();
}

RE3_KeyAccept &RE3_KeyAccept::instance()
{
    return WindowAccessor<RE3_KeyAccept>::instance();
}

RE3_KeyAccept *RE3_KeyAccept::existing()
{
    return WindowAccessor<RE3_KeyAccept>::existing();
}

void RE3_KeyAccept::Layout()
{
    setObjectName(u"RE3_KeyAccept"_s);
    setWindowTitle(QString());
    setFrameKind(ModalDialog);
    setCloseBox(false);
    setMinimizeBox(false);
    setResizable(false);
    setFixedSize(300, 268);
}

void RE3_KeyAccept::CreateControls()
{
    // Four carriage returns set the OR line well below the prompt in the multiline label.
    auto *label
        = new StaticText(u"Press the key for this action"_s + QString(4, QChar(13)) + u"- OR -"_s, this);
    label->setObjectName(u"KeyAccept_Label"_s);
    setWindowRect(label, QRect(20, 65, 260, 104));
    label->setMultiline(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(designFont(u"System"_s, 0, true));

    // These two keep the arrow cursor: no Open handling.
    BevelButton *cancel
        = backgroundButton(this, u"KeyAccept_Cancel_Btn"_s, QRect(164, 181, 100, 22), u"Cancel"_s, QString());
    cancel->onOpen = nullptr;
    cancel->onAction = [this] {
        KeyAccept_Cancel_Btn_Action();
    };
    BevelButton *none
        = backgroundButton(this, u"KeyAccept_Disable_Btn"_s, QRect(36, 181, 100, 22), u"<NONE>"_s, QString());
    none->onOpen = nullptr;
    none->onAction = [this] {
        KeyAccept_Disable_Btn_Action();
    };
}

void RE3_KeyAccept::showToCapture()
{
    showInFront(*this);
}

bool RE3_KeyAccept::Event_KeyDown(const QString &)
{
    using namespace CONTROLS;
    // The key held down, not the event's text.
    qint32 code = FUNCTIONS::GetKeyCode();
    // Escape (the fixed Exit key) and no key held both end up as -1, which clears the binding.
    if (code == CV_Key_Exit)
        code = -1;
    // keyGlobalOf gives nil for Exit or an out-of-range action, and then nothing is assigned.
    if (qint32 *key = keyGlobalOf(CV_KeyToAccept))
        *key = code;
    // The new binding wins: any other action holding this key loses it.
    if (code != -1) {
        // Capturing Down Arrow (125) for Previous Line, for example, sets Scroll Forward's key to
        // -1.
        for (qint32 action = FirstKeyRow; action < BindingRows; ++action) {
            qint32 *other = keyGlobalOf(action);
            if (action != CV_KeyToAccept && *other == code)
                *other = -1;
        }
    }
    FUNCTIONS::SaveControlKeys();
    FUNCTIONS::LoadControlKeys();
    setVisible(false);
    return false;
}

void RE3_KeyAccept::KeyAccept_Disable_Btn_Action()
{
    if (qint32 *key = keyGlobalOf(CONTROLS::CV_KeyToAccept))
        *key = -1;
    FUNCTIONS::SaveControlKeys();
    FUNCTIONS::LoadControlKeys();
    instance().setVisible(false);
}

void RE3_KeyAccept::closeRequestedByDesktop()
{
    KeyAccept_Cancel_Btn_Action();
}

void RE3_KeyAccept::KeyAccept_Cancel_Btn_Action()
{
    // CV_KeyToAccept is left as it is; the next key button click sets it again.
    instance().setVisible(false);
}
