#pragma once

#include "platform/controlbase.h"

#include <QTreeWidget>

// A list of rows with cells in columns, optionally with headings. The
// selection is reported by onChange whenever it changes, also when code
// selects, deselects or removes rows, exactly as a click does.
class ListBox : public ControlBase<QTreeWidget>
{
    Q_OBJECT

public:
    explicit ListBox(QWidget *parent = nullptr);
    ~ListBox() override;

    void setHasHeading(bool on);
    void setHeading(int column, const QString &heading);

    int rowCount() const { return topLevelItemCount(); }
    // Adds a row at the end; missing cells are empty.
    void addRow(const QStringList &cells);
    void insertRow(int row, const QStringList &cells);
    // Out-of-range rows are ignored.
    void removeRow(int row);
    void deleteAllRows();
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    // True when some row holds exactly `text` in `column`: a quick test that a
    // long list answers without walking its rows.
    bool holdsCell(int column, const QString &text) const;

    // The first selected row, -1 for none.
    int listIndex() const;
    // Selects only this row; -1 or an index out of range clears the selection.
    void setListIndex(int row);
    bool selected(int row) const;
    void setSelected(int row, bool on);
    int selectedCount() const;

    void setMultipleSelection(bool on);
    // Once a row is selected, the user cannot leave the list without one
    // (no Control-click off, no click below the rows); code still can.
    void setSelectionRequired(bool on) { m_selectionRequired = on; }
    // Lets the user drag rows to a new place within the list (never out of it).
    // A move is reported once, when it is done, with the moved rows selected.
    void setReorderable(bool on);
    // Registers the list for dropped files (onDropObject).
    void setAcceptFileDrops(bool on);

    std::function<void()> onChange;
    std::function<void(const QStringList &absolutePaths)> onDropObject;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex &index, const QEvent *event = nullptr) const override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    Qt::ItemFlags rowFlags() const;
    QTreeWidgetItem *makeRow(const QStringList &cells) const;
    QModelIndex rowIndex(int row) const;
    // The row before which a drop at this viewport point puts the dragged rows.
    int dropRow(QPoint at) const;
    void moveSelectedRows(int before);
    template<class Edit> void reportingChange(Edit edit);

    bool m_acceptFiles = false;
    bool m_reorderable = false;
    bool m_selectionRequired = false;

    // How many rows hold each text of one column. Adding rows and setting
    // cells keep it; any other change of the rows (removal, a drag) marks it
    // stale, and the next question rebuilds it.
    mutable QHash<QString, int> m_cellCounts;
    mutable int m_indexedColumn = -1;
    mutable bool m_indexStale = true;
    bool m_keepingIndex = false;
};
