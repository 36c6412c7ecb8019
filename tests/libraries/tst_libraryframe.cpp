// The library manager frame on its three kinds (bookmarks, contacts, places):
// content, folder and category choice, the folder and library commands, the
// context menus and the close. The contact and place windows are stood in
// for by a frame with a minimal details area.
#include "libraryfixture.h"
#include "testmain.h"

#include "app/kvwindowcounts.h"
#include "libraries/librarymanagerframe.h"
#include "libraries/windowbookmarks.h"
#include "model/kvlibrary.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>

using namespace LibraryFixture;

namespace {

// A frame with a details area that only records what the frame asks of it.
class StubLibraryWindow : public LibraryManagerFrame
{
public:
    explicit StubLibraryWindow(const LibraryFrameKind &kind)
        : LibraryManagerFrame(kind, false)
    {
        finishConstructor();
    }
    int shownId = -1;
    bool pending = false;
    bool disabled = false;
    int saves = 0;

protected:
    QWidget *createDetailsArea() override { return new QLabel(QStringLiteral("details")); }
    bool saveExistingChanges() override
    {
        if (!pending)
            return false;
        pending = false;
        ++saves;
        return true;
    }
    void clearDetails() override { shownId = -1; }
    void disableDetails(bool d) override { disabled = d; }
    bool loadDetails(int itemId) override
    {
        const bool saved = saveExistingChanges();
        shownId = itemId;
        return saved;
    }
    void newItem() override {}
    void deleteItem() override {}
};

// Library 2 "Travel" of the kind: folders 10 "Europe" > 11 "France" > 12
// "Paris" and 13 "Asia"; items 101 "Louvre" (Paris, favourite, category 3),
// 102 "Eiffel" (Paris and Asia), 103 "Alps" (Europe), 104 "Kyoto" (Asia,
// category 1), 105 "Lyon" (France).
bool addItemLibrary(const QString &kind)
{
    const auto sql = [&kind](const char *text) {
        return exec(QString::fromLatin1(text).replace(QLatin1String("@"), kind));
    };
    bool ok = sql("INSERT INTO library_@ (lib_id, lib_name, lib_description) VALUES (2, 'Travel', 'Trips')")
              && sql("INSERT INTO collection_@ (coll_id, parent_id, coll_name, coll_description, sequence) VALUES "
                     "(10, 0, 'Europe', 'Old world', 0), (11, 10, 'France', '', 0), (12, 11, 'Paris', '', 0), "
                     "(13, 0, 'Asia', '', 1)")
              && sql("INSERT INTO collection2@library (coll_id, lib_id) VALUES (10, 2), (13, 2)")
              && sql("INSERT INTO @2collection (@_id, collection_id) VALUES (101, 12), (102, 12), (102, 13), "
                     "(103, 10), (104, 13), (105, 11)")
              && sql("INSERT INTO @2cat (cat_id, @_id) VALUES (3, 101), (1, 104)");
    const QString items = QStringLiteral("(101, 'Louvre', 1), (102, 'Eiffel', 0), (103, 'Alps', 0), "
                                         "(104, 'Kyoto', 0), (105, 'Lyon', 0)");
    if (kind == QLatin1String("bookmark"))
        ok = ok && exec("INSERT INTO bookmarks (bookmark_id, url_name, favorite) VALUES " + items);
    else if (kind == QLatin1String("contact"))
        ok = ok && exec("INSERT INTO contacts (contact_id, first_name, favorite) VALUES " + items);
    else
        ok = ok && exec("INSERT INTO places (place_id, place_name, favorite) VALUES " + items);
    return ok && sql("UPDATE startup SET value = '2' WHERE field = '@_library_id'");
}

const LibraryFrameKind &kindOf(const QString &kind)
{
    return kind == QLatin1String("bookmark")  ? bookmarkFrameKind()
           : kind == QLatin1String("contact") ? contactFrameKind()
                                              : placeFrameKind();
}

} // namespace

class TestLibraryFrame : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshCache> m_cache;
    std::unique_ptr<SeamRecorder> m_seams;
    QPointer<LibraryManagerFrame> m_window;

    LibraryManagerFrame *open(const QString &kind)
    {
        if (kind == QLatin1String("bookmark"))
            m_window = new WindowBookmarks(nullptr, BD_NONE);
        else
            m_window = new StubLibraryWindow(kindOf(kind));
        m_window->show();
        return m_window;
    }
    QTreeWidget *folders() const { return child<QTreeWidget>(m_window, "folderTree"); }
    QTreeWidget *items() const { return child<QTreeWidget>(m_window, "itemList"); }
    QString listTitle() const { return child<QGroupBox>(m_window, "itemListGroup")->title(); }
    QStringList shownItems() const { return columnTexts(items()); }
    void chooseFolder(int id) { folders()->setCurrentItem(itemWithId(folders(), id)); }
    void addKindColumn() { QTest::addColumn<QString>("kind"); }
    void addKindRows()
    {
        QTest::newRow("bookmarks") << "bookmark";
        QTest::newRow("contacts") << "contact";
        QTest::newRow("places") << "place";
    }

private Q_SLOTS:
    void init()
    {
        m_cache = std::make_unique<FreshCache>();
        QVERIFY(m_cache->isReady());
        m_seams = std::make_unique<SeamRecorder>();
    }
    void cleanup()
    {
        if (m_window)
            m_window->close();
        delete m_window;
        m_seams.reset();
        m_cache.reset();
        KvWindowCounts::countWindowBookmarks = 0;
    }

    void opensTheStartupLibrary_data()
    {
        addKindColumn();
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("allTitle");
        QTest::newRow("bookmarks") << "bookmark"
                                   << "Bookmark Manager for library:  'Travel' "
                                   << "All Bookmarks in the 'Travel' library";
        QTest::newRow("contacts") << "contact"
                                  << "Contacts Manager for library:  'Travel' "
                                  << "All Contacts for the 'Travel' Library";
        QTest::newRow("places") << "place"
                                << "Place Manager for library:  'Travel' "
                                << "All Places for 'Travel' Library";
    }
    void opensTheStartupLibrary()
    {
        QFETCH(QString, kind);
        QFETCH(QString, title);
        QFETCH(QString, allTitle);
        QVERIFY(addItemLibrary(kind));
        LibraryManagerFrame *window = open(kind);
        QCOMPARE(window->windowTitle(), title);
        QCOMPARE(columnTexts(folders()).mid(1), QStringList({"Asia", "Europe"}));
        QCOMPARE(folders()->currentItem()->text(3), QStringLiteral("TOPFOLDER"));
        QCOMPARE(shownItems(), QStringList({"Alps", "Eiffel", "Eiffel", "Kyoto", "Louvre", "Lyon"}));
        QCOMPARE(listTitle(), allTitle);
        QVERIFY(child<QCheckBox>(window, "allCategoriesBox")->isChecked());
        QVERIFY(!child<QTreeWidget>(window, "categoryTree")->isEnabled());
        QCOMPARE(child<QTreeWidget>(window, "categoryTree")->currentItem()->text(0), QStringLiteral("All Categories"));
    }

    void opensEmptyWithoutALibrary_data()
    {
        addKindColumn();
        QTest::addColumn<QString>("title");
        QTest::newRow("bookmarks") << "bookmark"
                                   << "Bookmark Manager";
        QTest::newRow("contacts") << "contact"
                                  << "Contact Manager";
        QTest::newRow("places") << "place"
                                << "Manage Information about Places";
    }
    void opensEmptyWithoutALibrary()
    {
        QFETCH(QString, kind);
        QFETCH(QString, title);
        QVERIFY(exec(QStringLiteral("DELETE FROM startup WHERE field = '%1_library_id'").arg(kind)));
        LibraryManagerFrame *window = open(kind);
        QCOMPARE(window->windowTitle(), title);
        QCOMPARE(folders()->topLevelItemCount(), 0);
        QCOMPARE(items()->topLevelItemCount(), 0);
        // The folder commands need a library: no dialog comes up.
        GenericAnswer answer({QStringLiteral("Never")});
        window->newRootFolder();
        window->newChildFolder();
        window->folderProperties();
        window->deleteFolder();
        settle();
        QVERIFY(!answer.seen());
        QVERIFY(m_seams->messages.isEmpty());
    }

    void foldersAndCategoriesNarrowTheList_data()
    {
        addKindColumn();
        addKindRows();
    }
    void foldersAndCategoriesNarrowTheList()
    {
        QFETCH(QString, kind);
        QVERIFY(addItemLibrary(kind));
        LibraryManagerFrame *window = open(kind);
        chooseFolder(11);
        QCOMPARE(shownItems(), QStringList({"Eiffel", "Louvre", "Lyon"}));
        QVERIFY(listTitle().contains(QStringLiteral("'France'")));
        QCOMPARE(window->currentFolderId(), 11);

        // Unticking the box filters by the tree's current item, "All Categories".
        QCheckBox *all = child<QCheckBox>(window, "allCategoriesBox");
        QTreeWidget *categories = child<QTreeWidget>(window, "categoryTree");
        all->click();
        QVERIFY(categories->isEnabled());
        QCOMPARE(shownItems(), QStringList({"Eiffel", "Louvre", "Lyon"}));
        categories->setCurrentItem(itemWithId(categories, 3));
        QCOMPARE(shownItems(), QStringList{"Louvre"});
        QVERIFY(listTitle().endsWith(QStringLiteral("'Work') ")));
        all->click();
        QCOMPARE(window->currentCategoryId(), 0);
        QCOMPARE(shownItems().size(), 3);

        // The favourites box counts at the next redisplay.
        child<QCheckBox>(window, "favoritesOnlyBox")->setChecked(true);
        QCOMPARE(shownItems().size(), 3);
        chooseFolder(10);
        QCOMPARE(shownItems(), QStringList{"Louvre"});
    }

    // Choosing a folder saves the shown item's pending changes first.
    void folderChoiceSavesPendingChanges()
    {
        QVERIFY(addItemLibrary(QStringLiteral("contact")));
        auto *window = static_cast<StubLibraryWindow *>(open(QStringLiteral("contact")));
        items()->setCurrentItem(items()->topLevelItem(0));
        QCOMPARE(window->shownId, 103);
        window->pending = true;
        chooseFolder(13);
        QCOMPARE(window->saves, 1);
        QCOMPARE(window->shownId, -1);
        QVERIFY(window->disabled);
    }

    void newFolders_data()
    {
        addKindColumn();
        QTest::addColumn<QString>("rootTitle");
        QTest::newRow("bookmarks") << "bookmark"
                                   << "Create a New Root Folder ";
        QTest::newRow("contacts") << "contact"
                                  << "Create a New Root Folder";
        QTest::newRow("places") << "place"
                                << "Create a New Root Folder";
    }
    void newFolders()
    {
        QFETCH(QString, kind);
        QFETCH(QString, rootTitle);
        QVERIFY(addItemLibrary(kind));
        LibraryManagerFrame *window = open(kind);
        const QString count = QStringLiteral("SELECT COUNT(*) FROM collection_%1").arg(kind);
        const int before = FreshCache::count(count);
        {
            GenericAnswer answer({QStringLiteral("Africa"), QStringLiteral("South")});
            window->newRootFolder();
            QCOMPARE(answer.title, rootTitle);
        }
        QVERIFY(itemWithId(folders(), 14));
        QCOMPARE(itemWithId(folders(), 14)->text(2), QStringLiteral("0"));
        QCOMPARE(folders()->currentItem()->text(3), QStringLiteral("TOPFOLDER"));

        chooseFolder(12);
        {
            GenericAnswer answer({QStringLiteral("Louvre wing")});
            window->newChildFolder();
            QCOMPARE(answer.title, QStringLiteral("Create a New Child Folder of 'Paris' "));
        }
        QCOMPARE(itemWithId(folders(), 15)->parent()->text(0), QStringLiteral("Paris"));
        {
            GenericAnswer empty({QString(QLatin1String(""))});
            window->newRootFolder();
            GenericAnswer cancelled({QStringLiteral("Never")}, false);
            window->newChildFolder();
        }
        QCOMPARE(FreshCache::count(count), before + 2);
    }

    void folderProperties_data()
    {
        addKindColumn();
        addKindRows();
    }
    void folderProperties()
    {
        QFETCH(QString, kind);
        QVERIFY(addItemLibrary(kind));
        LibraryManagerFrame *window = open(kind);
        {
            GenericAnswer topItem({QStringLiteral("Never")});
            window->folderProperties();
            settle();
            QVERIFY(!topItem.seen());
        }
        chooseFolder(10);
        GenericAnswer answer({QStringLiteral("Europa"), QStringLiteral("New world")});
        window->folderProperties();
        QCOMPARE(answer.title, QStringLiteral("Folder Properties for 'Europe'"));
        QCOMPARE(answer.shownName, QStringLiteral("Europe"));
        QCOMPARE(answer.shownDescription, QStringLiteral("Old world"));
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT coll_name || '/' || coll_description FROM collection_%1 "
                                                   "WHERE coll_id = 10")
                                        .arg(kind))
                     .toString(),
                 QStringLiteral("Europa/New world"));
        QCOMPARE(itemWithId(folders(), 10)->text(0), QStringLiteral("Europa"));
        QCOMPARE(window->currentFolderId(), 0);
    }

    void deleteFolderSaysWhatGoesWithIt_data()
    {
        addKindColumn();
        QTest::addColumn<QString>("note");
        QTest::newRow("bookmarks") << "bookmark"
                                   << "It holds 2 folders and 4 bookmarks. ";
        QTest::newRow("contacts") << "contact"
                                  << "It holds 2 folders and 4 contacts. ";
        QTest::newRow("places") << "place"
                                << "It holds 2 folders and 4 places. ";
    }
    void deleteFolderSaysWhatGoesWithIt()
    {
        QFETCH(QString, kind);
        QFETCH(QString, note);
        QVERIFY(addItemLibrary(kind));
        LibraryManagerFrame *window = open(kind);
        // The top item stands for the library: nothing is asked, nothing goes.
        window->deleteFolder();
        QVERIFY(m_seams->messages.isEmpty());

        chooseFolder(10);
        m_seams->messageAnswers.enqueue(QMessageBox::No);
        window->deleteFolder();
        QCOMPARE(m_seams->messages.size(), 1);
        const Seams::MessageRequest question = m_seams->messages.first();
        QCOMPARE(question.text,
                 QStringLiteral("Are you sure that you want to delete the folder named : \n\n'Europe' \n"));
        QVERIFY(question.informativeText.endsWith(note));
        QVERIFY(question.informativeText.startsWith(
            QStringLiteral("Note that this will PERMANENTLY DELETE THIS FOLDER from the database and ALL OF ITS")));
        QVERIFY(itemWithId(folders(), 10));

        m_seams->messageAnswers.enqueue(QMessageBox::Yes);
        window->deleteFolder();
        QVERIFY(!itemWithId(folders(), 10));
        QCOMPARE(FreshCache::count(
                     QStringLiteral("SELECT COUNT(*) FROM collection_%1 WHERE coll_id IN (10, 11, 12)").arg(kind)),
                 0);
        // Eiffel went with its Paris folder, also out of Asia.
        QCOMPARE(shownItems(), QStringList{"Kyoto"});
    }

    // A folder clicked and unselected again with Ctrl stays current but is
    // not chosen: the folder minus and "Folder properties..." leave it. (The
    // tree opens with its top item chosen, so its focus makes no folder
    // current.)
    void folderCommandsLeaveAFolderNobodyChose_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("delete") << "delete";
        QTest::newRow("properties") << "properties";
    }
    void folderCommandsLeaveAFolderNobodyChose()
    {
        QFETCH(QString, command);
        QVERIFY(addItemLibrary(QStringLiteral("place")));
        LibraryManagerFrame *window = open(QStringLiteral("place"));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        chooseFolder(13);
        clickThenControlClick(folders(), folders()->currentIndex());
        QVERIFY(hasUnchosenCurrentRow(folders()));
        m_seams->messageAnswers.enqueue(QMessageBox::Yes);
        GenericAnswer answer({QStringLiteral("Renamed")});
        if (command == QLatin1String("delete"))
            window->deleteFolder();
        else
            window->folderProperties();
        settle();
        QVERIFY(!answer.seen());
        QVERIFY(m_seams->messages.isEmpty());
        QCOMPARE(
            FreshCache::scalar(QStringLiteral("SELECT coll_name FROM collection_place WHERE coll_id = 13")).toString(),
            QStringLiteral("Asia"));
        QVERIFY(itemWithId(folders(), 13));
    }

    // A delete the database refuses is reported and leaves the window as it was.
    void failedFolderDeleteChangesNothing()
    {
        QVERIFY(addItemLibrary(QStringLiteral("bookmark")));
        QVERIFY(exec("CREATE TRIGGER refuse BEFORE DELETE ON collection_bookmark "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        LibraryManagerFrame *window = open(QStringLiteral("bookmark"));
        chooseFolder(13);
        m_seams->messageAnswers.enqueue(QMessageBox::Yes);
        window->deleteFolder();
        QCOMPARE(m_seams->messages.size(), 2);
        QCOMPARE(m_seams->messages.last().icon, QMessageBox::Warning);
        QVERIFY(itemWithId(folders(), 13));
        QCOMPARE(window->currentFolderId(), 13);
    }

    void libraries_data()
    {
        addKindColumn();
        addKindRows();
    }
    // New library: stored, not opened. Open: any library. Delete: never the
    // open one, with what it holds; a window that had the deleted library
    // open drops it.
    void libraries()
    {
        QFETCH(QString, kind);
        QVERIFY(addItemLibrary(kind));
        LibraryManagerFrame *window = open(kind);
        {
            GenericAnswer answer({QStringLiteral("Spare"), QStringLiteral("Spare one")});
            window->newLibrary();
        }
        QCOMPARE(window->openLibrary()->getId(), 2);
        {
            ChooserAnswer answer(1);
            window->openLibraryCommand();
            QCOMPARE(answer.listedIds, QList<int>({1, 2, 3}));
        }
        QCOMPARE(window->openLibrary()->getId(), 1);
        QPointer<LibraryManagerFrame> other = m_window;
        m_window = nullptr;
        LibraryManagerFrame *second = open(kind); // opens library 2, stored at start
        {
            ChooserAnswer answer(2);
            m_seams->messageAnswers.enqueue(QMessageBox::Yes);
            other->deleteLibrary();
            QCOMPARE(answer.listedIds, QList<int>({2, 3}));
            QCOMPARE(answer.descriptionLabel, QStringLiteral("Choose one of the libraries in the list to delete"));
        }
        QCOMPARE(m_seams->messages.size(), 1);
        QVERIFY(m_seams->messages.first().text.endsWith(QStringLiteral("'Travel' \n\n")));
        QVERIFY(m_seams->messages.first().informativeText.endsWith(
            QStringLiteral("It holds 4 folders and 5 %1s. ").arg(kind)));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM library_%1 WHERE lib_id = 2").arg(kind)), 0);
        // The second window notices at its next command.
        GenericAnswer never({QStringLiteral("Never")});
        second->newRootFolder();
        settle();
        QVERIFY(!never.seen());
        QVERIFY(!second->openLibrary());
        QCOMPARE(folders()->topLevelItemCount(), 0);
        other->close();
    }

    void contextMenus()
    {
        QVERIFY(addItemLibrary(QStringLiteral("bookmark")));
        LibraryManagerFrame *window = open(QStringLiteral("bookmark"));
        items()->setCurrentItem(nullptr);
        QVERIFY(!window->makeItemListMenu());
        chooseFolder(13);
        std::unique_ptr<QMenu> folderMenu = window->makeFolderMenu();
        QVERIFY(folderMenu);
        QStringList entries;
        for (const QAction *a : folderMenu->actions())
            entries << a->text();
        QCOMPARE(entries, QStringList({"Options for 'Asia' ", "", "Add New Child Folder...", "Delete Folder...",
                                       "Folder Properties...", "", "New Root Folder..."}));
        items()->setCurrentItem(items()->topLevelItem(0));
        std::unique_ptr<QMenu> listMenu = window->makeItemListMenu();
        QCOMPARE(listMenu->title(), QStringLiteral("Bookmark List Menu"));
        QCOMPARE(listMenu->actions().at(2)->text(), QStringLiteral("New Bookmark..."));
    }

    // Closing stores the open library for the next window and, for a counted
    // window, lowers its counter once; a bookmark counter never falls below zero.
    void closeStoresTheLibraryAndCounts_data()
    {
        addKindColumn();
        QTest::addColumn<int>("counterAfter");
        QTest::addColumn<int>("counterBefore");
        QTest::newRow("bookmarks") << "bookmark" << 0 << 1;
        QTest::newRow("bookmarks, uncounted") << "bookmark" << 0 << 0;
        QTest::newRow("contacts") << "contact" << 0 << 1;
        // Nothing raises the contact and place counters: every close lowers them.
        QTest::newRow("places, only lowered") << "place" << -1 << 0;
    }
    void closeStoresTheLibraryAndCounts()
    {
        QFETCH(QString, kind);
        QFETCH(int, counterAfter);
        QFETCH(int, counterBefore);
        QVERIFY(addItemLibrary(kind));
        int *counter = kindOf(kind).openWindowCounter;
        *counter = counterBefore;
        LibraryManagerFrame *window = open(kind);
        {
            ChooserAnswer answer(1);
            window->openLibraryCommand();
        }
        window->close();
        QTRY_VERIFY(!m_window);
        QCOMPARE(gpBuf->getStartupValue(QStringLiteral("%1_library_id").arg(kind)), QStringLiteral("1"));
        QCOMPARE(*counter, counterAfter);
        *counter = 0;
    }
};

MERIDANE_TEST_MAIN(TestLibraryFrame)
#include "tst_libraryframe.moc"
