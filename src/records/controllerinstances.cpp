/*
 * Turns the cached records of one template into sorted table rows and keeps those rows in line
 * with the cache. ControllerInstances fetches the template and its records through gpBuf and
 * passes them to RecordListModel, which keys each row by its text in the sort column and places it
 * by that key. The model holds the same records twice, m_rows in shown order and m_byId in id
 * order, so a change to one must reach the other. RecordListProxy hands sort requests down to the
 * model. A reload compares the cache's records version first and walks the id-ordered lists only
 * when it has moved on.
 */
#include "records/controllerinstances.h"

#include "base/tracelog.h"
#include "model/rcmeta.h"
#include "model/rctemplate.h"
#include "model/rctemplateinstance.h"
#include "model/rcvalue.h"
#include "records/recordvaluelookup.h"
#include "storage/kvdbbuffer.h"

#include <algorithm>
#include <numeric>
#include <type_traits>

namespace {
using RecordValueLookup::placeholderOf;
using RecordValueLookup::valueOfField;

// Adds one column per field of a single kind. The kind and field id stored here are what
// cellText() later uses to pick the value list and the value, so a column does not depend on the
// field's position.
template<class M>
void appendColumns(QList<RecordListModel::Column> &columns, const QList<M *> *fields, int kind)
{
    for (const M *field : *fields) {
        if (!field)
            continue;
        RecordListModel::Column column;
        column.kind = kind;
        column.fieldId = field->getId();
        column.label = field->getLabel();
        // Decided at compile time, so getReferenceType() is needed only on RcMetaReference and the
        // other field types still compile.
        if constexpr (std::is_same_v<M, RcMetaReference>)
            column.referenceKind = field->getReferenceType();
        columns.append(column);
    }
}

} // namespace

// ---- Model ----

RecordListModel::RecordListModel(QObject *parent, const QList<Column> &columns, int templateId)
    : QAbstractTableModel(parent)
    , m_columns(columns)
    , m_templateId(templateId)
{
}

// Notes goes in before the template is looked at, so column 0 exists even for a null template.
// With one date field and two text fields the result is Notes at 0, the date at 1 and the texts at
// 2 and 3.
QList<RecordListModel::Column> RecordListModel::columnsOf(RcTemplate *tmpl)
{
    QList<Column> columns;
    Column notes;
    notes.label = QCoreApplication::translate("ControllerInstances", "Notes");
    columns.append(notes);
    if (!tmpl)
        return columns;
    // Dates, texts, numbers, references: the order of the table's columns.
    appendColumns(columns, tmpl->getDateComponentList(), RCE_DATETIME);
    appendColumns(columns, tmpl->getStringComponentList(), RCE_STRING);
    appendColumns(columns, tmpl->getNumberComponentList(), RCE_NUMBER);
    appendColumns(columns, tmpl->getReferenceComponentList(), RCE_REFERENCE);
    return columns;
}

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent must report no rows; a count here would
    // make views take the model for a tree.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RecordListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

// Finds the column's kind, then the record's value by field id. A field without a value falls out
// of the switch to the empty text, as does a column out of range. Sorting uses this same text
// through sortKey(), so rows are ordered by what the user sees.
QString RecordListModel::cellText(RcTemplateInstance *record, int column) const
{
    if (!record || column < 0 || column >= m_columns.size())
        return QString();
    const Column &c = m_columns.at(column);
    switch (c.kind) {
    case 0:
        return record->getNotes();
    case RCE_DATETIME:
        if (const RcValueDate *value = valueOfField(record->getDateValues(), c.fieldId))
            return value->getStoredText(); // a stored text it cannot read shows as stored
        break;
    case RCE_STRING:
        if (const RcValueString *value = valueOfField(record->getStringValues(), c.fieldId))
            return value->getStringValue();
        break;
    case RCE_NUMBER:
        if (RcValueNumber *value = valueOfField(record->getNumberValues(), c.fieldId))
            return value->getDisplayValue();
        break;
    case RCE_REFERENCE:
        // A reference id of 0 or below points to nothing yet, so the cell shows the placeholder
        // for the kind of thing the field refers to.
        if (RcValueReference *value = valueOfField(record->getReferenceValues(), c.fieldId))
            return value->getReferenceId() > 0 ? value->getDisplayValue() : placeholderOf(c.referenceKind);
        break;
    }
    return QString();
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const Row &row = m_rows.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return cellText(row.record, index.column());
    // Only column 0 answers for the id; a caller holding another cell's index has to go to column
    // 0 of that row first.
    if (role == ModelSortedList::ListIdRole && index.column() == 0)
        return row.id;
    return QVariant();
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size()
        && (role == Qt::DisplayRole || role == Qt::EditRole))
        return m_columns.at(section).label;
    // Vertical headers, other roles and sections past the columns get Qt's default answer.
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool RecordListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count < 0 || row + count > m_rows.size())
        return false;
    // Zero rows must return before beginRemoveRows(), whose last row would otherwise lie before
    // its first.
    if (count == 0)
        return true;
    beginRemoveRows(parent, row, row + count - 1);
    // The ids are read from the rows, so the index entries have to go before the rows themselves
    // do.
    for (int i = row; i < row + count; ++i)
        indexErase(m_rows.at(i).id);
    m_rows.remove(row, count);
    endRemoveRows();
    return true;
}

// The caller works out the place: the row's key must already fit between its neighbours, or later
// binary searches in sortedPlace() go astray.
void RecordListModel::insertRowAt(int place, const Row &row)
{
    beginInsertRows(QModelIndex(), place, place);
    m_rows.insert(place, row);
    indexPut(row.id, row.record);
    endInsertRows();
}

// ---- The index by id ----

namespace {
// Gives the first entry whose id is not below the wanted one. With ids 2, 5 and 9, asking for 5
// gives the entry 5, asking for 6 gives 9 and asking for 10 gives the end, so callers must check
// both for the end and for an equal id.
template<class Entries>
auto lowerBoundById(Entries &entries, int id)
{
    return std::lower_bound(entries.begin(), entries.end(), id,
                            [](const auto &entry, int wanted) { return entry.id < wanted; });
}
} // namespace

void RecordListModel::rebuildIdIndex()
{
    m_byId.clear();
    m_byId.reserve(m_rows.size());
    for (const Row &row : std::as_const(m_rows))
        m_byId.append(IdEntry{row.id, row.record});
    std::sort(m_byId.begin(), m_byId.end(), [](const IdEntry &a, const IdEntry &b) { return a.id < b.id; });
}

// An id already present only gets its record pointer replaced; a new one goes in at the lower
// bound, which keeps the order that the binary search and syncRecords() rely on.
void RecordListModel::indexPut(int id, RcTemplateInstance *record)
{
    const auto it = lowerBoundById(m_byId, id);
    if (it != m_byId.end() && it->id == id)
        it->record = record;
    else
        m_byId.insert(it, IdEntry{id, record});
}

void RecordListModel::indexErase(int id)
{
    const auto it = lowerBoundById(m_byId, id);
    if (it != m_byId.end() && it->id == id)
        m_byId.erase(it);
}

// ---- Sorting ----

QString RecordListModel::sortKey(RcTemplateInstance *record) const
{
    return isSorted() ? cellText(record, m_sortColumn) : QString();
}

bool RecordListModel::rowLessThan(const QString &a, const QString &b) const
{
    // Descending order swaps the arguments instead of negating the result. Equal texts are then
    // "not less" both ways, which the sort algorithms require and which leaves ties in their
    // order.
    return m_sortOrder == Qt::AscendingOrder ? ModelSortedList::textLessThan(a, b, m_sortColumn)
                                             : ModelSortedList::textLessThan(b, a, m_sortColumn);
}

void RecordListModel::loadValuesOf(const QList<Row> &rows) const
{
    // One read for the whole template rather than one per record; a failed
    // read leaves each record to read its own.
    if (m_templateId <= 0 || !gpBuf)
        return;
    // One record without its values is enough to read the whole template; when all are loaded the
    // database is left alone.
    const bool missing = std::any_of(rows.cbegin(), rows.cend(),
                                     [](const Row &row) { return row.record && !row.record->valuesLoaded(); });
    if (missing)
        gpBuf->fillComponentsForTemplateInstances(m_templateId);
}

// Must run before sortedOrder(), which compares the stored keys and reads no record. While
// unsorted, the keys become empty.
void RecordListModel::keyRows(QList<Row> &rows) const
{
    if (isSorted() && m_columns.at(m_sortColumn).kind != 0)
        loadValuesOf(rows); // the notes need no values
    for (Row &row : rows)
        row.key = sortKey(row.record);
}

// Sorts row numbers rather than rows, so sortRows() can also use the result to move the persistent
// indexes. Keys b, a, c in ascending order give 1, 0, 2: the first place takes old row 1.
QList<int> RecordListModel::sortedOrder(const QList<Row> &rows) const
{
    QList<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    if (!isSorted())
        return order;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return rowLessThan(rows.at(a).key, rows.at(b).key); });
    return order;
}

void RecordListModel::sortList(QList<Row> &rows) const
{
    keyRows(rows);
    if (isSorted())
        rows = reordered(rows, sortedOrder(rows));
}

QList<RecordListModel::Row> RecordListModel::reordered(const QList<Row> &rows, const QList<int> &order)
{
    QList<Row> sorted;
    sorted.reserve(rows.size());
    for (int i : order)
        sorted.append(rows.at(i));
    return sorted;
}

// Null records are skipped. Joining records go in front of the present rows, so they stand on top
// while unsorted and before rows of equal text once the stable sort has run.
void RecordListModel::putRecords(const QList<RcTemplateInstance *> &records, bool replace)
{
    QList<Row> rows;
    rows.reserve(records.size() + (replace ? 0 : m_rows.size()));
    for (RcTemplateInstance *record : records) {
        if (record)
            rows.append(Row{record->getId(), record, QString()});
    }
    beginResetModel();
    if (!replace)
        rows.append(m_rows);
    sortList(rows);
    m_rows = std::move(rows);
    // Must follow the new m_rows, from which the index is built, and precede endResetModel(), when
    // views may start asking again.
    rebuildIdIndex();
    endResetModel();
}

// Binary search for the place after all rows of equal text. With keys a, c, c, e and the key c the
// answer is 3. The rows must be in order by their stored keys, even where a record's text has
// changed since.
int RecordListModel::sortedPlace(const QString &key, int skipRow) const
{
    // The first row (leaving out skipRow) that sorts after the key, by the
    // texts the rows were placed by.
    int low = 0;
    int high = int(m_rows.size()) - (skipRow >= 0 ? 1 : 0);
    // Numbers the rows as if skipRow were already taken out, so the answer is the place to insert
    // at after its removal. For keys a, c, c, e, with row 0 skipped and its new key d, the answer
    // is 2, giving c, c, d, e.
    const auto rowAt = [skipRow](int i) { return skipRow >= 0 && i >= skipRow ? i + 1 : i; };
    while (low < high) {
        const int middle = (low + high) / 2;
        if (rowLessThan(key, m_rows.at(rowAt(middle)).key))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

// Compares the record's present text with the keys of the neighbouring rows and moves the row only
// if it no longer fits between them. In a, c, e a middle row that becomes d stays, while one that
// becomes f moves to the end.
void RecordListModel::updateRecord(RcTemplateInstance *record)
{
    if (!record)
        return;
    const int row = rowOf(record->getId());
    const QString key = sortKey(record);
    if (row < 0) {
        // While unsorted there is no place to look for, so a new record goes on top.
        insertRowAt(isSorted() ? sortedPlace(key, -1) : 0, Row{record->getId(), record, key});
        return;
    }
    m_rows[row].record = record;
    indexPut(record->getId(), record);
    if (isSorted()) {
        // Equal texts count as fitting, so a row tied with a neighbour does not move. The ends of
        // the list have no neighbour to compare with.
        const bool afterPrevious = row == 0 || !rowLessThan(key, m_rows.at(row - 1).key);
        const bool beforeNext = row == m_rows.size() - 1 || !rowLessThan(m_rows.at(row + 1).key, key);
        if (!afterPrevious || !beforeNext) {
            // The place has to be worked out before the removal, as sortedPlace() is told which
            // row to leave out. Views see a removal followed by an insertion.
            const int place = sortedPlace(key, row);
            removeRows(row, 1);
            insertRowAt(place, Row{record->getId(), record, key});
            return;
        }
    }
    // Stored even when the row stays, as later searches and the check in syncRecords() go by this
    // key.
    m_rows[row].key = key;
    emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

void RecordListModel::removeRecord(int id)
{
    const int row = rowOf(id);
    if (row >= 0)
        removeRows(row, 1);
}

void RecordListModel::syncRecords(QList<RcTemplateInstance *> records)
{
    // Nulls must go first, since the comparison by id below reads each pointer.
    records.removeAll(nullptr);
    const auto byId = [](const RcTemplateInstance *a, const RcTemplateInstance *b) { return a->getId() < b->getId(); };
    if (!std::is_sorted(records.cbegin(), records.cend(), byId))
        std::sort(records.begin(), records.end(), byId);
    // Both lists in ascending id order: one walk finds what joined and what left.
    QList<RcTemplateInstance *> joined; // new, or another object for its id
    QList<int> left;
    qsizetype i = 0;
    qsizetype j = 0;
    // Takes the lower id of the two lists at each step. Records 2, 5, 7 against index ids 2, 3, 7
    // put 3 in left and 5 in joined. Ids come from the index and its stored pointers are only
    // compared, so the walk reads nothing from an old record.
    while (i < records.size() || j < m_byId.size()) {
        if (j == m_byId.size() || (i < records.size() && records.at(i)->getId() < m_byId.at(j).id)) {
            joined.append(records.at(i++));
        } else if (i == records.size() || m_byId.at(j).id < records.at(i)->getId()) {
            left.append(m_byId.at(j++).id);
        } else {
            if (records.at(i) != m_byId.at(j).record)
                joined.append(records.at(i));
            ++i;
            ++j;
        }
    }
    // A few changes move single rows; many (an import) rebuild the rows in one go.
    const qsizetype fewChanges = 64;
    // Replaced objects count as joined here. With 64 changes the rows still move singly; with 65
    // they are rebuilt, which also gives fresh keys, so the check further down is not needed.
    if (joined.size() + left.size() > fewChanges) {
        putRecords(records, true);
        return;
    }
    // Rows that left go first and replaced objects are swapped in next, because the key check
    // below reads the record of every remaining row.
    for (int id : std::as_const(left))
        removeRecord(id);
    for (RcTemplateInstance *record : std::as_const(joined))
        updateRecord(record);
    if (!isSorted())
        return;
    // Rows whose sort text was changed elsewhere move to their places.
    QList<RcTemplateInstance *> moved;
    // Collected before anything moves, since updateRecord() changes m_rows and would upset this
    // loop. The stored keys stay in order throughout, so each search is valid although other rows
    // still wait with old keys.
    for (const Row &row : std::as_const(m_rows)) {
        if (sortKey(row.record) != row.key)
            moved.append(row.record);
    }
    if (moved.size() > fewChanges) {
        sortRows(m_sortColumn, m_sortOrder);
        return;
    }
    for (RcTemplateInstance *record : std::as_const(moved))
        updateRecord(record);
}

// Orders the rows within a layout change, which lets views keep their selection and current row,
// where a reset would drop them. Going to column -1 empties the keys and leaves the rows in their
// present order.
void RecordListModel::sortRows(int column, Qt::SortOrder order)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_sortColumn = column;
    m_sortOrder = order;
    keyRows(m_rows);
    const QList<int> places = sortedOrder(m_rows);
    // Taken after layoutAboutToBeChanged, because a proxy or view may create persistent indexes in
    // answer to that signal.
    m_rows = reordered(m_rows, places);
    // The persistent indexes (the current row, the selection) follow their rows.
    const QModelIndexList before = persistentIndexList();
    QList<int> newRowOfOld(before.isEmpty() ? 0 : places.size());
    // Turns the list round, from old row per place to new row per old row. Places 2, 0, 1 mean
    // that old row 0 is now row 1, so an index on it moves there.
    for (int row = 0; row < newRowOfOld.size(); ++row)
        newRowOfOld[places.at(row)] = row;
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before)
        after.append(index.isValid() ? this->index(newRowOfOld.value(index.row()), index.column()) : index);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void RecordListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_byId.clear();
    // Without columns isSorted() is false, whatever sort column is still remembered.
    m_columns.clear();
    endResetModel();
}

// A plain scan of the rows: m_byId holds no row numbers, as these shift with each insertion,
// removal and sort.
int RecordListModel::rowOf(int id) const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).id == id)
            return row;
    }
    return -1;
}

int RecordListModel::idAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).id : -1;
}

// ---- Proxy ----

RecordListProxy::RecordListProxy(QObject *parent)
    : ModelInstances(parent)
{
}

// The model is sorted by the remembered column before it is attached, so a sort chosen earlier
// also holds for a new model.
void RecordListProxy::setSourceModel(QAbstractItemModel *model)
{
    if (auto *list = qobject_cast<RecordListModel *>(model))
        list->sortRows(m_sortColumn, m_sortOrder);
    ModelInstances::setSourceModel(model);
}

void RecordListProxy::sort(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
    if (auto *list = qobject_cast<RecordListModel *>(sourceModel()))
        list->sortRows(column, order);
    // Column -1 tells the base to keep the source order; a real column would sort the rows a
    // second time.
    ModelInstances::sort(-1, order); // the rows come sorted
}

QModelIndex RecordListProxy::findIndexByInstanceId(int id) const
{
    // Any other source model is searched through the base class instead.
    auto *list = qobject_cast<RecordListModel *>(sourceModel());
    if (!list)
        return findIndexById(id);
    const int row = list->rowOf(id);
    return row < 0 ? QModelIndex() : mapFromSource(list->index(row, 0));
}

// ---- Controller ----

ControllerInstances::~ControllerInstances()
{
    delete m_model;
}

RecordListModel *ControllerInstances::createModelFromDB(QObject *parent, int templateId, int unused)
{
    qCDebug(lcRecords) << "In ControllerInstances::createModelFromDB...";
    if (templateId <= 0 || !gpBuf)
        return nullptr;
    RcTemplate *tmpl = gpBuf->getRecordTemplate(templateId);
    if (!tmpl)
        return nullptr;
    // Deleted only once the template is found. After a successful call pointers to the former
    // model are dead, and callers must use the returned one.
    delete m_model;
    m_model = new RecordListModel(parent, RecordListModel::columnsOf(tmpl), templateId);
    m_templateId = templateId;
    gpBuf->loadTemplateInstances(m_model, this, templateId, unused);
    markInStep();
    return m_model;
}

void ControllerInstances::addRow(RecordListModel *model, RcTemplateInstance *record)
{
    if (model)
        model->updateRecord(record);
}

void ControllerInstances::addRows(RecordListModel *model, const QList<RcTemplateInstance *> &records)
{
    if (model)
        model->putRecords(records, false);
}

void ControllerInstances::clearModel()
{
    if (m_model)
        m_model->clear();
}

// An id of 0 or below is not looked up and goes the same way as a missing record: its row is
// removed if there is one.
void ControllerInstances::refreshRecords(const QList<int> &ids)
{
    if (!m_model || !gpBuf)
        return;
    for (int id : ids) {
        RcTemplateInstance *record = id > 0 ? gpBuf->getRecordTemplateInstance(id) : nullptr;
        if (record && record->getTemplateId() == m_templateId)
            m_model->updateRecord(record);
        else
            m_model->removeRecord(id);
    }
}

bool ControllerInstances::inStep() const
{
    return m_model && gpBuf && m_version == gpBuf->getRecordsVersion();
}

void ControllerInstances::markInStep()
{
    if (gpBuf)
        m_version = gpBuf->getRecordsVersion();
}

void ControllerInstances::reloadAll()
{
    if (!m_model || !gpBuf || inStep())
        return;
    // The cache's map is in ascending id order, as the model's walk wants it.
    QList<RcTemplateInstance *> records;
    for (RcTemplateInstance *record : gpBuf->getAllTemplateInstances()) {
        if (record && record->getTemplateId() == m_templateId)
            records.append(record);
    }
    // The version is noted only after the rows are in line; noted earlier, it would make inStep()
    // true for rows not yet brought up to date.
    m_model->syncRecords(std::move(records));
    markInStep();
}
