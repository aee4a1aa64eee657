/*
 * Builds the shared push button in one call. It is placed in window coordinates, given the
 * background picture that matches its width and the standard caption font, and kept out of focus.
 */
#include "core/backgroundbutton.h"

#include "core/picturecatalogue.h"
#include "platform/bevelbutton.h"
#include "platform/controlbase.h"
#include "platform/cursors.h"

using namespace Qt::StringLiterals;

BevelButton *backgroundButton(
    QWidget *parent, const QString &name, const QRect &rect, const QString &caption, const QString &helpTag)
{
    auto *button = new BevelButton(parent);
    button->setObjectName(name);
    setWindowRect(button, rect);
    // For example, a width of 150 gives the large background, 100 the medium one and 85 the small
    // one.
    button->setIconPicture(rect.width() >= 150 ? ButtonBG_Large()
            : rect.width() >= 100              ? ButtonBG_Medium()
                                               : ButtonBG_Small());
    button->setCaption(caption);
    button->setFont(designFont(u"System"_s, 12, true));
    button->setAcceptFocus(false);
    button->setToolTip(helpTag);
    button->onOpen = [button] {
        setMouseCursor(button, MouseCursor::FingerPointer);
    };
    return button;
}
