/*
 * Keeps a list's rows in sort order inside the model, so that the proxy above it only has to
 * filter. New rows are merged and sorted within one model reset, while a change of sort column
 * moves the rows and carries persistent indexes along. Both ways use rowLess() with a stable sort.
 * The proxy remembers the last column and order asked for and applies them to whichever list model
 * it is given next.
 */
#include "todos/todolistmodel.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <numeric>

TodoListModel::TodoListModel(int columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_columns(columns)
{
    // One header per column from the start keeps the index lookups in headerData() and
    // setHeaderData() in range.
    for (int column = 0; column < columns; ++column)
        m_headers.append(QString());
}

int TodoListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TodoListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant TodoListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const Row &row = m_rows.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return row.texts.value(index.column());
    if (role == ModelSortedList::ListIdRole && index.column() == 0)
        return row.id;
    return QVariant();
}

QVariant TodoListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns
        && (role == Qt::DisplayRole || role == Qt::EditRole))
        return m_headers.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool TodoListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns
        || (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    m_headers[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

bool TodoListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count < 0 || row + count > m_rows.size())
        return false;
    // An empty range must stop here: beginRemoveRows() needs a last row that is not before the
    // first.
    if (count == 0)
        return true;
    beginRemoveRows(parent, row, row + count - 1);
    m_rows.remove(row, count);
    endRemoveRows();
    return true;
}

// Descending order swaps the operands instead of negating the result. Equal rows therefore compare
// false both ways, which std::stable_sort needs to keep ties in order.
bool TodoListModel::rowLess(const Row &a, const Row &b) const
{
    const int c = m_sortColumn;
    const Row &first = m_sortOrder == Qt::AscendingOrder ? a : b;
    const Row &second = m_sortOrder == Qt::AscendingOrder ? b : a;
    if (c == m_estimateColumn) {
        // An estimate that is not a number first, as the printed list has it.
        const bool firstNumber = !std::isnan(first.estimateMinutes);
        const bool secondNumber = !std::isnan(second.estimateMinutes);
        // A plain < is false whenever NaN takes part, which would make NaN tie with every number
        // and break the ordering. Ascending, NaN, 30, 5 becomes NaN, 5, 30; two NaN rows tie.
        if (firstNumber != secondNumber)
            return secondNumber;
        return firstNumber && first.estimateMinutes < second.estimateMinutes;
    }
    // Reading with at() relies on putRowsOnTop() having padded each row to the full number of
    // columns.
    return ModelSortedList::textLessThan(first.texts.at(c), second.texts.at(c), c);
}

void TodoListModel::sortList(QList<Row> &rows) const
{
    if (m_sortColumn < 0 || m_sortColumn >= m_columns)
        return;
    std::stable_sort(rows.begin(), rows.end(), [this](const Row &a, const Row &b) { return rowLess(a, b); });
}

void TodoListModel::putRowsOnTop(QList<Row> rows, bool replace)
{
    for (Row &row : rows) {
        while (row.texts.size() < m_columns)
            row.texts.append(QString());
    }
    beginResetModel();
    // The old rows go behind the new ones before the stable sort, so among equal rows the newest
    // stay on top.
    if (!replace)
        rows.append(m_rows);
    sortList(rows);
    m_rows = std::move(rows);
    endResetModel();
}

void TodoListModel::sortRows(int column, Qt::SortOrder order)
{
    // Views and proxies must hear of the change before any row moves, so that they can save their
    // persistent indexes.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_sortColumn = column;
    m_sortOrder = order;
    // Sorting the positions tells where each row went, also for the two
    // rows of a to-do offered twice.
    QList<int> positions(m_rows.size());
    // Rows c, a, b sort to positions {1, 2, 0}: the new row 0 is the old row 1. The inverse,
    // newRowOfOld, is {2, 0, 1}: the old row 0 is now row 2.
    std::iota(positions.begin(), positions.end(), 0);
    if (m_sortColumn >= 0 && m_sortColumn < m_columns)
        std::stable_sort(positions.begin(), positions.end(),
                         [this](int a, int b) { return rowLess(m_rows.at(a), m_rows.at(b)); });
    QList<Row> sorted;
    sorted.reserve(m_rows.size());
    QList<int> newRowOfOld(m_rows.size());
    for (int row = 0; row < positions.size(); ++row) {
        sorted.append(m_rows.at(positions.at(row)));
        newRowOfOld[positions.at(row)] = row;
    }
    m_rows = std::move(sorted);
    // These indexes still carry the old row numbers, although m_rows is already reordered, so
    // newRowOfOld can translate them.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before)
        after.append(index.isValid() ? this->index(newRowOfOld.value(index.row()), index.column()) : index);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

TodoListProxy::TodoListProxy(QObject *parent)
    : ModelTodos(parent)
{
}

void TodoListProxy::setSourceModel(QAbstractItemModel *model)
{
    // Sorting comes before the base class takes the model, so the proxy maps rows that are already
    // in order.
    if (auto *list = qobject_cast<TodoListModel *>(model))
        list->sortRows(m_sortColumn, m_sortOrder);
    ModelTodos::setSourceModel(model);
}

void TodoListProxy::sort(int column, Qt::SortOrder order)
{
    // Kept also when there is no source model yet; setSourceModel() then applies them.
    m_sortColumn = column;
    m_sortOrder = order;
    if (auto *list = qobject_cast<TodoListModel *>(sourceModel()))
        list->sortRows(column, order);
    ModelTodos::sort(-1, order); // the rows come sorted
}
