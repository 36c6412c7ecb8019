// The lists of the to-do windows: the box models the controller fills from
// the cache's loader (which to-dos of a project, in which order, with which
// texts), their sorting, the project tree, project list and combo box, and
// the schedule word combo boxes.
#include "freshcache.h"
#include "seamrecorder.h"
#include "testmain.h"

#include "model/kvtodo.h"
#include "model/kvtodoproject.h"
#include "model/todoboxes.h"
#include "storage/kvdbbuffer.h"
#include "todos/controllertodos.h"
#include "todos/todolistmodel.h"
#include "widgets/filtermodels.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QListWidget>
#include <QTextDocument>
#include <QTreeWidget>

#include <algorithm>

namespace {
// Each caller has its FreshCache open before the first call, since the to-do is created and saved
// through gpBuf. Empty flags leave the boxes as createTodo set them. Flags that are not empty set
// all four: "t" turns Today on and also turns Inbox, Someday and Trash off. A failed save gives
// null.
KvTodo *savedTodo(const QString &title, KvTodoProject *project = nullptr, const QString &flags = QString())
{
    KvTodo *todo = gpBuf->createTodo();
    todo->setTitle(title);
    todo->setProject(project);
    if (!flags.isEmpty()) {
        todo->setInInbox(flags.contains(QLatin1Char('i')));
        todo->setInToday(flags.contains(QLatin1Char('t')));
        todo->setInSomeday(flags.contains(QLatin1Char('s')));
        todo->setInTrash(flags.contains(QLatin1Char('x')));
    }
    return gpBuf->saveTodo(todo) ? todo : nullptr;
}

// Column `column` of the model's rows, top to bottom.
QStringList column(const QAbstractItemModel *model, int column)
{
    // Goes through index() and data() only, so it reads a proxy as well as a source model, and a
    // proxy gives its sorted order.
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

// The id comes from ListIdRole on the first cell of the row, not from a visible column. A cell
// without that role would show up as 0.
QList<int> ids(const QAbstractItemModel *model)
{
    QList<int> result;
    for (int row = 0; row < model->rowCount(); ++row)
        result << model->index(row, 0).data(ModelSortedList::ListIdRole).toInt();
    return result;
}

// Each item as "name(id)" with its children in brackets, in tree order.
QString treeText(QTreeWidgetItem *item)
{
    // The item's column 0 holds the name and column 1 the id. A leaf ends after the id, without
    // empty brackets; a parent with two leaves becomes "Work(1)[Alpha(4) Zeta(3)]".
    QString text = item->text(0) + QLatin1Char('(') + item->text(1) + QLatin1Char(')');
    if (item->childCount() == 0)
        return text;
    QStringList children;
    for (int i = 0; i < item->childCount(); ++i)
        children << treeText(item->child(i));
    return text + QLatin1Char('[') + children.join(QLatin1Char(' ')) + QLatin1Char(']');
}

// An empty tree gives an empty string, which is how the tests check that nothing was loaded.
QString treeText(QTreeWidget *tree)
{
    QStringList top;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        top << treeText(tree->topLevelItem(i));
    return top.join(QLatin1Char(' '));
}

// Joins text and item data as "Work=1", so one comparison covers both what the user sees and the
// value behind it.
QStringList comboItems(const QComboBox &combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i) + QLatin1Char('=') + combo.itemData(i).toString();
    return items;
}
} // namespace

// Every test slot opens its own FreshCache, so ids start again at 1 in saving order. Many
// expectations are such literal ids, so adding or reordering saved items inside a test shifts
// them. A slot ending in _data supplies the rows for the slot of the same name.
class TestTodoLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theBoxModelsAndTheirFirstFill()
    {
        FreshCache cache;
        savedTodo(QStringLiteral("one"));
        savedTodo(QStringLiteral("two"), nullptr, QStringLiteral("t"));
        savedTodo(QStringLiteral("three"), nullptr, QStringLiteral("s"));
        // Becomes the parent of the box models. It is declared before the controller, and locals
        // are destroyed in reverse order, so the models live until the controller is gone.
        QObject owner;
        ControllerTodos controller;
        TodoListModel *today = controller.createModelFromDB(&owner, TB_TODAY);
        // The tester checks the filled model as soon as it is built and again on the model's
        // change signals. In this mode a broken model rule counts as a test failure.
        QAbstractItemModelTester tester(today, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(today, controller.todayModel);
        QCOMPARE(column(today, 4), QStringList{"two"});
        // Only the asked box is filled; every model has its columns and headers.
        const QList<TodoListModel *> models{controller.inboxModel,     controller.todayModel,
                                            controller.nextModel,      controller.scheduledModel,
                                            controller.somedayModel,   controller.allTodosModel,
                                            controller.trashModel};
        // Column counts in the order of the models above. That order is also the box numbering, 0
        // for Inbox to 6 for Trash, which the loop relies on when it passes its index to modelFor.
        const QList<int> columns{7, 8, 9, 8, 6, 10, 6};
        for (int box = 0; box < models.size(); ++box) {
            QCOMPARE(models.at(box), controller.modelFor(box));
            QCOMPARE(models.at(box)->parent(), &owner);
            QCOMPARE(models.at(box)->columnCount(), columns.at(box));
            // "three" is in Someday, yet that model stays empty here because only Today was asked
            // for.
            QCOMPARE(models.at(box)->rowCount(), box == TB_TODAY ? 1 : 0);
        }
        QCOMPARE(controller.trashModel->headerData(2, Qt::Horizontal).toString(),
                 QStringLiteral("Completion Date & Time"));
        // 7 is one past the last box, and modelFor answers null for it.
        QVERIFY(!controller.modelFor(7));
        ControllerTodos other;
        // Unlike modelFor, creating with an unknown box number does not give null: it falls back
        // to the Next model.
        TodoListModel *noBox = other.createModelFromDB(&owner, 9);
        QCOMPARE(noBox, other.nextModel);
    }

    void rowsComeNewestFirstAndTwiceWhenOfferedTwice()
    {
        FreshCache cache;
        KvTodo *first = savedTodo(QStringLiteral("first"));
        savedTodo(QStringLiteral("second"));
        QObject owner;
        ControllerTodos controller;
        TodoListModel *inbox = controller.createModelFromDB(&owner, TB_INBOX);
        // "second" was saved last and so stands on top.
        QCOMPARE(column(inbox, 4), (QStringList{"second", "first"}));
        // addRow puts the to-do on top without looking for a row it already has, so "first" now
        // stands at both ends.
        controller.addRow(first, TB_INBOX);
        QCOMPARE(column(inbox, 4), (QStringList{"first", "second", "first"}));
        // A box that does not take the to-do, or no box, adds nothing.
        controller.addRow(first, TB_SOMEDAY);
        controller.addRow(first, 7);
        QCOMPARE(controller.somedayModel->rowCount(), 0);
        // A refill replaces the rows in one step.
        QCOMPARE(cache->loadTodosForProject(0, &controller, TB_INBOX, true), 0);
        // Three rows are back to two: the duplicate of id 1 is gone and id 2, the newer one,
        // leads. The 0 returned by the load above is no row count, since for project 0 it comes
        // back even though rows were filled.
        QCOMPARE(ids(inbox), (QList<int>{2, 1}));
    }

    // A project lists the to-dos of every level below it.
    void projectsListEveryLevelBelow()
    {
        FreshCache cache;
        QList<KvTodoProject *> chain; // A > B > C > D
        // 0 puts A at the top level. Each pass then leaves the new project's id here as the parent
        // of the next, which builds the four-level chain.
        int parent = 0;
        for (const char *name : {"A", "B", "C", "D"}) {
            parent = cache->createTodoProject(parent, QLatin1String(name), QString(), QString());
            chain << cache->getTodoProject(parent);
            savedTodo(QStringLiteral("in ") + QLatin1String(name), chain.last());
        }
        // Belongs to no project, so it counts in the unfiltered list (4 + 1 = 5) but must not
        // appear under A.
        savedTodo(QStringLiteral("loose"));
        QObject owner;
        ControllerTodos controller;
        TodoListModel *all = controller.createModelFromDB(&owner, TB_ALL_TODOS);
        QCOMPARE(all->rowCount(), 5);
        // For a real project the loader returns the number of rows, here one to-do from each of
        // the four levels.
        QCOMPARE(cache->loadTodosForProject(chain.at(0)->getId(), &controller, TB_ALL_TODOS, true), 4);
        // In this box the title is column 5 and the project name column 7, while the inbox has its
        // title in column 4.
        QCOMPARE(column(all, 5), (QStringList{"in D", "in C", "in B", "in A"}));
        QCOMPARE(column(all, 7), (QStringList{"D", "C", "B", "A"}));
        // Loading from B goes down only: the to-do of its parent A drops out.
        QCOMPARE(cache->loadTodosForProject(chain.at(1)->getId(), &controller, TB_ALL_TODOS, true), 3);
        QCOMPARE(column(all, 5), (QStringList{"in D", "in C", "in B"}));
        QCOMPARE(cache->loadTodosForProject(chain.at(3)->getId(), &controller, TB_ALL_TODOS, true), 1);
        // No project has the id 99. The load still clears the row left from the previous one, so
        // the list ends up empty.
        QCOMPARE(cache->loadTodosForProject(99, &controller, TB_ALL_TODOS, true), 0);
        QCOMPARE(all->rowCount(), 0);
    }

    void sortingKeepsTheListsTextOrder()
    {
        FreshCache cache;
        for (const char *title : {"b", "c", "a"})
            savedTodo(QLatin1String(title));
        QObject owner;
        ControllerTodos controller;
        TodoListModel *inbox = controller.createModelFromDB(&owner, TB_INBOX);
        TodoListProxy proxy(nullptr);
        // Only the proxy reorders; the source model keeps its newest-first order.
        proxy.setSourceModel(inbox);
        proxy.sort(4, Qt::AscendingOrder);
        QCOMPARE(column(&proxy, 4), (QStringList{"a", "b", "c"}));
        proxy.sort(4, Qt::DescendingOrder);
        QCOMPARE(column(&proxy, 4), (QStringList{"c", "b", "a"}));
        // Rows that arrive later keep the order; the proxy finds rows by id.
        savedTodo(QStringLiteral("bb"));
        cache->loadTodosForProject(0, &controller, TB_INBOX, true);
        QCOMPARE(column(&proxy, 4), (QStringList{"c", "bb", "b", "a"}));
        // "bb" is the fourth to-do saved, so its id is 4. It is row 0 in the source as the newest,
        // but row 1 in the descending proxy, so the index returned belongs to the proxy.
        QCOMPARE(proxy.findIndexByTodoId(4).row(), 1);
        // "Done" texts sort as texts: 100% before 50%.
        cache->getTodoItem(1)->setPctComplete(50);
        cache->getTodoItem(2)->setPctComplete(100);
        cache->loadTodosForProject(0, &controller, TB_INBOX, true);
        proxy.sort(1, Qt::AscendingOrder);
        // The two untouched to-dos stay at 0%. Comparing characters gives "0" before "1" before
        // "5"; comparing numbers would put 50% ahead of 100%.
        QCOMPARE(column(&proxy, 1), (QStringList{"0%", "0%", "100%", "50%"}));
    }

    // The Est header orders estimates as durations, whatever their units
    // (minutes "m" and months "M" apart); the cells keep their texts.
    void estimatesSortAsDurations()
    {
        FreshCache cache;
        // The mix defeats simpler orders: by number alone 1 month would come first, and as text
        // "80 m" would come last.
        const struct
        {
            double estimate;
            int unit;
        } estimates[] = {{1, TTU_MONTHS},  {2, TTU_DAYS},    {3, TTU_HOURS},    {4, TTU_WEEKS},
                         {5, TTU_MINUTES}, {6, TTU_MINUTES}, {80, TTU_MINUTES}, {1.5, TTU_HOURS}};
        for (const auto &e : estimates) {
            KvTodo *todo = savedTodo(QStringLiteral("%1 %2").arg(e.estimate).arg(e.unit));
            todo->setTimeEstimate(e.estimate);
            todo->setTimeUnit(e.unit);
            // savedTodo stored the to-do before it had an estimate, so a second save is needed to
            // store the estimate and unit.
            QVERIFY(cache->saveTodo(todo));
        }
        QObject owner;
        ControllerTodos controller;
        TodoListModel *inbox = controller.createModelFromDB(&owner, TB_INBOX);
        TodoListProxy proxy(nullptr);
        proxy.setSourceModel(inbox);
        // Looked up instead of fixed, so the test follows a change in the column order. indexOf
        // gives -1 for a missing column, and the header check below would then fail.
        const int est = int(TodoBoxes::columns(TB_INBOX).indexOf(TC_ESTIMATE));
        QCOMPARE(inbox->headerData(est, Qt::Horizontal).toString(), QStringLiteral("Est"));
        proxy.sort(est, Qt::AscendingOrder);
        // 80 m comes before 1.5 h because that is 90 minutes, and 4 weeks are shorter than a
        // month.
        const QStringList ascending{"5 m", "6 m", "80 m", "1.5 h", "3 h", "2 d", "4 w", "1 M"};
        QCOMPARE(column(&proxy, est), ascending);
        proxy.sort(est, Qt::DescendingOrder);
        QStringList descending = ascending;
        // Plain reversal is a valid expectation only while no two estimates last equally long;
        // keep that in mind when adding entries.
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(column(&proxy, est), descending);
        // Rows that arrive later take their place by duration too.
        KvTodo *later = savedTodo(QStringLiteral("later"));
        later->setTimeEstimate(2);
        later->setTimeUnit(TTU_WEEKS);
        QVERIFY(cache->saveTodo(later));
        cache->loadTodosForProject(0, &controller, TB_INBOX, true);
        // The descending sort is still in force, so 2 weeks land between 4 weeks and 2 days.
        QCOMPARE(column(&proxy, est).mid(0, 3), (QStringList{"1 M", "4 w", "2 w"}));
    }

    void projectTree()
    {
        FreshCache cache;
        QTreeWidget tree;
        // With no projects and no "*All Projects*" row asked for, there is no item to return, so
        // the result is null.
        QVERIFY(!cache->loadTodoProjects(&tree, false));
        QCOMPARE(treeText(&tree), QString());
        QTreeWidgetItem *all = cache->loadTodoProjects(&tree, true);
        QCOMPARE(treeText(&tree), QStringLiteral("*All Projects*(0)"));
        QCOMPARE(all->text(2), QStringLiteral("0"));

        // Ids follow creation: Work 1, Home 2, Zeta 3, Alpha 4. The names run against the alphabet
        // on purpose of the later checks, where siblings must come by name and not by id.
        const int work = cache->createTodoProject(0, QStringLiteral("Work"), QStringLiteral("the job"), QString());
        const int home = cache->createTodoProject(0, QStringLiteral("Home"), QString(), QString());
        cache->createTodoProject(work, QStringLiteral("Zeta"), QString(), QString());
        cache->createTodoProject(work, QStringLiteral("Alpha"), QString(), QString());
        // Written straight to the table to get parents that do not exist (77 and -3) and a child
        // below such an orphan. The cache has not seen these rows, hence the reopen that follows.
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO collection_todoproject (coll_id, coll_name, parent_id) "
                                                "VALUES (20, 'Orphan', 77), (21, 'Below orphan', 20), "
                                                "(22, 'Negative', -3)")));
        cache.reopen();
        all = cache->loadTodoProjects(&tree, true);
        QCOMPARE(tree.currentItem(), nullptr);
        QCOMPARE(all->text(0), QStringLiteral("*All Projects*"));
        // None of the three inserted projects appears: the tree shows only what can be reached
        // from a root, so 21 is left out together with its parent 20.
        QCOMPARE(treeText(&tree), QStringLiteral("*All Projects*(0) Home(2) Work(1)[Alpha(4) Zeta(3)]"));
        QCOMPARE(tree.topLevelItem(2)->toolTip(0), QStringLiteral("the job"));
        QCOMPARE(tree.topLevelItem(2)->text(2), QStringLiteral("0"));
        // Column 2 holds the parent's id, which is 0 for a top-level project.
        QCOMPARE(tree.topLevelItem(2)->child(0)->text(2), QString::number(work));
        // Without "*All Projects*": the root project with the lowest id.
        QTreeWidgetItem *first = cache->loadTodoProjects(&tree, false);
        // Work is returned for its lower id although Home stands first in the tree.
        QCOMPARE(first->text(1), QString::number(work));
        QCOMPARE(treeText(&tree), QStringLiteral("Home(2) Work(1)[Alpha(4) Zeta(3)]"));
        Q_UNUSED(home)

        // The combo box and the list list every project, orphans included.
        QComboBox combo;
        // Four created plus three inserted projects make 7; the leading entry with -1 is not
        // counted. Here the order is by id, so Work precedes Home.
        QCOMPARE(cache->loadTodoProjects(&combo), 7);
        QCOMPARE(comboItems(combo).mid(0, 3),
                 (QStringList{"No Project Affiliation=-1", "Work=1", "Home=2"}));
        QListWidget list;
        QCOMPARE(cache->loadTodoProjects(&list), 0);
        // Seven projects plus a leading row that carries 0. The list overload returns 0 whatever
        // it filled, so the count has to be read from the widget.
        QCOMPARE(list.count(), 8);
        QCOMPARE(list.item(0)->data(Qt::UserRole).toInt(), 0);
        QCOMPARE(list.item(1)->toolTip(), QStringLiteral("the job"));
        QCOMPARE(list.item(1)->data(Qt::UserRole).toString(), QStringLiteral("1"));
    }

    // A project's description shows in its tool tip as typed, also one that
    // looks like markup (a tool tip takes such a text for rich text).
    void projectToolTipsShowTheDescriptionAsTyped_data()
    {
        QTest::addColumn<QString>("description");
        QTest::newRow("plain") << "the job";
        QTest::newRow("tags") << "Use <b>bold</b> here";
        QTest::newRow("comparison") << "a<b & c>d";
        // The typed "&lt;" must stay these four characters. Escaping only the angle brackets would
        // let it show as "<".
        QTest::newRow("entity") << "<i>x</i> &lt; y";
        // Rich text treats a bare newline as a space, so the line break has to be kept by other
        // means.
        QTest::newRow("lines") << "<p>one</p>\n<p>two</p>";
    }

    void projectToolTipsShowTheDescriptionAsTyped()
    {
        QFETCH(QString, description);
        FreshCache cache;
        QVERIFY(cache->createTodoProject(0, QStringLiteral("Work"), description, QString()) > 0);
        QTreeWidget tree;
        QVERIFY(cache->loadTodoProjects(&tree, false));
        QListWidget list;
        cache->loadTodoProjects(&list);
        // The tree was filled without the "*All Projects*" row, so the project is item 0 there,
        // but item 1 in the list, behind its leading row.
        for (const QString &tip : {tree.topLevelItem(0)->toolTip(0), list.item(1)->toolTip()}) {
            // As the tool tip shows it.
            QString shown = tip;
            // Qt applies this same test to decide how to show a tool tip. Plain tips are compared
            // as they are; rich ones are rendered first and read back as text.
            if (Qt::mightBeRichText(tip)) {
                QTextDocument document;
                document.setHtml(tip);
                shown = document.toPlainText();
            }
            QCOMPARE(shown, description);
        }
    }

    void scheduleCombos_data()
    {
        QTest::addColumn<int>("kind"); // 0 days, 1 weekdays, 2 months
        // Asks for the special entry at the top ("last" for days, "day" for weekdays) and the
        // "----" line below it, which carries -1. Together they add two items: 31 + 2 = 33 days, 7
        // + 2 = 9 weekdays.
        QTest::addColumn<bool>("first");
        // Limits the days to the first five; weekdays and months do not use it.
        QTest::addColumn<bool>("second");
        QTest::addColumn<int>("items");
        QTest::addColumn<QStringList>("head");
        QTest::addColumn<QString>("last");
        QTest::newRow("days, last and the first five")
            << 0 << true << true << 7 << QStringList{"last=0", "----=-1", "1st=1", "2nd=2", "3rd=3"} << "5th=5";
        QTest::newRow("days, last and all") << 0 << true << false << 33 << QStringList{"last=0", "----=-1"}
                                            << "31st=31";
        QTest::newRow("days, the first five") << 0 << false << true << 5 << QStringList{"1st=1"} << "5th=5";
        QTest::newRow("days") << 0 << false << false << 31 << QStringList{"1st=1", "2nd=2"} << "31st=31";
        QTest::newRow("weekdays with day") << 1 << true << false << 9 << QStringList{"day=0", "----=-1", "Monday=1"}
                                           << "Sunday=7";
        QTest::newRow("weekdays") << 1 << false << false << 7 << QStringList{"Monday=1"} << "Sunday=7";
        QTest::newRow("months") << 2 << false << false << 12 << QStringList{"January=1"} << "December=12";
    }

    void scheduleCombos()
    {
        QFETCH(int, kind);
        QFETCH(bool, first);
        QFETCH(bool, second);
        QFETCH(int, items);
        QFETCH(QStringList, head);
        QFETCH(QString, last);
        FreshCache cache;
        QComboBox combo;
        combo.addItem(QStringLiteral("kept"), 99); // a fill appends
        // Only the arguments that a kind takes are passed on, so the unused flags in the data rows
        // have no effect.
        const int result = kind == 0   ? cache->loadScheduleDays(&combo, first, second)
                           : kind == 1 ? cache->loadScheduleWeekdays(&combo, first)
                                       : cache->loadScheduleMonths(&combo);
        QCOMPARE(result, 1);
        const QStringList shown = comboItems(combo);
        // One more than the fill added, because of the "kept" entry. Together with the head and
        // the last item this pins down both ends and the length, but not the texts in between.
        QCOMPARE(shown.size(), items + 1);
        QCOMPARE(shown.first(), QStringLiteral("kept=99"));
        QCOMPARE(shown.mid(1, head.size()), head);
        QCOMPARE(shown.last(), last);
    }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file,
// and it must follow the class.
MERIDANE_TEST_MAIN(TestTodoLists)
#include "tst_todolists.moc"
