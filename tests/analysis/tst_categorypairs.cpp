// The category pair analysis and the pattern analysis wizard: the rows for
// the smallest day differences, checked against a plain reading of the
// pairing rules on many random journals; entries whose dates cannot be read
// take no part; the results table sorts numbers as numbers; the wizard's
// pages, help and re-runs.
#include "analysisfixture.h"
#include "freshcache.h"
#include "seamrecorder.h"
#include "testmain.h"

#include "analysis/categorypairs.h"
#include "analysis/wizardpatternanalyst.h"
#include "model/kvcategory.h"
#include "model/kvjournal.h"

#include <QAbstractButton>
#include <QRandomGenerator>
#include <QTreeWidget>

#include <memory>

using CategoryPairs::Row;

// Checks CategoryPairs::analyse and the wizard that shows its rows. Journal builds entries in
// memory, plainReading counts their pairs in the slow, literal way, and describe turns either
// result into one string, so the hand-written tables and the seeded random journals go through the
// same comparison. The wizard tests work on real wizard objects: where rows matter they load a
// FreshCache first, move with next() and back(), and read the tree as it is shown. Seams are reset
// after each test, so nothing recorded or answered there reaches the next one.
Q_DECLARE_METATYPE(QList<Row>)

namespace {

// An in-memory journal: entries by id, categories from a fixed set.
class Journal
{
public:
    // Ids 1 to 8 sit at positions 0 to 7, which is why add() looks up category c at c - 1. An id
    // above 8 makes at() throw instead of reading past the end.
    Journal()
    {
        for (int id = 1; id <= 8; ++id)
            m_categories.emplace_back(
                std::make_unique<KvCategory>(id, QStringLiteral("C%1").arg(id), QString(), QString(), 0));
    }
    // Category ids of 0 stand for null slots in the entry's list.
    void add(int id, const QString &date, const QList<int> &categories)
    {
        auto entry = std::make_unique<KvJournal>(id, QStringLiteral("E%1").arg(id), QString(),
                                                 QStringLiteral("JST_FIRST"), date, 0, 0);
        QList<KvCategory *> list;
        // Order and repeats are kept as given: {0, 2} becomes a null slot followed by C2, and {1,
        // 1} lists C1 twice.
        for (int c : categories)
            list << (c > 0 ? m_categories.at(size_t(c - 1)).get() : nullptr);
        entry->setCategories(&list);
        entry->setCategoriesRetrieved(true);
        // The raw pointer must be taken before the move below, which leaves entry empty. The map
        // then points at an object that m_entries owns, and growing that vector moves only the
        // smart pointers, not the entry itself.
        m_map.insert(id, entry.get());
        m_entries.push_back(std::move(entry));
    }
    // The id gets a key whose value is null, so an analysis that walks the map meets it and has to
    // skip it.
    void addNull(int id) { m_map.insert(id, nullptr); }
    // The pointers in the map are valid only as long as this Journal lives.
    const QMap<int, KvJournal *> &map() const { return m_map; }

private:
    // Declared before m_entries and so destroyed after it: entries go away before the categories
    // they were given.
    std::vector<std::unique_ptr<KvCategory>> m_categories;
    std::vector<std::unique_ptr<KvJournal>> m_entries;
    // Owns nothing. A QMap iterates by ascending id, whatever the order of the add() calls, and
    // that order decides which first category arises first.
    QMap<int, KvJournal *> m_map;
};

// The day of a stored date-time "yyyy-MM-dd hh:mm:ss"; invalid for any other text.
QDate readDate(const QString &text)
{
    // 19 is 10 characters of date, a blank and 8 of time. The length is tested first because
    // at(10) is out of range on a shorter text such as "2009-01-01".
    if (text.size() != 19 || text.at(10) != QLatin1Char(' '))
        return QDate();
    // The time only has to be valid, then it is dropped: 24:00:00 rejects the whole text, while
    // 23:00:00 and 01:00:00 count alike as their day.
    const QTime time = QTime::fromString(text.mid(11), QStringLiteral("hh:mm:ss"));
    return time.isValid() ? QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")) : QDate();
}

// The pairing rules read plainly: every pair of every two entries is made
// and kept, then counted category by category.
QList<Row> plainReading(const QMap<int, KvJournal *> &journals)
{
    // Keyed by day difference, each value listing the category pairs in the order they were made,
    // repeats included. The ascending keys let the loop below stop at the threshold.
    QMap<int, QList<QPair<int, int>>> table;
    for (KvJournal *a : journals) {
        // The inner loop also meets a itself. That is how one entry with categories 1 and 2 yields
        // (1,1), (1,2), (2,1) and (2,2) at difference 0.
        for (KvJournal *b : journals) {
            if (!a || !b)
                continue;
            const QDate da = readDate(a->getDate());
            const QDate db = readDate(b->getDate());
            if (!da.isValid() || !db.isValid())
                continue;
            const qint64 d = da.daysTo(db);
            // Two entries on different days are visited in both orders, and only the order from
            // earlier to later is kept. Two entries on one day pass both times.
            if (d < 0)
                continue;
            for (KvCategory *ca : *a->getCategories()) {
                for (KvCategory *cb : *b->getCategories()) {
                    // A difference gets its key only here, so one that yields no pair of real
                    // categories takes none of the five places.
                    if (ca && cb)
                        table[int(d)].append({ca->getId(), cb->getId()});
                }
            }
        }
    }
    QList<int> below;
    for (int d : table.keys()) {
        if (d < 999999)
            below << d;
    }
    // The fifth smallest difference, or 999999 when fewer than five lie below that. Differences 0
    // 1 2 3 4 6 7 give 4. A difference of exactly 999999 is not in the list but still passes the
    // fallback threshold.
    const int threshold = below.size() >= 5 ? below.at(4) : 999999;
    QList<Row> rows;
    for (auto it = table.cbegin(); it != table.cend() && it.key() <= threshold; ++it) {
        const int d = it.key();
        const QList<QPair<int, int>> &pairs = it.value();
        QList<int> handled;
        for (int i = 0; i < pairs.size(); ++i) {
            const int c = pairs.at(i).first;
            // A pair of a category with itself cannot start a count, but it does not mark the
            // category as handled either: with (1,1) and then (1,2), C1 is counted from the second
            // pair.
            if (handled.contains(c) || pairs.at(i).second == c)
                continue;
            // Starts at 1 for pair i itself, which the loop below leaves out.
            QMap<int, int> counts{{pairs.at(i).second, 1}};
            for (int j = 0; j < pairs.size(); ++j) {
                if (j == i)
                    continue;
                // At a difference other than 0 a pair counts for c from either side: (1,2) and
                // (2,1) give C1 with C2 a count of 2. At 0 both directions are already in the
                // list, so adding the reverse would count each meeting twice.
                if (pairs.at(j).first == c)
                    ++counts[pairs.at(j).second];
                else if (pairs.at(j).second == c && d != 0)
                    ++counts[pairs.at(j).first];
            }
            handled << c;
            // Second categories come out by ascending id, while first categories keep the order in
            // which they arose. The count of c with itself may have been collected above and is
            // dropped here.
            for (auto k = counts.cbegin(); k != counts.cend(); ++k) {
                if (k.key() != c)
                    rows.append(Row{d, k.value(), c, k.key()});
            }
        }
    }
    return rows;
}

// The rows keep their order in the text, so comparing two descriptions also compares the sorting.
// No rows give an empty string.
QString describe(const QList<Row> &rows)
{
    QStringList lines;
    for (const Row &r : rows)
        lines << QStringLiteral("%1 %2 C%3 C%4")
                     .arg(r.dayDifference)
                     .arg(r.count)
                     .arg(r.firstCategoryId)
                     .arg(r.secondCategoryId);
    return lines.join(QStringLiteral("; "));
}

// Reads the cells in the order the tree shows them, so the result changes with the sort column and
// direction.
QStringList shownRows(const QTreeWidget *tree)
{
    QStringList rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = tree->topLevelItem(i);
        rows << QStringLiteral("%1 %2 %3 %4").arg(item->text(0), item->text(1), item->text(2), item->text(3));
    }
    return rows;
}

} // namespace

class TestCategoryPairs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Seams::resetAll(); }

    void rowsOfSmallJournals_data()
    {
        QTest::addColumn<QStringList>("entries"); // "id|date|categories"
        QTest::addColumn<QString>("rows");
        QTest::newRow("one entry, two categories")
            << QStringList{"1|2009-01-01 10:00:00|1,2"} << "0 1 C1 C2; 0 1 C2 C1";
        QTest::newRow("one entry, one category") << QStringList{"1|2009-01-01 10:00:00|1"} << "";
        QTest::newRow("a category with itself") << QStringList{"1|2009-01-01 10:00:00|1,1"} << "";
        // 50 hours lie between the two times, little more than two days, but the difference counts
        // calendar days and is 3.
        QTest::newRow("three days later")
            << QStringList{"1|2009-01-01 23:00:00|1", "2|2009-01-04 01:00:00|2"} << "3 1 C1 C2";
        // The category of the earlier entry comes first, although that entry has the higher id.
        QTest::newRow("dates exchanged") << QStringList{"1|2009-01-04 01:00:00|1", "2|2009-01-01 23:00:00|2"}
                                         << "3 1 C2 C1";
        QTest::newRow("same day") << QStringList{"1|2009-01-01 10:00:00|1", "2|2009-01-01 20:00:00|2"}
                                  << "0 1 C1 C2; 0 1 C2 C1";
        // At 3 days the pairs are (1,2) from entries 1 and 2, and (2,1) from entries 3 and 4. Each
        // first category also counts the reverse pair, hence 2. At 0 days the count is 2 because
        // C1 and C2 meet on both days.
        QTest::newRow("reverse pairs add up") << QStringList{"1|2009-01-01 00:00:00|1", "2|2009-01-04 00:00:00|2",
                                                             "3|2009-01-01 00:00:00|2", "4|2009-01-04 00:00:00|1"}
                                              << "0 2 C1 C2; 0 2 C2 C1; 3 2 C1 C2; 3 2 C2 C1";
        // Difference 0 takes one of the five places through each entry paired with itself, yet it
        // shows no row because each entry has a single category. That leaves rows for 1 to 4.
        QTest::newRow("five smallest differences")
            << QStringList{"1|2009-01-01 00:00:00|1", "2|2009-01-02 00:00:00|2", "3|2009-01-04 00:00:00|3",
                           "4|2009-01-08 00:00:00|4"} // Differences 0 1 2 3 4 6 7: 6 and 7 are not listed.
            << "1 1 C1 C2; 2 1 C2 C3; 3 1 C1 C3; 4 1 C3 C4";
        // Only entry 1 can be read. The others have no time, a word, an empty text, a day that
        // February lacks and an hour past 23.
        QTest::newRow("unreadable dates take no part")
            << QStringList{"1|2009-01-01 00:00:00|1", "2|2009-01-01|2",         "3|someday|3", "4||4",
                           "5|2009-02-30 00:00:00|5", "6|2009-01-01 24:00:00|6"}
            << "";
        QTest::newRow("null entries and categories")
            << QStringList{"1|2009-01-01 00:00:00|0,1,0", "2|null|", "3|2009-01-01 00:00:00|0,2"}
            << "0 1 C1 C2; 0 1 C2 C1";
        QTest::newRow("first categories in the order they arise")
            << QStringList{"1|2009-01-02 00:00:00|3", "2|2009-01-01 00:00:00|2,1", "3|2009-01-02 00:00:00|1"}
            << "0 1 C3 C1; 0 1 C2 C1; 0 1 C1 C2; 0 1 C1 C3; 1 1 C2 C1; 1 1 C2 C3; 1 1 C1 C2; 1 1 C1 C3";
    }
    void rowsOfSmallJournals()
    {
        QFETCH(QStringList, entries);
        Journal journal;
        for (const QString &line : entries) {
            // Empty parts are kept here, so "4||4" still has its categories at index 2 and an
            // empty date at index 1.
            const QStringList parts = line.split(QLatin1Char('|'));
            if (parts.at(1) == QLatin1String("null")) {
                journal.addNull(parts.at(0).toInt());
                continue;
            }
            QList<int> categories;
            for (const QString &c : parts.at(2).split(QLatin1Char(','), Qt::SkipEmptyParts))
                categories << c.toInt();
            journal.add(parts.at(0).toInt(), parts.at(1), categories);
        }
        const QList<Row> rows = CategoryPairs::analyse(journal.map());
        // The hand-written rows test the analysis, and the next line holds plainReading to the
        // same result. This gives the random test below a reference that has itself been checked.
        QTEST(describe(rows), "rows");
        QCOMPARE(describe(plainReading(journal.map())), describe(rows));
    }

    void randomJournalsMatchThePlainReading_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("spanDays");
        for (quint32 seed = 1; seed <= 40; ++seed) {
            // Gives 5 to 41 entries: seed 7 has 5, seed 6 has 41.
            const int entries = 5 + int(seed % 7) * 6;
            // Multiples of 4 win over multiples of 3, so seed 12 spans 4000 days. A span of 2
            // allows only differences 0 and 1 and piles up counts; 4000 days spread the entries so
            // that the limit of five cuts in.
            const int span = (seed % 4 == 0) ? 4000 : (seed % 3 == 0 ? 2 : 15);
            QTest::addRow("seed %u", seed) << seed << entries << span;
        }
    }
    void randomJournalsMatchThePlainReading()
    {
        QFETCH(quint32, seed);
        QFETCH(int, entries);
        QFETCH(int, spanDays);
        // Seeded from the row, so a failing row can be run again on the same journal.
        QRandomGenerator random(seed);
        Journal journal;
        const QDate start(2010, 1, 1);
        for (int id = 1; id <= entries; ++id) {
            // Of 20 kinds, 0 makes a null entry and 1 an unreadable date; the other 18 make a
            // proper date.
            const int kind = random.bounded(20);
            if (kind == 0) {
                journal.addNull(id);
                continue;
            }
            const QString date = kind == 1
                                     ? QStringLiteral("bad")
                                     : start.addDays(random.bounded(spanDays)).toString(QStringLiteral("yyyy-MM-dd"))
                                           + QStringLiteral(" %1:%2:00")
                                                 .arg(random.bounded(24), 2, 10, QLatin1Char('0'))
                                                 .arg(random.bounded(60), 2, 10, QLatin1Char('0'));
            QList<int> categories;
            // 0 to 4 categories, which may repeat, so entries without categories and pairs of a
            // category with itself both occur.
            const int count = random.bounded(5);
            for (int i = 0; i < count; ++i)
                categories << random.bounded(7); // 0: a null slot
            journal.add(id, date, categories);
        }
        QCOMPARE(describe(CategoryPairs::analyse(journal.map())), describe(plainReading(journal.map())));
    }

    void theFarthestDifferenceCountsOnlyWhenFewAreCloser()
    {
        const QDate first(2000, 1, 1);
        // 999999 days after the start is in the year 4737, still four digits, so the text stays
        // readable.
        const QString far = first.addDays(999999).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
        Journal few;
        few.add(1, QStringLiteral("2000-01-01 00:00:00"), {1});
        few.add(2, far, {2});
        QCOMPARE(describe(CategoryPairs::analyse(few.map())), QStringLiteral("999999 1 C1 C2"));

        Journal many;
        many.add(1, QStringLiteral("2000-01-01 00:00:00"), {1});
        many.add(2, far, {2});
        // The four days bring the differences below 999999 to at least five, 0 to 4 being the
        // smallest. The threshold drops to 4 and the far pair is left out.
        for (int day = 1; day <= 4; ++day)
            many.add(2 + day, first.addDays(day).toString(QStringLiteral("yyyy-MM-dd 00:00:00")), {3});
        const QList<Row> rows = CategoryPairs::analyse(many.map());
        // all_of is true for an empty list, so the check below proves nothing without this one.
        QVERIFY(!rows.isEmpty());
        QVERIFY(std::all_of(rows.begin(), rows.end(), [](const Row &r) { return r.dayDifference <= 4; }));
        QCOMPARE(describe(rows), describe(plainReading(many.map())));
    }

    // ---- The wizard ----

    void theResultsPageNamesCategoriesAndSortsNumbers()
    {
        FreshCache cache;
        using namespace AnalysisFixture;
        // Categories 2 and 4 belong only to the entry with the unreadable date. If it took part,
        // their names would appear in rows at difference 0.
        QVERIFY(insertEntries({{1, "2009-01-01 08:00:00", "a", "", {1}, {}},
                               {2, "2009-01-03 08:00:00", "b", "", {3}, {}},
                               {3, "2009-01-11 08:00:00", "c", "", {3}, {}},
                               {4, "not a date", "d", "", {2, 4}, {}}}));
        cache->getAllJournals();
        WizardPatternAnalyst wizard;
        wizard.show();
        wizard.next();
        QCOMPARE(wizard.currentId(), int(WizardPatternAnalyst::ResultsPage));
        auto *page = qobject_cast<PA_ResultsPage *>(wizard.currentPage());
        QTreeWidget *tree = page->resultTree();
        // Differences 0, 2, 8 and 10: "2" comes before "10".
        QCOMPARE(shownRows(tree), QStringList({"2 1 Family Work", "10 1 Family Work"}));
        QCOMPARE(tree->headerItem()->text(0), QStringLiteral("Day Difference"));
        // Sorted as text, "2" would come before "10" in descending order; as numbers, 10 comes
        // first.
        tree->sortByColumn(0, Qt::DescendingOrder);
        QCOMPARE(shownRows(tree), QStringList({"10 1 Family Work", "2 1 Family Work"}));

        // Back and Next run the analysis again, on what the cache holds now.
        QVERIFY(insertEntry({5, "2009-01-03 09:00:00", "e", "", {1}, {}}));
        cache->getJournal(5);
        wizard.back();
        wizard.next();
        QCOMPARE(tree->topLevelItemCount(), int(CategoryPairs::analyse(cache->getJournalMap()).size()));
        // Exactly one such row shows that the second run replaced the rows of the first instead of
        // adding to them.
        QCOMPARE(shownRows(tree).count(QStringLiteral("2 1 Family Work")), 1);
        QVERIFY(shownRows(tree).contains(QStringLiteral("0 1 Family Work")));
    }

    void countsSortAsNumbers()
    {
        FreshCache cache;
        using namespace AnalysisFixture;
        // Family with Work ten times on one day, with Friends twice.
        QList<Entry> entries{{1, "2009-01-01 08:00:00", "f", "", {1}, {}}};
        // Work meets Family 10 times, Friends meets Family twice and Work meets Friends 10 * 2 =
        // 20 times. Each pair has a row in both directions, so there are six rows. Sorted as text,
        // "10" would come before "2".
        for (int i = 0; i < 10; ++i)
            entries.append({2 + i, "2009-01-01 09:00:00", "w", "", {3}, {}});
        entries.append({20, "2009-01-01 10:00:00", "r", "", {2}, {}});
        entries.append({21, "2009-01-01 11:00:00", "r", "", {2}, {}});
        QVERIFY(insertEntries(entries));
        cache->getAllJournals();
        WizardPatternAnalyst wizard;
        wizard.show();
        wizard.next();
        QTreeWidget *tree = qobject_cast<PA_ResultsPage *>(wizard.currentPage())->resultTree();
        tree->sortByColumn(1, Qt::AscendingOrder);
        QStringList counts;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            counts << tree->topLevelItem(i)->text(1);
        QCOMPARE(counts, QStringList({"2", "2", "10", "10", "20", "20"}));
    }

    void helpAlternatesAndIsShared()
    {
        SeamRecorder seams;
        const QString intro = QStringLiteral("The decision you make here will affect which page you get to see next.");
        const QString sorry =
            QStringLiteral("Sorry, I already gave what help I could. Maybe you should try asking a human?");
        WizardPatternAnalyst first;
        first.show();
        for (int i = 0; i < 3; ++i)
            QMetaObject::invokeMethod(&first, "showHelp");
        // A new window does not start again with the introduction: after intro, sorry, intro from
        // the first wizard, its first help is the apology.
        WizardPatternAnalyst second;
        second.show();
        QMetaObject::invokeMethod(&second, "showHelp");
        QCOMPARE(seams.messageTexts(), QStringList({intro, sorry, intro, sorry}));
        QCOMPARE(seams.messages.first().title, QStringLiteral("Import Wizard Help"));
        QCOMPARE(seams.messages.first().parent, &first);
        // The results page has a help text of its own, which is neither of the two above.
        second.next();
        QMetaObject::invokeMethod(&second, "showHelp");
        QVERIFY(seams.messageTexts().last() != sorry && seams.messageTexts().last() != intro);
    }

    void theWizardsPagesAndButtons()
    {
        FreshCache cache;
        WizardPatternAnalyst wizard;
        QCOMPARE(wizard.windowTitle(), QStringLiteral("Journal Pattern Analyst"));
        QCOMPARE(wizard.pageIds(), QList<int>({0, 4}));
        QCOMPARE(wizard.startId(), 0);
        QVERIFY(wizard.testOption(QWizard::HaveHelpButton));
        QVERIFY(wizard.testOption(QWizard::CancelButtonOnLeft));
        QVERIFY(!wizard.testOption(QWizard::NoCancelButton));
        QVERIFY(!wizard.page(0)->pixmap(QWizard::WatermarkPixmap).isNull());
        QVERIFY(!wizard.pixmap(QWizard::LogoPixmap).isNull());
        QCOMPARE(wizard.page(0)->title(), QStringLiteral("Introduction"));
        QCOMPARE(wizard.page(4)->title(), QStringLiteral("Results"));
        QCOMPARE(wizard.page(0)->nextId(), 4);
        // QWizard takes -1 as "no next page", which makes this the last page and puts Finish on
        // it.
        QCOMPARE(wizard.page(4)->nextId(), -1);
        wizard.show();
        wizard.next();
        QVERIFY(wizard.button(QWizard::FinishButton)->isVisible());
        // With an empty cache the results page still opens, with a table that has no rows.
        QCOMPARE(qobject_cast<PA_ResultsPage *>(wizard.currentPage())->resultTree()->topLevelItemCount(), 0);
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so the moc output is included below; its
// meta-object code needs the class definition.
MERIDANE_TEST_MAIN(TestCategoryPairs)
#include "tst_categorypairs.moc"
