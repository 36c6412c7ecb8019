#pragma once
#include "model/kvcollectionbookmark.h"

// A bookmark library: one row of library_bookmark.
class KvLibraryBookmark : public KvItemLibrary<KvLibraryBookmark, KvCollectionBookmark>
{
public:
    using KvItemLibrary::KvItemLibrary;

    // For the base: the cache's fill of the collection list.
    static void fillCollections(KvLibraryBookmark *library);
};
