// Journal entries through the cache: saving, reading back in a fresh cache,
// the stored notation, the id rule, links, deletes and text search.
#include "freshcache.h"
#include "fixedclock.h"
#include "testmain.h"

#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvjournal.h"
#include "model/kvtag.h"
#include "model/kvtypejournal.h"
#include "storage/journalexportsource.h"
#include "storage/kvdbbuffer.h"
#include "storage/pagespread.h"
#include "storage/storedpagesearch.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

struct EntryFields
{
    QString title;
    QString summary;
    QString prompt;
    QString tag;
    QString page;
};

// A new entry with two pages, one tag, a category and the given texts.
KvJournal *newEntry(const EntryFields &f)
{
    KvJournal *entry = gpBuf->createJournalEntry();
    entry->setTitle(f.title);
    entry->setSummary(f.summary);
    entry->setPrompt(f.prompt);
    entry->setPage(0, f.title, f.summary, f.page);
    entry->addPage(QStringLiteral("second"), QStringLiteral("desc 2"));
    entry->setPage(1, QStringLiteral("second"), QStringLiteral("desc 2"), QStringLiteral("<p>two</p>"));
    auto *tag = new KvTag;
    tag->setText(f.tag);
    QList<KvTag *> tags{tag};
    entry->getTags();
    entry->setTags(&tags);
    entry->getCategories();
    entry->addCategoryAssociation(gpBuf->getCategory(3));
    return entry;
}

int rows(const QString &table, int entryId)
{
    return FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE jnl_id = %2").arg(table).arg(entryId));
}

// Everything an entry holds, as text, for comparing one read with another.
QString describe(KvJournal *entry)
{
    QStringList fields{QString::number(entry->getId()),
                       entry->getTitle(),
                       entry->getDate(),
                       entry->getSummary(),
                       QString::number(entry->getSummaryType()),
                       QString::number(entry->getFavorite()),
                       QString::number(entry->getIdType()),
                       entry->getTypeName(),
                       QString::number(entry->getIdSubtype()),
                       entry->getSubtypeName(),
                       entry->getPrompt()};
    entry->getPageContent(0);
    fields << QString::number(entry->getPageCount());
    for (int i = 0; i < entry->getPageCount(); ++i)
        fields << entry->getPageTitle(i) << entry->getPageDescription(i) << entry->getPageContent(i);
    for (const KvTag *tag : *entry->getTags())
        fields << QStringLiteral("tag ") + tag->getText();
    for (KvCategory *category : *entry->getCategories())
        fields << QStringLiteral("category ") + category->getFullString();
    for (const KvBookmark *bookmark : *entry->getBookmarks())
        fields << QStringLiteral("bookmark ") + bookmark->getName() + bookmark->getUrl();
    return fields.join(QLatin1Char('|'));
}

// An entry as a journal from elsewhere may hold it: page "P1" stored first
// with the first page order, "P2" next with the second, and so on; each
// page's content names it between double quotes.
int storeFromElsewhere(const QList<int> &orders)
{
    const int id = FreshCache::scalar(QStringLiteral("SELECT IFNULL(MAX(jnl_id), 0) + 1 FROM jnls")).toInt();
    if (!FreshCache::exec(QStringLiteral("INSERT INTO jnls (jnl_id, jnl_title, jnl_summary, jnl_summary_type, "
                                         "jnl_date, type_id, favorite) VALUES (%1, 'From elsewhere', '', "
                                         "'JST_CUSTOM', '2024-01-02 03:04:05', 5, 0)")
                              .arg(id)))
        return -1;
    for (int i = 0; i < orders.size(); ++i) {
        if (!FreshCache::exec(QStringLiteral("INSERT INTO jnl2page (jnl_id, page_title, page_description, "
                                             "page_content, page_order) VALUES (%1, 'P%2', 'about P%2', "
                                             "'<p>&quot;P%2&quot;</p>', %3)")
                                  .arg(id)
                                  .arg(i + 1)
                                  .arg(orders.at(i))))
            return -1;
    }
    return id;
}

// The pages of the entry as "title|description|content", shown then held.
QStringList readPages(KvJournal *entry)
{
    QStringList pages;
    entry->getPageContent(0);
    for (int i = 0; i < entry->getPageCount(); ++i)
        pages << entry->getPageTitle(i) + u'|' + entry->getPageDescription(i) + u'|' + entry->getPageContent(i);
    for (const KvJournal::Page &page : entry->getHeldPages())
        pages << page.title + u'|' + page.description + u'|' + page.content;
    return pages;
}

// The pages an export of the entry writes, as readPages gives them.
QStringList exportedPages(int id)
{
    JournalExportSource source(*gpBuf, {id});
    JournalExportEntry exported;
    QStringList pages;
    if (source.next(&exported)) {
        for (const JournalExportEntry::Page &page : std::as_const(exported.pages))
            pages << page.title + u'|' + page.description + u'|' + page.content;
    }
    return pages;
}

// The stored page rows of the entry by page order, as "order|title|content".
QStringList storedPageRows(int id)
{
    QStringList rows;
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT page_order, page_title, page_content FROM jnl2page WHERE jnl_id = ? "
                             "ORDER BY page_order, rowid"));
    q.addBindValue(id);
    q.exec();
    while (q.next())
        rows << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString();
    return rows;
}

const QStringList kEntryTables{QStringLiteral("jnls"),        QStringLiteral("jnl2cat"),    QStringLiteral("jnl2tag"),
                               QStringLiteral("jnl2summary"), QStringLiteral("jnl2prompt"), QStringLiteral("jnl2page"),
                               QStringLiteral("jnl2bookmark")};

} // namespace

class TestJournalEntries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textsReadBackExactly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringLiteral("A quiet morning");
        QTest::newRow("double quotes") << QStringLiteral("She said \"yes\"");
        QTest::newRow("single quote") << QStringLiteral("It's Tom's");
        QTest::newRow("literal &quot;") << QStringLiteral("<a title=\"x &quot;y&quot;\">&quot;</a>");
        QTest::newRow("column name") << QStringLiteral("cat_id");
        QTest::newRow("quoted column name") << QStringLiteral("\"jnl_title\"");
        QTest::newRow("statement text") << QStringLiteral("'); DROP TABLE jnls; --");
        QTest::newRow("entities and unicode") << QStringLiteral("a &amp; b &#38; Grüße ✓\nline two");
        QTest::newRow("literal &#34;") << QStringLiteral("Summary: &#34;x&#34;");
        QTest::newRow("every quote escape") << QStringLiteral("\"&quot;&#34;&#034;&#x22;\"");
    }
    void textsReadBackExactly()
    {
        QFETCH(QString, text);
        FreshCache cache;
        QVERIFY(cache.isReady());
        const QString prompt = QStringLiteral("  ") + text + QStringLiteral(" \n");
        KvJournal *entry = newEntry({text, text, prompt, text, text});
        QVERIFY(cache->saveJournalToDB(entry));
        const int id = entry->getId();

        cache.reopen();
        KvJournal *read = cache->getJournal(id);
        QVERIFY(read);
        QCOMPARE(read->getTitle(), text);
        QCOMPARE(read->getSummary(), text);
        QCOMPARE(read->getPrompt(), text.trimmed());
        QCOMPARE(read->getPageContent(0), text);
        QCOMPARE(read->getPageTitle(0), text);
        QCOMPARE(read->getPageDescription(0), text);
        QCOMPARE(read->getPageCount(), 2);
        QCOMPARE(read->getTags()->size(), 1);
        QCOMPARE(read->getTags()->first()->getText(), text);
        QCOMPARE(cache->getTag(text), read->getTags()->first());
        QCOMPARE(read->getCategoryString(), QStringLiteral("Work"));
    }

    void wholeJournalRoundTrip()
    {
        FreshCache cache;
        KvTypeJournal *type = cache->createJournalType(QStringLiteral("Projects \"A\""), QString(), QString(), 0);
        KvTypeJournal *subtype =
            cache->createJournalType(QStringLiteral("Sub 'B'"), QString(), QString(), type->getId());
        KvCategory *deep = cache->createCategoriesFromFullCat(QStringLiteral("Work::Team::\"Core\""));
        QMap<int, QString> written;
        for (int n = 0; n < 12; ++n) {
            KvJournal *entry = cache->createJournalEntry();
            entry->setTitle(
                QStringLiteral("Entry %1 \"%2\"").arg(n).arg(n % 3 ? QStringLiteral("x") : QStringLiteral("'")));
            entry->setDate(QDateTime(QDate(2001 + n, 1 + n, 1 + 2 * n), QTime(n, 2 * n, 3 * n))
                               .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
            entry->setSummary(n % 2 ? QStringLiteral("a \"summary\" &quot;%1").arg(n) : QString());
            entry->setSummaryType(JournalSummaryType(n % 3));
            entry->setFavorite(n % 4 == 0);
            entry->setPrompt(n % 5 ? QStringLiteral("What about %1?").arg(n) : QString());
            entry->setJournalSubtypeId(n % 2 ? subtype->getId() : 6 + n % 3);
            entry->setJournalTypeId(n % 2 ? type->getId() : 1);
            for (int p = 0; p < 1 + n % KvJournal::kMaxPages; ++p) {
                const int index = p == 0 ? 0 : entry->addPage(QString(), QString());
                entry->setPage(index, QStringLiteral("Page %1").arg(p), QStringLiteral("d\"%1\"").arg(p),
                               QStringLiteral("<p class=\"c%1\">%2 &quot;</p>").arg(p).arg(n));
            }
            entry->getTags();
            entry->getCategories();
            entry->getBookmarks();
            for (int t = 0; t <= n % 3; ++t) {
                KvTag *tag = cache->getTag(QStringLiteral("tag %1").arg(t));
                if (!tag) {
                    tag = new KvTag;
                    tag->setText(QStringLiteral("tag %1").arg(t));
                }
                entry->getTags()->append(tag);
            }
            entry->addCategoryAssociation(n % 2 ? deep : cache->getCategory(1 + n % 8));
            if (n % 3 == 0)
                entry->addBookmarkAssociation(new KvBookmark(0, QStringLiteral("B%1").arg(n), QString(),
                                                             QStringLiteral("http://example.org/%1?a=1&b=\"2\"").arg(n),
                                                             false));
            QVERIFY(cache->saveJournalToDB(entry));
            written.insert(entry->getId(), describe(entry));
        }

        cache.reopen();
        const QMap<int, KvJournal *> &read = cache->getAllJournals();
        QCOMPARE(read.keys(), written.keys());
        for (auto it = read.cbegin(); it != read.cend(); ++it)
            QCOMPARE(describe(it.value()), written.value(it.key()));
        cache.reopen();
        for (auto it = written.cbegin(); it != written.cend(); ++it)
            QCOMPARE(describe(cache->getJournal(it.key())), it.value());
    }

    void storedNotation()
    {
        FreshCache cache;
        FixedClock clock(QDateTime(QDate(2024, 2, 29), QTime(7, 5, 9)));
        KvJournal *entry = newEntry({QStringLiteral("T \"1\""), QStringLiteral("say \"hi\" &quot;"),
                                     QStringLiteral("  why?  "), QStringLiteral("tag"), QStringLiteral("<b>\"</b>")});
        entry->setSummaryType(JST_CUSTOM);
        entry->setFavorite(true);
        QVERIFY(cache->saveJournalToDB(entry));
        const QString where = QStringLiteral(" FROM jnls WHERE jnl_id = %1").arg(entry->getId());
        QCOMPARE(FreshCache::scalar("SELECT jnl_title" + where).toString(), QStringLiteral("T \"1\""));
        QCOMPARE(FreshCache::scalar("SELECT jnl_summary" + where).toString(),
                 QStringLiteral("say &quot;hi&quot; &#34;"));
        QCOMPARE(FreshCache::scalar("SELECT jnl_summary_type" + where).toString(), QStringLiteral("JST_CUSTOM"));
        QCOMPARE(FreshCache::scalar("SELECT jnl_date" + where).toString(), QStringLiteral("2024-02-29 07:05:09"));
        QCOMPARE(FreshCache::scalar("SELECT type_id" + where).toInt(), 5);
        QCOMPARE(FreshCache::scalar("SELECT favorite" + where).toInt(), 1);
        QCOMPARE(
            FreshCache::scalar(QStringLiteral("SELECT page_content FROM jnl2page WHERE page_order = 0")).toString(),
            QStringLiteral("<b>&quot;</b>"));
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT group_concat(page_order) FROM jnl2page")).toString(),
                 QStringLiteral("0,1"));
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT jnl_prompt FROM jnl2prompt")).toString(),
                 QStringLiteral("why?"));
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT typeof(jnl_id) FROM jnl2prompt")).toString(),
                 QStringLiteral("integer"));
    }

    // A summary mode stored as a text that names none of the three (another
    // program's, a newer version's, an empty one) reads as the first words
    // and goes back as it was stored: the editor hands back the mode it
    // shows at every save. A mode the writer chooses is stored as chosen.
    void aSummaryModeItCannotReadIsSavedAsStored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("another mode") << "JST_WORDS";
        QTest::newRow("lower case") << "jst_custom";
        QTest::newRow("empty") << "";
    }

    void aSummaryModeItCannotReadIsSavedAsStored()
    {
        QFETCH(QString, stored);
        FreshCache cache;
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO jnls (jnl_id, jnl_title, jnl_summary, jnl_summary_type, "
                                                "jnl_date, type_id, favorite) VALUES (1, 'Kept', 's', '%1', "
                                                "'2011-03-08 10:00:00', 5, 0)")
                                     .arg(stored)));
        const QString type = QStringLiteral("SELECT jnl_summary_type FROM jnls WHERE jnl_id = 1");
        for (bool wholeJournal : {false, true}) {
            cache.reopen();
            KvJournal *entry = wholeJournal ? cache->getAllJournals().value(1) : cache->getJournal(1);
            QVERIFY(entry);
            QCOMPARE(entry->getSummaryType(), JST_FIRST);
            entry->setSummaryType(entry->getSummaryType()); // as the editor's save does
            entry->setTitle(QStringLiteral("Renamed"));
            QVERIFY(cache->saveJournalToDB(entry));
            QCOMPARE(FreshCache::scalar(type).toString(), stored);
        }
        KvJournal *entry = cache->getJournal(1);
        entry->setSummaryType(JST_PROMPT);
        QVERIFY(cache->saveJournalToDB(entry));
        QCOMPARE(FreshCache::scalar(type).toString(), QStringLiteral("JST_PROMPT"));
        entry->setSummaryType(JST_FIRST);
        QVERIFY(cache->saveJournalToDB(entry));
        QCOMPARE(FreshCache::scalar(type).toString(), QStringLiteral("JST_FIRST"));
    }

    void idRule()
    {
        FreshCache cache;
        // A row that was stored when the database was opened gives its key
        // away no more than one made since.
        const int largest = FreshCache::count(QStringLiteral("SELECT MAX(cat_id) FROM cats"));
        QVERIFY(largest > 0);
        QVERIFY(cache->deleteCategory(largest));
        QVERIFY(cache->createCategory(0, QStringLiteral("Newer"), QString(), QString()) > largest);

        KvJournal *first = cache->createJournalEntry();
        QVERIFY(cache->saveJournalToDB(first));
        QCOMPARE(first->getId(), 1);
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO jnls (jnl_id, jnl_title) VALUES (41, 'x')")));
        KvJournal *next = cache->createJournalEntry();
        QVERIFY(cache->saveJournalToDB(next));
        QCOMPARE(next->getId(), 42);
        // A deleted entry's id is not handed out again in the same run: a
        // window that still holds it must not find a newer entry under it.
        QVERIFY(cache->deleteJournalEntry(42));
        KvJournal *again = cache->createJournalEntry();
        QVERIFY(cache->saveJournalToDB(again));
        QCOMPARE(again->getId(), 43);
        QVERIFY(cache->deleteJournalEntry(43));
        // The next run starts from the largest stored id again.
        cache.reopen();
        KvJournal *nextRun = cache->createJournalEntry();
        QVERIFY(cache->saveJournalToDB(nextRun));
        QCOMPARE(nextRun->getId(), 42);
    }

    void resaveReplacesPagesAndLinks()
    {
        FreshCache cache;
        KvJournal *entry = newEntry({QStringLiteral("t"), {}, {}, QStringLiteral("one"), QStringLiteral("p")});
        entry->addPage(QStringLiteral("third"), QString());
        QVERIFY(cache->saveJournalToDB(entry));
        const int id = entry->getId();
        QCOMPARE(rows(QStringLiteral("jnl2page"), id), 3);

        entry->deletePage(1);
        entry->getCategories()->clear();
        QVERIFY(cache->saveJournalToDB(entry));
        QVERIFY(cache->saveJournalToDB(entry));
        QCOMPARE(rows(QStringLiteral("jnl2page"), id), 2);
        QCOMPARE(rows(QStringLiteral("jnl2cat"), id), 0);
        QCOMPARE(rows(QStringLiteral("jnl2tag"), id), 1);
        QCOMPARE(rows(QStringLiteral("jnl2prompt"), id), 1);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM tag WHERE tag_content = 'one'")), 1);
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT page_title FROM jnl2page WHERE page_order = 1")).toString(),
                 QStringLiteral("third"));
    }

    // An entry as the whole journal's read gives it (without its pages,
    // prompt, lists and summary) keeps them all through a save.
    void linksNeverLoadedSurviveASave()
    {
        FreshCache cache;
        KvJournal *entry = newEntry(
            {QStringLiteral("t"), QStringLiteral("the summary"), QStringLiteral("prompt"), QStringLiteral("tag"), {}});
        QVERIFY(cache->saveJournalToDB(entry));
        const int id = entry->getId();
        cache.reopen();
        KvJournal *read = cache->getAllJournals().value(id);
        QVERIFY(read);
        read->setTitle(QStringLiteral("renamed"));
        QVERIFY(cache->saveJournalToDB(read));
        for (const QString &table :
             {QStringLiteral("jnl2cat"), QStringLiteral("jnl2tag"), QStringLiteral("jnl2prompt")})
            QCOMPARE(rows(table, id), 1);
        QCOMPARE(rows(QStringLiteral("jnl2page"), id), 2);
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT jnl_prompt FROM jnl2prompt")).toString(),
                 QStringLiteral("prompt"));
        cache.reopen();
        QCOMPARE(cache->getAllJournals().value(id)->getSummary(), QStringLiteral("the summary"));
    }

    void newTagIsCreatedOnceAndCached()
    {
        FreshCache cache;
        KvJournal *entry = newEntry({QStringLiteral("t"), {}, {}, QStringLiteral("fresh"), {}});
        KvTag *tag = entry->getTags()->first();
        QVERIFY(cache->saveJournalToDB(entry));
        QVERIFY(tag->getId() >= 1);
        QCOMPARE(tag->getJournalCount(), 1);
        QCOMPARE(tag->getTodoCount(), 0);
        QCOMPARE(cache->getTag(tag->getId()), tag);
        QCOMPARE(cache->getTag(QStringLiteral("fresh")), tag);
        QCOMPARE(cache->getTagTextMap().value(QStringLiteral("fresh")), tag);
        QVERIFY(cache->saveJournalToDB(entry));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM tag")), 1);
        QCOMPARE(rows(QStringLiteral("jnl2tag"), entry->getId()), 1);
    }

    // A tag typed as new in two editors (or twice in one) is one tag: the
    // entry saved second links the tag the first one stored, and a text
    // typed twice is linked once. Two tags of one text would split the
    // entries of that tag between them.
    void aNewTagOfAStoredTextLinksTheStoredTag()
    {
        FreshCache cache;
        KvJournal *first = newEntry({QStringLiteral("first"), {}, {}, QStringLiteral("trip"), {}});
        KvJournal *second = newEntry({QStringLiteral("second"), {}, {}, QStringLiteral("trip"), {}});
        auto *again = new KvTag(-1, QStringLiteral("trip"), 0, 0);
        second->getTags()->append(again);
        QVERIFY(cache->saveJournalToDB(first));
        KvTag *stored = first->getTags()->first();
        QVERIFY(stored->getId() >= 1);
        QVERIFY(cache->saveJournalToDB(second));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM tag")), 1);
        QCOMPARE(FreshCache::entryLinks(second->getId(), "jnl2tag", "tag_id", stored->getId()), 1);
        QCOMPARE(rows(QStringLiteral("jnl2tag"), second->getId()), 1);
        QCOMPARE(*second->getTags(), QList<KvTag *>{stored});
        QCOMPARE(cache->getTag(QStringLiteral("trip")), stored);

        // Twice in a new entry whose text no tag holds yet.
        KvJournal *third = newEntry({QStringLiteral("third"), {}, {}, QStringLiteral("hike"), {}});
        third->getTags()->append(new KvTag(-1, QStringLiteral("hike"), 0, 0));
        QVERIFY(cache->saveJournalToDB(third));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM tag WHERE tag_content = 'hike'")), 1);
        QCOMPARE(rows(QStringLiteral("jnl2tag"), third->getId()), 1);
        QCOMPARE(third->getTags()->size(), 1);
    }

    void missingAndUnstoredListElementsAreSkipped()
    {
        FreshCache cache;
        KvJournal *entry = cache->createJournalEntry();
        KvCategory unstored(0, QStringLiteral("nowhere"), QString(), QString(), 0);
        QList<KvCategory *> categories{nullptr, &unstored, cache->getCategory(2)};
        entry->getCategories();
        entry->setCategories(&categories);
        KvTag oddTag(-5, QStringLiteral("odd"), 0, 0);
        QList<KvTag *> tags{&oddTag};
        entry->getTags();
        entry->setTags(&tags);
        QList<KvBookmark *> bookmarks{nullptr};
        entry->getBookmarks();
        entry->setBookmarks(&bookmarks);
        QVERIFY(cache->saveJournalToDB(entry));
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT group_concat(cat_id) FROM jnl2cat")).toString(),
                 QStringLiteral("2"));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl2tag")), 0);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM tag")), 0);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl2bookmark")), 0);
    }

    void bookmarkWithoutIdGoesToTheDefaultCollection()
    {
        FreshCache cache;
        KvJournal *entry = cache->createJournalEntry();
        KvBookmark brought(0, QStringLiteral("Site \"A\""), QStringLiteral("d"),
                           QStringLiteral("http://a.example/?q='1'"), true);
        entry->getBookmarks();
        entry->addBookmarkAssociation(&brought);
        QVERIFY(cache->saveJournalToDB(entry));
        QCOMPARE(brought.getId(), 0);
        const int bookmarkId = FreshCache::scalar(QStringLiteral("SELECT bookmark_id FROM jnl2bookmark")).toInt();
        QVERIFY(bookmarkId >= 1);
        QCOMPARE(
            FreshCache::scalar(
                QStringLiteral("SELECT collection_id FROM bookmark2collection WHERE bookmark_id = %1").arg(bookmarkId))
                .toInt(),
            1);
        KvBookmark *cached = cache->getBookmark(bookmarkId);
        QVERIFY(cached);
        QCOMPARE(cached->getUrl(), brought.getUrl());
        QCOMPARE(cached->getName(), brought.getName());
        QVERIFY(cached->getFavorite());
        const int id = entry->getId();
        cache.reopen();
        KvJournal *read = cache->getJournal(id);
        QCOMPARE(read->getBookmarks()->size(), 1);
        QCOMPARE(read->getBookmarks()->first()->getUrl(), QStringLiteral("http://a.example/?q='1'"));
    }

    void bookmarkThatCannotBeStoredFailsTheSave()
    {
        FreshCache cache;
        QVERIFY(FreshCache::exec(QStringLiteral("DELETE FROM startup WHERE field = 'bookmark_library_id'")));
        KvJournal *entry = cache->createJournalEntry();
        KvBookmark brought(0, QStringLiteral("n"), QString(), QStringLiteral("u"), false);
        entry->getBookmarks();
        entry->addBookmarkAssociation(&brought);
        QVERIFY(!cache->saveJournalToDB(entry));
        QCOMPARE(entry->getId(), 0);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnls")), 0);
        QCOMPARE(cache->getJournalCount(), 0);
        delete entry;
    }

    void failedSaveChangesNothing()
    {
        FreshCache cache;
        KvJournal *stored = newEntry({QStringLiteral("old"), {}, {}, QStringLiteral("kept"), QStringLiteral("page")});
        QVERIFY(cache->saveJournalToDB(stored));
        QVERIFY(FreshCache::exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON jnl2prompt BEGIN SELECT RAISE(ABORT, 'refused'); END")));

        // A new entry with a new tag and a bookmark without an id.
        KvJournal *entry = newEntry({QStringLiteral("new"), {}, {}, QStringLiteral("phantom"), {}});
        KvTag *tag = entry->getTags()->first();
        KvBookmark brought(0, QStringLiteral("n"), QString(), QStringLiteral("u"), false);
        entry->getBookmarks();
        entry->addBookmarkAssociation(&brought);
        QVERIFY(!cache->saveJournalToDB(entry));
        QCOMPARE(entry->getId(), 0);
        QCOMPARE(tag->getId(), -1);
        QCOMPARE(cache->getTag(QStringLiteral("phantom")), nullptr);
        QCOMPARE(cache->getJournalCount(), 1);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnls")), 1);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM bookmarks")), 0);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM tag")), 1);

        // A stored entry keeps its old rows.
        stored->setPage(0, QStringLiteral("changed"), QString(), QStringLiteral("changed"));
        QVERIFY(!cache->saveJournalToDB(stored));
        QCOMPARE(
            FreshCache::scalar(QStringLiteral("SELECT page_content FROM jnl2page WHERE page_order = 0")).toString(),
            QStringLiteral("page"));
        QCOMPARE(rows(QStringLiteral("jnl2prompt"), stored->getId()), 1);

        // Once the fault is gone the same objects save normally.
        QVERIFY(FreshCache::exec(QStringLiteral("DROP TRIGGER refuse")));
        QVERIFY(cache->saveJournalToDB(entry));
        QVERIFY(entry->getId() > stored->getId());
        QVERIFY(tag->getId() >= 1);
        QCOMPARE(cache->getTag(QStringLiteral("phantom")), tag);
    }

    void deleteRemovesEveryRowOfTheEntry()
    {
        FreshCache cache;
        cache->getAllJournals();
        KvJournal *entry = newEntry({QStringLiteral("t"), {}, QStringLiteral("p"), QStringLiteral("tag"), {}});
        KvBookmark brought(0, QStringLiteral("n"), QString(), QStringLiteral("u"), false);
        entry->getBookmarks();
        entry->addBookmarkAssociation(&brought);
        QVERIFY(cache->saveJournalToDB(entry));
        const int id = entry->getId();
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO jnl2summary (jnl_id) VALUES (%1)").arg(id)));
        KvTypeJournal *general = cache->getJournalType(5);
        QVERIFY(general->getJournaList()->contains(entry));
        for (const QString &table : kEntryTables)
            QVERIFY2(rows(table, id) > 0, qPrintable(table));

        QVERIFY(cache->deleteJournalEntry(id));
        for (const QString &table : kEntryTables)
            QVERIFY2(rows(table, id) == 0, qPrintable(table));
        QCOMPARE(cache->getJournal(id), nullptr);
        QCOMPARE(cache->getJournalCount(), 0);
        QVERIFY(!general->getJournaList()->contains(entry));
        // The object stays usable for whoever still holds it.
        QCOMPARE(entry->getTitle(), QStringLiteral("t"));
        QCOMPARE(entry->getTags()->size(), 1);
        // Tags, categories and bookmarks stay.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM tag")), 1);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM bookmarks")), 1);
        QVERIFY(cache->deleteJournalEntry(999));
    }

    void aDeletedEntryIsNotWrittenAgain()
    {
        FreshCache cache;
        KvJournal *deleted = newEntry({QStringLiteral("deleted"), {}, {}, QStringLiteral("t"), QStringLiteral("old")});
        QVERIFY(cache->saveJournalToDB(deleted));
        QVERIFY(cache->deleteJournalEntry(deleted->getId()));
        KvJournal *newer = cache->createJournalEntry();
        QVERIFY(cache->saveJournalToDB(newer));
        QVERIFY(newer->getId() != deleted->getId()); // never handed out again in a run

        deleted->setTitle(QStringLiteral("edited in a window still open"));
        QVERIFY(!cache->saveJournalToDB(deleted));
        // Told apart from a failed write, so that the window can say so.
        QVERIFY(cache->wasDeleted(deleted));
        QVERIFY(!cache->wasDeleted(newer));
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT jnl_title FROM jnls")).toString(),
                 QStringLiteral("New Journal"));
        QCOMPARE(rows(QStringLiteral("jnl2tag"), newer->getId()), 0);
        QCOMPARE(cache->getJournal(newer->getId()), newer);
    }

    // An entry whose row went without the cache (another connection) is not
    // written again: no pages or links for an entry that does not exist.
    void anEntryWhoseRowIsGoneCountsAsDeleted()
    {
        FreshCache cache;
        KvJournal *entry = newEntry({QStringLiteral("gone"), {}, {}, QStringLiteral("t"), QStringLiteral("old")});
        QVERIFY(cache->saveJournalToDB(entry));
        const int id = entry->getId();
        for (const QString &table : kEntryTables)
            QVERIFY(FreshCache::exec(QStringLiteral("DELETE FROM %1 WHERE jnl_id = %2").arg(table).arg(id)));

        entry->setTitle(QStringLiteral("edited"));
        QVERIFY(!cache->saveJournalToDB(entry));
        QVERIFY(cache->wasDeleted(entry));
        for (const QString &table : kEntryTables)
            QCOMPARE(rows(table, id), 0);
        QCOMPARE(cache->getJournal(id), nullptr);
    }

    // A save links nothing that another window deleted while the entry was
    // open: the entry's window copies into it what it still shows.
    void aSaveLinksNothingDeletedMeanwhile_data()
    {
        QTest::addColumn<QString>("gone");
        // A newer item is made after the delete: it is not what the writer
        // chose, and it never gets the deleted one's id.
        QTest::addColumn<bool>("newerMade");
        QTest::newRow("subtype") << "subtype" << false;
        QTest::newRow("type with its subtypes") << "type" << false;
        QTest::newRow("category") << "category" << false;
        QTest::newRow("category, a newer one made") << "category" << true;
        QTest::newRow("tag cleaned up") << "tag" << false;
        QTest::newRow("bookmark") << "bookmark" << false;
        QTest::newRow("bookmark, a newer one made") << "bookmark" << true;
    }
    void aSaveLinksNothingDeletedMeanwhile()
    {
        QFETCH(QString, gone);
        QFETCH(bool, newerMade);
        FreshCache cache;
        const int categoryId = cache->createCategory(0, QStringLiteral("Doomed"), QString(), QString());
        const int bookmarkId = cache->createBookmark(QStringLiteral("Doomed"), QString(), QStringLiteral("u"), false,
                                                     cache->getStartupBookmarkLibrary(), -1);
        QVERIFY(FreshCache::exec(QStringLiteral(
            "INSERT INTO tag (tag_id, tag_content, tag_jnl_count, tag_todo_count) VALUES (80, 'doomed', 0, 0)")));
        KvJournal *entry = cache->createJournalEntry();
        entry->setJournalSubtypeId(9); // "Meetings" of "Work"
        QVERIFY(cache->saveJournalToDB(entry));
        const int id = entry->getId();
        // What the entry's window shows, and copies into the entry at its save.
        const int shownSubtype = 9;
        QList<KvCategory *> categories{cache->getCategory(categoryId), cache->getCategory(2)};
        QList<KvTag *> tags{cache->getTag(80)};
        QList<KvBookmark *> bookmarks{cache->getBookmark(bookmarkId)};
        QVERIFY(categories.first() && tags.first() && bookmarks.first());

        if (gone == QLatin1String("subtype"))
            QVERIFY(cache->deleteJournalType(9));
        else if (gone == QLatin1String("type"))
            QVERIFY(cache->deleteJournalType(2));
        else if (gone == QLatin1String("category"))
            QVERIFY(cache->deleteCategory(categoryId));
        else if (gone == QLatin1String("tag"))
            QVERIFY(cache->utilCleanupTags()); // no stored entry uses it
        else
            QVERIFY(cache->deleteBookmark(bookmarkId));
        int newerId = -1;
        if (newerMade && gone == QLatin1String("category"))
            newerId = cache->createCategory(0, QStringLiteral("Newer"), QString(), QString());
        if (newerMade && gone == QLatin1String("bookmark"))
            newerId = cache->createBookmark(QStringLiteral("Newer"), QString(), QStringLiteral("n"), false,
                                            cache->getStartupBookmarkLibrary(), -1);
        if (newerMade) {
            QVERIFY(newerId > 0);
            QVERIFY(newerId != (gone == QLatin1String("category") ? categoryId : bookmarkId));
        }

        entry->setJournalTypeId(2);
        entry->setJournalSubtypeId(shownSubtype);
        entry->setCategories(&categories);
        entry->setTags(&tags);
        entry->setBookmarks(&bookmarks);
        QVERIFY(cache->saveJournalToDB(entry));

        const bool typeGone = gone == QLatin1String("subtype") || gone == QLatin1String("type");
        // The default subtype, as the delete gave the stored entries.
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT type_id FROM jnls WHERE jnl_id = %1").arg(id)).toInt(),
                 typeGone ? 5 : 9);
        QCOMPARE(entry->getIdSubtype(), typeGone ? 5 : 9);
        QCOMPARE(entry->getSubtypeName(), typeGone ? QStringLiteral("General") : QStringLiteral("Meetings"));
        QCOMPARE(entry->getIdType(), typeGone ? 1 : 2);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl_type WHERE type_id = %1")
                                       .arg(gone == QLatin1String("type") ? 2 : 9)),
                 typeGone ? 0 : 1);
        const auto linked = [id](const char *table, const char *column, int itemId) {
            return FreshCache::entryLinks(id, table, column, itemId);
        };
        QCOMPARE(linked("jnl2cat", "cat_id", categoryId), gone == QLatin1String("category") ? 0 : 1);
        QCOMPARE(linked("jnl2cat", "cat_id", 2), 1);
        QCOMPARE(linked("jnl2tag", "tag_id", 80), gone == QLatin1String("tag") ? 0 : 1);
        QCOMPARE(linked("jnl2bookmark", "bookmark_id", bookmarkId), gone == QLatin1String("bookmark") ? 0 : 1);
        // Nothing deleted came back.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM cats WHERE cat_name = 'Doomed'")),
                 gone == QLatin1String("category") ? 0 : 1);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM tag WHERE tag_content = 'doomed'")),
                 gone == QLatin1String("tag") ? 0 : 1);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM bookmarks WHERE url_name = 'Doomed'")),
                 gone == QLatin1String("bookmark") ? 0 : 1);
        // The newer item is not linked in the deleted one's place.
        if (newerMade)
            QCOMPARE(linked(gone == QLatin1String("category") ? "jnl2cat" : "jnl2bookmark",
                            gone == QLatin1String("category") ? "cat_id" : "bookmark_id", newerId),
                     0);
    }

    void deleteAllEntriesDeletesTheCachedOnes()
    {
        FreshCache cache;
        for (int i = 0; i < 3; ++i)
            QVERIFY(cache->saveJournalToDB(cache->createJournalEntry()));
        QVERIFY(cache->deleteAllJournalEntries());
        QCOMPARE(cache->getJournalCount(), 0);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnls")), 0);
    }

    // The whole-table load leaves the pages in the database; an entry asked
    // for by id comes with all of them, and a look-up for a list without.
    void entryByIdComesWithItsPages()
    {
        FreshCache cache;
        KvJournal *entry = newEntry({QStringLiteral("Title"), {}, {}, QStringLiteral("t"), QStringLiteral("one")});
        entry->addPage(QStringLiteral("third"), QString());
        QVERIFY(cache->saveJournalToDB(entry));
        const int id = entry->getId();
        cache.reopen();
        KvJournal *listed = cache->getAllJournals().value(id);
        QVERIFY(!listed->contentsRetrieved());
        QCOMPARE(cache->findJournal(id), listed);
        QVERIFY(!listed->contentsRetrieved());
        QCOMPARE(cache->getJournal(id), listed);
        QCOMPARE(listed->getPageCount(), 3);
        QCOMPARE(listed->getPageTitle(0), QStringLiteral("Title"));
        QCOMPARE(listed->getPageTitle(1), QStringLiteral("second"));
        QCOMPARE(listed->getPageTitle(2), QStringLiteral("third"));
        QCOMPARE(listed->getPageContent(0), QStringLiteral("one"));
        QCOMPARE(cache->getJournal(0), nullptr);
        QCOMPARE(cache->getJournal(-1), nullptr);
        QCOMPARE(cache->getJournal(77), nullptr);
        QCOMPARE(cache->findJournal(77), nullptr);

        // Read by id on a miss, as well.
        cache.reopen();
        QCOMPARE(cache->getJournal(id)->getPageCount(), 3);
    }

    // Empty texts are stored as empty texts, never as NULL.
    void emptyTextsAreStoredEmpty_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("from");
        QTest::newRow("summary") << "jnl_summary"
                                 << "jnls";
        QTest::newRow("page description") << "page_description"
                                          << "jnl2page";
        QTest::newRow("page content") << "page_content"
                                      << "jnl2page";
        QTest::newRow("prompt") << "jnl_prompt"
                                << "jnl2prompt";
        QTest::newRow("category description") << "cat_desc"
                                              << "cats WHERE cat_name = 'Empty'";
        QTest::newRow("category image") << "cat_image"
                                        << "cats WHERE cat_name = 'Empty'";
        QTest::newRow("type description") << "type_description"
                                          << "jnl_type WHERE type_name = 'Empty'";
        QTest::newRow("type icon") << "icon"
                                   << "jnl_type WHERE type_name = 'Empty'";
        QTest::newRow("big day date") << "value"
                                      << "startup WHERE field = 'bigday_date'";
        QTest::newRow("big day picture") << "value"
                                         << "startup WHERE field = 'bigday_image'";
    }
    void emptyTextsAreStoredEmpty()
    {
        QFETCH(QString, column);
        QFETCH(QString, from);
        FreshCache cache;
        KvJournal *entry = cache->createJournalEntry(); // no summary, prompt, description or content
        QVERIFY(cache->saveJournalToDB(entry));
        QVERIFY(cache->createCategory(0, QStringLiteral("Empty"), QString(), QString()) >= 1);
        QVERIFY(cache->createJournalType(QStringLiteral("Empty"), QString(), QString(), 0));
        QVERIFY(cache->saveBigdayInfo(false, QDate(), QString(), QString()));
        const QString select = QStringLiteral("SELECT %1 FROM %2").arg(column, from);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(select)), 1);
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT typeof(%1) FROM %2").arg(column, from)).toString(),
                 QStringLiteral("text"));
        QCOMPARE(FreshCache::scalar(select).toString(), QString());
    }

    // Rows that another program left with NULL texts read as empty texts and
    // are stored as such at the next save; an empty search finds the entry.
    void storedNullsReadAsEmptyTexts()
    {
        FreshCache cache;
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO jnls (jnl_id, jnl_title, jnl_summary, type_id) "
                                                "VALUES (1, 'Nulls', NULL, 5)")));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO jnl2page (jnl_id, page_title, page_description, "
                                                "page_content, page_order) VALUES (1, 'p', NULL, NULL, 0)")));
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO jnl2prompt (jnl_id, jnl_prompt) VALUES (1, NULL)")));
        QCOMPARE(cache->utilSearchJournals(QStringLiteral("")), QSet<int>{1});
        KvJournal *entry = cache->getJournal(1);
        QVERIFY(entry);
        QVERIFY(cache->utilSearchJournal(entry, QStringLiteral("")));
        QVERIFY(entry->getSummary().isEmpty());
        QVERIFY(entry->getPrompt().isEmpty());
        QVERIFY(entry->getPageContent(0).isEmpty());
        QVERIFY(entry->getPageDescription(0).isEmpty());
        QVERIFY(cache->saveJournalToDB(entry));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnls, jnl2page, jnl2prompt WHERE "
                                                  "jnl_summary = '' AND page_description = '' AND page_content = '' "
                                                  "AND jnl_prompt = ''")),
                 1);
    }

    void newEntriesAreUnsavedUntilSaved()
    {
        FreshCache cache;
        FixedClock clock(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58)));
        KvJournal *a = cache->createJournalEntry();
        KvJournal *b = cache->createJournalEntry();
        QVERIFY(a != b);
        QCOMPARE(a->getId(), 0);
        QCOMPARE(a->getTitle(), QStringLiteral("New Journal"));
        QCOMPARE(a->getDate(), QStringLiteral("2023-12-31 23:59:58"));
        QCOMPARE(a->getSummaryType(), JST_FIRST);
        QCOMPARE(a->getIdSubtype(), 5);
        QCOMPARE(a->getIdType(), 1);
        QCOMPARE(a->getSubtypeName(), QStringLiteral("General"));
        QCOMPARE(a->getTypeName(), QStringLiteral("Personal"));
        QCOMPARE(a->getPageCount(), 1);
        QCOMPARE(a->getPageContent(0), QString());
        QCOMPARE(a->getPageCount(), 1);
        QCOMPARE(cache->getJournalCount(), 0);
        QVERIFY(cache->saveJournalToDB(b));
        QCOMPARE(cache->getJournalCount(), 1);
        QCOMPARE(cache->getJournal(1), b);
        delete a;
    }

    void pagesFromElsewhereAreKept_data()
    {
        QTest::addColumn<QList<int>>("orders"); // of "P1", "P2", ... as stored
        QTest::addColumn<QList<int>>("pages");  // the page numbers in page order
        QTest::newRow("in order") << QList<int>{0, 1, 2} << QList<int>{1, 2, 3};
        QTest::newRow("stored in another order") << QList<int>{2, 0, 1} << QList<int>{2, 3, 1};
        QTest::newRow("below zero") << QList<int>{0, 1, -1} << QList<int>{3, 1, 2};
        QTest::newRow("only below zero") << QList<int>{-1} << QList<int>{1};
        QTest::newRow("gaps") << QList<int>{0, 4, 9, 12} << QList<int>{1, 2, 3, 4};
        QTest::newRow("one order twice") << QList<int>{0, 1, 1, 2} << QList<int>{1, 2, 3, 4};
        QTest::newRow("eleven pages") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}
                                      << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        QTest::newRow("thirteen, last first") << QList<int>{12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}
                                              << QList<int>{13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    }

    // A journal from elsewhere may number an entry's pages from below 0,
    // leave gaps, give two pages one number or hold more than ten. The pages
    // are read in page order (two of one number as stored), the first ten as
    // the entry's pages and the rest held; a save, even of the title alone,
    // stores every page in that order numbered from 0, and an export carries
    // them all.
    void pagesFromElsewhereAreKept()
    {
        QFETCH(QList<int>, orders);
        QFETCH(QList<int>, pages);
        FreshCache cache;
        const int id = storeFromElsewhere(orders);
        QVERIFY(id >= 1);
        QStringList expected;
        QStringList rows;
        for (int i = 0; i < pages.size(); ++i) {
            const QString name = QStringLiteral("P%1").arg(pages.at(i));
            expected << QStringLiteral("%1|about %1|<p>\"%1\"</p>").arg(name);
            rows << QStringLiteral("%1|%2|<p>&quot;%2&quot;</p>").arg(i).arg(name);
        }
        QCOMPARE(exportedPages(id), expected); // read by the export itself

        KvJournal *entry = cache->getJournal(id);
        QVERIFY(entry);
        QCOMPARE(entry->getPageCount(), qMin(int(pages.size()), int(KvJournal::kMaxPages)));
        QCOMPARE(entry->getHeldPages().size(), qMax(0, int(pages.size()) - KvJournal::kMaxPages));
        QCOMPARE(readPages(entry), expected);
        QCOMPARE(exportedPages(id), expected); // taken from the entry

        entry->setTitle(QStringLiteral("Renamed"));
        QVERIFY(cache->saveJournalToDB(entry));
        QCOMPARE(storedPageRows(id), rows);
        cache.reopen();
        QCOMPARE(readPages(cache->getJournal(id)), expected);
        QVERIFY(cache->saveJournalToDB(cache->getJournal(id)));
        QCOMPARE(storedPageRows(id), rows);
    }

    // A page stored larger than a page may hold is spread over pages and,
    // past ten, over an entry that continues it: a picture written into the
    // page that fits in a page takes a page of its own (none is left as it
    // was), and titles that hold "%2" stay as written in the titles made
    // from them.
    void aSpreadGivesAPictureThatFitsAPageOfItsOwn()
    {
        FreshCache cache;
        const QString frame = QStringLiteral("<img src=\"data:image/png;base64,\">");
        const QString picture = QStringLiteral("<img src=\"data:image/png;base64,%1\">")
                                    .arg(QString(int(2095104 - PageSpread::storedBytes(frame)), u'A'));
        const QString paragraphs = QStringLiteral("<p>a line of the diary after the picture</p>").repeated(7500);
        KvJournal *entry = cache->createJournalEntry();
        entry->setTitle(QStringLiteral("50%2 off"));
        entry->setPage(0, QStringLiteral("Page %2"), QString(),
                       QStringLiteral("<p>before the picture</p>") + picture + paragraphs);
        for (int i = 1; i < KvJournal::kMaxPages; ++i) {
            entry->addPage(QStringLiteral("P%1").arg(i + 1), QString());
            entry->setPage(i, QStringLiteral("P%1").arg(i + 1), QString(), QStringLiteral("<p>%1</p>").arg(i + 1));
        }
        entry->setContentsRetrieved(true);
        QVERIFY(cache->saveJournalToDB(entry));
        QVERIFY(PageSpread::isTooLarge(entry->getPageContent(0)));

        KvDbBuffer::SpreadOutcome outcome;
        QVERIFY(cache->spreadLargePages(entry, &outcome));
        QVERIFY(outcome.stored);
        QVERIFY(outcome.kept.isEmpty());
        QCOMPARE(outcome.continued.size(), 1);
        QCOMPARE(entry->getPageCount(), KvJournal::kMaxPages);
        QCOMPARE(entry->getPageTitle(0), QStringLiteral("Page %2"));
        QCOMPARE(entry->getPageContent(0), QStringLiteral("<p>before the picture</p>"));
        QCOMPARE(entry->getPageTitle(1), QStringLiteral("Page %2 (2)"));
        QCOMPARE(entry->getPageContent(1), picture);
        QCOMPARE(entry->getPageTitle(2), QStringLiteral("Page %2 (3)"));
        QCOMPARE(entry->getPageContent(2), paragraphs);
        cache.reopen();
        KvJournal *continued = cache->getJournal(outcome.continued.first());
        QVERIFY(continued);
        QCOMPARE(continued->getTitle(), QStringLiteral("50%2 off (continued, 2 of 2)"));
        QCOMPARE(continued->getPageCount(), 2);
        QCOMPARE(continued->getPageContent(1), QStringLiteral("<p>10</p>"));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl2page WHERE "
                                                  "LENGTH(CAST(page_content AS BLOB)) > %1")
                                       .arg(PageSpread::kMaxPageBytes)),
                 0);
    }

    // A journal from elsewhere may hold two prompt rows for an entry: the
    // last stored is its prompt, and a save replaces only that one.
    void promptRowsNeverShownAreKept()
    {
        FreshCache cache;
        const int id = storeFromElsewhere({0});
        QVERIFY(FreshCache::exec(
            QStringLiteral("INSERT INTO jnl2prompt (jnl_id, jnl_prompt) VALUES (%1, 'older'), (%1, 'newer')").arg(id)));
        KvJournal *entry = cache->getJournal(id);
        QCOMPARE(entry->getPrompt(), QStringLiteral("newer"));
        entry->setPrompt(QStringLiteral("changed"));
        QVERIFY(cache->saveJournalToDB(entry));
        const QString rows = QStringLiteral("SELECT group_concat(jnl_prompt) FROM (SELECT jnl_prompt FROM jnl2prompt "
                                            "WHERE jnl_id = %1 ORDER BY rowid)")
                                 .arg(id);
        QCOMPARE(FreshCache::scalar(rows).toString(), QStringLiteral("older,changed"));
        cache.reopen();
        QCOMPARE(cache->getJournal(id)->getPrompt(), QStringLiteral("changed"));
    }

    // The pages held after the first ten stay after them while the first
    // ten are re-ordered; a deleted page makes room for the first held one.
    void pageCommandsKeepTheHeldPages()
    {
        FreshCache cache;
        const int id = storeFromElsewhere({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
        KvJournal *entry = cache->getJournal(id);
        QVERIFY(cache->saveJournalToDB(entry));
        QVERIFY(cache->utilReorderJournalPages(id, {1, 0, 2, 3, 4, 5, 6, 7, 8, 9}));
        const auto titles = [id] {
            QStringList stored;
            for (const QString &row : storedPageRows(id))
                stored << row.section(u'|', 0, 1);
            return stored.join(u' ');
        };
        QCOMPARE(titles(), QStringLiteral("0|P2 1|P1 2|P3 3|P4 4|P5 5|P6 6|P7 7|P8 8|P9 9|P10 10|P11 11|P12"));

        entry = cache->refreshJournalFromDB(id);
        QVERIFY(entry);
        entry->deletePage(0);
        QCOMPARE(entry->getPageCount(), 10);
        QCOMPARE(entry->getPageTitle(9), QStringLiteral("P11"));
        QCOMPARE(entry->getPageContent(9), QStringLiteral("<p>\"P11\"</p>"));
        QCOMPARE(entry->getHeldPages().size(), 1);
        QCOMPARE(entry->addPage(QStringLiteral("Eleventh"), QString()), -1);
        QVERIFY(cache->saveJournalToDB(entry));
        QCOMPARE(titles(), QStringLiteral("0|P1 1|P3 2|P4 3|P5 4|P6 5|P7 6|P8 7|P9 8|P10 9|P11 10|P12"));
    }

    void pageReorderAndRefresh()
    {
        FreshCache cache;
        cache->getAllJournals();
        KvJournal *entry = newEntry({QStringLiteral("t"), {}, {}, QStringLiteral("t"), QStringLiteral("first")});
        QVERIFY(cache->saveJournalToDB(entry));
        const int id = entry->getId();
        // Swap the two pages in the editor's two passes.
        QVERIFY(cache->utilSwitchJournalPage(0, 11, id));
        QVERIFY(cache->utilSwitchJournalPage(1, 10, id));
        QVERIFY(cache->utilSwitchJournalPage(11, 1, id));
        QVERIFY(cache->utilSwitchJournalPage(10, 0, id));
        KvTypeJournal *general = cache->getJournalType(5);
        QVERIFY(general->getJournaList()->contains(entry));

        KvJournal *fresh = cache->refreshJournalFromDB(id);
        QVERIFY(fresh && fresh != entry);
        QCOMPARE(fresh->getPageContent(0), QStringLiteral("<p>two</p>"));
        QCOMPARE(fresh->getPageContent(1), QStringLiteral("first"));
        QCOMPARE(cache->getJournal(id), fresh);
        QVERIFY(general->getJournaList()->contains(fresh));
        QVERIFY(!general->getJournaList()->contains(entry));
        QCOMPARE(entry->getPageContent(0), QStringLiteral("first")); // the old object is still alive
        QCOMPARE(cache->refreshJournalFromDB(99), nullptr);
        QCOMPARE(cache->getJournal(id), fresh);
    }

    void promptIsFetchedOnce()
    {
        FreshCache cache;
        KvJournal *entry = cache->createJournalEntry();
        QVERIFY(cache->saveJournalToDB(entry));
        cache.reopen();
        KvJournal *read = cache->getJournal(1);
        QCOMPARE(read->getPrompt(), QString());
        QVERIFY(FreshCache::exec(QStringLiteral("UPDATE jnl2prompt SET jnl_prompt = 'later'")));
        QCOMPARE(read->getPrompt(), QString());
        QCOMPARE(cache->setJournalPrompt(read), QStringLiteral("later"));
        QCOMPARE(read->getPrompt(), QStringLiteral("later"));
    }

    void typeAndSubtypeByName()
    {
        FreshCache cache;
        KvJournal entry;
        QVERIFY(cache->utilSetJournalTypeSubtype(&entry, QStringLiteral("Work"), QStringLiteral("Ideas")));
        QCOMPARE(entry.getIdType(), 2);
        QCOMPARE(entry.getIdSubtype(), 11);
        QCOMPARE(entry.getSubtypeName(), QStringLiteral("Ideas"));
        QVERIFY(!cache->utilSetJournalTypeSubtype(&entry, QStringLiteral("Work"), QStringLiteral("Dreams")));
        QVERIFY(!cache->utilSetJournalTypeSubtype(&entry, QStringLiteral("work"), QStringLiteral("Ideas")));
        QCOMPARE(entry.getIdSubtype(), 11);
        KvTypeJournal *twin = cache->createJournalType(QStringLiteral("Work"), QString(), QString(), 0);
        KvTypeJournal *ideas = cache->createJournalType(QStringLiteral("Ideas"), QString(), QString(), twin->getId());
        QVERIFY(cache->utilSetJournalTypeSubtype(&entry, QStringLiteral("Work"), QStringLiteral("Ideas")));
        QCOMPARE(entry.getIdType(), twin->getId());
        QCOMPARE(entry.getIdSubtype(), ideas->getId());
    }

    // The search finds what the writer reads on a page: the markup, the
    // head, styles and comments do not count, references count as their
    // characters, white space and block edges as one blank.
    void textSearch_data()
    {
        QTest::addColumn<QString>("needle");
        QTest::addColumn<QList<int>>("found");
        QTest::newRow("word") << QStringLiteral("river") << QList<int>{1};
        QTest::newRow("other case") << QStringLiteral("River") << QList<int>{};
        QTest::newRow("markup") << QStringLiteral("span class") << QList<int>{};
        QTest::newRow("double quote") << QStringLiteral("\"quoted\"") << QList<int>{2};
        QTest::newRow("part of the stored form") << QStringLiteral("quot") << QList<int>{2};
        QTest::newRow("only in the stored form") << QStringLiteral("&quot;x") << QList<int>{};
        QTest::newRow("reference as its character") << QStringLiteral("a\"b") << QList<int>{3};
        QTest::newRow("reference as written") << QStringLiteral("&quot;") << QList<int>{};
        QTest::newRow("across a reference") << QStringLiteral("a&q") << QList<int>{};
        QTest::newRow("head") << QStringLiteral("head") << QList<int>{};
        QTest::newRow("charset") << QStringLiteral("charset") << QList<int>{};
        QTest::newRow("title of the document") << QStringLiteral("Heading") << QList<int>{};
        QTest::newRow("style") << QStringLiteral("color") << QList<int>{};
        QTest::newRow("comment") << QStringLiteral("hidden") << QList<int>{};
        QTest::newRow("less-than") << QStringLiteral("a < b") << QList<int>{4};
        QTest::newRow("after an unquoted value with an apostrophe") << QStringLiteral("otter") << QList<int>{4};
        QTest::newRow("less-than as stored") << QStringLiteral("&lt;") << QList<int>{};
        QTest::newRow("across inline markup") << QStringLiteral("kingfisher") << QList<int>{4};
        QTest::newRow("ampersand and no-break space") << QStringLiteral("fisher & more here") << QList<int>{4};
        QTest::newRow("blank runs in the needle") << QStringLiteral("more \t here") << QList<int>{4};
        QTest::newRow("numeric references") << QStringLiteral("café") << QList<int>{4};
        QTest::newRow("unknown reference as written") << QStringLiteral("&bogus;") << QList<int>{4};
        QTest::newRow("blocks stay apart") << QStringLiteral("bkingfisher") << QList<int>{};
        QTest::newRow("block edge as a blank") << QStringLiteral("b kingfisher") << QList<int>{4};
        QTest::newRow("line break as a blank") << QStringLiteral("two lines") << QList<int>{4};
        QTest::newRow("second page") << QStringLiteral("two") << QList<int>{1, 2, 3, 4};
        QTest::newRow("empty") << QString() << QList<int>{1, 2, 3, 4};
    }
    void textSearch()
    {
        QFETCH(QString, needle);
        QFETCH(QList<int>, found);
        FreshCache cache;
        const QStringList pages{
            QStringLiteral("<span class=\"x\">the river</span>"), QStringLiteral("a \"quoted\" word"),
            QStringLiteral("a&quot;b"),
            QStringLiteral("<html><head><meta charset=\"utf-8\"><title>Heading</title>"
                           "<style>p { color: red }</style></head><body><img alt=it's src=x>otter<p>a &lt; b</p>"
                           "<p title=\"x > y\">kin<b>g</b>fisher &amp; more&nbsp;here</p><!-- hidden -->"
                           "<div>two\nlines</div><p>&#99;af&#xE9; &bogus;</p></body></html>")};
        for (const QString &page : pages)
            QVERIFY(cache->saveJournalToDB(newEntry({QStringLiteral("t"), {}, {}, QStringLiteral("t"), page})));
        cache.reopen();
        QSet<int> expected(found.cbegin(), found.cend());
        QCOMPARE(cache->utilSearchJournals(needle), expected);
        for (int id = 1; id <= pages.size(); ++id)
            QCOMPARE(cache->utilSearchJournal(cache->getJournal(id), needle), expected.contains(id));
    }

    void searchReadsQuotesStoredByOtherPrograms()
    {
        FreshCache cache;
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO jnls (jnl_id, type_id) VALUES (1, 5)")));
        QVERIFY(FreshCache::exec(QStringLiteral(
            "INSERT INTO jnl2page (jnl_id, page_content, page_order) VALUES (1, 'say \"hi\" &quot;there&quot;', 0)")));
        QCOMPARE(cache->utilSearchJournals(QStringLiteral("\"hi\" \"there")), QSet<int>{1});
        QCOMPARE(cache->getJournal(1)->getPageContent(0), QStringLiteral("say \"hi\" \"there\""));
    }

    void searchSeesUnsavedPages()
    {
        FreshCache cache;
        QVERIFY(cache->saveJournalToDB(
            newEntry({QStringLiteral("t"), {}, {}, QStringLiteral("t"), QStringLiteral("old")})));
        KvJournal *entry = cache->getJournal(1);
        entry->setPage(0, QString(), QString(), QStringLiteral("edited"));
        QCOMPARE(cache->utilSearchJournals(QStringLiteral("old")), QSet<int>());
        QCOMPARE(cache->utilSearchJournals(QStringLiteral("edited")), QSet<int>{1});
    }

    // A large journal is searched in slices on threads of their own, with
    // the answer of one pass on the journal's connection; the answer is kept
    // until anything is stored, here or by another connection.
    void searchesLargeJournalsInSlices()
    {
        FreshCache cache;
        const int pages = int(StoredPageSearch::kMinimumPages) + 1000;
        QVERIFY(FreshCache::exec(QStringLiteral("BEGIN")));
        QSqlQuery insert;
        QVERIFY(
            insert.prepare(QStringLiteral("INSERT INTO jnl2page (jnl_id, page_content, page_order) VALUES (?, ?, ?)")));
        QSet<int> expected;
        for (int row = 1; row <= pages; ++row) {
            const int id = (row + 2) / 3; // three pages an entry
            const bool found = row == 1 || row == pages || row % 997 == 0;
            if (found)
                expected.insert(id);
            insert.addBindValue(id);
            insert.addBindValue(row == 5 ? QVariant(QMetaType(QMetaType::QString))
                                         : QVariant(QStringLiteral("<p>page %1 %2</p>")
                                                        .arg(row)
                                                        .arg(found ? QStringLiteral("kin<b>g</b>fisher") : QString())));
            insert.addBindValue((row - 1) % 3);
            QVERIFY(insert.exec());
        }
        // Page orders beyond the tenth are not an entry's pages.
        insert.addBindValue(1);
        insert.addBindValue(QStringLiteral("kingfisher"));
        insert.addBindValue(10);
        QVERIFY(insert.exec());
        // Inside a transaction only the journal's connection sees its pages.
        QVERIFY(!StoredPageSearch::findEntries(QStringLiteral("kingfisher")));
        QCOMPARE(cache->utilSearchJournals(QStringLiteral("kingfisher")), expected);
        QVERIFY(FreshCache::exec(QStringLiteral("COMMIT")));

        const std::optional<QSet<int>> sliced = StoredPageSearch::findEntries(QStringLiteral("kingfisher"));
        QVERIFY(sliced);
        QCOMPARE(*sliced, expected);
        QCOMPARE(cache->utilSearchJournals(QStringLiteral("kingfisher")), expected);
        QCOMPARE(StoredPageSearch::findEntries(QString())->size(), (pages + 2) / 3); // every entry, NULL pages too

        // Stored here: a page of entry 2 now shows the word.
        QVERIFY(FreshCache::exec(QStringLiteral("UPDATE jnl2page SET page_content = 'kingfisher' WHERE rowid = 4")));
        expected.insert(2);
        QCOMPARE(cache->utilSearchJournals(QStringLiteral("kingfisher")), expected);
        // Stored by another connection: entry 3 as well.
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(cache.path());
            QVERIFY(other.open());
            QSqlQuery update(other);
            QVERIFY(update.exec(QStringLiteral("UPDATE jnl2page SET page_content = 'kingfisher' WHERE rowid = 7")));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        expected.insert(3);
        QCOMPARE(cache->utilSearchJournals(QStringLiteral("kingfisher")), expected);
    }

    void codec_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << QStringLiteral("no quotes") << QStringLiteral("no quotes");
        QTest::newRow("quotes") << QStringLiteral("\"a\" \"") << QStringLiteral("&quot;a&quot; &quot;");
        QTest::newRow("literal &quot;") << QStringLiteral("x&quot;y") << QStringLiteral("x&#34;y");
        QTest::newRow("both") << QStringLiteral("\"&quot;\"") << QStringLiteral("&quot;&#34;&quot;");
        QTest::newRow("capitals untouched") << QStringLiteral("&QUOT;") << QStringLiteral("&QUOT;");
        QTest::newRow("other entities") << QStringLiteral("&amp;&#39;") << QStringLiteral("&amp;&#39;");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("at both ends") << QStringLiteral("\"&quot;x&quot;\"")
                                      << QStringLiteral("&quot;&#34;x&#34;&quot;");
        QTest::newRow("unfinished") << QStringLiteral("&&quot&quot;&") << QStringLiteral("&&quot&#34;&");
        QTest::newRow("html page") << QStringLiteral("<p class=\"entry\">a &amp; b</p>\n")
                                   << QStringLiteral("<p class=&quot;entry&quot;>a &amp; b</p>\n");
        // A literal "&#34;" takes one zero more before its 34, and so does
        // each zero-padded one.
        QTest::newRow("literal &#34;") << QStringLiteral("Summary: &#34;x&#34;")
                                       << QStringLiteral("Summary: &#034;x&#034;");
        QTest::newRow("literal &#034;") << QStringLiteral("&#034;&#00034;") << QStringLiteral("&#0034;&#000034;");
        QTest::newRow("every escape at once")
            << QStringLiteral("\"&quot;&#34;&#034;\"") << QStringLiteral("&quot;&#34;&#034;&#0034;&quot;");
        QTest::newRow("an ampersand before them")
            << QStringLiteral("&&#34;&\"&&quot;") << QStringLiteral("&&#034;&&quot;&&#34;");
        QTest::newRow("references of other characters")
            << QStringLiteral("&#3;&#340;&#x22;&#0;&#34&#03") << QStringLiteral("&#3;&#340;&#x22;&#0;&#34&#03");
    }
    void codec()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QCOMPARE(KvDbBuffer::dbencode(text), stored);
        QCOMPARE(KvDbBuffer::dbdecode(stored), text);
    }

    // What earlier versions stored: every double quote as "&quot;", a
    // literal "&quot;" as "&#34;", any other text as it was.
    void oldStoredTextsReadAsBefore_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("read");
        QTest::newRow("double quotes") << QStringLiteral("say &quot;hi&quot;") << QStringLiteral("say \"hi\"");
        QTest::newRow("capitals") << QStringLiteral("&QUOT;") << QStringLiteral("&QUOT;");
        QTest::newRow("a literal &quot;") << QStringLiteral("x&#34;y") << QStringLiteral("x&quot;y");
        QTest::newRow("a page") << QStringLiteral("<p class=&quot;a&quot;>&#34; &amp;</p>")
                                << QStringLiteral("<p class=\"a\">&quot; &amp;</p>");
        QTest::newRow("other references")
            << QStringLiteral("&#x22;&#39;&#3;&#340;") << QStringLiteral("&#x22;&#39;&#3;&#340;");
    }
    void oldStoredTextsReadAsBefore()
    {
        QFETCH(QString, stored);
        QFETCH(QString, read);
        QCOMPARE(KvDbBuffer::dbdecode(stored), read);
    }

    void dateFromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("date-time") << QStringLiteral("2024-02-29 13:14:15") << QDate(2024, 2, 29);
        QTest::newRow("other separators") << QStringLiteral("2024/02/29") << QDate(2024, 2, 29);
        QTest::newRow("empty") << QString() << QDate();
        QTest::newRow("month 13") << QStringLiteral("2024-13-01") << QDate();
        QTest::newRow("not a date") << QStringLiteral("yesterday") << QDate();
    }
    void dateFromString()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(KvDbBuffer::getDateFromString(text), date);
    }
};

MERIDANE_TEST_MAIN(TestJournalEntries)
#include "tst_journalentries.moc"
