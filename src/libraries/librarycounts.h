#pragma once
// What a delete takes with it, counted from the cache: the folders below a
// folder or in a library and the distinct items filed in them. A folder met
// twice (a cycle of parent links) is counted once.
#include "libraries/libraryframekind.h"

#include <QSet>

namespace LibraryCounts {

template<class Collection>
void countBelow(Collection *folder, LibraryContents &contents, QSet<const void *> &folders, QSet<const void *> &items)
{
    if (!folder || folders.contains(folder))
        return;
    folders.insert(folder);
    for (auto *item : *folder->items()) {
        if (item)
            items.insert(item);
    }
    for (Collection *child : *folder->getSubcollections()) {
        if (child && !folders.contains(child)) {
            ++contents.folders;
            countBelow(child, contents, folders, items);
        }
    }
}

// The folder's subfolders at any depth and the items in it and in them.
template<class Collection>
LibraryContents ofFolder(Collection *folder)
{
    LibraryContents contents;
    QSet<const void *> folders;
    QSet<const void *> items;
    countBelow(folder, contents, folders, items);
    contents.items = int(items.size());
    return contents;
}

// Every folder of the library and every item in them.
template<class Library>
LibraryContents ofLibrary(Library *library)
{
    LibraryContents contents;
    if (!library)
        return contents;
    QSet<const void *> folders;
    QSet<const void *> items;
    for (auto *collection : *library->getCollections()) {
        if (collection && !folders.contains(collection)) {
            ++contents.folders;
            countBelow(collection, contents, folders, items);
        }
    }
    contents.items = int(items.size());
    return contents;
}

} // namespace LibraryCounts
