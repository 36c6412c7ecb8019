// Reading the prompt, bookmark, contact and place libraries: whole kinds,
// the lists of libraries, collections and items, addresses, phones, e-mails.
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
#include "storage/kvdbbuffer.h"
#include "storage/kvdbfillsql.h"
#include "storage/libraryrows.h"
#include "storage/librarytables.h"
#include "storage/rowreader.h"
#include "base/sqlexec.h"
#include "base/tracelog.h"

using namespace LibraryRows;

namespace {

// The ids one statement selects for one owner, handed to `add` in the order
// the database returns them.
template<class Add>
int forEachLinked(const char *sql, int ownerId, Add add)
{
    // Binds ownerId to the statement's one placeholder, so a statement passed here needs a single
    // `?` and the wanted id as its selected column. The result of SqlExec::forEachId goes back
    // unchanged.
    return SqlExec::forEachId(QLatin1String(sql), {ownerId}, add);
}

// A library's collections, from its link rows, looked up in the cache.
template<class Library, class Collection>
int fillLibrary(const char *linkTable, Library *library, Collection *(KvDbBuffer::*lookup)(int))
{
    // gpBuf is tested here because the lambda below calls the lookup through it; a null buffer
    // would be dereferenced at the first link row.
    if (!library || !gpBuf)
        return 0;
    // A table name cannot be bound as a value, so it is put into the text, while the library id is
    // bound. There is no ORDER BY, so the collections arrive in an order the database does not
    // promise.
    return SqlExec::forEachId(QStringLiteral("SELECT coll_id FROM %1 WHERE lib_id = ?").arg(QLatin1String(linkTable)),
                              {library->getId()}, [&](int id) { library->addCollection((gpBuf->*lookup)(id)); });
}

// A collection's children by parent id, in sequence order; returns the
// collection's id. A row naming the collection as its own child is passed over.
template<class Collection>
int fillChildren(const char *table, Collection *collection, Collection *(KvDbBuffer::*lookup)(int))
{
    if (!collection || !gpBuf)
        return 0;
    const int own = collection->getId();
    // The second sort key settles ties: rows with (sequence, coll_id) of (1, 9), (1, 4) and (0, 7)
    // are added as 7, 4, 9 on every read. Without it the two rows of sequence 1 could change
    // places.
    SqlExec::forEachId(QStringLiteral("SELECT coll_id FROM %1 WHERE parent_id = ? ORDER BY sequence, coll_id")
                           .arg(QLatin1String(table)),
                       {own}, [&](int id) {
                           // A row with coll_id 5 and parent_id 5 would make collection 5 its own
                           // subcollection, and a walk down the tree would then never end.
                           if (id != own)
                               collection->addSubcollection((gpBuf->*lookup)(id));
                       });
    // Unlike fillLibrary, the result says nothing about how many children were added: collection 5
    // gives 5 with no children as well as with ten. 0 is the answer when the collection or the
    // buffer is missing.
    return own;
}

// Phone or e-mail rows of one owner into the three targets their types name.
int fillSlots(const char *table, const LibraryTables &kind, int ownerId, QString *targets[3])
{
    // The one name builds the table and both column names, since arg() replaces all the %1 marks:
    // "phone" gives phone_type and phone_value from phone. The source column keeps owners of
    // different kinds apart, so contact 7 and place 7 do not see one another's rows.
    const QString t = QLatin1String(table);
    // A table other than "phone" takes the e-mail types. The loop below reads entries 0 to 2 and
    // pairs entry i with targets[i], so the callers' target order has to follow the order of these
    // type names.
    const char *const *types = t == QLatin1String("phone") ? kind.phoneTypes : kind.emailTypes;
    // Of two rows for one slot the last stored counts (its writer replaces that one).
    RowReader row(
        QStringLiteral("SELECT %1_type, %1_value FROM %1 WHERE source = ? AND source_id = ? ORDER BY rowid").arg(t),
        {QLatin1String(kind.ownerSource), ownerId});
    // Counts the rows read and not the slots filled: two rows for slot 0 and one with a type that
    // matches no slot give 3, though a single string was written.
    int rows = 0;
    for (; row.next(); ++rows) {
        const QString type = row.textAt(0);
        for (int i = 0; i < 3; ++i) {
            // The comparison is exact, including case. A slot that no row names keeps the string
            // the caller passed in, so callers wanting blanks must start with empty strings.
            if (type == QLatin1String(types[i])) {
                *targets[i] = row.textAt(1);
                break;
            }
        }
    }
    return rows;
}

// The address row `id`, when there is one, into `address` (id and texts).
void readAddress(int id, KvAddress *address)
{
    // The readers below take the columns by position, so a column added or moved here has to be
    // matched in the textAt() numbers.
    RowReader row(QStringLiteral("SELECT addr_name, addr_type, street1, street2, city, state, country, zip "
                                 "FROM address WHERE addr_id = ?"),
                  {id});
    while (row.next()) {
        // The id is set inside the loop, so when the row does not exist the address keeps its
        // former id along with its former texts.
        address->setId(id);
        address->setName(row.textAt(0));
        address->setType(row.textAt(1));
        address->setStreet1(row.textAt(2));
        address->setStreet2(row.textAt(3));
        address->setCity(row.textAt(4));
        address->setState(row.textAt(5));
        address->setCountry(row.textAt(6));
        address->setZip(row.textAt(7));
    }
}

QList<int> addressLinks(const char *sql, int ownerId)
{
    // The ids are gathered before an address is read, because the callers pick by position: the
    // first two for a contact, the last for a place. Their order comes from the ORDER BY in the
    // statement passed in.
    QList<int> ids;
    SqlExec::forEachId(QLatin1String(sql), {ownerId}, [&ids](int id) { ids.append(id); });
    return ids;
}

} // namespace

// ---- Whole kinds ----

int KvDbFillSql::fillAllPrompts(QMap<int, KvPrompt *> &map) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllPrompts...";
    // The column list and the row builder form a pair and have to be changed together. The same
    // builder, prompt, also serves fillPromptListForSubcollection, whose SELECT spells out its own
    // columns.
    return readAll(map, "prompts", kPromptColumns, "ORDER BY prompt_id", &prompt);
}

int KvDbFillSql::fillAllBookmarks(QMap<int, KvBookmark *> &map) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllBookmarks...";
    // No order is asked for here. The target is a QMap, which iterates by key, so the order of the
    // rows does not show in a later walk over it.
    return readAll(map, "bookmarks", kBookmarkColumns, "", &bookmark);
}

int KvDbFillSql::fillAllContacts(QMap<int, KvContact *> &map) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllContacts...";
    return readAll(map, "contacts", kContactColumns, "ORDER BY contact_id", &contact);
}

int KvDbFillSql::fillAllPlaces(QMap<int, KvPlace *> &map) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllPlaces...";
    return readAll(map, "places", kPlaceColumns, "ORDER BY place_id", &place);
}

int KvDbFillSql::fillAllPromptLibraries(QMap<int, KvLibraryPrompt *> &map) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllPromptLibraries...";
    // The four library kinds share one column list and one builder template; they differ in the
    // table and in the class the template creates.
    return readAll(map, "library_prompt", kLibraryColumns, "ORDER BY lib_id", &library<KvLibraryPrompt>);
}

int KvDbFillSql::fillAllBookmarkLibraries(QMap<int, KvLibraryBookmark *> &map) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllBookmarkLibraries...";
    return readAll(map, "library_bookmark", kLibraryColumns, "ORDER BY lib_id", &library<KvLibraryBookmark>);
}

int KvDbFillSql::fillAllContactLibraries(QMap<int, KvLibraryContact *> &map) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllContactLibraries...";
    return readAll(map, "library_contact", kLibraryColumns, "ORDER BY lib_id", &library<KvLibraryContact>);
}

int KvDbFillSql::fillAllPlaceLibraries(QMap<int, KvLibraryPlace *> &map) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllPlaceLibraries...";
    return readAll(map, "library_place", kLibraryColumns, "ORDER BY lib_id", &library<KvLibraryPlace>);
}

int KvDbFillSql::fillAllPromptCollections(QMap<int, KvCollectionPrompt *> &map) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllPromptCollections...";
    // Just the top level is read, as parent_id 0 marks a collection without a parent;
    // fillPromptSubcollectionForParentCollection reads the levels below. The other three kinds
    // have no such condition and load collections of all levels into their maps.
    return readAll(map, "collection_prompt", kPromptCollectionColumns, "WHERE parent_id = 0 ORDER BY sequence",
                   &promptCollection);
}

int KvDbFillSql::fillAllBookmarkCollections(QMap<int, KvCollectionBookmark *> &map) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllBookmarkCollections...";
    // The sequence decides the order in which rows are read, but iterating the map follows its
    // keys. Code that needs the display order has to get it elsewhere, as fillChildren does for
    // subcollections.
    return readAll(map, "collection_bookmark", kCollectionColumns, "ORDER BY sequence",
                   &collection<KvCollectionBookmark>);
}

int KvDbFillSql::fillAllContactCollections(QMap<int, KvCollectionContact *> &map) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllContactCollections...";
    return readAll(map, "collection_contact", kCollectionColumns, "ORDER BY sequence",
                   &collection<KvCollectionContact>);
}

int KvDbFillSql::fillAllPlaceCollections(QMap<int, KvCollectionPlace *> &map) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllPlaceCollections...";
    return readAll(map, "collection_place", kCollectionColumns, "ORDER BY sequence", &collection<KvCollectionPlace>);
}

int KvDbFillSql::fillAllContactRelationships(QStringList &list) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllContactRelationships... ";
    // DISTINCT folds equal values into one row, so three contacts with the same relationship add
    // one entry.
    RowReader row(QStringLiteral("SELECT DISTINCT relationship FROM contacts ORDER BY relationship"));
    int rows = 0;
    // The list is not cleared first and the result counts the new entries alone: a list of 2 that
    // gains 3 ends with 5 entries, and 3 is returned.
    for (; row.next(); ++rows)
        list.append(row.textAt(0));
    return rows;
}

// ---- Libraries and collections ----

int KvDbFillSql::fillPromptCollectionForLibrary(KvLibraryPrompt *library) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillPromptCollectionForLibrary...";
    // The template takes the collection class from the lookup function, so a lookup of the wrong
    // kind does not compile. The link table is a plain string, which the compiler cannot check
    // against the library's kind.
    return fillLibrary("collection2promptlibrary", library, &KvDbBuffer::getPromptCollection);
}

int KvDbFillSql::fillBookmarkCollectionForLibrary(KvLibraryBookmark *library) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillBookmarkCollectionForLibrary...";
    return fillLibrary("collection2bookmarklibrary", library, &KvDbBuffer::getBookmarkCollection);
}

int KvDbFillSql::fillContactCollectionForLibrary(KvLibraryContact *library) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillContactCollectionForLibrary...";
    return fillLibrary("collection2contactlibrary", library, &KvDbBuffer::getContactCollection);
}

int KvDbFillSql::fillPlaceCollectionForLibrary(KvLibraryPlace *library) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillPlaceCollectionForLibrary...";
    return fillLibrary("collection2placelibrary", library, &KvDbBuffer::getPlaceCollection);
}

int KvDbFillSql::fillPromptSubcollectionForParentCollection(KvCollectionPrompt *collection) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillPromptSubcollectionForParentCollection...";
    // Passes on the collection's own id from fillChildren, not a number of subcollections; the
    // same holds for the three methods that follow.
    return fillChildren("collection_prompt", collection, &KvDbBuffer::getPromptCollection);
}

int KvDbFillSql::fillBookmarkSubcollectionForParentCollection(KvCollectionBookmark *collection) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillBookmarkSubcollectionForParentCollection...";
    return fillChildren("collection_bookmark", collection, &KvDbBuffer::getBookmarkCollection);
}

int KvDbFillSql::fillContactSubcollectionForParentCollection(KvCollectionContact *collection) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillContactSubcollectionForParentCollection...";
    return fillChildren("collection_contact", collection, &KvDbBuffer::getContactCollection);
}

int KvDbFillSql::fillPlaceSubcollectionForParentCollection(KvCollectionPlace *collection) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillPlaceSubcollectionForParentCollection...";
    return fillChildren("collection_place", collection, &KvDbBuffer::getPlaceCollection);
}

// ---- Items of a collection ----

int KvDbFillSql::fillPromptsForCollection(KvCollectionPrompt *collection) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillPromptsForCollection...";
    // Only ids are attached here and no KvPrompt is created; fillPromptListForSubcollection is the
    // one that delivers objects. The collection is read for its id straight away, so it must not
    // be null.
    return forEachLinked("SELECT prompt_id FROM prompt2collection WHERE collection_id = ?", collection->getId(),
                         [collection](int id) { collection->addPromptAssociation(id); });
}

int KvDbFillSql::fillBookmarksForCollection(KvCollectionBookmark *collection) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillBookmarksForCollection...";
    return forEachLinked("SELECT bookmark_id FROM bookmark2collection WHERE collection_id = ?", collection->getId(),
                         [collection](int id) { collection->addBookmark(id); });
}

int KvDbFillSql::fillContactsForCollection(KvCollectionContact *collection) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillContactsForCollection...";
    return forEachLinked("SELECT contact_id FROM contact2collection WHERE collection_id = ?", collection->getId(),
                         [collection](int id) { collection->addContact(id); });
}

int KvDbFillSql::fillPlacesForCollection(KvCollectionPlace *collection) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillPlacesForCollection...";
    return forEachLinked("SELECT place_id FROM place2collection WHERE collection_id = ?", collection->getId(),
                         [collection](int id) { collection->addPlace(id); });
}

int KvDbFillSql::fillPromptListForSubcollection(int collectionId, int categoryId, bool favoritesOnly,
                                                QMap<int, KvPrompt *> *map, QList<KvPrompt *> *list) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillPromptListForSubcollection...";
    Q_UNUSED(categoryId) // the cache filters by category itself
    if (!map || !list)
        return 0;
    // The list is rebuilt on each call, whereas the map is only added to, since it carries the
    // prompts known from earlier calls.
    list->clear();
    // The columns stand in the order the prompt builder reads, with the id first for the map
    // lookup below. The inner join leaves out links whose prompt row is gone. With favoritesOnly
    // the text ends in "collection_id = ? AND p.favorite = 1"; that condition looks at the stored
    // value, also for prompts already in the map.
    RowReader row(QStringLiteral("SELECT p.prompt_id, p.prompt, p.favorite, p.qualifier_pre, p.qualifier_post1, "
                                 "p.qualifier_post2 FROM prompts p JOIN prompt2collection p2c "
                                 "ON p2c.prompt_id = p.prompt_id WHERE p2c.collection_id = ?%1")
                      .arg(favoritesOnly ? QStringLiteral(" AND p.favorite = 1") : QString()),
                  {collectionId});
    int rows = 0;
    for (; row.next(); ++rows) {
        // value() gives a null pointer for a key the map does not hold, so a missing prompt needs
        // no separate contains() test.
        KvPrompt *cached = map->value(row.intAt(0));
        if (!cached) {
            // The cached record, with changes not saved yet, wins over the row.
            cached = prompt(row);
            // Filing the new prompt makes later calls reuse this object instead of creating a
            // second one for the same id.
            map->insert(cached->getId(), cached);
        }
        // The list and the map share the pointer, so an object must not be deleted through both.
        // With three link rows of which two prompts are in the map, one is created, the list gets
        // 3 entries and 3 is returned.
        list->append(cached);
    }
    return rows;
}

// ---- Association lists of items ----

int KvDbFillSql::fillCategoriesForPrompt(KvPrompt *prompt) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillCategoriesForPrompt...";
    // The statement needs the prompt's id, so the pointer has to be valid. Ids are added to what
    // the prompt already holds; nothing is cleared first.
    return forEachLinked("SELECT cat_id FROM prompt2cat WHERE prompt_id = ?", prompt->getId(),
                         [prompt](int id) { prompt->addCategoryAssociation(id); });
}

int KvDbFillSql::fillBookmarksForPrompt(KvPrompt *prompt) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillBookmarksForPrompt...";
    // The link table prompt2bookmark is read from both ends: here by prompt_id, in
    // fillPromptsForBookmark by bookmark_id. A change to its columns touches both methods.
    return forEachLinked("SELECT bookmark_id FROM prompt2bookmark WHERE prompt_id = ?", prompt->getId(),
                         [prompt](int id) { prompt->addBookmarkAssociation(id); });
}

int KvDbFillSql::fillCategoriesForBookmark(KvBookmark *bookmark) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillCategoriesForBookmark...";
    return forEachLinked("SELECT cat_id FROM bookmark2cat WHERE bookmark_id = ?", bookmark->getId(),
                         [bookmark](int id) { bookmark->addCategoryAssociation(id); });
}

int KvDbFillSql::fillPromptsForBookmark(KvBookmark *bookmark) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillPromptsForBookmark...";
    // Clearing first makes a repeated call replace the list, so links deleted from the table since
    // the last read disappear from the bookmark too. The other readers in this section do not
    // clear.
    bookmark->clearPromptAssociations();
    return forEachLinked("SELECT prompt_id FROM prompt2bookmark WHERE bookmark_id = ?", bookmark->getId(),
                         [bookmark](int id) { bookmark->addPromptAssociation(id); });
}

int KvDbFillSql::fillJournalsForBookmark(KvBookmark *bookmark) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillJournalsForBookmark...";
    return forEachLinked("SELECT jnl_id FROM jnl2bookmark WHERE bookmark_id = ?", bookmark->getId(),
                         [bookmark](int id) { bookmark->addJournalAssociation(id); });
}

int KvDbFillSql::fillCategoriesForContact(KvContact *contact) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillCategoriesForContact...";
    return forEachLinked("SELECT cat_id FROM contact2cat WHERE contact_id = ?", contact->getId(),
                         [contact](int id) { contact->addCategoryAssociation(id); });
}

int KvDbFillSql::fillBookmarksForContact(KvContact *contact) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillBookmarksForContact...";
    return forEachLinked("SELECT bookmark_id FROM contact2bookmark WHERE contact_id = ?", contact->getId(),
                         [contact](int id) { contact->addBookmarkAssociation(id); });
}

int KvDbFillSql::fillCategoriesForPlace(KvPlace *place) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillCategoriesForPlace...";
    // -1 sets a missing place apart from a place that has no categories.
    if (!place)
        return -1;
    return forEachLinked("SELECT cat_id FROM place2cat WHERE place_id = ?", place->getId(),
                         [place](int id) { place->addCategoryAssociation(id); });
}

int KvDbFillSql::fillBookmarksForPlace(KvPlace *place) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillBookmarksForPlace...";
    return forEachLinked("SELECT bookmark_id FROM place2bookmark WHERE place_id = ?", place->getId(),
                         [place](int id) { place->addBookmarkAssociation(id); });
}

// ---- Addresses, phones and e-mails ----

int KvDbFillSql::fillAddressesForContact(int contactId, KvAddress *first, KvAddress *second) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAddressesForContact...";
    // Both targets are required, even for a contact with a single address, because the number of
    // links is not known yet.
    if (!first || !second)
        return -1;
    // Sorting by addr_id keeps the two roles stable between reads: links 14, 3 and 9 put address 3
    // into first and 9 into second, and 14 is not read.
    const QList<int> links =
        addressLinks("SELECT addr_id FROM contact2address WHERE contact_id = ? ORDER BY addr_id", contactId);
    if (links.size() >= 1)
        readAddress(links.at(0), first);
    // With fewer than two links, second stays as the caller passed it.
    if (links.size() >= 2)
        readAddress(links.at(1), second);
    // Counts links, capped at the two targets, and not address rows found. The template argument
    // is spelled out because size() and the literal 2 have different types, which qMin could not
    // deduce.
    return int(qMin<qsizetype>(links.size(), 2));
}

int KvDbFillSql::fillAddressForPlace(int placeId, KvAddress *address) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAddressForPlace...";
    if (!address)
        return -1;
    const QList<int> links =
        addressLinks("SELECT addr_id FROM place2address WHERE place_id = ? ORDER BY addr_id", placeId);
    // A place has one target, so the highest addr_id is taken: of links 4 and 11, address 11 is
    // read.
    if (!links.isEmpty())
        readAddress(links.last(), address);
    // The result is 1 with or without a linked address; a caller that must know whether one was
    // read has to look at the address, which stays untouched when there is no link.
    return 1;
}

int KvDbFillSql::fillPhonesForContact(int contactId, QString &home, QString &cell, QString &work) const
{
    // The position in this array, not the parameter name, ties a string to a type, so the order
    // must agree with phoneTypes of the contact kind.
    QString *targets[3] = {&home, &cell, &work};
    return fillSlots("phone", LibraryKinds::contacts, contactId, targets);
}

int KvDbFillSql::fillEmailsForContact(int contactId, QString &home, QString &other, QString &work) const
{
    // The middle slot is `other` here, where the phones have `cell`; the e-mail types of the kind
    // have to keep that order.
    QString *targets[3] = {&home, &other, &work};
    return fillSlots("email", LibraryKinds::contacts, contactId, targets);
}

int KvDbFillSql::fillPhonesForPlace(int placeId, QString &first, QString &second, QString &third) const
{
    // For a place the slots are known by position alone; which type goes into first, second or
    // third is decided by the place kind's own phoneTypes.
    QString *targets[3] = {&first, &second, &third};
    return fillSlots("phone", LibraryKinds::places, placeId, targets);
}

int KvDbFillSql::fillEmailsForPlace(int placeId, QString &first, QString &second, QString &third) const
{
    QString *targets[3] = {&first, &second, &third};
    return fillSlots("email", LibraryKinds::places, placeId, targets);
}
