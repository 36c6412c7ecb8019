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
#include "model/kvprompt.h"
#include "model/rcmeta.h"
#include "model/rctemplate.h"
#include "model/rctemplateinstance.h"
#include "model/rcvalue.h"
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

    // The Big Day settings read while the database was held were not shown:
    // a save of what the dialog then showed (its defaults) is refused,
    // saying why, and the stored settings stay, until they have been read.
    void bigDaySettingsOutliveAFailedRead()
    {
        QVERIFY(gpBuf->saveBigdayInfo(true, QDate(2030, 5, 6), QStringLiteral("Launch"), QStringLiteral("a.png")));
        m_cache->reopen();
        waitBriefly();
        QDate date(2000, 1, 1);
        QString phrase;
        QString image;
        {
            ExclusiveLock lock(m_cache->path());
            QVERIFY(lock.isHeld());
            QVERIFY(!gpBuf->getBigdayInfo(&date, &phrase, &image));
        }
        QCOMPARE(date, QDate(2000, 1, 1));
        QVERIFY(phrase.isEmpty());
        QVERIFY(!gpBuf->saveBigdayInfo(false, date, phrase, image));
        QVERIFY2(gpBuf->lastError().contains(QLatin1String("could not be read")), qPrintable(gpBuf->lastError()));
        const QString stored = QStringLiteral("SELECT group_concat(value, '|') FROM (SELECT value FROM startup "
                                              "WHERE field LIKE 'bigday%' ORDER BY field)");
        QCOMPARE(FreshCache::scalar(stored).toString(), QStringLiteral("2030-05-06|on|a.png|Launch"));

        QVERIFY(gpBuf->getBigdayInfo(&date, &phrase, &image)); // read again, and found
        QCOMPARE(date, QDate(2030, 5, 6));
        QCOMPARE(phrase, QStringLiteral("Launch"));
        QVERIFY(gpBuf->saveBigdayInfo(false, date, phrase, image));
        QCOMPARE(FreshCache::scalar(stored).toString(), QStringLiteral("2030-05-06|off|a.png|Launch"));
    }

    // A prompt's or a bookmark's list that could not be read was shown
    // empty, so the list a window hands back says nothing of the stored
    // links: its save is refused, saying why, and keeps them, until the list
    // has been read. Then the list is saved as given.
    void listSavesAfterAFailedReadKeepTheStoredLinks_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("links");
        QTest::newRow("prompt categories") << "prompt categories" << "prompt2cat WHERE prompt_id = 1";
        QTest::newRow("prompt bookmarks") << "prompt bookmarks" << "prompt2bookmark WHERE prompt_id = 1";
        QTest::newRow("bookmark categories") << "bookmark categories" << "bookmark2cat";
    }

    void listSavesAfterAFailedReadKeepTheStoredLinks()
    {
        QFETCH(QString, list);
        QFETCH(QString, links);
        const int bookmark = gpBuf->createBookmark(QStringLiteral("stored-bookmark"), QString(),
                                                   QStringLiteral("https://example.org/"), false,
                                                   gpBuf->getStartupBookmarkLibrary(), -1);
        QVERIFY(bookmark > 0);
        const QList<KvCategory *> three{gpBuf->getCategory(3)};
        const QList<KvBookmark *> marked{gpBuf->getBookmark(bookmark)};
        QVERIFY(gpBuf->savePromptCategories(1, &three));
        QVERIFY(gpBuf->savePromptBookmarks(1, &marked));
        QVERIFY(gpBuf->saveBookmarkCategories(bookmark, &three));
        const QString linkCount = QStringLiteral("SELECT COUNT(*) FROM ") + links;
        QCOMPARE(FreshCache::count(linkCount), 1);

        m_cache->reopen();
        waitBriefly();
        KvPrompt *prompt = gpBuf->getPrompt(1);
        KvBookmark *shown = gpBuf->getBookmark(bookmark);
        QVERIFY(prompt && shown);
        gpBuf->getAllCategories();
        // The list as the prompt or bookmark window shows it.
        const auto listed = [&] {
            if (list == QLatin1String("prompt categories"))
                return prompt->getCategories()->size();
            if (list == QLatin1String("prompt bookmarks"))
                return prompt->getBookmarks()->size();
            return shown->getCategories()->size();
        };
        const QList<KvCategory *> noCategories;
        const QList<KvBookmark *> noBookmarks;
        const auto save = [&] {
            if (list == QLatin1String("prompt categories"))
                return gpBuf->savePromptCategories(1, &noCategories);
            if (list == QLatin1String("prompt bookmarks"))
                return gpBuf->savePromptBookmarks(1, &noBookmarks);
            return gpBuf->saveBookmarkCategories(bookmark, &noCategories);
        };
        {
            ExclusiveLock lock(m_cache->path());
            QVERIFY(lock.isHeld());
            QCOMPARE(listed(), 0);
        }
        QVERIFY(!save());
        QVERIFY2(gpBuf->lastError().contains(QLatin1String("could not be read")), qPrintable(gpBuf->lastError()));
        QCOMPARE(FreshCache::count(linkCount), 1);

        QCOMPARE(listed(), 1); // read again, and found
        QVERIFY(save());
        QCOMPARE(FreshCache::count(linkCount), 0);
        QCOMPARE(listed(), 0);
    }

    // A record's values or a template's fields that could not be read are
    // read again when next asked for, never taken for none; meanwhile a save
    // of the record or template is refused, saying why, and stores nothing.
    void recordValuesAndTemplateFieldsAreReadAgain_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("record values") << "values";
        QTest::newRow("template fields") << "fields";
    }

    void recordValuesAndTemplateFieldsAreReadAgain()
    {
        QFETCH(QString, list);
        auto *made = new RcTemplate(-1, QStringLiteral("Day"), QString(), QString(), false);
        made->addComponentAssociation(
            new RcMetaString(made->getNextNewComponentId(), QStringLiteral("Note"), QString(), 1, false));
        QCOMPARE(gpBuf->saveRcTemplate(made), 1);
        RcTemplateInstance *first = gpBuf->createTemplateInstance(made->getId());
        QVERIFY(first);
        first->getStringValues()->at(0)->setStringValue(QStringLiteral("stored note"));
        QCOMPARE(gpBuf->saveRcTemplateInstance(first), 1);
        const int templateId = made->getId();
        const int recordId = first->getId();

        m_cache->reopen();
        waitBriefly();
        RcTemplate *tmpl = gpBuf->getRecordTemplate(templateId);
        RcTemplateInstance *record = gpBuf->getRecordTemplateInstance(recordId);
        QVERIFY(tmpl && record);
        const bool values = list == QLatin1String("values");
        const auto listed = [&] {
            return values ? record->getStringValues()->size() : tmpl->getStringComponentList()->size();
        };
        {
            ExclusiveLock lock(m_cache->path());
            QVERIFY(lock.isHeld());
            QCOMPARE(listed(), 0);
        }
        const QString stored = QStringLiteral("SELECT notes || '|' || (SELECT group_concat(mt_name) FROM "
                                              "rctemplate) FROM rctemplate_instance WHERE tiid = %1")
                                   .arg(recordId);
        const QString before = FreshCache::scalar(stored).toString();
        record->setNotes(QStringLiteral("changed"));
        tmpl->setName(QStringLiteral("changed"));
        QCOMPARE(values ? gpBuf->saveRcTemplateInstance(record) : gpBuf->saveRcTemplate(tmpl), 0);
        QVERIFY2(gpBuf->lastError().contains(QLatin1String("could not be read")), qPrintable(gpBuf->lastError()));
        QCOMPARE(FreshCache::scalar(stored).toString(), before);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM rctemplate_instance")), 1);

        QCOMPARE(listed(), 1); // read again, and found
        if (values)
            QCOMPARE(record->getStringValues()->at(0)->getStringValue(), QStringLiteral("stored note"));
        else
            QCOMPARE(tmpl->getStringComponentList()->at(0)->getLabel(), QStringLiteral("Note"));
        QCOMPARE(values ? gpBuf->saveRcTemplateInstance(record) : gpBuf->saveRcTemplate(tmpl), 1);
        QVERIFY(gpBuf->createTemplateInstance(templateId));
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
