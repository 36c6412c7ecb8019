// Prompt libraries through the cache: prompts and their links, collections
// with their labels, and a library read from a file stored as a tree.
#include "freshcache.h"
#include "testmain.h"

#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvlibraryprompt.h"
#include "model/kvprompt.h"
#include "storage/kvdbbuffer.h"

namespace {
// Each call runs one statement against the database the current FreshCache has open, so a
// FreshCache must exist in the test before this is used. It reads the tables directly, which lets
// a test compare stored rows with what the cache's objects say.
int count(const QString &sql)
{
    return FreshCache::count(sql);
}

// Takes a single value, so queries that expect several rows fold them with group_concat. A NULL
// result comes back as an empty string, which QCOMPARE treats as equal to a null QString.
QString text(const QString &sql)
{
    return FreshCache::scalar(sql).toString();
}

// The prompt is allocated here and belongs to the caller until a cache takes it over with an
// import.
KvPrompt *previewPrompt(const QString &text, bool favorite = false)
{
    auto *prompt = new KvPrompt;
    prompt->setPrompt(text);
    prompt->setFavorite(favorite);
    return prompt;
}

KvCollectionPrompt *previewCollection(const QString &name)
{
    auto *collection = new KvCollectionPrompt(true, true);
    collection->setName(name);
    // The description carries double quotes and the second post label single quotes, so text that
    // would break a carelessly built SQL statement travels through the import and back.
    collection->setDescription(name + QStringLiteral(" \"described\""));
    collection->setPreLabel(QStringLiteral("Pre"));
    collection->setPostLabel2(QStringLiteral("Post 'two'"));
    return collection;
}

// A file's library: top "A" (prompts a1, a2) > "B" (b1) > "C" (c1), and an empty top "D".
struct Preview
{
    // These initialisers run in declaration order before the constructor body, so every object
    // exists by the time the body links them. There is no destructor: after a successful import
    // the cache holds the objects, and only a failed one calls for free().
    KvLibraryPrompt *library = new KvLibraryPrompt(true);
    KvCollectionPrompt *a = previewCollection(QStringLiteral("A"));
    KvCollectionPrompt *b = previewCollection(QStringLiteral("B"));
    KvCollectionPrompt *c = previewCollection(QStringLiteral("C"));
    KvCollectionPrompt *d = previewCollection(QStringLiteral("D"));
    KvPrompt *a1 = previewPrompt(QStringLiteral("Say \"why\""));
    KvPrompt *a2 = previewPrompt(QStringLiteral("a2"), true);
    KvPrompt *b1 = previewPrompt(QStringLiteral("b1"));
    KvPrompt *c1 = previewPrompt(QStringLiteral("c1"));

    Preview()
    {
        library->setName(QStringLiteral("Imported 'prompts'"));
        library->addCollection(a);
        // The null entry must leave no trace: after the import the library is expected to list
        // just A and D.
        library->addCollection(nullptr);
        library->addCollection(d);
        // The order of these calls shows in the ids: a1 is filed before a2 and so becomes prompt
        // 7, a2 prompt 8.
        a->addPromptAssociation(a1);
        a->addPromptAssociation(a2);
        a->addSubcollection(b);
        b->addPromptAssociation(b1);
        b->addSubcollection(c);
        c->addPromptAssociation(c1);
        a1->addCategoryAssociation(3);
        // Category 99 is expected to be dropped on import while its neighbours survive, which
        // leaves the links 3 and 5.
        a1->addCategoryAssociation(99); // no such category
        a1->addCategoryAssociation(5);
    }
    // What the cache did not take stays with the caller.
    void free()
    {
        for (auto *e : {a1, a2, b1, c1})
            delete e;
        for (auto *e : {a, b, c, d})
            delete e;
        delete library;
    }
};
} // namespace

// Qt Test runs each private slot by itself, and each opens its own FreshCache. The literal ids
// rest on the starting content: one library, two collections and six prompts, with collection 2
// holding all six. The first new rows are therefore library 2, collection 3 and prompt 7, and a
// change to that content shifts the numbers throughout.
class TestPromptLibraries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void importStoresTheTreeDepthFirst()
    {
        FreshCache cache;
        Preview p;
        const int id = cache->importPromptLibrary(p.library);
        // Library 1 is already there, so the import gets 2, and the same id is written back into
        // the object passed in.
        QCOMPARE(id, 2);
        QCOMPARE(p.library->getId(), 2);
        // Depth first: A, its prompts, B, b1, C, c1, then D.
        QCOMPARE((QList<int>{p.a->getId(), p.b->getId(), p.c->getId(), p.d->getId()}), (QList<int>{3, 4, 5, 6}));
        QCOMPARE((QList<int>{p.a1->getId(), p.a2->getId(), p.b1->getId(), p.c1->getId()}), (QList<int>{7, 8, 9, 10}));
        // Top collections carry parent 0, while B points at A (3) and C at B (4). In SQLite a NULL
        // on either side of || makes the whole piece NULL and group_concat skips it, so a missing
        // parent would show as a missing entry.
        QCOMPARE(text(QStringLiteral("SELECT group_concat(coll_id || ':' || parent_id, ' ') FROM collection_prompt "
                                     "WHERE coll_id > 2")),
                 QStringLiteral("3:0 4:3 5:4 6:0"));
        // Only the top collections A and D are linked to the library itself; B and C are reached
        // through their parent ids.
        QCOMPARE(text(QStringLiteral("SELECT group_concat(coll_id) FROM collection2promptlibrary WHERE lib_id = 2")),
                 QStringLiteral("3,6"));
        QCOMPARE(text(QStringLiteral("SELECT group_concat(cat_id) FROM prompt2cat WHERE prompt_id = 7")),
                 QStringLiteral("3,5"));
        QCOMPARE(text(QStringLiteral("SELECT collection_id FROM prompt2collection WHERE prompt_id = 10")),
                 QStringLiteral("5"));
        // The cache holds the imported objects under their new ids.
        QCOMPARE(cache->getPromptLibrary(2), p.library);
        QCOMPARE(cache->getPromptCollection(4), p.b);
        QCOMPARE(cache->getPrompt(7), p.a1);

        // From here on everything is read back from the database through newly fetched pointers;
        // those in p are not used again.
        cache.reopen();
        KvLibraryPrompt *read = cache->getPromptLibrary(2);
        QCOMPARE(read->getName(), QStringLiteral("Imported 'prompts'"));
        QCOMPARE(read->getCollections()->size(), 2);
        KvCollectionPrompt *a = read->getCollections()->first();
        QCOMPARE(a->getDescription(), QStringLiteral("A \"described\""));
        QCOMPARE(a->getPostLabel2(), QStringLiteral("Post 'two'"));
        QCOMPARE(a->getPrompts()->size(), 2);
        QCOMPARE(a->getPrompts()->first()->getPrompt(), QStringLiteral("Say \"why\""));
        QVERIFY(a->getPrompts()->last()->getFavorite());
        QCOMPARE(a->getPrompts()->first()->getCategories()->size(), 2);
        // Follows A to B to C to c1, so the nesting is rebuilt at every level and not just below
        // the library.
        QCOMPARE(a->getSubcollections()->first()->getSubcollections()->first()->getPrompts()->first()->getPrompt(),
                 QStringLiteral("c1"));
    }

    void failedImportStoresNothing()
    {
        FreshCache cache;
        // The trigger aborts the link of prompt 9, which would be b1. By then A, a1 and a2 have
        // been through the import, so the test fails it midway with rows to undo.
        QVERIFY(FreshCache::exec(
            QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON prompt2collection WHEN NEW.prompt_id = 9 "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        Preview p;
        QCOMPARE(cache->importPromptLibrary(p.library), -1);
        // The ids must read -1 even for objects handled before the failure, such as A and a1, so
        // that none claims a row that was rolled back.
        QCOMPARE(p.library->getId(), -1);
        QCOMPARE(p.a->getId(), -1);
        QCOMPARE(p.a1->getId(), -1);
        // One library, two collections, six prompts and no category links are exactly the starting
        // content.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM library_prompt")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM collection_prompt")), 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM prompts")), 6);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM prompt2cat")), 0);
        QCOMPARE(cache->getPromptLibrary(2), nullptr);
        QCOMPARE(cache->getPrompt(7), nullptr);
        // The import failed, so the cache took none of the objects and the test has to delete
        // them.
        p.free();
    }

    void promptsAndTheirLinks()
    {
        FreshCache cache;
        KvCollectionPrompt *everyday = cache->getPromptCollection(2);
        QCOMPARE(everyday->getPrompts()->size(), 6);
        KvPrompt *created = cache->createPrompt(2);
        QVERIFY(created);
        QCOMPARE(created->getId(), 7);
        QCOMPARE(created->getPrompt(), QStringLiteral("New Prompt"));
        // The new prompt joins the cached collection's list at once, without a reload.
        QCOMPARE(everyday->getPrompts()->last(), created);

        created->setPrompt(QStringLiteral("What \"matters\" and what doesn't?"));
        created->setQualifierPre(QStringLiteral("Today:"));
        created->setQualifierPost2(QStringLiteral("10 min"));
        created->setFavorite(true);
        QVERIFY(cache->savePrompt(created));
        // The list passed may be the prompt's own.
        created->getCategories()->append(cache->getCategory(2));
        created->getCategories()->append(nullptr);
        created->getCategories()->append(cache->getCategory(6));
        // The list holds category 2, a null and category 6. Saving drops the null, which leaves
        // two entries.
        QVERIFY(cache->savePromptCategories(7, created->getCategories()));
        QCOMPARE(created->getCategories()->size(), 2);
        // Saving the same list again must neither empty it, as clearing the prompt's links before
        // reading the argument would, nor double it to four.
        QVERIFY(cache->savePromptCategories(7, created->getCategories()));
        QCOMPARE(created->getCategories()->size(), 2);
        const int bookmark =
            cache->createBookmark(QStringLiteral("b"), {}, QStringLiteral("u"), false, cache->getBookmarkLibrary(1), 1);
        // This bookmark has no row in the database. The save still succeeds but skips it, so one
        // link is read back after the reopen.
        KvBookmark unstored;
        QList<KvBookmark *> bookmarks{cache->getBookmark(bookmark), &unstored};
        QVERIFY(cache->savePromptBookmarks(7, &bookmarks));
        // A null list is refused and not taken as an empty one: the bookmark link saved just
        // before is still there after the reopen.
        QVERIFY(!cache->savePromptBookmarks(7, nullptr));
        QVERIFY(!cache->savePromptCategories(70, created->getCategories()));
        QVERIFY(!cache->savePrompt(nullptr));

        cache.reopen();
        KvPrompt *read = cache->getPrompt(7);
        QCOMPARE(read->getPrompt(), QStringLiteral("What \"matters\" and what doesn't?"));
        QCOMPARE(read->getQualifierPre(), QStringLiteral("Today:"));
        QCOMPARE(read->getQualifierPost1(), QString());
        QCOMPARE(read->getQualifierPost2(), QStringLiteral("10 min"));
        QVERIFY(read->getFavorite());
        QCOMPARE(read->getCategories()->size(), 2);
        QCOMPARE(read->getBookmarks()->size(), 1);
        // The link is rebuilt in both directions, and the bookmark names the same prompt object
        // the cache returned.
        QCOMPARE(read->getBookmarks()->first()->getPrompts()->first(), read);
        QCOMPARE(text(QStringLiteral("SELECT qualifier_post1 FROM prompts WHERE prompt_id = 7")), QStringLiteral(""));

        // A collection id below 0 stores nothing and files nothing.
        QCOMPARE(cache->createPrompt(-1), nullptr);
        QCOMPARE(cache->createPrompt(QStringLiteral("x"), {}, {}, {}, false, -1), -1);
        // Six starting prompts plus the one created above; neither refused call left a row.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM prompts")), 7);
        QCOMPARE(cache->getAllPrompts().size(), 7);
    }

    // What another window deleted is named by no prompt: a category or
    // bookmark still listed where the prompt is edited is not linked, and a
    // subcollection deleted meanwhile takes no new prompt.
    void promptsNameNothingDeletedMeanwhile()
    {
        FreshCache cache;
        const int bookmark =
            cache->createBookmark(QStringLiteral("b"), {}, QStringLiteral("u"), false, cache->getBookmarkLibrary(1), 1);
        const int category = cache->createCategory(0, QStringLiteral("Doomed"), {}, {});
        // Both lists are filled before the deletions, so they still carry the pointers to the
        // category and bookmark that are then deleted.
        const QList<KvCategory *> categories{cache->getCategory(category), cache->getCategory(2)};
        const QList<KvBookmark *> bookmarks{cache->getBookmark(bookmark)};
        QVERIFY(cache->deleteCategory(category));
        QVERIFY(cache->deleteBookmark(bookmark));
        // An entry that is gone does not fail the save. The remaining category 2 is linked, and
        // the bookmark list ends up linking nothing.
        QVERIFY(cache->savePromptCategories(1, &categories));
        QVERIFY(cache->savePromptBookmarks(1, &bookmarks));
        QCOMPARE(text(QStringLiteral("SELECT group_concat(cat_id) FROM prompt2cat WHERE prompt_id = 1")),
                 QStringLiteral("2"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM prompt2bookmark WHERE prompt_id = 1")), 0);
        // The prompt's lists in memory must agree with the link tables checked just above.
        QCOMPARE(*cache->getPrompt(1)->getCategories(), QList<KvCategory *>{cache->getCategory(2)});
        QVERIFY(cache->getPrompt(1)->getBookmarks()->isEmpty());

        const int prompts = count(QStringLiteral("SELECT COUNT(*) FROM prompts"));
        QVERIFY(cache->deletePromptSubcollection(2));
        QCOMPARE(cache->createPrompt(2), nullptr);
        QCOMPARE(cache->createPrompt(QStringLiteral("x"), {}, {}, {}, false, 2), -1);
        // Deleting the subcollection takes its six prompts with it, and neither form of
        // createPrompt adds one: 6 - 6 leaves 0 rows.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM prompts")), prompts - 6);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM prompt2collection WHERE collection_id = 2")), 0);
    }

    void collectionsAndLabels()
    {
        FreshCache cache;
        KvLibraryPrompt *library = cache->getPromptLibrary(1);
        QCOMPARE(library->getCollections()->size(), 1);
        const int top = cache->createPromptCollection(QStringLiteral("Top"), QStringLiteral("d"), QStringLiteral("P"),
                                                      QStringLiteral("Q1"), QStringLiteral("Q2"), library);
        QCOMPARE(top, 3);
        QCOMPARE(library->getCollections()->last(), cache->getPromptCollection(3));
        // A top collection needs a library and a subcollection a parent id above 0. Both calls are
        // refused, so the count stays at the two starting collections plus "Top".
        QCOMPARE(cache->createPromptCollection(QStringLiteral("x"), {}, {}, {}, {}, nullptr), -1);
        QCOMPARE(cache->createPromptSubcollection(QStringLiteral("orphan"), {}, {}, {}, {}, 0), -1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM collection_prompt")), 3);

        // A stored collection is updated, its parent id included.
        KvCollectionPrompt *everyday = cache->getPromptCollection(2);
        everyday->setName(QStringLiteral("Every \"day\""));
        everyday->setPostLabel1(QStringLiteral("Length"));
        // Moves collection 2 below "Top" by its parent id alone; the effect on the tree is checked
        // after the reopen.
        everyday->setParentId(top);
        QVERIFY(cache->savePromptCollection(everyday));
        QCOMPARE(
            text(QStringLiteral("SELECT coll_name || '|' || post_label1 || '|' || parent_id FROM collection_prompt "
                                "WHERE coll_id = 2")),
            QStringLiteral("Every \"day\"|Length|3"));
        KvCollectionPrompt unstored(-1, 0, 0, QStringLiteral("new"), {}, {}, {}, {}, {});
        // Saving only updates. A collection with id -1 is refused instead of being inserted, and
        // the row count stays at 3.
        QVERIFY(!cache->savePromptCollection(&unstored));
        QVERIFY(!cache->savePromptCollection(nullptr));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM collection_prompt")), 3);

        // Renaming changes the cached object and the row together and leaves the description as it
        // was.
        QVERIFY(cache->renamePromptCollection(2, QStringLiteral("Daily")));
        QCOMPARE(everyday->getName(), QStringLiteral("Daily"));
        QCOMPARE(text(QStringLiteral("SELECT coll_description FROM collection_prompt WHERE coll_id = 2")),
                 QStringLiteral("Short prompts for any day"));

        cache.reopen();
        KvCollectionPrompt *read = cache->getPromptCollection(3);
        QCOMPARE(read->getPreLabel(), QStringLiteral("P"));
        QCOMPARE(read->getPostLabel2(), QStringLiteral("Q2"));
        // The parent id saved earlier now places collection 2 under collection 3.
        QCOMPARE(read->getSubcollections()->size(), 1);
        QCOMPARE(read->getSubcollections()->first()->getName(), QStringLiteral("Daily"));
    }

    void promptListOfASubcollection()
    {
        FreshCache cache;
        // The unsaved text marks this object as the cache's own. The fill has to reuse the object
        // found in the map under id 1 and not build another from the row.
        KvPrompt *cached = cache->getPrompt(1);
        cached->setPrompt(QStringLiteral("edited, not saved"));
        // This has to run before the first fill, because the object for prompt 2 is built there
        // and keeps the favourite state it read.
        QVERIFY(FreshCache::exec(QStringLiteral("UPDATE prompts SET favorite = 2 WHERE prompt_id = 2")));
        QMap<int, KvPrompt *> map{{1, cached}};
        // The null entry shows that the fill replaces the list's content: six entries come back,
        // not seven.
        QList<KvPrompt *> list{nullptr};
        KvDbFillSql fill;
        QCOMPARE(fill.fillPromptListForSubcollection(2, 0, false, &map, &list), 6);
        QCOMPARE(list.size(), 6);
        QVERIFY(list.contains(cached));
        // The map started with prompt 1 and gained the five others, so it now has every prompt of
        // the collection under its id.
        QCOMPARE(map.size(), 6);
        // Asking for favourites only shortens the list to one entry, while the map still offers
        // the objects from the first call.
        QCOMPARE(fill.fillPromptListForSubcollection(2, 0, true, &map, &list), 1);
        QCOMPARE(list.first()->getId(), 5); // favourite 2 reads as a favourite but is not listed
        QVERIFY(map.value(2)->getFavorite());
        // The five prompts the fill created are the test's to delete. The cached one belongs to
        // the cache and must be left out, or it would be deleted twice.
        for (KvPrompt *p : map) {
            if (p != cached)
                delete p;
        }
    }
};

// The class with Q_OBJECT is declared in this source file, not in a header, so the moc output has
// to be included after it.
MERIDANE_TEST_MAIN(TestPromptLibraries)
#include "tst_promptlibraries.moc"
