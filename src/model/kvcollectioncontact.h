#pragma once
#include "model/kvlibraryshapes.h"

class KvContact;

// A folder of a contact library (row of collection_contact).
class KvCollectionContact : public KvItemCollection<KvCollectionContact, KvContact>
{
public:
    using KvItemCollection::KvItemCollection;

    // The contacts filed here, filled on first use; the collection's own list.
    QList<KvContact *> *getContacts() { return items(); }
    void addContact(KvContact *contact) { addItem(contact); }
    void addContact(int id) { addItem(id); }
    void setContactsRetrieved(bool retrieved) { setItemsRetrieved(retrieved); }
    bool contactsRetrieved() const { return itemsRetrieved(); }

    // For the base: the cache's fills and look-up.
    static void fillItems(KvCollectionContact *collection);
    static void fillSubcollections(KvCollectionContact *collection);
    static KvContact *lookupItem(int id);
};
