#pragma once
#include "model/kvcollectioncontact.h"

// A contact library: one row of library_contact.
class KvLibraryContact : public KvItemLibrary<KvLibraryContact, KvCollectionContact>
{
public:
    using KvItemLibrary::KvItemLibrary;

    // For the base: the cache's fill of the collection list.
    static void fillCollections(KvLibraryContact *library);
};
