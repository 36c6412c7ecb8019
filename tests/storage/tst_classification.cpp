// Journal types, categories and tags through the cache: creating, renaming,
// deleting with their cascades, and the tag clean-up.
#include "freshcache.h"
#include "testmain.h"

#include "model/kvcategory.h"
#include "model/kvjournal.h"
#include "model/kvtag.h"
#include "model/kvtypejournal.h"
#include "storage/kvdbbuffer.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <memory>

namespace {

// Builds an entry through the cache, files it under the subtype and stores it. Gives the new id,
// or -1 when the save is refused. Tests that only need the row to exist ignore the result.
int saveEntry(int subtypeId, const QList<KvCategory *> &categories = {}, const QList<KvTag *> &tags = {})
{
    KvJournal *entry = gpBuf->createJournalEntry();
    entry->setJournalSubtypeId(subtypeId);
    entry->getCategories();
    entry->setCategories(&categories);
    entry->getTags();
    entry->setTags(&tags);
    return gpBuf->saveJournalToDB(entry) ? entry->getId() : -1;
}

// Reads the stored row and not the cached entry, so a test can check both sides on their own: this
// for the database, getIdSubtype() or filingOf() for the object in memory.
int typeOfEntry(int id)
{
    return FreshCache::scalar(QStringLiteral("SELECT type_id FROM jnls WHERE jnl_id = %1").arg(id)).toInt();
}

// A row as an older version or another program may have written it: the
// entry filed under any type, a top-level one too, which no save does.
bool storeEntryUnder(int id, int typeId)
{
    // The first arg() fills both places marked %1, the second the type: storeEntryUnder(3, 9)
    // writes entry 3 with the title 'Entry 3' under type 9. The cache is not told of the row, it
    // has to read it.
    return FreshCache::exec(
        QStringLiteral("INSERT INTO jnls (jnl_id, jnl_title, jnl_summary_type, jnl_date, type_id, "
                       "favorite) VALUES (%1, 'Entry %1', 'JST_FIRST', '2020-01-01 10:00:00', %2, 0)")
            .arg(id)
            .arg(typeId));
}

// Another program holding a write transaction on the journal file: each
// write of the cache is refused once its short wait is over.
class HeldLock
{
public:
    // Opens a second connection to the same file and takes SQLite's write lock on it. Whether that
    // worked is told by isHeld(), which a test has to check first: without the lock the writes
    // would simply succeed.
    explicit HeldLock(const QString &file)
    {
        // Set on the default connection, the one that will be refused. A write then gives up after
        // about 50 ms. The setting outlasts this object, it belongs to the connection.
        QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("PRAGMA busy_timeout = 50"));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
        db.setDatabaseName(file);
        // IMMEDIATE takes the write lock at once. A plain BEGIN would take it only at the first
        // write, and this connection never writes.
        m_held = db.open() && QSqlQuery(db).exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    ~HeldLock()
    {
        {
            // The inner block ends the life of this handle before removeDatabase() runs, as Qt
            // wants no handle or query left on a connection that is removed. The false only looks
            // the connection up and does not open it again.
            QSqlDatabase db = QSqlDatabase::database(kConnection, false);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(kConnection);
    }
    HeldLock(const HeldLock &) = delete;
    HeldLock &operator=(const HeldLock &) = delete;
    bool isHeld() const { return m_held; }

private:
    // One fixed name means one lock at a time: a second HeldLock alive beside the first would
    // replace its connection.
    static inline const QString kConnection = QStringLiteral("heldLock");
    bool m_held = false;
};

// How the entry is filed in memory: "type id/subtype id type name/subtype name".
QString filingOf(const KvJournal *entry)
{
    // An entry filed under a top-level type has that type in the subtype place and nothing above
    // it: type 2 gives "0/2 /Work", its subtype 9 gives "2/9 Work/Meetings". Both names go into a
    // single arg() call, so a percent sign and digit in a name is not taken for a place to fill.
    return QStringLiteral("%1/%2 %3/%4")
        .arg(entry->getIdType())
        .arg(entry->getIdSubtype())
        .arg(entry->getTypeName(), entry->getSubtypeName());
}

// The tables that link something to a category by cat_id. Deleting a category has to clear its
// rows in each of them, so a new link table belongs in this list too.
const QStringList kCategoryLinkTables{QStringLiteral("bookmark2cat"), QStringLiteral("jnl2cat"),
                                      QStringLiteral("prompt2cat"),   QStringLiteral("rc_templateinstance2cat"),
                                      QStringLiteral("todo2cat"),     QStringLiteral("place2cat"),
                                      QStringLiteral("contact2cat")};

// Makes a tag that is not stored yet. The tests do not delete it after a save: the cache then
// hands out this very object, as savingATag() checks.
KvTag *newTag(const QString &text)
{
    auto *tag = new KvTag;
    tag->setText(text);
    return tag;
}

} // namespace

// Each test makes its own FreshCache and so starts from the same stored rows, whatever ran before.
// The tests count on these type ids: 1 "Personal" with 5 to 8, 2 "Work" with 9 to 11, 4 "Health"
// with 14 to 16, and 5 "General" as the default subtype. A change of the initial rows changes the
// numbers expected here.
class TestClassification : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- Journal types ----

    void createAndRenameTypes()
    {
        FreshCache cache;
        // Both kinds of quotes are in the texts, to show that they reach the database unchanged
        // and do not end an SQL string early.
        KvTypeJournal *type = cache->createJournalType(QStringLiteral("Say \"it\""), QStringLiteral("d'"),
                                                       QStringLiteral("i"), 0);
        QVERIFY(type);
        // The initial types end at 16, so the first new one gets 17 and its subtype 18.
        QCOMPARE(type->getId(), 17);
        QCOMPARE(type->getSequence(), -1);
        QVERIFY(!type->getSystemUse());
        // A name that is also a column name has to be stored as text and not be read as the
        // column.
        KvTypeJournal *sub = cache->createJournalType(QStringLiteral("cat_id"), QString(), QString(), 17);
        QCOMPARE(sub->getId(), 18);
        // The cache gives the same object that the creation returned, and the parent lists it as
        // well. There is one object per type, so pointers can be compared.
        QCOMPARE(cache->getJournalType(18), sub);
        QCOMPARE(*type->getSubtypeList(), QList<KvTypeJournal *>{sub});
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT type_name FROM jnl_type WHERE type_id = 17")).toString(),
                 QStringLiteral("Say \"it\""));
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT system_use FROM jnl_type WHERE type_id = 18")).toInt(), 0);

        const int entry = saveEntry(18);
        QVERIFY(cache->renameJournalType(18, QStringLiteral("Renamed 'x'")));
        QCOMPARE(sub->getName(), QStringLiteral("Renamed 'x'"));
        QCOMPARE(cache->getJournal(entry)->getSubtypeName(), QStringLiteral("cat_id")); // a copy, not a link
        // After reopening, the name can only come from the database. This shows that the rename
        // was stored and not just made in memory.
        cache.reopen();
        QCOMPARE(cache->getJournalType(18)->getName(), QStringLiteral("Renamed 'x'"));
    }

    void failedRenameKeepsTheCachedName()
    {
        FreshCache cache;
        KvTypeJournal *type = cache->getJournalType(2);
        // The trigger lets SQLite refuse each update of a type. The cached name may change only
        // after the row did, otherwise memory and database would differ from here on.
        QVERIFY(FreshCache::exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE UPDATE ON jnl_type BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        QVERIFY(!cache->renameJournalType(2, QStringLiteral("Job")));
        QCOMPARE(type->getName(), QStringLiteral("Work"));
    }

    void subtypeLists()
    {
        FreshCache cache;
        KvTypeJournal *personal = cache->getJournalType(1);
        const QList<KvTypeJournal *> expected{cache->getJournalType(5), cache->getJournalType(6),
                                              cache->getJournalType(7), cache->getJournalType(8)};
        // Asked twice on purpose: the second call must give the same four subtypes and not add
        // them to the list again.
        QCOMPARE(*personal->getSubtypeList(), expected);
        QCOMPARE(*personal->getSubtypeList(), expected);
        // A subtype has an empty list, not a null one, so callers can use it without a check.
        QVERIFY(cache->getJournalType(5)->getSubtypeList()->isEmpty());
        saveEntry(6);
        // The entries of a type are those filed directly under it. One filed under subtype 6 is
        // not listed for its parent 1.
        QVERIFY(personal->getJournaList()->isEmpty());
        QCOMPARE(cache->getJournalType(6)->getJournaList()->size(), 1);
        QCOMPARE(cache->getDefaultJournalSubtypeId(), 5);
    }

    void deletingASubtypeMovesItsEntries()
    {
        FreshCache cache;
        const int cached = saveEntry(6);
        const int stored = saveEntry(6);
        const int other = saveEntry(7);
        QVERIFY(FreshCache::exec(QStringLiteral("UPDATE jnls SET jnl_title = 'x'"))); // rows the cache did not write
        KvTypeJournal *personal = cache->getJournalType(1);
        KvTypeJournal *dailyLife = cache->getJournalType(6);
        // Reads the subtype list before the delete. The cache then has a filled list that it must
        // shorten, rather than one it would build anew from the remaining rows.
        QVERIFY(personal->getSubtypeList()->contains(dailyLife));
        // Held across the delete, so the checks below see whether this object itself was moved and
        // not a fresh copy.
        KvJournal *entry = cache->getJournal(cached);

        // Entries of 6 go to the default subtype 5, in the rows and in memory with id and name;
        // the entry of 7 is not touched. The parent stays 1, as 5 and 6 are both in "Personal".
        QVERIFY(cache->deleteJournalType(6));
        QCOMPARE(typeOfEntry(cached), 5);
        QCOMPARE(typeOfEntry(stored), 5);
        QCOMPARE(typeOfEntry(other), 7);
        QCOMPARE(entry->getIdSubtype(), 5);
        QCOMPARE(entry->getSubtypeName(), QStringLiteral("General"));
        QCOMPARE(entry->getIdType(), 1);
        QCOMPARE(cache->getJournalType(6), nullptr);
        QVERIFY(!personal->getSubtypeList()->contains(dailyLife));
        QCOMPARE(dailyLife->getName(), QStringLiteral("Daily Life")); // still alive for who holds it
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl_type WHERE type_id = 6")), 0);
        // The list of the default subtype has to take in both moved entries.
        QCOMPARE(cache->getJournalType(5)->getJournaList()->size(), 2);
    }

    void deletingATypeDeletesItsSubtypes()
    {
        FreshCache cache;
        const int meeting = saveEntry(9);
        const int idea = saveEntry(11);
        // The delete goes down to 9, 10 and 11. Their entries change the type as well as the
        // subtype: the default one is 5, which belongs to "Personal".
        QVERIFY(cache->deleteJournalType(2));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl_type WHERE type_id IN (2, 9, 10, 11)")), 0);
        QCOMPARE(typeOfEntry(meeting), 5);
        QCOMPARE(typeOfEntry(idea), 5);
        for (int id : {2, 9, 10, 11})
            QCOMPARE(cache->getJournalType(id), nullptr);
    }

    void theDefaultSubtypeStays()
    {
        FreshCache cache;
        const int entry = saveEntry(6);
        // The default subtype is where the entries of deleted types go, so it can't be deleted
        // itself.
        QVERIFY(!cache->deleteJournalType(5));
        // "Personal" holds the default subtype: nothing of it goes, not even its other subtypes.
        QVERIFY(!cache->deleteJournalType(1));
        // All four subtypes are still there and the entry is still under 6, so the refused delete
        // did not stop halfway with some of them gone.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl_type WHERE parent_id = 1")), 4);
        QCOMPARE(typeOfEntry(entry), 6);
        QCOMPARE(cache->getJournal(entry)->getIdSubtype(), 6);
        QVERIFY(cache->getJournalType(6));
        // An id that no type has is answered with false as well.
        QVERIFY(!cache->deleteJournalType(99));
    }

    void aTypeThatCannotGoKeepsEverything()
    {
        FreshCache cache;
        // "Sleep" becomes the default subtype: deleting "Health" moves the
        // entries of "Exercise" first and then fails on "Sleep".
        QVERIFY(FreshCache::exec(QStringLiteral("UPDATE jnl_type SET system_use = (type_id = 16) WHERE parent_id <> 0")));
        const int id = saveEntry(14);
        KvJournal *entry = cache->getJournal(id);
        KvTypeJournal *exercise = cache->getJournalType(14);
        // Fills the subtype list first, so that a failed delete has something in memory to keep or
        // to put back.
        QCOMPARE(cache->getJournalType(4)->getSubtypeList()->size(), 3);
        // The move of the "Exercise" entry must be undone with the rest: its row, the cached entry
        // with id and name, the type objects and the subtype list all have to be as before.
        QVERIFY(!cache->deleteJournalType(4));
        QCOMPARE(typeOfEntry(id), 14);
        QCOMPARE(entry->getIdSubtype(), 14);
        QCOMPARE(entry->getSubtypeName(), QStringLiteral("Exercise"));
        // Compares pointers: the same object has to be in the cache, not a new one read for the
        // same id.
        QCOMPARE(cache->getJournalType(14), exercise);
        QCOMPARE(cache->getJournalType(4)->getSubtypeList()->size(), 3);
        QVERIFY(cache->getJournalType(4)->getSubtypeList()->contains(exercise));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl_type WHERE type_id IN (4, 14, 15, 16)")), 4);
    }

    void withoutADefaultSubtypeNoSubtypeGoes()
    {
        FreshCache cache;
        QVERIFY(FreshCache::exec(QStringLiteral("UPDATE jnl_type SET system_use = 0 WHERE parent_id <> 0")));
        // -1 says that there is no default subtype.
        QCOMPARE(cache->getDefaultJournalSubtypeId(), -1);
        // Subtype 6 has no entries here and is refused all the same. A top-level type is treated
        // differently, see the next test.
        QVERIFY(!cache->deleteJournalType(6));
        QVERIFY(cache->getJournalType(6));
    }

    // Without a default subtype nothing can take the entries filed under a
    // top-level type itself: the type stays while it holds any.
    void withoutADefaultSubtypeATypeHoldingEntriesStays()
    {
        FreshCache cache;
        QVERIFY(FreshCache::exec(QStringLiteral("UPDATE jnl_type SET system_use = 0 WHERE parent_id <> 0")));
        // Two top-level types that differ only in the entry stored under the first. Neither has
        // subtypes, so the entry alone decides whether the delete goes through.
        const int holding = cache->createJournalType(QStringLiteral("Loose"), QString(), QString(), 0)->getId();
        const int empty = cache->createJournalType(QStringLiteral("Empty"), QString(), QString(), 0)->getId();
        QVERIFY(storeEntryUnder(1, holding));
        KvJournal *entry = cache->getJournal(1);
        // The entry has nowhere to go, so the type, the row and the cached entry all stay.
        QVERIFY(!cache->deleteJournalType(holding));
        QVERIFY(cache->getJournalType(holding));
        QCOMPARE(typeOfEntry(1), holding);
        QCOMPARE(filingOf(entry), QStringLiteral("0/%1 /Loose").arg(holding));
        // The type without entries needs no place to move them to, so the missing default does not
        // matter.
        QVERIFY(cache->deleteJournalType(empty));
        QCOMPARE(cache->getJournalType(empty), nullptr);
    }

    // An entry filed under a top-level type itself (an older version or
    // another program wrote it so) goes to the default subtype with the
    // entries of the type's subtypes, stored and cached, whether the cache
    // held it or not: no entry is left filed under a deleted id.
    void deletingATypeMovesEveryEntryOfIt()
    {
        FreshCache cache;
        // Two entries directly under 2, one each under its subtypes 9 and 11, and one under 7 that
        // must stay where it is.
        const QList<QPair<int, int>> filed{{1, 2}, {2, 2}, {3, 9}, {4, 11}, {5, 7}}; // entry, type
        for (const auto &[entry, type] : filed)
            QVERIFY(storeEntryUnder(entry, type));
        // Only entries 1 and 3 are asked for before the delete, one of each kind. Entries 2 and 4
        // are not, so their move can't depend on a test having loaded them.
        KvJournal *underType = cache->getJournal(1);
        KvJournal *underSubtype = cache->getJournal(3);
        QCOMPARE(filingOf(underType), QStringLiteral("0/2 /Work"));
        QCOMPARE(filingOf(underSubtype), QStringLiteral("2/9 Work/Meetings"));

        QVERIFY(cache->deleteJournalType(2));
        for (int entry : {1, 2, 3, 4})
            QCOMPARE(typeOfEntry(entry), 5);
        QCOMPARE(typeOfEntry(5), 7);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnls WHERE type_id IN (2, 9, 10, 11)")), 0);
        for (const KvJournal *entry : {underType, underSubtype})
            QCOMPARE(filingOf(entry), QStringLiteral("1/5 Personal/General"));
        // Asked for only after the delete, this entry must show the new place as well.
        QCOMPARE(filingOf(cache->getJournal(2)), QStringLiteral("1/5 Personal/General"));
        QVERIFY(cache->getJournalType(5)->getJournaList()->contains(underType));
        QCOMPARE(filingOf(cache->getJournal(5)), QStringLiteral("1/7 Personal/Dreams"));
        cache.reopen(); // committed with the delete
        for (int entry : {1, 2, 3, 4})
            QCOMPARE(filingOf(cache->getJournal(entry)), QStringLiteral("1/5 Personal/General"));
    }

    // A delete of a type that the journal database refuses at any step
    // leaves every entry filed as it was, stored and cached, and every type
    // in place; once the refusal is over the same delete goes through.
    void aRefusedTypeDeleteMovesNoEntry_data()
    {
        QTest::addColumn<QString>("refusal");
        // "lock" is a word the test looks for, not SQL. The other rows hold a statement that is
        // run as it is.
        QTest::newRow("another program holds the database") << "lock";
        // The condition lets the rows of the subtypes 9, 10 and 11 be deleted and refuses only
        // that of the type. What was done for the subtypes has to be rolled back then.
        QTest::newRow("the type's row is kept") << "CREATE TRIGGER refuse BEFORE DELETE ON jnl_type "
                                                   "WHEN OLD.type_id = 2 BEGIN SELECT RAISE(ABORT, 'kept'); END";
        // Refuses only the move of entry 1, which is directly under type 2. Entries 2 and 3 are
        // under subtypes and may be moved, so their moves are what must be undone.
        QTest::newRow("the type's own entries are kept")
            << "CREATE TRIGGER refuse BEFORE UPDATE ON jnls "
               "WHEN OLD.type_id = 2 BEGIN SELECT RAISE(ABORT, 'kept'); END";
    }
    void aRefusedTypeDeleteMovesNoEntry()
    {
        QFETCH(QString, refusal);
        FreshCache cache;
        const QList<QPair<int, int>> filed{{1, 2}, {2, 9}, {3, 11}, {4, 7}}; // entry, type
        for (const auto &[entry, type] : filed)
            QVERIFY(storeEntryUnder(entry, type));
        QList<KvJournal *> entries;
        QStringList filings;
        // Takes down the pointer and the filing of each entry before the delete, in the same
        // order, so both lists can be compared by index later.
        for (const auto &[entry, type] : filed) {
            entries << cache->getJournal(entry);
            filings << filingOf(entries.last());
        }
        KvTypeJournal *work = cache->getJournalType(2);
        // A copy of the list, not a pointer to it. The cache could change its own list, and the
        // comparison below would then see no difference.
        const QList<KvTypeJournal *> subtypes = *work->getSubtypeList();
        QCOMPARE(subtypes.size(), 3);
        // Reads the stored type of each entry in the order of filed: 2, 9, 11, 7 before the
        // delete.
        const auto storedTypes = [&filed] {
            QList<int> types;
            for (const auto &[entry, type] : filed)
                types << typeOfEntry(entry);
            return types;
        };
        const QList<int> before = storedTypes();

        // A pointer, so the lock can be let go in the middle of the test. It is also released when
        // a check fails and the test returns early.
        std::unique_ptr<HeldLock> lock;
        if (refusal == QLatin1String("lock")) {
            lock = std::make_unique<HeldLock>(cache.path());
            QVERIFY(lock->isHeld());
        } else {
            QVERIFY(FreshCache::exec(refusal));
        }
        QVERIFY(!cache->deleteJournalType(2));
        // Ends the other program's transaction, so that the second delete below can write.
        lock.reset();
        QCOMPARE(storedTypes(), before);
        for (int i = 0; i < entries.size(); ++i)
            QCOMPARE(filingOf(entries.at(i)), filings.at(i));
        // The type and its subtypes must still be the same objects, as others may hold pointers to
        // them.
        QCOMPARE(cache->getJournalType(2), work);
        QCOMPARE(*work->getSubtypeList(), subtypes);
        for (const KvTypeJournal *subtype : subtypes)
            QCOMPARE(cache->getJournalType(subtype->getId()), subtype);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl_type WHERE type_id IN (2, 9, 10, 11)")), 4);

        // IF EXISTS is needed because the row with the lock made no trigger.
        QVERIFY(FreshCache::exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse")));
        QVERIFY(cache->deleteJournalType(2));
        // The three entries under "Work" are now at 5, the one under 7 has not moved. A failed
        // delete leaves nothing behind that would hinder the next one.
        QCOMPARE(storedTypes(), (QList<int>{5, 5, 5, 7}));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(filingOf(entries.at(i)), QStringLiteral("1/5 Personal/General"));
    }

    // ---- Categories ----

    void createCategories()
    {
        FreshCache cache;
        KvCategory *work = cache->getCategory(3);
        // Has the children read while there are none. The new category must then be added to this
        // list, or the parent would go on showing an empty one.
        QVERIFY(work->getChildren()->isEmpty());
        const int id = cache->createCategory(3, QStringLiteral("Tom's \"team\""), QStringLiteral("cat_name"),
                                             QString());
        // The initial categories end at 8.
        QCOMPARE(id, 9);
        KvCategory *created = cache->getCategory(9);
        QCOMPARE(created->getName(), QStringLiteral("Tom's \"team\""));
        QCOMPARE(created->getParentId(), 3);
        QCOMPARE(*work->getChildren(), QList<KvCategory *>{created});
        // The path joins the names from the root down with "::", and the look-up takes the same
        // text back to the same object.
        QCOMPARE(created->getFullString(), QStringLiteral("Work::Tom's \"team\""));
        QCOMPARE(cache->getCategoryFromFullString(QStringLiteral("Work::Tom's \"team\"")), created);
        cache.reopen();
        QCOMPARE(cache->getCategory(9)->getDescription(), QStringLiteral("cat_name"));
    }

    void categoryByFullPath()
    {
        FreshCache cache;
        const int a = cache->createCategory(3, QStringLiteral("A"), QString(), QString());
        const int b = cache->createCategory(a, QStringLiteral("B"), QString(), QString());
        // A category with an empty name under "Work", for the path that ends with the separator.
        const int empty = cache->createCategory(3, QString(), QString(), QString());
        const int twin = cache->createCategory(0, QStringLiteral("Work"), QString(), QString());
        // Two top-level categories are now called "Work"; the look-up gives the older one, 3. The
        // check of twin below makes sure that the second one has the higher id.
        QCOMPARE(cache->getCategoryFromFullString(QStringLiteral("Work"))->getId(), 3);
        QCOMPARE(cache->getCategoryFromFullString(QStringLiteral("Work::A::B"))->getId(), b);
        // The separator at the end is not dropped: the path has a second, empty part, which finds
        // the child with the empty name.
        QCOMPARE(cache->getCategoryFromFullString(QStringLiteral("Work::")) ->getId(), empty);
        // A path starts at the root. "A" is a child of "Work", so this one finds nothing, and the
        // look-up in the next line fails because upper and lower case count.
        QCOMPARE(cache->getCategoryFromFullString(QStringLiteral("A::B")), nullptr);
        QCOMPARE(cache->getCategoryFromFullString(QStringLiteral("work")), nullptr);
        QVERIFY(twin > 3);

        const int before = FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM cats"));
        // "Work" and "A" exist, so only "C" and "D" are added: two rows. The result is the last
        // part, "D".
        KvCategory *c = cache->createCategoriesFromFullCat(QStringLiteral("Work::A::C::D"));
        QVERIFY(c);
        QCOMPARE(c->getFullString(), QStringLiteral("Work::A::C::D"));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM cats")), before + 2);
        // The same path again finds everything in place, gives the same object and adds no row.
        QCOMPARE(cache->createCategoriesFromFullCat(QStringLiteral("Work::A::C::D")), c);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM cats")), before + 2);
        // Not even the first part has to exist.
        QVERIFY(cache->createCategoriesFromFullCat(QStringLiteral("New root::x")));
    }

    void deletingACategoryTakesItsSubtreeAndLinks()
    {
        FreshCache cache;
        // The tree is A with the children B and C, and D under B. D is two levels down, so
        // deleting A must do more than take the direct children.
        const int a = cache->createCategory(0, QStringLiteral("A"), QString(), QString());
        const int b = cache->createCategory(a, QStringLiteral("B"), QString(), QString());
        const int c = cache->createCategory(a, QStringLiteral("C"), QString(), QString());
        const int d = cache->createCategory(b, QStringLiteral("D"), QString(), QString());
        KvCategory *catA = cache->getCategory(a);
        KvCategory *catB = cache->getCategory(b);
        KvCategory *catD = cache->getCategory(d);
        // Fills the lists of children before the delete; the one of B is looked at again
        // afterwards.
        QCOMPARE(catA->getChildren()->size(), 2);
        QCOMPARE(catB->getChildren()->size(), 1);
        // One category that will go and one that stays, so the delete has to take out a single
        // link of the entry.
        const int entryId = saveEntry(5, {catD, cache->getCategory(2)});
        KvJournal *entry = cache->getJournal(entryId);
        QCOMPARE(entry->getCategories()->size(), 2);
        KvJournal *unsaved = cache->createJournalEntry(); // held by an editor, not by the cache
        unsaved->getCategories();
        unsaved->addCategoryAssociation(catD);
        // Puts a link to each of the four categories into each link table, so that a table left
        // out by the delete shows up below.
        for (const QString &table : kCategoryLinkTables) {
            for (int id : {a, b, c, d})
                FreshCache::exec(QStringLiteral("INSERT INTO %1 (cat_id) VALUES (%2)").arg(table).arg(id));
        }
        const int keptLinks = FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl2cat WHERE cat_id = 2"));

        QVERIFY(cache->deleteCategory(a));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM cats WHERE cat_id IN (%1, %2, %3, %4)")
                                       .arg(a).arg(b).arg(c).arg(d)),
                 0);
        for (const QString &table : kCategoryLinkTables) {
            QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE cat_id IN (%2, %3, %4, %5)")
                                           .arg(table).arg(a).arg(b).arg(c).arg(d)),
                     0);
        }
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl2cat WHERE cat_id = 2")), keptLinks);
        for (int id : {a, b, c, d})
            QCOMPARE(cache->getCategory(id), nullptr);
        // The cached entry must lose D as well. It keeps category 2, in the list as in the table.
        QCOMPARE(*entry->getCategories(), QList<KvCategory *>{cache->getCategory(2)});
        // The deleted objects stay readable for whoever still holds them.
        QCOMPARE(catA->getName(), QStringLiteral("A"));
        QCOMPARE(catB->getChildren()->size(), 1);
        // Saving writes the links of the entry again. If D were still in its list, a link to a
        // deleted category would come back; so just one link may be there.
        QVERIFY(cache->saveJournalToDB(entry));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl2cat WHERE jnl_id = %1").arg(entryId)), 1);
        // The same for the entry that was not stored yet: D was its only category, so its first
        // save writes no link.
        QVERIFY(cache->saveJournalToDB(unsaved));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl2cat WHERE jnl_id = %1").arg(unsaved->getId())),
                 0);
        // A new category cannot inherit the old links, also in the next run,
        // which may give the id again.
        cache.reopen();
        // The highest ids are free again after the delete, so the new category gets the id that A
        // had. Any link left under that id would now belong to it.
        QCOMPARE(cache->createCategory(0, QStringLiteral("New"), QString(), QString()), a);
        QVERIFY(cache->getCategory(a)->getChildren()->isEmpty());
    }

    void deletingACategoryEndsOnACycle()
    {
        FreshCache cache;
        // Two categories that are each other's parent. A walk up or down that does not remember
        // where it was would never end.
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO cats (cat_id, cat_name, cat_parent) VALUES (20, 'x', 21)")));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO cats (cat_id, cat_name, cat_parent) VALUES (21, 'y', 20)")));
        // The path goes up from 20 to 21 and back to 20, and stops there: "x", "y" and "x" once
        // more.
        QCOMPARE(cache->getCategory(20)->getFullString(), QStringLiteral("x::y::x"));
        // Each of the two is in the subtree of the other, so deleting 20 takes 21 along.
        QVERIFY(cache->deleteCategory(20));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM cats WHERE cat_id IN (20, 21)")), 0);
        QCOMPARE(cache->getCategory(21), nullptr);
    }

    void renameAndDeleteAllCategories()
    {
        FreshCache cache;
        KvCategory *family = cache->getCategory(1);
        QVERIFY(cache->renameCategory(1, QStringLiteral("\"Kin\"")));
        QCOMPARE(family->getName(), QStringLiteral("\"Kin\""));
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT cat_name FROM cats WHERE cat_id = 1")).toString(),
                 QStringLiteral("\"Kin\""));
        // The rename must write the name only and leave the category at the top level.
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT cat_parent FROM cats WHERE cat_id = 1")).toInt(), 0);
        QVERIFY(cache->deleteAllCategories());
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM cats")), 0);
        QVERIFY(cache->getAllCategories().isEmpty());
        // With no categories left the highest id is 0, not an error value.
        QCOMPARE(cache->getMaxCatId(), 0);
    }

    // A change of the categories or journal types is told once the write
    // that made it is stored: once for a whole import, when another
    // connection reads all of it; never for a write that was rolled back.
    void changesAreToldOnceStored()
    {
        FreshCache cache;
        // A second connection sees only what is committed. Counting through it when the signal
        // comes tells whether the write was already stored at that moment.
        QSqlDatabase observer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("observer"));
        observer.setDatabaseName(cache.path());
        QVERIFY(observer.open());
        // Gives -1 when the count can't be read, which no expected value matches.
        const auto storedCategories = [&observer] {
            QSqlQuery q(observer);
            return q.exec(QStringLiteral("SELECT COUNT(*) FROM cats")) && q.next() ? q.value(0).toInt() : -1;
        };
        QList<int> told; // the categories another connection reads when a change is told
        // Runs inside the emit, so the count is taken at the very moment the change is told, not
        // later.
        QObject::connect(cache.buffer(), &KvDbBuffer::categoriesChanged, [&] { told << storedCategories(); });
        QSignalSpy types(cache.buffer(), &KvDbBuffer::journalTypesChanged);
        const int before = storedCategories();

        QCOMPARE(cache->importCategories(
                     {{-1, QStringLiteral("A"), {}}, {0, QStringLiteral("B"), {}}, {-1, QStringLiteral("C"), {}}}),
                 3);
        // One signal for three categories, and all three can be read by then. A signal per row
        // would give three numbers, one sent before the commit would give a lower count.
        QCOMPARE(told, QList<int>{before + 3});
        // Refuses "E" only. "D" comes before it and is accepted, so the import has to take it
        // back, returns -1 and tells nothing.
        QVERIFY(FreshCache::exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON cats WHEN NEW.cat_name = 'E' "
                                                "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        QCOMPARE(cache->importCategories({{-1, QStringLiteral("D"), {}}, {-1, QStringLiteral("E"), {}}}), -1);
        QCOMPARE(told.size(), 1);
        QVERIFY(cache->renameCategory(1, QStringLiteral("Kin")));
        QVERIFY(cache->deleteCategory(3));
        // Three signals so far: the import; the rename, which leaves the count as it is; and the
        // delete. The last number is read now, since how many go with category 3 is not the point
        // here.
        QCOMPARE(told, (QList<int>{before + 3, before + 3, storedCategories()}));
        QCOMPARE(types.count(), 0);

        // A renamed type leaves the entries with the name they copied until
        // they are read again.
        const int entry = saveEntry(9);
        // No type was renamed yet, so no entry has an outdated name.
        QVERIFY(!cache->journalsCopyOldTypeNames());
        QVERIFY(cache->createJournalType(QStringLiteral("Books"), QString(), QString(), 0));
        QVERIFY(cache->renameJournalType(9, QStringLiteral("Talks")));
        // One signal each for the new type and the rename.
        QCOMPARE(types.count(), 2);
        QVERIFY(cache->journalsCopyOldTypeNames());
        // Reading the entry again copies the new name. It was the only one with the old name, so
        // the flag goes back to false.
        QCOMPARE(cache->refreshJournalFromDB(entry)->getSubtypeName(), QStringLiteral("Talks"));
        QVERIFY(!cache->journalsCopyOldTypeNames());
        // A refused delete changes nothing and so tells nothing. The next one takes type 2 with
        // its three subtypes and is still told once.
        QVERIFY(!cache->deleteJournalType(5));
        QCOMPARE(types.count(), 2);
        QVERIFY(cache->deleteJournalType(2));
        QCOMPARE(types.count(), 3);
        // The changes of types did not tell of any change of categories.
        QCOMPARE(told.size(), 3);
        observer.close();
        // Assigning an empty handle lets go of the connection, which has to happen before
        // removeDatabase().
        observer = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("observer"));
    }

    // ---- Tags ----

    void savingATag()
    {
        FreshCache cache;
        QCOMPARE(cache->saveTag(nullptr, TT_JOURNAL), -1);
        // A tag that has an id counts as stored, and 0 is such an id: saveTag() gives it back and
        // writes no row.
        KvTag stored(0, QStringLiteral("zero"), 0, 0);
        QCOMPARE(cache->saveTag(&stored, TT_JOURNAL), 0);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM tag")), 0);
        KvTag *todoTag = newTag(QStringLiteral("Errand"));
        QCOMPARE(cache->saveTag(todoTag, TT_TODO), 1);
        QCOMPARE(todoTag->getJournalCount(), 0);
        QCOMPARE(todoTag->getTodoCount(), 1);
        QCOMPARE(cache->getTag(1), todoTag);
        // Tags are found by their exact text; "errand" is not "Errand".
        QCOMPARE(cache->getTag(QStringLiteral("errand")), nullptr);
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT tag_todo_count FROM tag")).toInt(), 1);
    }

    void cleanupCountsAndRemovesTags()
    {
        FreshCache cache;
        KvTag *shared = newTag(QStringLiteral("shared"));
        KvTag *unused = newTag(QStringLiteral("unused"));
        KvTag *onlyInMemory = newTag(QStringLiteral("memory"));
        // The links are: the first entry has "shared" and "unused", the second "shared" twice, the
        // third "memory".
        const int first = saveEntry(5, {}, {shared, unused});
        saveEntry(5, {}, {shared, shared});
        const int third = saveEntry(5, {}, {onlyInMemory});
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO todos (todo_id, in_trashbox) VALUES (1, 'Y')")));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO todo2tag (tag_id, todo_id) VALUES (%1, 1)").arg(shared->getId())));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO todo2tag (tag_id, todo_id) VALUES (%1, 99)").arg(unused->getId())));
        cache.reopen();
        // An entry's tag list in memory counts as it is, saved or not.
        KvJournal *edited = cache->getJournal(first);
        // Takes "unused" off the list without saving. Its link is still in the table, but for an
        // entry in memory the list counts and not the table.
        edited->getTags()->removeLast();
        KvJournal *withMemoryTag = cache->getJournal(third);
        KvTag *memoryTag = withMemoryTag->getTags()->first();
        const int unusedId = cache->getTag(QStringLiteral("unused"))->getId();

        QVERIFY(cache->utilCleanupTags());
        KvTag *sharedNow = cache->getTag(QStringLiteral("shared"));
        QCOMPARE(sharedNow->getJournalCount(), 3);
        QCOMPARE(sharedNow->getTodoCount(), 1);
        QCOMPARE(memoryTag->getJournalCount(), 1);
        // Gone for the look-up by id and by text, and from the table.
        QCOMPARE(cache->getTag(unusedId), nullptr);
        QCOMPARE(cache->getTag(QStringLiteral("unused")), nullptr);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM tag WHERE tag_id = %1").arg(unusedId)), 0);
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT tag_jnl_count || '/' || tag_todo_count FROM tag "
                                                   "WHERE tag_content = 'shared'"))
                     .toString(),
                 QStringLiteral("3/1"));
        // A tag that nothing uses any more goes at the next clean-up; its object stays readable.
        withMemoryTag->getTags()->clear();
        // Saved this time, so the list in memory and the stored links agree that the tag is
        // unused.
        QVERIFY(cache->saveJournalToDB(withMemoryTag));
        QVERIFY(cache->utilCleanupTags());
        QCOMPARE(cache->getTag(QStringLiteral("memory")), nullptr);
        QCOMPARE(memoryTag->getText(), QStringLiteral("memory"));
    }

    void failedCleanupKeepsCountsAndTags()
    {
        FreshCache cache;
        // A tag without links, which the clean-up will want to delete. The trigger below refuses
        // that, and so the whole clean-up fails.
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO tag (tag_id, tag_content) VALUES (7, 'stale')")));
        saveEntry(5, {}, {newTag(QStringLiteral("a"))});
        QVERIFY(FreshCache::exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE DELETE ON tag BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        KvTag *a = cache->getTag(QStringLiteral("a"));
        // A wrong count on purpose: the clean-up would set it to 1, as one entry has the tag.
        // Since it fails, 5 must remain, and both tags stay cached and stored.
        a->setJournalCount(5);
        QVERIFY(!cache->utilCleanupTags());
        QCOMPARE(a->getJournalCount(), 5);
        QVERIFY(cache->getTag(7));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM tag")), 2);
    }

    void unreadableLinksDeleteNoTag()
    {
        FreshCache cache;
        saveEntry(5, {}, {newTag(QStringLiteral("kept"))});
        // Starts with no entry loaded, so the clean-up depends on the stored links and can't use a
        // tag list in memory.
        cache.reopen();
        // The links cannot be read: no tag may count as unused.
        QVERIFY(FreshCache::exec(QStringLiteral("ALTER TABLE jnl2tag RENAME TO jnl2tag_away")));
        QVERIFY(!cache->utilCleanupTags());
        QVERIFY(cache->getTag(QStringLiteral("kept")));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM tag")), 1);
    }
};

MERIDANE_TEST_MAIN(TestClassification)
#include "tst_classification.moc"
