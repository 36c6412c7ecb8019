#pragma once
#include "model/kvcollection.h"
#include "model/kvlibrary.h"
#include "model/kvlists.h"

#include <memory>

// The shapes the prompt, bookmark, place and contact libraries share. Each
// kind derives from them under its own names and supplies, as static
// functions, how the cache fills its lists (CRTP, as KvCategoryNode does).

// A library with its collection list, filled on first use through
// Self::fillCollections(Self*).
template<class Self, class Collection>
class KvLibraryOf : public KvLibrary
{
public:
    // The library's own list, not a copy.
    QList<Collection *> *getCollections()
    {
        return m_collections.get([this] { Self::fillCollections(static_cast<Self *>(this)); });
    }
    void addCollection(Collection *collection) { m_collections.add(collection); }
    bool collectionsRetrieved() const { return m_collections.retrieved(); }
    void substituteCollections(const QHash<Collection *, Collection *> &by) { m_collections.substitute(by); }

protected:
    KvLibraryOf(int id, const QString &name, const QString &description, const QString &icon)
        : KvLibrary(id, name, description, icon)
    { }
    // An unsaved library of an import preview: its list is what the import adds.
    explicit KvLibraryOf(bool retrieved) { m_collections.setRetrieved(retrieved); }

    KvLazyList<Collection> m_collections;
};

// A bookmark, place or contact library: a collection list and a default
// collection, the one named exactly "Default" that was added last, or else
// one the library makes in memory.
template<class Self, class Collection>
class KvItemLibrary : public KvLibraryOf<Self, Collection>
{
public:
    KvItemLibrary(int id, const QString &name, const QString &description, const QString &icon)
        : KvLibraryOf<Self, Collection>(id, name, description, icon)
    { }
    explicit KvItemLibrary(bool retrieved)
        : KvLibraryOf<Self, Collection>(retrieved)
    { }

    // A collection named exactly "Default" becomes the default collection.
    void addCollection(Collection *collection)
    {
        if (!collection)
            return;
        this->m_collections.add(collection);
        if (collection->getName() == QLatin1String("Default"))
            m_default = collection;
    }

    // Makes an unsaved "Default" collection (id 0) when the library has none,
    // appended to the list without filling it first.
    Collection *getDefaultCollection()
    {
        if (m_default)
            return m_default;
        m_made.reset(new Collection(0, 0, 0, QStringLiteral("Default"),
                                    QStringLiteral("Default collection for this library"), QString(), false));
        // Nothing is stored for it: its lists are what is added to it (id 0
        // would otherwise list the journal's top-level collections).
        m_made->setItemsRetrieved(true);
        m_made->setSubcollectionsRetrieved(true);
        m_default = m_made.get();
        this->m_collections.add(m_default);
        return m_default;
    }
    // The default collection the library made, handed to whoever stores it.
    Collection *releaseMadeDefault() { return m_made.release(); }

    // Removes the last entry with the collection's id (the list is filled
    // first, whatever the argument); false when there is none.
    bool removeCollection(Collection *collection)
    {
        return KvLists::removeLastWithId(*this->getCollections(), collection);
    }

    void substituteCollections(const QHash<Collection *, Collection *> &by)
    {
        KvLibraryOf<Self, Collection>::substituteCollections(by);
        const auto found = by.constFind(m_default);
        if (m_default && found != by.cend())
            m_default = found.value();
    }

private:
    Collection *m_default = nullptr;
    std::unique_ptr<Collection> m_made; // owned until someone stores it
};

// A collection (folder) of a library: child collections of its own kind and
// the items filed in it, both filled on first use through
// Self::fillItems(Self*) and Self::fillSubcollections(Self*); an item added
// by id is looked up with Self::lookupItem(int).
template<class Self, class Item>
class KvItemCollection : public KvCollection
{
public:
    KvItemCollection(int id, int parentId, int sequence, const QString &name, const QString &description,
                     const QString &icon, bool flag)
        : KvCollection(id, parentId, sequence, name, description, icon)
        , m_flag(flag)
    { }
    // An unsaved collection of an import preview.
    KvItemCollection(bool itemsRetrieved, bool subcollectionsRetrieved)
    {
        m_items.setRetrieved(itemsRetrieved);
        m_subcollections.setRetrieved(subcollectionsRetrieved);
    }

    QList<Self *> *getSubcollections()
    {
        return m_subcollections.get([this] { Self::fillSubcollections(static_cast<Self *>(this)); });
    }
    void addSubcollection(Self *child) { m_subcollections.add(child); }
    // Removes the last child with the collection's id (the list is filled
    // first, whatever the argument); false when there is none.
    bool removeSubcollection(Self *child) { return KvLists::removeLastWithId(*getSubcollections(), child); }
    void setSubcollectionsRetrieved(bool retrieved) { m_subcollections.setRetrieved(retrieved); }
    bool subcollectionsRetrieved() const { return m_subcollections.retrieved(); }
    void substituteSubcollections(const QHash<Self *, Self *> &by) { m_subcollections.substitute(by); }

    // The items under generic names (each kind names them too: getBookmarks ...).
    QList<Item *> *items()
    {
        return m_items.get([this] { Self::fillItems(static_cast<Self *>(this)); });
    }
    void addItem(Item *item) { m_items.add(item); }
    void addItem(int id) { m_items.add(Self::lookupItem(id)); }
    bool itemsRetrieved() const { return m_items.retrieved(); }
    void setItemsRetrieved(bool retrieved) { m_items.setRetrieved(retrieved); }
    void substituteItems(const QHash<Item *, Item *> &by) { m_items.substitute(by); }
    bool getFlag() const { return m_flag; }

private:
    bool m_flag = false;
    KvLazyList<Self> m_subcollections;
    KvLazyList<Item> m_items;
};
