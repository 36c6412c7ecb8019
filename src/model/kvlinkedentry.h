#pragma once
#include "model/kvlists.h"

class KvBookmark;
class KvCategory;

// The categories and bookmarks an item of a library is linked to (prompts,
// places, contacts): each list is filled through the cache on first use, by
// Self's static fillCategories(Self*) and fillBookmarks(Self*). Instantiated
// for KvPrompt, KvPlace and KvContact.
template<class Self>
class KvLinkedEntry
{
public:
    // The item's own lists, not copies.
    QList<KvBookmark *> *getBookmarks();
    QList<KvCategory *> *getCategories();
    void clearBookmarkAssociations() { m_bookmarks.clear(); }
    void clearCategoryAssociations() { m_categories.clear(); }
    // By id: looked up in the cache and added when found.
    void addBookmarkAssociation(int bookmarkId);
    void addBookmarkAssociation(KvBookmark *bookmark) { m_bookmarks.add(bookmark); }
    void addCategoryAssociation(int categoryId);
    void addCategoryAssociation(KvCategory *category) { m_categories.add(category); }
    // True for exactly this category (children do not count).
    bool containsCategory(int categoryId);
    bool bookmarksRetrieved() const { return m_bookmarks.retrieved(); }
    bool categoriesRetrieved() const { return m_categories.retrieved(); }
    // The lists whose last read failed ("bookmarks", "categories").
    QStringList unreadValues() const
    {
        QStringList unread;
        if (m_bookmarks.readFailed())
            unread << QStringLiteral("bookmarks");
        if (m_categories.readFailed())
            unread << QStringLiteral("categories");
        return unread;
    }
    // Entities that leave the cache leave the lists (null) or are replaced.
    void substituteBookmarks(const QHash<KvBookmark *, KvBookmark *> &by) { m_bookmarks.substitute(by); }
    void substituteCategories(const QHash<KvCategory *, KvCategory *> &by) { m_categories.substitute(by); }

protected:
    KvLinkedEntry() = default;

private:
    KvLazyList<KvBookmark> m_bookmarks;
    KvLazyList<KvCategory> m_categories;
};
