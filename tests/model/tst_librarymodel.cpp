// The entity records of the prompt, bookmark, contact and place libraries:
// lazily filled lists, default collections, removals, previews, category
// tests and the fields of contacts and places read from rows.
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

namespace {
// Joins id and name into one text, so a single comparison checks order, repeated entries and exact
// spelling: the trailing blank of "3:Default " stays visible.
QStringList namesOf(const QList<KvCollectionBookmark *> &list)
{
    QStringList names;
    for (const KvCollectionBookmark *c : list)
        names.append(QStringLiteral("%1:%2").arg(c->getId()).arg(c->getName()));
    return names;
}

// The caller owns the returned object. The tests keep it in a unique_ptr and hand the library a
// plain pointer, so the library must not delete what was added to it.
KvCollectionBookmark *folder(int id, const QString &name)
{
    return new KvCollectionBookmark(id, 0, 0, name, QString(), QString(), false);
}

// Returns whether the statement succeeded; each call is wrapped in QVERIFY so that a failed insert
// stops the test there instead of showing up later as a wrong count.
bool exec(const QString &sql)
{
    return FreshCache::exec(sql);
}
} // namespace

// Tests that need rows open their own FreshCache first and then insert what they need on top of
// what it already holds, such as library 1 with collection 1. Because lists are read lazily, the
// place of an insert before or after the first getter is part of each test and must not be
// changed.
class TestLibraryModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- Libraries and their default collection ----

    void defaultCollectionIsTheLastNamedExactlyDefault()
    {
        // The library is declared before the folders, so they are destroyed first and it ends its
        // life holding dangling pointers. Its destructor must therefore leave its entries alone.
        KvLibraryBookmark library(true);
        std::unique_ptr<KvCollectionBookmark> a(folder(1, QStringLiteral("Default"))),
            b(folder(2, QStringLiteral("default"))), c(folder(3, QStringLiteral("Default "))),
            d(folder(4, QStringLiteral("Default")));
        // A null entry is dropped: the list compared at the end holds just the five added folders.
        library.addCollection(nullptr);
        library.addCollection(a.get());
        library.addCollection(b.get());
        library.addCollection(c.get());
        // Of the three folders only the first matches. The name test is case-sensitive and does
        // not trim, so "default" and "Default " are passed over.
        QCOMPARE(library.getDefaultCollection(), a.get());
        library.addCollection(d.get());
        // The same pointer is appended a second time. The list does not check for duplicates,
        // which is why 4:Default appears twice below.
        library.addCollection(d.get());
        QCOMPARE(library.getDefaultCollection(), d.get());
        QCOMPARE(namesOf(*library.getCollections()),
                 (QStringList{"1:Default", "2:default", "3:Default ", "4:Default", "4:Default"}));
    }

    // With no entry named "Default", asking for the default collection creates one with id 0 and
    // parent 0 and puts it in the list.
    void madeDefaultCollection()
    {
        KvLibraryBookmark library(true);
        KvCollectionBookmark *made = library.getDefaultCollection();
        QCOMPARE(made->getId(), 0);
        QCOMPARE(made->getParentId(), 0);
        QCOMPARE(made->getName(), QStringLiteral("Default"));
        QCOMPARE(made->getDescription(), QStringLiteral("Default collection for this library"));
        // A second call must return the same object; making another would leave two entries in the
        // list.
        QCOMPARE(library.getDefaultCollection(), made);
        QCOMPARE(library.getCollections()->size(), 1);
        // A "Default" added later takes its place; the made one stays listed.
        std::unique_ptr<KvCollectionBookmark> stored(folder(9, QStringLiteral("Default")));
        library.addCollection(stored.get());
        QCOMPARE(library.getDefaultCollection(), stored.get());
        QCOMPARE(library.getCollections()->size(), 2);
        // Removed from the list, the default is still the default.
        QVERIFY(library.removeCollection(stored.get()));
        QCOMPARE(library.getDefaultCollection(), stored.get());
    }

    // The default is asked for before the list, and that order is the point: the getter makes its
    // own collection without triggering a read.
    void unreadLibraryMakesItsOwnDefaultThenReadsTheStoredOne()
    {
        FreshCache cache;
        KvLibraryBookmark *library = cache->getBookmarkLibrary(1);
        KvCollectionBookmark *made = library->getDefaultCollection();
        QCOMPARE(made->getId(), 0);
        QVERIFY(!library->collectionsRetrieved());
        const QList<KvCollectionBookmark *> *all = library->getCollections();
        // The read appends to what is already there, so the made collection with id 0 keeps its
        // first place and the stored one follows it.
        QCOMPARE(namesOf(*all), (QStringList{"0:Default", "1:Default"}));
        // This compares pointers: the library lists the very object the cache hands out for id 1,
        // so an edit through one is seen through the other.
        QCOMPARE(library->getDefaultCollection(), cache->getBookmarkCollection(1));
    }

    void collectionListsAreReadOnce()
    {
        FreshCache cache;
        KvLibraryContact *contacts = cache->getContactLibrary(1);
        QCOMPARE(contacts->getCollections()->size(), 1);
        // The new collection and its link arrive after the first read, so the count must stay at
        // 1.
        QVERIFY(
            exec(QStringLiteral("INSERT INTO collection_contact (coll_id, parent_id, coll_name) VALUES (5, 0, 'x')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO collection2contactlibrary (coll_id, lib_id) VALUES (5, 1)")));
        QCOMPARE(contacts->getCollections()->size(), 1);
        // A link naming no collection adds nothing.
        QVERIFY(exec(QStringLiteral("INSERT INTO collection2placelibrary (coll_id, lib_id) VALUES (77, 1)")));
        QCOMPARE(cache->getPlaceLibrary(1)->getCollections()->size(), 1);
        // A prompt library lists what its link rows name; no rows, an empty list.
        QCOMPARE(cache->getPromptLibrary(1)->getCollections()->size(), 1);
        QVERIFY(exec(QStringLiteral("INSERT INTO library_prompt (lib_id, lib_name) VALUES (2, 'empty')")));
        KvLibraryPrompt *empty = cache->getPromptLibrary(2);
        QVERIFY(empty->getCollections()->isEmpty());
        // An empty result also counts as read. The flag decides this and not the size of the list,
        // since an empty library would otherwise query again on each call.
        QVERIFY(empty->collectionsRetrieved());
    }

    // Removal from a bookmark library reads the stored list before it searches. A prompt library
    // does not, and the second half of the test holds that difference in place.
    void removeCollectionFillsFirst()
    {
        FreshCache cache;
        KvLibraryBookmark *library = cache->getBookmarkLibrary(1);
        // Even a null argument triggers the read, although nothing can be removed and the result
        // is false.
        QVERIFY(!library->removeCollection(nullptr));
        QVERIFY(library->collectionsRetrieved());
        QCOMPARE(library->getCollections()->size(), 1);

        KvCollectionBookmark *stored = library->getCollections()->first();
        std::unique_ptr<KvCollectionBookmark> other(folder(42, QStringLiteral("x")));
        QVERIFY(!library->removeCollection(other.get()));
        // The twin shares id 1 with the stored collection but is another object. Removal compares
        // ids and searches from the end: from [stored, twin], removing stored takes out twin and
        // leaves stored.
        std::unique_ptr<KvCollectionBookmark> twin(folder(1, QStringLiteral("twin")));
        library->addCollection(twin.get());
        QVERIFY(library->removeCollection(stored));
        QCOMPARE(library->getCollections()->size(), 1);
        QCOMPARE(library->getCollections()->first(), stored); // the later entry went

        KvLibraryPrompt *prompts = cache->getPromptLibrary(1);
        prompts->removeCollection(1); // not filled first: nothing to remove yet
        QCOMPARE(prompts->getCollections()->size(), 1);
        // The list is filled by now, but it holds no collection with id 3, so this call changes
        // nothing.
        prompts->removeCollection(3);
        QCOMPARE(prompts->getCollections()->size(), 1);
        // The same call that had no effect before the read now finds its entry and empties the
        // list.
        prompts->removeCollection(1);
        QVERIFY(prompts->getCollections()->isEmpty());
    }

    void itemLibrariesFillFromTheirOwnLinks_data()
    {
        // The kind does double duty: it is pasted into the table names of the inserts and selects
        // the library to read, so its spelling must match the tables.
        QTest::addColumn<QString>("kind");
        QTest::newRow("bookmark") << QStringLiteral("bookmark");
        QTest::newRow("contact") << QStringLiteral("contact");
        QTest::newRow("place") << QStringLiteral("place");
    }
    void itemLibrariesFillFromTheirOwnLinks()
    {
        QFETCH(QString, kind);
        FreshCache cache;
        // Collection 7 is also named "Default" and is read after collection 1, which lets it take
        // over as the default.
        QVERIFY(
            exec(QStringLiteral("INSERT INTO collection_%1 (coll_id, parent_id, coll_name) VALUES (7, 0, 'Default')")
                     .arg(kind)));
        QVERIFY(exec(QStringLiteral("INSERT INTO collection2%1library (coll_id, lib_id) VALUES (7, 1)").arg(kind)));
        QList<int> ids;
        QString defaultName;
        int defaultId = 0;
        // The lambda is generic because the three library classes are separate types; it copies
        // out plain ids so that the comparisons can be shared.
        auto look = [&](auto *library) {
            for (const auto *c : *library->getCollections())
                ids.append(c->getId());
            // The default is asked for after the list was read. Before the read the library would
            // make its own with id 0, as the unread bookmark library does above.
            defaultId = library->getDefaultCollection()->getId();
        };
        if (kind == QLatin1String("bookmark"))
            look(cache->getBookmarkLibrary(1));
        else if (kind == QLatin1String("contact"))
            look(cache->getContactLibrary(1));
        else
            look(cache->getPlaceLibrary(1));
        // Finding 7 next to 1 shows that each library follows the link table of its own kind, as
        // only that one received the row.
        QCOMPARE(ids, (QList<int>{1, 7}));
        QCOMPARE(defaultId, 7);
    }

    // ---- Collections ----

    void itemListsOfCollections()
    {
        FreshCache cache;
        QVERIFY(exec(QStringLiteral("INSERT INTO bookmarks (bookmark_id, url_name) VALUES (1, 'one'), (2, 'two')")));
        // Bookmark 2 exists but has no link, and link 99 names no bookmark. Only bookmark 1 can
        // come from the read.
        QVERIFY(exec(
            QStringLiteral("INSERT INTO bookmark2collection (bookmark_id, collection_id) VALUES (1, 1), (99, 1)")));
        KvCollectionBookmark *collection = cache->getBookmarkCollection(1);
        KvBookmark *two = cache->getBookmark(2);
        // Added before the list was read: it comes first, the stored ones after.
        collection->addBookmark(two);
        collection->addBookmark(nullptr);
        collection->addBookmark(55); // no such bookmark
        QList<KvBookmark *> *list = collection->getBookmarks();
        // The two entries are the bookmark added by hand and the linked one; the null, the unknown
        // id 55 and the dangling link 99 add nothing.
        QCOMPARE(list->size(), 2);
        QCOMPARE(list->at(0), two);
        QCOMPARE(list->at(1)->getName(), QStringLiteral("one"));
        QVERIFY(exec(QStringLiteral("INSERT INTO bookmark2collection (bookmark_id, collection_id) VALUES (2, 1)")));
        QCOMPARE(collection->getBookmarks()->size(), 2); // read once
    }

    void subcollections()
    {
        FreshCache cache;
        // The child with the higher id has the lower sequence, so ordering by id would give b
        // before a and fail. Row 4 names itself as its parent.
        QVERIFY(exec(QStringLiteral("INSERT INTO collection_place (coll_id, parent_id, coll_name, sequence) VALUES "
                                    "(2, 1, 'b', 2), (3, 1, 'a', 1), (4, 4, 'self', 0)")));
        KvCollectionPlace *root = cache->getPlaceCollection(1);
        KvCollectionPlace *b = cache->getPlaceCollection(2);
        // As with the bookmark library, removing null returns false but still fills the list
        // first.
        QVERIFY(!root->removeSubcollection(nullptr));
        QVERIFY(root->subcollectionsRetrieved());
        QList<KvCollectionPlace *> *children = root->getSubcollections();
        QCOMPARE(children->size(), 2);
        QCOMPARE(children->at(0)->getName(), QStringLiteral("a")); // by sequence
        // The child fetched on its own earlier and the one in the list are the same object.
        QCOMPARE(children->at(1), b);

        // The stranger names collection 1 as its parent, yet it is not removed: membership is
        // decided by the entries of the list, not by the parent id.
        std::unique_ptr<KvCollectionPlace> stranger(new KvCollectionPlace(8, 1, 0, {}, {}, {}, false));
        QVERIFY(!root->removeSubcollection(stranger.get()));
        // The list becomes [a, b, b]; removal takes the last match and leaves [a, b].
        root->addSubcollection(b);
        QVERIFY(root->removeSubcollection(b));
        // The list pointer taken earlier still shows the change, so adding and removing edit the
        // list in place.
        QCOMPARE(children->size(), 2);
        QCOMPARE(children->at(1), b); // the later entry went

        // Resetting the flag does not empty the list. The two children read again join the two
        // already there, which gives four.
        root->setSubcollectionsRetrieved(false);
        QCOMPARE(root->getSubcollections()->size(), 4); // read again, appended

        // A collection recorded as its own child is not its own subcollection.
        QVERIFY(cache->getPlaceCollection(4)->getSubcollections()->isEmpty());
    }

    void previewsNeverReadTheDatabase()
    {
        FreshCache cache;
        // Without an id from a row, a preview carries -1 as id, parent and sequence, and its lists
        // hold just what was added by hand.
        KvCollectionBookmark preview(true, true);
        QCOMPARE(preview.getId(), -1);
        QCOMPARE(preview.getParentId(), -1);
        QCOMPARE(preview.getSequence(), -1);
        // The bookmark lives on the stack, so the collection must not take ownership of it.
        KvBookmark bookmark;
        preview.addBookmark(&bookmark);
        QCOMPARE(*preview.getBookmarks(), QList<KvBookmark *>{&bookmark});
        QVERIFY(preview.getSubcollections()->isEmpty());

        KvLibraryPrompt library(true);
        KvCollectionPrompt csv(false, false); // read with id -1: finds nothing
        KvPrompt prompt;
        // The prompt is added before the first read. That read searches for id -1 and appends
        // nothing, so the prompt stays alone in the list.
        csv.addPromptAssociation(&prompt);
        library.addCollection(&csv);
        QCOMPARE(library.getCollections()->size(), 1);
        QCOMPARE(*csv.getPrompts(), QList<KvPrompt *>{&prompt});
        QVERIFY(csv.getSubcollections()->isEmpty());
    }

    // ---- Prompts and bookmarks ----

    void promptCategoryTestCountsDirectChildren()
    {
        FreshCache cache;
        // Builds the chain 3, child, grandchild, so that direct and deeper descendants can be told
        // apart.
        const int child = cache->createCategory(3, QStringLiteral("Team"), {}, {});
        const int grandchild = cache->createCategory(child, QStringLiteral("Core"), {}, {});
        KvPrompt *prompt = cache->getPrompt(1);
        QVERIFY(!prompt->containsCategoryId(3));
        prompt->addCategoryAssociation(child);
        // The prompt holds only the child, yet asking for its parent 3 succeeds, because direct
        // children of the category asked for are counted.
        QVERIFY(prompt->containsCategoryId(3));
        QVERIFY(prompt->containsCategoryId(child));
        QVERIFY(!prompt->containsCategoryId(999));
        // The child must go first, or it would still answer for 3 and hide that a grandchild, two
        // levels down, does not.
        prompt->clearCategoryAssociations();
        prompt->addCategoryAssociation(grandchild);
        QVERIFY(!prompt->containsCategoryId(3));

        KvBookmark bookmark;
        bookmark.addCategoryAssociation(child);
        QVERIFY(bookmark.containsCategory(child));
        QVERIFY(!bookmark.containsCategory(3)); // children do not count here
        QVERIFY(bookmark.getTemplateInstances()->isEmpty());
    }

    void clearedListsAreNotReadAgain()
    {
        FreshCache cache;
        QVERIFY(exec(QStringLiteral("INSERT INTO bookmarks (bookmark_id, url_name) VALUES (1, 'b')")));
        // Prompt 1 is linked to bookmark 1 and to bookmark 9, which does not exist; the same goes
        // for category 77. Such links are skipped, so both lists below have one entry.
        QVERIFY(
            exec(QStringLiteral("INSERT INTO prompt2bookmark (bookmark_id, prompt_id) VALUES (1, 1), (1, 2), (9, 1)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO prompt2cat (cat_id, prompt_id) VALUES (2, 1), (77, 1)")));
        KvPrompt *read = cache->getPrompt(1);
        QCOMPARE(read->getBookmarks()->size(), 1);
        QCOMPARE(read->getCategories()->size(), 1);
        // This list was read before, so clearing it is final: the getter sees it as read and
        // returns it empty.
        read->clearBookmarkAssociations();
        QVERIFY(read->getBookmarks()->isEmpty());
        KvPrompt *unread = cache->getPrompt(2);
        // Clearing a list that was not read yet does not mark it as read, so the next getter still
        // brings in the stored link. Whoever wants it empty has to read it first.
        unread->clearBookmarkAssociations();
        QCOMPARE(unread->getBookmarks()->size(), 1);

        KvBookmark *bookmark = cache->getBookmark(1);
        QCOMPARE(bookmark->getPrompts()->size(), 2);
        QVERIFY(exec(QStringLiteral("INSERT INTO jnls (jnl_id, jnl_title, type_id) VALUES (4, 't', 5)")));
        // Journal 40 is linked before it exists, so the first read skips it. Adding its row
        // afterwards does not help, as the list is not read again.
        QVERIFY(exec(QStringLiteral("INSERT INTO jnl2bookmark (bookmark_id, jnl_id) VALUES (1, 4), (1, 40)")));
        QCOMPARE(bookmark->getJournals()->size(), 1);
        QVERIFY(exec(QStringLiteral("INSERT INTO jnls (jnl_id, jnl_title, type_id) VALUES (40, 'u', 5)")));
        QCOMPARE(bookmark->getJournals()->size(), 1);
    }

    // ---- Contacts and places ----

    void contactRows_data()
    {
        QTest::addColumn<QString>("birthdate");
        QTest::addColumn<int>("favorite");
        QTest::addColumn<bool>("hasBirthday");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("isFavorite");
        // Without a birthday text the date reads as 1 January 1000, a valid date, so only the flag
        // tells that there is none.
        QTest::newRow("none") << QString() << 0 << false << QDate(1000, 1, 1) << false;
        QTest::newRow("a birthday") << QStringLiteral("1975-03-09") << 1 << true << QDate(1975, 3, 9) << true;
        // A text that is no date still counts as having a birthday, with an invalid QDate. The
        // favourite numbers 2 and -1 in these rows show that only values above zero count.
        QTest::newRow("no such day") << QStringLiteral("1975-02-30") << 2 << true << QDate() << true;
        QTest::newRow("favourite -1") << QString() << -1 << false << QDate(1000, 1, 1) << false;
        QTest::newRow("another program's shape") << QStringLiteral("09/03/1975") << 0 << true << QDate() << false;
    }

    // A birthday set in place of one that is no date is stored as a date;
    // without a birthday nothing is stored.
    void contactBirthdayTextFollowsWhatWasSet()
    {
        KvContact contact(3, QStringLiteral("Ann"), QString(), QStringLiteral("Lee"), {}, {}, {}, {},
                          QStringLiteral("1975-02-30"), 0);
        // Switching the birthday off hides the text without losing it: switching it on again gives
        // back 1975-02-30 as it was read.
        contact.setHasBirthday(false);
        QCOMPARE(contact.getBirthdayText(), QString());
        contact.setHasBirthday(true);
        QCOMPARE(contact.getBirthdayText(), QStringLiteral("1975-02-30"));
        contact.setBirthday(QDate(1975, 3, 9));
        QCOMPARE(contact.getBirthdayText(), QStringLiteral("1975-03-09"));
        KvContact fresh;
        QCOMPARE(fresh.getBirthdayText(), QString());
        // Setting a date also switches the birthday on; no call of setHasBirthday is needed for
        // the text to appear.
        fresh.setBirthday(QDate(2001, 1, 2));
        QCOMPARE(fresh.getBirthdayText(), QStringLiteral("2001-01-02"));
    }
    void contactRows()
    {
        QFETCH(QString, birthdate);
        QFETCH(int, favorite);
        KvContact contact(3, QStringLiteral("Ann"), QString(), QStringLiteral("Lee"), {}, {}, {}, {}, birthdate,
                          favorite);
        // QTEST fetches the named column itself and compares with it, which is why only the two
        // input columns are fetched above.
        QTEST(contact.getHasBirthday(), "hasBirthday");
        QTEST(contact.getBirthday(), "date");
        QTEST(contact.getFavorite(), "isFavorite");
        // What a save stores: the text as it was read, even one that is no date.
        QCOMPARE(contact.getBirthdayText(), birthdate);
        // The three name parts are joined with one blank each, and an empty middle name leaves
        // both blanks standing. With all parts empty, just the two blanks remain.
        QCOMPARE(contact.getFullName(), QStringLiteral("Ann  Lee"));
        QCOMPARE(KvContact().getFullName(), QStringLiteral("  "));
    }

    void contactAddressesTakeTheTwoSmallestLinks_data()
    {
        QTest::addColumn<QString>("links");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("none") << QString() << -1 << -1;
        QTest::newRow("one") << QStringLiteral("5") << 5 << -1;
        QTest::newRow("two") << QStringLiteral("9,5") << 5 << 9;
        QTest::newRow("three") << QStringLiteral("9,12,5") << 5 << 9;
        // The id -1 sorts before 9, so it takes the first slot and pushes the stored address to
        // the second.
        QTest::newRow("first never stored") << QStringLiteral("9,-1") << -1 << 9;
    }
    void contactAddressesTakeTheTwoSmallestLinks()
    {
        QFETCH(QString, links);
        FreshCache cache;
        // The one argument fills both places marked %1, so address 9 gets the city c9, which is
        // checked at the end.
        for (int id : {5, 9, 12})
            QVERIFY(exec(QStringLiteral("INSERT INTO address (addr_id, city) VALUES (%1, 'c%1')").arg(id)));
        QVERIFY(exec(QStringLiteral("INSERT INTO contacts (contact_id, first_name) VALUES (1, 'a')")));
        // Skipping empty parts matters for the row without links: splitting an empty text would
        // otherwise give one empty part and a broken insert.
        for (const QString &link : links.split(QLatin1Char(','), Qt::SkipEmptyParts))
            QVERIFY(exec(QStringLiteral("INSERT INTO contact2address (contact_id, addr_id) VALUES (1, %1)").arg(link)));
        KvContact *contact = cache->getContact(1);
        // The getter returns an address object even when no link exists; its id -1 marks it as not
        // stored.
        QTEST(contact->getAddress1()->getId(), "first");
        QTEST(contact->getAddress2()->getId(), "second");
        // In the rows where the second address is stored it is address 9, so one fixed city serves
        // them all.
        if (contact->getAddress2()->getId() > 0)
            QCOMPARE(contact->getAddress2()->getCity(), QStringLiteral("c9"));
    }

    void phoneAndEmailSlots()
    {
        FreshCache cache;
        QVERIFY(exec(QStringLiteral("INSERT INTO places (place_id, place_name) VALUES (1, 'p')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO contacts (contact_id, first_name) VALUES (1, 'c')")));
        // Every value 'x' has a type its owner does not know and must not show up: 'home' and '4'
        // for a place, 'Home' with a capital and '2' for a contact. The two 'cell' rows compete
        // for one slot, and the later one wins.
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO phone (source, phone_type, source_id, phone_value) VALUES "
            "('place', '1', 1, 'p1'), ('place', '3', 1, 'p3'), ('place', 'home', 1, 'x'), ('place', '4', 1, 'x'), "
            "('contact', 'Home', 1, 'x'), ('contact', 'cell', 1, 'old'), ('contact', 'cell', 1, 'new'), "
            "('contact', '2', 1, 'x')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO email (source, email_type, source_id, email_value) VALUES "
                                    "('contact', 'other', 1, 'o@x'), ('place', '2', 1, 'e2')")));
        KvPlace *place = cache->getPlace(1);
        QCOMPARE(place->getPhone1(), QStringLiteral("p1"));
        QCOMPARE(place->getPhone2(), QString());
        QCOMPARE(place->getPhone3(), QStringLiteral("p3"));
        QCOMPARE(place->getEmail2(), QStringLiteral("e2"));
        KvContact *contact = cache->getContact(1);
        QCOMPARE(contact->getPhoneHome(), QString());
        QCOMPARE(contact->getPhoneCell(), QStringLiteral("new"));
        QCOMPARE(contact->getPhoneWork(), QString());
        QCOMPARE(contact->getEmailOther(), QStringLiteral("o@x"));

        // Read once: later rows do not show; a setter keeps the other slots.
        QVERIFY(exec(QStringLiteral("UPDATE phone SET phone_value = 'changed'")));
        QCOMPARE(place->getPhone1(), QStringLiteral("p1"));
        QVERIFY(exec(QStringLiteral("INSERT INTO places (place_id, place_name) VALUES (2, 'q')")));
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO phone (source, phone_type, source_id, phone_value) VALUES ('place', '2', 2, 'two')")));
        KvPlace *second = cache->getPlace(2);
        // The setter is called before the slots were read. The stored phone 2 must still arrive,
        // and reading it must not overwrite the phone 1 just set.
        second->setPhone1(QStringLiteral("typed"));
        QCOMPARE(second->getPhone1(), QStringLiteral("typed"));
        QCOMPARE(second->getPhone2(), QStringLiteral("two"));
    }

    void placeAddressIsTheLargestLink()
    {
        FreshCache cache;
        QVERIFY(exec(QStringLiteral("INSERT INTO address (addr_id, city) VALUES (3, 'three'), (7, 'seven')")));
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO places (place_id, place_name, favorite) VALUES (1, 'p', 1), (2, 'q', NULL), (3, 'r', 0)")));
        // Link 7 is inserted before link 3, so the result "seven" comes from the larger id and not
        // from the later row. Contacts go the other way and start with the smallest.
        QVERIFY(exec(QStringLiteral("INSERT INTO place2address (place_id, addr_id) VALUES (1, 7), (1, 3), (2, -1)")));
        KvPlace *place = cache->getPlace(1);
        QVERIFY(place->getFavorite());
        QCOMPARE(place->getAddress()->getCity(), QStringLiteral("seven"));
        // The getter hands out the address the place holds, not a copy, so an edit made through it
        // is still there on the next call.
        place->getAddress()->setCity(QStringLiteral("edited"));
        QCOMPARE(place->getAddress()->getCity(), QStringLiteral("edited"));
        KvPlace *unstored = cache->getPlace(2);
        QVERIFY(!unstored->getFavorite());
        // A link to -1 and no link at all look the same to the caller: an address with id -1.
        QCOMPARE(unstored->getAddress()->getId(), -1);
        QCOMPARE(cache->getPlace(3)->getAddress()->getId(), -1);

        KvPlace fresh;
        QVERIFY(!fresh.getFavorite());
        QCOMPARE(fresh.getEmail1(), QString());
        QCOMPARE(fresh.getId(), -1);
    }

    void contactAndPlaceCategories()
    {
        FreshCache cache;
        const int child = cache->createCategory(3, QStringLiteral("Team"), {}, {});
        QVERIFY(exec(QStringLiteral("INSERT INTO places (place_id, place_name) VALUES (1, 'p')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO place2cat (place_id, cat_id) VALUES (1, %1), (1, 404)").arg(child)));
        KvPlace *place = cache->getPlace(1);
        QVERIFY(place->containsCategory(child));
        // Places and contacts, like bookmarks, match only the category itself; holding a child
        // does not count for its parent 3 as it does for a prompt.
        QVERIFY(!place->containsCategory(3));
        QCOMPARE(place->getCategories()->size(), 1);
        KvContact contact;
        contact.addCategoryAssociation(cache->getCategory(child));
        // A null category is ignored, so the count stays at 1.
        contact.addCategoryAssociation(nullptr);
        QVERIFY(!contact.containsCategory(3));
        QCOMPARE(contact.getCategories()->size(), 1);
    }
};

MERIDANE_TEST_MAIN(TestLibraryModel)
#include "tst_librarymodel.moc"
