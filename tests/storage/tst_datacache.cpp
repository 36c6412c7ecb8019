// The cache's frame: the lookup families, entities that leave the cache,
// the switch to another database, the readers' edge cases and the journal
// start-up values.
#include "freshcache.h"
#include "testdatabases.h"
#include "testmain.h"

#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvcategorytype.h"
#include "model/kvjournal.h"
#include "model/kvlibrarybookmark.h"
#include "model/kvlibrarycontact.h"
#include "model/kvlibraryplace.h"
#include "model/kvlibraryprompt.h"
#include "model/kvprompt.h"
#include "model/kvtag.h"
#include "model/kvtypejournal.h"
#include "storage/kvdbbuffer.h"
#include "storage/kvdbfillsql.h"
#include "storage/kvdbsql.h"

// Checks the data cache against a real journal database. Each test makes its own FreshCache, so no
// cached object or row passes from one test to the next, and then changes rows directly with
// FreshCache::exec, which the cache is not told about. Comparing pointers afterwards shows whether
// the cache kept an object, read a new one or missed the row. Expected numbers such as 16 journal
// types, 8 categories and 6 prompts are the contents of a newly made journal, so a change to those
// contents changes them here too. Slots ending in _data supply the rows for the slot of the same
// name.
class TestDataCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- Lookups ----

    void singleRowLookupsReadAgainAfterAMiss()
    {
        FreshCache cache;
        // This miss has to come before the insert: if the cache remembered that 7 was absent, the
        // lookup after the insert would still give null.
        QCOMPARE(cache->getBookmark(7), nullptr);
        // The favorite column is set to 2 on purpose, so that getFavorite() is checked with a
        // stored value other than 1.
        QVERIFY(FreshCache::exec(QStringLiteral(
            "INSERT INTO bookmarks (bookmark_id, url_name, url_value, url_description, favorite) "
            "VALUES (7, 'n', 'u', 'd', 2)")));
        KvBookmark *bookmark = cache->getBookmark(7);
        QVERIFY(bookmark);
        QCOMPARE(bookmark->getUrl(), QStringLiteral("u"));
        QCOMPARE(bookmark->getDescription(), QStringLiteral("d"));
        QVERIFY(bookmark->getFavorite());
        // The same pointer again shows that the row read after the miss was cached and not built
        // into a second object.
        QCOMPARE(cache->getBookmark(7), bookmark);
        KvPrompt *prompt = cache->getPrompt(5);
        QCOMPARE(prompt->getQualifierPre(), QStringLiteral("Tonight: "));
        QVERIFY(prompt->getFavorite());
        QCOMPARE(cache->getPrompt(0), nullptr);
    }

    // Sets two ways of loading side by side: journal types are loaded as a whole and a later miss
    // stays a miss, while categories fall back to reading the single row.
    void wholeKindLookups()
    {
        FreshCache cache;
        // Comes before the insert because it triggers the load of all types; type 40 must arrive
        // after that load for the null below to prove anything.
        QVERIFY(cache->getJournalType(5));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO jnl_type (type_id, parent_id, type_name) VALUES (40, 0, 'x')")));
        QCOMPARE(cache->getJournalType(40), nullptr); // loaded once, no single-row read

        KvCategory *family = cache->getCategory(1);
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO cats (cat_id, cat_name, cat_parent) VALUES (40, 'late', 0)")));
        KvCategory *late = cache->getCategory(40); // loaded, then read singly on a miss
        QVERIFY(late);
        QCOMPARE(cache->getCategory(40), late);
        // Reading category 40 singly must add to the loaded map without rebuilding it, so category
        // 1 is still the object handed out earlier.
        QCOMPARE(cache->getCategory(1), family);
        QCOMPARE(cache->getCategory(41), nullptr);
        QCOMPARE(cache->getCategoryType(2)->getPermanentName(), QStringLiteral("CTYPE_PEOPLE"));
        // A category type without children gives an empty list, not a null one, so callers can use
        // the result directly.
        QVERIFY(cache->getCategoryType(2)->getChildren()->isEmpty());
    }

    // Tag lookup by text is exact in case, and tag texts need not be unique in the table.
    void tagsByText()
    {
        FreshCache cache;
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO tag (tag_id, tag_content) VALUES (3, 'Rain'), "
                                                "(2, 'rain'), (5, 'Rain')")));
        // Tags 3 and 5 share the text 'Rain'; the lookup settles on 3, the lower id, although the
        // row of 2 was inserted between them.
        QCOMPARE(cache->getTag(QStringLiteral("Rain"))->getId(), 3);
        QCOMPARE(cache->getTag(QStringLiteral("rain"))->getId(), 2);
        QCOMPARE(cache->getTag(QStringLiteral("RAIN")), nullptr);
        // The text map has one entry for each distinct text, here 'Rain' and 'rain', so it holds 2
        // while the map of all tags holds 3.
        QCOMPARE(cache->getTagTextMap().size(), 2);
        QCOMPARE(cache->getAllTags().size(), 3);
    }

    // The count is taken from the cached entries and triggers no load: with two rows stored it
    // goes 0, then 1 after a single read, then 2 after the whole load.
    void journalCountCountsWhatIsCached()
    {
        FreshCache cache;
        QCOMPARE(cache->getJournalCount(), 0);
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO jnls (jnl_id, jnl_title, type_id) VALUES (1, 'a', 5), "
                                                "(2, 'b', 5)")));
        QCOMPARE(cache->getJournalCount(), 0);
        cache->getJournal(2);
        QCOMPARE(cache->getJournalCount(), 1);
        cache->getAllJournals();
        QCOMPARE(cache->getJournalCount(), 2);
    }

    // ---- Entities that leave the cache ----

    void firstWholeLoadKeepsEntitiesAlreadyCached()
    {
        FreshCache cache;
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO jnls (jnl_id, jnl_title, type_id) VALUES (1, 'a', 5)")));
        KvJournal *single = cache->getJournal(1);
        // The unsaved title works as a marker. If the whole load replaced the object or read its
        // row into it again, the title would be back to 'a'.
        single->setTitle(QStringLiteral("edited, not saved"));
        QCOMPARE(cache->getAllJournals().value(1), single);
        QCOMPARE(single->getTitle(), QStringLiteral("edited, not saved"));
    }

    // When a changed category is read anew, entries that list the old object must be switched to
    // the new one, or they would go on showing the old name.
    void reloadedEntitiesAreReplacedInLists()
    {
        FreshCache cache;
        KvJournal *entry = cache->createJournalEntry();
        entry->getCategories();
        KvCategory *old = cache->getCategory(4);
        entry->addCategoryAssociation(old);
        QVERIFY(cache->saveJournalToDB(entry));
        QVERIFY(FreshCache::exec(QStringLiteral("UPDATE cats SET cat_name = 'Wellbeing' WHERE cat_id = 4")));

        // The result is the number of categories read, all 8, and not the number that changed,
        // which is 1.
        QCOMPARE(cache->refreshAllCategories(), 8);
        KvCategory *fresh = cache->getCategory(4);
        QVERIFY(fresh != old);
        QCOMPARE(fresh->getName(), QStringLiteral("Wellbeing"));
        QCOMPARE(entry->getCategories()->first(), fresh);
        QCOMPARE(old->getName(), QStringLiteral("Health")); // kept alive
        QCOMPARE(cache->getRetiredCount(), 1);              // the others stay the cached ones
    }

    // A whole re-read of the categories keeps the cached category of every
    // row it finds unchanged, however often it runs; one whose row changed
    // is read anew, one whose row went is deleted, and the children lists
    // of those kept follow what moved, came or went.
    void categoryRereadKeepsUnchangedCategories_data()
    {
        QTest::addColumn<QString>("change"); // a statement behind the cache
        // The ids whose cached object must be replaced, then those whose row is gone, then the
        // expected children of categories 1 and 3 in list order.
        QTest::addColumn<QList<int>>("readAnew");
        QTest::addColumn<QList<int>>("deleted");
        QTest::addColumn<QList<int>>("familyChildren");
        QTest::addColumn<QList<int>>("workChildren");
        QTest::newRow("nothing changed") << QString() << QList<int>{} << QList<int>{} << QList<int>{9} << QList<int>{};
        QTest::newRow("renamed") << "UPDATE cats SET cat_name = 'Wellbeing' WHERE cat_id = 4" << QList<int>{4}
                                 << QList<int>{} << QList<int>{9} << QList<int>{};
        // Category 10 is in neither id list because it was not cached before; only the children of
        // 1 change, from 9 to 9 and 10.
        QTest::newRow("child added") << "INSERT INTO cats (cat_id, cat_name, cat_parent) VALUES (10, 'Aunts', 1)"
                                     << QList<int>{} << QList<int>{} << QList<int>{9, 10} << QList<int>{};
        // Only the row of 9 changes, so only 9 is read anew. Categories 1 and 3 keep their objects
        // while the child goes from one list to the other.
        QTest::newRow("child moved") << "UPDATE cats SET cat_parent = 3 WHERE cat_id = 9" << QList<int>{9}
                                     << QList<int>{} << QList<int>{} << QList<int>{9};
        QTest::newRow("child deleted") << "DELETE FROM cats WHERE cat_id = 9" << QList<int>{} << QList<int>{9}
                                       << QList<int>{} << QList<int>{};
    }
    // Loads the categories, applies one change behind the cache, re-reads, and then compares each
    // earlier object with what the row expects of it.
    void categoryRereadKeepsUnchangedCategories()
    {
        QFETCH(QString, change);
        QFETCH(QList<int>, readAnew);
        QFETCH(QList<int>, deleted);
        QFETCH(QList<int>, familyChildren);
        QFETCH(QList<int>, workChildren);
        FreshCache cache;
        QVERIFY(FreshCache::exec(
            QStringLiteral("INSERT INTO cats (cat_id, cat_name, cat_parent) VALUES (9, 'Cousins', 1)")));
        // This is a copy of the map, so it still holds the earlier pointers after the refresh has
        // changed the cache's own map. It has 9 entries: the journal's 8 and the one just
        // inserted.
        const QMap<int, KvCategory *> before = cache->getAllCategories();
        QCOMPARE(before.size(), 9);
        QCOMPARE(before.value(1)->getChildren()->size(), 1);
        QVERIFY(before.value(3)->getChildren()->isEmpty());
        if (!change.isEmpty())
            QVERIFY(FreshCache::exec(change));

        cache->refreshAllCategories();
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const int id = it.key();
            // A category whose row is gone counts as deleted and as retired; one that was read
            // anew counts as retired only.
            QCOMPARE(cache->wasDeleted(it.value()), deleted.contains(id));
            QCOMPARE(cache->isRetired(it.value()), deleted.contains(id) || readAnew.contains(id));
            if (!deleted.contains(id) && !readAnew.contains(id))
                QCOMPARE(cache->getAllCategories().value(id), it.value());
        }
        // Looks the category up again on each call, so it reports the children of the object
        // cached at that moment and not of an earlier one.
        const auto childIds = [&cache](int id) {
            QList<int> ids;
            for (const KvCategory *child : *cache->getCategory(id)->getChildren())
                ids << child->getId();
            return ids;
        };
        QCOMPARE(childIds(1), familyChildren);
        QCOMPARE(childIds(3), workChildren);
        const int retired = cache->getRetiredCount();
        // Each replaced or deleted object is retired once: 'renamed' gives 1 + 0 = 1 and 'nothing
        // changed' gives 0.
        QCOMPARE(retired, readAnew.size() + deleted.size());
        const QMap<int, KvCategory *> after = cache->getAllCategories();
        // Further re-reads find nothing changed and must retire nothing more, or the retired
        // objects would pile up with each refresh.
        for (int again = 0; again < 3; ++again)
            cache->refreshAllCategories();
        // The maps hold pointers, so equality means the very same objects and not merely equal
        // categories.
        QCOMPARE(cache->getAllCategories(), after);
        QCOMPARE(cache->getRetiredCount(), retired);
    }

    // An import of many entries reads the journal map whole: the entries
    // cached before stay the cached ones and their copies read with the new
    // ones are let go at once, not kept until the program ends.
    void importKeepsNothingOfTheEntriesCachedBefore()
    {
        FreshCache cache;
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO jnls (jnl_id, jnl_title, type_id) VALUES (1, 'a', 5), "
                                                "(2, 'b', 5)")));
        // Brings both stored entries into the cache first, as the import must leave exactly these
        // objects in place.
        const QMap<int, KvJournal *> before = cache->getAllJournals();
        QList<KvJournal *> imported;
        for (int i = 0; i < 250; ++i) // more than an import reads one by one
            imported << new KvJournal(QStringLiteral("Imported %1").arg(i), QStringLiteral("2020-01-01 10:00:00"),
                                      QString(), QStringLiteral("JST_FIRST"), 5);
        QCOMPARE(cache->importXMLJournalFile(&imported), 250);
        // The imported objects still belong to the caller after the call, so the cache has to hold
        // entries of its own: 2 + 250 = 252.
        qDeleteAll(imported);
        QCOMPARE(cache->getJournalCount(), 252);
        QCOMPARE(cache->getJournalMap().value(1), before.value(1));
        QCOMPARE(cache->getJournalMap().value(2), before.value(2));
        QCOMPARE(cache->getRetiredCount(), 0);
    }

    // The order of a switch is to close the old journal, reset the cache's flags, then open the
    // new one. Without the reset, lookups would answer from the old journal's entities.
    void switchingDatabasesEmptiesTheCache()
    {
        FreshCache cache;
        KvJournal *entry = cache->createJournalEntry();
        QVERIFY(cache->saveJournalToDB(entry));
        KvCategory *family = cache->getCategory(1);
        KvTypeJournal *general = cache->getJournalType(5);

        TestDatabases::closeJournal();
        cache->utilResetRetrievedFlags();
        QVERIFY(!TestDatabases::openFreshJournal().isEmpty());
        QCOMPARE(cache->getJournalCount(), 0);
        QCOMPARE(cache->getJournal(1), nullptr);
        QVERIFY(cache->getCategory(1) != family);
        QVERIFY(cache->getJournalType(5) != general);
        // Objects handed out before the switch stay readable, since windows may still hold
        // pointers to them.
        QCOMPARE(family->getName(), QStringLiteral("Family"));
        QCOMPARE(entry->getTitle(), QStringLiteral("New Journal"));
    }

    // A write that fails part of the way must leave the cached maps and the tables as they were.
    void failedWritesLeaveTheMapsAsTheyWere()
    {
        FreshCache cache;
        // Refuses only the last part of the path, so that B and C are already in hand when the
        // failure comes and have to be undone.
        QVERIFY(FreshCache::exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON cats WHEN NEW.cat_name = 'D' BEGIN SELECT RAISE(ABORT, 'no'); END")));
        const int before = cache->getAllCategories().size();
        QCOMPARE(cache->createCategoriesFromFullCat(QStringLiteral("Work::B::C::D")), nullptr);
        QCOMPARE(cache->getAllCategories().size(), before);
        QCOMPARE(cache->getCategoryFromFullString(QStringLiteral("Work::B")), nullptr);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM cats")), before);
        // A new journal has 16 types, so the one that succeeds gets 17, and 18 is the id a wrongly
        // kept failure would show up under.
        QCOMPARE(cache->createJournalType(QStringLiteral("x"), QString(), QString(), 0)->getId(), 17);
        QVERIFY(FreshCache::exec(QStringLiteral("DROP TABLE jnl_type")));
        QCOMPARE(cache->createJournalType(QStringLiteral("y"), QString(), QString(), 0), nullptr);
        QCOMPARE(cache->getJournalType(18), nullptr);
    }

    // ---- Readers ----

    void largestIds()
    {
        // Empty tables give 0, the filled ones their largest id.
        FreshCache cache;
        KvDbSql sql;
        QCOMPARE(sql.getMaxJournalId(), 0);
        QCOMPARE(sql.getMaxBookmarkId(), 0);
        QCOMPARE(sql.getMaxTodoId(), 0);
        QCOMPARE(sql.getMaxPromptId(), 6);
        QCOMPARE(sql.getMaxJournalTypeId(), 16);
        QCOMPARE(sql.getMaxCatId(), 8);
        QVERIFY(FreshCache::exec(QStringLiteral("DELETE FROM cats")));
        QCOMPARE(cache->getMaxCatId(), 0);
        QVERIFY(FreshCache::exec(QStringLiteral("DROP TABLE cats")));
        QVERIFY(FreshCache::exec(QStringLiteral("DROP TABLE jnls")));
        // A missing table is told apart from an empty one here, with -1 instead of 0, while
        // getMaxJournalId() gives 0 in both cases.
        QCOMPARE(cache->getMaxCatId(), -1);
        QCOMPARE(sql.getMaxJournalId(), 0);
        QCOMPARE(cache->createCategory(0, QStringLiteral("x"), QString(), QString()), -1);
    }

    // Without a usable connection, reads give null or empty results and writes give false.
    void closedDatabaseGivesEmptyResults()
    {
        FreshCache cache;
        TestDatabases::closeJournal();
        QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection)); // as when opening failed
        QCOMPARE(cache->getStartupValue(QStringLiteral("todo_order")), QString());
        QCOMPARE(cache->getJournal(1), nullptr);
        QCOMPARE(cache->getCategory(1), nullptr);
        QVERIFY(cache->getAllJournals().isEmpty());
        // The inner lookup gives null, so this also checks that saving a null entry is refused.
        QVERIFY(!cache->saveJournalToDB(cache->getJournal(1)));
        KvJournal entry;
        QVERIFY(!cache->saveJournalToDB(&entry));
        // A failed save must not leave an id on the entry, or it would look like a stored one.
        QCOMPARE(entry.getId(), 0);
        QVERIFY(!cache->saveStartupValue(QStringLiteral("k"), QStringLiteral("v")));
    }

    // Uses the filler directly on a map the test owns, without the cache in between.
    void journalTypeReloadReplacesEntries()
    {
        FreshCache cache;
        QMap<int, KvTypeJournal *> map;
        KvDbFillSql fill;
        QCOMPARE(fill.fillAllJournalTypes(map), 16);
        // Held separately because the second fill puts a new object under key 5, and the
        // comparison below needs the earlier one.
        KvTypeJournal *first = map.value(5);
        QVERIFY(FreshCache::exec(QStringLiteral("DELETE FROM jnl_type WHERE type_id = 16")));
        QCOMPARE(fill.fillAllJournalTypes(map), 15);
        QVERIFY(map.value(5) != first);
        QCOMPARE(map.value(16)->getName(), QStringLiteral("Sleep")); // a reader that adds keeps what it did not read
        delete first;
        qDeleteAll(map);
    }

    // ---- Start-up values ----

    void startupValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("summary type") << QStringLiteral("timeline_summary_type") << QStringLiteral("JST_PROMPT");
        QTest::newRow("date") << QStringLiteral("bigday_date") << QStringLiteral("2025-06-01");
        QTest::newRow("phrase") << QStringLiteral("bigday_phrase") << QStringLiteral("<p class=\"x\">Tom's day</p>");
        // The key contains both kinds of quote, and the next row uses the name of a column of the
        // startup table as a key; both must be treated as plain text.
        QTest::newRow("quoted key") << QStringLiteral("a 'key\"") << QStringLiteral("value");
        QTest::newRow("column name") << QStringLiteral("field") << QStringLiteral("value");
    }
    // Saves each key twice: the second save has to replace the first row, so no row with 'first'
    // may be left.
    void startupValues()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        FreshCache cache;
        QVERIFY(cache->saveStartupValue(key, QStringLiteral("first")));
        QVERIFY(cache->saveStartupValue(key, value));
        QCOMPARE(cache->getStartupValue(key), value);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM startup WHERE value = 'first'")), 0);
        // Starts with a key that is not stored, to show that this fill clears the map first,
        // unlike the one for journal types.
        QMap<QString, QString> all{{QStringLiteral("gone"), QStringLiteral("x")}};
        KvDbFillSql().fillAllStartupValues(all);
        QCOMPARE(all.value(key), value);
        QVERIFY(!all.contains(QStringLiteral("gone")));
        QCOMPARE(cache->getStartupValue(QStringLiteral("missing")), QString());
    }

    // The trigger refuses the insert, so a save that had already taken the old row away must bring
    // it back; "5" is the value a new journal starts with.
    void failedStartupWriteKeepsTheOldValue()
    {
        FreshCache cache;
        QVERIFY(FreshCache::exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON startup BEGIN SELECT RAISE(ABORT, 'no'); END")));
        QVERIFY(!cache->saveStartupValue(QStringLiteral("todo_order"), QStringLiteral("9")));
        QCOMPARE(cache->getStartupValue(QStringLiteral("todo_order")), QStringLiteral("5"));
    }

    // The start-up library is stored as an id in text form, and each getter turns it into a
    // library, or null when it leads to none.
    void startupLibraries()
    {
        FreshCache cache;
        QCOMPARE(cache->getStartupPromptLibrary()->getName(), QStringLiteral("My Prompts"));
        QCOMPARE(cache->getStartupPlaceLibrary()->getName(), QStringLiteral("My Places"));
        QCOMPARE(cache->getStartupContactLibrary()->getName(), QStringLiteral("My Contacts"));
        QCOMPARE(cache->getStartupBookmarkLibrary()->getName(), QStringLiteral("My Bookmarks"));
        QCOMPARE(cache->getStartupBookmarkLibrary(), cache->getBookmarkLibrary(1));

        // Ids below 1 are refused and the stored value stays "1"; an id such as 2 is accepted
        // without a check that the library exists.
        QVERIFY(!cache->saveStartupPromptLibrary(0));
        QVERIFY(!cache->saveStartupBookmarkLibrary(-1));
        QCOMPARE(cache->getStartupValue(QStringLiteral("prompt_library_id")), QStringLiteral("1"));
        QVERIFY(cache->saveStartupPromptLibrary(2));
        QVERIFY(cache->saveStartupContactLibrary(2));
        QVERIFY(cache->saveStartupPlaceLibrary(2));
        // What is saved is what is read next (there is no library 2), and back.
        QCOMPARE(cache->getStartupPromptLibrary(), nullptr);
        QCOMPARE(cache->getStartupContactLibrary(), nullptr);
        QCOMPARE(cache->getStartupPlaceLibrary(), nullptr);
        QVERIFY(cache->saveStartupContactLibrary(1));
        QCOMPARE(cache->getStartupContactLibrary(), cache->getContactLibrary(1));
        QVERIFY(cache->saveStartupBookmarkLibrary(2));
        QCOMPARE(cache->getStartupBookmarkLibrary(), nullptr); // always read afresh; no library 2
        QCOMPARE(cache->getStartupPromptLibrary(), nullptr);
        // Text that is not a number leads to null, and so does the absence of the row below.
        QVERIFY(cache->saveStartupValue(QStringLiteral("bookmark_library_id"), QStringLiteral("one")));
        QCOMPARE(cache->getStartupBookmarkLibrary(), nullptr);
        QVERIFY(FreshCache::exec(QStringLiteral("DELETE FROM startup WHERE field = 'bookmark_library_id'")));
        QCOMPARE(cache->getStartupBookmarkLibrary(), nullptr);
    }

    // Covers reading with rows missing, a full round trip, and switching the big day off.
    void bigDay()
    {
        FreshCache cache;
        // The caller's variables start with values of their own, so that a failed read can be seen
        // to leave all three untouched.
        QDate date(2020, 1, 1);
        QString phrase = QStringLiteral("caller's");
        QString image = QStringLiteral("caller's image");
        QVERIFY(FreshCache::exec(QStringLiteral("DELETE FROM startup WHERE field LIKE 'bigday_%' AND field <> 'bigday_display'")));
        QVERIFY(!cache->getBigdayInfo(&date, &phrase, &image));
        QCOMPARE(date, QDate(2020, 1, 1));
        QCOMPARE(phrase, QStringLiteral("caller's"));
        QCOMPARE(image, QStringLiteral("caller's image"));

        // Double and single quotes, markup and a line break must all come back unchanged.
        const QString html = QStringLiteral("<b class=\"big\">Anna's</b>\nday");
        QVERIFY(cache->saveBigdayInfo(true, QDate(2025, 12, 24), html, QStringLiteral("/img/a'b.png")));
        QVERIFY(cache->getBigdayInfo(&date, &phrase, &image));
        QCOMPARE(date, QDate(2025, 12, 24));
        QCOMPARE(phrase, html);
        QCOMPARE(image, QStringLiteral("/img/a'b.png"));

        // Switching off still saves the other fields: an invalid date is stored as empty text.
        QVERIFY(cache->saveBigdayInfo(false, QDate(), html, QString()));
        QCOMPARE(cache->getStartupValue(QStringLiteral("bigday_display")), QStringLiteral("off"));
        QCOMPARE(cache->getStartupValue(QStringLiteral("bigday_date")), QString());
        // The display value is turned on again while the stored date stays empty, and the read
        // still reports no big day.
        QVERIFY(cache->saveStartupValue(QStringLiteral("bigday_display"), QStringLiteral("On")));
        QVERIFY(!cache->getBigdayInfo(&date, &phrase, &image));
    }

    // Fixes the results of calls that have nothing to do: the bulk deletes report success, the
    // template import reports failure and the loaders return 0, even with a null argument.
    void operationsWithoutWork()
    {
        FreshCache cache;
        QVERIFY(cache->deleteAllBookmarks());
        QVERIFY(cache->deleteAllContacts());
        QVERIFY(cache->deleteAllPlaces());
        QVERIFY(cache->deleteAllPrompts());
        QVERIFY(cache->deleteAllRecords());
        QVERIFY(cache->deleteAllTodos());
        QVERIFY(!cache->importXMLRecordTemplates(QStringLiteral("x.xml")));
        QCOMPARE(cache->loadRecordTopics(1, nullptr), 0);
        QCOMPARE(cache->loadJournalTreeByDate(nullptr, 2020, 1, 1, true, false, false), 0);
        QCOMPARE(KvDbSql().importXMLJournalFile(QStringLiteral("x.xml")), 0);
    }
};

// The class is declared in a source file, so the moc output has to be included after it for
// Q_OBJECT to link.
MERIDANE_TEST_MAIN(TestDataCache)
#include "tst_datacache.moc"
