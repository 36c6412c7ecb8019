// The category tree dialog in both modes (its window, the tree, adding,
// renaming and deleting categories, the ticked ids, closing and telling the
// journal manager) and the category export dialog.
#include "../widgets/fakeowners.h"
#include "freshcache.h"
#include "writelock.h"
#include "modalanswer.h"
#include "seamrecorder.h"
#include "testdatabases.h"
#include "tabwalk.h"
#include "testmain.h"
#include "viewfocus.h"
#include "widgetfinder.h"

#include "base/quotedtext.h"
#include "base/seams.h"
#include "journals/dialogexportimport.h"
#include "journals/dialogtreecategories.h"
#include "model/kvcategory.h"
#include "storage/kvdbbuffer.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace {

// Turns a menu or toolbar into a list that can be compared in one step, with "--" for a separator.
// Isolates are taken out so that expected texts can be written plainly, but ampersands stay, which
// is why "&Help" is expected with its own.
QStringList actionTexts(const QList<QAction *> &actions)
{
    QStringList texts;
    for (const QAction *a : actions)
        texts << (a->isSeparator() ? QStringLiteral("--") : QuotedText::withoutIsolates(a->text()));
    return texts;
}

// Tests keep this pointer across redraws, so the dialog has to refill the tree it has and not
// build another. Pointers to items are a different matter: look those up again by name after a
// change.
QTreeWidget *treeOf(const QDialog &dialog)
{
    return dialog.findChild<QTreeWidget *>();
}

// The tree as "name" lines, children indented, with "[x]" for a tick.
QStringList shape(const QTreeWidget *tree)
{
    QStringList out;
    // A std::function, since the lambda has to call itself for the children. Each level adds two
    // spaces, so "Archive" under "Projects" under "Work" comes out as "    Archive". Parents are
    // written before their children, in the order shown.
    std::function<void(const QTreeWidgetItem *, int)> walk = [&](const QTreeWidgetItem *item, int level) {
        QString line = QString(level * 2, QLatin1Char(' ')) + item->text(0);
        if (item->checkState(0) == Qt::Checked && item->data(0, Qt::CheckStateRole).isValid())
            line += QStringLiteral(" [x]");
        out << line;
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), level + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return out;
}

// Looks at all levels and returns null when no item has the name, which tests also use to prove
// that a category is gone. With duplicate names the first match is returned, so tests should keep
// names unique.
QTreeWidgetItem *itemNamed(QTreeWidget *tree, const QString &name)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Reads the table itself and not the cache or the tree, so it shows what was really stored.
// Entries read "name:parent id", with 0 for a root category. Sorting by id puts a new category
// last and leaves a renamed one in its place.
QStringList storedNames()
{
    QStringList names;
    QSqlQuery q(QStringLiteral("SELECT cat_name || ':' || cat_parent FROM cats ORDER BY cat_id"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// The categories a fresh journal holds, in order of id and not of name: Family is 1 and Work is 3,
// numbers the tests below use directly. The tree sorts by name, so positions in this list are not
// rows in the tree.
const QStringList kBasicNames{"Family:0", "Friends:0", "Work:0",     "Health:0",
                              "Hobbies:0", "Travel:0", "Learning:0", "Goals:0"};

// Work (3) > Projects (9) > Archive (10), each linked to an entry.
bool addBranch()
{
    // The links join Work and Projects to entry 1, and Archive and Family to entry 2. Family lies
    // outside the branch, so its link is the one that must outlive a deletion of Work.
    return FreshCache::exec(QStringLiteral(
               "INSERT INTO cats (cat_id, cat_name, cat_parent) VALUES (9, 'Projects', 3), (10, 'Archive', 9)"))
           && FreshCache::exec(QStringLiteral("INSERT INTO jnl2cat (cat_id, jnl_id) VALUES (3, 1), (9, 1), (10, 2), (1, 2)"));
}

// Runs the manager's command of that name ("root", "child", "rename",
// "delete") on the category chosen in its tree.
void runCommand(DialogTreeCategories *dialog, const QString &command)
{
    // Any text other than the first three ends in a deletion, so a misspelt command in a data row
    // would delete. The commands put their questions through the seams, so answers have to be
    // queued before the call.
    if (command == QLatin1String("root"))
        dialog->addRootCategory();
    else if (command == QLatin1String("child"))
        dialog->addChildCategory();
    else if (command == QLatin1String("rename"))
        dialog->renameCategory();
    else
        dialog->deleteCategory();
}

} // namespace

// Tests the category dialog as a manager (second argument false) and as a chooser with ticks
// (true), then the export dialog it opens. A test usually makes a FreshCache, fills the tree
// itself, queues answers in a SeamRecorder, runs a command, and then compares three things that
// must agree: the rows in the database, the tree and the questions or messages recorded. The cache
// has to come before the dialog that reads it, and the answers before the command that asks for
// them.
class TestDialogTreeCategories : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The dialog stores its size when it is left. QtTest runs this after every test and every data
    // row, so a size kept by one cannot decide how the next dialog opens.
    void cleanup() { QSettings().clear(); }

    void managerWindow()
    {
        FreshCache cache;
        QWidget opener;
        DialogTreeCategories dialog(&opener, false);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Manage the Categories"));
        QVERIFY(dialog.findChild<QLabel *>()->text().startsWith(
            QStringLiteral("<font size=small>These are the categories used throughout the program")));
        QCOMPARE(dialog.findChild<QDialogButtonBox *>()->standardButtons(), QDialogButtonBox::Close);
        QTreeWidget *tree = treeOf(dialog);
        QCOMPARE(tree->headerItem()->text(0), QStringLiteral("Category"));
        QCOMPARE(tree->columnCount(), 1);
        QVERIFY(tree->rootIsDecorated());
        QVERIFY(!tree->alternatingRowColors());
        QCOMPARE(tree->topLevelItemCount(), 0); // filled by the opener

        const QMenuBar *bar = dialog.findChild<QMenuBar *>();
        QCOMPARE(actionTexts(bar->actions()), (QStringList{"File", "Categories", "&Help"}));
        QCOMPARE(actionTexts(bar->actions().at(0)->menu()->actions()),
                 (QStringList{"Export categories...", "--", "Close Dialog"}));
        QCOMPARE(actionTexts(bar->actions().at(1)->menu()->actions()),
                 (QStringList{"Add new child category...", "Delete category", "Rename category...", "--",
                              "Add root category..."}));
        QVERIFY(bar->actions().at(2)->menu()->actions().isEmpty());
        QCOMPARE(bar->actions().at(1)->menu()->actions().at(4)->statusTip(),
                 QStringLiteral("Add a category to the root level (one that has no parent category)"));

        const QToolBar *toolBar = dialog.findChild<QToolBar *>();
        QCOMPARE(toolBar->windowTitle(), QStringLiteral("Categories ToolBar"));
        QCOMPARE(toolBar->iconSize(), QSize(10, 10));
        QStringList tools = actionTexts(toolBar->actions());
        tools.removeLast(); // the gear button
        QCOMPARE(tools, (QStringList{"Add a category", "--", "Remove the selected category", "--"}));
        // The gear is recognised by having a menu, which the plain tool buttons do not. A second
        // tool button with a menu would make this choice ambiguous.
        const QToolButton *gear = nullptr;
        for (const QToolButton *button : toolBar->findChildren<QToolButton *>()) {
            if (button->menu())
                gear = button;
        }
        QVERIFY(gear);
        QCOMPARE(gear->toolTip(), QStringLiteral("Click on Arrow to Get More Commands"));
        QCOMPARE(gear->popupMode(), QToolButton::MenuButtonPopup);
        QCOMPARE(actionTexts(gear->menu()->actions()),
                 (QStringList{"Add root category", "Rename selected category", "Expand all tree items",
                              "Collapse all tree items"}));

        // The manager's tree gets an extra row, "All Categories", which stands beside the root
        // categories and is not their parent, hence no indentation below. The others follow by
        // name, so Goals (added last) comes before Health.
        dialog.redisplayTree();
        QCOMPARE(shape(tree), (QStringList{"All Categories", "Family", "Friends", "Goals", "Health", "Hobbies",
                                           "Learning", "Travel", "Work"}));
        QCOMPARE(actionTexts(dialog.findChild<QMenuBar *>()->actions()),
                 (QStringList{"File", "Categories", "&Help"})); // rebuilt, not added to
    }

    void selectorWindowAndTicks()
    {
        FreshCache cache;
        QVERIFY(addBranch());
        QWidget opener;
        DialogTreeCategories dialog(&opener, true);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Selected Categories"));
        QVERIFY(dialog.findChild<QLabel *>()->text().contains(QStringLiteral("Click to put a checkmark")));
        QCOMPARE(dialog.findChild<QDialogButtonBox *>()->standardButtons(),
                 QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

        // The null in the middle is deliberate: the list may hold empty entries, and filling the
        // tree has to pass over them and still tick Work, which comes after it.
        const QList<KvCategory *> current{cache->getCategory(9), nullptr, cache->getCategory(3)};
        dialog.fillCategoryTree(&current);
        QTreeWidget *tree = treeOf(dialog);
        // The chooser has no "All Categories" row, as there is no category behind it to choose.
        // Archive stays unticked although its parent is ticked: ticks are not passed down.
        QCOMPARE(shape(tree), (QStringList{"Family", "Friends", "Goals", "Health", "Hobbies", "Learning", "Travel",
                                           "Work [x]", "  Projects [x]", "    Archive"}));
        // Ticked descendants come before their top-level category.
        itemNamed(tree, QStringLiteral("Archive"))->setCheckState(0, Qt::Checked);
        itemNamed(tree, QStringLiteral("Family"))->setCheckState(0, Qt::Checked);
        // The root categories are taken by name, so Family (1) leads. Below Work come the ticked
        // descendants Projects (9) and Archive (10), and Work itself (3) closes its branch.
        QCOMPARE(dialog.getSelectedCategoryIds(), (QList<int>{1, 9, 10, 3}));

        // A redraw after a change keeps the ticks as the writer left them.
        itemNamed(tree, QStringLiteral("Family"))->setCheckState(0, Qt::Unchecked);
        SeamRecorder seams;
        seams.textAnswers.enqueue(QStringLiteral("Art"));
        dialog.addRootCategory();
        QCOMPARE(shape(tree), (QStringList{"Art", "Family", "Friends", "Goals", "Health", "Hobbies", "Learning",
                                           "Travel", "Work [x]", "  Projects [x]", "    Archive [x]"}));
        // With Art now first, row 8 is Work. The redraw leaves it collapsed even though it has
        // ticked children.
        QVERIFY(!tree->topLevelItem(8)->isExpanded());
    }

    // The writer's ticks, clicked in the tree, survive every change made in
    // the chooser: a new category, a rename, a delete of another one.
    void selectorKeepsTheWritersTicksThroughAChange_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("new root category") << "root";
        QTest::newRow("new child category") << "child";
        QTest::newRow("rename") << "rename";
        QTest::newRow("delete") << "delete";
    }
    void selectorKeepsTheWritersTicksThroughAChange()
    {
        QFETCH(QString, command);
        FreshCache cache;
        QWidget opener;
        DialogTreeCategories dialog(&opener, true);
        // The chooser opens with Work ticked and Family not, and the clicks below reverse both. A
        // redraw that fell back on this list would therefore show up in either box.
        const QList<KvCategory *> current{cache->getCategory(3)};
        dialog.fillCategoryTree(&current);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTreeWidget *tree = treeOf(dialog);
        // The writer ticks Family and unticks Work by clicking their boxes.
        for (const QString &name : {QStringLiteral("Family"), QStringLiteral("Work")}) {
            // Only a click on the box itself toggles a tick; elsewhere in the row it would just
            // select. The style is asked where it draws the box for this row, and since
            // visualRect() is in viewport coordinates, the click goes to the viewport.
            const QModelIndex index = tree->indexFromItem(itemNamed(tree, name));
            QStyleOptionViewItem option;
            option.initFrom(tree);
            option.rect = tree->visualRect(index);
            option.features = QStyleOptionViewItem::HasCheckIndicator;
            const QRect box = tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
        }
        QCOMPARE(itemNamed(tree, QStringLiteral("Family"))->checkState(0), Qt::Checked);
        QCOMPARE(itemNamed(tree, QStringLiteral("Work"))->checkState(0), Qt::Unchecked);
        SeamRecorder seams;
        // Both kinds of answer are queued for every row, and the command takes the one it asks
        // for: a name for the new categories and the rename, Yes for the deletion.
        seams.textAnswers.enqueue(QStringLiteral("Art"));
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        // Travel is neither of the two clicked categories, so the rename or deletion does not
        // itself touch the ticks under test.
        tree->setCurrentItem(itemNamed(tree, QStringLiteral("Travel")));
        runCommand(&dialog, command);
        QVERIFY(dialog.categoriesWereModified());
        QCOMPARE(itemNamed(tree, QStringLiteral("Family"))->checkState(0), Qt::Checked);
        QCOMPARE(itemNamed(tree, QStringLiteral("Work"))->checkState(0), Qt::Unchecked);
        // Exactly Family's id: the changed or new category has not come in ticked, and Work,
        // ticked at the start, is not handed over after all.
        QCOMPARE(dialog.getSelectedCategoryIds(), QList<int>{1});
    }

    // A category chooser and a category manager open at once: the manager
    // deletes a category the chooser shows ticked. The chooser hands the
    // other ticked categories to its opener, never the one that went.
    void selectorHandsOverNoCategoryDeletedElsewhere()
    {
        FreshCache cache;
        QVERIFY(addBranch());
        QWidget opener;
        DialogTreeCategories chooser(&opener, true);
        const QList<KvCategory *> current{cache->getCategory(9), cache->getCategory(1)};
        chooser.fillCategoryTree(&current);
        itemNamed(treeOf(chooser), QStringLiteral("Archive"))->setCheckState(0, Qt::Checked);

        DialogTreeCategories manager(&opener, false);
        manager.redisplayTree();
        // Deleting Projects (9) takes its child Archive (10) along. Two of the chooser's three
        // ticked ids disappear that way, and just Family's 1 may be handed over, even though the
        // chooser itself was not redrawn by the test.
        treeOf(manager)->setCurrentItem(itemNamed(treeOf(manager), QStringLiteral("Projects")));
        SeamRecorder seams;
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        manager.deleteCategory();
        QVERIFY(!cache->getCategory(9) && !cache->getCategory(10));

        QCOMPARE(chooser.getSelectedCategoryIds(), QList<int>{1});
    }

    // Two category managers: the second deletes "Work". The first still
    // shows it; a rename, a delete or a new child category there says that
    // it went, changes nothing (no category is made under one that is gone)
    // and shows the tree as it is.
    void aCategoryDeletedInAnotherDialogIsLeftAlone_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("said");
        QTest::newRow("rename") << "rename"
                                << "The category \"Work\" could not be renamed.";
        QTest::newRow("delete") << "delete"
                                << "The category \"Work\" could not be deleted.";
        QTest::newRow("new child") << "child"
                                   << "The category \"Work\" could not be given a child category.";
    }
    void aCategoryDeletedInAnotherDialogIsLeftAlone()
    {
        QFETCH(QString, command);
        QFETCH(QString, said);
        FreshCache cache;
        QWidget opener;
        DialogTreeCategories first(&opener, false);
        DialogTreeCategories second(&opener, false);
        for (DialogTreeCategories *dialog : {&first, &second}) {
            dialog->redisplayTree();
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
        }
        {
            // This recorder has a scope of its own, so that the question asked for the second
            // manager's deletion does not end up among the messages checked for the first.
            SeamRecorder seams;
            seams.messageAnswers.enqueue(QMessageBox::Yes);
            QTreeWidget *tree = treeOf(second);
            clickRow(tree, tree->indexFromItem(itemNamed(tree, QStringLiteral("Work"))));
            second.deleteCategory();
        }
        // Taken after the deletion, so that comparing with it later shows whether the first
        // manager changed anything itself.
        const QStringList stored = storedNames();
        QVERIFY(!stored.contains(QStringLiteral("Work:0")));

        QTreeWidget *tree = treeOf(first);
        clickRow(tree, tree->indexFromItem(itemNamed(tree, QStringLiteral("Work"))));
        SeamRecorder seams;
        // Usable answers are waiting although none should be needed. If the command did go ahead,
        // it would get its name or its Yes and the change would be seen in the database.
        seams.textAnswers.enqueue(QStringLiteral("Typed"));
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        if (command == QLatin1String("rename"))
            first.renameCategory();
        else if (command == QLatin1String("delete"))
            first.deleteCategory();
        else
            first.addChildCategory();
        // No name is asked for, so the check that the category still exists has to come before the
        // prompt. The next line says the same for a deletion: the notice is the sole message, with
        // no question before it.
        QVERIFY(seams.textRequests.isEmpty());
        QCOMPARE(seams.messageTexts(), QStringList{said});
        QCOMPARE(storedNames(), stored);
        // The refused command has also redrawn the first manager's tree, which still had the row
        // when it was clicked.
        QVERIFY(!itemNamed(tree, QStringLiteral("Work")));
    }

    // A category renamed in another manager is named as stored now.
    void renameNamesTheCategoryAsStoredNow()
    {
        FreshCache cache;
        QWidget opener;
        DialogTreeCategories first(&opener, false);
        DialogTreeCategories second(&opener, false);
        first.redisplayTree();
        second.redisplayTree();
        SeamRecorder seams;
        treeOf(second)->setCurrentItem(itemNamed(treeOf(second), QStringLiteral("Work")));
        seams.textAnswers.enqueue(QStringLiteral("Job"));
        second.renameCategory();
        // The first tree was not refilled after the rename, so its row still reads "Work" and is
        // found by that name. The texts shown to the writer therefore cannot be taken from the
        // row; they have to come from the category behind it.
        treeOf(first)->setCurrentItem(itemNamed(treeOf(first), QStringLiteral("Work")));
        // Answering No keeps the category, so that the rename below can work on the same one.
        seams.messageAnswers.enqueue(QMessageBox::No);
        first.deleteCategory();
        QCOMPARE(seams.messageTexts(),
                 QStringList{"Are you sure that you want to delete the category of : \n\n'Job' \n"});
        seams.textAnswers.enqueue(QStringLiteral("Career"));
        first.renameCategory();
        QCOMPARE(seams.textRequests.last().title, QStringLiteral("Rename the Category of 'Job'"));
        QVERIFY(storedNames().contains(QStringLiteral("Career:0")));
    }

    // A category whose parent row is missing has no place in the tree; the
    // item keeps it through OK, as the writer could not untick it.
    void selectorKeepsACategoryItCannotShow()
    {
        FreshCache cache;
        // No category has the id 99, so Lost hangs below nothing. It is written straight to the
        // table, before the cache is asked for it.
        QVERIFY(FreshCache::exec(
            QStringLiteral("INSERT INTO cats (cat_id, cat_name, cat_parent) VALUES (20, 'Lost', 99)")));
        QWidget opener;
        DialogTreeCategories dialog(&opener, true);
        const QList<KvCategory *> current{cache->getCategory(20), cache->getCategory(3)};
        // The cache does know the category; it is just the tree that has no place for it. Without
        // this check the test could pass with an empty pointer in the list.
        QVERIFY(current.at(0));
        dialog.fillCategoryTree(&current);
        QVERIFY(!itemNamed(treeOf(dialog), QStringLiteral("Lost")));
        itemNamed(treeOf(dialog), QStringLiteral("Work"))->setCheckState(0, Qt::Unchecked);
        itemNamed(treeOf(dialog), QStringLiteral("Family"))->setCheckState(0, Qt::Checked);
        // Work (3) was shown and unticked, so it goes, while Lost (20) was not shown and stays.
        // The dialog has to tell these two cases apart; the kept id comes after those read from
        // the tree.
        QCOMPARE(dialog.getSelectedCategoryIds(), (QList<int>{1, 20}));
    }

    void commands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("typed"); // null: cancelled
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<bool>("modified");

        // Null and empty strings mean different things in these rows. A null "current" chooses no
        // item, a null "typed" cancels the prompt, and an empty "typed" is OK pressed on an empty
        // line. Cancelled and empty both leave the categories unmodified.
        const QString none;
        QTest::newRow("root") << "root" << none << "Art" << kBasicNames + QStringList{"Art:0"} << true;
        QTest::newRow("root cancelled") << "root" << none << QString() << kBasicNames << false;
        QTest::newRow("root empty") << "root" << none << "" << kBasicNames << false;
        QTest::newRow("child") << "child" << "Work" << "Meetings" << kBasicNames + QStringList{"Meetings:3"} << true;
        // "All Categories" stands for the root level, so a child added there gets parent 0 and is
        // stored as "Top:0".
        QTest::newRow("child of All Categories") << "child" << "All Categories" << "Top"
                                                 << kBasicNames + QStringList{"Top:0"} << true;
        QTest::newRow("child without current item") << "child" << none << "x" << kBasicNames << false;
        QTest::newRow("child cancelled") << "child" << "Work" << QString() << kBasicNames << false;
        QStringList renamed = kBasicNames;
        // Index 2 is Work, whose id and place stay the same under the new name. The quotation
        // marks check that a name containing them is stored and shown unchanged.
        renamed[2] = QStringLiteral("Job \"now\":0");
        QTest::newRow("rename") << "rename" << "Work" << "Job \"now\"" << renamed << true;
        QTest::newRow("rename empty keeps the name") << "rename" << "Work" << "" << kBasicNames << false;
        QTest::newRow("rename All Categories") << "rename" << "All Categories" << "x" << kBasicNames << false;
        QTest::newRow("rename without current item") << "rename" << none << "x" << kBasicNames << false;
    }

    void commands()
    {
        QFETCH(QString, command);
        QFETCH(QString, current);
        QFETCH(QString, typed);
        QFETCH(QStringList, stored);
        QFETCH(bool, modified);
        FreshCache cache;
        SeamRecorder seams;
        seams.textAnswers.enqueue(typed);
        QWidget opener;
        DialogTreeCategories dialog(&opener, false);
        dialog.redisplayTree();
        QTreeWidget *tree = treeOf(dialog);
        // With no name given the current item is left alone, which is the case the "without
        // current item" rows are about.
        if (!current.isNull())
            tree->setCurrentItem(itemNamed(tree, current));
        if (command == QLatin1String("root"))
            dialog.addRootCategory();
        else if (command == QLatin1String("child"))
            dialog.addChildCategory();
        else
            dialog.renameCategory();
        QCOMPARE(storedNames(), stored);
        QCOMPARE(dialog.categoriesWereModified(), modified);
        // A redraw is checked for the rows that changed something. "All Categories" takes part in
        // the sorting and comes first by its name, before "Art".
        if (modified) {
            // Redrawn from the cache, sorted by name.
            QStringList names;
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                names << tree->topLevelItem(i)->text(0);
            QStringList sorted = names;
            std::sort(sorted.begin(), sorted.end());
            QCOMPARE(names, sorted);
            // The search covers all levels, so it also finds a new child. Exactly one match means
            // that the redraw replaced the old rows and did not add to them.
            QCOMPARE(tree->findItems(typed, Qt::MatchExactly | Qt::MatchRecursive).size(), 1);
        }
    }

    // A change the journal database refuses is said, with the database's
    // reason; the tree shows the categories as stored.
    void refusedChangesAreReported_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("said");
        QTest::newRow("root") << "root" << "The category \"Art\" could not be created.";
        QTest::newRow("child") << "child" << "The category \"Art\" could not be created.";
        QTest::newRow("rename") << "rename" << "The category \"Work\" could not be renamed.";
        QTest::newRow("delete") << "delete" << "The category \"Work\" could not be deleted.";
    }
    void refusedChangesAreReported()
    {
        QFETCH(QString, command);
        QFETCH(QString, said);
        FreshCache cache;
        // All three kinds of change are refused, so it does not matter which statement a command
        // uses. The text given to RAISE is what the database reports as its reason, and it has to
        // reach the writer. arg() fills in both places marked %1.
        for (const char *change : {"INSERT", "UPDATE", "DELETE"}) {
            QVERIFY(FreshCache::exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON cats BEGIN "
                                                    "SELECT RAISE(ABORT, 'categories are kept as they are'); END")
                                         .arg(QLatin1String(change))));
        }
        SeamRecorder seams;
        seams.textAnswers.enqueue(QStringLiteral("Art"));
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        QWidget opener;
        DialogTreeCategories dialog(&opener, false);
        dialog.redisplayTree();
        QTreeWidget *tree = treeOf(dialog);
        tree->setCurrentItem(itemNamed(tree, QStringLiteral("Work")));
        runCommand(&dialog, command);
        QVERIFY(!seams.messages.isEmpty());
        // The last message is the one to look at, because a deletion first asks its question,
        // which is recorded as well.
        QCOMPARE(seams.messageTexts().last(), said);
        QCOMPARE(seams.messages.last().icon, QMessageBox::Warning);
        QVERIFY2(seams.messages.last().informativeText.contains(QLatin1String("categories are kept as they are")),
                 qPrintable(seams.messages.last().informativeText));
        // A refused change must not leave the cache or the tree ahead of the database: the old
        // rows are all there, Work still has its item and no Art appears.
        QCOMPARE(storedNames(), kBasicNames);
        QVERIFY(itemNamed(tree, QStringLiteral("Work")));
        QVERIFY(!itemNamed(tree, QStringLiteral("Art")));
    }

    // A name the journal database refuses (another program holds it) is
    // asked for again with what the writer typed, saying why; once the
    // database is free, that name is stored.
    void refusedNameIsAskedForAgain_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("root") << "root"
                              << "The category \"Art\" could not be created." << QStringList{"Art:0"};
        QTest::newRow("child") << "child"
                               << "The category \"Art\" could not be created." << QStringList{"Art:3"};
        // The stored column is empty here because a rename adds no row; the test replaces Work's
        // entry instead.
        QTest::newRow("rename") << "rename"
                                << "The category \"Work\" could not be renamed." << QStringList();
    }
    void refusedNameIsAskedForAgain()
    {
        QFETCH(QString, command);
        QFETCH(QString, said);
        QFETCH(QStringList, stored);
        FreshCache cache;
        QWidget opener;
        DialogTreeCategories dialog(&opener, false);
        dialog.redisplayTree();
        QTreeWidget *tree = treeOf(dialog);
        tree->setCurrentItem(itemNamed(tree, QStringLiteral("Work")));
        // Holds the database file as another program would, so the first attempt to write fails.
        // The check that follows matters: without the lock the command would succeed at once and
        // nothing would be asked again.
        WriteLock lock(cache.path());
        QVERIFY(lock.isHeld());
        SeamRecorder seams;
        QStringList offered;
        answerNamesUntilReleased(lock, offered, QStringLiteral("Art"));
        runCommand(&dialog, command);
        // The text each prompt opened with: nothing the first time, then the refused "Art", so the
        // writer need not type it again. One message in between shows that the second attempt went
        // through.
        QCOMPARE(offered, (QStringList{QString(), "Art"}));
        QCOMPARE(seams.messageTexts(), QStringList{said});
        QCOMPARE(seams.messages.first().informativeText,
                 QStringLiteral("The journal database did not accept the change: database is locked."));
        // A new category is appended, as "Art:0" for a root or "Art:3" below Work, while a rename
        // changes the third entry in place.
        QStringList expected = kBasicNames;
        if (command == QLatin1String("rename"))
            expected.replace(2, QStringLiteral("Art:0"));
        expected << stored;
        QCOMPARE(storedNames(), expected);
        QVERIFY(itemNamed(tree, QStringLiteral("Art")));
    }

    void inputQuestions()
    {
        FreshCache cache;
        SeamRecorder seams;
        QList<Seams::InputRequest> asked;
        // Notes the question and returns false, which counts as cancelled. Nothing is changed that
        // way, so Work is still current and still has its name for all three commands.
        Seams::setInputText([&asked](const Seams::InputRequest &r, QString *) {
            asked << r;
            return false;
        });
        QWidget opener;
        DialogTreeCategories dialog(&opener, false);
        dialog.redisplayTree();
        treeOf(dialog)->setCurrentItem(itemNamed(treeOf(dialog), QStringLiteral("Work")));
        dialog.addRootCategory();
        dialog.addChildCategory();
        dialog.renameCategory();
        QCOMPARE(asked.size(), 3);
        QCOMPARE(asked.at(0).title, QStringLiteral("Create a Root Level Category"));
        QCOMPARE(asked.at(0).label, QStringLiteral("What would you like to use for the root category name ?"));
        QCOMPARE(asked.at(1).title, QStringLiteral("Create a Child Category of the Category of 'Work'"));
        QCOMPARE(asked.at(1).label, QStringLiteral("What would you like to use for the child category name ?"));
        QCOMPARE(asked.at(2).title, QStringLiteral("Rename the Category of 'Work'"));
        QCOMPARE(asked.at(2).label, QStringLiteral("What would you like to use for the new category name ?"));
        // This includes the rename: its prompt starts empty and names the old category in the
        // title instead.
        for (const auto &r : asked)
            QVERIFY(r.text.isEmpty());
    }

    void deletingABranch()
    {
        FreshCache cache;
        QVERIFY(addBranch());
        SeamRecorder seams;
        QWidget opener;
        DialogTreeCategories dialog(&opener, false);
        dialog.redisplayTree();
        QTreeWidget *tree = treeOf(dialog);
        tree->setCurrentItem(itemNamed(tree, QStringLiteral("Work")));

        // The refusal is tested first, while the branch is still whole. The dialog must leave the
        // database alone and must not count as having modified anything.
        seams.messageAnswers.enqueue(QMessageBox::No);
        dialog.deleteCategory();
        // Eight basic categories and the two added by addBranch().
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM cats")), 10);
        QVERIFY(!dialog.categoriesWereModified());
        QCOMPARE(seams.messages.size(), 1);
        // This refers into the recorder's own list, so read it only before the next message is
        // recorded; an append may move the entries.
        const Seams::MessageRequest &question = seams.messages.first();
        QCOMPARE(question.parent, nullptr);
        QCOMPARE(question.icon, QMessageBox::Question);
        QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(question.text, QStringLiteral("Are you sure that you want to delete the category of : \n\n'Work' \n"));
        QVERIFY(question.informativeText.startsWith(
            QStringLiteral("Note that this will PERMANENTLY DELETE THIS CATEGORY from the database")));

        seams.messageAnswers.enqueue(QMessageBox::Yes);
        dialog.deleteCategory();
        QVERIFY(dialog.categoriesWereModified());
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM cats WHERE cat_id IN (3, 9, 10)")), 0);
        // Of the four links from addBranch(), those of categories 3, 9 and 10 go with the branch,
        // which leaves one.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl2cat")), 1); // Family's link stays
        QCOMPARE(itemNamed(tree, QStringLiteral("Projects")), nullptr);
        // "All Categories" and the seven remaining root categories.
        QCOMPARE(tree->topLevelItemCount(), 8);

        // "All Categories" has no category behind it.
        tree->setCurrentItem(itemNamed(tree, QStringLiteral("All Categories")));
        dialog.deleteCategory();
        // Still the two questions from before, so for this row the command stops without asking.
        QCOMPARE(seams.messages.size(), 2);
    }

    // Until the writer picks a category none is chosen, though the tree's
    // focus makes its first item current; a category clicked and then
    // unselected with Ctrl is not chosen either: rename and delete leave it.
    void aCategoryNobodyChoseIsLeftAlone_data() { addUnchosenRows("command", {"rename", "delete"}); }
    void aCategoryNobodyChoseIsLeftAlone()
    {
        QFETCH(QString, command);
        QFETCH(bool, unselectedByClick);
        FreshCache cache;
        SeamRecorder seams;
        // The answers are there so that a command that wrongly went ahead would succeed and be
        // noticed in the database, and not merely stop for want of an answer.
        seams.textAnswers.enqueue(QStringLiteral("Typed"));
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        QWidget opener;
        DialogTreeCategories dialog(&opener, false);
        dialog.redisplayTree();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTreeWidget *tree = treeOf(dialog);
        const int work = tree->indexOfTopLevelItem(itemNamed(tree, QStringLiteral("Work")));
        // Being current and being selected are separate states in a Qt item view. The commands
        // have to go by the selection, and the helper's result is checked so that the test does
        // not run on a row that is still chosen.
        QVERIFY(leaveUnchosen(tree, tree->model()->index(work, 0), unselectedByClick));
        if (command == QLatin1String("rename"))
            dialog.renameCategory();
        else
            dialog.deleteCategory();
        QVERIFY(seams.textRequests.isEmpty());
        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(storedNames(), kBasicNames);
        QVERIFY(!dialog.categoriesWereModified());
    }

    // A clicked category is the chosen one.
    void aClickedCategoryIsDeleted()
    {
        // The counterpart of the test above: the same command, with the row clicked and left
        // selected, does ask and delete. Without it, a dialog that ignored every row would pass.
        FreshCache cache;
        SeamRecorder seams;
        seams.messageAnswers.enqueue(QMessageBox::Yes);
        QWidget opener;
        DialogTreeCategories dialog(&opener, false);
        dialog.redisplayTree();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTreeWidget *tree = treeOf(dialog);
        const QModelIndex work =
            tree->model()->index(tree->indexOfTopLevelItem(itemNamed(tree, QStringLiteral("Work"))), 0);
        clickRow(tree, work);
        dialog.deleteCategory();
        QCOMPARE(seams.messageTexts(),
                 QStringList{"Are you sure that you want to delete the category of : \n\n'Work' \n"});
        QVERIFY(!storedNames().contains(QStringLiteral("Work:0")));
    }

    // A change is told once, as it is made (KvDbBuffer::categoriesChanged,
    // which every journal manager follows), never again when the dialog is
    // left, however it is left: the opener is called back for nothing.
    void aChangeIsToldAsItIsMade_data()
    {
        QTest::addColumn<bool>("manager"); // the opener is a journal manager
        QTest::addColumn<bool>("change");
        QTest::addColumn<QString>("how");
        QTest::newRow("closed after a change") << true << true << "close";
        QTest::newRow("Close button after a change") << true << true << "button";
        QTest::newRow("closed without a change") << true << false << "close";
        QTest::newRow("Escape after a change") << true << true << "escape";
        QTest::newRow("Escape without a change") << true << false << "escape";
        QTest::newRow("other opener") << false << true << "close";
    }

    void aChangeIsToldAsItIsMade()
    {
        QFETCH(bool, manager);
        QFETCH(bool, change);
        QFETCH(QString, how);
        FreshCache cache;
        SeamRecorder seams;
        // The spy has to be in place before the change, since the signal comes while the command
        // runs. It listens to the cache and not to the dialog, as the news comes from there.
        QSignalSpy told(gpBuf, &KvDbBuffer::categoriesChanged);
        auto opener = fake::ownerOf(manager ? QStringLiteral("WindowMgrJournals") : QStringLiteral("WindowMgrTodos"));
        DialogTreeCategories dialog(opener.get(), false);
        dialog.redisplayTree();
        if (change) {
            seams.textAnswers.enqueue(QStringLiteral("Art"));
            dialog.addRootCategory();
        }
        QCOMPARE(told.count(), change ? 1 : 0);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // A size unlike the default of 300 by 600, so the value found in the settings at the end
        // can only come from this dialog.
        dialog.resize(333, 444);
        if (how == QLatin1String("close"))
            dialog.close();
        else if (how == QLatin1String("button"))
            findButton(&dialog, QStringLiteral("Close"))->click();
        else
            QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // The same count as before the dialog was left: closing must not announce the change a
        // second time.
        QCOMPARE(told.count(), change ? 1 : 0);
        QCOMPARE(opener->calls, QStringList());
        QSettings settings;
        // The size has to be stored on all three ways out, Escape included, which QDialog turns
        // into reject(), and whether or not a category was changed.
        QCOMPARE(settings.value(QStringLiteral("DialogTreeCategories/size")).toSize(), QSize(333, 444));
    }

    void geometryRestored()
    {
        FreshCache cache;
        QSettings().setValue(QStringLiteral("DialogTreeCategories/size"), QSize(310, 520));
        QWidget opener;
        DialogTreeCategories stored(&opener, true);
        QCOMPARE(stored.size(), QSize(310, 520));
        // The settings have to be emptied between the two dialogs, so that the second finds no
        // stored size and falls back on its default size and position.
        QSettings().clear();
        DialogTreeCategories fresh(&opener, true);
        QCOMPARE(fresh.size(), QSize(300, 600));
        QCOMPARE(fresh.pos(), QPoint(20, 20));
    }

    void contextMenu()
    {
        FreshCache cache;
        QWidget opener;
        DialogTreeCategories dialog(&opener, false);
        dialog.redisplayTree();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QStringList shown;
        const auto openMenu = [&] {
            shown.clear();
            // An open menu can hold up the call that opened it, so the timer is set first. It
            // fires while the menu is up, reads its entries and closes it. If no menu came, the
            // active popup is null and the list stays empty.
            QTimer::singleShot(50, [&shown] {
                if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                    shown = actionTexts(menu->actions());
                    menu->close();
                }
            });
            // Sent to the dialog at a fixed point near its corner. The menu still speaks of
            // Travel, so it follows the tree's current item and not the place of the click.
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), dialog.mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(&dialog, &event);
            // Longer than the timer's 50 ms, so when no menu opens the timer still fires within
            // this call and cannot disturb the next one.
            QTest::qWait(100);
        };
        treeOf(dialog)->setCurrentItem(nullptr);
        openMenu();
        QVERIFY(shown.isEmpty()); // no current item, no menu
        treeOf(dialog)->setCurrentItem(itemNamed(treeOf(dialog), QStringLiteral("Travel")));
        openMenu();
        QCOMPARE(shown, (QStringList{"Options for 'Travel' ", "--", "Add new child category...", "Delete category",
                                     "Rename category...", "--", "Add root category..."}));
    }

    // ---- Export ----

    void exportDialogFields()
    {
        SeamRecorder seams;
        QWidget opener;
        DialogExportImport dialog(&opener);
        QCOMPARE(dialog.windowTitle(), QString());
        QCOMPARE(dialog.getDirectoryPath(), QString());
        QCOMPARE(dialog.getFilename(), QStringLiteral("categories.xml"));
        QCOMPARE(dialog.getDescription(), QString());
        dialog.findChild<QTextEdit *>()->setPlainText(QStringLiteral("two\nlines"));
        QCOMPARE(dialog.getDescription(), QStringLiteral("two\nlines"));

        // The dialog has two line edits: the folder is the first and the file name the second. The
        // tests below count on this order as well.
        QLineEdit *folder = dialog.findChildren<QLineEdit *>().at(0);
        folder->setText(QStringLiteral("/typed"));
        // One answer for two clicks on "Select...": the first click takes it, and the second finds
        // none and counts as cancelled.
        seams.fileAnswers.enqueue({QStringLiteral("/tmp")});
        findButton(&dialog, QStringLiteral("Select..."))->click();
        QCOMPARE(dialog.getDirectoryPath(), QStringLiteral("/tmp"));
        QCOMPARE(seams.fileRequests.last().kind, Seams::FileRequest::Directory);
        QCOMPARE(seams.fileRequests.last().directory, QStringLiteral("/typed")); // starts where the field points
        findButton(&dialog, QStringLiteral("Select..."))->click();               // cancelled: the folder stays
        QCOMPARE(dialog.getDirectoryPath(), QStringLiteral("/tmp"));
        QCOMPARE(seams.fileRequests.last().directory, QStringLiteral("/tmp"));
    }

    // Tab from the file name goes into the description and on from there to
    // the buttons, as the writer presses it: the description takes no tab.
    void exportDialogTabsOnFromTheDescription()
    {
        QWidget opener;
        DialogExportImport dialog(&opener);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto *description = dialog.findChild<QTextEdit *>();
        // Starts at the file name and presses Tab twice, which should meet the description and
        // then the OK button.
        const QList<QWidget *> met = TabWalk::from(dialog.findChildren<QLineEdit *>().at(1), 2);
        QCOMPARE(met.size(), 2);
        QCOMPARE(met.at(0), description);
        QVERIFY(TabWalk::reachesButton(met, QStringLiteral("OK")));
        // Had the editor taken the second Tab as text, the description would now hold a tab
        // character.
        QCOMPARE(dialog.getDescription(), QString());
    }

    // OK needs a folder given by its whole path and a file name; otherwise
    // it says so and the dialog stays with what the writer typed (an empty
    // folder used to give the file "/categories.xml", a relative one a file
    // in the program's working folder).
    void exportDialogRefusesAPlaceThatIsNoFile_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("why");
        QTest::newRow("empty folder") << ""
                                      << "categories.xml"
                                      << "Type the folder";
        QTest::newRow("blank folder") << "   "
                                      << "categories.xml"
                                      << "Type the folder";
        QTest::newRow("relative folder") << "exports"
                                         << "categories.xml"
                                         << "whole path";
        QTest::newRow("empty file name") << "/tmp"
                                         << ""
                                         << "Type a name for the export file";
    }
    void exportDialogRefusesAPlaceThatIsNoFile()
    {
        QFETCH(QString, folder);
        QFETCH(QString, fileName);
        QFETCH(QString, why);
        SeamRecorder seams;
        QWidget opener;
        DialogExportImport dialog(&opener);
        dialog.show();
        const QList<QLineEdit *> lines = dialog.findChildren<QLineEdit *>();
        lines.at(0)->setText(folder);
        lines.at(1)->setText(fileName);
        dialog.findChild<QTextEdit *>()->setPlainText(QStringLiteral("mine"));
        // Pressed through the button box, the way the writer does it, so the dialog's own check of
        // the fields runs.
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("The categories cannot be exported there.")});
        QVERIFY2(seams.messages.first().informativeText.contains(why),
                 qPrintable(seams.messages.first().informativeText));
        QVERIFY(dialog.isVisible());
        // Rejected is also the result of a dialog not yet finished, so along with the visible
        // window this shows that OK did not accept it.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // The folder comes back exactly as typed, so the blank one still has its three spaces: the
        // check may trim for itself but must not change the field.
        QCOMPARE(dialog.getDirectoryPath(), folder);
        QCOMPARE(dialog.getDescription(), QStringLiteral("mine"));
    }

    void exportHandsOverThePath()
    {
        FreshCache cache;
        QWidget opener;
        DialogTreeCategories dialog(&opener, false);
        dialog.redisplayTree();
        QStringList exported;
        // One export adds two strings, the path and the description. The sizes compared below are
        // therefore 2 after one export and 4 after two.
        connect(&dialog, &DialogTreeCategories::categoriesExported, this,
                [&exported](const QString &path, const QString &description) { exported << path << description; });

        {
            // The answer has to be set up before the command, because exportCategories() does not
            // return while its dialog is open. Here seen() must stay false: without a current item
            // no dialog opens.
            ModalAnswer answer([](QWidget *modal) { static_cast<QDialog *>(modal)->accept(); });
            dialog.exportCategories(); // no current item
            QVERIFY(!answer.seen());
        }
        // Row 3 is Goals, after "All Categories", Family and Friends. An arbitrary category is
        // chosen on purpose, because the choice merely enables the export and does not narrow it.
        treeOf(dialog)->setCurrentItem(treeOf(dialog)->topLevelItem(3));
        {
            ModalAnswer answer([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); });
            dialog.exportCategories();
            QVERIFY(answer.seen());
            QVERIFY(exported.isEmpty());
        }
        QTemporaryDir folder;
        // Fills in the folder and the description but leaves the file name at its default, so the
        // file is "categories.xml" in the given folder. A QVERIFY that fails in a lambda leaves
        // just that lambda, so the test would run on, though marked as failed.
        const auto exportTo = [&dialog](const QString &where) {
            ModalAnswer answer([where](QWidget *modal) {
                QVERIFY(qobject_cast<DialogExportImport *>(modal));
                modal->findChildren<QLineEdit *>().at(0)->setText(where);
                modal->findChild<QTextEdit *>()->setPlainText(QStringLiteral("mine"));
                static_cast<QDialog *>(modal)->accept();
            });
            dialog.exportCategories();
            QVERIFY(answer.seen());
        };
        const QString path = folder.filePath(QStringLiteral("categories.xml"));
        {
            // A written file is named, as the other exports name theirs.
            SeamRecorder seams;
            exportTo(folder.path());
            QCOMPARE(seams.messageTexts(), QStringList{QStringLiteral("The categories were exported.")});
            QCOMPARE(seams.messages.first().informativeText, QStringLiteral("The file is \"%1\".").arg(path));
        }
        QCOMPARE(exported, (QStringList{path, "mine"}));
        // The file holds every top-level category, whatever item was current.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        QVERIFY(written.startsWith("<?xml version=\"1.0\"?>\n<!DOCTYPE xml>\n<categories version=\"1.0\">\n"
                                   "    <desc>mine</desc>\n"));
        // The newline and exactly four spaces pick out the categories directly below the root
        // element; nested ones would be indented further. Their number has to match the rows whose
        // parent is 0.
        QCOMPARE(written.count("\n    <category>"), FreshCache::count("SELECT COUNT(*) FROM cats WHERE cat_parent = 0"));
        file.close();

        // The file is there now: it is replaced only when the writer says so.
        {
            SeamRecorder seams;
            seams.messageAnswers.enqueue(QMessageBox::No);
            // Replaces the exported text with something else, so that a kept file can be told from
            // one that was written again.
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(file.write("the writer's own file") > 0);
            file.close();
            exportTo(folder.path());
            QCOMPARE(seams.messages.size(), 1);
            QCOMPARE(seams.messages.first().text,
                     QStringLiteral("The file \"%1\" already exists.\nDo you want to replace it?")
                         .arg(QuotedText::elided(path)));
            // After No there is no further message, the signal is not emitted and the file keeps
            // its text.
            QCOMPARE(exported.size(), 2);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("the writer's own file"));
            file.close();
            seams.messageAnswers.enqueue(QMessageBox::Yes);
            exportTo(folder.path());
            QCOMPARE(exported.size(), 4);
            QCOMPARE(seams.messageTexts().last(), QStringLiteral("The categories were exported."));
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Equal to the first export to the byte, so the old content was replaced and not added
            // to.
            QCOMPARE(file.readAll(), written);
            file.close();
        }

        // A folder that cannot take the file: the writer is told, and no file is said to be written.
        SeamRecorder seams;
        // The folder does not exist, and the path is whole, so the dialog accepts it and the
        // failure comes from writing. The export must not create the folder, and the warning has
        // to name the place.
        exportTo(folder.filePath(QStringLiteral("missing")));
        QCOMPARE(exported.size(), 4);
        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(seams.messages.last().icon, QMessageBox::Warning);
        QVERIFY(seams.messages.last().informativeText.contains(QStringLiteral("missing")));
    }
};

MERIDANE_TEST_MAIN(TestDialogTreeCategories)
#include "tst_dialogtreecategories.moc"
