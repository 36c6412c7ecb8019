#pragma once
#include "model/kvlibraryshapes.h"

class KvPlace;

// A folder of a place library (row of collection_place).
class KvCollectionPlace : public KvItemCollection<KvCollectionPlace, KvPlace>
{
public:
    using KvItemCollection::KvItemCollection;

    // The places filed here, filled on first use; the collection's own list.
    QList<KvPlace *> *getPlaces() { return items(); }
    void addPlace(KvPlace *place) { addItem(place); }
    void addPlace(int id) { addItem(id); }
    void setPlacesRetrieved(bool retrieved) { setItemsRetrieved(retrieved); }
    bool placesRetrieved() const { return itemsRetrieved(); }

    // For the base: the cache's fills and look-up.
    static void fillItems(KvCollectionPlace *collection);
    static void fillSubcollections(KvCollectionPlace *collection);
    static KvPlace *lookupItem(int id);
};
