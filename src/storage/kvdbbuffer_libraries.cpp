// The cache's prompt, bookmark, contact and place libraries. The four kinds
// share one shape (library > collections > items); the operations they share
// are written once below, over the three stores of a kind.
#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvcontact.h"
#include "model/kvjournal.h"
#include "model/kvlibrarybookmark.h"
#include "model/kvlibrarycontact.h"
#include "model/kvlibraryplace.h"
#include "model/kvlibraryprompt.h"
#include "model/kvplace.h"
#include "model/kvprompt.h"
#include "storage/cachetransaction.h"
#include "storage/kvdbbuffer.h"
#include "base/sqlexec.h"
#include "base/sqltransaction.h"
#include "storage/librarytables.h"
#include "base/tracelog.h"
#include "storage/writevalues.h"

#include <memory>

namespace {

// The stores of one library kind.
template<class L, class C, class I>
struct Family
{
    using Library = L;
    using Collection = C;
    using Item = I;
    // Each operation opens its CacheTransaction on this keeper, so the database write and the
    // change to the maps fall under one transaction.
    EntityKeeper &keeper;
    // The stores are held by reference: a Family is passed by value, yet every copy works on the
    // cache's own maps. All three, and the keeper, must outlive the call.
    KindStore<L> &libraries;
    KindStore<C> &collections;
    KindStore<I> &items;
    // What else the cache lets go of when items are deleted; may be empty.
    std::function<void(const QList<int> &items, CacheTransaction &tx)> itemsGone = {};
};

// Stores a new library through `write` (which gives it its id) and files it.
template<class F, class Write>
typename F::Library *createLibrary(F f, const QString &name, const QString &description, Write write)
{
    // Opened before anything is written, so that every early return below leaves without a commit.
    CacheTransaction tx(f.keeper);
    if (!tx.isActive())
        return nullptr;
    // The id stays -1 until the row exists. The unique_ptr frees the object when `write` fails.
    auto library = std::make_unique<typename F::Library>(-1, name, description, QStringLiteral(""));
    // Row ids start at 1 here: 0 or a negative value means that nothing was stored.
    const int id = write(library.get());
    if (id < 1)
        return nullptr;
    // Ownership is given up before the object is filed. From here on this function must not delete
    // it, not even when the commit fails.
    typename F::Library *filed = library.release();
    f.libraries.put(id, filed);
    // The pointer is handed out only after a successful commit, so a caller that gets null must
    // not expect the library to exist.
    return tx.commit() ? filed : nullptr;
}

// Stores a new collection through `write` (which returns its id), files the
// object `make(id)` builds and lists it in its parent's or library's list
// when that list is loaded (a list loaded later reads it from the database).
template<class F, class Write, class Make>
int createFolder(F f, typename F::Library *library, Write write, Make make)
{
    // Covers the insert, the filing and the listing; a return before the last line commits none of
    // them.
    CacheTransaction tx(f.keeper);
    // `write` does not run without an active transaction. The -1 then takes the same way out as a
    // failed insert.
    const int id = tx.isActive() ? write() : -1;
    if (id < 1)
        return -1;
    // Built only after the insert, because the object takes its id in the constructor.
    typename F::Collection *collection = make(id);
    f.collections.put(id, collection);
    // The parent id decides which list gets the folder. With 0 it goes to the library's own list;
    // with 5 it goes to the subcollections of folder 5, and `library` is not looked at. A null
    // library is no error: the folder is then filed without being listed.
    if (collection->getParentId() <= 0) {
        if (library && library->collectionsRetrieved())
            library->addCollection(collection);
    } else if (typename F::Collection *parent = f.collections.find(collection->getParentId())) {
        if (parent->subcollectionsRetrieved())
            parent->addSubcollection(collection);
    } else {
        // A parent that cannot be found is only logged. The row is already written, so the folder
        // is still committed and its id returned, but no cached list shows it.
        qCDebug(lcStorage) << "In KvDbBuffer::createFolder, parentCollection is NULL";
    }
    return tx.commit() ? id : -1;
}

// Stores a new item in a collection through `write` (which returns its id),
// files it and lists it in the collection when its list is loaded.
template<class F, class Write>
typename F::Item *createItem(F f, typename F::Item *made, int collectionId, Write write)
{
    // Takes ownership of `made` at once, so that every refusal below frees it. Callers can pass a
    // fresh `new` and need not clean up.
    std::unique_ptr<typename F::Item> item(made);
    // An item goes only into a folder that is still there: one deleted
    // while a window still showed it takes no new item.
    if (collectionId >= 1 && !f.collections.find(collectionId)) {
        // Null alone does not tell the caller why, so the reason is left as the connection's last
        // error. A collectionId below 1 names no folder and skips this check.
        SqlExec::setLastError(QSqlDatabase::database(),
                              KvDbBuffer::tr("The folder is no longer in the journal database."));
        return nullptr;
    }
    CacheTransaction tx(f.keeper);
    const int id = tx.isActive() ? write(item.get()) : -1;
    if (id < 1)
        return nullptr;
    // Set here because a `write` may ignore the object it is given, as the prompt and bookmark
    // ones do. The id has to be in place before the item is filed and listed.
    item->setId(id);
    typename F::Item *filed = item.release();
    // The store gets the object before the folder's list does, so whatever the list points at is
    // already held by the cache.
    f.items.put(id, filed);
    typename F::Collection *collection = f.collections.find(collectionId);
    // A list that is not loaded yet is left alone. Adding a single item to it would not make it
    // complete, and the later read brings the new row anyway.
    if (collection && collection->itemsRetrieved())
        collection->addItem(filed);
    return tx.commit() ? filed : nullptr;
}

// Brings the cached folder in line with a rename the database has already taken. `written` is the
// result of that write: callers run it as an argument, so it happens before this body and a failed
// write leaves the cached name as it was. A null `description` means that this kind's rename does
// not touch the description.
template<class F>
bool renameFolder(F f, int id, bool written, const QString &name, const QString *description)
{
    if (!written)
        return false;
    // A folder that is not found is no failure, since the stored row already has the new name.
    if (typename F::Collection *collection = f.collections.find(id)) {
        collection->setName(name);
        if (description)
            collection->setDescription(*description);
    }
    return true;
}

// What a delete removed leaves the maps; the keeper takes it out of every
// cached list.
template<class F>
void dropDeleted(F f, const LibraryDeletion &deleted, CacheTransaction &tx)
{
    // Uses the ids the delete reported, not the cached lists, because a list that was never loaded
    // would miss some of the deleted rows.
    for (int id : deleted.items)
        f.items.take(id);
    for (int id : deleted.collections)
        f.collections.take(id);
    // Tested first because calling an empty std::function throws. Of the four families only the
    // bookmark one sets it.
    if (f.itemsGone)
        f.itemsGone(deleted.items, tx);
}

// Deletes one item: the row first, then the cached object, then the commit. False means that the
// transaction was not active, the write failed or the commit failed; in the first two cases the
// maps have not been touched.
template<class F, class Write>
bool deleteItem(F f, int id, Write write)
{
    CacheTransaction tx(f.keeper);
    if (!tx.isActive() || !write())
        return false;
    // The single id is wrapped in the same record that a folder or library delete fills, so that
    // all deletes leave the cache through dropDeleted.
    dropDeleted(f, LibraryDeletion{{}, {id}}, tx);
    return tx.commit();
}

// `write(collection, &deleted)` deletes the collection's tree.
template<class F, class Write>
bool deleteFolder(F f, int id, Write write)
{
    // Looked up before the transaction because `write` needs the object, not just the id. An
    // unknown id ends here, with nothing written.
    typename F::Collection *collection = f.collections.find(id);
    if (!collection)
        return false;
    CacheTransaction tx(f.keeper);
    // Filled by `write` with the ids of what it removed. The tree's size is not known beforehand,
    // so the maps can be changed only after the write.
    LibraryDeletion deleted;
    if (!tx.isActive() || !write(collection, &deleted))
        return false;
    // `collection` is itself among what may leave the map here, so it is not used after this line.
    dropDeleted(f, deleted, tx);
    return tx.commit();
}

// `write(&deleted)` deletes the library with everything in it.
template<class F, class Write>
bool deleteLibrary(F f, int id, Write write)
{
    // Unlike deleteFolder, no object is looked up here. A caller whose write needs the library
    // object finds it first, as deletePromptLibrary does.
    CacheTransaction tx(f.keeper);
    LibraryDeletion deleted;
    if (!tx.isActive() || !write(&deleted))
        return false;
    dropDeleted(f, deleted, tx);
    // `deleted` names only items and collections, so the library itself has to be taken out
    // separately.
    f.libraries.take(id);
    return tx.commit();
}

// Whether the item's list (as unreadValues names it) could not be read when
// it was last asked for. It was shown empty or in part then, so a list
// handed back for it says nothing of the stored links, which replacing
// would drop: refused, with the reason, until the list has been read.
bool listUnread(const QStringList &unread, const QString &list, const char *kind)
{
    // `list` must be spelled exactly as unreadValues spells it. A misspelt name would never be
    // found, and the save would go ahead.
    if (!unread.contains(list))
        return false;
    // With kind "prompt" and list "categories" the text reads: The prompt's stored categories
    // could not be read, so saving would replace them.
    SqlExec::setLastError(QSqlDatabase::database(),
                          QStringLiteral("The %1's stored %2 could not be read, so saving would replace them.")
                              .arg(QLatin1String(kind), list));
    return true;
}

// Replaces an item's cached list by the non-null elements of `chosen` once
// `write` has stored them. The list is loaded first, so that it is not read
// again over the result.
template<class T, class Write>
bool replaceList(QList<T *> *own, const QList<T *> *chosen, Write write)
{
    // Null is not the same as an empty list: null is refused, while an empty list is written and
    // clears the cached one.
    if (!chosen)
        return false;
    const QList<T *> copy = *chosen; // it may be the very list replaced
    // The database comes first: when it refuses, the cached list still shows what is stored.
    // `write` gets the copy with any null elements still in it.
    if (!write(&copy))
        return false;
    own->clear();
    // From {A, null, B} the cached list becomes {A, B}, in the same order.
    for (T *e : copy) {
        if (e)
            own->append(e);
    }
    return true;
}

// Every collection and item of an imported tree, depth first, each once.
template<class F, class Each>
void walkTree(typename F::Library *library, Each each)
{
    // Remembers the collections already visited. Without it a folder listed in two places would be
    // handled twice, and a folder that contains itself would recurse without end.
    QSet<const void *> seen;
    // A std::function rather than a plain lambda, because the body has to call itself by name for
    // the subfolders.
    std::function<void(typename F::Collection *)> visit = [&](typename F::Collection *collection) {
        if (!collection || seen.contains(collection))
            return;
        seen.insert(collection);
        // A folder is handed on before its items, and those before its subfolders, so `each` meets
        // a parent ahead of what lies beneath it.
        each(collection);
        for (typename F::Item *item : *collection->items()) {
            if (item)
                each(item);
        }
        for (typename F::Collection *child : *collection->getSubcollections())
            visit(child);
    };
    for (typename F::Collection *collection : *library->getCollections())
        visit(collection);
}

// Stores an imported tree through `write`; the cache then holds its objects.
template<class F, class Write>
int importLibrary(F f, typename F::Library *library, Write write)
{
    // Checked before anything else, so callers may build a `write` that uses the library without
    // testing it for null themselves.
    if (!library)
        return -1;
    // Notes the ids of the whole tree before `write` runs. The library is remembered by itself
    // because walkTree visits only what lies below it.
    WriteValues::IdRestore ids;
    ids.remember(library);
    walkTree<F>(library, [&ids](auto *e) { ids.remember(e); });
    CacheTransaction tx(f.keeper);
    const int id = tx.isActive() ? write() : -1;
    // The commit comes before the filing, the other way round from the create functions. An import
    // that fails therefore puts none of the tree's objects into the maps, and the cache has
    // nothing to undo.
    if (id < 1 || !tx.commit())
        return -1;
    // Reached only after the commit, when the ids the objects now carry match stored rows.
    ids.keep();
    // From here the cache holds the caller's own objects, not copies, so the caller must no longer
    // delete the tree.
    f.libraries.put(id, library);
    // One lambda serves both element types. `if constexpr` is needed because the branch not chosen
    // would not compile: a collection cannot be put into the item store. Both calls pass no id, so
    // `write` must already have set it on each object.
    walkTree<F>(library, [&f](auto *e) {
        if constexpr (std::is_same_v<std::remove_pointer_t<decltype(e)>, typename F::Item>)
            f.items.put(e);
        else
            f.collections.put(e);
    });
    return id;
}

} // namespace

// The return type is deduced, so these four functions must stay above their first use in this
// file. The initialisers follow the member order of Family: keeper, libraries, collections, items,
// itemsGone.
auto KvDbBuffer::promptFamily()
{
    // The closing {} leaves itemsGone empty: deleting a prompt calls for nothing beyond taking it
    // out of the maps.
    return Family<KvLibraryPrompt, KvCollectionPrompt, KvPrompt>{
        m_keeper, m_promptLibraries, m_promptCollections, m_prompts, {}};
}

// The only family with an itemsGone. Since dropDeleted calls it, references are cleared whether a
// bookmark goes alone, with its folder or with its library, and inside the same transaction.
auto KvDbBuffer::bookmarkFamily()
{
    // Records that referred to a deleted bookmark refer to none.
    return Family<KvLibraryBookmark, KvCollectionBookmark, KvBookmark>{
        m_keeper, m_bookmarkLibraries, m_bookmarkCollections, m_bookmarks,
        [this](const QList<int> &items, CacheTransaction &tx) { forgetReferences(RCR_BOOKMARK, items, tx); }};
}

auto KvDbBuffer::contactFamily()
{
    return Family<KvLibraryContact, KvCollectionContact, KvContact>{
        m_keeper, m_contactLibraries, m_contactCollections, m_contacts, {}};
}

auto KvDbBuffer::placeFamily()
{
    return Family<KvLibraryPlace, KvCollectionPlace, KvPlace>{
        m_keeper, m_placeLibraries, m_placeCollections, m_places, {}};
}

// Connects the twelve stores to the database: each gets one reader for all rows and one for a
// single id. After that it names the cached lists that must be corrected when an entity leaves.
// The lambdas capture `this`, so the stores must not be used after the buffer is gone.
void KvDbBuffer::setUpLibraryFamily()
{
    // The reader fills the store's own map and passes on the fill's result. The second argument is
    // not needed by any kind here and stays unnamed.
    m_prompts.readAll = [this](auto &map, auto &) { return m_fill.fillAllPrompts(map); };
    // Reads a single row by its id, without loading the rest of the kind.
    m_prompts.readOne = [this](int id) { return m_get.getPrompt(id); };
    m_bookmarks.readAll = [this](auto &map, auto &) { return m_fill.fillAllBookmarks(map); };
    m_bookmarks.readOne = [this](int id) { return m_get.getBookmark(id); };
    m_contacts.readAll = [this](auto &map, auto &) { return m_fill.fillAllContacts(map); };
    m_contacts.readOne = [this](int id) { return m_get.getContact(id); };
    m_places.readAll = [this](auto &map, auto &) { return m_fill.fillAllPlaces(map); };
    m_places.readOne = [this](int id) { return m_get.getPlace(id); };
    // Libraries and collections are wired in the same way as the items. A store wired to another
    // kind's reader would not compile, as the pointer types differ.
    m_promptLibraries.readAll = [this](auto &map, auto &) { return m_fill.fillAllPromptLibraries(map); };
    m_promptLibraries.readOne = [this](int id) { return m_get.getPromptLibrary(id); };
    m_bookmarkLibraries.readAll = [this](auto &map, auto &) { return m_fill.fillAllBookmarkLibraries(map); };
    m_bookmarkLibraries.readOne = [this](int id) { return m_get.getBookmarkLibrary(id); };
    m_placeLibraries.readAll = [this](auto &map, auto &) { return m_fill.fillAllPlaceLibraries(map); };
    m_placeLibraries.readOne = [this](int id) { return m_get.getPlaceLibrary(id); };
    m_contactLibraries.readAll = [this](auto &map, auto &) { return m_fill.fillAllContactLibraries(map); };
    m_contactLibraries.readOne = [this](int id) { return m_get.getContactLibrary(id); };
    m_promptCollections.readAll = [this](auto &map, auto &) { return m_fill.fillAllPromptCollections(map); };
    m_promptCollections.readOne = [this](int id) { return m_get.getPromptCollection(id); };
    m_bookmarkCollections.readAll = [this](auto &map, auto &) { return m_fill.fillAllBookmarkCollections(map); };
    m_bookmarkCollections.readOne = [this](int id) { return m_get.getBookmarkCollection(id); };
    m_contactCollections.readAll = [this](auto &map, auto &) { return m_fill.fillAllContactCollections(map); };
    m_contactCollections.readOne = [this](int id) { return m_get.getContactCollection(id); };
    m_placeCollections.readAll = [this](auto &map, auto &) { return m_fill.fillAllPlaceCollections(map); };
    m_placeCollections.readOne = [this](int id) { return m_get.getPlaceCollection(id); };
    // The contact relationships are plain strings outside the stores, so a reset has to clear them
    // by hand. Dropping the flag makes the next getAllContactRelationships read them afresh.
    m_keeper.addResetter([this] {
        m_relationships.clear();
        m_relationshipsRetrieved = false;
    });

    // Entities that leave the cache leave the lists of the entities that remain.
    m_prompts.holdsListsOf(&KvPrompt::substituteBookmarks);
    // A new list of cached pointers in one of these classes needs its own line here. Without it
    // the list would go on pointing at entities that have left the cache.
    m_prompts.holdsListsOf(&KvPrompt::substituteCategories);
    // Bookmarks are linked in both directions with prompts: prompts list bookmarks, and bookmarks
    // list prompts. Both sides are registered, so a delete on either side reaches the other.
    m_bookmarks.holdsListsOf(&KvBookmark::substituteCategories);
    m_bookmarks.holdsListsOf(&KvBookmark::substituteJournals);
    m_bookmarks.holdsListsOf(&KvBookmark::substitutePrompts);
    m_contacts.holdsListsOf(&KvContact::substituteBookmarks);
    m_contacts.holdsListsOf(&KvContact::substituteCategories);
    m_places.holdsListsOf(&KvPlace::substituteBookmarks);
    m_places.holdsListsOf(&KvPlace::substituteCategories);
    // A library lists only collections. Items hang below those, so one registration per library
    // kind is enough.
    m_promptLibraries.holdsListsOf(&KvLibraryPrompt::substituteCollections);
    m_bookmarkLibraries.holdsListsOf(&KvLibraryBookmark::substituteCollections);
    m_contactLibraries.holdsListsOf(&KvLibraryContact::substituteCollections);
    m_placeLibraries.holdsListsOf(&KvLibraryPlace::substituteCollections);
    // Folders need two registrations each, one for the subfolders and one for the items they list.
    m_promptCollections.holdsListsOf(&KvCollectionPrompt::substituteSubcollections);
    m_promptCollections.holdsListsOf(&KvCollectionPrompt::substituteItems);
    m_bookmarkCollections.holdsListsOf(&KvCollectionBookmark::substituteSubcollections);
    m_bookmarkCollections.holdsListsOf(&KvCollectionBookmark::substituteItems);
    m_contactCollections.holdsListsOf(&KvCollectionContact::substituteSubcollections);
    m_contactCollections.holdsListsOf(&KvCollectionContact::substituteItems);
    m_placeCollections.holdsListsOf(&KvCollectionPlace::substituteSubcollections);
    m_placeCollections.holdsListsOf(&KvCollectionPlace::substituteItems);
}

// ---- Look-ups ----

KvPrompt *KvDbBuffer::getPrompt(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::getPrompt..." << id;
    // Goes through the store, which has readOne for rows it does not hold yet. The callers below
    // take null to mean that there is no such prompt.
    return m_prompts.find(id);
}

KvBookmark *KvDbBuffer::getBookmark(int id)
{
    return m_bookmarks.find(id);
}

KvContact *KvDbBuffer::getContact(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::getContact..." << id;
    return m_contacts.find(id);
}

KvPlace *KvDbBuffer::getPlace(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::getPlace..." << id;
    return m_places.find(id);
}

KvLibraryPrompt *KvDbBuffer::getPromptLibrary(int id)
{
    return m_promptLibraries.find(id);
}

KvLibraryBookmark *KvDbBuffer::getBookmarkLibrary(int id)
{
    return m_bookmarkLibraries.find(id);
}

KvLibraryPlace *KvDbBuffer::getPlaceLibrary(int id)
{
    return m_placeLibraries.find(id);
}

KvLibraryContact *KvDbBuffer::getContactLibrary(int id)
{
    return m_contactLibraries.find(id);
}

KvCollectionPrompt *KvDbBuffer::getPromptCollection(int id)
{
    return m_promptCollections.find(id);
}

KvCollectionBookmark *KvDbBuffer::getBookmarkCollection(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::getBookmarkCollection..." << id;
    return m_bookmarkCollections.find(id);
}

KvCollectionContact *KvDbBuffer::getContactCollection(int id)
{
    return m_contactCollections.find(id);
}

KvCollectionPlace *KvDbBuffer::getPlaceCollection(int id)
{
    return m_placeCollections.find(id);
}

KvBookmark *KvDbBuffer::getBookmark(const QString &url)
{
    // The lambda tells findBy which value of a bookmark to compare with `url`.
    return m_bookmarks.findBy(url, [](const KvBookmark *bookmark) { return bookmark->getUrl(); });
}

// Returns a reference, not a copy. A caller that creates or deletes prompts while it walks the map
// needs its own copy first.
const QMap<int, KvPrompt *> &KvDbBuffer::getAllPrompts()
{
    // Until this call the map may hold only the prompts that were asked for one by one, so it must
    // come before map() is handed out.
    m_prompts.ensureLoaded();
    return m_prompts.map();
}

const QMap<int, KvBookmark *> &KvDbBuffer::getAllBookmarks()
{
    m_bookmarks.ensureLoaded();
    return m_bookmarks.map();
}

const QMap<int, KvLibraryPrompt *> &KvDbBuffer::getAllPromptLibraries()
{
    // Same order as for the prompts: load everything first, then hand out the map. Libraries found
    // singly by getPromptLibrary would otherwise pass for the full set.
    m_promptLibraries.ensureLoaded();
    return m_promptLibraries.map();
}

const QMap<int, KvLibraryBookmark *> &KvDbBuffer::getAllBookmarkLibraries()
{
    m_bookmarkLibraries.ensureLoaded();
    return m_bookmarkLibraries.map();
}

const QMap<int, KvLibraryContact *> &KvDbBuffer::getAllContactLibraries()
{
    m_contactLibraries.ensureLoaded();
    return m_contactLibraries.map();
}

const QMap<int, KvLibraryPlace *> &KvDbBuffer::getAllPlaceLibraries()
{
    m_placeLibraries.ensureLoaded();
    return m_placeLibraries.map();
}

const QStringList &KvDbBuffer::getAllContactRelationships()
{
    if (!m_relationshipsRetrieved) {
        // Must exist before the fill starts, since it reports only on statements run while it is
        // watching.
        const SqlExec::FailureWatch watch;
        // Drops what an earlier, incomplete read left. If a read breaks off after three entries,
        // those three are returned, the flag stays false, and the next call starts again from an
        // empty list.
        m_relationships.clear();
        m_fill.fillAllContactRelationships(m_relationships);
        m_relationshipsRetrieved = watch.clean(); // read again next time otherwise
    }
    return m_relationships;
}

// ---- Association loading ----

int KvDbBuffer::fillPromptCollectionForLibrary(KvLibraryPrompt *library)
{
    return m_fill.fillPromptCollectionForLibrary(library);
}

int KvDbBuffer::fillBookmarkCollectionForLibrary(KvLibraryBookmark *library)
{
    return m_fill.fillBookmarkCollectionForLibrary(library);
}

int KvDbBuffer::fillContactCollectionForLibrary(KvLibraryContact *library)
{
    return m_fill.fillContactCollectionForLibrary(library);
}

int KvDbBuffer::fillPlaceCollectionForLibrary(KvLibraryPlace *library)
{
    return m_fill.fillPlaceCollectionForLibrary(library);
}

int KvDbBuffer::fillPromptSubcollections(KvCollectionPrompt *collection)
{
    return m_fill.fillPromptSubcollectionForParentCollection(collection);
}

int KvDbBuffer::fillBookmarkSubcollections(KvCollectionBookmark *collection)
{
    return m_fill.fillBookmarkSubcollectionForParentCollection(collection);
}

int KvDbBuffer::fillContactSubcollections(KvCollectionContact *collection)
{
    return m_fill.fillContactSubcollectionForParentCollection(collection);
}

int KvDbBuffer::fillPlaceSubcollections(KvCollectionPlace *collection)
{
    return m_fill.fillPlaceSubcollectionForParentCollection(collection);
}

int KvDbBuffer::fillPromptsForCollection(KvCollectionPrompt *collection)
{
    return m_fill.fillPromptsForCollection(collection);
}

int KvDbBuffer::fillBookmarksForCollection(KvCollectionBookmark *collection)
{
    return m_fill.fillBookmarksForCollection(collection);
}

int KvDbBuffer::fillContactsForCollection(KvCollectionContact *collection)
{
    return m_fill.fillContactsForCollection(collection);
}

int KvDbBuffer::fillPlacesForCollection(KvCollectionPlace *collection)
{
    return m_fill.fillPlacesForCollection(collection);
}

int KvDbBuffer::fillCategoriesForPrompt(KvPrompt *prompt)
{
    return m_fill.fillCategoriesForPrompt(prompt);
}

int KvDbBuffer::fillBookmarksForPrompt(KvPrompt *prompt)
{
    return m_fill.fillBookmarksForPrompt(prompt);
}

int KvDbBuffer::fillCategoriesForBookmark(KvBookmark *bookmark)
{
    return m_fill.fillCategoriesForBookmark(bookmark);
}

int KvDbBuffer::fillPromptsForBookmark(KvBookmark *bookmark)
{
    return m_fill.fillPromptsForBookmark(bookmark);
}

int KvDbBuffer::fillJournalsForBookmark(KvBookmark *bookmark)
{
    return m_fill.fillJournalsForBookmark(bookmark);
}

int KvDbBuffer::fillTemplateInstancesForBookmark(KvBookmark *)
{
    return 0;
}

int KvDbBuffer::fillCategoriesForContact(KvContact *contact)
{
    return m_fill.fillCategoriesForContact(contact);
}

int KvDbBuffer::fillBookmarksForContact(KvContact *contact)
{
    return m_fill.fillBookmarksForContact(contact);
}

int KvDbBuffer::fillCategoriesForPlace(KvPlace *place)
{
    return m_fill.fillCategoriesForPlace(place);
}

int KvDbBuffer::fillBookmarksForPlace(KvPlace *place)
{
    return m_fill.fillBookmarksForPlace(place);
}

// Fills the two addresses the caller supplies; nothing new is handed back besides the fill's
// result.
int KvDbBuffer::fillAddressesForContact(int contactId, KvAddress *first, KvAddress *second)
{
    return m_fill.fillAddressesForContact(contactId, first, second);
}

int KvDbBuffer::fillAddressForPlace(int placeId, KvAddress *address)
{
    return m_fill.fillAddressForPlace(placeId, address);
}

// The three strings share one type, so a wrong order at the call compiles unnoticed: here it is
// home, cell, work.
int KvDbBuffer::fillPhonesForContact(int contactId, QString &home, QString &cell, QString &work)
{
    return m_fill.fillPhonesForContact(contactId, home, cell, work);
}

// The order is home, other, work. The middle one differs from the phone version above, which has
// cell there.
int KvDbBuffer::fillEmailsForContact(int contactId, QString &home, QString &other, QString &work)
{
    return m_fill.fillEmailsForContact(contactId, home, other, work);
}

int KvDbBuffer::fillPhonesForPlace(int placeId, QString &first, QString &second, QString &third)
{
    return m_fill.fillPhonesForPlace(placeId, first, second, third);
}

int KvDbBuffer::fillEmailsForPlace(int placeId, QString &first, QString &second, QString &third)
{
    return m_fill.fillEmailsForPlace(placeId, first, second, third);
}

// ---- Creating ----

KvLibraryPrompt *KvDbBuffer::createPromptLibrary(const QString &name, const QString &description)
{
    qCDebug(lcStorage) << "In KvDbBuffer::createPromptLibrary...";
    // The lambda receives the new object while its id is still -1 and returns the id of the stored
    // row, which createLibrary then files it under.
    return createLibrary(promptFamily(), name, description,
                         [this](KvLibraryPrompt *library) { return m_sql.savePromptLibrary(library); });
}

KvLibraryBookmark *KvDbBuffer::createBookmarkLibrary(const QString &name, const QString &description)
{
    qCDebug(lcStorage) << "In KvDbBuffer::createBookmarkLibrary...";
    return createLibrary(bookmarkFamily(), name, description,
                         [this](KvLibraryBookmark *library) { return m_sql.saveBookmarkLibrary(library); });
}

KvLibraryContact *KvDbBuffer::createContactLibrary(const QString &name, const QString &description)
{
    qCDebug(lcStorage) << "In KvDbBuffer::createContactLibrary...";
    return createLibrary(contactFamily(), name, description,
                         [this](KvLibraryContact *library) { return m_sql.saveContactLibrary(library); });
}

KvLibraryPlace *KvDbBuffer::createPlaceLibrary(const QString &name, const QString &description)
{
    qCDebug(lcStorage) << "In KvDbBuffer::createPlaceLibrary...";
    return createLibrary(placeFamily(), name, description,
                         [this](KvLibraryPlace *library) { return m_sql.savePlaceLibrary(library); });
}

int KvDbBuffer::createPromptCollection(const QString &name, const QString &description, const QString &preLabel,
                                       const QString &postLabel1, const QString &postLabel2, KvLibraryPrompt *library)
{
    qCDebug(lcStorage) << "In KvDbBuffer::createPromptCollection...";
    // Refused before the insert, because the prompt collection's write takes the library object
    // itself. The bookmark, contact and place versions pass a library id instead.
    if (!library)
        return -1;
    return createFolder(
        promptFamily(), library,
        [&] { return m_sql.createPromptCollection(name, description, preLabel, postLabel1, postLabel2, library); },
        [&](int id) {
            // The second argument is the parent id. The 0 makes createFolder treat the folder as a
            // top-level one and list it in the library.
            return new KvCollectionPrompt(id, 0, 0, name, description, QStringLiteral(""), preLabel, postLabel1,
                                          postLabel2);
        });
}

int KvDbBuffer::createPromptSubcollection(const QString &name, const QString &description, const QString &preLabel,
                                          const QString &postLabel1, const QString &postLabel2, int parentId)
{
    qCDebug(lcStorage) << "In KvDbBuffer::createPromptSubcollection...";
    // No library is passed: a subcollection is listed in its parent, which createFolder finds
    // through the parent id carried by the new object.
    return createFolder(
        promptFamily(), nullptr,
        [&] { return m_sql.createPromptSubcollection(name, description, preLabel, postLabel1, postLabel2, parentId); },
        [&](int id) {
            return new KvCollectionPrompt(id, parentId, 0, name, description, QStringLiteral(""), preLabel, postLabel1,
                                          postLabel2);
        });
}

namespace {
// A bookmark, contact or place folder as the cache makes it after its insert.
template<class Collection>
auto folderMaker(const QString &name, const QString &description, int parentId)
{
    // Captures by value because the returned lambda is run after this function has ended. It keeps
    // its own copies of the two strings.
    return [=](int id) {
        // A parent id of -1 is stored as 0, while 5 stays 5, so the cached object has a single
        // value for "no parent".
        return new Collection(id, parentId > 0 ? parentId : 0, 0, name, description, QStringLiteral(""), false);
    };
}
} // namespace

// A parentId above 0 puts the folder under that parent, otherwise it goes to the top of the
// library. The library is looked up in the cache only for its list; the insert itself works from
// the two ids.
int KvDbBuffer::createBookmarkCollection(const QString &name, const QString &description, int parentId, int libraryId)
{
    qCDebug(lcStorage) << "In KvDbBuffer::createBookmarkCollection...";
    return createFolder(
        bookmarkFamily(), getBookmarkLibrary(libraryId),
        [&] { return m_sql.createBookmarkCollection(name, description, parentId, libraryId); },
        folderMaker<KvCollectionBookmark>(name, description, parentId));
}

// Follows the same path as a bookmark folder. An unknown libraryId yields a null library, which
// createFolder accepts, so whether the folder is created depends on the insert alone.
int KvDbBuffer::createContactCollection(const QString &name, const QString &description, int parentId, int libraryId)
{
    qCDebug(lcStorage) << "In KvDbBuffer::createContactCollection...";
    return createFolder(
        contactFamily(), getContactLibrary(libraryId),
        [&] { return m_sql.createContactCollection(name, description, parentId, libraryId); },
        folderMaker<KvCollectionContact>(name, description, parentId));
}

int KvDbBuffer::createPlaceCollection(const QString &name, const QString &description, int parentId, int libraryId)
{
    qCDebug(lcStorage) << "In KvDbBuffer::createPlaceCollection...";
    return createFolder(
        placeFamily(), getPlaceLibrary(libraryId),
        [&] { return m_sql.createPlaceCollection(name, description, parentId, libraryId); },
        folderMaker<KvCollectionPlace>(name, description, parentId));
}

namespace {
// A prompt is filed only in a collection that is still there: one deleted
// while a window still showed it takes no new prompt.
bool refusedForGoneCollection(KvCollectionPrompt *collection, int collectionId)
{
    // Both parts count: 0 names no collection and passes, 12 with a found collection passes, and
    // 12 with null is refused.
    if (collectionId < 1 || collection)
        return false;
    // createItem makes the same check with a more general text. Running this one first gives the
    // user the message that speaks of a prompt.
    SqlExec::setLastError(QSqlDatabase::database(),
                          KvDbBuffer::tr("The prompt's collection is no longer in the journal database."));
    return true;
}
} // namespace

int KvDbBuffer::createPrompt(const QString &text, const QString &qualifierPre, const QString &qualifierPost1,
                             const QString &qualifierPost2, bool favorite, int collectionId)
{
    // Comes before the prompt is built, so a refusal leaves nothing to free.
    if (refusedForGoneCollection(getPromptCollection(collectionId), collectionId))
        return -1;
    // The cached object and the stored row are built separately from the same arguments. A new
    // field has to be added in both places, or the two differ until the prompt is read again.
    const KvPrompt *prompt = createItem(
        promptFamily(), new KvPrompt(-1, text, favorite, qualifierPre, qualifierPost1, qualifierPost2), collectionId,
        [&](KvPrompt *) {
            return m_sql.createPrompt(text, qualifierPre, qualifierPost1, qualifierPost2, favorite, collectionId);
        });
    // Turns createItem's null into -1, the failure value of the methods that return an id.
    return prompt ? prompt->getId() : -1;
}

KvPrompt *KvDbBuffer::createPrompt(int collectionId)
{
    if (refusedForGoneCollection(getPromptCollection(collectionId), collectionId))
        return nullptr;
    // One variable serves both the cached object and the row, so the two cannot end up with
    // different texts.
    const QString text = tr("New Prompt");
    auto *prompt = new KvPrompt;
    prompt->setPrompt(text);
    // createItem owns `prompt` from this call on and frees it if the insert fails.
    return createItem(promptFamily(), prompt, collectionId, [&](KvPrompt *) {
        return m_sql.createPrompt(text, QString(), QString(), QString(), false, collectionId);
    });
}

int KvDbBuffer::defaultBookmarkCollection(KvLibraryBookmark *library)
{
    // The library's stored "Default" folder, made when it has none, so that
    // the bookmark is kept where it can be found.
    const int found = m_sql.findDefaultBookmarkCollection(library->getId());
    // Only 0 means that there is no such folder. A negative result is passed on instead of
    // creating a folder, and createBookmark then gives up on it.
    if (found != 0)
        return found;
    // The parent id 0 puts the new folder at the top of the library. The result is -1 if it could
    // not be created.
    return createBookmarkCollection(QStringLiteral("Default"), QStringLiteral("Default collection for this library"), 0,
                                    library->getId());
}

int KvDbBuffer::createBookmark(const QString &name, const QString &description, const QString &url, bool favorite,
                               KvLibraryBookmark *library, int collectionId)
{
    qCDebug(lcStorage) << "In KvDbBuffer::createBookmark...";
    if (!library)
        return -1;
    // Opened before the default folder is sought, because that step may create one. The folder and
    // the bookmark belong to one piece of work, although createFolder and createItem each open a
    // transaction of their own inside this one.
    CacheTransaction tx(m_keeper);
    if (!tx.isActive())
        return -1;
    // An id of 1 or more is used as given, and createItem checks that the folder still exists.
    // With 0 or -1 the bookmark goes to the library's default folder.
    const int collection = collectionId >= 1 ? collectionId : defaultBookmarkCollection(library);
    if (collection < 1)
        return -1;
    const KvBookmark *bookmark =
        createItem(bookmarkFamily(), new KvBookmark(-1, name, description, url, favorite), collection,
                   [&](KvBookmark *) { return m_sql.createBookmark(name, description, url, favorite, collection); });
    // The commit is tried only if the bookmark was made. Otherwise the outer transaction ends
    // uncommitted and the caller gets -1.
    return bookmark && tx.commit() ? bookmark->getId() : -1;
}

KvContact *KvDbBuffer::createContactMinimal(int collectionId)
{
    qCDebug(lcStorage) << "In KvDbBuffer::createContactMinimal...";
    auto *contact = new KvContact;
    // Set before createItem runs, because the contact's insert takes the object itself and not
    // separate values.
    contact->setFirstName(tr("First Name"));
    return createItem(contactFamily(), contact, collectionId,
                      [&](KvContact *made) { return m_sql.createContactMinimal(made, collectionId); });
}

KvPlace *KvDbBuffer::createPlaceMinimal(int collectionId)
{
    qCDebug(lcStorage) << "In KvDbBuffer::createPlaceMinimal...";
    auto *place = new KvPlace;
    // The name has to be on the object before the insert, which reads from `made`. The id follows
    // later, in createItem.
    place->setName(tr("New Place"));
    return createItem(placeFamily(), place, collectionId,
                      [&](KvPlace *made) { return m_sql.createPlaceMinimal(made, collectionId); });
}

// ---- Renaming and saving ----

bool KvDbBuffer::renamePromptCollection(int id, const QString &name)
{
    qCDebug(lcStorage) << "In KvDbBuffer::renamePromptCollection...";
    // The database rename is an argument, so it has finished before renameFolder looks at the
    // cache. Null says that a prompt collection's rename carries no description.
    return renameFolder(promptFamily(), id, m_sql.renamePromptCollection(id, name), name, nullptr);
}

bool KvDbBuffer::renameBookmarkCollection(int id, const QString &name, const QString &description)
{
    qCDebug(lcStorage) << "In KvDbBuffer::renameBookmarkCollection...";
    // Passes the address of the description so that the cached folder gets it along with the name.
    return renameFolder(bookmarkFamily(), id, m_sql.renameBookmarkCollection(id, name, description), name,
                        &description);
}

bool KvDbBuffer::renameContactCollection(int id, const QString &name, const QString &description)
{
    qCDebug(lcStorage) << "In KvDbBuffer::renameContactCollection...";
    return renameFolder(contactFamily(), id, m_sql.renameContactCollection(id, name, description), name, &description);
}

bool KvDbBuffer::renamePlaceCollection(int id, const QString &name, const QString &description)
{
    qCDebug(lcStorage) << "In KvDbBuffer::renamePlaceCollection...";
    return renameFolder(placeFamily(), id, m_sql.renamePlaceCollection(id, name, description), name, &description);
}

bool KvDbBuffer::savePromptCollection(KvCollectionPrompt *collection)
{
    // This save reports success as 0, unlike the others here, whose result is used directly as
    // true or false. Dropping the comparison would turn its meaning round. An object with a
    // negative id has no row to save to and is refused.
    return collection && collection->getId() >= 0 && m_sql.savePromptCollection(collection, nullptr) == 0;
}

bool KvDbBuffer::saveBookmarkCollection(KvCollectionBookmark *collection)
{
    return collection && m_sql.saveBookmarkCollection(collection);
}

bool KvDbBuffer::savePrompt(KvPrompt *prompt)
{
    // Covers the prompt itself; its category and bookmark lists have their own saves below.
    return prompt && m_sql.savePrompt(prompt);
}

namespace {
// The list as it can be linked now: what was deleted meanwhile leaves it.
template<class T>
QList<T *> linkable(const KindStore<T> &store, const QList<T *> &list)
{
    // Works on a copy, so the list the window handed in stays as it was.
    QList<T *> live = list;
    KvLists::substitute(live, store.liveReplacements(live));
    return live;
}

// A contact's or place's lists as they can be linked now: the window copied
// its own lists into the item, which may still name a category or bookmark
// deleted while it showed them.
template<class Item>
void dropDeletedLinks(Item *item, const KindStore<KvCategory> &categories, const KindStore<KvBookmark> &bookmarks)
{
    // Changes the item's own lists in place, unlike linkable, which leaves its input alone.
    item->substituteCategories(categories.liveReplacements(*item->getCategories()));
    item->substituteBookmarks(bookmarks.liveReplacements(*item->getBookmarks()));
}
} // namespace

bool KvDbBuffer::savePromptCategories(int promptId, const QList<KvCategory *> *categories)
{
    qCDebug(lcStorage) << "In KvDbBuffer::savePromptCategories...";
    KvPrompt *prompt = getPrompt(promptId);
    // The order matters: listUnread is reached only with a prompt and a list at hand, and it
    // leaves the reason as the last error when it refuses.
    if (!prompt || !categories || listUnread(prompt->unreadValues(), QStringLiteral("categories"), "prompt"))
        return false;
    // A category deleted while a window still listed it is not linked.
    const QList<KvCategory *> live = linkable(m_categories, *categories);
    // getCategories is called as an argument, so the cached list is there before the write and is
    // then replaced in place. `live` is a local list; replaceList copies from it and does not keep
    // the pointer.
    return replaceList(prompt->getCategories(), &live,
                       [&](const QList<KvCategory *> *chosen) { return m_sql.savePromptCategories(promptId, chosen); });
}

bool KvDbBuffer::savePromptBookmarks(int promptId, const QList<KvBookmark *> *bookmarks)
{
    qCDebug(lcStorage) << "In KvDbBuffer::savePromptBookmarks...";
    KvPrompt *prompt = getPrompt(promptId);
    // Checks only the list about to be replaced. Categories that could not be read do not keep the
    // bookmarks from being saved.
    if (!prompt || !bookmarks || listUnread(prompt->unreadValues(), QStringLiteral("bookmarks"), "prompt"))
        return false;
    // A bookmark deleted while a window still listed it is not linked.
    const QList<KvBookmark *> live = linkable(m_bookmarks, *bookmarks);
    return replaceList(prompt->getBookmarks(), &live,
                       [&](const QList<KvBookmark *> *chosen) { return m_sql.savePromptBookmarks(promptId, chosen); });
}

namespace {
// Saves an item whose save rewrites lists and slots it reads lazily: refused
// when one of them could not be read, before or during the save, so that a
// failed read never replaces what is stored.
template<class E, class Save>
bool saveWhatWasRead(E *item, const char *kind, Save save)
{
    const QSqlDatabase db = QSqlDatabase::database();
    // Clears an older error, so that whatever is set after a false result belongs to this save.
    SqlExec::clearLastError(db);
    // Here a single unread list stops the whole save, because the save rewrites them all. For a
    // contact with "categories" and "bookmarks" unread, the message names both, joined by a comma.
    if (const QStringList unread = item->unreadValues(); !unread.isEmpty()) {
        SqlExec::setLastError(db, QStringLiteral("The %1's stored %2 could not be read, so saving would replace them.")
                                      .arg(QLatin1String(kind), unread.join(QStringLiteral(", "))));
        return false;
    }
    // Starts before the save because the save can itself trigger the first read of a list. If that
    // read fails, the list looks empty, and only this watch tells it from a truly empty one.
    const SqlExec::FailureWatch reads;
    // A plain SqlTransaction is enough: saving neither adds an object to the stores nor takes one
    // out.
    SqlTransaction tx(db);
    // The order carries the rule: save only in an active transaction, look at the reads once the
    // save has made them, and commit last. A read that failed during the save thus prevents the
    // commit.
    return tx.isActive() && save() && reads.clean() && tx.commit();
}
} // namespace

bool KvDbBuffer::saveBookmark(KvBookmark *bookmark)
{
    // A bookmark deleted meanwhile is not written again: its id may be a newer one's.
    if (!bookmark || m_keeper.wasDropped(bookmark))
        return false;
    return saveWhatWasRead(bookmark, "bookmark", [&] {
        // Done inside the save step so that, if the categories are read only now, the watch in
        // saveWhatWasRead notices a failure.
        bookmark->substituteCategories(m_categories.liveReplacements(*bookmark->getCategories()));
        return m_sql.saveBookmark(bookmark);
    });
}

bool KvDbBuffer::saveBookmarkCategories(int bookmarkId, const QList<KvCategory *> *categories)
{
    qCDebug(lcStorage) << "In KvDbBuffer::saveBookmarkCategories...";
    KvBookmark *bookmark = getBookmark(bookmarkId);
    // Same checks as for a prompt's categories, with the bookmark's own list and kind in the
    // message.
    if (!bookmark || !categories || listUnread(bookmark->unreadValues(), QStringLiteral("categories"), "bookmark"))
        return false;
    // A category deleted while a window still listed it is not linked.
    const QList<KvCategory *> live = linkable(m_categories, *categories);
    // Writes by bookmark id, then gives the cached bookmark the same list, so both show the same
    // categories afterwards.
    return replaceList(bookmark->getCategories(), &live, [&](const QList<KvCategory *> *chosen) {
        return m_sql.saveBookmarkCategories(bookmarkId, chosen);
    });
}

// Writes the links of an owner known only by id and kind. No cached object is looked up, so no
// cached list of the owner is changed here.
bool KvDbBuffer::saveBookmarksForOwner(int ownerId, MainItemType kind, const QList<KvBookmark *> *bookmarks)
{
    if (!bookmarks)
        return false;
    // A bookmark deleted while a window still listed it is not linked.
    const QList<KvBookmark *> live = linkable(m_bookmarks, *bookmarks);
    return m_sql.saveBookmarksForOwner(ownerId, kind, &live);
}

bool KvDbBuffer::saveContact(KvContact *contact)
{
    // The pointer may still be held by a window after the contact was deleted, so it is checked
    // against what the keeper dropped before anything is read or written.
    if (!contact || m_keeper.wasDropped(contact))
        return false;
    return saveWhatWasRead(contact, "contact", [&] {
        // Takes deleted categories and bookmarks out of the caller's contact just before it is
        // written. The contact keeps the shortened lists even if the save then fails.
        dropDeletedLinks(contact, m_categories, m_bookmarks);
        return m_sql.saveContact(contact);
    });
}

bool KvDbBuffer::savePlace(KvPlace *place)
{
    // The same guard as for contacts: a place deleted while a window held it is not written back.
    if (!place || m_keeper.wasDropped(place))
        return false;
    return saveWhatWasRead(place, "place", [&] {
        // Runs inside the save step, so that reading the place's lists here is covered by the
        // failure watch.
        dropDeletedLinks(place, m_categories, m_bookmarks);
        return m_sql.savePlace(place);
    });
}

// ---- Deleting ----

bool KvDbBuffer::deletePrompt(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::deletePrompt...";
    // The lambda only removes the row; deleteItem then takes the prompt out of the map and
    // commits.
    return deleteItem(promptFamily(), id, [&] { return m_sql.deletePrompt(id); });
}

// Besides leaving the map, the bookmark is also cleared from the records that refer to it, through
// the itemsGone of bookmarkFamily.
bool KvDbBuffer::deleteBookmark(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::deleteBookmark...";
    return deleteItem(bookmarkFamily(), id, [&] { return m_sql.deleteBookmark(id); });
}

bool KvDbBuffer::deleteContact(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::deleteContact...";
    return deleteItem(contactFamily(), id, [&] { return m_sql.deleteContact(id); });
}

bool KvDbBuffer::deletePlace(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::deletePlace...";
    return deleteItem(placeFamily(), id, [&] { return m_sql.deletePlace(id); });
}

// The folder deletes take the library the folder is shown in; the cached
// lists, the library's among them, learn of the delete through the keeper.

bool KvDbBuffer::deletePromptSubcollection(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::deletePromptSubcollection...";
    return deleteFolder(promptFamily(), id, [this](KvCollectionPrompt *collection, LibraryDeletion *deleted) {
        return m_sql.deletePromptSubcollection(collection, deleted);
    });
}

// Differs from deletePromptSubcollection in the delete it calls. The library argument is not
// needed, because the lists are corrected by the keeper.
bool KvDbBuffer::deletePromptCollection(int id, KvLibraryPrompt *)
{
    qCDebug(lcStorage) << "In KvDbBuffer::deletePromptCollection...";
    return deleteFolder(promptFamily(), id, [this](KvCollectionPrompt *collection, LibraryDeletion *deleted) {
        return m_sql.deletePromptCollection(collection, deleted);
    });
}

bool KvDbBuffer::deleteBookmarkFolder(int id, KvLibraryBookmark *)
{
    qCDebug(lcStorage) << "In KvDbBuffer::deleteBookmarkFolder...";
    // The ids that the delete collects in `deleted` include the bookmarks in the tree, and
    // dropDeleted passes those on to forgetReferences.
    return deleteFolder(bookmarkFamily(), id, [this](KvCollectionBookmark *collection, LibraryDeletion *deleted) {
        return m_sql.deleteBookmarkCollection(collection, deleted);
    });
}

bool KvDbBuffer::deleteContactFolder(int id, KvLibraryContact *)
{
    qCDebug(lcStorage) << "In KvDbBuffer::deleteContactFolder...";
    return deleteFolder(contactFamily(), id, [this](KvCollectionContact *collection, LibraryDeletion *deleted) {
        return m_sql.deleteContactCollection(collection, deleted);
    });
}

bool KvDbBuffer::deletePlaceFolder(int id, KvLibraryPlace *)
{
    qCDebug(lcStorage) << "In KvDbBuffer::deletePlaceFolder...";
    // `collection` comes from the place store by way of deleteFolder, so it is not null when the
    // delete runs.
    return deleteFolder(placeFamily(), id, [this](KvCollectionPlace *collection, LibraryDeletion *deleted) {
        return m_sql.deletePlaceCollection(collection, deleted);
    });
}

bool KvDbBuffer::deletePromptLibrary(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::deletePromptLibrary...";
    // Only this library delete needs the object, since its write takes it instead of the id. An id
    // that is not found returns false before a transaction is opened.
    KvLibraryPrompt *library = getPromptLibrary(id);
    // The start-up library may go with it: the start-up values are read again.
    return library && deleteLibrary(promptFamily(), id, [&](LibraryDeletion *deleted) {
               // Reset before the delete rather than after it. If the delete fails, the only cost
               // is one more read of the start-up values.
               m_startupValuesRetrieved = false;
               return m_sql.deletePromptLibrary(library, deleted);
           });
}

bool KvDbBuffer::deleteBookmarkLibrary(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::deleteBookmarkLibrary...";
    return deleteLibrary(bookmarkFamily(), id, [&](LibraryDeletion *deleted) {
        // Runs inside the write step, so the start-up values stay as they are when the transaction
        // could not be opened.
        m_startupValuesRetrieved = false;
        return m_sql.deleteBookmarkLibrary(id, deleted);
    });
}

bool KvDbBuffer::deleteContactLibrary(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::deleteContactLibrary...";
    return deleteLibrary(contactFamily(), id, [&](LibraryDeletion *deleted) {
        // Contact libraries can also be named in the start-up values, so these are marked for
        // reading again here too.
        m_startupValuesRetrieved = false;
        return m_sql.deleteContactLibrary(id, deleted);
    });
}

bool KvDbBuffer::deletePlaceLibrary(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::deletePlaceLibrary...";
    return deleteLibrary(placeFamily(), id, [&](LibraryDeletion *deleted) {
        m_startupValuesRetrieved = false;
        return m_sql.deletePlaceLibrary(id, deleted);
    });
}

// ---- Imports ----

int KvDbBuffer::importPromptLibrary(KvLibraryPrompt *library, QProgressBar *, QLabel *)
{
    qCDebug(lcStorage) << "In KvDbBuffer::importPromptLibrary...";
    // The lambda uses `library` without a test because importLibrary returns -1 for null before
    // running it. The progress bar and label are not used.
    return importLibrary(promptFamily(), library, [&] { return m_sql.importPromptLibrary(library); });
}

int KvDbBuffer::importBookmarkLibrary(KvLibraryBookmark *library, QProgressBar *, QLabel *)
{
    qCDebug(lcStorage) << "In KvDbBuffer::importBookmarkLibrary...";
    if (!library)
        return -1;
    // On success the cache holds the imported objects, and the steps below work on that same tree.
    const int id = importLibrary(bookmarkFamily(), library, [&] { return m_sql.importBookmarkLibrary(library); });
    // After a failed import the folder stays with the library, because nothing was filed in the
    // cache.
    if (id >= 1) {
        // A "Default" folder the import made for loose bookmarks is filed
        // with the tree; the cache owns it now.
        std::unique_ptr<KvCollectionBookmark> made(library->releaseMadeDefault());
        // Compares the pointer and not only the id: the folder belongs to the cache only if the
        // map holds this very object, and it is then released so that it is not deleted twice.
        // Otherwise the unique_ptr deletes it at the end of the block, so it is first removed from
        // the library's list, which would be left with a dangling pointer.
        if (made && m_bookmarkCollections.map().value(made->getId()) == made.get())
            made.release();
        else if (made)
            library->getCollections()->removeAll(made.get());
    }
    return id;
}

// Bulk deletes offered to other windows: nothing calls them.

bool KvDbBuffer::deleteAllBookmarks()
{
    return true;
}

bool KvDbBuffer::deleteAllContacts()
{
    return true;
}

bool KvDbBuffer::deleteAllPlaces()
{
    return true;
}

bool KvDbBuffer::deleteAllPrompts()
{
    return true;
}
