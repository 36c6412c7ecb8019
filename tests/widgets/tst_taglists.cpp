// The tag list, the tag entry line and the tag cloud browser: adding and
// removing tags, calling back their owner windows, completion and clicks.
#include "fakeowners.h"
#include "freshcache.h"
#include "testmain.h"
#include "viewfocus.h"

#include "model/kvtag.h"
#include "storage/kvdbbuffer.h"
#include "widgets/browsertags.h"
#include "widgets/lineedittag.h"
#include "widgets/listtags.h"

#include <QAction>
#include <QCompleter>
#include <QStandardItemModel>

namespace {

// Stores three tags under fixed ids, so tests can rely on them: mixed case for the look-up, blanks
// around one name for the trimming, and differing journal and to-do counts. Returns whether the
// statement ran; callers make their FreshCache first and wrap this in QVERIFY.
bool addTags()
{
    return FreshCache::exec(QStringLiteral(
        "INSERT INTO tag (tag_id, tag_content, tag_jnl_count, tag_todo_count) VALUES "
        "(1, 'Walk', 2, 0), (2, '  Evening ', 0, 1), (3, 'beach', 1, 1)"));
}

} // namespace

// Each test makes its own FreshCache and owner, so none depends on what another stored or on the
// order they run in. The fake owners write down the calls they get in their calls list, and the
// tests compare that list to see what a widget told its owner.
class TestTagLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- Tag list ----

    void listShape()
    {
        FreshCache cache;
        // The owner is declared before the list because it is the list's parent: locals go in
        // reverse order, so the list is destroyed first and unhooks itself. The other way round,
        // the parent would delete a child that lives on the stack.
        fake::WindowJEdit owner;
        ListTags list(&owner, QStringLiteral("WindowJEdit"));
        QCOMPARE(list.parentWidget(), &owner);
        QCOMPARE(list.viewMode(), QListView::IconMode);
        QVERIFY(list.alternatingRowColors());
        // With this policy the widget's own actions form the context menu, so the single action
        // checked next is the whole menu.
        QCOMPARE(list.contextMenuPolicy(), Qt::ActionsContextMenu);
        QCOMPARE(list.actions().size(), 1);
        QCOMPARE(list.actions().at(0)->text(), QStringLiteral("&Remove Tag"));
        QCOMPARE(list.actions().at(0)->statusTip(), QStringLiteral("Remove the selected tag"));
        QVERIFY(!list.isModified());
    }

    void addingStoredTags()
    {
        FreshCache cache;
        QVERIFY(addTags());
        fake::WindowJEdit owner;
        ListTags list(&owner, QStringLiteral("WindowJEdit"));
        // The list holds the cache's own object, not a copy, so this pointer shows both what is
        // listed and how adding changes the count: 2 as stored, 3 after.
        KvTag *walk = cache->getTag(1);
        list.addTag(QStringLiteral("Walk"));
        QVERIFY(list.isModified());
        QCOMPARE(list.tagList, QList<KvTag *>{walk});
        QCOMPARE(list.item(0)->data(Qt::UserRole).toInt(), 1);
        QCOMPARE(walk->getJournalCount(), 3); // in memory only
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT tag_jnl_count FROM tag WHERE tag_id = 1")), 2);

        // Cleared by hand, so that the next check tells whether the second add sets the flag
        // again.
        list.modified = false;
        list.addTag(QStringLiteral("Walk")); // already listed
        QCOMPARE(list.count(), 1);
        QVERIFY(!list.isModified());
        QCOMPARE(walk->getJournalCount(), 3);

        list.removeTag(); // no current row
        QCOMPARE(list.count(), 1);
        QVERIFY(!list.isModified());
        // Removal works on the current row, so one has to be set before the call has an effect.
        list.setCurrentRow(0);
        list.removeTag();
        QVERIFY(list.tagList.isEmpty());
        QCOMPARE(list.count(), 0);
        QVERIFY(list.isModified());
        QCOMPARE(walk->getJournalCount(), 3); // not lowered
        QVERIFY(owner.calls.isEmpty());
    }

    void addingNewTags()
    {
        FreshCache cache;
        QVERIFY(addTags());
        fake::WindowJEdit owner;
        ListTags list(&owner, QStringLiteral("WindowJEdit"));
        // "Walk" is stored with id 1, but "walk" does not match it and becomes a new tag with id
        // -1.
        list.addTag(QStringLiteral("walk")); // the look-up is case-sensitive
        list.addTag(QStringLiteral("new"));
        list.addTag(QStringLiteral("other"));
        // A new tag typed again before the save is the same tag: listed once, as it is stored once.
        list.addTag(QStringLiteral("new"));
        QCOMPARE(rowTexts(list), (QStringList{"walk", "new", "other"}));
        QCOMPARE(list.tagList.size(), 3);
        // All unsaved tags share the id -1, so the id cannot tell them apart. The count of 1 also
        // holds for "new", which was added twice: the repeat is not counted.
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(list.tagList.at(row)->getId(), -1);
            QCOMPARE(list.item(row)->data(Qt::UserRole).toInt(), -1);
            QCOMPARE(list.tagList.at(row)->getJournalCount(), 1);
        }

        // Removing one unsaved tag removes that one only.
        KvTag *walk = list.tagList.at(0);
        // Kept as pointers, since after the removal the ids of the remaining tags would look the
        // same whichever had gone.
        KvTag *other = list.tagList.at(2);
        // The middle row is chosen on purpose: a removal that went by id -1 would take the first
        // row, or all three.
        list.setCurrentRow(1);
        list.removeTag();
        QCOMPARE(rowTexts(list), (QStringList{"walk", "other"}));
        QCOMPARE(list.tagList, (QList<KvTag *>{walk, other}));
    }

    void ownerCallBacks_data()
    {
        QTest::addColumn<QString>("ownerClass");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("calls");
        // What an owner is expected to hear when it is told at all: one call, without arguments.
        const QStringList refresh{"refreshFromTags"};
        QTest::newRow("journals remove") << "WindowMgrJournals" << "remove" << refresh;
        QTest::newRow("journals clear with refresh") << "WindowMgrJournals" << "clear true" << refresh;
        // Without the refresh argument the list is emptied silently, even for an owner that is
        // otherwise told.
        QTest::newRow("journals clear") << "WindowMgrJournals" << "clear" << QStringList();
        QTest::newRow("to-dos remove") << "WindowMgrTodos" << "remove" << refresh;
        QTest::newRow("to-dos clear with refresh") << "WindowMgrTodos" << "clear true" << refresh;
        // The timeline is told neither of a removal nor of a clearing that asks for a refresh.
        QTest::newRow("timeline remove") << "WindowTimeline" << "remove" << QStringList();
        QTest::newRow("timeline clear with refresh") << "WindowTimeline" << "clear true" << QStringList();
        QTest::newRow("records remove") << "WindowMgrArchives" << "remove" << QStringList();
        QTest::newRow("editor remove") << "WindowJEdit" << "remove" << QStringList();
    }

    void ownerCallBacks()
    {
        QFETCH(QString, ownerClass);
        QFETCH(QString, operation);
        QFETCH(QStringList, calls);
        FreshCache cache;
        QVERIFY(addTags());
        auto owner = fake::ownerOf(ownerClass);
        ListTags list(owner.get(), ownerClass);
        list.addTag(QStringLiteral("Walk"));
        list.setCurrentRow(0);
        if (operation == QLatin1String("remove"))
            list.removeTag();
        else
            list.clearAll(operation == QLatin1String("clear true"));
        // The tag added above leaves no entry here, so adding alone does not call the owner.
        QCOMPARE(owner->calls, calls);
        // Clearing also resets the modified flag that addTag had set, whereas removing a tag
        // leaves it set.
        if (operation != QLatin1String("remove")) {
            QCOMPARE(list.count(), 0);
            QVERIFY(list.tagList.isEmpty());
            QVERIFY(!list.isModified());
        }
    }

    // A tag nobody chose (made current by the list's focus, or clicked and
    // unselected again with Ctrl) stays, and the owner hears nothing.
    void removeLeavesATagNobodyChose_data()
    {
        QTest::addColumn<bool>("unselectedByClick");
        QTest::newRow("focus") << false;
        QTest::newRow("Ctrl+click") << true;
    }
    void removeLeavesATagNobodyChose()
    {
        QFETCH(bool, unselectedByClick);
        FreshCache cache;
        QVERIFY(addTags());
        fake::WindowMgrJournals owner;
        ListTags list(&owner, QStringLiteral("WindowMgrJournals"));
        list.resize(300, 200);
        // Focus and mouse clicks need a window that is really on screen, so the test waits for it
        // before it goes on.
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        list.addTag(QStringLiteral("Walk"));
        list.addTag(QStringLiteral("beach"));
        list.modified = false;
        QVERIFY(leaveUnchosen(&list, list.model()->index(1, 0), unselectedByClick));
        // Goes through the menu action, as a user would, rather than calling removeTag directly.
        list.actions().at(0)->trigger();
        QCOMPARE(rowTexts(list), (QStringList{"Walk", "beach"}));
        QCOMPARE(list.tagList.size(), 2);
        QVERIFY(!list.isModified());
        QVERIFY(owner.calls.isEmpty());
    }

    void loadingTags()
    {
        FreshCache cache;
        QVERIFY(addTags());
        fake::WindowMgrJournals owner;
        ListTags list(&owner, QStringLiteral("WindowMgrJournals"));
        // Listed beforehand to show that loading replaces the content instead of adding to it.
        list.addTag(QStringLiteral("new"));
        const QList<KvTag *> tags{cache->getTag(3), nullptr, cache->getTag(1)};
        // The result counts the entries passed in, the null one included: 3, though only two rows
        // appear.
        QCOMPARE(list.loadTagList(&tags), 3);
        QCOMPARE(rowTexts(list), (QStringList{"beach", "Walk"}));
        QCOMPARE(list.tagList, (QList<KvTag *>{cache->getTag(3), cache->getTag(1)}));
        QVERIFY(!list.isModified());
        // Unlike addTag, loading leaves the count as stored, 2 for "Walk".
        QCOMPARE(cache->getTag(1)->getJournalCount(), 2);
        QVERIFY(list.isTagInList(3));
        QVERIFY(!list.isTagInList(2));
        QCOMPARE(list.viewMode(), QListView::IconMode);
        // A null list is accepted and empties the widget.
        QCOMPARE(list.loadTagList(nullptr), 0);
        QCOMPARE(list.count(), 0);
        QVERIFY(owner.calls.isEmpty());
    }

    // ---- Tag entry line ----

    void completionOffersEveryTag()
    {
        FreshCache cache;
        QVERIFY(addTags());
        QWidget owner;
        LineEditTag line(&owner);
        const QStandardItemModel *model = line.completionModel();
        QCOMPARE(model->columnCount(), 2);
        QCOMPARE(model->rowCount(), 3);
        // In stored order, trimmed, the id as text.
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("Evening"));
        QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("2"));
        // The ids run 2, 1, 3, so the order does not follow them. It fits the stored text by
        // character code: leading blanks before "W", and "W" before the lower-case "b".
        QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("Walk"));
        QCOMPARE(model->index(2, 0).data().toString(), QStringLiteral("beach"));

        QCompleter *completer = line.completer();
        QVERIFY(completer);
        QCOMPARE(completer->caseSensitivity(), Qt::CaseInsensitive);
        completer->setCompletionPrefix(QStringLiteral("wA"));
        QCOMPARE(completer->completionCount(), 1);
        QCOMPARE(completer->currentCompletion(), QStringLiteral("Walk"));
        // Matches only because the model holds the trimmed text; the stored name begins with
        // blanks.
        completer->setCompletionPrefix(QStringLiteral("e"));
        QCOMPARE(completer->currentCompletion(), QStringLiteral("Evening"));

        // Made once: a tag stored later is offered by lines made later.
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO tag (tag_id, tag_content) VALUES (4, 'later')")));
        QCOMPARE(model->rowCount(), 3);
        LineEditTag another(&owner);
        QCOMPARE(another.completionModel()->rowCount(), 4);
    }

    // ---- Tag cloud browser ----

    void cloudClicks_data()
    {
        QTest::addColumn<QString>("ownerClass");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QStringList>("calls");
        // The stored tags have ids 1 to 3, so 17 was never in the cloud; such a number is still
        // passed on unchanged.
        QTest::newRow("journals") << "WindowMgrJournals" << "17" << QStringList{"addChosenTag 17"};
        QTest::newRow("to-dos") << "WindowMgrTodos" << "3" << QStringList{"addChosenTag 3"};
        QTest::newRow("timeline") << "WindowTimeline" << "5" << QStringList{"addChosenTag 5"};
        QTest::newRow("records") << "WindowMgrArchives" << "5" << QStringList();
        QTest::newRow("other owner") << "WindowJEdit" << "5" << QStringList();
        // Text that is no number still reaches the owner, as tag 0.
        QTest::newRow("not a number") << "WindowMgrJournals" << "abc" << QStringList{"addChosenTag 0"};
    }

    void cloudClicks()
    {
        QFETCH(QString, ownerClass);
        QFETCH(QString, link);
        QFETCH(QStringList, calls);
        FreshCache cache;
        QVERIFY(addTags());
        auto owner = fake::ownerOf(ownerClass);
        BrowserTags browser(owner.get(), ownerClass);
        QCOMPARE(browser.parentWidget(), owner.get());
        // With both settings off, QTextBrowser does not try to load the link as a page but still
        // emits anchorClicked, which leaves the click to the owner.
        QVERIFY(!browser.openLinks());
        QVERIFY(!browser.openExternalLinks());
        cache->loadTagWebView(&browser, TT_JOURNAL);
        const QString shown = browser.toHtml();
        // Emitted directly, so the test needs neither a visible window nor the position of a link.
        emit browser.anchorClicked(QUrl(link));
        QCOMPARE(owner->calls, calls);
        // The click must not navigate away: the cloud reads the same as before.
        QCOMPARE(browser.toHtml(), shown);
    }

    // A tag the cloud showed that the tag clean-up deleted since, a newer
    // tag perhaps under its id: a click on it names no tag.
    void cloudClickOnATagThatWent()
    {
        FreshCache cache;
        QVERIFY(addTags());
        auto owner = fake::ownerOf(QStringLiteral("WindowMgrTodos"));
        BrowserTags browser(owner.get(), QStringLiteral("WindowMgrTodos"));
        cache->loadTagWebView(&browser, TT_TODO);
        QVERIFY(cache->utilCleanupTags()); // nothing carries them
        QVERIFY(!cache->getTag(QStringLiteral("Walk")));
        // With the table emptied, the new tag may be given id 1 again, the id the cloud still
        // shows for "Walk".
        QVERIFY(cache->saveTag(new KvTag(-1, QStringLiteral("dunes"), 0, 0), TT_TODO) > 0);
        emit browser.anchorClicked(QUrl(QStringLiteral("1"))); // "Walk"
        // Passing on 1 could pick "dunes" by mistake; 0 is what the owner also gets for a link
        // that is no number.
        QCOMPARE(owner->calls, QStringList{"addChosenTag 0"});
    }
};

// The .moc file included after this holds the meta-object code of the class above, which a
// Q_OBJECT class defined in a .cpp file needs in order to link.
MERIDANE_TEST_MAIN(TestTagLists)
#include "tst_taglists.moc"
