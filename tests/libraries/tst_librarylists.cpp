// The cache's loaders that fill the library windows' widgets: library lists,
// collection combo boxes, the prompt list, folder trees and item listings.
#include "libraryfixture.h"
#include "testmain.h"

#include "model/kvbookmark.h"
#include "model/kvlibrarybookmark.h"
#include "model/kvlibraryprompt.h"
#include "storage/kvdbbuffer.h"

#include <QComboBox>

using namespace LibraryFixture;

// Fills widgets built on the spot through the loaders of gpBuf and checks the texts, hidden ids
// and counts they leave behind. Qt Test calls init() and cleanup() around each test function, and
// around each data row of those fed by a _data function, so a test starts from a new FreshCache
// with one bookmark and one prompt library added. The literal ids in the expectations depend on
// that fresh start. Two tests change the database through exec(): one reopens the cache before
// loading, the other loads again without reopening.
class TestLibraryLists : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshCache> m_cache;

    // Reads the ids in row order. A row that carries no id under Qt::UserRole reads as 0, so a
    // foreign row shows up in the comparison instead of being skipped.
    static QList<int> listIds(const QListWidget &list)
    {
        QList<int> ids;
        for (int row = 0; row < list.count(); ++row)
            ids << list.item(row)->data(Qt::UserRole).toInt();
        return ids;
    }

private Q_SLOTS:
    void init()
    {
        // The right-hand side is built before the assignment drops an old object, so cleanup() has
        // to empty the pointer first, or two caches would exist at once.
        m_cache = std::make_unique<FreshCache>();
        QVERIFY(m_cache->isReady());
        QVERIFY(addBookmarkLibrary());
        QVERIFY(addPromptLibrary());
    }
    void cleanup() { m_cache.reset(); }

    void libraryListsLeaveOutOneLibrary_data()
    {
        QTest::addColumn<int>("excludeId");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("none left out") << -1 << QList<int>{1, 2, 3};
        // Neither 0 nor -1 is the id of a library here, so both serve as "leave none out".
        QTest::newRow("zero leaves none out") << 0 << QList<int>{1, 2, 3};
        QTest::newRow("the open one") << 2 << QList<int>{1, 3};
        QTest::newRow("an unknown id") << 77 << QList<int>{1, 2, 3};
    }
    // Rows follow the ids, not the names; two libraries of one name are two rows.
    void libraryListsLeaveOutOneLibrary()
    {
        QFETCH(int, excludeId);
        QFETCH(QList<int>, ids);
        // The new library gets id 3 and is expected last, though its name sorts first; an order by
        // name would give 3 before 1 and 2.
        QVERIFY(gpBuf->createBookmarkLibrary(QStringLiteral("Aardvark"), QString()));
        QVERIFY(gpBuf->createPromptLibrary(QStringLiteral("Stories"), QString()));
        QListWidget bookmarks;
        // This row has no id and would appear as a 0 in listIds(), so the comparison also proves
        // that the loader clears the list.
        bookmarks.addItem(QStringLiteral("stale row"));
        gpBuf->loadBookmarkLibraries(&bookmarks, excludeId);
        QCOMPARE(listIds(bookmarks), ids);
        QListWidget prompts;
        gpBuf->loadPromptLibraries(&prompts, excludeId);
        QCOMPARE(listIds(prompts), ids);
        // Both prompt libraries named Stories, 2 and 3, are listed only when neither is left out;
        // with excludeId 2 just one of them remains.
        if (ids.contains(2) && ids.contains(3))
            QCOMPARE(listTexts(&prompts).count(QStringLiteral("Stories")), 2);
        // The test adds no contact library, so the one with id 1 is all there is, and leaving out
        // 2 or 77 changes nothing.
        QListWidget contacts;
        gpBuf->loadContactLibraries(&contacts, excludeId);
        QCOMPARE(listIds(contacts), excludeId == 1 ? QList<int>{} : QList<int>{1});
    }

    void folderTreeHoldsTheTopItemBesideTheFolders()
    {
        QTreeWidget tree;
        QTreeWidgetItem *top = gpBuf->loadBookmarkFolderTree(&tree, gpBuf->getBookmarkLibrary(2));
        QVERIFY(top);
        QCOMPARE(top->text(0), QStringLiteral("*All Bookmarks and Folders*"));
        QCOMPARE(QStringList({top->text(1), top->text(2), top->text(3)}), QStringList({"0", "0", "TOPFOLDER"}));
        // The outermost folders are siblings of the top item, not its children, so code that walks
        // down from the returned item won't meet them.
        QCOMPARE(columnTexts(&tree), QStringList({"*All Bookmarks and Folders*", "Europe", "Asia"}));
        QTreeWidgetItem *paris = itemWithId(&tree, 12);
        QVERIFY(paris);
        QCOMPARE(paris->parent()->text(0), QStringLiteral("France"));
        // Column 2 holds the parent's id and column 3 the kind of row: Paris (12) lies in France
        // (11), while Europe (10) has parent 0.
        QCOMPARE(QStringList({paris->text(2), paris->text(3)}), QStringList({"11", "FOLDER"}));
        QCOMPARE(itemWithId(&tree, 10)->text(2), QStringLiteral("0"));
        QCOMPARE(itemWithId(&tree, 10)->toolTip(0), QStringLiteral("Old world"));

        // A library without folders: the top item alone; none: an empty tree.
        QTreeWidgetItem *alone =
            gpBuf->loadBookmarkFolderTree(&tree, gpBuf->createBookmarkLibrary(QStringLiteral("Empty"), {}));
        QCOMPARE(tree.topLevelItemCount(), 1);
        QCOMPARE(tree.topLevelItem(0), alone);
        // The call returns null and also empties the tree, so the item held in alone must not be
        // used after it.
        QVERIFY(!gpBuf->loadBookmarkFolderTree(&tree, nullptr));
        QCOMPARE(tree.topLevelItemCount(), 0);
    }

    // A folder whose parent link points back into its own subtree is shown
    // once and the walk ends.
    void folderTreeSurvivesACycle()
    {
        // Following parent links from Paris now gives 12, 11, 10 and 12 again, so none of these
        // folders leads up to 0 any more. Loop (14) hangs below Paris and can be reached only
        // through the ring.
        QVERIFY(exec("UPDATE collection_bookmark SET parent_id = 12 WHERE coll_id = 10"));
        QVERIFY(exec("INSERT INTO collection_bookmark (coll_id, parent_id, coll_name) VALUES (14, 12, 'Loop')"));
        // The links were changed directly in the database, so the cache is reopened to read them;
        // the library is looked up only afterwards.
        m_cache->reopen();
        QTreeWidget tree;
        QVERIFY(gpBuf->loadBookmarkFolderTree(&tree, gpBuf->getBookmarkLibrary(2)));
        QVERIFY(itemWithId(&tree, 14));
        QTreeWidget list;
        QVERIFY(gpBuf->loadBookmarkTree(gpBuf->getBookmarkLibrary(2), 0, 0, &list, false) >= 5);
    }

    void itemTreeListsTheSubtree_data()
    {
        QTest::addColumn<int>("folderId");
        QTest::addColumn<int>("categoryId");
        QTest::addColumn<bool>("favoritesOnly");
        QTest::addColumn<QStringList>("rows"); // name/folder, in the loader's order
        // A folder's own bookmarks come before those of its subfolders: Europe, France, Paris,
        // then Asia. Eiffel is listed once under each folder that holds it.
        QTest::newRow("whole library") << 0 << 0 << false << QStringList{"Alps/Europe",  "Lyon/France", "Louvre/Paris",
                                                                         "Eiffel/Paris", "Eiffel/Asia", "Kyoto/Asia"};
        QTest::newRow("folder and subfolders")
            << 11 << 0 << false << QStringList{"Lyon/France", "Louvre/Paris", "Eiffel/Paris"};
        QTest::newRow("favourites") << 0 << 0 << true << QStringList{"Louvre/Paris"};
        QTest::newRow("exactly one category") << 0 << 1 << false << QStringList{"Kyoto/Asia"};
        // Only 0 switches the category filter off here; -1 is taken as a category and matches
        // nothing, unlike in loadPromptList().
        QTest::newRow("unknown category") << 0 << -1 << false << QStringList{};
        QTest::newRow("unknown folder") << 99 << 0 << false << QStringList{};
    }
    void itemTreeListsTheSubtree()
    {
        QFETCH(int, folderId);
        QFETCH(int, categoryId);
        QFETCH(bool, favoritesOnly);
        QFETCH(QStringList, rows);
        QTreeWidget tree;
        const int added =
            gpBuf->loadBookmarkTree(gpBuf->getBookmarkLibrary(2), folderId, categoryId, &tree, favoritesOnly);
        QCOMPARE(added, rows.size());
        QStringList shown;
        for (int i = 0; i < tree.topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = tree.topLevelItem(i);
            shown << item->text(0) + QLatin1Char('/') + item->text(1);
            QCOMPARE(item->text(5), QStringLiteral("BOOKMARK"));
        }
        QCOMPARE(shown, rows);
        if (!rows.isEmpty()) {
            const QTreeWidgetItem *first = tree.topLevelItem(0);
            // Column 3 carries the bookmark's id, and looking it up in the cache must lead to an
            // object with that same id.
            QCOMPARE(first->text(3), QString::number(gpBuf->getBookmark(first->text(3).toInt())->getId()));
        }
        QCOMPARE(gpBuf->loadBookmarkTree(nullptr, 0, 0, &tree, false), 0);
    }

    void bookmarkListAndUsers()
    {
        QListWidget list;
        // One list serves all the calls, so the exact texts and ids below also show that each load
        // replaces the rows of the one before.
        QCOMPARE(gpBuf->loadBookmarkList(12, 0, &list, false), 2);
        QCOMPARE(listTexts(&list), QStringList({"Louvre", "Eiffel"}));
        QCOMPARE(gpBuf->loadBookmarkList(11, 0, &list, false), 1); // its own bookmarks only
        QCOMPARE(gpBuf->loadBookmarkPrompts(101, &list), 1);
        QCOMPARE(listIds(list), QList<int>{1});
        QCOMPARE(gpBuf->loadBookmarkJournals(101, &list), 1);
        QCOMPARE(listTexts(&list), QStringList{"Walk"});
        // A bookmark that no journal uses still clears the list, so "Walk" is gone.
        QCOMPARE(gpBuf->loadBookmarkJournals(999, &list), 0);
        QCOMPARE(list.count(), 0);
    }

    void promptCombos()
    {
        QComboBox collections;
        gpBuf->loadPromptCollectionsCombo(&collections, gpBuf->getPromptLibrary(2));
        QCOMPARE(collections.count(), 2);
        QCOMPARE(collections.itemText(0), QStringLiteral("Fiction"));
        QCOMPARE(collections.itemData(1).toInt(), 23);
        gpBuf->loadPromptCollectionsCombo(&collections, nullptr); // left as it was
        QCOMPARE(collections.count(), 2);
        QComboBox subcollections;
        gpBuf->loadPromptSubcollections(20, &subcollections);
        // QComboBox returns an empty text for an index out of range, so this also proves that
        // there are at least two entries.
        QCOMPARE(subcollections.itemText(1), QStringLiteral("Long"));
        // An unknown collection empties the combo box, whereas a null library above leaves its
        // entries alone.
        gpBuf->loadPromptSubcollections(999, &subcollections);
        QCOMPARE(subcollections.count(), 0);
        QComboBox libraries;
        QCOMPARE(gpBuf->loadPromptLibrariesCombo(&libraries), 2);
        QCOMPARE(gpBuf->loadPromptLibrariesCombo(nullptr), 0);
    }

    void promptListFilters_data()
    {
        QTest::addColumn<int>("categoryId");
        QTest::addColumn<bool>("favoritesOnly");
        QTest::addColumn<QStringList>("prompts");
        QTest::newRow("all") << 0 << false << QStringList{"Zebra story", "Apple story", "Moon story"};
        QTest::newRow("favourites") << 0 << true << QStringList{"Zebra story"};
        // A parent category takes in the prompts of its children, whereas loadBookmarkTree()
        // matches the one category exactly.
        QTest::newRow("category and its children") << 91 << false << QStringList{"Apple story"};
        QTest::newRow("the category itself") << 93 << false << QStringList{"Moon story"};
        QTest::newRow("below zero filters nothing")
            << -1 << false << QStringList{"Zebra story", "Apple story", "Moon story"};
    }
    void promptListFilters()
    {
        QFETCH(int, categoryId);
        QFETCH(bool, favoritesOnly);
        QFETCH(QStringList, prompts);
        QListWidget list;
        QCOMPARE(gpBuf->loadPromptList(21, categoryId, &list, favoritesOnly), prompts.size());
        QCOMPARE(listTexts(&list), prompts);
        // The rows carry the cached prompts' ids.
        for (int row = 0; row < list.count(); ++row)
            QVERIFY(gpBuf->getPrompt(list.item(row)->data(Qt::UserRole).toInt()));
    }

    // The prompt list is read afresh: a prompt stored behind the cache's back shows.
    void promptListReadsAfresh()
    {
        QListWidget list;
        gpBuf->loadPromptList(22, 0, &list, false);
        QCOMPARE(list.count(), 1);
        // The pointer is taken before the second load, to compare the object's address afterwards.
        KvPrompt *saga = gpBuf->getPrompt(204);
        QVERIFY(exec("INSERT INTO prompts (prompt_id, prompt) VALUES (205, 'Epic')"));
        // The list goes by this link; the row in prompts alone would not place Epic in collection
        // 22.
        QVERIFY(exec("INSERT INTO prompt2collection (collection_id, prompt_id) VALUES (22, 205)"));
        gpBuf->loadPromptList(22, 0, &list, false);
        QCOMPARE(listTexts(&list), QStringList({"Saga", "Epic"}));
        // Reading afresh must not replace objects already handed out, since a caller may still
        // hold a pointer such as saga.
        QCOMPARE(gpBuf->getPrompt(204), saga); // the cached object is kept
    }
};

// Because the class declares Q_OBJECT in a .cpp, the moc output is included below it, where the
// full definition is already known.
MERIDANE_TEST_MAIN(TestLibraryLists)
#include "tst_librarylists.moc"
