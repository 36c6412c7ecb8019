// What the four library kinds (prompts, bookmarks, contacts, places) share:
// a tree of collections under a library read back in a fresh cache, and
// deletes of items, folders and whole libraries with their complete
// cascades, also while the objects are loaded, and atomic failures.
#include "freshcache.h"
#include "testmain.h"

#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvcontact.h"
#include "model/kvlibrarybookmark.h"
#include "model/kvlibrarycontact.h"
#include "model/kvlibraryplace.h"
#include "model/kvlibraryprompt.h"
#include "model/kvplace.h"
#include "model/kvprompt.h"
#include "storage/kvdbbuffer.h"

#include <functional>

namespace {

// Reduces a cached pointer list to ids in list order, so that a test can compare content, order
// and duplicates with one QCOMPARE. A null entry becomes 0, which makes the comparison fail
// instead of crashing here.
template<class T>
QList<int> idsOf(const QList<T *> &list)
{
    QList<int> ids;
    for (const T *e : list)
        ids.append(e ? e->getId() : 0);
    return ids;
}

// One library kind as the tests drive it through the cache.
struct Kind
{
    // Spliced into table names below and also compared with the source column of phone and email
    // in residue(), so it has to match the schema's spelling exactly.
    QString item; // contact: tables contacts, collection_contact, ...
    QString items; // the item table
    QString key; // the item's key column
    // Every statement that counts the rows naming item `%1`.
    QStringList itemRows;
    // Gives the new library's id, or -1 when the cache returns no object.
    std::function<int(const QString &)> createLibrary;
    // A parentId of 0 asks for a top-level folder in the library. For bookmarks, contacts and
    // places the tests also pass -1 and expect the same result.
    std::function<int(const QString &, int parentId, int libraryId)> createFolder;
    // An item in the collection, with every kind of link it can have.
    std::function<int(int collectionId)> createItem;
    std::function<bool(int)> deleteItem;
    // Takes the library as well, because the cache call wants the library object the folder
    // belongs to. It is expected to return false when the folder no longer exists.
    std::function<bool(int id, int libraryId)> deleteFolder;
    std::function<bool(int)> deleteLibrary;
    // The implementations dereference the looked-up library at once, so the id must name an
    // existing one. The same holds for subcollectionsOf and itemsOf with a collection id.
    std::function<QList<int>(int libraryId)> collectionsOf;
    std::function<KvLibrary *(int)> libraryOf;
    std::function<KvCollection *(int)> collectionOf;
    std::function<QList<int>(int collectionId)> subcollectionsOf;
    std::function<QList<int>(int collectionId)> itemsOf;
    // Looks the id up in the set of all libraries, while the two checks that follow compare a
    // fetch by id with null.
    std::function<bool(int)> libraryCached;
    std::function<bool(int)> collectionCached;
    std::function<bool(int)> itemCached;
    // The number of links the item with this id shows through the cache.
    std::function<int(int)> linksShown;

    // For the item "contact" the three helpers give collection_contact, collection2contactlibrary
    // and contact2collection. The first two name a collection by coll_id, the last by
    // collection_id.
    QString collectionTable() const { return QStringLiteral("collection_") + item; }
    QString libraryLink() const { return QStringLiteral("collection2%1library").arg(item); }
    QString filing() const { return item + QStringLiteral("2collection"); }
};

// The tests also use this for single values such as parent_id or MAX(key) + 1, so a query has to
// select exactly one number, not necessarily a COUNT.
int count(const QString &sql)
{
    return FreshCache::count(sql);
}

// A stored bookmark to link items to.
int someBookmark()
{
    // Library 1 and its collection 1 must already exist in a fresh database. Each call stores
    // another bookmark, so no two items of a test share a linked one.
    return gpBuf->createBookmark(QStringLiteral("linked"), QString(), QStringLiteral("http://l.example"), false,
                                 gpBuf->getBookmarkLibrary(1), 1);
}

// Fills a contact's or place's details the way its manager does, then saves it.
template<class Entry>
void fillDetails(Entry *entry)
{
    // Clearing first makes the result independent of what the minimal create put into the lists:
    // afterwards there is exactly one category and one bookmark, which detailsShown() counts as 2.
    // Category 3 has to exist in the database.
    entry->getCategories()->clear();
    entry->addCategoryAssociation(gpBuf->getCategory(3));
    entry->getBookmarks()->clear();
    entry->addBookmarkAssociation(someBookmark());
}

// The lambdas capture nothing and reach the cache through gpBuf when they run, so one Kind can be
// used both before and after a reopen.
Kind promptKind()
{
    Kind k;
    k.item = QStringLiteral("prompt");
    k.items = QStringLiteral("prompts");
    k.key = QStringLiteral("prompt_id");
    // The item table has to come first, because the folder test takes itemRows.first() as the
    // table to count items in. Each table listed must have the key column, since residue() filters
    // all of them by it.
    k.itemRows = {QStringLiteral("prompts"), QStringLiteral("prompt2collection"), QStringLiteral("prompt2cat"),
                  QStringLiteral("prompt2bookmark")};
    k.createLibrary = [](const QString &name) {
        KvLibraryPrompt *library = gpBuf->createPromptLibrary(name, QString());
        return library ? library->getId() : -1;
    };
    // Prompts have separate calls for the two cases. Only parentId 0 reaches the library call; any
    // other value, -1 included, is taken as the id of a parent collection.
    k.createFolder = [](const QString &name, int parentId, int libraryId) {
        return parentId == 0
            ? gpBuf->createPromptCollection(name, QString(), {}, {}, {}, gpBuf->getPromptLibrary(libraryId))
            : gpBuf->createPromptSubcollection(name, QString(), {}, {}, {}, parentId);
    };
    k.createItem = [](int collectionId) {
        const int id = gpBuf->createPrompt(QStringLiteral("p"), {}, {}, {}, false, collectionId);
        QList<KvCategory *> categories{gpBuf->getCategory(3)};
        // This runs before the id is checked, so a refused prompt still leaves a new linked
        // bookmark behind. The failure tests count rows of the prompts table, which that bookmark
        // does not touch.
        QList<KvBookmark *> bookmarks{gpBuf->getBookmark(someBookmark())};
        // The id is tested first, so no links are saved for a prompt that was not created.
        // Failures of all three steps end in the same -1, which the tests compare with exactly.
        if (id < 1 || !gpBuf->savePromptCategories(id, &categories) || !gpBuf->savePromptBookmarks(id, &bookmarks))
            return -1;
        return id;
    };
    k.deleteItem = [](int id) { return gpBuf->deletePrompt(id); };
    k.deleteFolder = [](int id, int libraryId) {
        return gpBuf->deletePromptCollection(id, gpBuf->getPromptLibrary(libraryId));
    };
    k.deleteLibrary = [](int id) { return gpBuf->deletePromptLibrary(id); };
    k.collectionsOf = [](int id) { return idsOf(*gpBuf->getPromptLibrary(id)->getCollections()); };
    k.libraryOf = [](int id) -> KvLibrary * { return gpBuf->getPromptLibrary(id); };
    k.collectionOf = [](int id) -> KvCollection * { return gpBuf->getPromptCollection(id); };
    k.subcollectionsOf = [](int id) { return idsOf(*gpBuf->getPromptCollection(id)->getSubcollections()); };
    k.itemsOf = [](int id) { return idsOf(*gpBuf->getPromptCollection(id)->getPrompts()); };
    k.libraryCached = [](int id) { return gpBuf->getAllPromptLibraries().contains(id); };
    k.collectionCached = [](int id) { return gpBuf->getPromptCollection(id) != nullptr; };
    k.itemCached = [](int id) { return gpBuf->getPrompt(id) != nullptr; };
    // An item made by createItem shows 2 here, one category and one bookmark. A prompt the cache
    // cannot find gives -1, so it is not confused with an existing prompt without links, which
    // gives 0.
    k.linksShown = [](int id) {
        KvPrompt *p = gpBuf->getPrompt(id);
        return p ? int(p->getCategories()->size() + p->getBookmarks()->size()) : -1;
    };
    return k;
}

// Bookmarks differ from the other kinds in that they are mostly the target of links, so their
// delete has to clear rows in tables that belong to other objects.
Kind bookmarkKind()
{
    Kind k;
    k.item = QStringLiteral("bookmark");
    k.items = QStringLiteral("bookmarks");
    k.key = QStringLiteral("bookmark_id");
    // The last five tables are link tables of other objects that point at a bookmark. They can be
    // checked like the bookmark's own tables because they name it by bookmark_id too.
    k.itemRows = {QStringLiteral("bookmarks"),        QStringLiteral("bookmark2collection"),
                  QStringLiteral("bookmark2cat"),     QStringLiteral("jnl2bookmark"),
                  QStringLiteral("prompt2bookmark"),  QStringLiteral("place2bookmark"),
                  QStringLiteral("contact2bookmark"), QStringLiteral("rc_template2bookmark")};
    k.createLibrary = [](const QString &name) {
        KvLibraryBookmark *library = gpBuf->createBookmarkLibrary(name, QString());
        return library ? library->getId() : -1;
    };
    k.createFolder = [](const QString &name, int parentId, int libraryId) {
        return gpBuf->createBookmarkCollection(name, QString(), parentId, libraryId);
    };
    k.createItem = [](int collectionId) {
        // What the tests check is the filing under collectionId, the last argument. The library
        // argument is library 1 even when the collection belongs to another library.
        const int id = gpBuf->createBookmark(QStringLiteral("b"), {}, QStringLiteral("http://b.example"), false,
                                             gpBuf->getBookmarkLibrary(1), collectionId);
        QList<KvCategory *> categories{gpBuf->getCategory(3)};
        // Returning before the loop matters when the create was refused: the raw inserts below
        // would otherwise store link rows for an id that names no bookmark.
        if (id < 1 || !gpBuf->saveBookmarkCategories(id, &categories))
            return -1;
        // Whatever else may link a bookmark.
        for (const char *table : {"jnl2bookmark (jnl_id", "prompt2bookmark (prompt_id", "place2bookmark (place_id",
                                  "contact2bookmark (contact_id", "rc_template2bookmark (tid"}) {
            // Each table string carries an open parenthesis and the first column, and the
            // statement closes it: for bookmark 7 the first round runs INSERT INTO jnl2bookmark
            // (jnl_id, bookmark_id) VALUES (1, 7). The rows go straight into the database and not
            // through the cache.
            if (!FreshCache::exec(
                    QStringLiteral("INSERT INTO %1, bookmark_id) VALUES (1, %2)").arg(QLatin1String(table)).arg(id)))
                return -1;
        }
        return id;
    };
    k.deleteItem = [](int id) { return gpBuf->deleteBookmark(id); };
    k.deleteFolder = [](int id, int libraryId) {
        return gpBuf->deleteBookmarkFolder(id, gpBuf->getBookmarkLibrary(libraryId));
    };
    k.deleteLibrary = [](int id) { return gpBuf->deleteBookmarkLibrary(id); };
    k.collectionsOf = [](int id) { return idsOf(*gpBuf->getBookmarkLibrary(id)->getCollections()); };
    k.libraryOf = [](int id) -> KvLibrary * { return gpBuf->getBookmarkLibrary(id); };
    k.collectionOf = [](int id) -> KvCollection * { return gpBuf->getBookmarkCollection(id); };
    k.subcollectionsOf = [](int id) { return idsOf(*gpBuf->getBookmarkCollection(id)->getSubcollections()); };
    k.itemsOf = [](int id) { return idsOf(*gpBuf->getBookmarkCollection(id)->getBookmarks()); };
    k.libraryCached = [](int id) { return gpBuf->getAllBookmarkLibraries().contains(id); };
    k.collectionCached = [](int id) { return gpBuf->getBookmarkCollection(id) != nullptr; };
    k.itemCached = [](int id) { return gpBuf->getBookmark(id) != nullptr; };
    k.linksShown = [](int id) {
        KvBookmark *b = gpBuf->getBookmark(id);
        // Only categories, journals and prompts are counted. Links from places, contacts and
        // rc_template2bookmark do not show in this number; residue() covers them by reading the
        // tables.
        return b ? int(b->getCategories()->size() + b->getJournals()->size() + b->getPrompts()->size()) : -1;
    };
    return k;
}

// The part of linksShown that contacts and places have in common. It is 2 after fillDetails(), 0
// for an entry without details and -1 for a null entry.
template<class Entry>
int detailsShown(Entry *e)
{
    if (!e)
        return -1;
    return int(e->getCategories()->size() + e->getBookmarks()->size());
}

// A contact is created nearly empty, filled through its object and then saved in a second step, so
// createItem covers both the create and the save path of the cache.
Kind contactKind()
{
    Kind k;
    k.item = QStringLiteral("contact");
    k.items = QStringLiteral("contacts");
    k.key = QStringLiteral("contact_id");
    k.itemRows = {QStringLiteral("contacts"), QStringLiteral("contact2collection"), QStringLiteral("contact2cat"),
                  QStringLiteral("contact2bookmark"), QStringLiteral("contact2address")};
    k.createLibrary = [](const QString &name) {
        KvLibraryContact *library = gpBuf->createContactLibrary(name, QString());
        return library ? library->getId() : -1;
    };
    k.createFolder = [](const QString &name, int parentId, int libraryId) {
        return gpBuf->createContactCollection(name, QString(), parentId, libraryId);
    };
    k.createItem = [](int collectionId) {
        KvContact *contact = gpBuf->createContactMinimal(collectionId);
        // A refused create gives a null object, and this check turns it into the -1 the tests
        // expect before any detail is touched.
        if (!contact)
            return -1;
        fillDetails(contact);
        // Both addresses get content, so a saved contact owns two address rows. addressesPerItem()
        // depends on that number and must change together with these lines.
        contact->getAddress1()->setCity(QStringLiteral("Home town"));
        contact->getAddress2()->setCity(QStringLiteral("Work town"));
        contact->setPhoneCell(QStringLiteral("555"));
        contact->setEmailWork(QStringLiteral("w@example.org"));
        return gpBuf->saveContact(contact) ? contact->getId() : -1;
    };
    k.deleteItem = [](int id) { return gpBuf->deleteContact(id); };
    k.deleteFolder = [](int id, int libraryId) {
        return gpBuf->deleteContactFolder(id, gpBuf->getContactLibrary(libraryId));
    };
    k.deleteLibrary = [](int id) { return gpBuf->deleteContactLibrary(id); };
    k.collectionsOf = [](int id) { return idsOf(*gpBuf->getContactLibrary(id)->getCollections()); };
    k.libraryOf = [](int id) -> KvLibrary * { return gpBuf->getContactLibrary(id); };
    k.collectionOf = [](int id) -> KvCollection * { return gpBuf->getContactCollection(id); };
    k.subcollectionsOf = [](int id) { return idsOf(*gpBuf->getContactCollection(id)->getSubcollections()); };
    k.itemsOf = [](int id) { return idsOf(*gpBuf->getContactCollection(id)->getContacts()); };
    k.libraryCached = [](int id) { return gpBuf->getAllContactLibraries().contains(id); };
    k.collectionCached = [](int id) { return gpBuf->getContactCollection(id) != nullptr; };
    k.itemCached = [](int id) { return gpBuf->getContact(id) != nullptr; };
    k.linksShown = [](int id) {
        KvContact *c = gpBuf->getContact(id);
        if (!c)
            return -1;
        // Each comparison adds 0 or 1, so a contact from createItem shows 2 + 1 + 1 + 1 + 1 = 6.
        // An address counts once it has an id above 0, and a bare contact is expected to total 0.
        return detailsShown(c) + (c->getAddress1()->getId() > 0) + (c->getAddress2()->getId() > 0)
            + !c->getPhoneCell().isEmpty() + !c->getEmailWork().isEmpty();
    };
    return k;
}

// Follows the same create, fill and save steps as a contact, but a place has a single address, and
// its filled phone and e-mail are the second and third of their kind.
Kind placeKind()
{
    Kind k;
    k.item = QStringLiteral("place");
    k.items = QStringLiteral("places");
    k.key = QStringLiteral("place_id");
    k.itemRows = {QStringLiteral("places"), QStringLiteral("place2collection"), QStringLiteral("place2cat"),
                  QStringLiteral("place2bookmark"), QStringLiteral("place2address")};
    k.createLibrary = [](const QString &name) {
        KvLibraryPlace *library = gpBuf->createPlaceLibrary(name, QString());
        return library ? library->getId() : -1;
    };
    k.createFolder = [](const QString &name, int parentId, int libraryId) {
        return gpBuf->createPlaceCollection(name, QString(), parentId, libraryId);
    };
    k.createItem = [](int collectionId) {
        KvPlace *place = gpBuf->createPlaceMinimal(collectionId);
        if (!place)
            return -1;
        fillDetails(place);
        // Gives the place's only address some content, which accounts for the one address row per
        // place in addressesPerItem().
        place->getAddress()->setStreet1(QStringLiteral("1 Main St"));
        place->setPhone2(QStringLiteral("555"));
        place->setEmail3(QStringLiteral("p@example.org"));
        return gpBuf->savePlace(place) ? place->getId() : -1;
    };
    k.deleteItem = [](int id) { return gpBuf->deletePlace(id); };
    k.deleteFolder = [](int id, int libraryId) {
        return gpBuf->deletePlaceFolder(id, gpBuf->getPlaceLibrary(libraryId));
    };
    k.deleteLibrary = [](int id) { return gpBuf->deletePlaceLibrary(id); };
    k.collectionsOf = [](int id) { return idsOf(*gpBuf->getPlaceLibrary(id)->getCollections()); };
    k.libraryOf = [](int id) -> KvLibrary * { return gpBuf->getPlaceLibrary(id); };
    k.collectionOf = [](int id) -> KvCollection * { return gpBuf->getPlaceCollection(id); };
    k.subcollectionsOf = [](int id) { return idsOf(*gpBuf->getPlaceCollection(id)->getSubcollections()); };
    k.itemsOf = [](int id) { return idsOf(*gpBuf->getPlaceCollection(id)->getPlaces()); };
    k.libraryCached = [](int id) { return gpBuf->getAllPlaceLibraries().contains(id); };
    k.collectionCached = [](int id) { return gpBuf->getPlaceCollection(id) != nullptr; };
    k.itemCached = [](int id) { return gpBuf->getPlace(id) != nullptr; };
    k.linksShown = [](int id) {
        KvPlace *p = gpBuf->getPlace(id);
        if (!p)
            return -1;
        // A place from createItem shows 2 + 1 + 1 + 1 = 5: category and bookmark, the address, one
        // phone and one e-mail.
        return detailsShown(p) + (p->getAddress()->getId() > 0) + !p->getPhone2().isEmpty() + !p->getEmail3().isEmpty();
    };
    return k;
}

// Any name that is not matched falls through to places. A kind added to addKinds() therefore needs
// a branch here too, or its rows would run the place tests under the new name.
Kind kindNamed(const QString &name)
{
    if (name == QLatin1String("prompt"))
        return promptKind();
    if (name == QLatin1String("bookmark"))
        return bookmarkKind();
    if (name == QLatin1String("contact"))
        return contactKind();
    return placeKind();
}

// Rows that still name the item: its own tables and, for contacts and
// places, its phones and e-mails.
int residue(const Kind &kind, int id)
{
    // For place 4 the loop runs queries such as SELECT COUNT(*) FROM place2cat WHERE place_id = 4.
    // Phones and e-mails of different kinds share a table, so they are matched by source and
    // source_id together. Address rows are not part of the sum; addressRows() counts those.
    int rows = 0;
    for (const QString &table : kind.itemRows)
        rows += count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3").arg(table, kind.key).arg(id));
    for (const QString &table : {QStringLiteral("phone"), QStringLiteral("email")})
        rows += count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE source = '%2' AND source_id = %3")
                          .arg(table, kind.item)
                          .arg(id));
    return rows;
}

// Address rows kept per item: a contact saves two, a place one. The Basic
// Database has none, so all rows belong to the items of the test.
int addressesPerItem(const Kind &kind)
{
    // Prompts and bookmarks have no addresses and give 0, so the address checks in the tests can
    // run unchanged for all four kinds.
    return kind.item == QLatin1String("contact") ? 2 : kind.item == QLatin1String("place") ? 1 : 0;
}

// Counts the whole table, so tests compare it with the number of surviving items times
// addressesPerItem(). Two contacts make 4 rows, and deleting one of them must leave 2.
int addressRows()
{
    return count(QStringLiteral("SELECT COUNT(*) FROM address"));
}

// library > top > middle > bottom, an item in top and one in bottom.
struct Tree
{
    // The -1 defaults equal what the create functions return on failure, so an id that was never
    // set looks the same as a failed create.
    int library = -1;
    int top = -1;
    int middle = -1;
    int bottom = -1;
    int topItem = -1;
    int bottomItem = -1;
};

// Parents are made before children because each folder needs its parent's id. The item in bottom
// is made last and so gets the highest item id, which the test for reused ids depends on. Nothing
// is checked here; a failed step hands its -1 on to the next one.
Tree makeTree(const Kind &kind)
{
    Tree t;
    // The double quotes here and the apostrophes in the folder below send both quoting characters
    // through the SQL. The library name is compared again after its delete in
    // deletingALoadedLibrary().
    t.library = kind.createLibrary(QStringLiteral("Library \"L\""));
    t.top = kind.createFolder(QStringLiteral("Top 'T'"), 0, t.library);
    t.middle = kind.createFolder(QStringLiteral("Middle"), t.top, t.library);
    t.bottom = kind.createFolder(QStringLiteral("Bottom"), t.middle, t.library);
    t.topItem = kind.createItem(t.top);
    t.bottomItem = kind.createItem(t.bottom);
    return t;
}

// The _data slots all call this, so Qt Test runs each test once per kind and reports it under the
// kind's name.
void addKinds()
{
    QTest::addColumn<QString>("kind");
    for (const char *name : {"prompt", "bookmark", "contact", "place"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

} // namespace

// Each test builds its own cache and tree. Reopening the cache separates the two things being
// tested: before it, lists may come from loaded objects; after it, they have to be read from the
// database.
class TestLibraryFamilies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void treeReadsBackInAFreshCache_data() { addKinds(); }
    void treeReadsBackInAFreshCache()
    {
        QFETCH(QString, kind);
        FreshCache cache;
        const Kind k = kindNamed(kind);
        const Tree t = makeTree(k);
        // Library 1 belongs to the Basic Database, so a new one has at least id 2. Ids are
        // expected to rise in the order of creation, which the later comparisons of ordered lists
        // also assume.
        QVERIFY(t.library >= 2 && t.top >= 1 && t.bottom > t.middle && t.topItem >= 1 && t.bottomItem > t.topItem);
        // Taken before the reopen to be compared with the stored state afterwards. The lower bound
        // of 2 keeps the comparison from passing on two empty results.
        const int links = k.linksShown(t.topItem);
        QVERIFY(links >= 2);
        // A collection asked for under no parent is a top-level one (prompts
        // have no such call: their subcollections need a parent).
        const int unparented =
            kind == QLatin1String("prompt") ? -1 : k.createFolder(QStringLiteral("U"), -1, t.library);

        cache.reopen();
        if (unparented > 0) {
            QCOMPARE(k.collectionsOf(t.library), (QList<int>{t.top, unparented}));
            QVERIFY(k.subcollectionsOf(unparented).isEmpty());
        } else {
            QCOMPARE(k.collectionsOf(t.library), QList<int>{t.top});
        }
        QCOMPARE(k.subcollectionsOf(t.top), QList<int>{t.middle});
        QCOMPARE(k.subcollectionsOf(t.middle), QList<int>{t.bottom});
        QCOMPARE(k.itemsOf(t.top), QList<int>{t.topItem});
        QCOMPARE(k.itemsOf(t.bottom), QList<int>{t.bottomItem});
        QCOMPARE(k.linksShown(t.topItem), links);
        // Only top-level collections are linked to their library.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE lib_id = %2").arg(k.libraryLink()).arg(t.library)),
                 unparented > 0 ? 2 : 1);
        // Reads the column's value, not a number of rows: a top-level collection is stored with
        // parent_id 0.
        QCOMPARE(
            count(QStringLiteral("SELECT parent_id FROM %1 WHERE coll_id = %2").arg(k.collectionTable()).arg(t.top)),
            0);
    }

    void newFoldersJoinLoadedLists_data() { addKinds(); }
    void newFoldersJoinLoadedLists()
    {
        QFETCH(QString, kind);
        FreshCache cache;
        const Kind k = kindNamed(kind);
        const Tree t = makeTree(k);
        // Loaded lists take what is created afterwards, once.
        QCOMPARE(k.collectionsOf(t.library).size(), 1);
        // These reads are more than checks. They make the cache load the three lists, so that the
        // creates below have loaded lists to update.
        QCOMPARE(k.subcollectionsOf(t.top).size(), 1);
        QCOMPARE(k.itemsOf(t.top).size(), 1);
        // With parent 0 this folder belongs in the library's list only, while the child made next
        // belongs only in the list of top.
        const int second = k.createFolder(QStringLiteral("Second"), 0, t.library);
        const int child = k.createFolder(QStringLiteral("Child"), t.top, t.library);
        const int item = k.createItem(t.top);
        // Comparing whole lists catches a new entry that is missing as well as one that appears
        // twice, for instance added on creation and again on a later read.
        QCOMPARE(k.collectionsOf(t.library), (QList<int>{t.top, second}));
        QCOMPARE(k.subcollectionsOf(t.top), (QList<int>{t.middle, child}));
        QCOMPARE(k.itemsOf(t.top), (QList<int>{t.topItem, item}));
        // Lists read after the creation read it once.
        QCOMPARE(k.subcollectionsOf(second), QList<int>{});
    }

    void deletingAnItemLeavesNothingForANewOne_data() { addKinds(); }
    // Checks both sides of an item delete: the loaded objects and rows right away, then a new item
    // that receives the same id and must not inherit links from the old one.
    void deletingAnItemLeavesNothingForANewOne()
    {
        QFETCH(QString, kind);
        FreshCache cache;
        const Kind k = kindNamed(kind);
        const Tree t = makeTree(k);
        QCOMPARE(k.itemsOf(t.bottom), QList<int>{t.bottomItem});
        // Proves that there is something to clean up; without it the later comparison with 0 could
        // pass for an item that never had rows.
        QVERIFY(residue(k, t.bottomItem) > 0);
        QVERIFY(k.deleteItem(t.bottomItem));
        QVERIFY(!k.itemCached(t.bottomItem));
        QVERIFY(k.itemsOf(t.bottom).isEmpty()); // the loaded list let it go
        // Only the deleted item's rows went.
        QCOMPARE(residue(k, t.bottomItem), 0);
        // The tree has two items and one is left, so a contact run expects 2 address rows, a place
        // run 1 and the others 0.
        QCOMPARE(addressRows(), addressesPerItem(k));
        QVERIFY(k.linksShown(t.topItem) >= 2);

        // Not in this run; the next run hands the largest id out again, and it
        // finds no old rows.
        cache.reopen();
        // Creates an item without any details, unlike createItem, so every link it shows later
        // must come from an old row.
        const int bare = [&] {
            if (kind == QLatin1String("prompt"))
                return cache->createPrompt(t.middle)->getId();
            if (kind == QLatin1String("bookmark"))
                return cache->createBookmark(QStringLiteral("n"), {}, {}, false, cache->getBookmarkLibrary(1),
                                             t.middle);
            if (kind == QLatin1String("contact"))
                return cache->createContactMinimal(t.middle)->getId();
            return cache->createPlaceMinimal(t.middle)->getId();
        }();
        // If the tree's items were 5 and 6, the highest stored id after the delete is 5, so the
        // next item gets 6 again. This is the situation in which leftover rows would attach
        // themselves to a new item.
        QCOMPARE(bare, t.bottomItem);
        // The second reopen makes the cache build the item from the database, where a leftover
        // category, bookmark, phone or e-mail row of the old id would raise the count above 0.
        cache.reopen();
        QCOMPARE(k.linksShown(bare), 0);
    }

    void deletingAFolderTakesEverythingBelowIt_data() { addKinds(); }
    // Only the top folder is named in the delete. The folders two levels down and the items in
    // them have to be found by the cascade, and a second tree shows that it stops at the right
    // place.
    void deletingAFolderTakesEverythingBelowIt()
    {
        QFETCH(QString, kind);
        FreshCache cache;
        const Kind k = kindNamed(kind);
        const Tree t = makeTree(k);
        const Tree other = makeTree(k); // untouched by the delete
        QCOMPARE(k.collectionsOf(t.library), QList<int>{t.top});
        QCOMPARE(k.itemsOf(t.bottom), QList<int>{t.bottomItem});
        // Recorded before the delete, because the number of rows per item differs between kinds
        // and the test only needs it to stay the same.
        const int otherResidue = residue(k, other.topItem);

        QVERIFY(k.deleteFolder(t.top, t.library));
        QVERIFY(k.collectionsOf(t.library).isEmpty());
        // Each folder is checked as a row of its own and as the parent of others, then for its
        // library link and for items filed in it. In the first query one argument fills both uses
        // of %2.
        for (int id : {t.top, t.middle, t.bottom}) {
            QVERIFY(!k.collectionCached(id));
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE coll_id = %2 OR parent_id = %2")
                               .arg(k.collectionTable())
                               .arg(id)),
                     0);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE coll_id = %2").arg(k.libraryLink()).arg(id)),
                     0);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE collection_id = %2").arg(k.filing()).arg(id)),
                     0);
        }
        for (int id : {t.topItem, t.bottomItem}) {
            QVERIFY(!k.itemCached(id));
            for (const QString &table : k.itemRows)
                QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3").arg(table, k.key).arg(id)), 0);
        }
        QCOMPARE(residue(k, other.topItem), otherResidue);
        // Two trees hold four items and two of them are gone, so 2 * 2 = 4 address rows remain for
        // contacts and 2 * 1 = 2 for places.
        QCOMPARE(addressRows(), 2 * addressesPerItem(k));
        QCOMPARE(k.itemsOf(other.bottom), QList<int>{other.bottomItem});
        QVERIFY(!k.deleteFolder(t.top, t.library)); // gone
        // A window that still shows a deleted folder makes nothing in it.
        const int items = count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(k.itemRows.first()));
        // Accepts any value below 1 as a refusal. The two counts after it make sure that the
        // refused create left neither an item row nor a filing row for the deleted folder.
        QVERIFY(k.createItem(t.bottom) < 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(k.itemRows.first())), items);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE collection_id = %2").arg(k.filing()).arg(t.bottom)),
                 0);
    }

    void deletingALoadedLibrary_data() { addKinds(); }
    void deletingALoadedLibrary()
    {
        QFETCH(QString, kind);
        FreshCache cache;
        const Kind k = kindNamed(kind);
        const Tree t = makeTree(k);
        // An older file links a nested collection to its library too.
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO %1 (coll_id, lib_id) VALUES (%2, %3)")
                                     .arg(k.libraryLink())
                                     .arg(t.middle)
                                     .arg(t.library)));
        // The link above was inserted past the cache, so the library's list has to be read again
        // to contain it.
        cache.reopen();
        // Middle can now be reached in two ways, from the library and as a child of top. The
        // delete has to cope with meeting it twice.
        QCOMPARE(k.collectionsOf(t.library), (QList<int>{t.top, t.middle}));
        QCOMPARE(k.subcollectionsOf(t.middle), QList<int>{t.bottom});
        QCOMPARE(k.itemsOf(t.bottom), QList<int>{t.bottomItem});
        QVERIFY(k.libraryCached(t.library));
        // A baseline, because objects may already have been retired. The test has asked for no
        // item but the one in bottom, so only that one is counted on and the later check is a
        // lower bound.
        const int retired = cache->getRetiredCount();
        // These raw pointers are read again after the delete to check their names, which is valid
        // only as long as the cache retires deleted objects instead of freeing them.
        KvLibrary *library = k.libraryOf(t.library);
        KvCollection *bottom = k.collectionOf(t.bottom);

        QVERIFY(k.deleteLibrary(t.library));
        QVERIFY(!k.libraryCached(t.library));
        QVERIFY(!k.collectionCached(t.middle));
        QVERIFY(!k.itemCached(t.bottomItem));
        // Everything deleted is kept alive for whoever still holds it.
        QVERIFY(cache->getRetiredCount() >= retired + 5); // the library, three folders, one item
        QCOMPARE(library->getName(), QStringLiteral("Library \"L\""));
        QCOMPARE(bottom->getName(), QStringLiteral("Bottom"));
        for (const QString &table : {k.collectionTable(), k.libraryLink()})
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE coll_id IN (%2, %3, %4)")
                               .arg(table)
                               .arg(t.top)
                               .arg(t.middle)
                               .arg(t.bottom)),
                     0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM library_%1 WHERE lib_id = %2").arg(k.item).arg(t.library)),
                 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IN (%3, %4)")
                           .arg(k.items, k.key)
                           .arg(t.topItem)
                           .arg(t.bottomItem)),
                 0);
        // The Basic Database's library is untouched.
        QCOMPARE(k.collectionsOf(1).size(), 1);
        // A library created in the next run takes the free id and starts empty.
        cache.reopen();
        // The deleted library had the highest id, so after the reopen the same id is given out
        // again: if it was 2 and library 1 remains, the next one is 2. A leftover link row would
        // show up as a collection in its list.
        QCOMPARE(k.createLibrary(QStringLiteral("next")), t.library);
        QVERIFY(k.collectionsOf(t.library).isEmpty());
    }

    void failedWritesChangeNothing_data() { addKinds(); }
    // Triggers make chosen statements fail inside the cache's writes. After each failure the
    // stored rows and the loaded objects must both be as they were before.
    void failedWritesChangeNothing()
    {
        QFETCH(QString, kind);
        FreshCache cache;
        const Kind k = kindNamed(kind);
        const Tree t = makeTree(k);
        QCOMPARE(k.itemsOf(t.bottom), QList<int>{t.bottomItem});
        const int collections = count(QStringLiteral("SELECT COUNT(*) FROM ") + k.collectionTable());
        const int items = count(QStringLiteral("SELECT COUNT(*) FROM ") + k.items);

        // The collection row itself is deleted last: everything before rolls back.
        QVERIFY(FreshCache::exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON %1 "
                                                "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                     .arg(k.collectionTable())));
        // RAISE(ABORT) undoes only the statement that fired the trigger. Links and items deleted
        // earlier come back only if the whole delete runs in one transaction, which the row counts
        // below verify.
        QVERIFY(!k.deleteFolder(t.top, t.library));
        QVERIFY(!k.deleteLibrary(t.library));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ") + k.collectionTable()), collections);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ") + k.items), items);
        // The loaded objects must survive as well: if the cache dropped them before the database
        // had accepted the delete, they would be missing here although their rows still exist.
        QVERIFY(k.collectionCached(t.bottom) && k.itemCached(t.bottomItem) && k.libraryCached(t.library));
        QCOMPARE(k.itemsOf(t.bottom), QList<int>{t.bottomItem});
        QCOMPARE(k.collectionsOf(t.library), QList<int>{t.top});

        // A create whose filing row is refused leaves no item behind.
        QVERIFY(FreshCache::exec(QStringLiteral("CREATE TRIGGER refuse_filing BEFORE INSERT ON %1 "
                                                "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                     .arg(k.filing())));
        // The id a new item would have received: with a highest id of 6 this is 7. It is used
        // below to check that the refused create left no object in the cache under that id.
        const int next = count(QStringLiteral("SELECT MAX(%1) + 1 FROM %2").arg(k.key, k.items));
        // The first trigger is still active but fires only on deletes from the collection table,
        // so what stops this create is the refused filing row.
        QCOMPARE(k.createItem(t.bottom), -1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ") + k.items), items);
        QCOMPARE(k.itemsOf(t.bottom), QList<int>{t.bottomItem});
        QVERIFY(!k.itemCached(next));
        // A collection whose library link is refused is not created.
        QVERIFY(FreshCache::exec(QStringLiteral("CREATE TRIGGER refuse_link BEFORE INSERT ON %1 "
                                                "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                     .arg(k.libraryLink())));
        // Parent 0 is needed here, because only top-level collections get a row in the library
        // link table. The collection row written for the same create has to be rolled back with
        // it.
        QCOMPARE(k.createFolder(QStringLiteral("x"), 0, t.library), -1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ") + k.collectionTable()), collections);
        QCOMPARE(k.collectionsOf(t.library), QList<int>{t.top});
    }
};

// The include that follows is required because the Q_OBJECT class is defined in a .cpp file: its
// generated meta-object code, through which Qt Test finds the slots, has to be compiled into this
// unit.
MERIDANE_TEST_MAIN(TestLibraryFamilies)
#include "tst_libraryfamilies.moc"
