// The category, bookmark and prompt lists and the link opener: loading,
// the category chooser and its call-backs, opening, adding and removing.
#include "fakeowners.h"
#include "freshcache.h"
#include "modalanswer.h"
#include "seamrecorder.h"
#include "testmain.h"
#include "viewfocus.h"

#include "base/quotedtext.h"
#include "journals/dialogtreecategories.h"
#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvprompt.h"
#include "storage/kvdbbuffer.h"
#include "widgets/linkopener.h"
#include "widgets/listbookmarks.h"
#include "widgets/listcategories.h"
#include "widgets/listprompts.h"

#include <QAction>
#include <QTreeWidget>

namespace {

// Checks the list widgets by comparing two views of the same content: the rows shown, with their
// ids in Qt::UserRole, and the pointers kept beside them in categoryList, bookmarkList and
// promptList. Tests that need stored data make a FreshCache first, insert with SQL and then take
// their pointers from that cache. Fake owners log the call-backs made to them, and a SeamRecorder
// answers message boxes from a queue and records the addresses opened. An answer must therefore be
// queued, or a ModalAnswer made, before the step that asks.
QList<int> rowIds(const QListWidget &list)
{
    QList<int> ids;
    // A row that carries no id reads as 0, since toInt() of an invalid QVariant gives 0.
    for (int row = 0; row < list.count(); ++row)
        ids << list.item(row)->data(Qt::UserRole).toInt();
    return ids;
}

// Joins text and status tip in the order the actions were added, so one comparison checks wording,
// number and order. The order matters: tests below trigger actions by position. An action without
// a tip ends in a bare bar, as in "Modify Category Associations|".
QStringList actionTexts(const QWidget &widget)
{
    QStringList texts;
    for (const QAction *a : widget.actions())
        texts << a->text() + QLatin1Char('|') + a->statusTip();
    return texts;
}

// Work (3) > Projects (9).
bool addProjects()
{
    // Only the child is inserted, so category 3 has to be in the fresh database already. The lists
    // then show the new one with its path, as Work::Projects.
    return FreshCache::exec(QStringLiteral("INSERT INTO cats (cat_id, cat_name, cat_parent) VALUES (9, 'Projects', 3)"));
}

// Entry 1 with bookmarks 2 (a location) and 1 (none), in that order.
bool addBookmarkedEntry()
{
    // The inserts are chained with &&, so the first failure ends the chain and gives false. The
    // links come last, after the rows they name; their columns are (bookmark_id, jnl_id), so (2,
    // 1) ties bookmark 2 to entry 1.
    return FreshCache::exec(QStringLiteral(
               "INSERT INTO bookmarks (bookmark_id, url_name, url_value, url_description, favorite) VALUES "
               "(1, 'Nothing here', '', '', 0), (2, 'Example', 'https://example.org/a?b=1', '', 0)"))
           && FreshCache::exec(QStringLiteral(
               "INSERT INTO jnls (jnl_id, jnl_title, jnl_date, type_id) VALUES (1, 't', '2009-01-01 10:00:00', 5)"))
           && FreshCache::exec(QStringLiteral("INSERT INTO jnl2bookmark (bookmark_id, jnl_id) VALUES (2, 1), (1, 1)"));
}

} // namespace

// QTest runs each private slot as a test of its own, and a slot whose name ends in _data supplies
// the rows for the slot it is named after. The class has no fields: caches, owners and recorders
// are locals, so a test can't lean on what an earlier one left in them.
class TestItemLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- Category list ----

    void categoryListLoading()
    {
        FreshCache cache;
        QVERIFY(addProjects());
        fake::WindowJEdit owner;
        ListCategories list(&owner, TD_JOURNALS);
        QCOMPARE(list.parentWidget(), &owner);
        QCOMPARE(list.contextMenuPolicy(), Qt::ActionsContextMenu);
        QCOMPARE(actionTexts(list), QStringList{"Modify Category Associations|"});

        // The null in the middle must be skipped: three pointers go in, two rows come out, and the
        // return value counts the rows. The rows and categoryList have to stay in step, so both
        // are compared.
        const QList<KvCategory *> cats{cache->getCategory(9), nullptr, cache->getCategory(1)};
        QCOMPARE(list.loadCategoryList(&cats), 2);
        QCOMPARE(rowTexts(list), (QStringList{"Work::Projects", "Family"}));
        QCOMPARE(rowIds(list), (QList<int>{9, 1}));
        QCOMPARE(list.categoryList, (QList<KvCategory *>{cache->getCategory(9), cache->getCategory(1)}));
        // A null list is told apart from a load by -1, and the two rows loaded before must still
        // be there.
        QCOMPARE(list.loadCategoryList(nullptr), -1);
        QCOMPARE(list.count(), 2);

        list.addCategory(4);
        list.addCategory(4); // no duplicate test
        list.addCategory(77); // unknown: nothing, never a null entry
        QCOMPARE(rowIds(list), (QList<int>{9, 1, 4, 4}));
        QCOMPARE(list.categoryList.size(), 4);
        // Neither loading nor addCategory marks the list as modified; only the chooser does so in
        // these tests. ListBookmarks differs: its addBookmarkItem sets the flag.
        QVERIFY(!list.isModified());
        list.clearAll();
        QCOMPARE(list.count(), 0);
        QVERIFY(list.categoryList.isEmpty());
        QVERIFY(owner.calls.isEmpty());
    }

    void chooserCallsBackTheOwner_data()
    {
        QTest::addColumn<QString>("ownerClass");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("journal manager") << "WindowMgrJournals" << QStringList{"setCatsInModel"};
        QTest::newRow("to-do manager") << "WindowMgrTodos" << QStringList{"setCatsInModel"};
        QTest::newRow("bookmark window") << "WindowBookmarks" << QStringList{"setCategoriesChanged"};
        // The empty list is an expectation too: the test compares it with the owner's log, so a
        // call-back to the entry editor would fail the row.
        QTest::newRow("entry editor") << "WindowJEdit" << QStringList();
    }

    void chooserCallsBackTheOwner()
    {
        QFETCH(QString, ownerClass);
        QFETCH(QStringList, calls);
        FreshCache cache;
        auto owner = fake::ownerOf(ownerClass);
        ListCategories list(owner.get(), TD_BOOKMARKS);
        list.addCategory(3);
        // Confirmed without a change: rebuilt, modified, owner told.
        ModalAnswer answer([](QWidget *modal) { static_cast<QDialog *>(modal)->accept(); });
        // The chooser is modal, so this call returns only once it is closed; the ModalAnswer has
        // to exist beforehand or nothing would close it. Checking seen() afterwards proves that
        // the dialog did come up.
        QVERIFY(list.selectCategories());
        QVERIFY(answer.seen());
        QCOMPARE(rowIds(list), QList<int>{3});
        QVERIFY(list.isModified());
        QCOMPARE(owner->calls, calls);
    }

    void chooserResult()
    {
        FreshCache cache;
        QVERIFY(addProjects());
        fake::WindowMgrJournals owner;
        ListCategories list(&owner, TD_PROMPTS);
        list.addCategory(1);
        list.addCategory(9);

        // Cancelled: nothing changes.
        {
            ModalAnswer answer([](QWidget *modal) {
                auto *chooser = qobject_cast<DialogTreeCategories *>(modal);
                QVERIFY(chooser);
                QCOMPARE(chooser->windowTitle(), QStringLiteral("Selected Categories"));
                QCOMPARE(chooser->topicDomain(), TD_PROMPTS);
                // Sets a box in the tree before cancelling, so the unchanged rows checked below
                // show that the tree's state is dropped on reject.
                chooser->findChild<QTreeWidget *>()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
                chooser->reject();
            });
            QVERIFY(!list.selectCategories());
            QVERIFY(answer.seen());
        }
        QCOMPARE(rowIds(list), (QList<int>{1, 9}));
        QVERIFY(!list.isModified());
        QVERIFY(owner.calls.isEmpty());

        // The rows follow the chooser's order of ticked ids; the chooser
        // opens (here by a double-click) with the listed categories ticked.
        QStringList ticked;
        {
            // The ticks are collected before Travel is ticked, so they show how the chooser opened
            // and not what this answer did to it.
            ModalAnswer answer([&ticked](QWidget *modal) {
                auto *tree = modal->findChild<QTreeWidget *>();
                // The iterator visits nested items as well as top-level ones, which is needed to
                // find Projects under Work. An item's text is its bare name, hence "Projects" here
                // but "Work::Projects" in the list's rows.
                for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                    if ((*it)->checkState(0) == Qt::Checked)
                        ticked << (*it)->text(0);
                }
                tree->findItems(QStringLiteral("Travel"), Qt::MatchExactly)
                    .first()
                    ->setCheckState(0, Qt::Checked);
                static_cast<QDialog *>(modal)->accept();
            });
            // The index is invalid on purpose: the double-click opens the chooser for the whole
            // list, whatever row was hit. The emit returns after the dialog has closed, so the
            // results can be read at once.
            emit list.doubleClicked(QModelIndex());
            QVERIFY(answer.seen());
        }
        QCOMPARE(ticked, (QStringList{"Family", "Projects"}));
        // Travel was ticked last but stands in the middle: the rows are rebuilt from the chooser,
        // not appended to. Appending would have given Family, Work::Projects, Travel.
        QCOMPARE(rowTexts(list), (QStringList{"Family", "Travel", "Work::Projects"}));
        QVERIFY(list.isModified());
        // A single entry for the whole test: the cancelled run above told the owner nothing, the
        // confirmed one told it once.
        QCOMPARE(owner.calls, QStringList{"setCatsInModel"});
    }

    // ---- Bookmark list ----

    void bookmarkListActions_data()
    {
        QTest::addColumn<int>("domain");
        QTest::addColumn<QString>("addTip");
        QTest::newRow("journal") << int(BD_JOURNAL) << "Add a new bookmark association to this journal";
        QTest::newRow("prompt") << int(BD_PROMPT) << "Add a new bookmark association to this prompt";
        // A place has no tip for adding, so the expected text of that action ends right after the
        // bar.
        QTest::newRow("place") << int(BD_PLACE) << "";
    }

    void bookmarkListActions()
    {
        QFETCH(int, domain);
        QFETCH(QString, addTip);
        fake::WindowJEdit owner;
        ListBookmarks list(&owner, BookmarkDomain(domain));
        QVERIFY(list.alternatingRowColors());
        QCOMPARE(list.contextMenuPolicy(), Qt::ActionsContextMenu);
        // Other tests rely on this order: at(0) opens, at(1) adds and last() removes. An action
        // put in between would make them trigger the wrong one.
        QCOMPARE(actionTexts(list), (QStringList{"&Open Bookmark|Open the bookmark in the default application",
                                                 "&Add Bookmark Association|" + addTip,
                                                 "&Remove Bookmark Association|Remove the association to the "
                                                 "selected bookmark"}));
    }

    void bookmarkListLoading()
    {
        FreshCache cache;
        QVERIFY(addBookmarkedEntry());
        fake::WindowJEdit owner;
        ListBookmarks list(&owner, BD_JOURNAL);
        QCOMPARE(list.loadBookmarkList(1, MIT_JOURNAL), 2);
        QCOMPARE(rowTexts(list), (QStringList{"Example", "Nothing here"}));
        QCOMPARE(rowIds(list), (QList<int>{2, 1}));
        QCOMPARE(list.bookmarkList, (QList<KvBookmark *>{cache->getBookmark(2), cache->getBookmark(1)}));
        QVERIFY(!list.isModified());

        // A type that is neither journal nor prompt gives 0 and still empties the list, which held
        // two rows.
        QCOMPARE(list.loadBookmarkList(1, MainItemType(3)), 0);
        QCOMPARE(list.count(), 0);
        // Puts a row back so that the failing load below has something to clear, and sets the
        // modified flag that is checked further down.
        list.addBookmarkItem(cache->getBookmark(2));
        // Entry 5 doesn't exist. The result is -1, yet the list is emptied all the same, unlike
        // loadCategoryList with a null list, which keeps its rows.
        QCOMPARE(list.loadBookmarkList(5, MIT_JOURNAL), -1);
        QCOMPARE(list.count(), 0);
        QVERIFY(list.bookmarkList.isEmpty());
        // Together with the next line this separates the two results without rows: -1 for an item
        // that isn't there (prompt 77), 0 for one that exists but has no bookmarks (prompt 1).
        QCOMPARE(list.loadBookmarkList(77, MIT_PROMPT), -1);
        QCOMPARE(list.loadBookmarkList(1, MIT_PROMPT), 0);
        QVERIFY(list.isModified()); // loading leaves the flag as it was
        // A prompt's stored bookmarks.
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO prompt2bookmark (bookmark_id, prompt_id) VALUES (2, 2)")));
        QCOMPARE(list.loadBookmarkList(2, MIT_PROMPT), 1);
        QCOMPARE(rowIds(list), QList<int>{2});
    }

    void openingBookmarks()
    {
        FreshCache cache;
        QVERIFY(addBookmarkedEntry());
        SeamRecorder seams;
        fake::WindowJEdit owner;
        ListBookmarks list(&owner, BD_JOURNAL);
        list.loadBookmarkList(1, MIT_JOURNAL);
        list.openBookmark(); // no current row
        QVERIFY(seams.messages.isEmpty());

        list.setCurrentRow(1); // no location: nothing asked
        emit list.doubleClicked(list.currentIndex());
        QVERIFY(seams.messages.isEmpty());

        list.setCurrentRow(0);
        // The answer is queued before the double-click because the question is asked and answered
        // inside the emit. With Cancel the question is recorded but no address may be opened.
        seams.messageAnswers.enqueue(QMessageBox::Cancel);
        emit list.doubleClicked(list.currentIndex());
        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(seams.messages.first().title, QStringLiteral("Open link"));
        QCOMPARE(seams.messages.first().text, QStringLiteral("Open https://example.org/a?b=1 ?"));
        QCOMPARE(seams.messages.first().buttons, QMessageBox::Open | QMessageBox::Cancel);
        QVERIFY(seams.openedUrls.isEmpty());
        seams.messageAnswers.enqueue(QMessageBox::Open);
        // Opens the same bookmark through the menu's action instead of a double-click; both ways
        // have to ask first.
        list.actions().at(0)->trigger();
        QCOMPARE(seams.openedUrls, QList<QUrl>{QUrl(QStringLiteral("https://example.org/a?b=1"))});
    }

    void linkOpener()
    {
        SeamRecorder seams;
        // The cast picks the overload that takes a bookmark, as openBookmark also has one for a
        // QUrl. A null bookmark and one without a location both give false before anything is
        // asked.
        QVERIFY(!LinkOpener::openBookmark(nullptr, static_cast<const KvBookmark *>(nullptr)));
        KvBookmark empty(1, QStringLiteral("n"), {}, {}, false);
        QVERIFY(!LinkOpener::openBookmark(nullptr, &empty));
        QVERIFY(seams.messages.isEmpty());
        seams.messageAnswers.enqueue(QMessageBox::Open);
        QVERIFY(LinkOpener::openBookmark(nullptr, QUrl(QStringLiteral("file:///tmp/x y.txt"))));
        QCOMPARE(seams.messages.first().text, QStringLiteral("Open file:///tmp/x y.txt ?"));
        QCOMPARE(seams.openedUrls.size(), 1);

        // A location the desktop cannot open is said so, not taken for opened.
        seams.messages.clear();
        // Set after the recorder is made, so that this opener, which reports failure, is the one
        // in use for the next call.
        Seams::setOpenUrl([](const QUrl &) { return false; });
        seams.messageAnswers.enqueue(QMessageBox::Open);
        QVERIFY(!LinkOpener::openBookmark(nullptr, QUrl(QStringLiteral("gopher://example.org/"))));
        // The question comes first and the warning second, which is why the warning is read at
        // index 1. The messages were cleared above so that these positions hold.
        QCOMPARE(seams.messages.size(), 2);
        QCOMPARE(seams.messages.at(1).icon, QMessageBox::Warning);
        QCOMPARE(seams.messages.at(1).text,
                 QStringLiteral("gopher://example.org/ could not be opened: no program of this computer opens it."));
    }

    void removingBookmarks_data()
    {
        QTest::addColumn<QString>("ownerClass");
        QTest::addColumn<QString>("ending");
        // The ending follows the class of the owner, not the list's domain: the test gives each
        // list BD_JOURNAL and still expects four different endings.
        QTest::newRow("entry editor") << "WindowJEdit" << "journal entry ?";
        QTest::newRow("prompts") << "WindowPrompts" << "prompt ?";
        QTest::newRow("places") << "WindowPlaces" << "place ?";
        QTest::newRow("contacts") << "WindowContacts" << "contact ?";
    }

    void removingBookmarks()
    {
        QFETCH(QString, ownerClass);
        QFETCH(QString, ending);
        FreshCache cache;
        QVERIFY(addBookmarkedEntry());
        SeamRecorder seams;
        auto owner = fake::ownerOf(ownerClass);
        ListBookmarks list(owner.get(), BD_JOURNAL);
        KvBookmark *example = cache->getBookmark(2);
        KvBookmark *nothing = cache->getBookmark(1);
        // The same bookmark goes in twice, at rows 0 and 2, so that the removal below can show
        // which of the two copies it takes.
        for (KvBookmark *b : {example, nothing, example})
            list.addBookmarkItem(b);
        // Adding has set the flag; it is reset so that the checks below see only what the removal
        // does.
        list.modified = false;

        list.removeBookmark(); // no current row
        QVERIFY(seams.messages.isEmpty());
        list.setCurrentRow(2);
        seams.messageAnswers.enqueue(QMessageBox::No);
        list.removeBookmark();
        QCOMPARE(list.count(), 3);
        QVERIFY(!list.isModified());
        // A reference into seams.messages, so it must be read before the next removeBookmark()
        // adds another message to that list.
        const Seams::MessageRequest &question = seams.messages.first();
        QCOMPARE(question.text, "Are you sure that you want to remove the 'Example' bookmark from being associated "
                                "to the " + ending);
        QCOMPARE(question.title, QString());
        QCOMPARE(question.icon, QMessageBox::NoIcon);
        QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);

        seams.messageAnswers.enqueue(QMessageBox::Yes);
        list.removeBookmark();
        QCOMPARE(rowTexts(list), (QStringList{"Example", "Nothing here"}));
        // Row 2 was current, so the second copy has to go: example, nothing, example becomes
        // example, nothing. Removing the first match by pointer instead would leave nothing,
        // example, and the pointers would no longer fit the rows.
        QCOMPARE(list.bookmarkList, (QList<KvBookmark *>{example, nothing}));
        QCOMPARE(list.currentRow(), 0);
        QVERIFY(list.isModified());
        QVERIFY(owner->calls.isEmpty());
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl2bookmark")), 2); // stored links untouched
    }

    // A bookmark or prompt row nobody chose (made current by the list's
    // focus, or clicked and unselected again with Ctrl) stays: nothing is
    // asked.
    void removeLeavesARowNobodyChose_data() { addUnchosenRows("list", {"bookmarks", "prompts"}); }
    void removeLeavesARowNobodyChose()
    {
        QFETCH(QString, list);
        QFETCH(bool, unselectedByClick);
        FreshCache cache;
        QVERIFY(addBookmarkedEntry());
        SeamRecorder seams;
        fake::WindowJEdit owner;
        // The list has two owners, this pointer and its parent widget. Declared after the owner,
        // it is destroyed first and takes itself out of the parent's children, so it isn't deleted
        // twice.
        std::unique_ptr<QListWidget> rows;
        if (list == QLatin1String("bookmarks")) {
            auto *bookmarks = new ListBookmarks(&owner, BD_JOURNAL);
            bookmarks->addBookmarkItem(cache->getBookmark(2));
            bookmarks->addBookmarkItem(cache->getBookmark(1));
            bookmarks->modified = false;
            rows.reset(bookmarks);
        } else {
            auto *prompts = new ListPrompts(&owner);
            for (int id : {2, 6})
                new QListWidgetItem(cache->getPrompt(id)->getPrompt(), prompts);
            rows.reset(prompts);
        }
        rows->resize(300, 200);
        owner.show();
        // The list must be on screen before the next step, which works with real focus and clicks.
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QVERIFY(leaveUnchosen(rows.get(), rows->model()->index(1, 0), unselectedByClick));
        // Yes is queued although no question is expected: were one asked after all, the row would
        // go and the count below would show it too.
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        // The last action is the removing one in both kinds of list, so the same line serves both
        // rows of the test.
        rows->actions().last()->trigger();
        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(rows->count(), 2);
        QVERIFY(owner.calls.isEmpty());
    }

    // ---- A writer's text in questions ----

    // One short line, whatever the writer wrote: a 10,000-letter title made a
    // question 2,256 pixels tall, with its buttons off the screen.
    void writerTextIsElided_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString ellipsis(QChar(0x2026));
        QTest::newRow("short") << "A title" << "A title";
        QTest::newRow("80 letters") << QString(80, QLatin1Char('a')) << QString(80, QLatin1Char('a'));
        // One letter over the limit: 80 letters are kept and the ellipsis comes on top, so the
        // result is 81 characters long.
        QTest::newRow("81 letters") << QString(81, QLatin1Char('a')) << QString(80, QLatin1Char('a')) + ellipsis;
        QTest::newRow("10,000 letters") << QString(10000, QLatin1Char('b')) << QString(80, QLatin1Char('b')) + ellipsis;
        // Each break or tab becomes one space and runs are not merged, so "\r\n" leaves two spaces
        // between "two" and "three".
        QTest::newRow("line breaks and tabs") << "one\ntwo\r\nthree\tfour" << "one two  three four";
        QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << "a b";
        const QString clef = QStringLiteral("\U0001D11E"); // two code units
        // The text is 81 letters in 83 code units. What is kept is 79 letters and one whole clef,
        // 81 units; a plain cut after 80 units would leave half a surrogate pair before the
        // ellipsis.
        QTest::newRow("letter of two code units at the cut")
            << QString(79, QLatin1Char('c')) + clef + clef << QString(79, QLatin1Char('c')) + clef + ellipsis;
        QTest::newRow("empty") << "" << "";
    }

    void writerTextIsElided()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(QuotedText::elided(text), shown);
        // A box quotes it so, set apart from the words around it.
        QCOMPARE(Seams::elided(text), QuotedText::isolated(shown));
    }

    void bookmarkQuestionElidesLongName()
    {
        FreshCache cache;
        // The name is stored at its full 10,000 letters; shortening belongs to the question alone,
        // which quotes 80 of them and an ellipsis.
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO bookmarks (bookmark_id, url_name, url_value, "
                                                "url_description, favorite) VALUES (1, '%1', '', '', 0)")
                                     .arg(QString(10000, QLatin1Char('n')))));
        SeamRecorder seams;
        fake::WindowJEdit owner;
        ListBookmarks list(&owner, BD_JOURNAL);
        list.addBookmarkItem(cache->getBookmark(1));
        list.setCurrentRow(0);
        seams.messageAnswers.enqueue(QMessageBox::No);
        list.removeBookmark();
        QCOMPARE(seams.messages.first().text,
                 QStringLiteral("Are you sure that you want to remove the '") + QString(80, QLatin1Char('n'))
                     + QChar(0x2026) + QStringLiteral("' bookmark from being associated to the journal entry ?"));
    }

    void choosingABookmarkOpensAPickerEachTime()
    {
        fake::WindowPrompts owner;
        ListBookmarks list(&owner, BD_PROMPT);
        list.selectBookmark(); // no bookmark window yet: nothing
        QList<QPair<QWidget *, int>> opened;
        // The picker is static, shared by every ListBookmarks, and this one holds a reference to
        // the local list of calls.
        ListBookmarks::setBookmarkPicker(
            [&opened](QWidget *forOwner, BookmarkDomain domain) { opened.append({forOwner, int(domain)}); });
        list.actions().at(1)->trigger();
        list.actions().at(1)->trigger();
        // Cleared before the test ends: a picker left in place would refer to a local that is
        // gone, and a later test would no longer start without one.
        ListBookmarks::setBookmarkPicker({});
        // Two triggers give two openings, so a second choice doesn't reuse the first picker. Each
        // call gets the list's owner and domain, which tell the picker whom it serves.
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened.first().first, &owner);
        QCOMPARE(opened.first().second, int(BD_PROMPT));
    }

    // ---- Prompt list ----

    void promptList()
    {
        FreshCache cache;
        SeamRecorder seams;
        fake::WindowPrompts manager;
        ListPrompts managerList(&manager);
        QVERIFY(managerList.alternatingRowColors());
        QCOMPARE(actionTexts(managerList),
                 (QStringList{"Create New Prompt|Create a new prompt", "Delete Prompt|Delete the selected prompt"}));
        managerList.actions().at(0)->trigger();
        QCOMPARE(manager.calls, QStringList{"createNewPrompt"});
        // In the prompt manager "Delete Prompt" is the manager's own delete,
        // which takes the prompt out of the database too.
        managerList.actions().at(1)->trigger();
        QCOMPARE(manager.calls, (QStringList{"createNewPrompt", "deletePrompt"}));
        QVERIFY(seams.messages.isEmpty());

        // Elsewhere the entry takes the row off the list only.
        fake::WindowJEdit other;
        ListPrompts list(&other);
        // With an owner other than the prompt manager this must do nothing, and the owner's log
        // stays empty.
        list.createNewPrompt();
        QVERIFY(other.calls.isEmpty());

        // Rows as the cache's loader puts them in.
        for (int id : {2, 6}) {
            auto *item = new QListWidgetItem(cache->getPrompt(id)->getPrompt(), &list);
            item->setData(Qt::UserRole, id);
        }
        // Only this prompt goes in through addPrompt, so only it enters promptList; the two rows
        // made by hand above are in the widget alone.
        KvPrompt *added = cache->getPrompt(3);
        list.addPrompt(added);
        QCOMPARE(rowIds(list), (QList<int>{6, 3, 2})); // "Describe...", "What is...", "Write about..."
        // The row just added becomes the current one at its sorted place: it went in third but
        // stands at row 1, between prompts 6 and 2.
        QCOMPARE(list.currentRow(), 1);
        QCOMPARE(list.promptList, QList<KvPrompt *>{added});

        // A double-click on a prompt has no effect here: no row comes or goes.
        emit list.doubleClicked(list.currentIndex());
        QCOMPARE(list.count(), 3);

        list.setCurrentRow(2);
        seams.messageAnswers.enqueue(QMessageBox::No);
        list.removePrompt();
        QCOMPARE(list.count(), 3);
        QCOMPARE(seams.messages.first().text,
                 QStringLiteral("Are you sure that you want to remove the 'Write about a place where you feel at "
                                "home.' prompt ?"));
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        list.removePrompt(); // a loaded row: the prompt list keeps its own
        QCOMPARE(rowIds(list), (QList<int>{6, 3}));
        QCOMPARE(list.promptList, QList<KvPrompt *>{added});
        QCOMPARE(list.currentRow(), 0);
        // After the first removal rows 0 and 1 hold prompts 6 and 3, so this picks the one added
        // through addPrompt. Removing it must empty promptList as well, whereas removing prompt 2
        // left it alone.
        list.setCurrentRow(1);
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        list.removePrompt();
        QVERIFY(list.promptList.isEmpty());
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM prompts")), 6); // not deleted
        QVERIFY(other.calls.isEmpty());
    }
};

// Supplies the program's main for the class. As the class is declared in a .cpp file with
// Q_OBJECT, its moc output has to be included after it, or the link would fail.
MERIDANE_TEST_MAIN(TestItemLists)
#include "tst_itemlists.moc"
