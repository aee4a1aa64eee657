#pragma once

#include "platform/controlbase.h"

#include <QComboBox>

// A pop-up menu of text items. onChange is raised whenever the selected item
// changes, also when code sets listIndex, exactly as a choice by the user.
// Adding items never selects one: a menu without a selection stays at -1.
// Every item shows whole: where the widest is wider than the room beside the
// arrow, the menu's font is set smaller (the font given stays the design's).
class PopupMenu : public ControlBase<QComboBox>
{
    Q_OBJECT

public:
    explicit PopupMenu(QWidget *parent = nullptr);

    int listCount() const { return count(); }
    QString list(int row) const { return itemText(row); }
    void addRow(const QString &text);
    void addRows(const QStringList &texts);
    void insertRow(int row, const QString &text);
    void removeRow(int row);
    void deleteAllRows();

    // The selected item, -1 for none.
    int listIndex() const { return currentIndex(); }
    // The selected item's text (a combo box's edited text).
    QString text() const { return currentText(); }
    // -1 or an index out of range clears the selection.
    void setListIndex(int row);

    std::function<void()> onChange;

    // Where an item's text is drawn, beside the arrow and inside the frame.
    QRect textRoom() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    template<class Edit> void keepingSelection(Edit edit);
    void fitItems();

    QFont m_designFont;
    QFont m_shownFont;
};
