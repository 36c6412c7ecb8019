// Every chooser hands the writer's choice back only to the window that asked,
// while that window is open, in the same journal database, and shows the
// item it asked for: the bookmark picker of every owner (opened from the
// bookmark list's own menu as from a tool bar, or from a record form's
// reference row), the prompt manager inserting into an entry editor, and the
// journal and record managers choosing for a record's reference row.
// Otherwise the writer is told why and nothing is handed. A database switch
// closes a select form together with the record manager that asked.
#include "../journals/entryeditorsupport.h"
#include "../journals/managerfixture.h"
#include "../libraries/addressbookfixture.h"
#include "recordfixture.h"
#include "recordformlinks.h"
#include "testmain.h"
#include "viewfocus.h"

#include "allwindows.h"
#include "app/dialogdbselect.h"
#include "app/kvdbinfo.h"
#include "app/kvdbmaster.h"
#include "app/kvuser.h"
#include "journals/viewjournals.h"
#include "journals/windowmgrjournals.h"
#include "libraries/windowbookmarks.h"
#include "libraries/windowcontacts.h"
#include "libraries/windowplaces.h"
#include "libraries/windowprompts.h"
#include "records/listrctemplates.h"
#include "records/recordeditors.h"
#include "records/todotabrecord.h"
#include "records/treefolderstemplates.h"
#include "records/windowmgrarchives.h"
#include "widgets/listbookmarks.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QSettings>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

#include <tuple>

using RecordFormLinks::linkOf;
using RecordFormLinks::referenceText;
using ManagerFixture::chooseDatabaseWhenAsked;
using ManagerFixture::secondDatabase;

namespace {

// The chooser, by the window that asks and what it asks for.
enum class Picker {
    ContactBookmark, // the contact manager's bookmark list
    PlaceBookmark,   // the place manager's bookmark list
    PromptBookmark,  // the prompt manager's bookmark list
    EntryBookmark,   // the entry editor's bookmark list
    EntryPrompt,     // the entry editor's "Get from Prompt Manager"
    RecordBookmark,  // a record's bookmark reference row ("Select")
    TodoBookmark,    // the same row of a record form of its own (the to-do manager's)
    RecordEntry,     // a record's journal entry reference row: the journal manager's select form
    RecordRecord,    // a record's record reference row: the record manager in select mode
};

// What happens between opening the chooser and handing the choice back.
enum class Meanwhile {
    Nothing,
    AskerClosed,       // the asking window closed (an entry editor: and the next entry opened)
    AskerShowsAnother, // the asking window shows another item
    ItemDeleted,       // another window deleted the item the asking window shows
};

// The windows shown now.
QList<QWidget *> shownWindows()
{
    QList<QWidget *> shown;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            shown << w;
    }
    return shown;
}

// The window of the class shown now that was not shown before.
template<class W>
W *newlyShown(const QList<QWidget *> &before)
{
    for (QWidget *w : shownWindows()) {
        if (auto *window = qobject_cast<W *>(w); window && !before.contains(w))
            return window;
    }
    return nullptr;
}

// Clicks the push button with exactly this text as the writer does.
void clickButton(QWidget *window, const QString &text)
{
    QPushButton *button = AppFixture::button(window, text);
    QVERIFY2(button, qPrintable(QStringLiteral("no button ") + text));
    QVERIFY2(button->isVisible() && button->height() > 0 && button->isEnabled(),
             qPrintable(text + QStringLiteral(" cannot be clicked")));
    QTest::mouseClick(button, Qt::LeftButton);
}

// Chooses "&Add Bookmark Association" in the bookmark list's own menu, as a
// right click on the list opens it (its tab brought forward first).
void addFromListMenu(ListBookmarks *list)
{
    for (QWidget *w = list; w && !w->isWindow(); w = w->parentWidget()) {
        if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget()))
            stack->setCurrentWidget(w);
    }
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    QVERIFY(list->isVisible());
    bool chosen = false;
    QTimer::singleShot(50, [&chosen] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *a : menu->actions()) {
            if (a->text() == QLatin1String("&Add Bookmark Association")) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                chosen = true;
                return;
            }
        }
        menu->close();
    });
    const QPoint at(10, 10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    QTRY_VERIFY(chosen);
}

// Clicks the tool bar button of the action with exactly this text.
void clickToolBarAction(QWidget *window, const QString &text)
{
    for (QToolBar *bar : window->findChildren<QToolBar *>()) {
        for (QAction *a : bar->actions()) {
            if (a->text() == text) {
                QWidget *button = bar->widgetForAction(a);
                QVERIFY(button && button->isVisible());
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
    }
    QFAIL(qPrintable(QStringLiteral("no tool bar action ") + text));
}

// Chooses the bookmark in the picker with a click (its folder first when
// it is not listed) and presses the picker's insert button.
void chooseBookmark(WindowBookmarks *picker, int id)
{
    auto *items = LibraryFixture::child<QTreeWidget>(picker, "itemList");
    if (!LibraryFixture::itemWithId(items, id, 3)) {
        auto *folders = LibraryFixture::child<QTreeWidget>(picker, "folderTree");
        LibraryFixture::clickItem(folders, LibraryFixture::itemWithId(folders, 1));
    }
    LibraryFixture::clickItem(items, LibraryFixture::itemWithId(items, id, 3));
    auto *insert = LibraryFixture::child<QPushButton>(picker, "insertButton");
    QVERIFY(insert->isEnabled());
    QTest::mouseClick(insert, Qt::LeftButton);
}


void clickLink(TodoTabRecord *form, int type)
{
    QTableWidgetItem *item = linkOf(form, type);
    QVERIFY(item);
    QTableWidget *table = form->table();
    table->scrollToItem(item);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(item).center());
}


} // namespace


class TestChoiceHandBack : public QObject
{
    Q_OBJECT

    // Entries 3 "January" and 5 "Autumn" (ManagerFixture); bookmarks 201
    // "Home page" and 202 "Blog"; contacts and places 101 and 102; prompts
    // 201 "Zebra story" and 202 "Apple story"; records "Monday", "Tuesday"
    // and "Sunday" of the template "Day".
    static constexpr int kEntry = 3;
    static constexpr int kOtherEntry = 5;
    static constexpr int kBookmark = 202;

    std::unique_ptr<SeamRecorder> m_seams;
    QList<QPointer<QWidget>> m_windows;
    RcTemplateInstance *m_monday = nullptr;
    RcTemplateInstance *m_tuesday = nullptr;
    RcTemplateInstance *m_sunday = nullptr;

    template<class W>
    W *keep(W *window)
    {
        m_windows << window;
        return window;
    }

    // A journal manager keeps the program going, so that a closed entry
    // editor is kept for the next entry.
    void showJournalManager()
    {
        auto *manager = keep(new WindowMgrJournals(nullptr, false));
        manager->show();
        QVERIFY(QTest::qWaitForWindowExposed(manager));
    }

    WindowMgrArchives *recordManagerOn(RcTemplateInstance *record)
    {
        auto *manager = keep(new WindowMgrArchives(nullptr, Qt::WindowFlags()));
        manager->show();
        if (!QTest::qWaitForWindowExposed(manager))
            return nullptr;
        manager->folderTree()->setCurrentItem(manager->folderTree()->topLevelItem(0));
        manager->templateList()->setCurrentRow(0);
        return manager->loadInstanceDetails(record->getId()) ? manager : nullptr;
    }

    // The asking window, shown on its first item.
    QWidget *openAsker(Picker picker)
    {
        switch (picker) {
        case Picker::ContactBookmark:
        case Picker::PlaceBookmark: {
            LibraryManagerFrame *frame = picker == Picker::ContactBookmark
                                             ? static_cast<LibraryManagerFrame *>(new WindowContacts(nullptr))
                                             : new WindowPlaces(nullptr);
            keep(frame)->show();
            if (!QTest::qWaitForWindowExposed(frame))
                return nullptr;
            auto *items = LibraryFixture::child<QTreeWidget>(frame, "itemList");
            LibraryFixture::clickItem(items, LibraryFixture::itemWithId(items, 101, 3));
            return frame;
        }
        case Picker::PromptBookmark: {
            auto *prompts = keep(new WindowPrompts(nullptr));
            prompts->show();
            if (!QTest::qWaitForWindowExposed(prompts))
                return nullptr;
            choosePrompt(prompts, 202);
            return prompts;
        }
        case Picker::EntryBookmark:
        case Picker::EntryPrompt:
            return EntryEditor::open(kEntry);
        case Picker::RecordBookmark:
        case Picker::RecordEntry:
        case Picker::RecordRecord:
            return recordManagerOn(m_monday);
        case Picker::TodoBookmark: {
            auto *form = keep(new TodoTabRecord());
            form->resize(800, 500);
            form->show();
            if (!QTest::qWaitForWindowExposed(form))
                return nullptr;
            form->displayWidgets(m_monday);
            return form;
        }
        }
        return nullptr;
    }

    // The record form of the asking window.
    static TodoTabRecord *formOf(QWidget *asker)
    {
        if (auto *manager = qobject_cast<WindowMgrArchives *>(asker))
            return manager->recordForm();
        return qobject_cast<TodoTabRecord *>(asker);
    }

    static void choosePrompt(WindowPrompts *prompts, int id)
    {
        auto *list = LibraryFixture::child<QListWidget>(prompts, "promptList");
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->data(Qt::UserRole).toInt() == id)
                clickRow(list, list->model()->index(row, 0));
        }
        QCOMPARE(prompts->currentPromptId(), id);
    }

    // Opens the chooser from the asking window as the writer does.
    QWidget *openChooser(Picker picker, QWidget *asker)
    {
        const QList<QWidget *> before = shownWindows();
        switch (picker) {
        case Picker::ContactBookmark:
        case Picker::PlaceBookmark:
        case Picker::PromptBookmark:
        case Picker::EntryBookmark:
            addFromListMenu(asker->findChild<ListBookmarks *>());
            return newlyShown<WindowBookmarks>(before);
        case Picker::EntryPrompt: {
            // The prompt area opens collapsed: its toggle shows it first.
            QPushButton *get = AppFixture::button(asker, QStringLiteral("Get from Prompt Manager"));
            if (get->height() == 0)
                QTest::mouseClick(EntryEditor::child<QToolButton>(asker, "buttonToggleTop"), Qt::LeftButton);
            if (!QTest::qWaitFor([get] { return get->height() > 0; }))
                return nullptr;
            clickButton(asker, get->text());
            return newlyShown<WindowPrompts>(before);
        }
        case Picker::RecordBookmark:
        case Picker::TodoBookmark:
        case Picker::RecordEntry:
        case Picker::RecordRecord: {
            clickLink(formOf(asker), selectLink(picker));
            if (picker == Picker::RecordBookmark || picker == Picker::TodoBookmark)
                return newlyShown<WindowBookmarks>(before);
            if (picker == Picker::RecordEntry)
                return newlyShown<WindowMgrJournals>(before);
            return newlyShown<WindowMgrArchives>(before);
        }
        }
        return nullptr;
    }

    static int selectLink(Picker picker)
    {
        return picker == Picker::RecordEntry    ? TodoTabRecord::SelectJournal
               : picker == Picker::RecordRecord ? TodoTabRecord::SelectRecord
                                                : TodoTabRecord::SelectBookmark;
    }

    // What the writer chooses, and its name where it lands.
    static QString choiceName(Picker picker)
    {
        switch (picker) {
        case Picker::EntryPrompt:
            return QStringLiteral("Zebra story");
        case Picker::RecordEntry:
            return QStringLiteral("January");
        case Picker::RecordRecord:
            return QStringLiteral("Sunday");
        default:
            return QStringLiteral("Blog");
        }
    }

    // Chooses in the chooser and presses its button that hands the choice back.
    void chooseAndHandBack(Picker picker, QWidget *chooser)
    {
        switch (picker) {
        case Picker::EntryPrompt: {
            auto *prompts = qobject_cast<WindowPrompts *>(chooser);
            choosePrompt(prompts, 201);
            clickButton(prompts, QStringLiteral("Insert Prompt"));
            break;
        }
        case Picker::RecordEntry: {
            auto *journals = qobject_cast<WindowMgrJournals *>(chooser);
            clickRow(journals->entryList(), ManagerFixture::rowOf(journals, QStringLiteral("January")));
            clickButton(journals, QStringLiteral("Add to Record"));
            break;
        }
        case Picker::RecordRecord: {
            auto *records = qobject_cast<WindowMgrArchives *>(chooser);
            records->folderTree()->setCurrentItem(records->folderTree()->topLevelItem(0));
            records->templateList()->setCurrentRow(0);
            QVERIFY(records->loadInstanceDetails(m_sunday->getId()));
            clickButton(records, QStringLiteral("Add this Reference"));
            break;
        }
        default:
            chooseBookmark(qobject_cast<WindowBookmarks *>(chooser), kBookmark);
            break;
        }
    }

    // What the asking windows hold where the choice would land, as the writer sees it.
    static QString received(Picker picker, QWidget *asker)
    {
        switch (picker) {
        case Picker::EntryBookmark:
        case Picker::EntryPrompt: {
            QStringList held;
            for (QWidget *w : shownWindows()) {
                if (auto *editor = qobject_cast<WindowJEdit *>(w)) {
                    held << (picker == Picker::EntryBookmark
                                 ? LibraryFixture::listTexts(EntryEditor::child<ListBookmarks>(editor, "listBookmarks"))
                                       .join(QLatin1Char(','))
                                 : EntryEditor::child<QTextEdit>(editor, "promptEdit")->toPlainText());
                }
            }
            return held.join(QLatin1Char('|'));
        }
        case Picker::RecordBookmark:
        case Picker::TodoBookmark:
        case Picker::RecordEntry:
        case Picker::RecordRecord: {
            TodoTabRecord *form = formOf(asker);
            return form ? referenceText(form, selectLink(picker)) : QString();
        }
        default:
            return asker ? LibraryFixture::listTexts(asker->findChild<ListBookmarks *>()).join(QLatin1Char(','))
                         : QString();
        }
    }

    // What happens meanwhile; returns the asking window now (the next entry's
    // editor after an editor closed).
    QWidget *happenMeanwhile(Meanwhile what, Picker picker, QWidget *asker)
    {
        switch (what) {
        case Meanwhile::Nothing:
            return asker;
        case Meanwhile::AskerClosed:
            if (auto *editor = qobject_cast<WindowJEdit *>(asker)) {
                QPointer<WindowJEdit> closing = editor;
                if (!EntryEditor::close(closing))
                    return nullptr;
                return EntryEditor::open(kOtherEntry);
            }
            asker->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return nullptr;
        case Meanwhile::AskerShowsAnother:
            switch (picker) {
            case Picker::ContactBookmark:
            case Picker::PlaceBookmark: {
                auto *items = LibraryFixture::child<QTreeWidget>(asker, "itemList");
                LibraryFixture::clickItem(items, LibraryFixture::itemWithId(items, 102, 3));
                break;
            }
            case Picker::PromptBookmark:
                choosePrompt(qobject_cast<WindowPrompts *>(asker), 201);
                break;
            case Picker::TodoBookmark:
                formOf(asker)->displayWidgets(m_tuesday);
                break;
            default:
                qobject_cast<WindowMgrArchives *>(asker)->loadInstanceDetails(m_tuesday->getId());
                break;
            }
            return asker;
        case Meanwhile::ItemDeleted: {
            bool deleted = false;
            switch (picker) {
            case Picker::ContactBookmark:
                deleted = gpBuf->deleteContact(101);
                break;
            case Picker::PlaceBookmark:
                deleted = gpBuf->deletePlace(101);
                break;
            case Picker::PromptBookmark:
                deleted = gpBuf->deletePrompt(202);
                break;
            case Picker::EntryBookmark:
            case Picker::EntryPrompt:
                deleted = gpBuf->deleteJournalEntry(kEntry);
                break;
            default:
                deleted = gpBuf->deleteRcTemplateInstance(m_monday->getId()) == 1;
                break;
            }
            return deleted ? asker : nullptr;
        }
        }
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase() { registerAllWindows(); }

    void init()
    {
        QSettings().clear();
        QVERIFY(ManagerFixture::logInWithEntries());
        QVERIFY(AddressBookFixture::addBookmarks());
        QVERIFY(AddressBookFixture::addContacts());
        // Two places beside the contacts (whose addresses take the ids the fixture's places would).
        QVERIFY(LibraryFixture::exec("INSERT INTO places (place_id, place_name, place_notes, favorite) VALUES "
                                     "(101, 'Attic', '', 1), (102, 'Barn', '', 0)"));
        QVERIFY(
            LibraryFixture::exec("INSERT INTO place2collection (place_id, collection_id) VALUES (101, 1), (102, 1)"));
        QVERIFY(LibraryFixture::addPromptLibrary());
        QVERIFY(LibraryFixture::openPromptLibraryAtStart(2));
        RcTemplate *day = RecordFixture::dayTemplate();
        QVERIFY(day);
        m_monday = RecordFixture::newRecord(day, QStringLiteral("Monday"));
        m_tuesday = RecordFixture::newRecord(day, QStringLiteral("Tuesday"));
        m_sunday = RecordFixture::newRecord(day, QStringLiteral("Sunday"));
        QVERIFY(m_monday && m_tuesday && m_sunday);
        m_seams = std::make_unique<SeamRecorder>();
    }

    void cleanup()
    {
        EntryEditor::closeAll(*m_seams);
        WindowJEdit::dropKeptWindow();
        for (QWidget *w : QApplication::topLevelWidgets())
            w->hide();
        for (const QPointer<QWidget> &w : std::as_const(m_windows))
            delete w.data();
        m_windows.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_seams.reset();
    }

    // The bookmark picker opened from the entry editor's bookmark list (its
    // own menu) or from the editor's tool bar, then the editor closed unchanged
    // and the next entry opened (in the window kept for it): the bookmark
    // chosen for the first entry is refused, and the next entry neither shows
    // nor stores it.
    void aClosedEditorTakesNoBookmark_data()
    {
        QTest::addColumn<bool>("fromListMenu");
        QTest::newRow("bookmark list's menu") << true;
        QTest::newRow("tool bar") << false;
    }
    void aClosedEditorTakesNoBookmark()
    {
        QFETCH(bool, fromListMenu);
        showJournalManager();
        QPointer<WindowJEdit> editor = EntryEditor::open(kEntry);
        const QList<QWidget *> before = shownWindows();
        if (fromListMenu)
            addFromListMenu(EntryEditor::child<ListBookmarks>(editor, "listBookmarks"));
        else
            clickToolBarAction(editor, QStringLiteral("Add a new bookmark association"));
        QPointer<WindowBookmarks> picker = newlyShown<WindowBookmarks>(before);
        QVERIFY(picker);
        QCOMPARE(picker->domain(), BD_JOURNAL);
        QVERIFY(EntryEditor::close(editor));

        QPointer<WindowJEdit> next = EntryEditor::open(kOtherEntry);
        QVERIFY(next);
        chooseBookmark(picker, kBookmark);
        QCOMPARE(m_seams->told(QStringLiteral("The window that asked for a bookmark has been closed.")).size(), 1);
        QVERIFY(picker && picker->isVisible());
        QCOMPARE(LibraryFixture::listTexts(EntryEditor::child<ListBookmarks>(next, "listBookmarks")), QStringList());
        QVERIFY(!next->isEntryModified());
        QVERIFY(next->saveJournal());
        QCOMPARE(FreshCache::entryLinks(kOtherEntry, "jnl2bookmark", "bookmark_id", kBookmark), 0);
    }

    // Each chooser with each thing that can happen before its choice comes
    // back: nothing (the choice lands), the asking window closed, showing
    // another item, or its item deleted in another window (the choice is
    // refused with the reason, and no window takes it).
    void handsBackOnlyToWhatAsked_data()
    {
        QTest::addColumn<int>("picker");
        QTest::addColumn<int>("meanwhile");
        QTest::addColumn<QString>("text");        // the message; empty: the choice lands
        QTest::addColumn<QString>("informative"); // its informative text; empty: none

        const QString bookmark = QStringLiteral("The bookmark was not added.");
        const QString notShown = QStringLiteral("The window that asked for %1 no longer shows the %2 \"%3\". "
                                                "Show it there and ask again.");
        const QString deleted = QStringLiteral("The %1 \"%2\" it was meant for was deleted in another window.");
        const QString closed = QStringLiteral("The window that asked for %1 has been closed.");
        const QString aBookmark = QStringLiteral("a bookmark");
        const auto row = [](const char *name, Picker picker, Meanwhile what, const QString &text,
                            const QString &informative) {
            QTest::newRow(name) << int(picker) << int(what) << text << informative;
        };

        for (const auto &[name, picker, kind, shown] :
             {std::make_tuple("contact", Picker::ContactBookmark, "contact", "Ann Lee"),
              std::make_tuple("place", Picker::PlaceBookmark, "place", "Attic"),
              std::make_tuple("prompt", Picker::PromptBookmark, "prompt", "Apple story")}) {
            const QString n = QLatin1String(name);
            row(qPrintable(n + QStringLiteral(" bookmark")), picker, Meanwhile::Nothing, QString(), QString());
            row(qPrintable(n + QStringLiteral(" bookmark, closed")), picker, Meanwhile::AskerClosed,
                closed.arg(aBookmark), QString());
            row(qPrintable(n + QStringLiteral(" bookmark, another shown")), picker, Meanwhile::AskerShowsAnother,
                bookmark, notShown.arg(aBookmark, QLatin1String(kind), QLatin1String(shown)));
            row(qPrintable(n + QStringLiteral(" bookmark, deleted elsewhere")), picker, Meanwhile::ItemDeleted,
                bookmark, deleted.arg(QLatin1String(kind), QLatin1String(shown)));
        }

        row("entry bookmark", Picker::EntryBookmark, Meanwhile::Nothing, QString(), QString());
        row("entry bookmark, deleted elsewhere", Picker::EntryBookmark, Meanwhile::ItemDeleted, bookmark,
            deleted.arg(QStringLiteral("journal entry"), QStringLiteral("January")));
        row("entry prompt", Picker::EntryPrompt, Meanwhile::Nothing, QString(), QString());
        row("entry prompt, closed", Picker::EntryPrompt, Meanwhile::AskerClosed, closed.arg(QStringLiteral("a prompt")),
            QString());
        row("entry prompt, deleted elsewhere", Picker::EntryPrompt, Meanwhile::ItemDeleted,
            QStringLiteral("The prompt was not inserted."),
            deleted.arg(QStringLiteral("journal entry"), QStringLiteral("January")));

        for (const auto &[name, picker, askedFor, notHanded] :
             {std::make_tuple("record bookmark", Picker::RecordBookmark, "a bookmark", "The bookmark was not added."),
              std::make_tuple("to-do record bookmark", Picker::TodoBookmark, "a bookmark",
                              "The bookmark was not added."),
              std::make_tuple("record entry", Picker::RecordEntry, "a journal entry",
                              "The journal entry was not added."),
              std::make_tuple("record record", Picker::RecordRecord, "a record", "The record was not added.")}) {
            const QString n = QLatin1String(name);
            const QString a = QLatin1String(askedFor);
            row(name, picker, Meanwhile::Nothing, QString(), QString());
            row(qPrintable(n + QStringLiteral(", closed")), picker, Meanwhile::AskerClosed, closed.arg(a), QString());
            row(qPrintable(n + QStringLiteral(", another shown")), picker, Meanwhile::AskerShowsAnother,
                QLatin1String(notHanded), notShown.arg(a, QStringLiteral("record"), QStringLiteral("Monday")));
            row(qPrintable(n + QStringLiteral(", deleted elsewhere")), picker, Meanwhile::ItemDeleted,
                QLatin1String(notHanded), deleted.arg(QStringLiteral("record"), QStringLiteral("Monday")));
        }
    }
    void handsBackOnlyToWhatAsked()
    {
        QFETCH(int, picker);
        QFETCH(int, meanwhile);
        QFETCH(QString, text);
        QFETCH(QString, informative);
        const auto kind = Picker(picker);
        showJournalManager();
        QWidget *asker = openAsker(kind);
        QVERIFY(asker);
        QPointer<QWidget> chooser = openChooser(kind, asker);
        QVERIFY(chooser);

        QPointer<QWidget> askerNow = happenMeanwhile(Meanwhile(meanwhile), kind, asker);
        QVERIFY(askerNow || Meanwhile(meanwhile) == Meanwhile::AskerClosed);
        const QString before = received(kind, askerNow);
        m_seams->messages.clear();
        chooseAndHandBack(kind, chooser);

        if (text.isEmpty()) {
            QVERIFY(m_seams->noBoxNorRefusal());
            QVERIFY(received(kind, askerNow).contains(choiceName(kind)));
            QTRY_VERIFY(!chooser || !chooser->isVisible());
            return;
        }
        QCOMPARE(m_seams->told(text).size(), 1);
        QCOMPARE(m_seams->told(text).first().informativeText, informative);
        QCOMPARE(received(kind, askerNow), before);
        QVERIFY(!received(kind, askerNow).contains(choiceName(kind)));
        QVERIFY(chooser && chooser->isVisible());
    }

    // A database switch with a record manager's journal selector (the
    // journal manager's select form) open: started in another journal
    // manager, the switch closes the selector with the record manager; started
    // in the selector itself, its "Add to Record" says that the database was
    // switched. Nothing reaches the record in either case.
    void aSwitchLeavesNoSelectorActing_data()
    {
        QTest::addColumn<bool>("fromSelector");
        QTest::newRow("switch in the journal manager") << false;
        QTest::newRow("switch in the selector") << true;
    }
    void aSwitchLeavesNoSelectorActing()
    {
        QFETCH(bool, fromSelector);
        QVERIFY(secondDatabase());
        auto *journals = keep(new WindowMgrJournals(nullptr, false));
        journals->show();
        QPointer<WindowMgrArchives> manager = recordManagerOn(m_monday);
        QVERIFY(manager);
        QPointer<WindowMgrJournals> selector =
            qobject_cast<WindowMgrJournals *>(openChooser(Picker::RecordEntry, manager));
        QVERIFY(selector);
        QCOMPARE(selector->windowTitle(), QStringLiteral("Select a Journal Entry"));
        m_windows << selector.data();

        chooseDatabaseWhenAsked(QStringLiteral("Second"));
        (fromSelector ? selector.data() : journals)->openDatabase();
        QCOMPARE(gpMaster->getCurrentDbInfo()->getName(), QStringLiteral("Second"));
        // The windows the switch closed are gone with the database left.
        QVERIFY(!manager);
        QCOMPARE(bool(selector), fromSelector);
        QCOMPARE(selector && selector->isVisible(), fromSelector);
        if (fromSelector) {
            QCOMPARE(ManagerFixture::shown(selector), QStringList{"Only in the second"});
            clickRow(selector->entryList(), ManagerFixture::rowOf(selector, QStringLiteral("Only in the second")));
            m_seams->messages.clear();
            clickButton(selector, QStringLiteral("Add to Record"));
            QCOMPARE(m_seams->messageTexts(), QStringList{"The journal entry was not added."});
            QCOMPARE(m_seams->messages.first().informativeText,
                     QStringLiteral("The journal database was switched after the window asked for a journal entry."));
            QVERIFY(selector->isVisible());
        }
    }
};

MERIDANE_TEST_MAIN(TestChoiceHandBack)
#include "tst_choicehandback.moc"
