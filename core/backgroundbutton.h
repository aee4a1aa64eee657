#pragma once

#include <QRect>
#include <QString>

class BevelButton;
class QWidget;

// The push button of the control panel and its dialogs: a bevel button whose
// icon is the background picture of its width (150 and more large, 100 and
// more medium, else small) and whose caption, System 12 bold, is centred over
// it. It takes no focus; its Open sets the finger cursor (clear onOpen to keep
// the arrow). `rect` is in window coordinates; set onAction for its command.
BevelButton *backgroundButton(
    QWidget *parent, const QString &name, const QRect &rect, const QString &caption, const QString &helpTag);
