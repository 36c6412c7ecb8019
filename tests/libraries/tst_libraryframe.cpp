// The library manager frame on its three kinds (bookmarks, contacts, places):
// content, folder and category choice, the folder and library commands, the
// context menus and the close. The contact and place windows are stood in
// for by a frame with a minimal details area.
#include "activewindow.h"
#include "libraryfixture.h"
#include "../journals/hostilefiles.h"
#include "testmain.h"

#include "app/kvwindowcounts.h"
#include "base/quotedtext.h"
#include "libraries/librarymanagerframe.h"
#include "libraries/windowbookmarks.h"
#include "libraries/windowcontacts.h"
#include "libraries/windowplaces.h"
#include "model/kvcategory.h"
#include "model/kvlibrary.h"
#include "widgets/chosenrow.h"
#include "widgets/deletedelsewhere.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QToolTip>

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
    bool refuses = false; // the database refuses the saves
    bool disabled = false;
    int saves = 0;

protected:
    QWidget *createDetailsArea() override { return new QLabel(QStringLiteral("details")); }
    PendingSave saveExistingChanges() override
    {
        if (!pending)
            return PendingSave::None;
        ++saves;
        if (refuses)
            return PendingSave::Refused;
        pending = false;
        return PendingSave::Done;
    }
    int shownItemId() const override { return shownId; }
    void clearDetails() override { shownId = -1; }
    void disableDetails(bool d) override { disabled = d; }
    bool loadDetails(int itemId) override
    {
        shownId = itemId;
        return true;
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
    // The window itself, as the writer opens it (not shown yet).
    static LibraryManagerFrame *makeManager(const QString &kind)
    {
        if (kind == QLatin1String("bookmark"))
            return new WindowBookmarks(nullptr, BD_NONE);
        if (kind == QLatin1String("contact"))
            return new WindowContacts(nullptr);
        return new WindowPlaces(nullptr);
    }
    LibraryManagerFrame *openManager(const QString &kind)
    {
        m_window = makeManager(kind);
        m_window->show();
        return m_window;
    }
    QTreeWidget *folders() const { return child<QTreeWidget>(m_window, "folderTree"); }
    QTreeWidget *items() const { return child<QTreeWidget>(m_window, "itemList"); }
    // The whole title: the box shows it cut to its width, whole in its tool
    // tip; without the invisible isolates around names.
    QString listTitle() const
    {
        const auto *group = child<QGroupBox>(m_window, "itemListGroup");
        return QuotedText::withoutIsolates(group->toolTip().isEmpty() ? group->title() : group->toolTip());
    }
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
        KvWindowCounts::countWindowContacts = 0;
        KvWindowCounts::countWindowPlaces = 0;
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

    // A folder command shows the folders anew, which saves the shown item's
    // changes first. Refused, the item stays shown with its changes, and
    // its folder current, in the tree as stored (the renamed folder too);
    // the next choice of a folder saves them.
    void aFolderCommandKeepsRefusedChanges()
    {
        QVERIFY(addItemLibrary(QStringLiteral("place")));
        auto *window = static_cast<StubLibraryWindow *>(open(QStringLiteral("place")));
        chooseFolder(10);
        items()->setCurrentItem(itemWithId(items(), 103, 3));
        QCOMPARE(window->shownId, 103);
        window->pending = true;
        window->refuses = true;
        GenericAnswer answer({QStringLiteral("Europa")});
        window->folderProperties();
        QVERIFY(answer.seen());
        QCOMPARE(window->saves, 1);
        QCOMPARE(itemWithId(folders(), 10)->text(0), QStringLiteral("Europa"));
        QCOMPARE(folders()->currentItem(), itemWithId(folders(), 10));
        QCOMPARE(window->currentFolderId(), 10);
        QCOMPARE(window->shownId, 103);
        QCOMPARE(items()->currentItem()->text(3), QStringLiteral("103"));

        window->refuses = false;
        chooseFolder(13);
        QCOMPARE(window->saves, 2);
        QVERIFY(!window->pending);
        QCOMPARE(window->currentFolderId(), 13);
        QCOMPARE(window->shownId, -1);
    }

    // Folder Properties whose change the database refuses (another program
    // holds the journal's write lock) come back with what the writer typed
    // and say why inside, not behind them in the window: OK once the lock is
    // gone stores it, Cancel leaves the folder as stored.
    void refusedFolderPropertiesComeBack_data()
    {
        QTest::addColumn<bool>("retried");
        QTest::newRow("OK again") << true;
        QTest::newRow("cancelled") << false;
    }
    void refusedFolderPropertiesComeBack()
    {
        QFETCH(bool, retried);
        QVERIFY(addItemLibrary(QStringLiteral("place")));
        LibraryManagerFrame *window = open(QStringLiteral("place"));
        chooseFolder(10);
        auto lock = std::make_unique<WriteLock>(m_cache->path());
        QVERIFY(lock->isHeld());
        QStringList barsInDialog;
        GenericAnswers answers({[](DialogGeneric *d) {
                                    d->setText1(QStringLiteral("Europa"));
                                    d->setText3(QStringLiteral("New world"));
                                    d->accept();
                                },
                                [&](DialogGeneric *d) {
                                    barsInDialog = NoticeBars::texts(d);
                                    lock.reset();
                                    retried ? d->accept() : d->reject();
                                }});
        window->folderProperties();
        QCOMPARE(answers.shown.size(), 2);
        QCOMPARE(answers.shown.at(1).mid(0, 2), QStringList({"Europa", "New world"}));
        checkRefusalTold(*m_seams, QStringLiteral("The folder 'Europe' could not be changed."));
        QCOMPARE(barsInDialog.size(), 1);
        QVERIFY(barsInDialog.first().startsWith(QLatin1String("The folder 'Europe' could not be changed.")));
        QVERIFY(NoticeBars::shown(window).isEmpty());
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT coll_name || '/' || coll_description FROM collection_place "
                                                   "WHERE coll_id = 10"))
                     .toString(),
                 retried ? QStringLiteral("Europa/New world") : QStringLiteral("Europe/Old world"));
        QCOMPARE(itemWithId(folders(), 10)->text(0), retried ? QStringLiteral("Europa") : QStringLiteral("Europe"));
    }

    // A new library or folder the database refuses comes back with what the
    // writer typed, the refusal told inside it: OK once the lock is gone
    // creates it, once; Cancel creates nothing.
    void refusedNewFolderComesBack_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("retried");
        QTest::addColumn<QString>("made");
        const QString folders = QStringLiteral("SELECT COUNT(*) FROM collection_place WHERE coll_name = 'Oceania'");
        const QString libraries = QStringLiteral("SELECT COUNT(*) FROM library_place WHERE lib_name = 'Oceania'");
        QTest::newRow("root folder, OK again") << "root" << true << folders;
        QTest::newRow("child folder, OK again") << "child" << true << folders;
        QTest::newRow("child folder, cancelled") << "child" << false << folders;
        QTest::newRow("library, OK again") << "library" << true << libraries;
        QTest::newRow("library, cancelled") << "library" << false << libraries;
    }
    void refusedNewFolderComesBack()
    {
        QFETCH(QString, command);
        QFETCH(bool, retried);
        QFETCH(QString, made);
        QVERIFY(addItemLibrary(QStringLiteral("place")));
        LibraryManagerFrame *window = open(QStringLiteral("place"));
        chooseFolder(10);
        auto lock = std::make_unique<WriteLock>(m_cache->path());
        QVERIFY(lock->isHeld());
        QStringList barsInDialog;
        GenericAnswers answers({[](DialogGeneric *d) {
                                    d->setText1(QStringLiteral("Oceania"));
                                    d->setText3(QStringLiteral("East"));
                                    d->accept();
                                },
                                [&](DialogGeneric *d) {
                                    barsInDialog = NoticeBars::texts(d);
                                    lock.reset();
                                    retried ? d->accept() : d->reject();
                                }});
        if (command == QLatin1String("root"))
            window->newRootFolder();
        else if (command == QLatin1String("child"))
            window->newChildFolder();
        else
            window->newLibrary();
        QCOMPARE(answers.shown.size(), 2);
        QCOMPARE(answers.shown.at(1).mid(0, 2), QStringList({"Oceania", "East"}));
        const QString said = command == QLatin1String("library")
                                 ? QStringLiteral("The library 'Oceania' could not be created.")
                                 : QStringLiteral("The folder 'Oceania' could not be created.");
        checkRefusalTold(*m_seams, said);
        QCOMPARE(barsInDialog.size(), 1);
        QVERIFY(barsInDialog.first().startsWith(said));
        QVERIFY(NoticeBars::shown(window).isEmpty());
        QCOMPARE(FreshCache::count(made), retried ? 1 : 0);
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

        // Another window renames "Asia" after this tree was filled: the
        // properties show the stored name, and OK untouched keeps it.
        chooseFolder(13);
        const QString orient = QStringLiteral("Orient");
        const bool renamed = kind == QLatin1String("bookmark")  ? gpBuf->renameBookmarkCollection(13, orient, QString())
                             : kind == QLatin1String("contact") ? gpBuf->renameContactCollection(13, orient, QString())
                                                                : gpBuf->renamePlaceCollection(13, orient, QString());
        QVERIFY(renamed);
        GenericAnswer untouched({});
        window->folderProperties();
        QVERIFY(untouched.seen());
        QCOMPARE(untouched.shownName, QStringLiteral("Orient"));
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT coll_name FROM collection_%1 WHERE coll_id = 13").arg(kind))
                     .toString(),
                 QStringLiteral("Orient"));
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

    // Two managers of a kind on one library. The second deletes the folder
    // "Asia" that the first has chosen (or the whole library) and makes a
    // new folder, which may take the deleted one's id. A command of the
    // first on what it chose then says that it went and changes nothing: the
    // newer folder is neither deleted, renamed nor given a folder or an
    // item, nor is the newer library. The first then shows what remains.
    //
    // The command reaches the first before it is activated again (a click
    // on its tool bar that the window system hands over before the
    // activation): the second stays the active window until the command is
    // done. Once activated, the first lets go of what went by itself
    // (aFolderDeletedElsewhereLeavesAsTheWriterMovesOn); closing the second
    // would activate the first at a moment of the platform's choosing.
    void aCommandOnWhatAnotherManagerDeleted_data()
    {
        addKindColumn();
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("libraryDeleted");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("reason");
        const QString folderGone = QStringLiteral("The folder \"Asia\" could not be %1.");
        const QString libraryGone = QStringLiteral("The library \"Travel\" could not be used.");
        for (const char *kind : {"bookmark", "contact", "place"}) {
            const QString k = QString::fromLatin1(kind);
            QTest::addRow("%s, Delete Folder", kind)
                << k << "delete folder" << false << folderGone.arg("deleted") << DeletedElsewhere::commandReason();
            QTest::addRow("%s, Folder Properties", kind)
                << k << "folder properties" << false << folderGone.arg("changed") << DeletedElsewhere::commandReason();
            QTest::addRow("%s, New Child Folder", kind)
                << k << "new child folder" << false << folderGone.arg("used") << DeletedElsewhere::commandReason();
            QTest::addRow("%s, New item", kind)
                << k << "new item" << false << QStringLiteral("The new %1 could not be stored.").arg(k)
                << "Its folder was deleted in another window, so nothing was stored.";
            QTest::addRow("%s, New Root Folder, its library deleted", kind)
                << k << "new root folder" << true << libraryGone << DeletedElsewhere::commandReason();
            QTest::addRow("%s, New item, its library deleted", kind)
                << k << "new item" << true << libraryGone << DeletedElsewhere::commandReason();
        }
    }
    void aCommandOnWhatAnotherManagerDeleted()
    {
        QFETCH(QString, kind);
        QFETCH(QString, command);
        QFETCH(bool, libraryDeleted);
        QFETCH(QString, said);
        QFETCH(QString, reason);
        QVERIFY(addItemLibrary(kind));
        LibraryManagerFrame *first = openManager(kind);
        QVERIFY(QTest::qWaitForWindowExposed(first));
        clickItem(folders(), itemWithId(folders(), 13)); // "Asia", the folder of the highest id
        QCOMPARE(first->currentFolderId(), 13);

        std::unique_ptr<LibraryManagerFrame> second(makeManager(kind));
        second->show();
        const auto closeSecond = qScopeGuard([&second] { second->close(); });
        QVERIFY(ActiveWindow::make(second.get()));
        if (libraryDeleted) {
            // From the delivered library, the second deletes "Travel", then
            // makes the library "Work" and opens it.
            {
                ChooserAnswer answer(1);
                second->openLibraryCommand();
            }
            {
                ChooserAnswer answer(2);
                m_seams->messageAnswers.enqueue(QMessageBox::Yes);
                second->deleteLibrary();
            }
            {
                GenericAnswer answer({QStringLiteral("Work")});
                second->newLibrary();
            }
            ChooserAnswer answer(
                FreshCache::scalar(QStringLiteral("SELECT lib_id FROM library_%1 WHERE lib_name = 'Work'").arg(kind))
                    .toInt());
            second->openLibraryCommand();
        } else {
            auto *secondFolders = child<QTreeWidget>(second.get(), "folderTree");
            clickItem(secondFolders, itemWithId(secondFolders, 13));
            m_seams->messageAnswers.enqueue(QMessageBox::Yes);
            second->deleteFolder();
        }
        {
            GenericAnswer answer({QStringLiteral("Africa")});
            second->newRootFolder();
        }
        // The second has the keyboard, and no activation is left to come
        // to the first before its command.
        QVERIFY(ActiveWindow::make(second.get()));
        QVERIFY(!first->isActiveWindow());
        QCOMPARE(
            FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM collection_%1 WHERE coll_name = 'Asia'").arg(kind)),
            0);
        const auto stored = [&kind] {
            return tableRows(QStringLiteral("SELECT coll_id, coll_name, coll_description, parent_id FROM "
                                            "collection_%1 ORDER BY coll_id")
                                 .arg(kind))
                   + tableRows(
                       QStringLiteral("SELECT coll_id, lib_id FROM collection2%1library ORDER BY coll_id").arg(kind))
                   + tableRows(QStringLiteral("SELECT lib_id, lib_name FROM library_%1 ORDER BY lib_id").arg(kind))
                   + tableRows(
                       QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(kind + QStringLiteral("2collection")));
        };
        const QStringList before = stored();
        m_seams->messages.clear();

        GenericAnswer never({QStringLiteral("Never")});
        m_seams->messageAnswers.enqueue(QMessageBox::Yes); // were the writer asked to delete
        if (command == QLatin1String("delete folder"))
            first->commandAction(LibraryCommand::DeleteFolder)->trigger();
        else if (command == QLatin1String("folder properties"))
            first->folderProperties();
        else if (command == QLatin1String("new child folder"))
            first->commandAction(LibraryCommand::NewChildFolder)->trigger();
        else if (command == QLatin1String("new root folder"))
            first->commandAction(LibraryCommand::NewRootFolder)->trigger();
        else
            first->commandAction(LibraryCommand::NewItem)->trigger();
        settle();
        QVERIFY(!first->isActiveWindow());

        QVERIFY(!never.seen());
        QCOMPARE(m_seams->messageTexts(), QStringList{said});
        QCOMPARE(m_seams->messages.first().informativeText, reason);
        QCOMPARE(m_seams->messages.first().icon, QMessageBox::Warning);
        QCOMPARE(m_seams->messages.first().title, QString::fromLatin1(kindOf(kind).baseTitle));
        QCOMPARE(stored(), before);
        if (libraryDeleted) {
            QVERIFY(!first->openLibrary());
            QCOMPARE(first->windowTitle(), QString::fromLatin1(kindOf(kind).baseTitle));
            QCOMPARE(folders()->topLevelItemCount(), 0);
        } else {
            QStringList shown = columnTexts(folders()).mid(1);
            shown.sort();
            QCOMPARE(shown, QStringList({"Africa", "Europe"}));
            QCOMPARE(first->currentFolderId(), 0);
        }
    }

    // Two managers of a kind on one library: the second deletes the item
    // "Lyon" that the first shows and makes a new item, which may take its
    // id. The first's Delete then says that "Lyon" went and deletes nothing:
    // not the newer item, whatever its name.
    void aDeleteOfWhatAnotherManagerDeleted_data()
    {
        addKindColumn();
        addKindRows();
    }
    void aDeleteOfWhatAnotherManagerDeleted()
    {
        QFETCH(QString, kind);
        QVERIFY(addItemLibrary(kind));
        LibraryManagerFrame *first = openManager(kind);
        QVERIFY(QTest::qWaitForWindowExposed(first));
        clickItem(items(), itemWithId(items(), 105, 3)); // "Lyon", the item of the highest id

        std::unique_ptr<LibraryManagerFrame> second(makeManager(kind));
        second->show();
        auto *secondItems = child<QTreeWidget>(second.get(), "itemList");
        secondItems->setCurrentItem(itemWithId(secondItems, 105, 3));
        m_seams->messageAnswers.enqueue(QMessageBox::Yes);
        second->commandAction(LibraryCommand::DeleteItem)->trigger();
        auto *secondFolders = child<QTreeWidget>(second.get(), "folderTree");
        secondFolders->setCurrentItem(itemWithId(secondFolders, 13));
        second->commandAction(LibraryCommand::NewItem)->trigger();
        second->close();
        second.reset();
        const QString table = kind == QLatin1String("bookmark")  ? QStringLiteral("bookmarks")
                              : kind == QLatin1String("contact") ? QStringLiteral("contacts")
                                                                 : QStringLiteral("places");
        const auto stored = [&] {
            return tableRows(QStringLiteral("SELECT %1_id FROM %2 ORDER BY 1").arg(kind, table))
                   + tableRows(
                       QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(kind + QStringLiteral("2collection")));
        };
        const QStringList before = stored();
        QCOMPARE(before.size(), 11); // 5 items, 6 links: "Lyon" went, one came
        m_seams->messages.clear();

        m_seams->messageAnswers.enqueue(QMessageBox::Yes); // were the writer asked
        first->commandAction(LibraryCommand::DeleteItem)->trigger();
        QCOMPARE(m_seams->messageTexts(),
                 QStringList{QStringLiteral("The %1 \"Lyon\" could not be deleted.").arg(kind)});
        QCOMPARE(m_seams->messages.first().informativeText, DeletedElsewhere::commandReason());
        QCOMPARE(stored(), before);
        QVERIFY(!shownItems().contains(QStringLiteral("Lyon")));
    }

    // Two managers of a kind on one library; the first lists "Asia" (13) or
    // "Europe" (10), and the second deletes "Asia". As the writer moves on in
    // the first (comes back to it, or clicks "Asia" with "Europe" chosen),
    // "Asia" leaves its tree and its list shows what remains, never an empty
    // list for "Asia"; a bar in the first names "Asia" where its list showed
    // it or the writer chose it. The click is taken before the first is
    // activated (the second keeps the keyboard meanwhile); the activation
    // that follows a click says nothing more.
    void aFolderDeletedElsewhereLeavesAsTheWriterMovesOn_data()
    {
        addKindColumn();
        QTest::addColumn<int>("chosenBefore");
        QTest::addColumn<bool>("clicked"); // else the first is activated
        QTest::addColumn<int>("chosenAfter");
        QTest::addColumn<bool>("told");
        for (const char *kind : {"bookmark", "contact", "place"}) {
            const QString k = QString::fromLatin1(kind);
            QTest::addRow("%s, back to the window listing it", kind) << k << 13 << false << 0 << true;
            QTest::addRow("%s, back to the window listing another", kind) << k << 10 << false << 10 << false;
            QTest::addRow("%s, its row clicked", kind) << k << 10 << true << 10 << true;
        }
    }
    void aFolderDeletedElsewhereLeavesAsTheWriterMovesOn()
    {
        QFETCH(QString, kind);
        QFETCH(int, chosenBefore);
        QFETCH(bool, clicked);
        QFETCH(int, chosenAfter);
        QFETCH(bool, told);
        QVERIFY(addItemLibrary(kind));
        LibraryManagerFrame *first = openManager(kind);
        QVERIFY(QTest::qWaitForWindowExposed(first));
        clickItem(folders(), itemWithId(folders(), chosenBefore));
        QCOMPARE(first->currentFolderId(), chosenBefore);

        std::unique_ptr<LibraryManagerFrame> second(makeManager(kind));
        second->show();
        QVERIFY(QTest::qWaitForWindowExposed(second.get()));
        QVERIFY(ActiveWindow::make(second.get()));
        auto *secondFolders = child<QTreeWidget>(second.get(), "folderTree");
        clickItem(secondFolders, itemWithId(secondFolders, 13));
        m_seams->messageAnswers.enqueue(QMessageBox::Yes);
        second->deleteFolder();
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM collection_%1 WHERE coll_id = 13").arg(kind)),
                 0);
        QVERIFY(itemWithId(folders(), 13)); // the first has not looked yet
        m_seams->messages.clear();
        // What the folder chosen afterwards holds now, as the second lists it.
        clickItem(secondFolders, itemWithId(secondFolders, chosenAfter));
        const QStringList listedAfter = columnTexts(child<QTreeWidget>(second.get(), "itemList"));
        QVERIFY(!listedAfter.isEmpty());
        const QStringList listedBefore = shownItems();

        if (clicked) {
            QVERIFY(!first->isActiveWindow());
            clickItem(folders(), itemWithId(folders(), 13));
            // Nothing is listed for the folder that went, not even for a moment.
            QCOMPARE(first->currentFolderId(), chosenBefore);
            QCOMPARE(shownItems(), listedBefore);
        } else {
            QVERIFY(ActiveWindow::make(first));
        }
        QTRY_VERIFY(!itemWithId(folders(), 13));
        QCOMPARE(first->currentFolderId(), chosenAfter);
        QCOMPARE(folders()->currentItem()->text(1).toInt(), chosenAfter);
        QCOMPARE(shownItems(), listedAfter);
        const QString said = QStringLiteral("The folder \"Asia\" could not be shown.");
        if (!told) {
            QVERIFY(m_seams->told(said).isEmpty());
            return;
        }
        QCOMPARE(m_seams->told(said).size(), 1);
        const Seams::MessageRequest bar = m_seams->told(said).first();
        QCOMPARE(bar.parent, first);
        QCOMPARE(bar.buttons, QMessageBox::NoButton); // a bar, which takes no key
        QCOMPARE(bar.informativeText, DeletedElsewhere::commandReason());
        QVERIFY(NoticeBars::textOf(first, QLatin1String(Notices::kSaveRefused)).startsWith(said));
        QVERIFY(m_seams->boxes().isEmpty());
        if (clicked) {
            // The activation that follows the click finds nothing more gone.
            QVERIFY(ActiveWindow::make(first));
            QCOMPARE(m_seams->told(said).size(), 1);
            QCOMPARE(first->currentFolderId(), chosenAfter);
            QCOMPARE(shownItems(), listedAfter);
        }
    }

    // A bookmark manager filtered by a category that the category manager
    // then deletes (a newer category may take its id) filters by nothing: at
    // its next redisplay it shows every bookmark of the folder again, with
    // the categories as they are now, and says nothing.
    void aFilterByACategoryDeletedElsewhereIsDropped()
    {
        QVERIFY(addItemLibrary(QStringLiteral("bookmark")));
        QVERIFY(exec("INSERT INTO cats (cat_id, cat_name, cat_desc, cat_image, cat_parent) "
                     "VALUES (9, 'Trips', '', '', 0)"));
        QVERIFY(exec("INSERT INTO bookmark2cat (cat_id, bookmark_id) VALUES (9, 104)"));
        LibraryManagerFrame *window = openManager(QStringLiteral("bookmark"));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *categories = child<QTreeWidget>(window, "categoryTree");
        auto *all = child<QCheckBox>(window, "allCategoriesBox");
        QTest::mouseClick(all, Qt::LeftButton, Qt::NoModifier, QPoint(6, all->height() / 2));
        QVERIFY(!all->isChecked());
        clickItem(categories, itemWithId(categories, 9));
        QCOMPARE(shownItems(), QStringList{"Kyoto"});

        // As the category manager does: "Trips" goes, and "Hiking" comes for "Eiffel".
        QVERIFY(gpBuf->deleteCategory(9));
        KvCategory *hiking = gpBuf->getCategory(gpBuf->createCategory(0, QStringLiteral("Hiking"), {}, {}));
        QVERIFY(hiking);
        const QList<KvCategory *> chosen{hiking};
        QVERIFY(gpBuf->saveBookmarkCategories(102, &chosen));

        clickItem(folders(), itemWithId(folders(), 13)); // "Asia": Eiffel and Kyoto
        QCOMPARE(shownItems(), QStringList({"Eiffel", "Kyoto"}));
        QCOMPARE(listTitle(), QStringLiteral("Bookmarks in the 'Asia' folder "));
        QVERIFY(all->isChecked());
        QVERIFY(!categories->isEnabled());
        const auto named = [categories](const char *name) {
            return categories->findItems(QLatin1String(name), Qt::MatchExactly | Qt::MatchRecursive).size();
        };
        QCOMPARE(named("Trips"), 0);
        QCOMPARE(named("Hiking"), 1);
        QVERIFY(m_seams->messages.isEmpty());
    }

    void namesShowAsWritten_data()
    {
        addKindColumn();
        addKindRows();
    }
    // An "&" in the name of a library, a folder or a category shows in the
    // list's title and the folder menu as written, not as a shortcut mark.
    void namesShowAsWritten()
    {
        QFETCH(QString, kind);
        QVERIFY(addItemLibrary(kind));
        QVERIFY(exec(QStringLiteral("UPDATE library_%1 SET lib_name = 'Tom & Jerry' WHERE lib_id = 2").arg(kind)));
        QVERIFY(exec(QStringLiteral("UPDATE collection_%1 SET coll_name = 'R&D' WHERE coll_id = 13").arg(kind)));
        QVERIFY(exec("UPDATE cats SET cat_name = 'Work & Play' WHERE cat_id = 3"));
        LibraryManagerFrame *window = open(kind);
        QVERIFY(shownWithShortcutMarks(listTitle()).contains(QStringLiteral("'Tom & Jerry'")));
        chooseFolder(13);
        QVERIFY(shownWithShortcutMarks(listTitle()).contains(QStringLiteral("'R&D'")));
        std::unique_ptr<QMenu> folderMenu = window->makeFolderMenu();
        QVERIFY(folderMenu);
        QCOMPARE(shownWithShortcutMarks(QuotedText::withoutIsolates(folderMenu->actions().first()->text())),
                 QStringLiteral("Options for 'R&D' "));
        child<QCheckBox>(window, "allCategoriesBox")->click();
        QTreeWidget *categories = child<QTreeWidget>(window, "categoryTree");
        categories->setCurrentItem(itemWithId(categories, 3));
        QVERIFY(shownWithShortcutMarks(listTitle()).endsWith(QStringLiteral("'Work & Play') ")));
    }

    // Names as long as an import may make them (a library, a folder, a
    // category) show shortened in the list's title and the folder menu, so
    // that the window stays within the screen; what is stored stays whole.
    void aLongNameKeepsTheWindowOnTheScreen_data()
    {
        addKindColumn();
        addKindRows();
    }
    void aLongNameKeepsTheWindowOnTheScreen()
    {
        QFETCH(QString, kind);
        QVERIFY(addItemLibrary(kind));
        // The width the window takes with ordinary names: the contact and
        // place forms alone are wider than the test screen.
        const int ordinaryWidth = openManager(kind)->sizeHint().width();
        delete m_window;

        const QString longName = longStoredText(QStringLiteral("Name "));
        QVERIFY(longName.size() > 40000);
        QVERIFY(execWith(QStringLiteral("UPDATE library_%1 SET lib_name = ? WHERE lib_id = 2").arg(kind), {longName}));
        QVERIFY(execWith(QStringLiteral("UPDATE collection_%1 SET coll_name = ? WHERE coll_id = 13").arg(kind),
                         {longName}));
        QVERIFY(execWith(QStringLiteral("UPDATE cats SET cat_name = ? WHERE cat_id = 1"), {longName}));
        m_cache->reopen();
        LibraryManagerFrame *window = openManager(kind);
        const int screenWidth = window->screen()->availableGeometry().width();
        const auto fits = [&] {
            QCoreApplication::processEvents();
            QVERIFY2(listTitle().startsWith(QLatin1String("All ")) || listTitle().contains(QLatin1String("Name 0123")),
                     qPrintable(listTitle().left(200)));
            QVERIFY2(window->minimumSizeHint().width() <= screenWidth && window->width() <= screenWidth,
                     qPrintable(QStringLiteral("%1 of %2").arg(window->minimumSizeHint().width()).arg(screenWidth)));
            QVERIFY2(window->sizeHint().width() <= qMax(screenWidth, ordinaryWidth),
                     qPrintable(QStringLiteral("%1 of %2").arg(window->sizeHint().width()).arg(screenWidth)));
        };
        fits(); // the whole library
        clickItem(folders(), itemWithId(folders(), 13));
        QCOMPARE(window->currentFolderId(), 13);
        fits();
        std::unique_ptr<QMenu> folderMenu = window->makeFolderMenu();
        QVERIFY(folderMenu);
        const QString heading = QuotedText::withoutIsolates(folderMenu->actions().first()->text());
        QVERIFY2(heading.startsWith(QStringLiteral("Options for 'Name 0123"))
                     && heading.endsWith(QStringLiteral("…' ")),
                 qPrintable(heading.left(200)));
        QVERIFY2(folderMenu->sizeHint().width() <= screenWidth,
                 qPrintable(QString::number(folderMenu->sizeHint().width())));
        QTest::mouseClick(child<QCheckBox>(window, "allCategoriesBox"), Qt::LeftButton);
        QTreeWidget *categories = child<QTreeWidget>(window, "categoryTree");
        categories->setCurrentItem(itemWithId(categories, 1));
        QVERIFY(listTitle().contains(QStringLiteral("Filtered")));
        fits();

        // The folder tree holds the whole name, and the database still does.
        QCOMPARE(itemWithId(folders(), 13)->text(0), longName);
        QCOMPARE(tableRows(QStringLiteral("SELECT lib_name FROM library_%1 WHERE lib_id = 2").arg(kind)),
                 QStringList{longName});
        QCOMPARE(tableRows(QStringLiteral("SELECT coll_name FROM collection_%1 WHERE coll_id = 13").arg(kind)),
                 QStringList{longName});
        QCOMPARE(tableRows(QStringLiteral("SELECT cat_name FROM cats WHERE cat_id = 1")), QStringList{longName});
    }

    // The list's title cut to its box's width shows whole in the box's tool
    // tip, as written: a library name that reads as markup naming a FIFO as
    // a picture shows as text, and the FIFO is never opened.
    void theCutTitlesToolTipShowsANameAsWritten()
    {
        HostileFiles::WatchedFifo fifo;
        QVERIFY(fifo.isValid());
        // A short name in the working folder: a name in a title is cut to 30 letters.
        QFile::remove(QStringLiteral("f.png"));
        QVERIFY(QFile::link(fifo.path(), QStringLiteral("f.png")));
        const auto removed = qScopeGuard([] { QFile::remove(QStringLiteral("f.png")); });
        QVERIFY(addItemLibrary(QStringLiteral("bookmark")));
        const QString name = QStringLiteral("<img src=f.png>");
        QVERIFY(execWith(QStringLiteral("UPDATE library_bookmark SET lib_name = ? WHERE lib_id = 2"), {name}));
        m_cache->reopen();
        openManager(QStringLiteral("bookmark"));
        auto *group = child<QGroupBox>(m_window, "itemListGroup");
        group->resize(60, group->height());
        QVERIFY(!group->toolTip().isEmpty());
        QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), group->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(group, &hover);
        const QString shown = QToolTip::text();
        QToolTip::hideText();
        QVERIFY2(!fifo.wasOpened(), "the FIFO was opened");
        QVERIFY2(shown.contains(QStringLiteral("&lt;img src=f.png&gt;")), qPrintable(shown));
    }

    // A folder the journal database refuses to store is reported with the
    // database's reason, and the dialog comes back with the name typed.
    void aRefusedNewFolderSaysWhy_data()
    {
        addKindColumn();
        addKindRows();
    }
    void aRefusedNewFolderSaysWhy()
    {
        QFETCH(QString, kind);
        QVERIFY(addItemLibrary(kind));
        QVERIFY(exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON collection_%1 BEGIN "
                                    "SELECT RAISE(ABORT, 'folders are kept as they are'); END")
                         .arg(kind)));
        LibraryManagerFrame *window = openManager(kind);
        const int before = FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM collection_%1").arg(kind));
        GenericAnswers answers({[](DialogGeneric *d) {
                                    d->setText1(QStringLiteral("Africa"));
                                    d->accept();
                                },
                                [](DialogGeneric *d) { d->reject(); }});
        window->newRootFolder();
        QCOMPARE(answers.shown.size(), 2); // back with the name, cancelled
        QCOMPARE(answers.shown.at(1).first(), QStringLiteral("Africa"));
        QCOMPARE(m_seams->messageTexts(), QStringList{"The folder 'Africa' could not be created."});
        const Seams::MessageRequest &said = m_seams->messages.first();
        QCOMPARE(said.icon, QMessageBox::Warning);
        QVERIFY2(said.informativeText.contains(QLatin1String("folders are kept as they are")),
                 qPrintable(said.informativeText));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM collection_%1").arg(kind)), before);
    }

    // A folder's Properties store what the writer changed in them; what
    // another window stored meanwhile stays, and a text both changed is
    // asked about.
    void folderPropertiesKeepAnotherWindowsChange_data()
    {
        addKindColumn();
        QTest::addColumn<bool>("nameToo");
        QTest::addColumn<int>("answer");
        const int none = QMessageBox::NoButton;
        QTest::newRow("bookmarks, description only") << "bookmark" << false << none;
        QTest::newRow("contacts, description only") << "contact" << false << none;
        QTest::newRow("places, description only") << "place" << false << none;
        QTest::newRow("bookmarks, name too, replace") << "bookmark" << true << int(QMessageBox::Yes);
        QTest::newRow("places, name too, keep theirs") << "place" << true << int(QMessageBox::No);
    }
    void folderPropertiesKeepAnotherWindowsChange()
    {
        QFETCH(QString, kind);
        QFETCH(bool, nameToo);
        QFETCH(int, answer);
        QVERIFY(addItemLibrary(kind));
        LibraryManagerFrame *window = openManager(kind);
        clickItem(folders(), itemWithId(folders(), 10));
        const auto theirs = [&kind] {
            const QString name = QStringLiteral("Europe (theirs)");
            const QString description = QStringLiteral("Old world");
            QVERIFY(kind == QLatin1String("bookmark")  ? gpBuf->renameBookmarkCollection(10, name, description)
                    : kind == QLatin1String("contact") ? gpBuf->renameContactCollection(10, name, description)
                                                       : gpBuf->renamePlaceCollection(10, name, description));
        };
        QList<QPair<QString, QString>> typed{{QStringLiteral("Folder Description: "), QStringLiteral(", and new")}};
        if (nameToo)
            typed.append({QStringLiteral("Folder Name:"), QStringLiteral(" (mine)")});
        if (answer != QMessageBox::NoButton)
            m_seams->messageAnswers.enqueue(QMessageBox::StandardButton(answer));
        const auto ok = typeIntoGeneric(theirs, typed);
        window->folderProperties();
        QVERIFY(ok->seen());
        QCOMPARE(m_seams->messages.size(), nameToo ? 1 : 0);
        if (nameToo) {
            // Named as the tree shows it, with both names.
            const QString asked = m_seams->messages.first().text;
            QVERIFY2(asked.contains(QLatin1String("\"Folder Name\" of the folder 'Europe'")), qPrintable(asked));
            QVERIFY2(asked.contains(QLatin1String("The other window stored: Europe (theirs)\n"
                                                  "This window holds: Europe (mine)\n")),
                     qPrintable(asked));
        }
        const QString name =
            answer == QMessageBox::Yes ? QStringLiteral("Europe (mine)") : QStringLiteral("Europe (theirs)");
        QCOMPARE(
            tableRows(
                QStringLiteral("SELECT coll_name, coll_description FROM collection_%1 WHERE coll_id = 10").arg(kind)),
            QStringList{name + QStringLiteral("|Old world, and new")});
        QCOMPARE(itemWithId(folders(), 10)->text(0), name);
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
            entries << QuotedText::withoutIsolates(a->text());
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

    void favoritesBoxListsAtOnce_data()
    {
        addKindColumn();
        addKindRows();
    }
    // Ticking "Display only favorite ..." lists the favourites of the folder
    // at once, and unticking it lists every item again; the item shown stays
    // chosen while it is listed, and its details go when it is not.
    void favoritesBoxListsAtOnce()
    {
        QFETCH(QString, kind);
        QVERIFY(addItemLibrary(kind));
        LibraryManagerFrame *window = openManager(kind);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const auto shownId = [window] {
            if (auto *bookmarks = qobject_cast<WindowBookmarks *>(window))
                return bookmarks->currentBookmarkId();
            if (auto *contacts = qobject_cast<WindowContacts *>(window))
                return contacts->currentContactId();
            return qobject_cast<WindowPlaces *>(window)->currentPlaceId();
        };
        const auto chosenId = [this] {
            const QTreeWidgetItem *row = ChosenRow::item(items());
            return row ? row->text(3).toInt() : -1;
        };
        auto *box = child<QCheckBox>(window, "favoritesOnlyBox");
        const QStringList all{"Alps", "Eiffel", "Eiffel", "Kyoto", "Louvre", "Lyon"};
        QCOMPARE(shownItems(), all);

        clickItem(items(), itemWithId(items(), 101, 3));
        QCOMPARE(shownId(), 101);
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(box->isChecked());
        QCOMPARE(shownItems(), QStringList{"Louvre"});
        QCOMPARE(chosenId(), 101);
        QCOMPARE(shownId(), 101);

        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(!box->isChecked());
        QCOMPARE(shownItems(), all);
        QCOMPARE(chosenId(), 101);
        QCOMPARE(shownId(), 101);

        // Within a folder, with an item shown that is no favourite.
        clickItem(folders(), itemWithId(folders(), 13));
        QCOMPARE(shownItems(), QStringList({"Eiffel", "Kyoto"}));
        clickItem(items(), itemWithId(items(), 104, 3));
        QCOMPARE(shownId(), 104);
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(shownItems(), QStringList());
        QCOMPARE(chosenId(), -1);
        QCOMPARE(shownId(), -1);
        QCOMPARE(folders()->currentItem(), itemWithId(folders(), 13));
        QVERIFY(m_seams->messages.isEmpty());
    }

    void nextWindowOpensTheLibraryChosenLast_data()
    {
        addKindColumn();
        addKindRows();
    }
    // The library the writer opened in the window closed last is the one the
    // next window of the kind opens, in the same run too; its close keeps it.
    void nextWindowOpensTheLibraryChosenLast()
    {
        QFETCH(QString, kind);
        QVERIFY(addItemLibrary(kind)); // "Travel" (2) opens at start
        const QString stored = QStringLiteral("SELECT value FROM startup WHERE field = '%1_library_id'").arg(kind);
        for (const int chosen : {1, 2}) {
            LibraryManagerFrame *window = openManager(kind);
            QVERIFY(window->openLibrary());
            QCOMPARE(window->openLibrary()->getId(), chosen == 1 ? 2 : 1);
            {
                ChooserAnswer answer(chosen);
                auto *button = withText<QToolButton>(window, QStringLiteral("Open \nLibrary"));
                QVERIFY(button);
                QTest::mouseClick(button, Qt::LeftButton);
                QVERIFY(answer.seen());
            }
            QCOMPARE(window->openLibrary()->getId(), chosen);
            QVERIFY(window->close());
            QTRY_VERIFY(!m_window);
            QCOMPARE(FreshCache::scalar(stored).toString(), QString::number(chosen));

            window = openManager(kind);
            QVERIFY(window->openLibrary());
            QCOMPARE(window->openLibrary()->getId(), chosen);
            QVERIFY(window->close());
            QTRY_VERIFY(!m_window);
            QCOMPARE(FreshCache::scalar(stored).toString(), QString::number(chosen));
        }
    }
};

MERIDANE_TEST_MAIN(TestLibraryFrame)
#include "tst_libraryframe.moc"
