#include "widgets/filtermodels.h"
#include "model/kvcategory.h"
#include "model/kvjournal.h"
#include "model/kvtodo.h"
#include "model/kvtag.h"
#include "storage/kvdbbuffer.h"
#include "base/tracelog.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimer>
#include <QVarLengthArray>

// ---- Sorting and the search by id ----

ModelSortedList::ModelSortedList(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

QModelIndex ModelSortedList::findIndexById(int id) const
{
    for (int row = 0; row < rowCount(); ++row) {
        const QModelIndex cell = index(row, 0);
        if (cell.data(ListIdRole).toInt() == id)
            return cell;
    }
    return QModelIndex();
}

namespace {
// Texts of one length that differ only in ASCII digits (dates, times,
// numbers of one width) order as their first differing digit does, in any
// collation: such pairs skip the collator, which a sort of many rows calls
// millions of times. With `noAddress` neither may hold an "@".
bool differOnlyInDigits(const QString &a, const QString &b, bool noAddress)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a.at(i).unicode();
        const char16_t y = b.at(i).unicode();
        if (x != y && !(x >= u'0' && x <= u'9' && y >= u'0' && y <= u'9'))
            return false;
        if (noAddress && x == u'@')
            return false;
    }
    return true;
}
} // namespace

bool ModelSortedList::textLessThan(const QString &left, const QString &right, int column)
{
    if (differOnlyInDigits(left, right, column == 1))
        return left < right;
    if (column == 1 && (left.contains(QLatin1Char('@')) || right.contains(QLatin1Char('@')))) {
        // A cell holding an address sorts by the address.
        static const QRegularExpression address(QStringLiteral("([\\w\\.]*@[\\w\\.]*)"));
        const auto byAddress = [](const QString &text) {
            const QRegularExpressionMatch match = address.match(text);
            return match.hasMatch() ? match.captured(1) : text;
        };
        return textLessThan(byAddress(left), byAddress(right), -1);
    }
    return QString::localeAwareCompare(left, right) < 0;
}

bool ModelSortedList::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QVariant leftValue = sourceModel()->data(left, Qt::DisplayRole);
    const QVariant rightValue = sourceModel()->data(right, Qt::DisplayRole);
    if (leftValue.metaType().id() == QMetaType::QDateTime)
        return leftValue.toDateTime() < rightValue.toDateTime();
    return textLessThan(leftValue.toString(), rightValue.toString(), left.column());
}

namespace {
// A wildcard pattern ("*", "?" and "[...]") as an expression that matches
// anywhere in a text, "/" included.
QString wildcardPattern(const QString &wildcard)
{
    QString pattern;
    for (qsizetype i = 0; i < wildcard.size(); ++i) {
        const QChar ch = wildcard.at(i);
        if (ch == QLatin1Char('*')) {
            pattern += QLatin1String(".*");
        } else if (ch == QLatin1Char('?')) {
            pattern += QLatin1Char('.');
        } else if (ch == QLatin1Char('[')) {
            const qsizetype close = wildcard.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0) {
                pattern += QLatin1String("\\[");
                continue;
            }
            QString set = wildcard.mid(i + 1, close - i - 1);
            set.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
            if (set.startsWith(QLatin1Char('!')))
                set[0] = QLatin1Char('^');
            pattern += QLatin1Char('[') + set + QLatin1Char(']');
            i = close;
        } else {
            pattern += QRegularExpression::escape(QString(ch));
        }
    }
    return pattern;
}
} // namespace

QRegularExpression ModelSortedList::patternExpression(const QString &text, int syntax, bool caseSensitive)
{
    QString pattern;
    switch (syntax) {
    case 1:
        pattern = wildcardPattern(text);
        break;
    case 2:
        pattern = QRegularExpression::escape(text);
        break;
    default:
        pattern = text;
        break;
    }
    QRegularExpression expression(pattern);
    if (!caseSensitive)
        expression.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
    return expression;
}

// ---- Tags and categories ----

ModelTagCategoryFilter::ModelTagCategoryFilter(QObject *parent)
    : ModelSortedList(parent)
{
}

void ModelTagCategoryFilter::setSourceModel(QAbstractItemModel *model)
{
    for (const QMetaObject::Connection &c : std::as_const(m_rebuildWatch))
        disconnect(c);
    m_rebuildWatch.clear();
    ModelSortedList::setSourceModel(model);
    startNewPass();
    if (!model)
        return;
    // A rebuild of the list starts by emptying it.
    m_rebuildWatch << connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                              &ModelTagCategoryFilter::startNewPass)
                   << connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
                              &ModelTagCategoryFilter::startNewPass);
}

void ModelTagCategoryFilter::startNewPass()
{
    ++m_pass;
}

namespace {
template<class T>
void copyNonNull(QList<T *> &to, const QList<T *> *from)
{
    to.clear();
    if (!from)
        return;
    for (T *e : *from) {
        if (e)
            to.append(e);
    }
}
} // namespace

void ModelTagCategoryFilter::setFilterTags(const QList<KvTag *> *tags)
{
    copyNonNull(filterTags, tags);
    startNewPass();
}

void ModelTagCategoryFilter::setFilterCategories(const QList<KvCategory *> *cats)
{
    copyNonNull(filterCats, cats);
    startNewPass();
}

void ModelTagCategoryFilter::clearTags()
{
    filterTags.clear();
    startNewPass();
}

void ModelTagCategoryFilter::clearCats()
{
    filterCats.clear();
    startNewPass();
}

void ModelTagCategoryFilter::addTag(KvTag *tag)
{
    filterTags.append(tag);
    startNewPass();
}

void ModelTagCategoryFilter::preparePass() const
{
    if (m_preparedPass == m_pass)
        return;
    m_preparedPass = m_pass;
    m_tagIndex.clear();
    m_tagMatches.clear();
    for (const KvTag *tag : filterTags) {
        if (tag && !m_tagIndex.contains(tag->getText().toLower()))
            m_tagIndex.insert(tag->getText().toLower(), int(m_tagIndex.size()));
    }
    m_categoryIndex.clear();
    for (const KvCategory *category : filterCats) {
        if (category && !m_categoryIndex.contains(category->getId()))
            m_categoryIndex.insert(category->getId(), int(m_categoryIndex.size()));
    }
}

namespace {
// Whether the matched filter indices (each below `wanted`) satisfy the mode:
// any one of them, or all `wanted` of them.
template<class Indices>
bool satisfies(const Indices &indicesOf, int wanted, bool anyMode)
{
    QVarLengthArray<bool, 16> seen(wanted);
    std::fill(seen.begin(), seen.end(), false);
    int found = 0;
    for (int index : indicesOf) {
        if (index < 0 || seen[index])
            continue;
        if (anyMode)
            return true;
        seen[index] = true;
        if (++found == wanted)
            return true;
    }
    return false;
}
} // namespace

bool ModelTagCategoryFilter::passesTags(const QList<KvTag *> &tags) const
{
    preparePass();
    if (m_tagIndex.isEmpty())
        return true;
    QVarLengthArray<int, 16> matched;
    for (const KvTag *tag : tags) {
        if (!tag)
            continue;
        auto memo = m_tagMatches.find(tag);
        if (memo == m_tagMatches.end() || memo->first != tag->getText())
            memo = m_tagMatches.insert(tag, {tag->getText(), m_tagIndex.value(tag->getText().toLower(), -1)});
        matched.append(memo->second);
    }
    return satisfies(matched, int(m_tagIndex.size()), tagsOrMode);
}

bool ModelTagCategoryFilter::passesCategories(const QList<KvCategory *> &cats) const
{
    preparePass();
    if (m_categoryIndex.isEmpty())
        return true;
    QVarLengthArray<int, 16> matched;
    for (const KvCategory *category : cats) {
        if (category)
            matched.append(m_categoryIndex.value(category->getId(), -1));
    }
    return satisfies(matched, int(m_categoryIndex.size()), catsOrMode);
}

bool ModelTagCategoryFilter::patternMatches(int sourceRow, const QModelIndex &sourceParent,
                                            std::initializer_list<int> columns) const
{
    const QRegularExpression pattern = filterRegularExpression();
    if (pattern.pattern().isEmpty())
        return true;
    if (!pattern.isValid())
        return false; // matches nothing
    m_pattern.setPattern(pattern);
    if (m_pattern.gaveUp(pattern))
        return true;
    if (!m_pattern.roundOpen()) // the round lasts until the window gets back to its events
        QTimer::singleShot(0, this, [this] { m_pattern.endRound(); });
    for (int column : columns) {
        const QString text = sourceModel()->index(sourceRow, column, sourceParent).data(Qt::DisplayRole).toString();
        switch (m_pattern.find(text)) {
        case BoundedPattern::Result::Found:
            return true;
        case BoundedPattern::Result::NotFound:
            break;
        case BoundedPattern::Result::GivenUp:
            // The rows filtered before this one may be hidden by the pattern.
            QMetaObject::invokeMethod(const_cast<ModelTagCategoryFilter *>(this),
                                      &ModelTagCategoryFilter::filterWithoutGivenUpPattern, Qt::QueuedConnection);
            return true;
        }
    }
    return false;
}

void ModelTagCategoryFilter::filterWithoutGivenUpPattern()
{
    invalidateFilter();
    emit patternStateChanged();
}

ModelTagCategoryFilter::PatternState ModelTagCategoryFilter::patternState() const
{
    const QRegularExpression pattern = filterRegularExpression();
    if (pattern.pattern().isEmpty())
        return PatternState::Applied;
    if (!pattern.isValid())
        return PatternState::Invalid;
    return m_pattern.gaveUp(pattern) ? PatternState::GivenUp : PatternState::Applied;
}

QString ModelTagCategoryFilter::patternStateText() const
{
    switch (patternState()) {
    case PatternState::Invalid:
        return tr("(invalid pattern)");
    case PatternState::GivenUp:
        return tr("(could not be evaluated: not applied)");
    case PatternState::Applied:
        break;
    }
    return QString();
}

int ModelTagCategoryFilter::sourceId(int sourceRow, const QModelIndex &sourceParent) const
{
    return sourceModel()->index(sourceRow, 0, sourceParent).data(ListIdRole).toInt();
}

// ---- Journal entries ----

ModelJournals::ModelJournals(QObject *parent)
    : ModelTagCategoryFilter(parent)
{
}

void ModelJournals::setSearchTerm(const QString &term)
{
    searchTerm = term;
    startNewPass();
}

void ModelJournals::setFilterMinimumDate(const QDate &date)
{
    minDate = date;
    invalidateFilter();
}

void ModelJournals::setFilterMaximumDate(const QDate &date)
{
    maxDate = date;
    qCDebug(lcWidgets) << "max date " << date;
    invalidateFilter();
}

void ModelJournals::setFilterDateRange(const QDate &from, const QDate &to)
{
    minDate = from;
    maxDate = to;
    qCDebug(lcWidgets) << "date range " << from << to;
    invalidateFilter();
}

void ModelJournals::clearDateRange()
{
    minDate = QDate();
    maxDate = QDate();
}

bool ModelJournals::dateInRange(const QDate &date) const
{
    // The From and To fields name days: an entry dated on either is in the
    // range. An invalid date counts as earlier than every valid one.
    if (minDate.isValid() && !(date.isValid() && date >= minDate))
        return false;
    return !maxDate.isValid() || !date.isValid() || date <= maxDate;
}

bool ModelJournals::containsSearchTerm(KvJournal *entry) const
{
    // Pages in memory may hold edits not saved yet: they answer for their
    // entry. The others are answered by one search of the stored pages per pass.
    if (entry->contentsRetrieved())
        return gpBuf->utilSearchJournal(entry, searchTerm);
    if (m_readPass != passNumber()) {
        m_storedMatches = gpBuf->utilSearchJournals(searchTerm);
        m_readPass = passNumber();
    }
    return m_storedMatches.contains(entry->getId());
}

KvJournal *ModelJournals::entryOfRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const int id = sourceId(sourceRow, sourceParent);
    // Without reading its pages: they stay stored unless searched.
    return id >= 1 && gpBuf ? gpBuf->findJournal(id) : nullptr;
}

bool ModelJournals::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    KvJournal *entry = gpBuf ? entryOfRow(sourceRow, sourceParent) : nullptr;
    if (!entry)
        return false;
    const int id = entry->getId();
    if (!searchTerm.isEmpty() && !containsSearchTerm(entry))
        return false;
    if (!filterTags.isEmpty()) {
        if (!entry->tagsRetrieved())
            gpBuf->fillTagsForAllJournals(); // the whole list asks next
        if (!passesTags(*entry->getTags()))
            return false;
    }
    if (!passesCategories(*entry->getCategories()))
        return false;

    const bool accepts = patternMatches(sourceRow, sourceParent, {1, 2, 3, 4})
                         && dateInRange(QDate::fromString(
                             sourceModel()->index(sourceRow, 1, sourceParent).data(Qt::DisplayRole).toString(),
                             Qt::ISODate));
    qCDebug(lcWidgets).nospace() << "In ModelJournals::filterAcceptsRow...idJournal=" << id
                                 << " accepts=" << (accepts ? "true" : "false");
    return accepts;
}

// ---- To-dos ----

ModelTodos::ModelTodos(QObject *parent)
    : ModelTagCategoryFilter(parent)
{
}

bool ModelTodos::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // A to-do the cache does not know is hidden.
    const int id = sourceId(sourceRow, sourceParent);
    KvTodo *todo = (id > 0 && gpBuf) ? gpBuf->getTodoItem(id) : nullptr;
    if (!todo)
        return false;
    return passesTags(*todo->getTags()) && passesCategories(*todo->getCats())
           && patternMatches(sourceRow, sourceParent, {0, 1, 2, 3, 4, 5, 6, 7});
}

// ---- Records ----

ModelInstances::ModelInstances(QObject *parent)
    : ModelSortedList(parent)
{
}
