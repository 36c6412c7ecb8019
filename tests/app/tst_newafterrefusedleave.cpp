// A New command first leaves the item its window shows, storing the
// writer's changes. While that store is refused (by the window's own check,
// such as a number field that holds no number or a database name left
// empty, or by the database, held by another program), New makes nothing:
// no row is stored, no dialog of the command comes up, and the window stays
// on the item with the fields as typed and a bar that says why.
#include "../libraries/addressbookfixture.h"
#include "../records/recordwriter.h"
#include "../todos/todofixture.h"
#include "appfixture.h"
#include "dialoganswers.h"
#include "fixedclock.h"
#include "noticebars.h"
#include "seamrecorder.h"
#include "testmain.h"
#include "viewfocus.h"
#include "writelock.h"

#include "allwindows.h"
#include "app/dialogdbexternal.h"
#include "app/dialogdbmanager.h"
#include "app/journalfile.h"
#include "base/notices.h"
#include "libraries/windowbookmarks.h"
#include "libraries/windowcontacts.h"
#include "libraries/windowplaces.h"
#include "libraries/windowprompts.h"
#include "records/controllerinstances.h"
#include "records/listrctemplates.h"
#include "records/treefolderstemplates.h"
#include "records/viewinstances.h"
#include "records/windowmgrarchives.h"
#include "todos/windowmgrtodos.h"
#include "widgets/filtermodels.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTextEdit>

#include <functional>
#include <memory>

namespace {

QString fieldText(const QWidget *field)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(field))
        return line->text();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(field))
        return plain->toPlainText();
    if (const auto *rich = qobject_cast<const QTextEdit *>(field))
        return rich->toPlainText();
    return QStringLiteral("<no field>");
}

template<class Widget>
Widget *named(const QObject *parent, const char *name)
{
    return parent->findChild<Widget *>(QLatin1String(name));
}

// Types at the end of the field as the writer does once it is clicked into.
void typeInto(QWidget *field, const QString &text)
{
    QVERIFY(field);
    field->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(field->window()));
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, text);
}

// Replaces the field's whole text, as the writer does who selects it all first.
void retype(QWidget *field, const QString &text)
{
    QVERIFY(field);
    field->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(field->window()));
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// The window's shortcut, pressed where the writer's keys go.
void pressShortcut(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

// Alt and the menu's letter open the menu; Return runs its first entry,
// which the keys chose, as the writer who found the entry there does.
void pressFirstMenuEntry(QMainWindow *window, Qt::Key menuLetter, const QString &entry)
{
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window->windowHandle(), menuLetter, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget());
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu && menu->activeAction());
    QCOMPARE(QString(menu->activeAction()->text()).remove(QLatin1Char('&')), entry);
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

void trigger(QWidget *window, const QString &actionText)
{
    for (QAction *action : window->findChildren<QAction *>()) {
        if (action->text() == actionText) {
            action->trigger();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no action ") + actionText));
}

// How the store of the item shown is refused.
enum class RefusedBy {
    Window,   // its own check
    Database, // held by another program
};

// What a refused store says in the window's bar: the bar's key and the start
// of its text.
struct Told
{
    QString key;
    QString text;
};

// A window that shows an item, with what its New command makes.
struct ShownItem
{
    QPointer<QWidget> window;
    // Types changes the window stores as it leaves the item (Locked) or
    // refuses to store (OwnCheck); null where the window has no such check.
    std::function<void()> typeChanges;
    std::function<void()> typeRefusedChanges;
    QList<QPointer<QWidget>> fields; // hold what was typed
    Told toldLocked;
    Told toldRefused;
    std::function<void()> pressNew;
    std::function<int()> rows;    // of the table New stores into
    std::function<int()> shownId; // the item the window shows
    QString file;                 // the database the store writes to
    QSqlDatabase waiting;         // the program's connection to it
    // Fills in a dialog that New would bring up so that the item is made.
    std::function<void(QDialog *)> makeInDialog;
    std::vector<std::shared_ptr<void>> held; // what the window needs while it lives
};

} // namespace

Q_DECLARE_METATYPE(RefusedBy)

class TestNewAfterRefusedLeave : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshCache> m_cache;
    std::unique_ptr<SeamRecorder> m_seams;

    ShownItem onTheJournal() const
    {
        ShownItem s;
        s.file = m_cache->path();
        s.waiting = QSqlDatabase::database();
        return s;
    }

    // A template with a text "Note" and a whole number "Steps".
    static RcTemplate *walksTemplate()
    {
        return RecordFixture::makeTemplate(QStringLiteral("Walks"),
                                           {{RCE_STRING, QStringLiteral("Note"), QString()},
                                            {RCE_NUMBER, QStringLiteral("Steps"), QStringLiteral("RCN_INTEGER")}});
    }

    // A text typed into the record's note, and, refused, 12.5 into its whole number.
    static void typeIntoRecordForm(ShownItem &s, TodoTabRecord *form)
    {
        auto *note = RecordWriter::cellOf<QWidget>(form, QStringLiteral("Note"));
        auto *steps = RecordWriter::cellOf<QWidget>(form, QStringLiteral("Steps"));
        s.fields = {note, steps};
        s.typeChanges = [note] { typeInto(note, QStringLiteral("by the sea")); };
        s.typeRefusedChanges = [note, steps] {
            typeInto(note, QStringLiteral("by the sea"));
            retype(steps, QStringLiteral("12.5"));
        };
        s.toldRefused = {QStringLiteral("numberRefused"), QStringLiteral("Not a Number: the record was not saved.")};
    }

    ShownItem recordManager()
    {
        ShownItem s = onTheJournal();
        RcTemplate *walks = walksTemplate();
        RcTemplateInstance *record = walks ? RecordFixture::newRecord(walks, QStringLiteral("Monday")) : nullptr;
        if (!record)
            return s;
        auto window = std::make_shared<WindowMgrArchives>(nullptr, Qt::WindowFlags());
        s.held.push_back(window);
        WindowMgrArchives *manager = window.get();
        manager->resize(1000, 800);
        manager->show();
        if (!QTest::qWaitForWindowExposed(manager))
            return s;
        for (QTreeWidgetItemIterator it(manager->folderTree()); *it; ++it) {
            if (TreeFoldersTemplates::folderIdOf(*it) == RecordFixture::kMyTemplates)
                manager->folderTree()->setCurrentItem(*it);
        }
        for (int row = 0; row < manager->templateList()->count(); ++row) {
            if (manager->templateList()->item(row)->data(Qt::UserRole).toInt() == walks->getId())
                manager->templateList()->setCurrentRow(row);
        }
        clickRow(manager->recordsView(), manager->recordsProxy()->findIndexByInstanceId(record->getId()));
        if (manager->shownInstanceId() != record->getId())
            return s;
        s.window = manager;
        typeIntoRecordForm(s, manager->recordForm());
        s.toldLocked = {QLatin1String(Notices::kSaveRefused), QStringLiteral("The record could not be saved")};
        s.pressNew = [manager] { pressFirstMenuEntry(manager, Qt::Key_R, QStringLiteral("New Record...")); };
        s.rows = [] { return FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM rctemplate_instance")); };
        s.shownId = [manager] { return manager->shownInstanceId(); };
        return s;
    }

    // To-do 1 shown, with a record of its own in the Record tab.
    ShownItem todoManager(RefusedBy refusal)
    {
        ShownItem s = onTheJournal();
        s.held.push_back(std::make_shared<FixedClock>(TodoFixture::kNow));
        RcTemplate *walks = TodoFixture::makeTodos() ? walksTemplate() : nullptr;
        if (!walks)
            return s;
        auto window = std::make_shared<WindowMgrTodos>();
        s.held.push_back(window);
        WindowMgrTodos *manager = window.get();
        manager->show();
        if (!QTest::qWaitForWindowExposed(manager))
            return s;
        named<QToolButton>(manager, "allTodosButton")->click();
        clickRow(manager->todoList(), manager->proxy()->findIndexByTodoId(1));
        if (manager->currentTodoId() != 1 || !manager->attachNewRecord(walks->getId()))
            return s;
        s.window = manager;
        if (refusal == RefusedBy::Database) {
            auto *title = named<QLineEdit>(manager, "titleEdit");
            s.fields = {title};
            s.typeChanges = [title] { typeInto(title, QStringLiteral(" soon")); };
        } else {
            named<QTabWidget>(manager, "tabs")->setCurrentWidget(named<QWidget>(manager, "recordGroup"));
            typeIntoRecordForm(s, named<TodoTabRecord>(manager, "todoRecordForm"));
        }
        s.toldLocked = {QLatin1String(Notices::kSaveRefused), QStringLiteral("The To-Do could not be saved.")};
        s.pressNew = [manager] { pressShortcut(manager, Qt::Key_N, Qt::ControlModifier); };
        s.rows = [] { return FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM todos")); };
        s.shownId = [manager] { return manager->currentTodoId(); };
        return s;
    }

    // A bookmark, contact or place manager showing the item `itemId` of the
    // folder `folderId`, its notes typed into.
    template<class Window>
    ShownItem libraryManager(Window *window, int (Window::*shown)() const, int folderId, int itemId,
                             const QString &table, const QString &told)
    {
        ShownItem s = onTheJournal();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        s.held.push_back(std::shared_ptr<Window>(window));
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return s;
        auto *folders = named<QTreeWidget>(window, "folderTree");
        auto *items = named<QTreeWidget>(window, "itemList");
        LibraryFixture::clickItem(folders, LibraryFixture::itemWithId(folders, folderId));
        LibraryFixture::clickItem(items, LibraryFixture::itemWithId(items, itemId, 3));
        auto *notes = window->template findChild<QPlainTextEdit *>(QStringLiteral("notesEdit"));
        if (!notes)
            notes = named<QPlainTextEdit>(window, "descriptionEdit");
        s.window = window;
        s.fields = {notes};
        s.typeChanges = [notes] { typeInto(notes, QStringLiteral(" and more")); };
        s.toldLocked = {QLatin1String(Notices::kSaveRefused), told};
        s.pressNew = [window] { pressShortcut(window, Qt::Key_N, Qt::ControlModifier); };
        s.rows = [table] { return FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)); };
        s.shownId = [window, shown] { return (window->*shown)(); };
        return s;
    }

    ShownItem bookmarkManager()
    {
        if (!LibraryFixture::addBookmarkLibrary() || !LibraryFixture::openBookmarkLibraryAtStart(2))
            return {};
        return libraryManager(new WindowBookmarks(nullptr, BD_NONE), &WindowBookmarks::currentBookmarkId, 12, 101,
                              QStringLiteral("bookmarks"),
                              QStringLiteral("The bookmark 'Louvre' could not be stored."));
    }

    ShownItem contactManager()
    {
        if (!AddressBookFixture::addBookmarks() || !AddressBookFixture::addContacts())
            return {};
        return libraryManager(new WindowContacts(nullptr), &WindowContacts::currentContactId, 1, 101,
                              QStringLiteral("contacts"), QStringLiteral("The contact 'Ann Lee' could not be stored."));
    }

    ShownItem placeManager()
    {
        if (!AddressBookFixture::addBookmarks() || !AddressBookFixture::addPlaces())
            return {};
        return libraryManager(new WindowPlaces(nullptr), &WindowPlaces::currentPlaceId, 1, 101,
                              QStringLiteral("places"), QStringLiteral("The place 'Attic' could not be stored."));
    }

    ShownItem promptManager()
    {
        ShownItem s = onTheJournal();
        if (!LibraryFixture::addPromptLibrary() || !LibraryFixture::openPromptLibraryAtStart(2))
            return s;
        auto window = std::make_shared<WindowPrompts>(nullptr);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        s.held.push_back(window);
        WindowPrompts *manager = window.get();
        manager->show();
        if (!QTest::qWaitForWindowExposed(manager))
            return s;
        auto *prompts = named<QListWidget>(manager, "promptList");
        for (int row = 0; row < prompts->count(); ++row) {
            if (prompts->item(row)->data(Qt::UserRole).toInt() == 201)
                clickRow(prompts, prompts->model()->index(row, 0));
        }
        if (manager->currentPromptId() != 201)
            return s;
        auto *text = named<QTextEdit>(manager, "promptText");
        s.window = manager;
        s.fields = {text};
        s.typeChanges = [text] { typeInto(text, QStringLiteral(" at night")); };
        s.toldLocked = {QLatin1String(Notices::kSaveRefused),
                        QStringLiteral("The prompt 'Zebra story' could not be stored.")};
        s.pressNew = [manager] { pressShortcut(manager, Qt::Key_N, Qt::ControlModifier); };
        s.rows = [] { return FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM prompts")); };
        s.shownId = [manager] { return manager->currentPromptId(); };
        return s;
    }

    // The Database Manager of a fresh installation showing Ann's database
    // "Travel"; New is its copy or its addition of a database from a file.
    ShownItem databaseManager(const QString &command, RefusedBy refusal)
    {
        ShownItem s;
        m_cache.reset(); // a fresh installation of its own
        if (!AppFixture::freshInstall())
            return s;
        KvUser *ann = AppFixture::logInNewWriter(QStringLiteral("Ann"));
        if (!ann
            || !gpMaster->createDatabase(QStringLiteral("Travel"), QStringLiteral("trips"), ann->getDirPath(), 2, -1))
            return s;
        auto window = std::make_shared<DialogDbManager>(nullptr, 0);
        s.held.push_back(window);
        DialogDbManager *manager = window.get();
        manager->show();
        if (!QTest::qWaitForWindowExposed(manager))
            return s;
        auto *databases = named<QListWidget>(manager, "databaseList");
        const QList<QListWidgetItem *> travel = databases->findItems(QStringLiteral("Travel"), Qt::MatchExactly);
        if (travel.size() != 1)
            return s;
        clickRow(databases, databases->indexFromItem(travel.first()));
        auto *name = named<QLineEdit>(manager, "nameField");
        auto *description = named<QTextEdit>(manager, "descriptionField");
        s.window = manager;
        s.file = DataLocation::masterDbFile();
        s.waiting = MasterSql::db();
        if (refusal == RefusedBy::Database)
            s.fields = {description};
        else
            s.fields = {name};
        s.typeChanges = [description] { typeInto(description, QStringLiteral(" by train")); };
        s.typeRefusedChanges = [name] { retype(name, QString()); };
        s.toldLocked = {QLatin1String(Notices::kSaveRefused),
                        QStringLiteral("The changes to the database \"Travel\" could not be stored")};
        s.toldRefused = {QLatin1String(Notices::kSaveRefused), QStringLiteral("A database needs a name")};
        const QString action = command == QLatin1String("copy") ? QStringLiteral("Make a copy of the selected database")
                                                                : QStringLiteral("Add database from an external file");
        s.pressNew = [manager, action] { trigger(manager, action); };
        s.rows = [] { return AppFixture::masterValue(QStringLiteral("SELECT COUNT(*) FROM metadb")).toInt(); };
        s.shownId = [manager] {
            const KvDbInfo *chosen = manager->getChosenDatabase();
            return chosen ? chosen->getId() : -1;
        };
        // Made as the writer would: a copy named "Copied", or a journal file
        // from outside added as "Attic".
        const QString outside = TestEnvironment::newTempPath(QStringLiteral("attic.jdb"));
        if (!JournalFile::copy(TestDatabases::basicDatabaseFile(), outside, JournalFile::Overwrite::Never))
            return s;
        m_seams->fileAnswers << QStringList{outside};
        s.makeInDialog = [](QDialog *dialog) {
            if (auto *external = qobject_cast<DialogDbExternal *>(dialog)) {
                AppFixture::click(external, QStringLiteral("Select..."));
                named<QLineEdit>(external, "nameField")->setText(QStringLiteral("Attic"));
            } else if (auto *line = dialog->findChild<QLineEdit *>()) {
                line->setText(QStringLiteral("Copied"));
            }
            AppFixture::click(dialog, QStringLiteral("OK"));
        };
        return s;
    }

private Q_SLOTS:
    void initTestCase() { registerAllWindows(); }

    void init()
    {
        m_cache = std::make_unique<FreshCache>();
        QVERIFY(m_cache->isReady());
        m_seams = std::make_unique<SeamRecorder>();
    }

    void cleanup()
    {
        m_seams.reset();
        Seams::resetAll();
        m_cache.reset();
    }

    void newMakesNothingWhileTheShownItemCannotBeLeft_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<RefusedBy>("refusal");
        QTest::newRow("record manager, a whole number field holding 12.5") << "records" << RefusedBy::Window;
        QTest::newRow("record manager, journal held") << "records" << RefusedBy::Database;
        QTest::newRow("to-do manager, its record's whole number holding 12.5") << "todos" << RefusedBy::Window;
        QTest::newRow("to-do manager, journal held") << "todos" << RefusedBy::Database;
        QTest::newRow("bookmark manager, journal held") << "bookmarks" << RefusedBy::Database;
        QTest::newRow("contact manager, journal held") << "contacts" << RefusedBy::Database;
        QTest::newRow("place manager, journal held") << "places" << RefusedBy::Database;
        QTest::newRow("prompt manager, journal held") << "prompts" << RefusedBy::Database;
        QTest::newRow("Database Manager copy, name emptied") << "copy" << RefusedBy::Window;
        QTest::newRow("Database Manager copy, master database held") << "copy" << RefusedBy::Database;
        QTest::newRow("Database Manager add, name emptied") << "add" << RefusedBy::Window;
        QTest::newRow("Database Manager add, master database held") << "add" << RefusedBy::Database;
    }
    void newMakesNothingWhileTheShownItemCannotBeLeft()
    {
        QFETCH(QString, window);
        QFETCH(RefusedBy, refusal);
        ShownItem s;
        if (window == QLatin1String("records"))
            s = recordManager();
        else if (window == QLatin1String("todos"))
            s = todoManager(refusal);
        else if (window == QLatin1String("bookmarks"))
            s = bookmarkManager();
        else if (window == QLatin1String("contacts"))
            s = contactManager();
        else if (window == QLatin1String("places"))
            s = placeManager();
        else if (window == QLatin1String("prompts"))
            s = promptManager();
        else
            s = databaseManager(window, refusal);
        QVERIFY(s.window);
        const bool locked = refusal == RefusedBy::Database;
        const std::function<void()> type = locked ? s.typeChanges : s.typeRefusedChanges;
        QVERIFY(type);
        type();
        QStringList typed;
        for (const QPointer<QWidget> &field : std::as_const(s.fields)) {
            QVERIFY(field);
            typed << fieldText(field);
        }
        const int rowsBefore = s.rows();
        const int shownBefore = s.shownId();
        const Told told = locked ? s.toldLocked : s.toldRefused;
        m_seams->messages.clear();

        // A dialog of the command is answered as the writer who makes the item.
        DialogAnswers<QDialog> dialogs({[&s](QDialog *dialog) {
                                            if (s.makeInDialog)
                                                s.makeInDialog(dialog);
                                            if (dialog->isVisible())
                                                dialog->reject();
                                        },
                                        [](QDialog *dialog) { dialog->reject(); }});
        {
            std::unique_ptr<WriteLock> lock;
            if (locked) {
                lock = std::make_unique<WriteLock>(s.file, s.waiting);
                QVERIFY(lock->isHeld());
            }
            s.pressNew();
        }

        // Nothing was made, and nothing asked for it.
        QCOMPARE(s.rows(), rowsBefore);
        QCOMPARE(dialogs.shown(), 0);
        // The window stays on the item with what the writer typed, and its
        // bar says why; no box took the writer's keys.
        QVERIFY(s.window->isVisible());
        QCOMPARE(s.shownId(), shownBefore);
        QStringList now;
        for (const QPointer<QWidget> &field : std::as_const(s.fields))
            now << fieldText(field);
        QCOMPARE(now, typed);
        const QString bar = NoticeBars::textOf(s.window, told.key);
        QVERIFY2(bar.startsWith(told.text), qPrintable(bar));
        if (locked)
            QVERIFY2(bar.contains(QLatin1String("database is locked")), qPrintable(bar));
        for (qsizetype i = 0; i < m_seams->messages.size(); ++i)
            QVERIFY2(m_seams->isNotice(i), qPrintable(m_seams->messages.at(i).text));
    }
};

MERIDANE_TEST_MAIN(TestNewAfterRefusedLeave)
#include "tst_newafterrefusedleave.moc"
