// Reads that fail while another connection holds the journal database: a
// failed read is never taken for an empty value, so that nothing stored is
// replaced by what the read could not see; and a refused save says why, in
// the database's own words.
#include "freshcache.h"
#include "testdatabases.h"
#include "testmain.h"

#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvjournal.h"
#include "model/kvtag.h"
#include "model/kvtodo.h"
#include "storage/kvdbbuffer.h"
#include "storage/sqlconnection.h"


namespace {

using TestDatabases::ExclusiveLock;

// The program's connection waits only briefly for the lock here.
void waitBriefly()
{
    QVERIFY(TestDatabases::waitBrieflyForLocks());
}

// One part of an entry as text, read through the entry's getter.
QString partOf(KvJournal *entry, const QString &part)
{
    if (part == QLatin1String("pages"))
        return entry->getPageContent(1);
    if (part == QLatin1String("prompt"))
        return entry->getPrompt();
    if (part == QLatin1String("summary"))
        return entry->getSummary();
    QStringList names;
    if (part == QLatin1String("tags")) {
        for (const KvTag *tag : *entry->getTags())
            names << tag->getText();
    } else if (part == QLatin1String("categories")) {
        for (const KvCategory *category : *entry->getCategories())
            names << category->getName();
    } else {
        for (const KvBookmark *bookmark : *entry->getBookmarks())
            names << bookmark->getName();
    }
    return names.join(QLatin1Char(','));
}

} // namespace

class TestFailedReads : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshCache> m_cache;

    // An entry with a stored value in every lazily read part; returns its id.
    int storedEntry()
    {
        KvJournal *entry = gpBuf->createJournalEntry();
        entry->setTitle(QStringLiteral("Stored"));
        entry->setPrompt(QStringLiteral("Stored prompt"));
        entry->setSummary(QStringLiteral("Stored summary"));
        entry->setPage(0, QStringLiteral("one"), QString(), QStringLiteral("<p>page one</p>"));
        entry->addPage(QStringLiteral("two"), QString());
        entry->setPage(1, QStringLiteral("two"), QString(), QStringLiteral("<p>page two</p>"));
        auto *tag = new KvTag;
        tag->setText(QStringLiteral("stored-tag"));
        QList<KvTag *> tags{tag};
        entry->getTags();
        entry->setTags(&tags);
        entry->getCategories();
        entry->addCategoryAssociation(gpBuf->getCategory(3));
        const int bookmark = gpBuf->createBookmark(QStringLiteral("stored-bookmark"), QString(),
                                                   QStringLiteral("https://example.org/"), false,
                                                   gpBuf->getStartupBookmarkLibrary(), -1);
        entry->getBookmarks();
        entry->addBookmarkAssociation(bookmark);
        return gpBuf->saveJournalToDB(entry) ? entry->getId() : -1;
    }

private Q_SLOTS:
    void init()
    {
        m_cache = std::make_unique<FreshCache>();
        QVERIFY(m_cache->isReady());
    }

    void cleanup() { m_cache.reset(); }

    void failedReadIsNotTakenForEmpty_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("stored");
        QTest::newRow("pages") << "pages" << "<p>page two</p>";
        QTest::newRow("prompt") << "prompt" << "Stored prompt";
        QTest::newRow("tags") << "tags" << "stored-tag";
        QTest::newRow("categories") << "categories" << QString(); // the name of category 3
        QTest::newRow("summary") << "summary" << "Stored summary";
        QTest::newRow("bookmarks") << "bookmarks" << "stored-bookmark";
    }

    void failedReadIsNotTakenForEmpty()
    {
        QFETCH(QString, part);
        QFETCH(QString, stored);
        if (stored.isEmpty())
            stored = gpBuf->getCategory(3)->getName();
        const int id = storedEntry();
        QVERIFY(id > 0);
        m_cache->reopen();
        waitBriefly();
        // The row as the entry list read it (a summary only the whole journal's read leaves out).
        KvJournal *entry =
            part == QLatin1String("summary") ? gpBuf->getAllJournals().value(id) : gpBuf->findJournal(id);

        ExclusiveLock lock(m_cache->path());
        QVERIFY(lock.isHeld());
        partOf(entry, part);
        QCOMPARE(entry->unreadValues(), QStringList{part});

        // A save now would store what the read could not see.
        QVERIFY(!gpBuf->saveJournalToDB(entry));
        QVERIFY2(gpBuf->lastError().contains(QLatin1String("could not be read")), qPrintable(gpBuf->lastError()));
        lock.release();
        QVERIFY(!gpBuf->saveJournalToDB(entry)); // not until the part has been read
        QCOMPARE(partOf(entry, part), stored);   // read again, and found
        QCOMPARE(entry->unreadValues(), QStringList());
        QVERIFY(gpBuf->saveJournalToDB(entry));

        m_cache->reopen();
        QCOMPARE(partOf(gpBuf->getJournal(id), part), stored);
    }

    // The entry list read while the database was held is read again, not
    // kept as an empty journal.
    void failedWholeReadIsReadAgain()
    {
        const int id = storedEntry();
        m_cache->reopen();
        waitBriefly();
        {
            ExclusiveLock lock(m_cache->path());
            QVERIFY(lock.isHeld());
            QVERIFY(!gpBuf->getAllJournals().contains(id));
        }
        QVERIFY(gpBuf->getAllJournals().contains(id));
    }

    void toDoKeepsItsStoredTags()
    {
        auto *tag = new KvTag;
        tag->setText(QStringLiteral("todo-tag"));
        QVERIFY(gpBuf->saveTag(tag, TT_TODO) > 0);
        KvTodo *todo = gpBuf->createTodo();
        todo->getTags();
        todo->addTagAssociation(tag->getId());
        QVERIFY(gpBuf->saveTodo(todo));
        const int id = todo->getId();
        m_cache->reopen();
        waitBriefly();
        todo = gpBuf->getTodoItem(id);
        {
            ExclusiveLock lock(m_cache->path());
            QVERIFY(todo->getTags()->isEmpty());
            QCOMPARE(todo->unreadValues(), QStringList{QStringLiteral("tags")});
        }
        QVERIFY(!gpBuf->saveTodo(todo));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM todo2tag WHERE todo_id = %1").arg(id)), 1);
        QCOMPARE(todo->getTags()->size(), 1);
        QVERIFY(gpBuf->saveTodo(todo));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM todo2tag WHERE todo_id = %1").arg(id)), 1);
    }

    void toDoListsOutliveAFailedReadOfAll_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("table");
        QTest::newRow("tags") << QStringLiteral("tags") << QStringLiteral("todo2tag");
        QTest::newRow("categories") << QStringLiteral("categories") << QStringLiteral("todo2cat");
    }

    // The to-do list reads every to-do's tags and categories at once. When
    // that read fails, no to-do takes what it saw for its stored list: each
    // reads its own when asked, and a save keeps the stored links.
    void toDoListsOutliveAFailedReadOfAll()
    {
        QFETCH(QString, list);
        QFETCH(QString, table);
        auto *tag = new KvTag;
        tag->setText(QStringLiteral("todo-tag"));
        QVERIFY(gpBuf->saveTag(tag, TT_TODO) > 0);
        KvTodo *todo = gpBuf->createTodo();
        todo->getTags();
        todo->addTagAssociation(tag->getId());
        todo->getCats();
        todo->addCategoryAssociation(3);
        QVERIFY(gpBuf->saveTodo(todo));
        const int id = todo->getId();
        m_cache->reopen();
        waitBriefly();
        todo = gpBuf->getTodoItem(id);
        gpBuf->getAllTags();
        gpBuf->getAllCategories();
        {
            ExclusiveLock lock(m_cache->path());
            QVERIFY(lock.isHeld());
            if (list == QLatin1String("tags"))
                gpBuf->fillTagsForAllTodos();
            else
                gpBuf->fillCategoriesForAllTodos();
        }
        QVERIFY(gpBuf->saveTodo(todo));
        const QString links = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE todo_id = %2").arg(table).arg(id);
        QCOMPARE(FreshCache::count(links), 1);
        QCOMPARE(list == QLatin1String("tags") ? todo->getTags()->size() : todo->getCats()->size(), 1);
    }

    // The informative text of a refused save: the database's words.
    void refusedSaveSaysWhy_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("words");
        QTest::newRow("locked") << "locked" << "database is locked";
        QTest::newRow("disk full") << "full" << "database or disk is full";
        QTest::newRow("read-only file") << "readonly" << "attempt to write a readonly database";
    }

    void refusedSaveSaysWhy()
    {
        QFETCH(QString, cause);
        QFETCH(QString, words);
        std::unique_ptr<ExclusiveLock> lock;
        KvDbBuffer *const fresh = gpBuf;
        std::unique_ptr<KvDbBuffer> readOnly;
        if (cause == QLatin1String("locked")) {
            waitBriefly();
            lock = std::make_unique<ExclusiveLock>(m_cache->path());
        } else if (cause == QLatin1String("full")) {
            const int pages = FreshCache::count(QStringLiteral("PRAGMA page_count"));
            QVERIFY(FreshCache::exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages)));
        } else {
            QVERIFY(SqlConnection::open(QString(), m_cache->path(), SqlConnection::Mode::ReadOnly).isOpen());
            readOnly = std::make_unique<KvDbBuffer>();
            gpBuf = readOnly.get();
        }
        KvJournal *entry = gpBuf->createJournalEntry();
        entry->setPage(0, QStringLiteral("one"), QString(), QString(100000, QLatin1Char('x')));
        QVERIFY(!gpBuf->saveJournalToDB(entry));
        const QString why = gpBuf->lastError();
        delete entry;
        gpBuf = fresh;
        QVERIFY2(why.contains(words), qPrintable(why));
    }
};

MERIDANE_TEST_MAIN(TestFailedReads)
#include "tst_failedreads.moc"
