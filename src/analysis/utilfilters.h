#pragma once
// The entry filter of the timeline: decides, one journal entry at a time,
// whether the entry goes on the timeline page. It holds the tags and the
// categories the writer chose (pointers to the cache's objects, not owned),
// for each whether an entry needs all of them or any one of them, and an
// optional range of days. The rules are those of the journal manager's list
// filter:
//   tags      match when their texts are equal after lower-casing; with mode
//             0 ("need ALL tags") every chosen tag must be on the entry, with
//             any other mode one of them must be (an entry without tags then
//             fails); no chosen tag passes every entry.
//   categories match by id only (a parent does not match its children), with
//             the same two modes.
//   days      the entry's stored date must lie within the range, both ends
//             included; an entry whose date cannot be read fails while a
//             range is set. Without a range every date passes.
// The owner sets the lists, the modes and the range before each page build.
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

class KvCategory;
class KvJournal;
class KvTag;

class UtilFilters
{
public:
    UtilFilters() = default;

    // 0: "need ALL categories" / "need ALL tags"; any other value: "match ANY ...".
    int categoryMode = 1;
    int tagMode = 1;

    void clearCats();
    void clearTags();
    // Replace the list by the non-null elements of the given one, in order;
    // null leaves the list empty.
    void setFilterCategories(const QList<KvCategory *> *categories);
    void setFilterTags(const QList<KvTag *> *tags);
    const QList<KvCategory *> &filterCategories() const { return m_categories; }
    const QList<KvTag *> &filterTags() const { return m_tags; }

    // Days from `from` to `to`, both included.
    void setDateRange(const QDate &from, const QDate &to);
    void clearDateRange();
    bool hasDateRange() const { return m_from.isValid(); }
    bool acceptsDate(const QDate &day) const;

    // The entry with this id, from the cache's journal map or, when it is not
    // there, read through the cache; false when there is none (any id below 1).
    bool filterAcceptsJournal(int id) const;
    // The same tests on an entry at hand; null is refused. The entry's tag and
    // category lists are read only when a tag or category is chosen.
    bool acceptsJournal(KvJournal *entry) const;

private:
    bool passesTags(KvJournal *entry) const;
    bool passesCategories(KvJournal *entry) const;

    QList<KvCategory *> m_categories;
    QList<KvTag *> m_tags;
    QDate m_from;
    QDate m_to;
};
