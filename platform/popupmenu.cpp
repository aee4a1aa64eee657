#include "platform/popupmenu.h"

PopupMenu::PopupMenu(QWidget *parent)
    : ControlBase<QComboBox>(parent)
{
    setFocusPolicy(Qt::NoFocus);
    forward(&QComboBox::currentIndexChanged, onChange);
}

// Qt selects the first item added to an empty menu; the menu keeps "none" instead.
template<class Edit> void PopupMenu::keepingSelection(Edit edit)
{
    if (currentIndex() >= 0)
        return edit();
    const QSignalBlocker blocker(this);
    edit();
    setCurrentIndex(-1);
}

void PopupMenu::addRow(const QString &text)
{
    keepingSelection([&] { addItem(text); });
}

void PopupMenu::addRows(const QStringList &texts)
{
    keepingSelection([&] { addItems(texts); });
}

void PopupMenu::insertRow(int row, const QString &text)
{
    keepingSelection([&] { insertItem(row, text); });
}

void PopupMenu::removeRow(int row)
{
    if (row >= 0 && row < count())
        removeItem(row);
}

void PopupMenu::deleteAllRows()
{
    clear();
}

void PopupMenu::setListIndex(int row)
{
    setCurrentIndex(row >= 0 && row < count() ? row : -1);
}
