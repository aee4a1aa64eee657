#pragma once

#include "platform/popupmenu.h"

// An editable text with a menu of items. onTextChange follows every change of
// the text (typed, chosen from the menu or set by code); onChange follows the
// menu's selection as for a pop-up menu.
class ComboBox : public PopupMenu
{
    Q_OBJECT

public:
    explicit ComboBox(QWidget *parent = nullptr);

    void setText(const QString &text) { setEditText(text); }

    std::function<void()> onTextChange;
};
