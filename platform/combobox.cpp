#include "platform/combobox.h"

#include <QLineEdit>

ComboBox::ComboBox(QWidget *parent)
    : PopupMenu(parent)
{
    setEditable(true);
    setFocusPolicy(Qt::StrongFocus);
    // Typed text stays text: no completion, and Return adds no item.
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    forward(&QComboBox::editTextChanged, onTextChange);
}
