// The sort-and-filter proxies of the manager lists: the entry filter by
// content, tags, categories, pattern and dates, when it re-filters, the
// shared sort rule and the search of a shown row by id.
#include "freshcache.h"
#include "testmain.h"

#include "model/kvcategory.h"
#include "model/kvjournal.h"
#include "model/kvtag.h"
#include "storage/kvdbbuffer.h"
#include "widgets/boundedpattern.h"
#include "widgets/filtermodels.h"

#include <QAbstractItemModelTester>
#include <QStandardItemModel>

namespace {

constexpr int kIdRole = Qt::UserRole + 1;

// Four entries:
//   1 "Morning walk" 2009-03-05, tags Walk, Nature, category Family, "river and light", "light" in bold
//   2 "Office day"   2009-03-10, tag work, categories Work, Health, a second page with "Kingfisher"
//   3 "Untagged"     2009-04-01, nothing
//   4 "Both tags"    2009-05-01, tags Walk, work, categories Family, Work, "kingfisher" in a class attribute
// Tag 4 "WALK" is on no entry; category 9 is a second "Work".
bool addEntries()
{
    return FreshCache::exec(QStringLiteral(
               "INSERT INTO tag (tag_id, tag_content) VALUES (1, 'Walk'), (2, 'Nature'), (3, 'work'), (4, 'WALK')"))
           && FreshCache::exec(QStringLiteral("INSERT INTO cats (cat_id, cat_name, cat_parent) VALUES (9, 'Work', 0)"))
           && FreshCache::exec(QStringLiteral(
               "INSERT INTO jnls (jnl_id, jnl_title, jnl_date, type_id, favorite) VALUES "
               "(1, 'Morning walk', '2009-03-05 08:00:00', 5, 0), (2, 'Office day', '2009-03-10 09:00:00', 9, 1), "
               "(3, 'Untagged', '2009-04-01 10:00:00', 5, 0), (4, 'Both tags', '2009-05-01 11:00:00', 6, 0)"))
           && FreshCache::exec(QStringLiteral(
               "INSERT INTO jnl2page (jnl_id, page_title, page_description, page_content, page_order) VALUES "
               "(1, 'p', '', '<p>river and <b>light</b></p>', 0), (2, 'p', '', '<p>meeting notes</p>', 0), "
               "(2, 'q', '', '<p>Kingfisher seen</p>', 1), (3, 'p', '', '<p>quiet</p>', 0), "
               "(4, 'p', '', '<span class=&quot;kingfisher&quot;>x</span>', 0)"))
           && FreshCache::exec(QStringLiteral(
               "INSERT INTO jnl2tag (tag_id, jnl_id) VALUES (1, 1), (2, 1), (3, 2), (1, 4), (3, 4)"))
           && FreshCache::exec(QStringLiteral(
               "INSERT INTO jnl2cat (cat_id, jnl_id) VALUES (1, 1), (3, 2), (4, 2), (1, 4), (3, 4)"));
}

QList<QStandardItem *> entryRow(int id, const QString &date, const QString &title, const QString &type,
                                const QString &subtype, const QString &categories)
{
    auto *fav = new QStandardItem(QStringLiteral(" "));
    fav->setData(id, kIdRole);
    return {fav,
            new QStandardItem(date),
            new QStandardItem(title),
            new QStandardItem(type),
            new QStandardItem(subtype),
            new QStandardItem(categories)};
}

// Empties the list and adds one row per cached entry, as the journal
// manager's rebuild does.
void rebuild(QStandardItemModel &model)
{
    model.removeRows(0, model.rowCount());
    for (KvJournal *entry : gpBuf->getAllJournals()) {
        model.insertRow(0, entryRow(entry->getId(), entry->getDate().left(10), entry->getTitle(),
                                    entry->getTypeName(), entry->getSubtypeName(), entry->getCategoryString()));
    }
}

QList<int> shownIds(const QSortFilterProxyModel &proxy)
{
    QList<int> ids;
    for (int row = 0; row < proxy.rowCount(); ++row)
        ids << proxy.index(row, 0).data(kIdRole).toInt();
    std::sort(ids.begin(), ids.end());
    return ids;
}

QList<KvTag *> tagsById(const QList<int> &ids)
{
    QList<KvTag *> tags;
    for (int id : ids)
        tags << gpBuf->getTag(id);
    return tags;
}

QList<KvCategory *> categoriesById(const QList<int> &ids)
{
    QList<KvCategory *> cats;
    for (int id : ids)
        cats << gpBuf->getCategory(id);
    return cats;
}

// A list model with the journal list's shape and a proxy over it.
struct EntryList
{
    QStandardItemModel model{0, 6};
    ModelJournals proxy{nullptr};
    QAbstractItemModelTester tester{&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest};
    EntryList() { proxy.setSourceModel(&model); }
};

} // namespace

class TestFilterModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entryFilter_data()
    {
        QTest::addColumn<QList<int>>("tags");
        QTest::addColumn<bool>("tagsAny");
        QTest::addColumn<QList<int>>("cats");
        QTest::addColumn<bool>("catsAny");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QList<int>>("shown");

        const QList<int> none;
        const QDate noDate;
        QTest::newRow("no filter") << none << true << none << true << "" << "" << noDate << noDate
                                   << QList<int>{1, 2, 3, 4};
        // Tags
        QTest::newRow("one tag") << QList<int>{1} << true << none << true << "" << "" << noDate << noDate
                                 << QList<int>{1, 4};
        QTest::newRow("tag in other case") << QList<int>{4} << true << none << true << "" << "" << noDate << noDate
                                           << QList<int>{1, 4};
        QTest::newRow("any of two tags") << QList<int>{1, 3} << true << none << true << "" << "" << noDate << noDate
                                         << QList<int>{1, 2, 4};
        QTest::newRow("all of two tags") << QList<int>{1, 3} << false << none << true << "" << "" << noDate << noDate
                                         << QList<int>{4};
        QTest::newRow("all of Walk and WALK") << QList<int>{1, 4} << false << none << true << "" << "" << noDate
                                              << noDate << QList<int>{1, 4};
        QTest::newRow("all of Walk and Nature") << QList<int>{1, 2} << false << none << true << "" << "" << noDate
                                                << noDate << QList<int>{1};
        // Categories
        QTest::newRow("one category") << none << true << QList<int>{1} << true << "" << "" << noDate << noDate
                                      << QList<int>{1, 4};
        QTest::newRow("any of two categories") << none << true << QList<int>{1, 3} << true << "" << "" << noDate
                                               << noDate << QList<int>{1, 2, 4};
        QTest::newRow("all of two categories") << none << true << QList<int>{1, 3} << false << "" << "" << noDate
                                               << noDate << QList<int>{4};
        QTest::newRow("same name, other id") << none << true << QList<int>{9} << true << "" << "" << noDate << noDate
                                             << QList<int>{};
        // Content search: the text of the pages as the writer reads it, case-sensitive
        QTest::newRow("search text") << none << true << none << true << "light" << "" << noDate << noDate
                                     << QList<int>{1};
        QTest::newRow("search across markup") << none << true << none << true << "river and light" << ""
                                              << noDate << noDate << QList<int>{1};
        QTest::newRow("search markup") << none << true << none << true << "<b>" << "" << noDate << noDate
                                       << QList<int>{};
        QTest::newRow("search attribute") << none << true << none << true << "kingfisher" << "" << noDate << noDate
                                          << QList<int>{};
        QTest::newRow("search quoted attribute") << none << true << none << true << "class=\"king" << "" << noDate
                                                 << noDate << QList<int>{};
        QTest::newRow("search second page, capital") << none << true << none << true << "Kingfisher" << "" << noDate
                                                     << noDate << QList<int>{2};
        QTest::newRow("search misses titles") << none << true << none << true << "Morning" << "" << noDate << noDate
                                              << QList<int>{};
        // Pattern over columns 1 to 4
        QTest::newRow("pattern on title") << none << true << none << true << "" << "Office" << noDate << noDate
                                          << QList<int>{2};
        QTest::newRow("pattern on date") << none << true << none << true << "" << "2009-03" << noDate << noDate
                                         << QList<int>{1, 2};
        QTest::newRow("pattern on categories only") << none << true << none << true << "" << "Health" << noDate
                                                    << noDate << QList<int>{};
        QTest::newRow("invalid pattern") << none << true << none << true << "" << "(" << noDate << noDate
                                         << QList<int>{};
        // Dates: whole days, the days of both bounds inside
        QTest::newRow("from") << none << true << none << true << "" << "" << QDate(2009, 3, 5) << noDate
                              << QList<int>{1, 2, 3, 4};
        QTest::newRow("from, the day after") << none << true << none << true << "" << "" << QDate(2009, 3, 6)
                                             << noDate << QList<int>{2, 3, 4};
        QTest::newRow("to") << none << true << none << true << "" << "" << noDate << QDate(2009, 4, 1)
                            << QList<int>{1, 2, 3};
        QTest::newRow("to, the day before") << none << true << none << true << "" << "" << noDate
                                            << QDate(2009, 3, 31) << QList<int>{1, 2};
        QTest::newRow("from and to") << none << true << none << true << "" << "" << QDate(2009, 3, 5)
                                     << QDate(2009, 5, 1) << QList<int>{1, 2, 3, 4};
        QTest::newRow("from and to, one day") << none << true << none << true << "" << "" << QDate(2009, 3, 10)
                                              << QDate(2009, 3, 10) << QList<int>{2};
        QTest::newRow("from after to") << none << true << none << true << "" << "" << QDate(2009, 5, 1)
                                       << QDate(2009, 3, 1) << QList<int>{};
        // Together
        QTest::newRow("tag and search") << QList<int>{3} << true << none << true << "seen" << "" << noDate
                                        << noDate << QList<int>{2};
        QTest::newRow("category and dates") << none << true << QList<int>{1} << true << "" << "" << noDate
                                            << QDate(2009, 4, 30) << QList<int>{1};
    }

    void entryFilter()
    {
        QFETCH(QList<int>, tags);
        QFETCH(bool, tagsAny);
        QFETCH(QList<int>, cats);
        QFETCH(bool, catsAny);
        QFETCH(QString, search);
        QFETCH(QString, pattern);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QList<int>, shown);

        FreshCache cache;
        QVERIFY(addEntries());
        EntryList list;
        const QList<KvTag *> filterTags = tagsById(tags);
        const QList<KvCategory *> filterCats = categoriesById(cats);
        list.proxy.setFilterTags(&filterTags);
        list.proxy.tagsOrMode = tagsAny;
        list.proxy.setFilterCategories(&filterCats);
        list.proxy.catsOrMode = catsAny;
        list.proxy.setSearchTerm(search);
        list.proxy.setFilterRegularExpression(pattern);
        list.proxy.setFilterMinimumDate(from);
        list.proxy.setFilterMaximumDate(to);
        rebuild(list.model);
        QCOMPARE(shownIds(list.proxy), shown);
    }

    void settingsTakeEffectOnRebuildDatesAndPatternAtOnce()
    {
        FreshCache cache;
        QVERIFY(addEntries());
        EntryList list;
        rebuild(list.model);
        QCOMPARE(shownIds(list.proxy), (QList<int>{1, 2, 3, 4}));

        const QList<KvTag *> walk = tagsById({1});
        list.proxy.setFilterTags(&walk);
        const QList<KvCategory *> work = categoriesById({3});
        list.proxy.setFilterCategories(&work);
        list.proxy.setSearchTerm(QStringLiteral("quiet"));
        list.proxy.tagsOrMode = false;
        QCOMPARE(shownIds(list.proxy), (QList<int>{1, 2, 3, 4})); // nothing until the list is rebuilt
        rebuild(list.model);
        QCOMPARE(shownIds(list.proxy), QList<int>{});

        list.proxy.clearTags();
        list.proxy.clearCats();
        list.proxy.setSearchTerm(QString());
        rebuild(list.model);
        list.proxy.setFilterRegularExpression(QStringLiteral("walk|day"));
        QCOMPARE(shownIds(list.proxy), (QList<int>{1, 2}));
        list.proxy.setFilterMaximumDate(QDate(2009, 3, 9));
        QCOMPARE(shownIds(list.proxy), QList<int>{1});
        list.proxy.setFilterMaximumDate(QDate());
        list.proxy.setFilterMinimumDate(QDate(2009, 3, 6));
        QCOMPARE(shownIds(list.proxy), QList<int>{2});

        // A rebuild keeps the settings, and so does a new source list.
        rebuild(list.model);
        QCOMPARE(shownIds(list.proxy), QList<int>{2});
        QStandardItemModel other(0, 6);
        list.proxy.setSourceModel(&other);
        list.proxy.setSearchTerm(QStringLiteral("light"));
        list.proxy.setFilterMinimumDate(QDate());
        rebuild(other);
        QCOMPARE(shownIds(list.proxy), QList<int>{1});
        rebuild(list.model); // the old list no longer reaches the proxy
        QCOMPARE(shownIds(list.proxy), QList<int>{1});
        list.proxy.setSourceModel(&list.model);
    }

    void rowsWithoutAnEntryAreHidden()
    {
        FreshCache cache;
        QVERIFY(addEntries());
        EntryList list;
        for (int id : {0, -3, 99, 3})
            list.model.appendRow(entryRow(id, QStringLiteral("2009-04-01"), QStringLiteral("t"), {}, {}, {}));
        QCOMPARE(shownIds(list.proxy), QList<int>{3});
    }

    void unreadableDates()
    {
        FreshCache cache;
        QVERIFY(addEntries());
        EntryList list;
        list.model.appendRow(entryRow(3, QString(), QStringLiteral("t"), {}, {}, {}));
        QCOMPARE(list.proxy.rowCount(), 1);
        list.proxy.setFilterMaximumDate(QDate(1800, 1, 1));
        QCOMPARE(list.proxy.rowCount(), 1); // earlier than every date
        list.proxy.setFilterMinimumDate(QDate(1800, 1, 1));
        QCOMPARE(list.proxy.rowCount(), 0);
    }

    void dateInRange_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("inRange");
        const QDate day(2009, 3, 5);
        QTest::newRow("no bounds") << QDate() << QDate() << day << true;
        QTest::newRow("before from") << day << QDate() << day.addDays(-1) << false;
        QTest::newRow("on from") << day << QDate() << day << true;
        QTest::newRow("after from") << day << QDate() << day.addDays(1) << true;
        QTest::newRow("on to") << QDate() << day << day << true;
        QTest::newRow("after to") << QDate() << day << day.addDays(1) << false;
        QTest::newRow("before to") << QDate() << day << day.addDays(-1) << true;
        QTest::newRow("from and to the same day") << day << day << day << true;
        QTest::newRow("invalid, only to") << QDate() << day << QDate() << true;
        QTest::newRow("invalid, from") << day << QDate() << QDate() << false;
    }

    void dateInRange()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QDate, date);
        QFETCH(bool, inRange);
        ModelJournals proxy(nullptr);
        proxy.setFilterMinimumDate(from);
        proxy.setFilterMaximumDate(to);
        QCOMPARE(proxy.dateInRange(date), inRange);
    }

    void contentSearchSeesUnsavedPages()
    {
        FreshCache cache;
        QVERIFY(addEntries());
        EntryList list;
        // Pages in memory answer for their entry, saved or not.
        KvJournal *quiet = cache->getJournal(3);
        quiet->getPageContent(0); // as the editor loads it
        quiet->setPage(0, QStringLiteral("p"), QString(), QStringLiteral("<p>a kingfisher</p>"));
        KvJournal *both = cache->getJournal(4);
        both->getPageContent(0);
        both->setPage(0, QStringLiteral("p"), QString(), QStringLiteral("<p>nothing</p>"));
        list.proxy.setSearchTerm(QStringLiteral("kingfisher"));
        rebuild(list.model);
        QCOMPARE(shownIds(list.proxy), QList<int>{3});

        // A stored change is seen at the next rebuild.
        QVERIFY(FreshCache::exec(QStringLiteral(
            "UPDATE jnl2page SET page_content = '<i>kingfisher</i>' WHERE jnl_id = 1")));
        rebuild(list.model);
        QCOMPARE(shownIds(list.proxy), (QList<int>{1, 3}));
    }

    void tagFilterLoadsEveryEntrysTags()
    {
        FreshCache cache;
        QVERIFY(addEntries());
        EntryList list;
        const QList<KvTag *> nature = tagsById({2});
        list.proxy.setFilterTags(&nature);
        rebuild(list.model);
        QCOMPARE(shownIds(list.proxy), QList<int>{1});
        for (KvJournal *entry : cache->getAllJournals())
            QVERIFY(entry->tagsRetrieved());
        // A tag added in memory counts at the next rebuild.
        cache->getJournal(3)->getTags()->append(cache->getTag(2));
        rebuild(list.model);
        QCOMPARE(shownIds(list.proxy), (QList<int>{1, 3}));
    }

    void setFilterListsSkipNulls()
    {
        ModelJournals proxy(nullptr);
        QVERIFY(proxy.tagsOrMode);
        QVERIFY(proxy.catsOrMode);
        KvTag tag(5, QStringLiteral("t"), 0, 0);
        const QList<KvTag *> tags{nullptr, &tag};
        proxy.setFilterTags(&tags);
        QCOMPARE(proxy.getFilterTags(), QList<KvTag *>{&tag});
        proxy.setFilterTags(nullptr);
        QVERIFY(proxy.getFilterTags().isEmpty());
        proxy.addTag(&tag);
        proxy.addTag(&tag);
        QCOMPARE(proxy.getFilterTags().size(), 2);
        KvCategory category(3, QStringLiteral("c"), {}, {}, 0);
        const QList<KvCategory *> cats{&category, nullptr};
        proxy.setFilterCategories(&cats);
        QCOMPARE(proxy.getFilterCategories(), QList<KvCategory *>{&category});
    }

    // ---- Sorting and finding rows ----

    void sorting_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("dates as text") << 1 << QStringList{"2009-03-10", "2008-12-31", "2009-03-05"}
                                       << QStringList{"2008-12-31", "2009-03-05", "2009-03-10"};
        QTest::newRow("column 1 by address") << 1 << QStringList{"Amy <z@y.org>", "Zed <a@x.org>", "no address"}
                                             << QStringList{"Zed <a@x.org>", "no address", "Amy <z@y.org>"};
        QTest::newRow("other columns by whole text") << 2 << QStringList{"Amy <z@y.org>", "Zed <a@x.org>"}
                                                     << QStringList{"Amy <z@y.org>", "Zed <a@x.org>"};
    }

    void sorting()
    {
        QFETCH(int, column);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, sorted);
        QStandardItemModel model(0, 3);
        for (const QString &text : texts) {
            QList<QStandardItem *> row{new QStandardItem, new QStandardItem, new QStandardItem};
            row.at(column)->setText(text);
            model.appendRow(row);
        }
        ModelInstances proxy(nullptr);
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.setSourceModel(&model);
        proxy.sort(column);
        QStringList shown;
        for (int row = 0; row < proxy.rowCount(); ++row)
            shown << proxy.index(row, column).data().toString();
        QCOMPARE(shown, sorted);
    }

    // Texts differing only in digits skip the collator; the order must be its.
    void textOrderMatchesTheCollator_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<int>("column");
        QTest::newRow("dates") << "2009-03-05" << "2009-03-06" << 1;
        QTest::newRow("years") << "2010-01-01" << "2009-12-31" << 1;
        QTest::newRow("equal") << "2009-03-05" << "2009-03-05" << 1;
        QTest::newRow("times") << "09:30" << "10:05" << 2;
        QTest::newRow("lengths differ") << "9" << "10" << 2;
        QTest::newRow("letters differ") << "a1" << "B1" << 2;
        QTest::newRow("letters and digits") << "Entry 12" << "Entry 21" << 2;
        QTest::newRow("addresses in column 1") << "1 z@y.org" << "2 a@y.org" << 1;
        QTest::newRow("addresses elsewhere") << "1 z@y.org" << "2 a@y.org" << 2;
        QTest::newRow("empty") << "" << "2009-03-05" << 1;
    }

    void textOrderMatchesTheCollator()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(int, column);
        const auto sortText = [column](const QString &text) {
            static const QRegularExpression address(QStringLiteral("([\\w\\.]*@[\\w\\.]*)"));
            const QRegularExpressionMatch match = address.match(text);
            return column == 1 && match.hasMatch() ? match.captured(1) : text;
        };
        const bool collated = QString::localeAwareCompare(sortText(left), sortText(right)) < 0;
        const bool reversed = QString::localeAwareCompare(sortText(right), sortText(left)) < 0;
        QCOMPARE(ModelSortedList::textLessThan(left, right, column), collated);
        QCOMPARE(ModelSortedList::textLessThan(right, left, column), reversed);
    }

    void sortingDateTimes()
    {
        QStandardItemModel model(0, 1);
        for (const QDateTime &moment : {QDateTime(QDate(2009, 3, 5), QTime(12, 0)),
                                        QDateTime(QDate(2010, 1, 1), QTime(0, 0)),
                                        QDateTime(QDate(2009, 3, 5), QTime(9, 30))}) {
            auto *item = new QStandardItem;
            item->setData(moment, Qt::DisplayRole);
            model.appendRow(item);
        }
        ModelInstances proxy(nullptr);
        proxy.setSourceModel(&model);
        proxy.sort(0);
        QCOMPARE(proxy.index(0, 0).data().toDateTime().time(), QTime(9, 30));
        QCOMPARE(proxy.index(2, 0).data().toDateTime().date().year(), 2010);
    }

    void findShownRowById()
    {
        QStandardItemModel model(0, 2);
        for (const auto &[id, text] : {std::pair{7, "b"}, std::pair{3, "a"}, std::pair{9, "c"}}) {
            auto *first = new QStandardItem;
            first->setData(id, kIdRole);
            model.appendRow({first, new QStandardItem(QLatin1String(text))});
        }
        ModelInstances records(nullptr);
        records.setSourceModel(&model);
        records.sort(1);
        const QModelIndex found = records.findIndexByInstanceId(9);
        QCOMPARE(found.row(), 2);
        QCOMPARE(found.column(), 0);
        QCOMPARE(found.model(), &records);
        QVERIFY(!records.findIndexByInstanceId(4).isValid());

        // Rows the filter hides are not found.
        FreshCache cache;
        QVERIFY(addEntries());
        EntryList list;
        rebuild(list.model);
        QCOMPARE(list.proxy.findIndexById(2).data(kIdRole).toInt(), 2);
        list.proxy.setFilterRegularExpression(QStringLiteral("walk"));
        QVERIFY(!list.proxy.findIndexById(2).isValid());
        ModelTodos todos(nullptr);
        QVERIFY(!todos.findIndexByTodoId(1).isValid());
    }

    // A pattern the engine cannot finish on some title is given up as a
    // whole and hides no row, where an invalid one matches nothing; each
    // state is told apart from a pattern that simply matches nothing.
    void patternStates_data()
    {
        using State = ModelTagCategoryFilter::PatternState;
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<State>("state");
        QTest::addColumn<QList<int>>("shown");
        const QList<int> all{1, 2, 3, 4, 5};
        // clang-format off
        QTest::newRow("none") << "" << State::Applied << all;
        QTest::newRow("plain") << "!" << State::Applied << QList<int>{5};
        QTest::newRow("matches nothing") << "kingfisher" << State::Applied << QList<int>{};
        QTest::newRow("invalid") << "(" << State::Invalid << QList<int>{};
        QTest::newRow("the engine gives up on the long title") << "!|(a+)+$" << State::GivenUp << all;
        QTest::newRow("the engine gives up, nothing else matches") << "(a+)+$" << State::GivenUp << all;
        QTest::newRow("fast on the long title") << "(a+)+!" << State::Applied << QList<int>{5};
        // clang-format on
    }

    void patternStates()
    {
        QFETCH(QString, pattern);
        QFETCH(ModelTagCategoryFilter::PatternState, state);
        QFETCH(QList<int>, shown);
        FreshCache cache;
        QVERIFY(addEntries());
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO jnls (jnl_id, jnl_title, jnl_date, type_id) VALUES "
                                                "(5, '%1!', '2009-06-01 10:00:00', 5)")
                                     .arg(QString(3000, QLatin1Char('a')))));
        EntryList list;
        rebuild(list.model);
        QSignalSpy stateChanges(&list.proxy, &ModelTagCategoryFilter::patternStateChanged);
        list.proxy.setFilterRegularExpression(pattern);
        QCOMPARE(list.proxy.patternState(), state);
        QTRY_COMPARE(stateChanges.size(), state == ModelTagCategoryFilter::PatternState::GivenUp ? 1 : 0);
        QCOMPARE(shownIds(list.proxy), shown);
        // The state stays with the pattern through a rebuild of the list.
        rebuild(list.model);
        QCOMPARE(list.proxy.patternState(), state);
        QCOMPARE(shownIds(list.proxy), shown);
        QCOMPARE(list.proxy.patternStateText().isEmpty(), state == ModelTagCategoryFilter::PatternState::Applied);
        list.proxy.setFilterRegularExpression(QStringLiteral("!"));
        QCOMPARE(list.proxy.patternState(), ModelTagCategoryFilter::PatternState::Applied);
        QCOMPARE(shownIds(list.proxy), QList<int>{5});
    }

    // A text costs the engine a bounded number of steps, far below its own
    // bound; a bound the writer puts into the pattern does not lift it.
    void patternWorkIsBoundedInSteps_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<BoundedPattern::Result>("result");
        const QString a12 = QString(12, QLatin1Char('a')) + QLatin1Char('!');
        const QString a20 = QString(20, QLatin1Char('a')) + QLatin1Char('!');
        // clang-format off
        QTest::newRow("a few thousand steps") << "(a+)+$" << a12 << BoundedPattern::Result::NotFound;
        QTest::newRow("a million steps") << "(a+)+$" << a20 << BoundedPattern::Result::GivenUp;
        QTest::newRow("found") << "(a+)+!" << a20 << BoundedPattern::Result::Found;
        QTest::newRow("the writer's own bound") << "(*LIMIT_MATCH=10000000)(a+)+$" << a20
                                                << BoundedPattern::Result::GivenUp;
        QTest::newRow("behind other options") << "(*UCP)(*LIMIT_MATCH=10000000)(*CRLF)(a+)+$" << a20
                                              << BoundedPattern::Result::GivenUp;
        QTest::newRow("a verb is no option") << "(*FAIL)|a" << a12 << BoundedPattern::Result::Found;
        // clang-format on
    }

    void patternWorkIsBoundedInSteps()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(BoundedPattern::Result, result);
        BoundedPattern bounded;
        const QRegularExpression expression(pattern);
        QVERIFY(expression.isValid());
        bounded.setPattern(expression);
        QCOMPARE(bounded.find(text), result);
        QCOMPARE(bounded.gaveUp(expression), result == BoundedPattern::Result::GivenUp);
        // Given up, it stays so for every text until another pattern is set.
        if (result == BoundedPattern::Result::GivenUp) {
            QCOMPARE(bounded.find(QStringLiteral("a")), BoundedPattern::Result::GivenUp);
            bounded.setPattern(QRegularExpression(QStringLiteral("a")));
            QCOMPARE(bounded.find(QStringLiteral("a")), BoundedPattern::Result::Found);
        }
    }

    // The to-do list: an unknown to-do is hidden; tags and categories as for
    // entries; the pattern over the eight columns.
    void todoFilter()
    {
        FreshCache cache;
        QVERIFY(addEntries());
        QVERIFY(FreshCache::exec(QStringLiteral(
            "INSERT INTO todos (todo_id, title, project_id, schd_id, in_inbox) VALUES "
            "(1, 'Buy seeds', -1, -1, 'Y'), (2, 'Call plumber', -1, -1, 'Y')")));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO todo2tag (tag_id, todo_id) VALUES (1, 1), (3, 2)")));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO todo2cat (cat_id, todo_id) VALUES (1, 1)")));
        QStandardItemModel model(0, 8);
        for (int id : {1, 2, 7}) {
            QList<QStandardItem *> row;
            for (int column = 0; column < 8; ++column)
                row << new QStandardItem(column == 1 ? QStringLiteral("title %1").arg(id) : QString());
            row.first()->setData(id, kIdRole);
            model.appendRow(row);
        }
        ModelTodos todos(nullptr);
        todos.setSourceModel(&model);
        QAbstractItemModelTester tester(&todos);
        QCOMPARE(shownIds(todos), (QList<int>{1, 2})); // 7 is no to-do

        const QList<KvTag *> walk = tagsById({1});
        todos.setFilterTags(&walk);
        todos.invalidate();
        QCOMPARE(shownIds(todos), QList<int>{1});
        todos.clearTags();
        const QList<KvCategory *> family = categoriesById({1});
        todos.setFilterCategories(&family);
        todos.invalidate();
        QCOMPARE(shownIds(todos), QList<int>{1});
        todos.clearCats();
        todos.setFilterRegularExpression(QStringLiteral("title 2"));
        QCOMPARE(shownIds(todos), QList<int>{2});
        QCOMPARE(todos.findIndexByTodoId(2).data(kIdRole).toInt(), 2);
    }
};

MERIDANE_TEST_MAIN(TestFilterModels)
#include "tst_filtermodels.moc"
