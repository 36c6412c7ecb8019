#pragma once
#include "widgets/filtermodels.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

class QObject;
class RcTemplate;
class RcTemplateInstance;

// The records table of the record manager: a table model over the cached
// records of one template. Columns: "Notes", then one column per field of
// the template, the date fields first, then the text, number and reference
// fields, each kind in the order of the template's list. A cell shows the
// value that names the cell's field (not the value at the same position);
// the texts are read from the cached records whenever the view asks, so a
// row always shows what the cache holds. Column 0 carries the record id
// under ModelSortedList::ListIdRole.
//
// A record reads its values when a cell of its row is first asked for, so
// opening a template with 100,000 records reads only the rows in sight; a
// sort over a value column first reads the values of every record of the
// template in one pass.
//
// The model keeps its rows sorted itself (by the lists' text order, ties in
// the order the rows came), so 100,000 records fill and sort in one pass;
// its proxy (RecordListProxy) only filters. Each row keeps the text it was
// sorted by, so a change made elsewhere (another window) is found by a
// comparison per row, without sorting again.
class RecordListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        int kind = 0;    // 0 for "Notes", else the field kind
        int fieldId = -1;
        int referenceKind = 0; // reference columns: what the field points to
        QString label;
    };

    // `templateId`: the template whose records the rows are (for the one-pass
    // read of their values); 0 or below reads each record's values singly.
    RecordListModel(QObject *parent, const QList<Column> &columns, int templateId = -1);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    // The text a cell of the record shows.
    QString cellText(RcTemplateInstance *record, int column) const;
    // The columns for a template.
    static QList<Column> columnsOf(RcTemplate *tmpl);

    // The records become the rows (with `replace`) or join them, in one reset.
    void putRecords(const QList<RcTemplateInstance *> &records, bool replace);
    // The record's row again: moved to its sorted place, or added when the
    // model has none. Nothing for null.
    void updateRecord(RcTemplateInstance *record);
    // Takes out the row of the record with this id, if there is one.
    void removeRecord(int id);
    // Brings the rows in line with `records` (all the records of the
    // template the cache holds now): rows of records no longer among them
    // leave, new records join in their sorted places, and rows whose sort
    // text changed since they were placed move. When nothing changed this
    // costs one pass over the rows and no database read.
    void syncRecords(QList<RcTemplateInstance *> records);
    // Keeps the rows sorted by the column (-1: in fill order) from now on.
    void sortRows(int column, Qt::SortOrder order);
    void clear(); // rows and columns

    // The row of the record with this id; -1 when there is none.
    int rowOf(int id) const;
    int idAt(int row) const;

private:
    struct Row
    {
        int id = 0;
        RcTemplateInstance *record = nullptr;
        QString key; // the text the row was sorted by; empty while unsorted
    };
    // One entry per row, in ascending id order: which record object each id's row shows.
    struct IdEntry
    {
        int id = 0;
        RcTemplateInstance *record = nullptr;
    };
    bool isSorted() const { return m_sortColumn >= 0 && m_sortColumn < m_columns.size(); }
    QString sortKey(RcTemplateInstance *record) const;
    bool rowLessThan(const QString &a, const QString &b) const;
    int sortedPlace(const QString &key, int skipRow) const;
    // Gives each row its sort text (reading the values first when the sort column needs them).
    void keyRows(QList<Row> &rows) const;
    // The old row of each sorted place (the rows' own order when unsorted).
    QList<int> sortedOrder(const QList<Row> &rows) const;
    static QList<Row> reordered(const QList<Row> &rows, const QList<int> &order);
    void sortList(QList<Row> &rows) const;
    void loadValuesOf(const QList<Row> &rows) const;
    void insertRowAt(int place, const Row &row);
    void rebuildIdIndex();
    void indexPut(int id, RcTemplateInstance *record);
    void indexErase(int id);

    QList<Column> m_columns;
    int m_templateId = -1;
    QList<Row> m_rows;
    QList<IdEntry> m_byId;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

// The records view's proxy: every row shown. Sorting is left to the model
// under it.
class RecordListProxy : public ModelInstances
{
    Q_OBJECT
public:
    explicit RecordListProxy(QObject *parent);

    void setSourceModel(QAbstractItemModel *model) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // The shown row of the record with this id (column 0); invalid when none.
    QModelIndex findIndexByInstanceId(int id) const;

private:
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

// Builds the records model of a template and keeps it in step with the
// cache. The model it built last is its own until it builds the next one;
// it is also a child of the object given.
class ControllerInstances
{
public:
    ControllerInstances() = default;
    ~ControllerInstances();
    ControllerInstances(const ControllerInstances &) = delete;
    ControllerInstances &operator=(const ControllerInstances &) = delete;

    // The model of the template's records; null for a template id of 0 or
    // below (the previous model stays then) or one the cache does not know.
    RecordListModel *createModelFromDB(QObject *parent, int templateId, int unused);
    // Adds the record's row (or brings it up to date).
    void addRow(RecordListModel *model, RcTemplateInstance *record);
    // The records join the model in one go.
    void addRows(RecordListModel *model, const QList<RcTemplateInstance *> &records);
    // Empties the model: rows, columns and headers.
    void clearModel();
    // Brings the rows of these records in step with the cache: a record the
    // cache no longer has, or that no longer belongs to the template, leaves.
    void refreshRecords(const QList<int> &ids);
    // Every row in line with the records of the template the cache holds
    // now, those another window made or deleted included (see
    // RecordListModel::syncRecords); reads nothing the cache holds already,
    // and looks at no row while no record changed since the last look
    // (KvDbBuffer::getRecordsVersion).
    void reloadAll();
    // Whether no record changed since the rows were last brought in line.
    bool inStep() const;
    // The rows count as in line with the cache as it is now (after the
    // caller brought the rows of its own change in line, while in step before).
    void markInStep();

    RecordListModel *model() const { return m_model; }
    int templateId() const { return m_templateId; }

private:
    RecordListModel *m_model = nullptr;
    int m_templateId = -1;
    quint64 m_version = 0; // the cache's records version the rows are in line with
};
