#pragma once
#include <QList>

// The tables of one library kind (prompts, bookmarks, contacts, places). The
// four kinds share one shape: a library, its collections (a tree by
// parent_id whose top level is linked to the library) and the items filed
// in the collections. The generic readers and writers are driven by these
// names; only names from here, never values, are put into statement text.
struct LibraryTables
{
    const char *library;        // library_bookmark (lib_id, lib_name, lib_description, icon)
    const char *collection;     // collection_bookmark (coll_id, parent_id, coll_name, ...)
    const char *libraryLink;    // collection2bookmarklibrary (coll_id, lib_id)
    const char *items;          // bookmarks
    const char *itemKey;        // bookmark_id
    const char *filing;         // bookmark2collection (itemKey, collection_id)
    const char *const *itemLinks; // other tables that name an item by itemKey; null-terminated
    const char *addressLink;    // place2address / contact2address (itemKey, addr_id); null if none
    const char *ownerSource;    // source of the item's phone and email rows; null if none
    const char *const *phoneTypes; // phone_type of the item's three phone slots, in slot order
    const char *const *emailTypes; // email_type of its three e-mail slots
    const char *startupKey;     // the start-up value naming the library used last
    int referenceType;          // the RceReferenceType of record references to an item; 0 if none
};

namespace LibraryKinds {
extern const LibraryTables prompts;
extern const LibraryTables bookmarks;
extern const LibraryTables contacts;
extern const LibraryTables places;
}

// What a cascading delete removed: the cache drops these from its maps.
struct LibraryDeletion
{
    QList<int> collections;
    QList<int> items;
};
