// Bookmark libraries through the cache: bookmarks made in a folder or in the
// library's "Default" folder (also from a journal entry), their categories,
// folders, and a library read from a file stored as a tree; saves that link
// or write nothing another window deleted meanwhile.
#include "freshcache.h"
#include "testmain.h"

#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvjournal.h"
#include "model/kvlibrarybookmark.h"
#include "storage/kvdbbuffer.h"

namespace {
// Takes any query whose result is one integer, so the tests below also read single ids with it,
// such as a coll_id or a parent_id.
int count(const QString &sql)
{
    return FreshCache::count(sql);
}

// Mostly used with group_concat, which folds several link rows into one string such as "2,4", so
// one comparison checks both which ids are linked and how many. With no rows group_concat gives
// NULL, which becomes an empty string here and fails a comparison with an expected id.
QString text(const QString &sql)
{
    return FreshCache::scalar(sql).toString();
}

// Fills in just a name and a URL and leaves the id alone; the import test relies on the cache
// assigning the id later. The caller gets a heap object without a parent.
KvBookmark *previewBookmark(const QString &name, const QString &url)
{
    auto *bookmark = new KvBookmark;
    bookmark->setName(name);
    bookmark->setUrl(url);
    return bookmark;
}
} // namespace

// Each test slot builds its own FreshCache, so the literal ids in the checks hold whatever order
// the slots run in. They count on library 1 and folder 1 being there from the start: the first
// library a test adds gets id 2, and so does the first folder. A slot ending in _data supplies the
// rows for the slot of the same name. The checks compare cached objects with stored rows, and some
// call reopen() to read back what was stored.
class TestBookmarkLibraries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Both values stand for "no folder given" and must lead to the same outcome.
    void bookmarksWithoutAFolderGoToTheStoredDefault_data()
    {
        QTest::addColumn<int>("collectionId");
        QTest::newRow("-1") << -1;
        QTest::newRow("0") << 0;
    }
    // The first createBookmark has to make the folder and the second has to find it again. The
    // count of 2 is the "Default" folder present from the start plus the new one; a folder made
    // per bookmark would give 3.
    void bookmarksWithoutAFolderGoToTheStoredDefault()
    {
        QFETCH(int, collectionId);
        FreshCache cache;
        KvLibraryBookmark *library = cache->createBookmarkLibrary(QStringLiteral("New"), QString());
        QCOMPARE(library->getId(), 2);
        // The new library starts without folders, so the one found later can only come from the
        // createBookmark calls.
        QVERIFY(library->getCollections()->isEmpty());
        const int first =
            cache->createBookmark(QStringLiteral("a"), {}, QStringLiteral("http://a"), false, library, collectionId);
        const int second =
            cache->createBookmark(QStringLiteral("b"), {}, QStringLiteral("http://b"), true, library, collectionId);
        QVERIFY(first >= 1 && second == first + 1);
        // One stored "Default" folder, linked to the library, holds both.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM collection_bookmark WHERE coll_name = 'Default'")), 2);
        const int folder = count(QStringLiteral("SELECT coll_id FROM collection2bookmarklibrary WHERE lib_id = 2"));
        QCOMPARE(folder, 2);
        QCOMPARE(
            text(QStringLiteral("SELECT group_concat(bookmark_id) FROM bookmark2collection WHERE collection_id = 2")),
            QStringLiteral("%1,%2").arg(first).arg(second));
        // The list size is checked after this call on purpose: getDefaultCollection() makes a
        // folder when a library has none, as the import test shows, so a failure to recognise the
        // stored one would show up as a second entry.
        KvCollectionBookmark *stored = library->getDefaultCollection();
        QCOMPARE(stored->getId(), 2);
        QCOMPARE(library->getCollections()->size(), 1);
        QCOMPARE(stored->getBookmarks()->size(), 2);

        // With neither a library nor a folder there is nowhere to put the bookmark: the call
        // returns -1 and the count stays at 2.
        QCOMPARE(cache->createBookmark(QStringLiteral("c"), {}, {}, false, nullptr, -1), -1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM bookmarks")), 2);
    }

    // An entry can carry a bookmark that has no stored id yet. Saving the entry creates it in the
    // default folder and replaces it in the entry's list with the cache's own object; the second
    // save then meets a bookmark with an id and adds neither a row nor a link.
    void aBookmarkBroughtByAnEntryIsCreatedOnce()
    {
        FreshCache cache;
        KvCollectionBookmark *defaultFolder = cache->getBookmarkCollection(1);
        // Reading the folder's list before the save means the later check covers a list that is
        // already in use, not one read for the first time afterwards.
        QVERIFY(defaultFolder->getBookmarks()->isEmpty());
        KvJournal *entry = cache->createJournalEntry();
        // Id 0 marks it as not stored. It lives on the stack, so the entry must not keep pointing
        // at it after the save, which is what the pointer comparison below checks.
        KvBookmark brought(0, QStringLiteral("Site"), QStringLiteral("d"), QStringLiteral("http://s.example"), false);
        entry->getBookmarks();
        entry->addBookmarkAssociation(&brought);
        QVERIFY(cache->saveJournalToDB(entry));
        KvBookmark *kept = entry->getBookmarks()->first();
        QVERIFY(kept != &brought);
        QCOMPARE(kept, cache->getBookmark(kept->getId()));
        QCOMPARE(defaultFolder->getBookmarks()->first(), kept);
        QVERIFY(cache->saveJournalToDB(entry));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM bookmarks")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM jnl2bookmark")), 1);

        // The bookmark lists the entry until the entry is deleted.
        QCOMPARE(kept->getJournals()->first(), entry);
        QVERIFY(cache->deleteJournalEntry(entry->getId()));
        QVERIFY(kept->getJournals()->isEmpty());
    }

    void savingABookmarkAndItsCategories()
    {
        FreshCache cache;
        const int id = cache->createBookmark(QStringLiteral("n"), QStringLiteral("d"), QStringLiteral("u"), false,
                                             cache->getBookmarkLibrary(1), 1);
        // The null in the middle is skipped without failing the save: three entries go in, two
        // categories are linked.
        QList<KvCategory *> categories{cache->getCategory(2), nullptr, cache->getCategory(4)};
        QVERIFY(cache->saveBookmarkCategories(id, &categories));
        QCOMPARE(cache->getBookmark(id)->getCategories()->size(), 2);
        // A null list and an unknown bookmark id are both refused. Neither may touch the links:
        // the count over the whole table is still 2 further down.
        QVERIFY(!cache->saveBookmarkCategories(id, nullptr));
        QVERIFY(!cache->saveBookmarkCategories(99, &categories));

        // A bookmark whose categories were never shown keeps them.
        cache.reopen();
        KvBookmark *read = cache->getBookmark(id);
        // Name and URL carry both kinds of quotes, so a value pasted unescaped into an SQL string
        // would break the save or come back changed.
        read->setName(QStringLiteral("Name \"quoted\""));
        read->setUrl(QStringLiteral("http://x.example/?a='1'&b=\"2\""));
        read->setDescription(QStringLiteral("desc"));
        read->setFavorite(true);
        QVERIFY(cache->saveBookmark(read));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM bookmark2cat")), 2);
        // Unlike the save before, this one follows an explicit change to the categories, so it
        // replaces the stored links: 2 and 4 go, and 7 alone is left.
        read->clearCategoryAssociations();
        read->addCategoryAssociation(cache->getCategory(7));
        QVERIFY(cache->saveBookmark(read));
        QVERIFY(!cache->saveBookmark(nullptr));

        cache.reopen();
        read = cache->getBookmark(id);
        QCOMPARE(read->getName(), QStringLiteral("Name \"quoted\""));
        QCOMPARE(read->getUrl(), QStringLiteral("http://x.example/?a='1'&b=\"2\""));
        QVERIFY(read->getFavorite());
        QCOMPARE(read->getCategories()->size(), 1);
        QCOMPARE(read->getCategories()->first()->getId(), 7);
        // The lookup by URL must return the same object as the lookup by id, not a second copy; an
        // unknown URL gives null.
        QCOMPARE(cache->getBookmark(QStringLiteral("http://x.example/?a='1'&b=\"2\"")), read);
        QCOMPARE(cache->getBookmark(QStringLiteral("http://nowhere")), nullptr);
    }

    void bookmarksOfAnEntry()
    {
        FreshCache cache;
        const int id =
            cache->createBookmark(QStringLiteral("n"), {}, QStringLiteral("u"), false, cache->getBookmarkLibrary(1), 1);
        KvBookmark unstored;
        // One stored bookmark, one without a stored id and a null: the save succeeds and links the
        // first alone.
        QList<KvBookmark *> bookmarks{cache->getBookmark(id), &unstored, nullptr};
        // Bookmarks can be saved for a journal entry but not for a prompt: that owner type returns
        // false and writes no link.
        QVERIFY(!cache->saveBookmarksForOwner(5, MIT_PROMPT, &bookmarks));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM jnl2bookmark")), 0);
        QVERIFY(cache->saveBookmarksForOwner(5, MIT_JOURNAL, &bookmarks));
        // Saving the same list twice must replace the links, not append to them: the result is the
        // one id, not the id repeated.
        QVERIFY(cache->saveBookmarksForOwner(5, MIT_JOURNAL, &bookmarks));
        QCOMPARE(text(QStringLiteral("SELECT group_concat(bookmark_id) FROM jnl2bookmark WHERE jnl_id = 5")),
                 QString::number(id));
    }

    // A window's list may still name a category (or, for an entry, a
    // bookmark) that another window deleted: no save links it, not even
    // when a newer one has taken its id since; what remains is linked.
    void savesLinkNothingDeletedMeanwhile_data()
    {
        QTest::addColumn<QString>("save");
        // A newer item is made after the delete; it never gets the deleted one's id.
        QTest::addColumn<bool>("newerMade");
        // Three ways of saving, each with and without a newer item, give six rows. QTest stores a
        // const char * as a QString, which matches the type of the "save" column.
        for (const char *save : {"bookmark categories", "bookmark", "bookmarks of an entry"}) {
            QTest::newRow(save) << save << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, a newer one made").arg(QLatin1String(save))))
                << save << true;
        }
    }
    void savesLinkNothingDeletedMeanwhile()
    {
        QFETCH(QString, save);
        QFETCH(bool, newerMade);
        FreshCache cache;
        KvLibraryBookmark *library = cache->getBookmarkLibrary(1);
        const int id = cache->createBookmark(QStringLiteral("kept"), {}, QStringLiteral("u"), false, library, 1);
        if (save == QLatin1String("bookmarks of an entry")) {
            const int doomed =
                cache->createBookmark(QStringLiteral("doomed"), {}, QStringLiteral("d"), false, library, 1);
            // The list is built before the delete, so it still holds the deleted bookmark's
            // object, as an open window would.
            const QList<KvBookmark *> listed{cache->getBookmark(id), cache->getBookmark(doomed)};
            QVERIFY(cache->deleteBookmark(doomed));
            // In a fresh store the kept bookmark is 1 and the doomed one 2, so the newer one must
            // get at least 3. If it got 2, the stale list entry would pass for the newer bookmark
            // and link it to the entry.
            if (newerMade)
                QVERIFY(cache->createBookmark(QStringLiteral("newer"), {}, QStringLiteral("n"), false, library, 1)
                        > doomed);
            QVERIFY(cache->saveBookmarksForOwner(5, MIT_JOURNAL, &listed));
            QCOMPARE(text(QStringLiteral("SELECT group_concat(bookmark_id) FROM jnl2bookmark WHERE jnl_id = 5")),
                     QString::number(id));
            return;
        }
        const int doomed = cache->createCategory(0, QStringLiteral("Doomed"), {}, {});
        const QList<KvCategory *> listed{cache->getCategory(2), cache->getCategory(doomed)};
        QVERIFY(cache->deleteCategory(doomed));
        if (newerMade)
            QVERIFY(cache->createCategory(0, QStringLiteral("Newer"), {}, {}) > doomed);
        KvBookmark *bookmark = cache->getBookmark(id);
        // This path hands the list straight to the cache without touching the bookmark object; the
        // other path changes the object first and saves it whole. Both must end with the same rows
        // and the same cached list.
        if (save == QLatin1String("bookmark categories")) {
            QVERIFY(cache->saveBookmarkCategories(id, &listed));
        } else {
            // As the bookmark manager does: its list into the cached bookmark, then the save.
            bookmark->getCategories();
            bookmark->clearCategoryAssociations();
            for (KvCategory *category : listed)
                bookmark->addCategoryAssociation(category);
            QVERIFY(cache->saveBookmark(bookmark));
        }
        QCOMPARE(text(QStringLiteral("SELECT group_concat(cat_id) FROM bookmark2cat WHERE bookmark_id = %1").arg(id)),
                 QStringLiteral("2"));
        // The cached bookmark must agree with the stored rows. In the "bookmark" case the deleted
        // category was put into this very list, so the save has to take it out there as well.
        QCOMPARE(*bookmark->getCategories(), QList<KvCategory *>{cache->getCategory(2)});
    }

    // A bookmark object that outlived its delete is not written again, and
    // a newer bookmark never takes its id.
    void aDeletedBookmarkIsNotSavedAgain()
    {
        FreshCache cache;
        KvLibraryBookmark *library = cache->getBookmarkLibrary(1);
        const int id = cache->createBookmark(QStringLiteral("old"), {}, QStringLiteral("o"), false, library, 1);
        KvBookmark *deleted = cache->getBookmark(id);
        QVERIFY(cache->deleteBookmark(id));
        // The object can still be used after the delete, and the cache can tell from the pointer
        // that its bookmark is gone.
        QVERIFY(cache->wasDeleted(deleted));
        deleted->setName(QStringLiteral("typed later"));
        QVERIFY(!cache->saveBookmark(deleted));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM bookmarks")), 0);
        const int newer =
            cache->createBookmark(QStringLiteral("newer"), {}, QStringLiteral("n"), false, library, 1);
        QVERIFY(newer > id);
        // Tried again now that another bookmark exists: the refusal must not depend on the table
        // being empty, and the newer row must keep its name.
        QVERIFY(!cache->saveBookmark(deleted));
        QCOMPARE(text(QStringLiteral("SELECT group_concat(url_name) FROM bookmarks")), QStringLiteral("newer"));
        QCOMPARE(cache->getBookmark(id), nullptr);
        QCOMPARE(cache->getBookmark(newer)->getName(), QStringLiteral("newer"));
    }

    void foldersAreRenamed()
    {
        FreshCache cache;
        KvCollectionBookmark *folder = cache->getBookmarkCollection(1);
        // The folder object was fetched before the rename, so the checks on it show that the
        // rename reaches objects already handed out, not just the row.
        QVERIFY(cache->renameBookmarkCollection(1, QStringLiteral("Links \"old\""), QStringLiteral("it's")));
        QCOMPARE(folder->getName(), QStringLiteral("Links \"old\""));
        QCOMPARE(folder->getDescription(), QStringLiteral("it's"));
        folder->setName(QStringLiteral("Saved"));
        QVERIFY(cache->saveBookmarkCollection(folder));
        QVERIFY(!cache->saveBookmarkCollection(nullptr));
        // The query has no WHERE, so it must run while folder 1 is the sole folder, before the
        // child is made. The description from the rename survives the later save of the name.
        QCOMPARE(text(QStringLiteral("SELECT coll_name || '|' || coll_description FROM collection_bookmark")),
                 QStringLiteral("Saved|it's"));
        // A nested folder is listed by its parent only.
        const int child = cache->createBookmarkCollection(QStringLiteral("child"), {}, 1, 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM collection2bookmarklibrary WHERE coll_id = %1").arg(child)),
                 0);
        QCOMPARE(folder->getSubcollections()->first()->getId(), child);
        // A parent that does not exist leaves the folder in no list.
        const int lost = cache->createBookmarkCollection(QStringLiteral("lost"), {}, 77, 1);
        QVERIFY(lost > child);
        QCOMPARE(cache->getBookmarkLibrary(1)->getCollections()->size(), 1);
    }

    // Builds a library in memory with a folder holding a bookmark and a subfolder, plus one
    // bookmark outside them, then imports it in one call. The cache gives the ids to these same
    // objects and returns them from its lookups, so the test does not delete them.
    void importStoresTheTreeAndItsLooseBookmarks()
    {
        FreshCache cache;
        auto *library = new KvLibraryBookmark(true);
        library->setName(QStringLiteral("From file"));
        auto *folder = new KvCollectionBookmark(true, true);
        folder->setName(QStringLiteral("Folder"));
        auto *sub = new KvCollectionBookmark(true, true);
        sub->setName(QStringLiteral("Sub"));
        KvBookmark *inFolder = previewBookmark(QStringLiteral("one"), QStringLiteral("http://1"));
        KvBookmark *inSub = previewBookmark(QStringLiteral("two"), QStringLiteral("http://2"));
        KvBookmark *loose = previewBookmark(QStringLiteral("loose"), QStringLiteral("http://3"));
        inFolder->addCategoryAssociation(4);
        library->addCollection(folder);
        folder->addBookmark(inFolder);
        folder->addSubcollection(sub);
        sub->addBookmark(inSub);
        // The library has no default folder yet, so this call makes one and adds it to the
        // library; the import then stores it like the others.
        KvCollectionBookmark *made = library->getDefaultCollection();
        made->addBookmark(loose);

        const int id = cache->importBookmarkLibrary(library);
        QCOMPARE(id, 2);
        // Ids show the order of storing: a folder comes first, then what is nested in it, then its
        // next sibling. Folder 1 already exists, so Folder gets 2, Sub 3 and the default folder 4;
        // going level by level would have given Sub 4.
        QCOMPARE((QList<int>{folder->getId(), sub->getId(), made->getId()}), (QList<int>{2, 3, 4}));
        QCOMPARE((QList<int>{inFolder->getId(), inSub->getId(), loose->getId()}), (QList<int>{1, 2, 3}));
        // Sub, id 3, is absent because it hangs on its parent through parent_id, checked next;
        // just the two top folders are linked to the library.
        QCOMPARE(text(QStringLiteral("SELECT group_concat(coll_id) FROM collection2bookmarklibrary WHERE lib_id = 2")),
                 QStringLiteral("2,4"));
        QCOMPARE(count(QStringLiteral("SELECT parent_id FROM collection_bookmark WHERE coll_id = 3")), 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM bookmark2cat WHERE bookmark_id = 1 AND cat_id = 4")), 1);
        QCOMPARE(cache->getBookmarkCollection(4), made);
        QCOMPARE(cache->getBookmark(3), loose);
        QCOMPARE(cache->getBookmarkLibrary(2), library);

        cache.reopen();
        // From here on the tree is read back through new lookups, and the objects built above are
        // no longer used.
        KvLibraryBookmark *read = cache->getBookmarkLibrary(2);
        QCOMPARE(read->getName(), QStringLiteral("From file"));
        QCOMPARE(read->getCollections()->size(), 2);
        QCOMPARE(read->getDefaultCollection()->getId(), 4);
        QCOMPARE(read->getDefaultCollection()->getBookmarks()->first()->getUrl(), QStringLiteral("http://3"));
        QCOMPARE(read->getCollections()->first()->getSubcollections()->first()->getBookmarks()->first()->getName(),
                 QStringLiteral("two"));
    }
};

// The test class is declared in this .cpp, so the generated moc code has to be included after it.
MERIDANE_TEST_MAIN(TestBookmarkLibraries)
#include "tst_bookmarklibraries.moc"
