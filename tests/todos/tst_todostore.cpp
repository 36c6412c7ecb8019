// What the to-do windows need of the cache: the printed to-do table, the
// record a to-do holds (read, saved with the to-do, dropped when deleted),
// tags typed for a to-do stored with it, and the link lists of all to-dos
// read in one go.
#include "freshcache.h"
#include "testmain.h"

#include "model/kvtag.h"
#include "model/kvtodo.h"
#include "model/kvtodoproject.h"
#include "model/rcmeta.h"
#include "model/rctemplate.h"
#include "model/rctemplateinstance.h"
#include "model/todoboxes.h"
#include "storage/kvdbbuffer.h"

#include <QRegularExpression>

namespace {
int count(const QString &sql)
{
    return FreshCache::count(sql);
}

QString text(const QString &sql)
{
    // An SQL NULL comes out as an empty text, and toInt() of an empty text is 0. The link checks
    // below expect -1, so an empty answer cannot pass for one.
    return FreshCache::scalar(sql).toString();
}

// Creates and stores a to-do with its printed fields set; null when the save is refused. A later
// change to the returned to-do needs a saveTodo() of its own, as the trashed one in
// printedTableCells() shows.
KvTodo *savedTodo(const QString &title, double pct, double estimate, int unit, const QString &order,
                  KvTodoProject *project = nullptr)
{
    KvTodo *todo = gpBuf->createTodo();
    todo->setTitle(title);
    todo->setPctComplete(pct);
    todo->setTimeEstimate(estimate);
    todo->setTimeUnit(unit);
    todo->setOrder(order);
    todo->setProject(project);
    return gpBuf->saveTodo(todo) ? todo : nullptr;
}

// The titles of the printed rows, in order.
QStringList printedTitles(const QString &html)
{
    // Skips the cells Done, Est and Order and captures the fourth, the title. The heading row uses
    // th cells and so does not match. Markup in a title is escaped in the output, so the lazy
    // capture ends at the cell's own closing tag.
    static const QRegularExpression row(QStringLiteral("<tr><td>[^<]*</td><td>[^<]*</td><td>[^<]*</td><td>(.*?)</td>"));
    QStringList titles;
    for (auto it = row.globalMatch(html); it.hasNext();)
        titles << it.next().captured(1);
    return titles;
}

// A stored record of a stored template with one text field.
RcTemplateInstance *storedRecord()
{
    // The id is -1 until the template is stored. The save therefore comes first: the record is
    // made from the id the template has afterwards, and a refused save gives null in place of a
    // record.
    auto *tmpl = new RcTemplate(-1, QStringLiteral("Chores"), QString(), QString(), false);
    tmpl->addComponentAssociation(
        new RcMetaString(tmpl->getNextNewComponentId(), QStringLiteral("Note"), QString(), 1, false));
    return gpBuf->saveRcTemplate(tmpl) == 1 ? gpBuf->createTemplateInstance(tmpl->getId()) : nullptr;
}

QStringList tagTexts(KvTodo *todo)
{
    // Id and text together, in the order of the to-do's list, so that a check sees both which
    // stored tag an entry stands for and where it ended up.
    QStringList texts;
    for (const KvTag *tag : *todo->getTags())
        texts << QStringLiteral("%1:%2").arg(tag->getId()).arg(tag->getText());
    return texts;
}

bool refuse(const char *event, const char *table)
{
    // ABORT backs out the statement that fired the trigger and makes it fail. The name holds event
    // and table, as in refuse_INSERT_todo2tag, so two such triggers in one journal do not collide.
    return FreshCache::exec(QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %1 ON %2 BEGIN "
                                           "SELECT RAISE(ABORT, 'refused'); END")
                                .arg(QLatin1String(event), QLatin1String(table)));
}
} // namespace

// Each test makes its own FreshCache, so a trigger or a hand-written row of one test does not
// reach the next, and the first to-do stored has id 1. Results are looked up in the journal
// through SQL as well as in the cached objects, since a save has to leave both in agreement.
class TestTodoStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- The printed table ----
    void printedTableCells()
    {
        FreshCache cache;
        const int garden = cache->createTodoProject(0, QStringLiteral("Garden & <Yard>"), QString(), QString());
        savedTodo(QStringLiteral("Weed"), 50, 2, TTU_HOURS, QStringLiteral("10"), cache->getTodoProject(garden));
        KvTodo *buy = savedTodo(QStringLiteral("<b>Buy</b> & sell"), 100, 1.5, TTU_DAYS, QStringLiteral("9"));
        buy->putInTrashBox(true);
        QVERIFY(cache->saveTodo(buy));
        // A third prints with six significant digits, 33.3333, and 9 is none of the units used
        // elsewhere, so the estimate cell holds just 5.
        savedTodo(QStringLiteral("Call"), 100.0 / 3, 5, 9, QString(), cache->getTodoProject(garden));

        // Every box prints every to-do, trashed ones too; texts are escaped;
        // an unknown unit prints the number alone; no project, an empty cell.
        QCOMPARE(cache->BuildHtmlForTodos(0, TB_INBOX, 4),
                 QStringLiteral("<table width=\"100%\" border=1 cellspacing=0>\n"
                                "<tr><th>Done</th><th>Est</th><th>Order</th><th>Title</th><th>Project</th></tr>"
                                "<tr><td>100%</td><td>1.5 d</td><td>9</td><td>&lt;b&gt;Buy&lt;/b&gt; &amp; sell</td>"
                                "<td></td></tr>"
                                "<tr><td>33.3333%</td><td>5</td><td></td><td>Call</td>"
                                "<td>Garden &amp; &lt;Yard&gt;</td></tr>"
                                "<tr><td>50%</td><td>2 h</td><td>10</td><td>Weed</td>"
                                "<td>Garden &amp; &lt;Yard&gt;</td></tr>"
                                "\n</table>\n<br>\n"));
    }

    // Column numbers count within the box's own columns: Order is column 0 in the Trash, Done is
    // column 1 in the Inbox. A column that is not printed, such as Due or Tags, and a box number
    // that does not exist fall back to the title.
    void printedOrder_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("titles");
        // The estimates are 1.5 minutes, 5 minutes and 2 months. By the bare numbers "Weed" with
        // its 2 would come before "Call" with its 5.
        QTest::newRow("Scheduled by Est: as durations, whatever the unit")
            << int(TB_SCHEDULED) << 2 << QStringList{"Pay", "Call", "Weed"};
        QTest::newRow("Inbox by Done") << int(TB_INBOX) << 1 << QStringList{"Call", "Weed", "Pay"};
        // As text the orders run empty, "10", "9"; as numbers 9 would come before 10.
        QTest::newRow("Trash by Order, as text") << int(TB_TRASH) << 0 << QStringList{"Call", "Weed", "Pay"};
        // "Weed" and "Call" share the project and stay in the order they were stored; by title
        // "Call" would be first.
        QTest::newRow("Today by Project, none first") << int(TB_TODAY) << 5 << QStringList{"Pay", "Weed", "Call"};
        QTest::newRow("Next by Due: the title") << int(TB_NEXT) << 1 << QStringList{"Call", "Pay", "Weed"};
        QTest::newRow("All by Tags: the title") << int(TB_ALL_TODOS) << 9 << QStringList{"Call", "Pay", "Weed"};
        QTest::newRow("no box: the title") << 12 << 2 << QStringList{"Call", "Pay", "Weed"};
    }

    void printedOrder()
    {
        QFETCH(int, box);
        QFETCH(int, column);
        QFETCH(QStringList, titles);
        FreshCache cache;
        KvTodoProject *garden = cache->getTodoProject(cache->createTodoProject(0, QStringLiteral("Garden"), {}, {}));
        savedTodo(QStringLiteral("Weed"), 50, 2, TTU_MONTHS, QStringLiteral("10"), garden);
        savedTodo(QStringLiteral("Pay"), 100, 1.5, TTU_MINUTES, QStringLiteral("9"));
        savedTodo(QStringLiteral("Call"), 0, 5, TTU_MINUTES, QString(), garden);
        QCOMPARE(printedTitles(cache->BuildHtmlForTodos(0, box, column)), titles);
    }

    void printedProjects()
    {
        FreshCache cache;
        // A > B > C > D, one to-do in each, and one without a project.
        int parent = 0;
        // Holds the ids from the root down. `parent` moves on to the project just made, so the
        // next one is created below it.
        QList<int> projects;
        for (const char *name : {"A", "B", "C", "D"}) {
            parent = cache->createTodoProject(parent, QLatin1String(name), QString(), QString());
            projects << parent;
            savedTodo(QStringLiteral("in ") + QLatin1String(name), 0, 0, 0, QString(),
                      cache->getTodoProject(parent));
        }
        savedTodo(QStringLiteral("loose"), 0, 0, 0, QString());

        QCOMPARE(printedTitles(cache->BuildHtmlForTodos(projects.at(0), TB_INBOX, 4)),
                 (QStringList{"in A", "in B", "in C", "in D"}));
        QCOMPARE(printedTitles(cache->BuildHtmlForTodos(projects.at(1), TB_INBOX, 4)),
                 (QStringList{"in B", "in C", "in D"}));
        QCOMPARE(printedTitles(cache->BuildHtmlForTodos(projects.at(3), TB_INBOX, 4)), QStringList{"in D"});
        // Project 0 stands for all projects, so the loose to-do is printed as well: four and one
        // make five.
        QCOMPARE(printedTitles(cache->BuildHtmlForTodos(0, TB_TRASH, 1)).size(), 5);
        // A project id that does not exist prints the heading row and no to-do, rather than the
        // whole list.
        const QString none = cache->BuildHtmlForTodos(99, TB_INBOX, 4);
        QVERIFY(printedTitles(none).isEmpty());
        QVERIFY(none.endsWith(QStringLiteral("</tr>\n</table>\n<br>\n")));
    }

    // ---- The record of a to-do ----
    void savingATodoSavesItsRecord()
    {
        FreshCache cache;
        RcTemplateInstance *record = storedRecord();
        QVERIFY(record);
        KvTodo *todo = cache->createTodo();
        todo->setRecord(record);
        // Changed after setRecord() and not saved on its own, so the new notes can reach their row
        // through saveTodo() alone.
        record->setNotes(QStringLiteral("edited with the to-do"));
        QVERIFY(cache->saveTodo(todo));
        QCOMPARE(text(QStringLiteral("SELECT notes FROM rctemplate_instance WHERE tiid = %1").arg(record->getId())),
                 QStringLiteral("edited with the to-do"));
        QCOMPARE(text(QStringLiteral("SELECT tiid FROM todos WHERE todo_id = %1").arg(todo->getId())).toInt(),
                 record->getId());

        // Without a record the link is -1, whatever id the row held.
        todo->setRecord(nullptr);
        // Puts back a stale id while no record is held. The save goes by the record, so -1 is
        // stored and not this id.
        todo->setRecordId(record->getId());
        QVERIFY(cache->saveTodo(todo));
        QCOMPARE(text(QStringLiteral("SELECT tiid FROM todos")).toInt(), -1);
    }

    void aReadTodoHoldsItsRecord()
    {
        FreshCache cache;
        RcTemplateInstance *record = storedRecord();
        QVERIFY(record);
        // Kept as a number, because the record pointer comes from the cache as it was before
        // reopen().
        const int recordId = record->getId();
        KvTodo *linked = cache->createTodo();
        linked->setRecord(record);
        QVERIFY(cache->saveTodo(linked));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO todos (todo_id, title, tiid, project_id, schd_id, "
                                                "in_inbox) VALUES (9, 'Dangling', 77, -1, -1, 'Y')")));
        cache.reopen();
        // Compares pointers: the to-do holds the cache's own record object and not a second copy,
        // so an edit made through either reaches the same one.
        QCOMPARE(cache->getTodoItem(1)->getRecord(), cache->getRecordTemplateInstance(recordId));
        KvTodo *dangling = cache->getTodoItem(9);
        // The id without a record stays readable after loading; the next save is what turns the
        // stored link into -1.
        QCOMPARE(dangling->getRecordId(), 77);
        QVERIFY(!dangling->getRecord());
        QVERIFY(cache->saveTodo(dangling));
        QCOMPARE(text(QStringLiteral("SELECT tiid FROM todos WHERE todo_id = 9")).toInt(), -1);
    }

    void aDeletedRecordLeavesItsTodo()
    {
        FreshCache cache;
        RcTemplateInstance *record = storedRecord();
        KvTodo *todo = cache->createTodo();
        todo->setRecord(record);
        QVERIFY(cache->saveTodo(todo));
        // The to-do is in memory and points to the record. Deleting has to clear that pointer too,
        // or the save that follows would link a record that is gone.
        QCOMPARE(cache->deleteRcTemplateInstance(record->getId()), 1);
        QVERIFY(!todo->getRecord());
        QVERIFY(cache->saveTodo(todo));
        QCOMPARE(text(QStringLiteral("SELECT tiid FROM todos")).toInt(), -1);
    }

    void aRecordThatCannotBeSavedKeepsTheTodoUnsaved()
    {
        FreshCache cache;
        RcTemplateInstance *record = storedRecord();
        KvTodo *todo = cache->createTodo();
        todo->setTitle(QStringLiteral("Before"));
        QVERIFY(cache->saveTodo(todo));
        todo->setRecord(record);
        todo->setTitle(QStringLiteral("After"));
        // Set up last, so that storing the record and the first save of the to-do go through and
        // the refusal meets just the save under test.
        QVERIFY(refuse("UPDATE", "rctemplate_instance"));
        QVERIFY(!cache->saveTodo(todo));
        // Title and link both stay as first saved: when the record cannot be stored, the to-do's
        // row is left alone as well.
        QCOMPARE(text(QStringLiteral("SELECT title || '/' || tiid FROM todos")), QStringLiteral("Before/-1"));
    }

    // ---- Tags typed for a to-do ----
    void typedTagsAreStoredWithTheTodo()
    {
        FreshCache cache;
        auto *sea = new KvTag(-1, QStringLiteral("sea"), 0, 0);
        QVERIFY(cache->saveTag(sea, TT_JOURNAL) > 0);
        KvTodo *todo = cache->createTodo();
        // Asked for its effect, so that the list is read before tags are added to it.
        todo->getTags();
        todo->addTag(new KvTag(-1, QStringLiteral("garden"), 0, 0));
        todo->addTag(new KvTag(-1, QStringLiteral("sea"), 0, 0));    // stored already: linked as that tag
        todo->addTag(new KvTag(-1, QStringLiteral("garden"), 0, 0)); // typed twice: one tag, one link
        QVERIFY(cache->saveTodo(todo));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tag WHERE tag_content = 'garden'")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tag WHERE tag_content = 'sea'")), 1);
        // Three tags were added, but both "garden" entries end in one link; with "sea" that makes
        // two.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM todo2tag")), 2);
        KvTag *garden = cache->getTag(QStringLiteral("garden"));
        QVERIFY(garden && garden->getId() > 0);
        QCOMPARE(tagTexts(todo), (QStringList{QStringLiteral("%1:garden").arg(garden->getId()),
                                              QStringLiteral("%1:sea").arg(sea->getId())}));
        cache.reopen();
        QCOMPARE(cache->getTodoItem(1)->getTagString(), QStringLiteral("garden,sea"));
    }

    void aFailedSaveStoresNoTypedTag()
    {
        FreshCache cache;
        KvTodo *todo = cache->createTodo();
        todo->getTags();
        auto *typed = new KvTag(-1, QStringLiteral("garden"), 0, 0);
        todo->addTag(typed);
        // The refusal comes at the link, not at the tag's own row. The new tag therefore has to be
        // undone as well: in the journal, in the cache, and in the typed object, whose id must be
        // -1 afterwards.
        QVERIFY(refuse("INSERT", "todo2tag"));
        QVERIFY(!cache->saveTodo(todo));
        QCOMPARE(typed->getId(), -1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tag WHERE tag_content = 'garden'")), 0);
        QVERIFY(!cache->getTag(QStringLiteral("garden")));
        // The to-do still holds the very object that was typed, so nothing the writer entered is
        // lost with the failed save.
        QCOMPARE(*todo->getTags(), QList<KvTag *>{typed});
    }

    // ---- Link lists of all to-dos ----
    void linkListsReadInOneGo()
    {
        FreshCache cache;
        QVERIFY(FreshCache::exec(QStringLiteral(
            "INSERT INTO tag (tag_id, tag_content, tag_jnl_count, tag_todo_count) VALUES (1, 'sea', 0, 2), "
            "(2, 'sky', 0, 1)")));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO todos (todo_id, title, tiid, project_id, schd_id, "
                                                "in_inbox) VALUES (1, 'a', -1, -1, -1, 'Y'), "
                                                "(2, 'b', -1, -1, -1, 'Y'), (3, 'c', -1, -1, -1, 'Y')")));
        // To-do 1 is linked to tag 2 before tag 1, and "sky" comes first in the result: link
        // order, not id order. The link to tag 9 has no tag behind it and drops out of the list of
        // to-do 3.
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO todo2tag (tag_id, todo_id) VALUES (2, 1), (1, 1), "
                                                "(1, 3), (9, 3)")));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO todo2cat (cat_id, todo_id) VALUES (3, 2), (1, 2)")));
        QStringList oneByOne;
        // Reads the lists to-do by to-do. The result is the yardstick for the bulk reading after
        // the reopen.
        for (KvTodo *todo : cache->getAllTodos())
            oneByOne << todo->getTagString() + QLatin1Char('/') + todo->getCatString();

        cache.reopen();
        cache->getAllTodos();
        QVERIFY(cache->fillTagsForAllTodos() > 0);
        QVERIFY(cache->fillCategoriesForAllTodos() > 0);
        QStringList inOneGo;
        for (KvTodo *todo : cache->getAllTodos()) {
            // Checked before the strings are asked for. In the loop above getTagString() got its
            // list without a fill, so without this check the test could compare that way of
            // reading with itself.
            QVERIFY(todo->tagsRetrieved() && todo->categoriesRetrieved());
            inOneGo << todo->getTagString() + QLatin1Char('/') + todo->getCatString();
        }
        QCOMPARE(inOneGo, oneByOne);
        QCOMPARE(inOneGo, (QStringList{"sky,sea/", "/Work,Family", "sea/"}));
        // Lists loaded already are left alone.
        QCOMPARE(cache->fillTagsForAllTodos(), 0);
    }
};

MERIDANE_TEST_MAIN(TestTodoStore)
#include "tst_todostore.moc"
