#pragma once
#include "model/kvlibraryshapes.h"

class KvBookmark;

// A folder of a bookmark library (row of collection_bookmark).
class KvCollectionBookmark : public KvItemCollection<KvCollectionBookmark, KvBookmark>
{
public:
    using KvItemCollection::KvItemCollection;

    // The bookmarks filed here, filled on first use; the collection's own list.
    QList<KvBookmark *> *getBookmarks() { return items(); }
    void addBookmark(KvBookmark *bookmark) { addItem(bookmark); }
    void addBookmark(int id) { addItem(id); }
    void setBookmarksRetrieved(bool retrieved) { setItemsRetrieved(retrieved); }
    bool bookmarksRetrieved() const { return itemsRetrieved(); }

    // For the base: the cache's fills and look-up.
    static void fillItems(KvCollectionBookmark *collection);
    static void fillSubcollections(KvCollectionBookmark *collection);
    static KvBookmark *lookupItem(int id);
};
