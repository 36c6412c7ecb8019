// A store that the database refuses once its wait for a lock is over (another
// program holds the database) is told in a bar of the window or dialog where
// the writer works, never in a box: the writer typed on while the database
// waited, and a box would take those keys. The window keeps the writer's
// changes, their typing goes on into the field while the bar shows, and once
// the database is free the next store works and the bar goes. A dialog that
// a refused store brings back with the writer's texts shows the refusal
// inside itself, not behind it in the window.
#include "../journals/managerfixture.h"
#include "../libraries/libraryfixture.h"
#include "../records/recordwriter.h"
#include "../todos/todofixture.h"
#include "appfixture.h"
#include "dialoganswers.h"
#include "fixedclock.h"
#include "noticebars.h"
#include "testmain.h"

#include "app/dialogdbmanager.h"
#include "base/notices.h"
#include "journals/dialogtreecategories.h"
#include "journals/viewjournals.h"
#include "journals/windowmgrjournals.h"
#include "libraries/windowbookmarks.h"
#include "records/controllerinstances.h"
#include "records/listrctemplates.h"
#include "records/treefolderstemplates.h"
#include "records/viewinstances.h"
#include "records/windowmgrarchives.h"
#include "todos/viewtodos.h"
#include "todos/windowmgrtodos.h"
#include "todos/todolistmodel.h"
#include "widgets/dialogpreferences.h"
#include "widgets/filtermodels.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include <functional>
#include <memory>

using namespace LibraryFixture;

namespace {

QString fieldText(const QWidget *field)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(field))
        return line->text();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(field))
        return plain->toPlainText();
    if (const auto *rich = qobject_cast<const QTextEdit *>(field))
        return rich->toPlainText();
    return QString();
}

// The window or dialog the writer works in, with what the store concerns.
struct Refusable
{
    QPointer<QWidget> window;
    QPointer<QWidget> field;                 // holds the writer's typing
    QString file;                            // the database the store writes to
    QSqlDatabase waiting;                    // the program's connection to it
    std::function<void()> store;             // the store, as the window makes it
    std::function<QString()> stored;         // what the database holds of the field
    std::vector<std::shared_ptr<void>> held; // what the window needs while it lives
};

// The bar of a refused store in the window of `where`, as the writer sees it.
NoticeBar *refusalBar(QWidget *where)
{
    return NoticeBars::find(where, QLatin1String(Notices::kSaveRefused));
}

// Gives the field the keyboard as the writer's click into it does, and types
// the text through the keyboard: to whatever widget has the focus then.
void typeOnInto(QWidget *field, const QString &text)
{
    QWidget *window = field->window();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    field->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), field);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), text);
}

template<class Widget>
Widget *named(const QWidget *window, const char *name)
{
    return window->findChild<Widget *>(QLatin1String(name));
}

} // namespace

class TestRefusalBars : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshCache> m_cache;

    // ---- The windows of the table ----

    // A window whose stores go to the open journal.
    Refusable onTheJournal() const
    {
        Refusable r;
        r.file = m_cache->path();
        r.waiting = QSqlDatabase::database();
        return r;
    }

    Refusable libraryManager()
    {
        Refusable r = onTheJournal();
        if (!addBookmarkLibrary() || !openBookmarkLibraryAtStart(2))
            return r;
        auto *window = new WindowBookmarks(nullptr, BD_NONE);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        r.held.push_back(std::shared_ptr<QWidget>(window));
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return r;
        auto *folders = named<QTreeWidget>(window, "folderTree");
        auto *items = named<QTreeWidget>(window, "itemList");
        clickItem(folders, itemWithId(folders, 12));
        clickItem(items, itemWithId(items, 101, 3));
        r.window = window;
        r.field = named<QWidget>(window, "descriptionEdit");
        // The automatic save of the item shown as the writer moves on to another.
        r.store = [items] { clickItem(items, itemWithId(items, 102, 3)); };
        r.stored = [] {
            return FreshCache::scalar(QStringLiteral("SELECT url_description FROM bookmarks WHERE bookmark_id = 101"))
                .toString();
        };
        return r;
    }

    Refusable todoManager()
    {
        Refusable r = onTheJournal();
        r.held.push_back(std::make_shared<FixedClock>(TodoFixture::kNow));
        if (!TodoFixture::makeTodos())
            return r;
        auto window = std::make_shared<WindowMgrTodos>();
        r.held.push_back(window);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return r;
        named<QToolButton>(window.get(), "allTodosButton")->click();
        WindowMgrTodos *manager = window.get();
        const auto clickTodo = [manager](int id) {
            clickRow(manager->todoList(), manager->proxy()->findIndexByTodoId(id));
        };
        clickTodo(1);
        r.window = manager;
        r.field = named<QLineEdit>(manager, "titleEdit");
        r.store = [clickTodo] { clickTodo(3); };
        r.stored = [] {
            return FreshCache::scalar(QStringLiteral("SELECT title FROM todos WHERE todo_id = 1")).toString();
        };
        return r;
    }

    Refusable recordForm()
    {
        Refusable r = onTheJournal();
        RcTemplate *plan =
            RecordFixture::makeTemplate(QStringLiteral("Plan"), {{RCE_STRING, QStringLiteral("Step"), QString()}});
        RcTemplateInstance *record = plan ? RecordFixture::newRecord(plan, QStringLiteral("first")) : nullptr;
        if (!record)
            return r;
        auto window = std::make_shared<WindowMgrArchives>(nullptr, Qt::WindowFlags());
        r.held.push_back(window);
        WindowMgrArchives *manager = window.get();
        manager->resize(1000, 800);
        manager->show();
        if (!QTest::qWaitForWindowExposed(manager))
            return r;
        for (QTreeWidgetItemIterator it(manager->folderTree()); *it; ++it) {
            if (TreeFoldersTemplates::folderIdOf(*it) == RecordFixture::kMyTemplates)
                manager->folderTree()->setCurrentItem(*it);
        }
        for (int row = 0; row < manager->templateList()->count(); ++row) {
            if (manager->templateList()->item(row)->data(Qt::UserRole).toInt() == plan->getId())
                manager->templateList()->setCurrentRow(row);
        }
        clickRow(manager->recordsView(), manager->recordsProxy()->findIndexByInstanceId(record->getId()));
        if (manager->shownInstanceId() != record->getId())
            return r;
        TodoTabRecord *form = manager->recordForm();
        r.window = manager;
        r.field = RecordWriter::cellOf<QWidget>(form, QStringLiteral("Record Notes"));
        r.store = [form] { QTest::mouseClick(form->saveButton(), Qt::LeftButton); };
        const int id = record->getId();
        r.stored = [id] {
            return RecordFixture::text(QStringLiteral("SELECT notes FROM rctemplate_instance WHERE tiid = ?"), {id});
        };
        return r;
    }

    Refusable preferences()
    {
        Refusable r = onTheJournal();
        auto owner = std::make_shared<QWidget>();
        r.held.push_back(owner);
        auto *shown = new DialogPreferences(owner.get()); // the owner's
        shown->show();
        if (!QTest::qWaitForWindowExposed(shown))
            return r;
        r.window = shown;
        r.field = named<QLineEdit>(shown, "todoOrder");
        // The values of the page shown are stored as the writer chooses another page.
        r.store = [shown] {
            auto *pages = shown->findChild<QListWidget *>();
            const int other = pages->currentRow() == 0 ? 1 : 0;
            QTest::mouseClick(pages->viewport(), Qt::LeftButton, Qt::NoModifier,
                              pages->visualItemRect(pages->item(other)).center());
        };
        r.stored = [] {
            return FreshCache::scalar(QStringLiteral("SELECT value FROM startup WHERE field = 'todo_order'"))
                .toString();
        };
        return r;
    }

    Refusable databaseManager()
    {
        Refusable r;
        m_cache.reset(); // a fresh installation of its own
        if (!AppFixture::freshInstall())
            return r;
        KvUser *ann = AppFixture::logInNewWriter(QStringLiteral("Ann"));
        if (!ann
            || !gpMaster->createDatabase(QStringLiteral("Travel"), QStringLiteral("trips"), ann->getDirPath(), 2, -1))
            return r;
        auto window = std::make_shared<DialogDbManager>(nullptr, 0);
        r.held.push_back(window);
        DialogDbManager *manager = window.get();
        manager->show();
        if (!QTest::qWaitForWindowExposed(manager))
            return r;
        auto *databases = named<QListWidget>(manager, "databaseList");
        const auto clickEntry = [databases](const QString &name) {
            const QList<QListWidgetItem *> found = databases->findItems(name, Qt::MatchExactly);
            QVERIFY2(found.size() == 1, qPrintable(name));
            clickRow(databases, databases->indexFromItem(found.first()));
        };
        clickEntry(QStringLiteral("Travel"));
        r.window = manager;
        r.field = named<QTextEdit>(manager, "descriptionField");
        r.file = DataLocation::masterDbFile();
        r.waiting = MasterSql::db();
        // The edits of the database shown are stored as the writer chooses
        // another; the choice alternates, so that each store leaves the
        // database typed into.
        r.store = [clickEntry, databases] {
            clickEntry(databases->currentItem()->text() == QLatin1String("Travel") ? QStringLiteral("Database for Ann")
                                                                                   : QStringLiteral("Travel"));
        };
        r.stored = [] {
            return AppFixture::masterValue(QStringLiteral("SELECT description FROM metadb WHERE name = 'Travel'"))
                .toString();
        };
        return r;
    }

    // The journal manager with one entry, chosen.
    Refusable journalManager()
    {
        Refusable r = onTheJournal();
        if (!ManagerFixture::insertEntry({1, "2009-03-05 10:00:00", "Walk by the sea", 5, {}, {}, "", "<p>x</p>"}))
            return r;
        auto window = std::make_shared<WindowMgrJournals>(nullptr, false);
        r.held.push_back(window);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return r;
        clickRow(window->entryList(), ManagerFixture::rowOf(window.get(), QStringLiteral("Walk by the sea")));
        r.window = window.get();
        return r;
    }

private Q_SLOTS:
    void init()
    {
        m_cache = std::make_unique<FreshCache>();
        QVERIFY(m_cache->isReady());
    }

    void cleanup()
    {
        Seams::resetAll();
        m_cache.reset();
    }

    void refusedStoreIsABarWhereTheWriterWorks_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("library manager, another item chosen") << "library";
        QTest::newRow("to-do manager, another to-do chosen") << "todos";
        QTest::newRow("record form, Save pressed") << "record";
        QTest::newRow("preferences, another page chosen") << "preferences";
        QTest::newRow("Database Manager, another database chosen") << "databases";
    }
    void refusedStoreIsABarWhereTheWriterWorks()
    {
        QFETCH(QString, window);
        const QMap<QString, std::function<Refusable()>> open{
            {QStringLiteral("library"), [this] { return libraryManager(); }},
            {QStringLiteral("todos"), [this] { return todoManager(); }},
            {QStringLiteral("record"), [this] { return recordForm(); }},
            {QStringLiteral("preferences"), [this] { return preferences(); }},
            {QStringLiteral("databases"), [this] { return databaseManager(); }},
        };
        Refusable r = open.value(window)();
        QVERIFY(r.window && r.field);
        // Figures: every field of the table takes them.
        typeOnInto(r.field, QStringLiteral("42"));
        const QString typed = fieldText(r.field);
        const QString before = r.stored();
        QVERIFY(typed != before);

        SeamRecorder seams; // Seams' default message box is never reached
        {
            WriteLock lock(r.file, r.waiting);
            QVERIFY(lock.isHeld());
            r.store();

            // Told in a bar of the window, and in no box.
            QVERIFY(!seams.messages.isEmpty());
            for (qsizetype i = 0; i < seams.messages.size(); ++i)
                QVERIFY2(seams.isNotice(i), qPrintable(seams.messages.at(i).text));
            QCOMPARE(seams.noticeWindows.last().data(), r.window->window());
            NoticeBar *bar = refusalBar(r.window);
            QVERIFY(bar);
            QVERIFY(r.window->window()->isAncestorOf(bar));
            QVERIFY2(bar->shownText().contains(QLatin1String("database is locked")), qPrintable(bar->shownText()));
            // The window keeps the writer's changes, and nothing is stored.
            QVERIFY(r.window->isVisible());
            QCOMPARE(fieldText(r.field), typed);
            QCOMPARE(r.stored(), before);
            // Nothing but the window itself holds the keyboard: the writer's
            // keys reach the field, none goes to the bar.
            QWidget *modal = QApplication::activeModalWidget();
            QVERIFY(!modal || modal == r.window->window());
            typeOnInto(r.field, QStringLiteral("58"));
            QCOMPARE(fieldText(r.field), typed + QStringLiteral("58"));
            QVERIFY(!bar->isAncestorOf(QApplication::focusWidget()));
        }

        // The database is free: the next store takes the changes, and the bar goes.
        const QString typedOn = fieldText(r.field);
        r.store();
        QCOMPARE(r.stored(), typedOn);
        QVERIFY(!refusalBar(r.window));
        for (qsizetype i = 0; i < seams.messages.size(); ++i)
            QVERIFY2(seams.isNotice(i), qPrintable(seams.messages.at(i).text));
    }

    // A command's dialog that a refused store brings back with the writer's
    // texts shows the refusal inside itself, where the writer works: its
    // field has the keyboard, the writer types on, and OK stores it all once
    // the database is free. The window behind it shows no bar.
    void refusedStoreShowsInTheDialogThatComesBack_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("said");
        QTest::newRow("name and description (a new project)") << "generic"
                                                              << "The project \"Garden\" could not be created.";
        QTest::newRow("name box (a new category)") << "name box"
                                                   << "The category \"Garden\" could not be created.";
    }
    void refusedStoreShowsInTheDialogThatComesBack()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, said);
        const bool generic = dialog == QLatin1String("generic");
        const FixedClock clock(TodoFixture::kNow);
        QVERIFY(TodoFixture::makeTodos());
        std::unique_ptr<QWidget> window;
        if (generic)
            window = std::make_unique<WindowMgrTodos>();
        else
            window = std::make_unique<DialogTreeCategories>(nullptr, false);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        SeamRecorder seams;
        Seams::setInputText({}); // the real name box

        auto lock = std::make_unique<WriteLock>(m_cache->path());
        QVERIFY(lock->isHeld());
        // The name field: field 1 of the generic dialog, the line of the name box.
        const auto nameField = [](QDialog *d) { return d->findChild<QLineEdit *>(); };
        QStringList barsInDialog;
        bool fieldHadTheKeyboard = false;
        DialogAnswers<QDialog> answers({[&](QDialog *d) {
                                            QLineEdit *line = nameField(d);
                                            QVERIFY(line);
                                            line->setText(QStringLiteral("Garden"));
                                            d->accept();
                                        },
                                        [&](QDialog *d) {
                                            QVERIFY(QTest::qWaitForWindowActive(d));
                                            barsInDialog = NoticeBars::texts(d);
                                            // The keyboard goes to the dialog: to its field, not to its bar.
                                            QTRY_VERIFY(QApplication::focusWidget()
                                                        && QApplication::focusWidget()->window() == d);
                                            fieldHadTheKeyboard = QApplication::focusWidget() == nameField(d);
                                            QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
                                            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" shed"));
                                            lock.reset();
                                            d->accept();
                                        },
                                        [](QDialog *d) { d->reject(); }});
        if (generic)
            static_cast<WindowMgrTodos *>(window.get())->addRootProject();
        else
            static_cast<DialogTreeCategories *>(window.get())->addRootCategory();

        QCOMPARE(answers.shown(), 2);
        QCOMPARE(barsInDialog.size(), 1);
        QVERIFY2(barsInDialog.first().startsWith(said) && barsInDialog.first().contains(QLatin1String("locked")),
                 qPrintable(barsInDialog.first()));
        QVERIFY(fieldHadTheKeyboard);
        QCOMPARE(seams.notices.size(), 1);
        QCOMPARE(seams.messages.size(), 1);
        QVERIFY(!refusalBar(window.get()));
        const QString count = generic ? QStringLiteral("SELECT COUNT(*) FROM collection_todoproject WHERE coll_name = "
                                                       "'Garden shed'")
                                      : QStringLiteral("SELECT COUNT(*) FROM cats WHERE cat_name = 'Garden shed'");
        QCOMPARE(FreshCache::count(count), 1);
    }

    // A delete or a create that the database refuses says why, as every
    // refused store does: the database's reason, then what became of the item.
    void aRefusedDeleteOrCreateSaysWhy_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("then");
        QTest::newRow("to-do manager, To-Do deleted") << "todo"
                                                      << "The To-Do could not be deleted"
                                                      << "The To-Do stays in the database.";
        QTest::newRow("record manager, record created") << "record"
                                                        << "The record could not be created"
                                                        << "Nothing was stored.";
        QTest::newRow("journal manager, entry deleted") << "entry"
                                                        << "The journal entry could not be deleted"
                                                        << "The journal entry stays in the database.";
    }
    void aRefusedDeleteOrCreateSaysWhy()
    {
        QFETCH(QString, command);
        QFETCH(QString, said);
        QFETCH(QString, then);
        Refusable r;
        std::function<void()> run;
        if (command == QLatin1String("todo")) {
            r = todoManager();
            auto *manager = qobject_cast<WindowMgrTodos *>(r.window.data());
            QVERIFY(manager);
            run = [manager] { manager->todoList()->deleteTodo(); };
        } else if (command == QLatin1String("record")) {
            r = recordForm();
            auto *manager = qobject_cast<WindowMgrArchives *>(r.window.data());
            QVERIFY(manager);
            run = [manager] { manager->createNewTemplateInstance(); };
        } else {
            r = journalManager();
            auto *manager = qobject_cast<WindowMgrJournals *>(r.window.data());
            QVERIFY(manager);
            run = [manager] { manager->entryList()->deleteJournalEntry(); };
        }
        SeamRecorder seams;
        seams.messageAnswers.enqueue(QMessageBox::Yes); // the question before a delete
        {
            WriteLock lock(r.file, r.waiting);
            QVERIFY(lock.isHeld());
            run();
        }
        NoticeBar *bar = refusalBar(r.window);
        QVERIFY(bar);
        QCOMPARE(bar->notice().text, said);
        QCOMPARE(bar->notice().details,
                 QStringLiteral("The journal database did not accept the change: database is locked. ") + then);
    }
};

MERIDANE_TEST_MAIN(TestRefusalBars)
#include "tst_refusalbars.moc"
