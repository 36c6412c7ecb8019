/*
 * Fills, sorts and refreshes the table of journal entries. ControllerJournals makes rows from
 * entries, each keeping the entry's id and pointer, and putRowsOnTop() merges them into the list
 * model, which sorts its own rows instead of leaving that to the proxy. JournalListProxy passes a
 * sort on to the model and remembers it for a source set later. A refresh tries adoptEntries()
 * first, which saves making and sorting the rows when nothing shown has changed. The model's map
 * from ids to rows has to be marked stale wherever rows are added, moved or removed.
 */
#include "journals/controllerjournals.h"
#include "model/daynumber.h"
#include "model/kvcategory.h"
#include "model/kvjournal.h"
#include "storage/kvdbbuffer.h"
#include "base/tracelog.h"
#include "widgets/filtermodels.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <numeric>
#include <vector>

// The texts of columns 0 and 1 are made here, those of 2 to 5 are the row's own; sortList() relies
// on the same split and the same column order.
QString JournalListModel::Row::text(int column) const
{
    switch (column) {
    case 0:
        return favorite ? QStringLiteral("*") : QStringLiteral(" ");
    case 1:
        return ControllerJournals::listDateText(date);
    case 2:
        return title;
    case 3:
        return type;
    case 4:
        return subtype;
    case 5:
        return categories;
    default:
        return QString();
    }
}

JournalListModel::JournalListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int JournalListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int JournalListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant JournalListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const Row &row = m_rows.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return row.text(index.column());
    if (role == ModelSortedList::ListIdRole && index.column() == 0)
        return row.id;
    return QVariant();
}

QVariant JournalListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < kColumns
        && (role == Qt::DisplayRole || role == Qt::EditRole))
        return m_headers[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool JournalListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns
        || (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    m_headers[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

bool JournalListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count < 0 || row + count > m_rows.size())
        return false;
    // An empty removal ends before beginRemoveRows(), whose last row would otherwise lie before
    // its first.
    if (count == 0)
        return true;
    beginRemoveRows(parent, row, row + count - 1);
    m_rows.remove(row, count);
    // The rows below have moved up, so the map's row numbers no longer hold; adoptEntries() builds
    // it again when it needs it.
    m_rowOfIdValid = false;
    endRemoveRows();
    return true;
}

// Sorts by the column last set, or leaves the rows as given when that is out of range. The sort is
// stable both ways: descending swaps the compared sides instead of reversing the result, so equal
// rows keep their order.
void JournalListModel::sortList(QList<Row> &rows) const
{
    if (m_sortColumn < 0 || m_sortColumn >= kColumns)
        return;
    const int column = m_sortColumn;
    const bool ascending = m_sortOrder == Qt::AscendingOrder;
    // The positions are sorted and the rows then moved once each: a row is
    // large, and a sort that moved rows would move each many times.
    std::vector<qsizetype> order(size_t(rows.size()));
    std::iota(order.begin(), order.end(), 0);
    // Dates "yyyy-MM-dd" order as their day numbers do (as the texts, which
    // differ in digits only): numbers side by side compare fastest.
    std::vector<int> days;
    if (column == 1) {
        days.reserve(order.size());
        for (const Row &row : rows) {
            const QString shown = ControllerJournals::listDateText(row.date);
            // A date that cannot be read shows as an empty text and gets -1. The loop stops there,
            // since one such row rules the numbers out for the whole sort.
            days.push_back(shown.size() == 10 ? dayNumber(shown) : -1);
            if (days.back() < 0)
                break;
        }
    }
    // Both tests are needed: a bad date in the middle leaves `days` short, one in the last row
    // leaves the full count with a negative number at its end. Either way the texts are compared
    // instead.
    if (column == 1 && days.size() == order.size() && (days.empty() || days.back() >= 0)) {
        std::stable_sort(order.begin(), order.end(), [&days, ascending](qsizetype a, qsizetype b) {
            return ascending ? days[size_t(a)] < days[size_t(b)] : days[size_t(b)] < days[size_t(a)];
        });
    } else {
        // The texts made when shown are made once for the sort.
        std::vector<QString> made;
        if (column < 2) {
            made.reserve(order.size());
            for (const Row &row : rows)
                made.push_back(row.text(column));
        }
        static const QString Row::*const kept[kColumns] = {nullptr,    nullptr,       &Row::title,
                                                           &Row::type, &Row::subtype, &Row::categories};
        const auto textOf = [&](qsizetype at) -> const QString & {
            return column < 2 ? made[size_t(at)] : rows.at(at).*kept[column];
        };
        std::stable_sort(order.begin(), order.end(), [&textOf, column, ascending](qsizetype a, qsizetype b) {
            return ModelSortedList::textLessThan(textOf(ascending ? a : b), textOf(ascending ? b : a), column);
        });
    }
    // In place, one cycle of the permutation after the other.
    std::vector<bool> placed(order.size(), false);
    // order[i] is the old place of the row that belongs at i. With rows A, B, C and order 2, 0, 1:
    // A is held, C moves to 0, B to 2, and A is put down at 1, giving C, A, B.
    for (size_t start = 0; start < order.size(); ++start) {
        if (placed[start] || size_t(order[start]) == start)
            continue;
        Row held = std::move(rows[qsizetype(start)]);
        size_t to = start;
        for (size_t from = size_t(order[to]); from != start; from = size_t(order[to])) {
            rows[qsizetype(to)] = std::move(rows[qsizetype(from)]);
            placed[to] = true;
            to = from;
        }
        rows[qsizetype(to)] = std::move(held);
        placed[to] = true;
    }
}

// New rows go before the old ones, which decides their place in an unsorted list and among equals
// in a sorted one. The model is reset, so persistent indexes do not survive this.
void JournalListModel::putRowsOnTop(QList<Row> rows, bool replace)
{
    beginResetModel();
    if (!replace)
        rows.append(m_rows);
    sortList(rows);
    m_rows = std::move(rows);
    m_rowOfIdValid = false;
    endResetModel();
}

// Tells whether the rows already show these entries and, if so, points them to the given objects
// without any signal. A null entry, an unknown id or a changed text gives false, with no row
// touched.
bool JournalListModel::adoptEntries(const QList<KvJournal *> &entries)
{
    // Unsorted rows follow the order of the entries given: a new fill decides it.
    if (m_sortColumn < 0 || m_sortColumn >= kColumns || entries.size() != m_rows.size())
        return false;
    if (!m_rowOfIdValid) {
        m_rowOfId.clear();
        m_rowOfId.reserve(m_rows.size());
        for (int row = 0; row < m_rows.size(); ++row)
            m_rowOfId.insert(m_rows.at(row).id, row);
        m_rowOfIdValid = true;
    }
    if (m_rowOfId.size() != m_rows.size())
        return false; // an entry listed twice
    QList<QPair<int, KvJournal *>> readAgain;
    for (KvJournal *entry : entries) {
        const auto row = entry ? m_rowOfId.constFind(entry->getId()) : m_rowOfId.cend();
        if (row == m_rowOfId.cend() || !ControllerJournals::rowShows(m_rows.at(*row), entry))
            return false;
        if (m_rows.at(*row).entry != entry)
            readAgain.append({*row, entry});
    }
    // Only once every row is known to show its entry: after a failed check
    // the rows are made again anyway.
    for (const auto &[row, entry] : std::as_const(readAgain))
        m_rows[row].entry = entry;
    return true;
}

// adoptEntries() emits nothing; this reset makes views and proxies read the rows again.
void JournalListModel::resetRows()
{
    beginResetModel();
    endResetModel();
}

void JournalListModel::sortRows(int column, Qt::SortOrder order)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_sortColumn = column;
    m_sortOrder = order;
    // Rows of one entry id are unique: the ids carry the persistent indexes over.
    QHash<int, int> oldRowOfId;
    oldRowOfId.reserve(m_rows.size());
    for (int row = 0; row < m_rows.size(); ++row)
        oldRowOfId.insert(m_rows.at(row).id, row);
    sortList(m_rows);
    m_rowOfIdValid = false;
    // Ids 5, 7, 9 sorted into 9, 5, 7 give 1, 2, 0 here: an index kept on row 0 moves to row 1 and
    // so stays with entry 5.
    QList<int> newRowOfOld(m_rows.size());
    for (int row = 0; row < m_rows.size(); ++row)
        newRowOfOld[oldRowOfId.value(m_rows.at(row).id)] = row;
    // Asked for only after layoutAboutToBeChanged, since proxies and views may make persistent
    // indexes when they hear it.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before)
        after.append(index.isValid() ? this->index(newRowOfOld.value(index.row()), index.column()) : index);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

JournalListProxy::JournalListProxy(QObject *parent)
    : ModelJournals(parent)
{
}

// The list is sorted before the base class gets it, by the order sort() last kept. For a model of
// another type m_list is null, and entryOfRow() leaves the lookup to the base class.
void JournalListProxy::setSourceModel(QAbstractItemModel *model)
{
    m_list = qobject_cast<JournalListModel *>(model);
    if (m_list)
        m_list->sortRows(m_sortColumn, m_sortOrder);
    ModelJournals::setSourceModel(model);
}

KvJournal *JournalListProxy::entryOfRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // The list is made from cached entries; one that has left the cache
    // since (deleted, read again) is looked up again by id.
    KvJournal *entry = m_list ? m_list->entryAt(sourceRow) : nullptr;
    if (entry && !gpBuf->isRetired(entry))
        return entry;
    return ModelJournals::entryOfRow(sourceRow, sourceParent);
}

void JournalListProxy::sort(int column, Qt::SortOrder order)
{
    // Kept even without a source model: setSourceModel() applies them later.
    m_sortColumn = column;
    m_sortOrder = order;
    if (auto *list = qobject_cast<JournalListModel *>(sourceModel()))
        list->sortRows(column, order);
    ModelJournals::sort(-1, order); // the rows come sorted
}

// The model belongs to `parent` and is also kept in m_model, which the filter methods below hand
// to the buffer. Without a buffer it comes back with its headers and no rows.
JournalListModel *ControllerJournals::createModelFromDB(QObject *parent, int)
{
    qCDebug(lcJournals) << "In ControllerJournals::createModelFromDB...";
    m_model = new JournalListModel(parent);
    // The array only marks the names for translation; they are translated at each call, in the
    // language then set.
    static const char *const headers[] = {QT_TRANSLATE_NOOP("ControllerJournals", "Fav"),
                                          QT_TRANSLATE_NOOP("ControllerJournals", "Journal Date"),
                                          QT_TRANSLATE_NOOP("ControllerJournals", "Title"),
                                          QT_TRANSLATE_NOOP("ControllerJournals", "Type"),
                                          QT_TRANSLATE_NOOP("ControllerJournals", "Subtype"),
                                          QT_TRANSLATE_NOOP("ControllerJournals", "Categories")};
    for (int column = 0; column < 6; ++column)
        m_model->setHeaderData(column, Qt::Horizontal, QCoreApplication::translate("ControllerJournals", headers[column]),
                               Qt::EditRole);
    if (gpBuf)
        gpBuf->loadJournalEntriesIntoModel(m_model, this, false);
    return m_model;
}

namespace {
// Whether the text reads with "yyyy-MM-dd HH:mm:ss", without a date-time
// parse per row.
bool readsAsDateTime(const QString &stored)
{
    static const char shape[] = "dddd-dd-dd dd:dd:dd";
    if (stored.size() != 19)
        return false;
    for (int i = 0; i < 19; ++i) {
        const QChar ch = stored.at(i);
        // isDigit() also takes the digits of other scripts, so those above '9' are turned away.
        if (shape[i] == 'd' ? !ch.isDigit() || ch.unicode() > '9' : ch != QLatin1Char(shape[i]))
            return false;
    }
    const auto number = [&stored](int at, int length) { return QStringView(stored).mid(at, length).toInt(); };
    // The shape alone would let a February 30 or an hour 25 through; QDate and QTime refuse them.
    return QDate(number(0, 4), number(5, 2), number(8, 2)).isValid()
           && QTime(number(11, 2), number(14, 2), number(17, 2)).isValid();
}

// Whether the texts joined by commas, as KvJournal::getCategoryString joins
// the names, give `shown`.
bool joinsTo(const QList<KvCategory *> &categories, QStringView shown)
{
    // Walks `shown` without building the joined text: the names Work and Home against "Work,Home"
    // move `at` to 4, past the comma to 5, then to 9, the text's size.
    qsizetype at = 0;
    bool first = true;
    for (const KvCategory *category : categories) {
        if (!category)
            continue;
        if (!first) {
            if (at >= shown.size() || shown.at(at) != QLatin1Char(','))
                return false;
            ++at;
        }
        first = false;
        const QString name = category->getName();
        if (shown.mid(at, name.size()) != name)
            return false;
        at += name.size();
    }
    // Text left over means that the row shows more than the categories give. An empty list matches
    // only an empty text.
    return at == shown.size();
}
} // namespace

// "2024-03-05 14:30:00" gives "2024-03-05", anything unreadable an empty text. sortList() counts
// on there being just these two outcomes.
QString ControllerJournals::listDateText(const QString &stored)
{
    // What reading with "yyyy-MM-dd HH:mm:ss" and writing with "yyyy-MM-dd" gives.
    return readsAsDateTime(stored) ? stored.left(10) : QString();
}

// `entry` must not be null. A field filled here has to be compared in rowShows() too, or a refresh
// would keep a row whose text is out of date.
JournalListModel::Row ControllerJournals::makeRow(KvJournal *entry)
{
    JournalListModel::Row row;
    row.id = entry->getId();
    row.entry = entry;
    row.favorite = entry->getFavorite();
    row.date = entry->getDate();
    row.title = entry->getTitle();
    row.type = entry->getTypeName();
    row.subtype = entry->getSubtypeName();
    row.categories = entry->getCategoryString();
    return row;
}

// The categories are checked piece by piece against the row's joined text, which spares making a
// new string for each row.
bool ControllerJournals::rowShows(const JournalListModel::Row &row, KvJournal *entry)
{
    // A row shares its texts with the entry it was made from: those are
    // equal without reading them, which a check of every row of a large
    // journal would spend most of its time on.
    const auto same = [](const QString &shown, const QString &now) {
        return (shown.size() == now.size() && shown.constData() == now.constData()) || shown == now;
    };
    return row.id == entry->getId() && row.favorite == entry->getFavorite() && same(row.date, entry->getDate())
           && same(row.title, entry->getTitle()) && same(row.type, entry->getTypeName())
           && same(row.subtype, entry->getSubtypeName()) && joinsTo(*entry->getCategories(), row.categories);
}

// The new row stays first in an unsorted list; in a sorted one putRowsOnTop() gives it its place.
// A null model or entry adds nothing and gives false.
bool ControllerJournals::addRow(JournalListModel *model, KvJournal *entry)
{
    const bool inserted = model && entry;
    if (inserted)
        model->putRowsOnTop({makeRow(entry)}, false);
    qCDebug(lcJournals).nospace() << "In ControllerJournals::addRow...\"" << (entry ? entry->getTitle() : QString())
                                  << "\" " << (inserted ? "true" : "false");
    return inserted;
}

// The entries are taken from the last to the first: A, B, C become rows C, B, A before any sort.
// Null entries are skipped and not counted in the result.
int ControllerJournals::addRows(JournalListModel *model, const QList<KvJournal *> &entries, RowMode mode)
{
    if (!model)
        return 0;
    if (mode == ReplaceRows && model->adoptEntries(entries)) {
        // A refresh that changes nothing in the list spares the rows and the sort.
        model->resetRows();
        // Each entry counts here, since adoptEntries() accepts no null one.
        return int(entries.size());
    }
    QList<JournalListModel::Row> rows;
    rows.reserve(entries.size());
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        if (*it)
            rows.append(makeRow(*it));
    }
    const int added = int(rows.size());
    model->putRowsOnTop(std::move(rows), mode == ReplaceRows);
    return added;
}

// Works on the model that createModelFromDB() made, so that has to be called first. The result is
// what the buffer returns, or 0 without a buffer.
int ControllerJournals::filterModelByDate(int year, int month, int day, bool byYear, bool byMonth, bool byDay)
{
    qCDebug(lcJournals) << "In ControllerJournals::filterModelByDate..." << year << month << day;
    return gpBuf ? gpBuf->loadJournalModelByDate(m_model, this, year, month, day, byYear, byMonth, byDay) : 0;
}

// Here and in filterModelByTag() the same holds as for the date: the model has to be made first,
// and without a buffer the rows stay as they are.
int ControllerJournals::filterModelByTopic(int categoryId)
{
    qCDebug(lcJournals) << "In ControllerJournals::filterModelByTopic...";
    return gpBuf ? gpBuf->loadJournalModelByCategory(m_model, this, categoryId) : 0;
}

int ControllerJournals::filterModelByTag(int tagId)
{
    qCDebug(lcJournals) << "In ControllerJournals::filterModelByTag...";
    return gpBuf ? gpBuf->loadJournalModelByTag(m_model, this, tagId) : 0;
}
