/*
 * Presents a QTreeWidget as a flat list of rows that reports its selection through onChange. Edits
 * that would make the view emit passing selection signals run under a QSignalBlocker and then call
 * onChange once themselves. holdsCell answers from m_cellCounts, a count of the texts in one
 * column. addRow and setCell update that count in place and set m_keepingIndex so that the model
 * signals leave it valid. Every other model change marks the count stale, and the next holdsCell
 * rebuilds it. When reorderable, dragging rows within the list goes through startDrag, dropEvent
 * and moveSelectedRows instead of Qt's internal move, and dropped files go to onDropObject.
 */
#include "platform/listbox.h"

#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>

#include <algorithm>

ListBox::ListBox(QWidget *parent)
    : ControlBase<QTreeWidget>(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHeaderHidden(true);
    header()->setSectionResizeMode(QHeaderView::Fixed);
    header()->setStretchLastSection(true);
    setColumnCount(1);
    forward(&QTreeWidget::itemSelectionChanged, onChange);
    // m_keepingIndex is set only while addRow or setCell is changing the rows, since those two
    // keep the counts correct themselves; any other model signal leaves the counts stale.
    const auto markStale = [this] {
        if (!m_keepingIndex)
            m_indexStale = true;
    };
    QAbstractItemModel *rows = model();
    connect(rows, &QAbstractItemModel::rowsInserted, this, markStale);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, markStale);
    connect(rows, &QAbstractItemModel::rowsMoved, this, markStale);
    connect(rows, &QAbstractItemModel::dataChanged, this, markStale);
    connect(rows, &QAbstractItemModel::layoutChanged, this, markStale);
    connect(rows, &QAbstractItemModel::modelReset, this, markStale);
}

ListBox::~ListBox()
{
    // The model outlives this part of the object: it resets while the view is destroyed.
    disconnect(model(), nullptr, this, nullptr);
}

void ListBox::setHasHeading(bool on)
{
    setHeaderHidden(!on);
}

void ListBox::setHeading(int column, const QString &heading)
{
    // Asking for a heading past the last column adds columns: column 2 of a one-column list makes
    // three columns.
    if (column >= columnCount())
        setColumnCount(column + 1);
    headerItem()->setText(column, heading);
}

Qt::ItemFlags ListBox::rowFlags() const
{
    // Rows are never drop targets: a dragged row goes between rows, not into one.
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // The drag flag is given only to reorderable rows, and setReorderable applies it again to
    // existing rows.
    if (m_reorderable)
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}

QTreeWidgetItem *ListBox::makeRow(const QStringList &cells) const
{
    auto *item = new QTreeWidgetItem(cells);
    item->setFlags(rowFlags());
    return item;
}

void ListBox::addRow(const QStringList &cells)
{
    // The insert happens with m_keepingIndex set, so rowsInserted does not mark the counts stale.
    // cells.value gives an empty string for a missing cell, matching what cell() returns for that
    // row.
    m_keepingIndex = true;
    addTopLevelItem(makeRow(cells));
    m_keepingIndex = false;
    if (!m_indexStale && m_indexedColumn >= 0)
        ++m_cellCounts[cells.value(m_indexedColumn)];
}

void ListBox::insertRow(int row, const QStringList &cells)
{
    // The position is clamped, so -5 inserts at the top and 99 on a three-row list appends. With
    // no m_keepingIndex set here, the insert marks the counts stale.
    insertTopLevelItem(qBound(0, row, rowCount()), makeRow(cells));
}

void ListBox::removeRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    const bool wasSelected = selected(row);
    // Selected rows below the removed one shift up by one: removing row 2 with rows 1 and 3
    // selected keeps rows 1 and 2.
    QList<int> keep;
    for (const QModelIndex &index : selectionModel()->selectedRows()) {
        if (index.row() != row)
            keep << (index.row() > row ? index.row() - 1 : index.row());
    }
    {
        // The view would select a neighbour in place of a removed current row;
        // the list keeps exactly the other selected rows and reports once.
        const QSignalBlocker blocker(this);
        delete takeTopLevelItem(row);
        selectionModel()->clearSelection();
        for (int kept : std::as_const(keep))
            selectionModel()->select(rowIndex(kept), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        if (keep.isEmpty())
            selectionModel()->clearCurrentIndex();
        else
            selectionModel()->setCurrentIndex(rowIndex(keep.first()), QItemSelectionModel::NoUpdate);
    }
    // Removing a row that was not selected leaves the same rows selected, so nothing is reported.
    if (wasSelected && onChange)
        onChange();
}

void ListBox::deleteAllRows()
{
    // The selection is measured before clear(), since afterwards nothing is selected either way.
    const bool hadSelection = selectedCount() > 0;
    {
        const QSignalBlocker blocker(this);
        clear();
    }
    if (hadSelection && onChange)
        onChange();
}

QString ListBox::cell(int row, int column) const
{
    const QTreeWidgetItem *item = topLevelItem(row);
    return item ? item->text(column) : QString();
}

void ListBox::setCell(int row, int column, const QString &text)
{
    QTreeWidgetItem *item = topLevelItem(row);
    if (!item)
        return;
    // The old text's count is dropped before the cell changes, and an entry reaching zero is
    // removed, so contains() in holdsCell means at least one row.
    if (!m_indexStale && column == m_indexedColumn) {
        const QString before = item->text(column);
        if (--m_cellCounts[before] <= 0)
            m_cellCounts.remove(before);
        ++m_cellCounts[text];
    }
    m_keepingIndex = true;
    item->setText(column, text);
    m_keepingIndex = false;
}

bool ListBox::holdsCell(int column, const QString &text) const
{
    // Only one column is counted at a time: asking about another column, or after a stale mark,
    // walks every row once. The members are mutable so that this const question can rebuild them.
    if (m_indexStale || column != m_indexedColumn) {
        m_cellCounts.clear();
        for (int row = 0; row < rowCount(); ++row)
            ++m_cellCounts[cell(row, column)];
        m_indexedColumn = column;
        m_indexStale = false;
    }
    return m_cellCounts.contains(text);
}

QModelIndex ListBox::rowIndex(int row) const
{
    return model()->index(row, 0);
}

int ListBox::listIndex() const
{
    // selectedRows() is not kept in row order, so the smallest row is searched for.
    int first = -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    for (const QModelIndex &index : rows) {
        if (first < 0 || index.row() < first)
            first = index.row();
    }
    return first;
}

void ListBox::setListIndex(int row)
{
    if (row < 0 || row >= rowCount()) {
        clearSelection();
        return;
    }
    // setCurrentIndex with ClearAndSelect also moves the current row, so keyboard navigation
    // continues from the chosen row.
    selectionModel()->setCurrentIndex(
        rowIndex(row), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool ListBox::selected(int row) const
{
    return row >= 0 && row < rowCount() && selectionModel()->isRowSelected(row, QModelIndex());
}

void ListBox::setSelected(int row, bool on)
{
    if (row < 0 || row >= rowCount())
        return;
    // In single selection a select replaces the current one; a deselect touches only this row.
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::Rows;
    if (!on)
        flags |= QItemSelectionModel::Deselect;
    else if (selectionMode() == QAbstractItemView::SingleSelection)
        flags |= QItemSelectionModel::ClearAndSelect;
    else
        flags |= QItemSelectionModel::Select;
    selectionModel()->select(rowIndex(row), flags);
}

int ListBox::selectedCount() const
{
    return int(selectionModel()->selectedRows().size());
}

void ListBox::setMultipleSelection(bool on)
{
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(
    const QModelIndex &index, const QEvent *event) const
{
    const QItemSelectionModel::SelectionFlags flags = QTreeWidget::selectionCommand(index, event);
    // A command counts as clearing when it targets empty space or would deselect or toggle a row.
    // A plain click on another row is still allowed, since ClearAndSelect on a valid index ends
    // with a row selected.
    const bool clears = !index.isValid() || flags.testFlag(QItemSelectionModel::Deselect)
        || flags.testFlag(QItemSelectionModel::Toggle);
    if (m_selectionRequired && clears && selectedCount() > 0)
        return QItemSelectionModel::NoUpdate;
    return flags;
}

void ListBox::setReorderable(bool on)
{
    m_reorderable = on;
    setDragDropMode(on ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDragDropOverwriteMode(false);
    for (int row = 0; row < rowCount(); ++row)
        topLevelItem(row)->setFlags(rowFlags());
    // setDragDropMode also sets whether the view takes drops, so turning reordering off would drop
    // file acceptance unless it is applied again here.
    if (m_acceptFiles)
        setAcceptFileDrops(true);
}

void ListBox::setAcceptFileDrops(bool on)
{
    m_acceptFiles = on;
    const bool accept = on || m_reorderable;
    setAcceptDrops(accept);
    viewport()->setAcceptDrops(accept);
}

void ListBox::dragEnterEvent(QDragEnterEvent *event)
{
    // File drags are accepted here before the base handler sees them; any other drag goes to the
    // base handler.
    if (m_acceptFiles && !droppedFilePaths(event->mimeData()).isEmpty())
        return event->acceptProposedAction();
    QTreeWidget::dragEnterEvent(event);
}

void ListBox::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_acceptFiles && !droppedFilePaths(event->mimeData()).isEmpty())
        return event->acceptProposedAction();
    QTreeWidget::dragMoveEvent(event);
}

int ListBox::dropRow(QPoint at) const
{
    const QModelIndex index = indexAt(at);
    // A point below every row appends. If row 3's centre is at y=60, a drop at y=55 gives 3 and a
    // drop at y=65 gives 4.
    if (!index.isValid())
        return rowCount();
    // Rows take no drops themselves: the upper half of a row is before it.
    return at.y() < visualRect(index).center().y() ? index.row() : index.row() + 1;
}

void ListBox::moveSelectedRows(int before)
{
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    // at is where the first moved row lands once the selected rows are taken out. For example,
    // moving rows 1 and 2 before row 5 gives at=3, the new index of the old row 5.
    const int at
        = before - int(std::count_if(rows.cbegin(), rows.cend(), [before](int row) { return row < before; }));
    bool moved = false;
    // Dropping rows 1 and 2 before row 1 or row 3 gives at=1, which matches where the rows already
    // are, so nothing moves and nothing is reported.
    for (int i = 0; i < rows.size(); ++i)
        moved = moved || rows[i] != at + i;
    if (!moved)
        return;
    {
        // Qt's own move takes the rows out before it puts them back, and
        // reports the selection in between: whatever is stored on a change
        // would see half a list. The list moves quietly and reports once.
        const QSignalBlocker blocker(this);
        QList<QTreeWidgetItem *> taken;
        // Rows are taken from the highest down so the lower indices stay valid, and prepend keeps
        // their original order.
        for (qsizetype i = rows.size() - 1; i >= 0; --i)
            taken.prepend(takeTopLevelItem(rows[i]));
        insertTopLevelItems(at, taken);
        selectionModel()->clearSelection();
        for (int i = 0; i < taken.size(); ++i)
            selectionModel()->select(
                rowIndex(at + i), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selectionModel()->setCurrentIndex(rowIndex(at), QItemSelectionModel::NoUpdate);
    }
    if (onChange)
        onChange();
}

void ListBox::startDrag(Qt::DropActions supportedActions)
{
    if (!m_reorderable)
        return QTreeWidget::startDrag(supportedActions);
    const QModelIndexList rows = selectionModel()->selectedRows();
    QMimeData *data = model()->mimeData(selectedIndexes());
    if (rows.isEmpty() || !data)
        return;
    QRect shown;
    // The drag image covers each selected row from its first to its last column, clipped to the
    // visible viewport. The hot spot keeps the cursor over the same point of that image.
    for (const QModelIndex &row : rows)
        shown |= visualRect(row).united(visualRect(row.siblingAtColumn(columnCount() - 1)));
    shown &= viewport()->rect();
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    if (!shown.isEmpty()) {
        drag->setPixmap(viewport()->grab(shown));
        drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - shown.topLeft());
    }
    // The drop moves the rows itself; the source removes nothing afterwards,
    // whatever action the window system reports, nor when dropped elsewhere.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

void ListBox::dropEvent(QDropEvent *event)
{
    const QStringList paths = m_acceptFiles ? droppedFilePaths(event->mimeData()) : QStringList();
    // This branch handles only the list's own drag when reorderable. Since the base drop handler
    // is skipped, auto-scroll and the drag state are ended here.
    if (paths.isEmpty() && m_reorderable && event->source() == this) {
        moveSelectedRows(dropRow(event->position().toPoint()));
        event->setDropAction(Qt::MoveAction);
        event->accept();
        stopAutoScroll();
        setState(NoState);
        viewport()->update();
        return;
    }
    if (paths.isEmpty())
        return QTreeWidget::dropEvent(event);
    // Files are accepted with their proposed action, and the paths reach onDropObject when it is
    // set.
    event->acceptProposedAction();
    if (onDropObject)
        onDropObject(paths);
}
