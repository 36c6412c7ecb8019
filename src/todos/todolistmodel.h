#pragma once
#include "widgets/filtermodels.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class KvTodo;

// The model behind one box's to-do list: the box's columns, one row of texts
// per to-do and the to-do id under ModelSortedList::ListIdRole in column 0.
// The rows are kept side by side, replaced in one reset and kept in the
// list's sort order (the lists' text order, estimates by duration, ties in
// fill order, newest rows first), so a list of many to-dos fills, sorts and
// filters without a pause.
class TodoListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Row
    {
        int id = 0;
        KvTodo *todo = nullptr; // the cached to-do the row was made from
        QStringList texts;      // one per column
        // What the estimate column sorts by: the estimate as a duration
        // (TodoBoxes::estimateMinutes), not its text.
        double estimateMinutes = 0;
    };

    TodoListModel(int columns, QObject *parent);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    // Puts the rows above the current ones (or in their place), then sorts.
    void putRowsOnTop(QList<Row> rows, bool replace);
    // Keeps the rows sorted by the column (-1: in fill order) from now on.
    void sortRows(int column, Qt::SortOrder order);
    // The column that shows the estimate (-1: none), sorted by duration.
    void setEstimateColumn(int column) { m_estimateColumn = column; }
    // The to-do the row was made from (null for a row out of range).
    KvTodo *todoAt(int row) const { return row >= 0 && row < m_rows.size() ? m_rows.at(row).todo : nullptr; }

private:
    bool rowLess(const Row &a, const Row &b) const; // by the sort column and order
    void sortList(QList<Row> &rows) const;

    int m_columns;
    QList<Row> m_rows;
    QStringList m_headers;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_estimateColumn = -1;
};

// The to-do list's filter proxy. Sorting is left to the TodoListModel under
// it, which sorts its own rows once per fill; the proxy only filters.
class TodoListProxy : public ModelTodos
{
    Q_OBJECT
public:
    explicit TodoListProxy(QObject *parent);

    void setSourceModel(QAbstractItemModel *model) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
