#pragma once
#include "widgets/boundedpattern.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QList>
#include <QSet>
#include <QSortFilterProxyModel>

class KvCategory;
class KvJournal;
class KvTag;

// The sort-and-filter proxies of the manager lists. Their source models carry
// the entity id in column 0 under ListIdRole and texts in every shown cell.

// The sort rule and the search of a shown row by id that all three share.
class ModelSortedList : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    static constexpr int ListIdRole = Qt::UserRole + 1;

    explicit ModelSortedList(QObject *parent);

    // Column 0 of the first shown row (filtered and sorted) whose id is
    // `id`; invalid when no shown row has it.
    QModelIndex findIndexById(int id) const;

    // The order of two cell texts of a column, as the lists sort them.
    static bool textLessThan(const QString &left, const QString &right, int column);

    // The filter pattern the writer typed, found anywhere in a cell: syntax 0
    // a regular expression, 1 a wildcard ("*", "?", "[...]"; "/" is no
    // separator), 2 a fixed string.
    static QRegularExpression patternExpression(const QString &text, int syntax, bool caseSensitive);

protected:
    // Date-times by time; otherwise locale-aware by text, column 1 by the
    // e-mail address it holds when it holds one.
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
};

// The tag and category filters of the entry and to-do lists. Tags match by
// text ignoring case, categories by id. Setting tags or categories does not
// re-filter: the owner rebuilds its source list, and every row is tested as
// it arrives.
class ModelTagCategoryFilter : public ModelSortedList
{
    Q_OBJECT
public:
    explicit ModelTagCategoryFilter(QObject *parent);

    void setSourceModel(QAbstractItemModel *model) override;

    void setFilterTags(const QList<KvTag *> *tags);
    void setFilterCategories(const QList<KvCategory *> *cats);
    void clearTags();
    void clearCats();
    void addTag(KvTag *tag);
    const QList<KvTag *> &getFilterTags() const { return filterTags; }
    const QList<KvCategory *> &getFilterCategories() const { return filterCats; }

    // true: an item needs ANY of the filter categories (tags); false: ALL.
    // The owner writes them directly and then rebuilds its list.
    bool catsOrMode = true;
    bool tagsOrMode = true;

    // The filter pattern applies (an empty one too), is no valid expression
    // (it matches nothing), or was given up: the engine could not finish it
    // within the bounds of BoundedPattern, and it hides nothing.
    enum class PatternState { Applied, Invalid, GivenUp };
    PatternState patternState() const;
    // What the list labels say of the pattern's state; empty while it applies.
    QString patternStateText() const;

Q_SIGNALS:
    // The pattern was given up while rows were filtered; they are filtered
    // again, without it, before this is emitted.
    void patternStateChanged();

protected:
    bool passesTags(const QList<KvTag *> &tags) const;
    bool passesCategories(const QList<KvCategory *> &cats) const;
    // Whether the filter pattern matches the display text of one of the
    // columns; true once the pattern is given up.
    bool patternMatches(int sourceRow, const QModelIndex &sourceParent, std::initializer_list<int> columns) const;
    int sourceId(int sourceRow, const QModelIndex &sourceParent) const;

    // Work done once per filter pass rather than once per row is redone after
    // a change of settings or when the source list is emptied for a rebuild:
    // each of those starts a new pass, numbered.
    void startNewPass();
    quint64 passNumber() const { return m_pass; }

    QList<KvTag *> filterTags;
    QList<KvCategory *> filterCats;

private:
    void preparePass() const;
    void filterWithoutGivenUpPattern();

    QList<QMetaObject::Connection> m_rebuildWatch;
    quint64 m_pass = 1;
    mutable quint64 m_preparedPass = 0;
    mutable QHash<QString, int> m_tagIndex;  // lower-cased filter text -> its index
    mutable QHash<int, int> m_categoryIndex; // filter category id -> its index
    // Entity tags met in this pass: the text they had and the filter text they match (-1: none).
    mutable QHash<const KvTag *, QPair<QString, int>> m_tagMatches;
    mutable BoundedPattern m_pattern;
};

// The journal manager's entry list: by content search, tags, categories,
// the filter pattern (columns 1 to 4) and a date range on column 1 that
// holds the days of both its bounds.
class ModelJournals : public ModelTagCategoryFilter
{
    Q_OBJECT
public:
    explicit ModelJournals(QObject *parent);

    // An empty term switches the content search off. Does not re-filter.
    void setSearchTerm(const QString &term);
    QString getSearchTerm() const { return searchTerm; }
    // An invalid date sets no bound. Both re-filter at once.
    void setFilterMinimumDate(const QDate &date);
    void setFilterMaximumDate(const QDate &date);
    // Both bounds at once, with one re-filter.
    void setFilterDateRange(const QDate &from, const QDate &to);
    // No bounds. Does not re-filter: the owner rebuilds its list.
    void clearDateRange();
    QDate filterMinimumDate() const { return minDate; }
    QDate filterMaximumDate() const { return maxDate; }
    bool hasDateRange() const { return minDate.isValid() || maxDate.isValid(); }
    // Whole days: the days of both bounds are in the range. An invalid date
    // is earlier than every valid one.
    bool dateInRange(const QDate &date) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    // The cached entry that a source row shows, found by the row's id; null
    // when the cache does not know it.
    virtual KvJournal *entryOfRow(int sourceRow, const QModelIndex &sourceParent) const;

private:
    bool containsSearchTerm(KvJournal *entry) const;

    QDate minDate;
    QDate maxDate;
    QString searchTerm;
    // Entries whose stored pages hold the term, read once per pass; the
    // entry list's tags are loaded once per pass too.
    mutable quint64 m_readPass = 0;
    mutable QSet<int> m_storedMatches;
};

// The to-do manager's list: by tags, categories and the filter pattern
// (columns 0 to 7).
class ModelTodos : public ModelTagCategoryFilter
{
    Q_OBJECT
public:
    explicit ModelTodos(QObject *parent);
    QModelIndex findIndexByTodoId(int id) const { return findIndexById(id); }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
};

// The record manager's list: every row shown, sorted by the shared rule.
class ModelInstances : public ModelSortedList
{
    Q_OBJECT
public:
    explicit ModelInstances(QObject *parent);
    QModelIndex findIndexByInstanceId(int id) const { return findIndexById(id); }
};
