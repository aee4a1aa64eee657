/*
 * Hands every text change to onTextChange, and lets onKeyDown claim a key, named by keyDownText,
 * before the line edit handles it.
 */
#include "platform/textfield.h"

#include "platform/window.h"

#include <QKeyEvent>

TextField::TextField(QWidget *parent)
    : ControlBase<QLineEdit>(parent)
{
    forward(&QLineEdit::textChanged, onTextChange);
}

void TextField::keyPressEvent(QKeyEvent *event)
{
    if (onKeyDown && onKeyDown(keyDownText(*event)))
        return event->accept();
    QLineEdit::keyPressEvent(event);
}
