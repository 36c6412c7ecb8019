// The bookmark picker: its texts by domain, the hand-back of the shown
// bookmark to the window that asked (each domain's slot), and the window
// counter, which only the bookmark manager moves.
#include "activewindow.h"
#include "libraryfixture.h"
#include "longvalues.h"
#include "testmain.h"

#include "app/kvwindowcounts.h"
#include "journals/windowjedit.h"
#include "journals/windowlinks.h"
#include "journals/windowmgrjournals.h"
#include "allwindows.h"
#include "libraries/windowbookmarks.h"
#include "model/kvbookmark.h"
#include "widgets/listbookmarks.h"

#include <QApplication>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace LibraryFixture;

// Windows that ask for a bookmark, under the class names the picker calls.
namespace asker {

// Shown, as a window that asks is: the picker hands nothing to a closed one.
class Recorder : public QWidget
{
    Q_OBJECT
public:
    Recorder() { show(); }
    QStringList received;
};

class WindowJEdit : public Recorder
{
    Q_OBJECT
public Q_SLOTS:
    void addBookmarkAssociation(KvBookmark *bookmark) { received << bookmark->getName(); }
};
class WindowPrompts : public Recorder
{
    Q_OBJECT
public Q_SLOTS:
    void addBookmark(KvBookmark *bookmark) { received << bookmark->getName(); }
};
class WindowContacts : public Recorder
{
    Q_OBJECT
public Q_SLOTS:
    void addBookmark(KvBookmark *bookmark) { received << bookmark->getName(); }
};
class WindowPlaces : public Recorder
{
    Q_OBJECT
public Q_SLOTS:
    void addBookmark(KvBookmark *bookmark) { received << bookmark->getName(); }
};
class WindowMgrArchives : public Recorder
{
    Q_OBJECT
public Q_SLOTS:
    void addBookmarkAssociation(KvBookmark *bookmark, int row)
    {
        received << QStringLiteral("%1@%2").arg(bookmark->getName()).arg(row);
    }
};
// The to-do manager offers no slot for a bookmark.
class WindowMgrTodos : public Recorder
{
    Q_OBJECT
};

inline std::unique_ptr<Recorder> make(const QString &className)
{
    if (className == QLatin1String("WindowJEdit"))
        return std::make_unique<WindowJEdit>();
    if (className == QLatin1String("WindowPrompts"))
        return std::make_unique<WindowPrompts>();
    if (className == QLatin1String("WindowContacts"))
        return std::make_unique<WindowContacts>();
    if (className == QLatin1String("WindowPlaces"))
        return std::make_unique<WindowPlaces>();
    if (className == QLatin1String("WindowMgrArchives"))
        return std::make_unique<WindowMgrArchives>();
    return std::make_unique<WindowMgrTodos>();
}

// A contact manager that shows no contact: it refuses the bookmark.
namespace declining {
class WindowContacts : public asker::Recorder
{
    Q_OBJECT
public Q_SLOTS:
    bool addBookmark(KvBookmark *) { return false; }
};
} // namespace declining

} // namespace asker

class TestBookmarkPicker : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshCache> m_cache;
    std::unique_ptr<SeamRecorder> m_seams;

    static void choose(WindowBookmarks *picker, int id)
    {
        QTreeWidget *items = child<QTreeWidget>(picker, "itemList");
        items->setCurrentItem(itemWithId(items, id, 3));
    }
    static QPushButton *insertButton(WindowBookmarks *picker) { return child<QPushButton>(picker, "insertButton"); }

private Q_SLOTS:
    void initTestCase() { registerAllWindows(); }
    void init()
    {
        m_cache = std::make_unique<FreshCache>();
        QVERIFY(m_cache->isReady());
        QVERIFY(addBookmarkLibrary());
        QVERIFY(openBookmarkLibraryAtStart(2));
        m_seams = std::make_unique<SeamRecorder>();
        KvWindowCounts::countWindowBookmarks = 0;
    }
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<LibraryManagerFrame *>(w) || qobject_cast<WindowJEdit *>(w))
                w->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_seams.reset();
        m_cache.reset();
    }

    void handsTheShownBookmarkBack_data()
    {
        QTest::addColumn<int>("domain");
        QTest::addColumn<QString>("askerClass");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("insertText");
        QTest::addColumn<QString>("received"); // empty: nothing handed, the picker stays
        QTest::newRow("entry") << int(BD_JOURNAL) << "WindowJEdit"
                               << "Select a Bookmark for a Journal Entry"
                               << "Add to Journal Entry"
                               << "Kyoto";
        QTest::newRow("prompt") << int(BD_PROMPT) << "WindowPrompts"
                                << "Select a Bookmark for a Prompt"
                                << "Add to Prompt Assocaition"
                                << "Kyoto";
        QTest::newRow("record") << int(BD_RECORD) << "WindowMgrArchives"
                                << "Select a Bookmark for a Record"
                                << "Add to Record Association"
                                << "Kyoto@7";
        QTest::newRow("contact") << int(BD_CONTACT) << "WindowContacts"
                                 << "Select a Bookmark for a Contact"
                                 << "Add to Contact Association"
                                 << "Kyoto";
        QTest::newRow("place") << int(BD_PLACE) << "WindowPlaces"
                               << "Select a Bookmark for a Place"
                               << "Add to Place Assocaition"
                               << "Kyoto";
        QTest::newRow("to-do record form") << int(BD_RECORD) << "WindowMgrTodos"
                                           << "Select a Bookmark for a Record"
                                           << "Add to Record Association"
                                           << "";
    }
    void handsTheShownBookmarkBack()
    {
        QFETCH(int, domain);
        QFETCH(QString, askerClass);
        QFETCH(QString, title);
        QFETCH(QString, insertText);
        QFETCH(QString, received);
        std::unique_ptr<asker::Recorder> owner = asker::make(askerClass);
        QVERIFY(exec("DELETE FROM startup WHERE field = 'bookmark_library_id'"));
        QPointer<WindowBookmarks> picker =
            qobject_cast<WindowBookmarks *>(WindowLinks::open(WindowLinks::Link::BookmarkPicker, owner.get(), domain));
        QVERIFY(picker);
        QCOMPARE(picker->windowTitle(), title); // no library open yet
        QCOMPARE(insertButton(picker)->text(), insertText);
        picker->setProperty("recordRow", 7);
        {
            ChooserAnswer answer(2);
            picker->openLibraryCommand();
        }
        QCOMPARE(picker->windowTitle(), QStringLiteral("Select a Bookmark from the library:  'Travel' "));
        QVERIFY(!insertButton(picker)->isEnabled());

        // A double-click only shows the bookmark.
        choose(picker, 104);
        QTreeWidget *items = child<QTreeWidget>(picker, "itemList");
        QTest::mouseDClick(items->viewport(), Qt::LeftButton, {},
                           items->visualItemRect(itemWithId(items, 104, 3)).center());
        QVERIFY(owner->received.isEmpty());
        QCOMPARE(child<QLineEdit>(picker, "selectedNameLine")->text(), QStringLiteral("Kyoto"));
        QVERIFY(insertButton(picker)->isEnabled());

        insertButton(picker)->click();
        QCOMPARE(owner->received.join(QLatin1Char(',')), received);
        QTRY_COMPARE(picker.isNull(), !received.isEmpty());
        QCOMPARE(KvWindowCounts::countWindowBookmarks, 0);
    }

    // The writer's last edit goes with the chosen bookmark.
    void handsBackTheEditedBookmark()
    {
        asker::WindowPlaces owner;
        auto *picker = qobject_cast<WindowBookmarks *>(
            WindowLinks::open(WindowLinks::Link::BookmarkPicker, &owner, int(BD_PLACE)));
        choose(picker, 105);
        QLineEdit *name = child<QLineEdit>(picker, "nameLine");
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Lyon by night"));
        insertButton(picker)->click();
        QCOMPARE(owner.received, QStringList{"Lyon by night"});
    }

    // A bookmark stored with a name of megabytes shows at once: the picker's
    // line of the chosen bookmark shows a screenful of it, the name field its
    // part; the whole name goes back, and stays stored as it was.
    void handsBackALongNameWhole()
    {
        const QString name = LongValues::text(QStringLiteral("Lyon "));
        QVERIFY(execWith(QStringLiteral("UPDATE bookmarks SET url_name = ? WHERE bookmark_id = 105"), {name}));
        asker::WindowPlaces owner;
        auto *picker = qobject_cast<WindowBookmarks *>(
            WindowLinks::open(WindowLinks::Link::BookmarkPicker, &owner, int(BD_PLACE)));
        QVERIFY(picker);
        choose(picker, 105);
        QCOMPARE(picker->currentBookmarkId(), 105);
        QCOMPARE(child<QLineEdit>(picker, "selectedNameLine")->text(), LongText::screenful(name));
        LongValues::checkShownInPart(child<QLineEdit>(picker, "nameLine"), name, QStringLiteral("Name"));
        insertButton(picker)->click();
        QCOMPARE(owner.received, QStringList{name});
        QVERIFY(m_seams->noBoxNorRefusal());
        QCOMPARE(
            FreshCache::scalar(QStringLiteral("SELECT url_name FROM bookmarks WHERE bookmark_id = 105")).toString(),
            name);
    }

    // Two pickers, opened from two contact windows, show one bookmark. The
    // first renames it and saves; the second's "Add to Contact Association"
    // stores the description typed there first, and leaves the name as the
    // first stored it.
    void aHandBackKeepsWhatAnotherPickerStored()
    {
        asker::WindowContacts firstOwner;
        asker::WindowContacts secondOwner;
        const auto openPicker = [](QWidget *owner) {
            auto *picker = qobject_cast<WindowBookmarks *>(
                WindowLinks::open(WindowLinks::Link::BookmarkPicker, owner, int(BD_CONTACT)));
            QTreeWidget *items = child<QTreeWidget>(picker, "itemList");
            clickItem(items, itemWithId(items, 105, 3));
            return picker;
        };
        WindowBookmarks *first = openPicker(&firstOwner);
        QPointer<WindowBookmarks> second = openPicker(&secondOwner);
        QCOMPARE(second->currentBookmarkId(), 105);

        typeAtEnd(child<QLineEdit>(first, "nameLine"), QStringLiteral(" by night"));
        QTest::mouseClick(child<QToolButton>(first, "saveButton"), Qt::LeftButton);
        const QString name = QStringLiteral("SELECT url_name FROM bookmarks WHERE bookmark_id = 105");
        QCOMPARE(FreshCache::scalar(name).toString(), QStringLiteral("Lyon by night"));

        typeAtEnd(child<QPlainTextEdit>(second, "descriptionEdit"), QStringLiteral("Silk and lights"));
        QTest::mouseClick(insertButton(second), Qt::LeftButton);
        QVERIFY(m_seams->messages.isEmpty());
        QCOMPARE(FreshCache::scalar(name).toString(), QStringLiteral("Lyon by night"));
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT url_description FROM bookmarks WHERE bookmark_id = 105"))
                     .toString(),
                 QStringLiteral("Silk and lights"));
        QCOMPARE(secondOwner.received, QStringList{"Lyon by night"});
        QTRY_VERIFY(!second);
    }

    // The save before the hand-back is refused (another program holds the
    // journal's write lock): the picker says why, hands nothing back and
    // stays open with the writer's typing; once the lock is gone the
    // hand-back stores it and hands the bookmark over.
    void aRefusedSaveKeepsThePickerOpen()
    {
        asker::WindowPlaces owner;
        QPointer<WindowBookmarks> picker = qobject_cast<WindowBookmarks *>(
            WindowLinks::open(WindowLinks::Link::BookmarkPicker, &owner, int(BD_PLACE)));
        QTreeWidget *items = child<QTreeWidget>(picker, "itemList");
        clickItem(items, itemWithId(items, 105, 3));
        QLineEdit *name = child<QLineEdit>(picker, "nameLine");
        typeAtEnd(name, QStringLiteral(" by night"));
        const QString stored = QStringLiteral("SELECT url_name FROM bookmarks WHERE bookmark_id = 105");
        {
            WriteLock lock(m_cache->path());
            QVERIFY(lock.isHeld());
            QTest::mouseClick(insertButton(picker), Qt::LeftButton);
            checkRefusalTold(*m_seams, QStringLiteral("The bookmark 'Lyon' could not be stored."));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(picker && picker->isVisible());
            QVERIFY(owner.received.isEmpty());
            QCOMPARE(name->text(), QStringLiteral("Lyon by night"));
            QCOMPARE(FreshCache::scalar(stored).toString(), QStringLiteral("Lyon"));
        }
        m_seams->messages.clear();
        QTest::mouseClick(insertButton(picker), Qt::LeftButton);
        QVERIFY(m_seams->messages.isEmpty());
        QCOMPARE(owner.received, QStringList{"Lyon by night"});
        QCOMPARE(FreshCache::scalar(stored).toString(), QStringLiteral("Lyon by night"));
        QTRY_VERIFY(!picker);
    }

    void askerThatHasClosedGetsNothing()
    {
        auto owner = std::make_unique<asker::WindowContacts>();
        QPointer<WindowBookmarks> picker = qobject_cast<WindowBookmarks *>(
            WindowLinks::open(WindowLinks::Link::BookmarkPicker, owner.get(), int(BD_CONTACT)));
        choose(picker, 101);
        owner.reset();
        insertButton(picker)->click();
        QCOMPARE(m_seams->messages.size(), 1);
        QVERIFY(picker);
    }

    // An asker that shows no item to take the bookmark refuses it: the
    // picker says so and stays open for another try.
    void anAskerThatRefusesKeepsThePickerOpen()
    {
        asker::declining::WindowContacts owner;
        QPointer<WindowBookmarks> picker = qobject_cast<WindowBookmarks *>(
            WindowLinks::open(WindowLinks::Link::BookmarkPicker, &owner, int(BD_CONTACT)));
        choose(picker, 101);
        insertButton(picker)->click();
        QCOMPARE(m_seams->messageTexts(), QStringList{"The bookmark was not added.\n\n"});
        QVERIFY(picker && picker->isVisible());
    }

    // The bookmark manager and the entry editor's picker on one library: one
    // deletes the folder "Asia"; as the writer moves on in the other (comes
    // back to it with "Asia" listed, or clicks "Asia" with "Europe" listed),
    // "Asia" leaves its tree, its list shows what remains, and a bar there
    // names "Asia". The click is taken before the other is activated (the
    // deleting window keeps the keyboard meanwhile); the activation that
    // follows a click says nothing more.
    void aFolderDeletedInTheOtherWindowLeavesIt_data()
    {
        QTest::addColumn<bool>("deletedInPicker");
        QTest::addColumn<bool>("clicked");
        for (const bool inPicker : {true, false}) {
            const char *where = inPicker ? "deleted in the picker" : "deleted in the manager";
            QTest::addRow("%s, back to the other", where) << inPicker << false;
            QTest::addRow("%s, clicked in the other", where) << inPicker << true;
        }
    }
    void aFolderDeletedInTheOtherWindowLeavesIt()
    {
        QFETCH(bool, deletedInPicker);
        QFETCH(bool, clicked);
        asker::WindowJEdit owner;
        QPointer<QWidget> manager = WindowLinks::open(WindowLinks::Link::BookmarkManager, nullptr);
        QPointer<QWidget> picker = WindowLinks::open(WindowLinks::Link::BookmarkPicker, &owner, int(BD_JOURNAL));
        QVERIFY(manager && picker);
        auto *deleting = qobject_cast<LibraryManagerFrame *>(deletedInPicker ? picker : manager);
        auto *other = qobject_cast<LibraryManagerFrame *>(deletedInPicker ? manager : picker);
        QVERIFY(QTest::qWaitForWindowExposed(deleting) && QTest::qWaitForWindowExposed(other));
        QTreeWidget *otherFolders = child<QTreeWidget>(other, "folderTree");
        clickItem(otherFolders, itemWithId(otherFolders, clicked ? 10 : 13));
        QTreeWidget *deletingFolders = child<QTreeWidget>(deleting, "folderTree");
        QVERIFY(ActiveWindow::make(deleting));
        clickItem(deletingFolders, itemWithId(deletingFolders, 13));
        m_seams->messageAnswers.enqueue(QMessageBox::Yes);
        deleting->deleteFolder();
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM collection_bookmark WHERE coll_id = 13")), 0);
        // What the folder chosen afterwards holds now, as the deleting window lists it.
        clickItem(deletingFolders, itemWithId(deletingFolders, clicked ? 10 : 0));
        const QStringList listedAfter = columnTexts(child<QTreeWidget>(deleting, "itemList"));
        QVERIFY(!listedAfter.isEmpty());
        m_seams->messages.clear();

        if (clicked) {
            QVERIFY(!other->isActiveWindow());
            clickItem(otherFolders, itemWithId(otherFolders, 13));
        } else {
            QVERIFY(ActiveWindow::make(other));
        }
        QTRY_VERIFY(!itemWithId(otherFolders, 13));
        QCOMPARE(other->currentFolderId(), clicked ? 10 : 0);
        QCOMPARE(columnTexts(child<QTreeWidget>(other, "itemList")), listedAfter);
        const QString said = QStringLiteral("The folder \"Asia\" could not be shown.");
        QCOMPARE(m_seams->told(said).size(), 1);
        QCOMPARE(m_seams->told(said).first().parent, other);
        QVERIFY(NoticeBars::textOf(other, QLatin1String(Notices::kSaveRefused)).startsWith(said));
        QVERIFY(m_seams->boxes().isEmpty());
        if (clicked) {
            // The activation that follows the click finds nothing more gone.
            QVERIFY(ActiveWindow::make(other));
            QCOMPARE(m_seams->told(said).size(), 1);
            QCOMPARE(other->currentFolderId(), 10);
            QCOMPARE(columnTexts(child<QTreeWidget>(other, "itemList")), listedAfter);
        }
    }

    // The manager moves the counter when it closes; pickers never do.
    void onlyTheManagerMovesTheCounter()
    {
        asker::WindowJEdit owner;
        QPointer<QWidget> picker = WindowLinks::open(WindowLinks::Link::BookmarkPicker, &owner, int(BD_JOURNAL));
        QPointer<QWidget> manager = WindowLinks::open(WindowLinks::Link::BookmarkManager, nullptr);
        QVERIFY(picker && manager);
        KvWindowCounts::countWindowBookmarks = 1; // as the journal manager counts it
        picker->close();
        QCOMPARE(KvWindowCounts::countWindowBookmarks, 1);
        manager->close();
        QCOMPARE(KvWindowCounts::countWindowBookmarks, 0);
        QVERIFY(!WindowLinks::open(WindowLinks::Link::BookmarkPicker, &owner, int(BD_NONE)));
    }

    // The journal manager's Bookmarks command opens one manager and then
    // brings it forward; a closed manager lets it open a fresh one.
    void journalManagerOpensOneBookmarkManager()
    {
        auto *journals = new WindowMgrJournals(nullptr, false);
        const auto managers = [] {
            QList<WindowBookmarks *> open;
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *b = qobject_cast<WindowBookmarks *>(w); b && b->isVisible())
                    open << b;
            }
            return open;
        };
        journals->showBookmarkMgr();
        journals->showBookmarkMgr();
        QCOMPARE(managers().size(), 1);
        QCOMPARE(managers().first()->domain(), BD_NONE);
        QCOMPARE(KvWindowCounts::countWindowBookmarks, 1);
        managers().first()->close();
        QCOMPARE(KvWindowCounts::countWindowBookmarks, 0);
        journals->showBookmarkMgr();
        QCOMPARE(managers().size(), 1);
        journals->hide();
        journals->deleteLater();
    }

    // The entry editor's bookmark list opens a picker through the registry,
    // and the chosen bookmark lands in that list.
    void entryEditorReceivesTheBookmark()
    {
        WindowJEdit *editor = WindowJEdit::openEditor(0, nullptr);
        QVERIFY(editor);
        ListBookmarks *list = editor->findChild<ListBookmarks *>();
        QVERIFY(list);
        list->selectBookmark();
        WindowBookmarks *picker = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *b = qobject_cast<WindowBookmarks *>(w); b && b->isVisible())
                picker = b;
        }
        QVERIFY(picker);
        QCOMPARE(picker->domain(), BD_JOURNAL);
        choose(picker, 101);
        insertButton(picker)->click();
        QCOMPARE(listTexts(list), QStringList{"Louvre"});
        QVERIFY(list->isModified());
        editor->setEditorModified(false);
    }
};

MERIDANE_TEST_MAIN(TestBookmarkPicker)
#include "tst_bookmarkpicker.moc"
