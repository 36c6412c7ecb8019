#pragma once
#include "model/kvcollectionplace.h"

// A place library: one row of library_place.
class KvLibraryPlace : public KvItemLibrary<KvLibraryPlace, KvCollectionPlace>
{
public:
    using KvItemLibrary::KvItemLibrary;

    // For the base: the cache's fill of the collection list.
    static void fillCollections(KvLibraryPlace *library);
};
