/*
 * Tests a journal entry against the chosen days, tags and categories, and passes it only when all
 * three tests do. The tests run in that order and stop at the first failure; a choice left empty
 * passes its test. The lists hold plain pointers that the tests dereference, so the objects must
 * stay alive as long as they are in the filter.
 */
#include "analysis/utilfilters.h"
#include "analysis/storeddate.h"
#include "model/kvcategory.h"
#include "model/kvjournal.h"
#include "model/kvtag.h"
#include "storage/kvdbbuffer.h"

void UtilFilters::clearCats()
{
    m_categories.clear();
}

void UtilFilters::clearTags()
{
    m_tags.clear();
}

void UtilFilters::setFilterCategories(const QList<KvCategory *> *categories)
{
    m_categories.clear();
    if (!categories)
        return;
    for (KvCategory *category : *categories) {
        if (category)
            m_categories.append(category);
    }
}

void UtilFilters::setFilterTags(const QList<KvTag *> *tags)
{
    m_tags.clear();
    if (!tags)
        return;
    for (KvTag *tag : *tags) {
        if (tag)
            m_tags.append(tag);
    }
}

void UtilFilters::setDateRange(const QDate &from, const QDate &to)
{
    m_from = from;
    m_to = to;
}

void UtilFilters::clearDateRange()
{
    m_from = QDate();
    m_to = QDate();
}

bool UtilFilters::acceptsDate(const QDate &day) const
{
    if (!hasDateRange())
        return true;
    // An invalid m_to leaves the range open at its end. With 10 May to 1 May no day passes both
    // comparisons, so a reversed range accepts nothing.
    return day.isValid() && day >= m_from && (!m_to.isValid() || day <= m_to);
}

bool UtilFilters::filterAcceptsJournal(int id) const
{
    if (id < 1 || !gpBuf)
        return false;
    // The filter never needs the pages.
    return acceptsJournal(gpBuf->findJournal(id));
}

bool UtilFilters::acceptsJournal(KvJournal *entry) const
{
    if (!entry)
        return false;
    if (hasDateRange()) {
        QDate day;
        if (!StoredDate::parse(entry->getDate(), &day) || !acceptsDate(day))
            return false;
    }
    return passesTags(entry) && passesCategories(entry);
}

bool UtilFilters::passesTags(KvJournal *entry) const
{
    if (m_tags.isEmpty())
        return true;
    QSet<QString> entryTags;
    for (const KvTag *tag : *entry->getTags()) {
        if (tag)
            entryTags.insert(tag->getText().toLower());
    }
    // For an entry tagged "work" and "home" with "Work" and "Travel" chosen, mode 0 fails at
    // "travel", while any other mode passes at "work".
    if (tagMode == 0) {
        for (const KvTag *tag : m_tags) {
            if (!entryTags.contains(tag->getText().toLower()))
                return false;
        }
        return true;
    }
    for (const KvTag *tag : m_tags) {
        if (entryTags.contains(tag->getText().toLower()))
            return true;
    }
    return false;
}

bool UtilFilters::passesCategories(KvJournal *entry) const
{
    if (m_categories.isEmpty())
        return true;
    // Ids are compared, not pointers, so a chosen category matches even where the entry lists
    // another object with the same id.
    QSet<int> entryCategories;
    for (const KvCategory *category : *entry->getCategories()) {
        if (category)
            entryCategories.insert(category->getId());
    }
    if (categoryMode == 0) {
        for (const KvCategory *category : m_categories) {
            if (!entryCategories.contains(category->getId()))
                return false;
        }
        return true;
    }
    for (const KvCategory *category : m_categories) {
        if (entryCategories.contains(category->getId()))
            return true;
    }
    return false;
}
