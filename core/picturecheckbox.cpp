/*
 * Binds a picture check box to a referenced Boolean, which must outlive the box; the constructor
 * sets its handlers, and toggle updates the global, the picture and the settings.
 */
#include "core/picturecheckbox.h"

#include "core/picturebutton.h"
#include "core/picturecatalogue.h"
#include "core/xmlpreferences.h"
#include "platform/controlbase.h"
#include "platform/cursors.h"

PictureCheckBox::PictureCheckBox(QWidget *parent, bool &global, const QString &key)
    : Canvas(parent)
    , m_global(global)
    , m_key(key)
{
    // Shows the unchecked picture until onOpen replaces it with the global's actual state.
    setBackdrop(CheckBoxUp());
    onOpen = [this] {
        setMouseCursor(this, MouseCursor::FingerPointer);
        showState(m_global);
    };
    onMouseDown = [](int, int) {
        return true;
    };
    onMouseUp = [this](int x, int y) {
        if (releasedInside(this, x, y))
            toggle();
    };
}

void PictureCheckBox::showState(bool on)
{
    setBackdrop(on ? CheckBoxDown() : CheckBoxUp());
}

void PictureCheckBox::toggle()
{
    // The opposite of the global, whatever the picture showed.
    m_global = !m_global;
    showState(m_global);
    // onStored runs between this store and the file write, so any settings it stores go out in
    // this same write.
    XMLPreferences::SetPrefBoolean(m_key, m_global);
    if (onStored)
        onStored();
    XMLPreferences::WritePrefFile();
    if (onWritten)
        onWritten();
}
