// The cache's loaders of the journal manager's list model and date tree, the
// entry chooser's tree, the journal type tree and boxes, and an entry's
// category, tag and bookmark lists.
#include "freshcache.h"
#include "testmain.h"

#include "journals/controllerjournals.h"
#include "model/kvjournal.h"
#include "model/kvtypejournal.h"
#include "storage/kvdbbuffer.h"
#include "widgets/filtermodels.h"
#include "widgets/listbookmarks.h"
#include "widgets/listcategories.h"
#include "widgets/listtags.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QTreeWidget>

namespace {

// Entries of the date tests, by id.
const QList<QPair<int, QString>> kDatedEntries{
    {1, "2009-12-31 23:59:59"}, {2, "2010-01-01 00:00:00"}, {3, "2009-03-05"},
    {4, "2009-02-28 10:00:00"}, {5, "2008-02-29 08:00:00"}, {6, "1699-06-01 00:00:00"},
    {7, "2200-01-01 00:00:00"}, {8, "not a date"},          {9, "2009-03-05 18:30:00"},
};

// The title and date are pasted into the SQL text as they stand, so neither may hold a single
// quote. An empty title becomes "Entry" and the id, e.g. "Entry 2", which the whole re-read test
// later expects to find again as the stored title.
bool insertEntry(int id, const QString &date, const QString &title = QString(), int subtype = 5, int favorite = 0)
{
    return FreshCache::exec(QStringLiteral("INSERT INTO jnls (jnl_id, jnl_title, jnl_summary_type, jnl_date, "
                                           "type_id, favorite) VALUES (%1, '%2', 'JST_FIRST', '%3', %4, %5)")
                                .arg(id)
                                .arg(title.isEmpty() ? QStringLiteral("Entry %1").arg(id) : title, date)
                                .arg(subtype)
                                .arg(favorite));
}

bool insertDatedEntries()
{
    // The first insert that fails ends the loop, so the caller's QVERIFY stops the test before it
    // compares against a half-filled table.
    for (const auto &entry : kDatedEntries) {
        if (!insertEntry(entry.first, entry.second))
            return false;
    }
    return true;
}

// The entry ids of the model's rows, in row order.
QList<int> rowIds(const QAbstractItemModel &model)
{
    QList<int> ids;
    // Ids are read through the model's own role on column 0 rather than from the cache, so a
    // comparison covers both which rows are shown and their order.
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.index(row, 0).data(ModelSortedList::ListIdRole).toInt();
    return ids;
}

// Reads the display texts through data() as a view would, one per column, so an expected list must
// name every column, blank ones included.
QStringList rowTexts(const QAbstractItemModel &model, int row)
{
    QStringList texts;
    for (int column = 0; column < model.columnCount(); ++column)
        texts << model.index(row, column).data().toString();
    return texts;
}

// Item texts depth first, indented by level.
QStringList treeTexts(const QTreeWidget &tree)
{
    QStringList out;
    // The lambda calls itself, which is why it is a named std::function captured by reference; an
    // auto lambda could not refer to itself here. Each level adds two blanks, so a day under a
    // month under a year reads "    15".
    std::function<void(const QTreeWidgetItem *, int)> walk = [&](const QTreeWidgetItem *item, int level) {
        out << QString(level * 2, QLatin1Char(' ')) + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), level + 1);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(tree.topLevelItem(i), 0);
    return out;
}

// Joins each item's text and its user data, giving "Meetings=9", so one comparison checks names,
// ids and order together.
QStringList comboTexts(const QComboBox &box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i) + QLatin1Char('=') + box.itemData(i).toString();
    return texts;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data". Tests that need a database open their own FreshCache, so ids can start at 1 each
// time. That cache already holds journal types and categories: the tests use type 9 and category 3
// without inserting them.
class TestJournalLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- The entry list model ----

    void dateFills_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        // The level decides which of the three flags is passed as true; parts of the date below
        // that level are given as -1.
        QTest::addColumn<int>("level"); // 0 none, 1 year, 2 month, 3 day
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("all dates: every entry") << -1 << -1 << -1 << 0 << QList<int>{9, 8, 7, 6, 5, 4, 3, 2, 1};
        // Both ends of the year matter here: entry 1, at 23:59:59 on 31 December, belongs to 2009,
        // while entry 2, one second later, must show up only under 2010.
        QTest::newRow("year 2009") << 2009 << -1 << -1 << 1 << QList<int>{9, 4, 3, 1};
        QTest::newRow("year 2010") << 2010 << -1 << -1 << 1 << QList<int>{2};
        // December is the month whose end touches the next year, so entry 2 at midnight on 1
        // January must stay out while entry 1 stays in.
        QTest::newRow("December 2009 ends with its 31st") << 2009 << 12 << -1 << 2 << QList<int>{1};
        // Entry 3 is stored without a time and entry 9 with one; both must fall into the month.
        QTest::newRow("March 2009, with and without time") << 2009 << 3 << -1 << 2 << QList<int>{9, 3};
        QTest::newRow("31 December 2009") << 2009 << 12 << 31 << 3 << QList<int>{1};
        QTest::newRow("28 February 2009") << 2009 << 2 << 28 << 3 << QList<int>{4};
        QTest::newRow("29 February 2008") << 2008 << 2 << 29 << 3 << QList<int>{5};
        // A day that does not exist does not give an empty list. The filter falls back to a wide
        // window that takes in entries 1 to 5 and 9, but leaves out 1699, 2200 and the text that
        // is no date.
        QTest::newRow("30 February: the whole default window")
            << 2009 << 2 << 30 << 3 << QList<int>{9, 5, 4, 3, 2, 1};
        QTest::newRow("a year with no entries") << 1999 << -1 << -1 << 1 << QList<int>{};
    }

    void dateFills()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(int, level);
        QFETCH(QList<int>, ids);
        FreshCache cache;
        QVERIFY(insertDatedEntries());
        ControllerJournals controller;
        JournalListModel *model = controller.createModelFromDB(nullptr, -1);
        // Attached before the filter runs, so the tester also sees the signals of the refill and
        // reports a broken row or index change as a test failure.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model->rowCount(), 9);
        // At most one flag is true, and level 0 leaves all three false, which asks for every
        // entry. The return value is compared with the number of rows expected; all nine entries
        // are already in the cache by now, so none is added for reading.
        QCOMPARE(controller.filterModelByDate(year, month, day, level == 1, level == 2, level == 3), ids.size());
        QCOMPARE(rowIds(*model), ids); // the highest id on top
        delete model;
    }

    void firstFillCountsTheEntriesItRead()
    {
        FreshCache cache;
        QVERIFY(insertDatedEntries());
        ControllerJournals controller;
        JournalListModel model(nullptr);
        // The first call has to read all nine entries into the cache and then shows the four of
        // 2009, and its result is the sum, 13. The second finds the entries cached and returns
        // only the four rows.
        QCOMPARE(cache->loadJournalModelByDate(&model, &controller, 2009, -1, -1, true, false, false), 9 + 4);
        QCOMPARE(cache->loadJournalModelByDate(&model, &controller, 2009, -1, -1, true, false, false), 4);
    }

    void rowTextsAndHeaders()
    {
        FreshCache cache;
        QVERIFY(insertEntry(1, QStringLiteral("2009-03-05 10:00:00"), QStringLiteral("Plain"), 9, 0));
        QVERIFY(insertEntry(2, QStringLiteral("2009-03-05"), QStringLiteral("Loved"), 6, 1));
        // The links are inserted in the order 3, 1, 4, and the row must list the categories in
        // that order, not by id: category 3, Work, comes first.
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO jnl2cat (cat_id, jnl_id) VALUES (3, 1), (1, 1), (4, 1)")));
        ControllerJournals controller;
        std::unique_ptr<JournalListModel> model(controller.createModelFromDB(nullptr, -1));
        QStringList headers;
        for (int column = 0; column < model->columnCount(); ++column)
            headers << model->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"Fav", "Journal Date", "Title", "Type", "Subtype", "Categories"}));
        // Row 0 is entry 2, as the highest id is on top. Its stored date has no time, so the date
        // column stays empty although the date itself is readable. A favourite shows "*", any
        // other entry a single blank, not an empty text.
        QCOMPARE(rowTexts(*model, 0), (QStringList{"*", "", "Loved", "Personal", "Daily Life", ""}));
        QCOMPARE(rowTexts(*model, 1), (QStringList{" ", "2009-03-05", "Plain", "Work", "Meetings", "Work,Family,Health"}));
    }

    void listDateTextReadsAsTheDateTimeFormatDoes_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("date and time") << "2009-03-05 10:00:00";
        QTest::newRow("last second of a year") << "2009-12-31 23:59:59";
        QTest::newRow("leap day") << "2008-02-29 00:00:00";
        QTest::newRow("no such day") << "2009-02-29 00:00:00";
        // Hour 24 is out of range for HH, so the expected text is empty and must not roll over to
        // the next day.
        QTest::newRow("no such hour") << "2009-03-05 24:00:00";
        QTest::newRow("date only") << "2009-03-05";
        QTest::newRow("T between") << "2009-03-05T10:00:00";
        QTest::newRow("trailing text") << "2009-03-05 10:00:00 x";
        QTest::newRow("leading blank") << " 2009-03-05 10:00:00";
        // The missing month digit is made up by an extra digit at the end, so the text has the
        // same 19 characters as a good one. A check of the length alone would let it through; the
        // same holds for the "T between" and "words" rows.
        QTest::newRow("one-digit month") << "2009-3-05 10:00:000";
        QTest::newRow("empty") << "";
        QTest::newRow("words") << "not a date at all!!";
    }

    void listDateTextReadsAsTheDateTimeFormatDoes()
    {
        QFETCH(QString, stored);
        // The expected text is worked out by QDateTime itself instead of being written in the
        // rows, so listDateText is held to exactly what this format accepts. For example,
        // 2009-02-29 has no such day, is invalid and must give an empty text.
        const QDateTime read = QDateTime::fromString(stored, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QCOMPARE(ControllerJournals::listDateText(stored), read.isValid() ? read.toString(QStringLiteral("yyyy-MM-dd"))
                                                                          : QString());
    }

    void categoryAndTagFills()
    {
        FreshCache cache;
        // Work (3) > Projects (9) > Archive (10).
        QVERIFY(FreshCache::exec(QStringLiteral(
            "INSERT INTO cats (cat_id, cat_name, cat_parent) VALUES (9, 'Projects', 3), (10, 'Archive', 9)")));
        for (int id = 1; id <= 4; ++id)
            QVERIFY(insertEntry(id, QStringLiteral("2009-03-0%1 10:00:00").arg(id)));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO jnl2cat (cat_id, jnl_id) VALUES (3, 1), (9, 2), (10, 3)")));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO tag (tag_id, tag_content) VALUES (1, 'sea'), (2, 'sky')")));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO jnl2tag (tag_id, jnl_id) VALUES (1, 2), (2, 4), (1, 4)")));
        ControllerJournals controller;
        std::unique_ptr<JournalListModel> model(controller.createModelFromDB(nullptr, -1));
        // A category filter takes in the category and its direct children, but goes no deeper.
        // Category 3 finds entry 1 and, through its child 9, entry 2, but not entry 3, which is in
        // grandchild 10. Category 0 means all entries; an unknown id gives no rows.
        const QList<QPair<int, QList<int>>> byCategory{{3, {2, 1}}, {9, {3, 2}}, {0, {4, 3, 2, 1}}, {99, {}}};
        for (const auto &c : byCategory) {
            controller.filterModelByTopic(c.first);
            QCOMPARE(rowIds(*model), c.second);
        }
        // Entry 4 has both tags and must appear once under each. Here -1 stands for all entries,
        // where the category filter uses 0.
        const QList<QPair<int, QList<int>>> byTag{{1, {4, 2}}, {2, {4}}, {-1, {4, 3, 2, 1}}, {99, {}}};
        for (const auto &t : byTag) {
            controller.filterModelByTag(t.first);
            QCOMPARE(rowIds(*model), t.second);
        }
    }

    void sortedRowsKeepTheirPersistentIndexes()
    {
        FreshCache cache;
        QVERIFY(insertEntry(1, QStringLiteral("2009-03-05 10:00:00"), QStringLiteral("b")));
        QVERIFY(insertEntry(2, QStringLiteral("2008-01-01 10:00:00"), QStringLiteral("c")));
        QVERIFY(insertEntry(3, QStringLiteral("2010-07-01 10:00:00"), QStringLiteral("a")));
        ControllerJournals controller;
        std::unique_ptr<JournalListModel> model(controller.createModelFromDB(nullptr, -1));
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Before sorting, the rows are 3, 2, 1, so row 1 is entry 2. The persistent index must
        // follow that entry when rows move, or a view's selection would jump to another entry.
        const QPersistentModelIndex second(model->index(1, 2)); // entry 2
        model->sortRows(1, Qt::AscendingOrder);
        // Ascending dates run 2008, 2009, 2010, which are entries 2, 1, 3; entry 2 moves from row
        // 1 to row 0.
        QCOMPARE(rowIds(*model), (QList<int>{2, 1, 3}));
        QCOMPARE(second.row(), 0);
        QCOMPARE(second.data().toString(), QStringLiteral("c"));
        // Titles descending are c, b, a, again entries 2, 1, 3, so a different column and
        // direction lead to the same expected order.
        model->sortRows(2, Qt::DescendingOrder);
        QCOMPARE(rowIds(*model), (QList<int>{2, 1, 3}));
        // A fill keeps the sort.
        controller.filterModelByDate(-1, -1, -1, false, false, false);
        QCOMPARE(rowIds(*model), (QList<int>{2, 1, 3}));
        // Column -1 switches sorting off. The order is checked after another fill, which puts the
        // highest id on top again.
        model->sortRows(-1, Qt::AscendingOrder);
        controller.filterModelByDate(-1, -1, -1, false, false, false);
        QCOMPARE(rowIds(*model), (QList<int>{3, 2, 1}));
    }

    // An entry the cache reads again (as an opened editor has it read) is a
    // new object with the same texts: a refresh keeps the rows, which then
    // refer to the new object; a changed text still makes the rows again.
    void refreshAfterAnEntryIsReadAgain()
    {
        FreshCache cache;
        QVERIFY(insertEntry(1, QStringLiteral("2009-03-05 10:00:00"), QStringLiteral("b")));
        QVERIFY(insertEntry(2, QStringLiteral("2008-01-01 10:00:00"), QStringLiteral("c")));
        ControllerJournals controller;
        std::unique_ptr<JournalListModel> model(controller.createModelFromDB(nullptr, -1));
        model->sortRows(1, Qt::AscendingOrder);
        QCOMPARE(rowIds(*model), (QList<int>{2, 1}));
        // The copy shares its character buffer with the row's text and keeps that buffer alive, so
        // its address cannot be reused by a new string before the comparison below.
        const QString shownTitle = model->index(1, 2).data().toString();
        KvJournal *before = model->entryAt(1);
        KvJournal *again = cache->refreshJournalFromDB(1);
        QVERIFY(again && again != before);
        controller.filterModelByDate(-1, -1, -1, false, false, false);
        QCOMPARE(model->entryAt(1), again);
        // The row kept its own text rather than being made again.
        QCOMPARE(model->index(1, 2).data().toString().constData(), shownTitle.constData());

        QVERIFY(FreshCache::exec(QStringLiteral("UPDATE jnls SET jnl_title = 'b2' WHERE jnl_id = 1")));
        KvJournal *changed = cache->refreshJournalFromDB(1);
        controller.filterModelByDate(-1, -1, -1, false, false, false);
        // The rows are still sorted by date, so entry 1 from 2009 stays at row 1 below entry 2
        // from 2008; column 2 is the title.
        QCOMPARE(rowTexts(*model, 1).value(2), QStringLiteral("b2"));
        QCOMPARE(model->entryAt(1), changed);
    }

    // The journal manager's whole re-read (after a category change, an
    // import, a switch) keeps the cached entry of every row it finds as the
    // entry shows it: the windows holding one keep it and nothing piles up,
    // however often it runs. An entry whose row changed is read anew (the
    // one held, with what was typed into it, is not deleted); an entry whose
    // row went is deleted.
    void wholeRereadKeepsTheEntriesOfUnchangedRows_data()
    {
        QTest::addColumn<QString>("change"); // a statement behind the cache
        QTest::addColumn<QString>("typed");  // a title set on entry 2 in memory, not saved
        QTest::addColumn<QList<int>>("readAnew");
        QTest::addColumn<QList<int>>("deleted");
        QTest::newRow("nothing changed") << QString() << QString() << QList<int>{} << QList<int>{};
        QTest::newRow("title") << "UPDATE jnls SET jnl_title = 'Renamed' WHERE jnl_id = 2" << QString() << QList<int>{2}
                               << QList<int>{};
        QTest::newRow("date") << "UPDATE jnls SET jnl_date = '2001-01-01 00:00:00' WHERE jnl_id = 2" << QString()
                              << QList<int>{2} << QList<int>{};
        QTest::newRow("favourite") << "UPDATE jnls SET favorite = 1 WHERE jnl_id = 3" << QString() << QList<int>{3}
                                   << QList<int>{};
        QTest::newRow("subtype") << "UPDATE jnls SET type_id = 9 WHERE jnl_id = 1" << QString() << QList<int>{1}
                                 << QList<int>{};
        QTest::newRow("category linked") << "INSERT INTO jnl2cat (cat_id, jnl_id) VALUES (4, 3)" << QString()
                                         << QList<int>{3} << QList<int>{};
        // Removes both of entry 1's links at once, categories 3 and 1.
        QTest::newRow("category unlinked")
            << "DELETE FROM jnl2cat WHERE jnl_id = 1" << QString() << QList<int>{1} << QList<int>{};
        QTest::newRow("entry deleted") << "DELETE FROM jnls WHERE jnl_id = 4" << QString() << QList<int>{}
                                       << QList<int>{4};
        // The new entry was not held before the re-read, so it belongs in neither list; it shows
        // only in the size of the map, 4 + 1 = 5.
        QTest::newRow("entry added") << "INSERT INTO jnls (jnl_id, jnl_title, jnl_summary_type, jnl_date, type_id, "
                                        "favorite) VALUES (5, 'New', 'JST_FIRST', '2011-01-01', 5, 0)"
                                     << QString() << QList<int>{} << QList<int>{};
        // Nothing changes in the database here. The object in memory no longer matches its row,
        // and that alone is enough for the entry to be read anew.
        QTest::newRow("typed, not saved") << QString() << "Typed" << QList<int>{2} << QList<int>{};
    }
    void wholeRereadKeepsTheEntriesOfUnchangedRows()
    {
        QFETCH(QString, change);
        QFETCH(QString, typed);
        QFETCH(QList<int>, readAnew);
        QFETCH(QList<int>, deleted);
        FreshCache cache;
        for (int id = 1; id <= 4; ++id)
            QVERIFY(insertEntry(id, QStringLiteral("2009-03-0%1 10:00:00").arg(id)));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO jnl2cat (cat_id, jnl_id) VALUES (3, 1), (1, 1), (1, 2)")));
        // This is a copy of the map, but its pointers are the cached objects themselves, so later
        // comparisons tell whether an object was kept or replaced.
        const QMap<int, KvJournal *> before = cache->getAllJournals();
        KvJournal *opened = cache->getJournal(1); // as an editor holds it: pages, tags and all
        // Called for its effect: it makes the entry fetch its tags, so the end of the test can
        // check that the re-read did not throw them away.
        opened->getTags();
        if (!typed.isEmpty())
            before.value(2)->setTitle(typed);
        if (!change.isEmpty())
            QVERIFY(FreshCache::exec(change));
        // Taken after the set-up and just before the re-read, so only objects retired by the
        // re-read are counted against it.
        const int retiredBefore = cache->getRetiredCount();

        cache->loadJournalEntriesIntoModel(nullptr, nullptr, true);
        const QMap<int, KvJournal *> after = cache->getJournalMap();
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const int id = it.key();
            KvJournal *held = it.value();
            // There are three outcomes. A deleted entry is both marked as deleted and retired, one
            // read anew is only retired, and an unchanged one is neither. Retired objects remain
            // usable, as the typed title is read from one further down.
            QCOMPARE(cache->wasDeleted(held), deleted.contains(id));
            QCOMPARE(cache->isRetired(held), deleted.contains(id) || readAnew.contains(id));
            if (deleted.contains(id)) {
                QVERIFY(!after.contains(id));
            } else if (readAnew.contains(id)) {
                // The replaced object still exists, so a new one cannot have its address, and
                // comparing the pointers is reliable.
                QVERIFY(after.value(id) && after.value(id) != held);
                QCOMPARE(after.value(id)->getTitle(),
                         FreshCache::scalar(QStringLiteral("SELECT jnl_title FROM jnls WHERE jnl_id = %1").arg(id))
                             .toString());
            } else {
                QCOMPARE(after.value(id), held);
            }
        }
        if (!typed.isEmpty()) {
            QCOMPARE(after.value(2)->getTitle(), QStringLiteral("Entry 2")); // as stored
            QCOMPARE(before.value(2)->getTitle(), typed);                    // the held one keeps the typing
        }
        // Starting from four entries, the deletion row expects 4 - 1 = 3 and the added row 4 + 1 =
        // 5. The search text ends in "jnls", so inserting a category link into jnl2cat is not
        // counted as a new entry.
        QCOMPARE(after.size(), int(before.size() - deleted.size() + (change.contains("INSERT INTO jnls") ? 1 : 0)));
        // Each replaced or deleted entry retires exactly one object.
        QCOMPARE(cache->getRetiredCount(), retiredBefore + readAnew.size() + deleted.size());
        // When entry 1 itself was changed it has been replaced, so only the other rows can ask
        // whether it kept its pages and tags.
        if (!readAnew.contains(1) && !deleted.contains(1))
            QVERIFY(opened->tagsRetrieved() && opened->contentsRetrieved());

        // Read again and again, the cache keeps nothing more.
        for (int again = 0; again < 3; ++again)
            cache->loadJournalEntriesIntoModel(nullptr, nullptr, true);
        // QMap compares the pointers as values, so this demands the very same objects, not just
        // equal entries. The first re-read brought memory and database into line, so further ones
        // must find nothing to replace.
        QCOMPARE(cache->getJournalMap(), after);
        QCOMPARE(cache->getRetiredCount(), retiredBefore + readAnew.size() + deleted.size());
    }

    // A whole re-read that cannot read the journal changes nothing: no entry
    // is taken for deleted, none is replaced, and the next use reads again.
    void aFailedRereadChangesNothing_data()
    {
        QTest::addColumn<QString>("breakage");
        // With the table gone the query fails, which must not be treated like an empty result;
        // otherwise all three entries would count as deleted.
        QTest::newRow("entries unreadable") << "DROP TABLE jnls";
        // Here the entries can be read but their categories cannot. Going on regardless would make
        // each entry look changed.
        QTest::newRow("categories unreadable") << "DROP TABLE jnl2cat";
    }
    void aFailedRereadChangesNothing()
    {
        QFETCH(QString, breakage);
        FreshCache cache;
        for (int id = 1; id <= 3; ++id)
            QVERIFY(insertEntry(id, QStringLiteral("2009-03-0%1 10:00:00").arg(id)));
        const QMap<int, KvJournal *> before = cache->getAllJournals();
        QVERIFY(FreshCache::exec(breakage));
        cache->loadJournalEntriesIntoModel(nullptr, nullptr, true);
        QCOMPARE(cache->getJournalMap(), before);
        for (KvJournal *entry : before)
            QVERIFY(!cache->isRetired(entry));
        QCOMPARE(cache->getRetiredCount(), 0);
    }

    // ---- The date tree and the chooser tree ----

    void dateTree()
    {
        FreshCache cache;
        QTreeWidget empty;
        // The result counts the "All Dates" item even when there are no entries.
        QCOMPARE(cache->loadJournalDateTree(&empty), 1);
        QCOMPARE(treeTexts(empty), QStringList{"All Dates"});

        QVERIFY(insertEntry(1, QStringLiteral("2009-03-07 10:00:00")));
        QVERIFY(insertEntry(2, QStringLiteral("2009-03-07 18:30:00")));
        QVERIFY(insertEntry(3, QStringLiteral("2008-11-02 08:00:00")));
        QVERIFY(insertEntry(4, QStringLiteral("2010-01-15 08:00:00")));
        QVERIFY(insertEntry(5, QStringLiteral("2009-12-01 08:00:00")));
        // With slashes the text is not in the usual date format, yet year, month and day sit at
        // the same positions, so it lands on the node of 7 March 2009.
        QVERIFY(insertEntry(6, QStringLiteral("2009/03/07 08:00:00"))); // the same pieces as the first
        // The cache has already served a tree for the empty journal, so it is reopened before the
        // new rows are expected to show.
        cache.reopen();
        QTreeWidget tree;
        // The count is "All Dates" plus one for each of the six entries, not the number of tree
        // items: there are twelve, since entries 1, 2 and 6 share one day.
        QCOMPARE(cache->loadJournalDateTree(&tree), 1 + 6);
        // Years, and months within a year, run from latest to earliest.
        QCOMPARE(treeTexts(tree), (QStringList{"All Dates", "2010", "  01", "    15", "2009", "  12", "    01",
                                               "  03", "    07", "2008", "  11", "    02"}));
    }

    void dateTreeOfUnreadableDates()
    {
        FreshCache cache;
        QVERIFY(insertEntry(1, QStringLiteral("bad")));
        QVERIFY(insertEntry(2, QString()));
        QTreeWidget tree;
        cache->loadJournalDateTree(&tree);
        // Unreadable dates are not dropped: "bad" becomes a year with an empty month and day, and
        // an empty date gives three empty levels. The top level is in descending text order, so
        // "bad" comes above "All Dates", while years made of digits come below it.
        QCOMPARE(treeTexts(tree), (QStringList{"bad", "  ", "    ", "All Dates", "", "  ", "    "}));
    }

    void chooserTree()
    {
        FreshCache cache;
        QVERIFY(insertEntry(1, QStringLiteral("2009-03-05 10:00:00"), QStringLiteral("First"), 9));
        QVERIFY(insertEntry(2, QStringLiteral("2009-03-06 10:00:00"), QStringLiteral("Second"), 5));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO jnl2cat (cat_id, jnl_id) VALUES (6, 1), (2, 1)")));
        QTreeWidget tree;
        QCOMPARE(cache->loadJournalEntriesIntoTreeWidget(&tree), 2 + 2);
        QCOMPARE(tree.topLevelItemCount(), 2);
        const QTreeWidgetItem *first = tree.topLevelItem(0);
        QStringList texts;
        for (int column = 0; column < 6; ++column)
            texts << first->text(column);
        // Unlike the list model, the chooser shows the stored date with its time and puts a blank
        // after each comma between categories. Its rows also run from the lowest id up.
        QCOMPARE(texts, (QStringList{"2009-03-05 10:00:00", "First", "Work", "Meetings", "Travel, Friends", "1"}));
        QCOMPARE(first->checkState(0), Qt::Unchecked);
        // The entry's id is kept as user data in column 6, past the columns whose texts were just
        // compared.
        QCOMPARE(first->data(6, Qt::UserRole), QVariant(1));
        QCOMPARE(tree.topLevelItem(1)->data(6, Qt::UserRole), QVariant(2));
    }

    // ---- Journal types ----

    void typeTreeAndBoxes()
    {
        FreshCache cache;
        // Type 20 names a parent that does not exist, so there is no place for it; the tree must
        // leave it out rather than show it at the top level.
        QVERIFY(FreshCache::exec(QStringLiteral(
            "INSERT INTO jnl_type (type_id, parent_id, type_name, system_use) VALUES (20, 99, 'Lost', 0)")));
        QTreeWidget tree;
        tree.setColumnCount(3);
        QTreeWidgetItem *first = cache->loadJournalTypes(&tree);
        QCOMPARE(first->text(0), QStringLiteral("Personal*"));
        // The loader sets the tree to one column, even though it had three. The items still carry
        // texts in columns 1 and 2, which can be read but are not shown.
        QCOMPARE(tree.columnCount(), 1);
        QCOMPARE(tree.topLevelItemCount(), 4);
        QCOMPARE(first->childCount(), 4);
        QCOMPARE(first->child(0)->text(0), QStringLiteral("General*"));
        QCOMPARE(first->child(0)->text(1), QStringLiteral("5"));
        QCOMPARE(first->child(0)->text(2), QStringLiteral("1"));
        // The recursive flag matters: without it only top-level items would be searched, and a
        // misplaced subtype could go unnoticed.
        QVERIFY(tree.findItems(QStringLiteral("Lost"), Qt::MatchRecursive).isEmpty());

        QComboBox types;
        // An item left from before, to show that loading clears the box instead of adding to it.
        types.addItem(QStringLiteral("old"));
        QCOMPARE(cache->loadJournalTypes(&types), 4);
        QCOMPARE(comboTexts(types), (QStringList{"Personal=1", "Work=2", "Travel=3", "Health=4"}));
        QComboBox subtypes;
        // The second round loads into the same box with the subtypes already fetched. Both rounds
        // must give the same three items, not six.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(cache->loadJournalSubtypes(2, &subtypes), 3);
            QCOMPARE(comboTexts(subtypes), (QStringList{"Meetings=9", "Projects=10", "Ideas=11"}));
        }
        KvTypeJournal *work = cache->getJournalType(2);
        QVERIFY(work->subtypesRetrieved());
        // The type's own list is checked too, as repeated loading could double it while the box
        // still looked right.
        QCOMPARE(work->getSubtypeList()->size(), 3);
        // An unknown type returns 0 and still empties the box, so subtypes of the type chosen
        // before do not linger.
        QCOMPARE(cache->loadJournalSubtypes(77, &subtypes), 0);
        QCOMPARE(subtypes.count(), 0);
    }

    void emptyTypeTable()
    {
        FreshCache cache;
        QVERIFY(FreshCache::exec(QStringLiteral("DELETE FROM jnl_type")));
        QTreeWidget tree;
        // There is no first item to return, so callers must be ready for a null pointer.
        QCOMPARE(cache->loadJournalTypes(&tree), nullptr);
        QComboBox box;
        QCOMPARE(cache->loadJournalTypes(&box), 0);
        QCOMPARE(cache->loadJournalSubtypes(1, &box), 0);
    }

    // ---- An entry's lists ----

    void entryListsLoadedTwiceShowEachOnce()
    {
        FreshCache cache;
        QVERIFY(insertEntry(1, QStringLiteral("2009-03-05 10:00:00")));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO jnl2cat (cat_id, jnl_id) VALUES (3, 1), (1, 1)")));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO tag (tag_id, tag_content) VALUES (1, 'sea')")));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO jnl2tag (tag_id, jnl_id) VALUES (1, 1)")));
        QVERIFY(FreshCache::exec(QStringLiteral(
            "INSERT INTO bookmarks (bookmark_id, url_name, url_value) VALUES (1, 'Home', 'http://example.org')")));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO jnl2bookmark (bookmark_id, jnl_id) VALUES (1, 1)")));
        KvJournal *entry = cache->getJournal(1);
        // Declared before the three lists, so it is destroyed after them. In the reverse order the
        // parent would try to delete children that live on the stack.
        QWidget owner;
        ListCategories categories(&owner, TD_JOURNALS);
        ListTags tags(&owner, QStringLiteral("WindowJEdit"));
        ListBookmarks bookmarks(&owner, BD_JOURNAL);
        // The same widgets are filled twice without being cleared here. Each widget's visible
        // items and its separate list are both counted, since one could be reset while the other
        // grew, to 2 tags or 4 categories.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(cache->loadJournalTags(entry, &tags), 1);
            QCOMPARE(cache->loadJournalBookmarks(entry, &bookmarks), 1);
            QCOMPARE(cache->loadJournalCategoryList(entry, &categories), 2);
            QCOMPARE(tags.count(), 1);
            QCOMPARE(tags.tagList.size(), 1);
            QCOMPARE(bookmarks.count(), 1);
            QCOMPARE(bookmarks.bookmarkList.size(), 1);
            QCOMPARE(categories.count(), 2);
            QCOMPARE(categories.categoryList.size(), 2);
        }
        // Category 3 was linked first and so leads, although category 1 has the lower id.
        QCOMPARE(categories.item(0)->text(), QStringLiteral("Work"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the .moc include must stay below it;
// without it the class's meta-object code would be missing at link time.
MERIDANE_TEST_MAIN(TestJournalLists)
#include "tst_journallists.moc"
