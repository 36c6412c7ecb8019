// The page search reads a page as the writer does: a phrase is found
// whatever markup, references and white space stand between its words,
// however many words it has.
#include "freshcache.h"
#include "testdatabases.h"
#include "testmain.h"

#include "model/kvjournal.h"
#include "storage/kvdbbuffer.h"
#include "storage/pagesearch.h"
#include "storage/storedpagesearch.h"

#include <QFile>

#include <cstdio>

namespace {

const QString kNbsp(QChar(0xA0));

// A paragraph that says the same four words forty times.
QString repeatingParagraph()
{
    return QStringLiteral("<p>") + QStringLiteral("rain on the roof ").repeated(40) + QStringLiteral("</p>\n");
}

// Stores one page of an entry.
bool storePage(int entry, int order, const QString &content)
{
    return FreshCache::exec(QStringLiteral("INSERT INTO jnl2page (jnl_id, page_title, page_description, "
                                           "page_content, page_order) VALUES (%1, 'p', '', '<p>%2</p>', %3)")
                                .arg(entry)
                                .arg(content)
                                .arg(order));
}

// Entries as a journal from elsewhere may store them:
//   1: pages numbered -1, 0 and 1;
//   2: eleven pages numbered 0 to 10 (the last held back);
//   3: eleven pages numbered -1 to 9 (the one numbered 9 held back);
//   4: a page numbered 9 stored before pages 0 to 9 (the later 9 held back).
// Each page says "page" and its number; some say a word of their own.
bool storeEntriesFromElsewhere()
{
    bool ok = FreshCache::exec(QStringLiteral(
        "INSERT INTO jnls (jnl_id, jnl_title, jnl_date, type_id, favorite) VALUES "
        "(1, 'Minus', '2020-01-01 10:00:00', 5, 0), (2, 'Eleven', '2020-01-02 10:00:00', 5, 0), "
        "(3, 'From below', '2020-01-03 10:00:00', 5, 0), (4, 'Twice nine', '2020-01-04 10:00:00', 5, 0)"));
    const QHash<QPair<int, int>, QString> words{{{1, -1}, "before"}, {{1, 0}, "zero"},    {{2, 9}, "ninth"},
                                                {{2, 10}, "held"},   {{3, -1}, "lowest"}, {{3, 9}, "pushed"}};
    const auto page = [&words](int entry, int order) {
        return QStringLiteral("page %1 %2").arg(order).arg(words.value({entry, order}));
    };
    for (int order : {-1, 0, 1})
        ok = ok && storePage(1, order, page(1, order));
    for (int order = 0; order <= 10; ++order)
        ok = ok && storePage(2, order, page(2, order));
    for (int order = -1; order <= 9; ++order)
        ok = ok && storePage(3, order, page(3, order));
    ok = ok && storePage(4, 9, QStringLiteral("early"));
    for (int order = 0; order <= 9; ++order)
        ok = ok && storePage(4, order, order == 9 ? QStringLiteral("late") : page(4, order));
    return ok;
}

} // namespace

class TestPageSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void phrases_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<bool>("found");

        // clang-format off
        QTest::newRow("word") << "<p>the river runs</p>" << "river" << true;
        QTest::newRow("part of a word") << "<p>the river runs</p>" << "ive" << true;
        QTest::newRow("letter case counts") << "<p>the river</p>" << "River" << false;
        QTest::newRow("run of blanks in the page") << "<p>the  \t river</p>" << "the river" << true;
        QTest::newRow("run of blanks in the needle") << "<p>the river</p>" << "the \t  river" << true;
        QTest::newRow("line break in the page") << "<p>the\r\nriver</p>" << "the river" << true;
        QTest::newRow("line break in the needle") << "<p>the river</p>" << "the\nriver" << true;
        QTest::newRow("words need a blank between them") << "<p>theriver</p>" << "the river" << false;
        QTest::newRow("inline markup between words") << "<p>the <b>river</b> runs</p>" << "the river runs" << true;
        QTest::newRow("inline markup inside a word") << "<p>ri<i>v</i>er</p>" << "river" << true;
        QTest::newRow("markup and blanks between words") << "<p>the <b> \n </b> river</p>" << "the river" << true;
        QTest::newRow("block edge as a blank") << "<p>the</p>\n\n<p>river</p>" << "the river" << true;
        QTest::newRow("block edge inside a word") << "<div>ri</div>ver" << "river" << false;
        QTest::newRow("attribute is not text") << "<span class=\"the river\">x</span>" << "the river" << false;
        QTest::newRow("comment is not text") << "the <!-- old --> river" << "the river" << true;
        QTest::newRow("head is not text") << "<head><title>river</title></head><p>x</p>" << "river" << false;
        QTest::newRow("no-break space reference") << "the&nbsp;river" << "the river" << true;
        QTest::newRow("no-break space character") << "the" + kNbsp + "river" << "the river" << true;
        QTest::newRow("no-break space in the needle") << "the river" << "the" + kNbsp + "river" << true;
        QTest::newRow("no-break space beside blanks") << "the &nbsp; " + kNbsp + " river" << "the river" << true;
        QTest::newRow("named references") << "caf&eacute; &amp; tea" << "café & tea" << true;
        QTest::newRow("numeric references as blanks") << "the&#32;&#10;river" << "the river" << true;
        QTest::newRow("reference as written") << "a &amp; b" << "&amp;" << false;
        QTest::newRow("quotes as a stored page writes them") << "&quot;a&quot; &#34;b&#034; &#0034;" << "\"a\" \"b\" \"" << true;
        QTest::newRow("blank before") << "<p>the river</p>" << " river" << true;
        QTest::newRow("blank before, none in the page") << "<p>theriver</p>" << " river" << false;
        QTest::newRow("blank before, a block edge") << "<p>x</p><p>river</p>" << " river" << true;
        QTest::newRow("blank after") << "the river runs" << "river " << true;
        QTest::newRow("blank after, page ends") << "the river" << "river " << false;
        QTest::newRow("only blanks") << "a\tb" << "  " << true;
        QTest::newRow("only blanks, none in the page") << "<b>a</b>b" << " " << false;
        QTest::newRow("empty needle") << "" << "" << true;

        // Many words, on pages that repeat all but the last of them.
        const QString sentence = QStringLiteral("rain on the roof ");
        const QString pages = repeatingParagraph().repeated(3);
        QTest::newRow("100 words") << pages << sentence.repeated(25).trimmed() << true;
        QTest::newRow("100 words, the last not there") << pages << sentence.repeated(24) + "rain on the tin" << false;
        QTest::newRow("100 words, the first not there") << pages << "snow" + sentence.repeated(25).mid(4) << false;
        QTest::newRow("200 words over paragraphs") << pages << sentence.repeated(50).trimmed() << true;
        QTest::newRow("more words than the pages") << pages << sentence.repeated(121).trimmed() << false;
        const QString xs(1000, QLatin1Char('x'));
        QTest::newRow("long word") << xs << xs.left(999) << true;
        QTest::newRow("long word, longer than the page") << xs << xs + "x" << false;
        QTest::newRow("long word, its last letter not there") << xs << xs.left(500) + "y" << false;
        const QString cut = xs.left(40) + "<b>y</b>" + xs.left(40);
        QTest::newRow("long word cut by markup") << cut << xs.left(40) + "y" + xs.left(40) << true;
        // clang-format on
    }

    void phrases()
    {
        QFETCH(QString, page);
        QFETCH(QString, needle);
        QFETCH(bool, found);
        const PageSearch search(needle);
        QCOMPARE(search.matches(page), found);
        const QByteArray stored = page.toUtf8();
        QCOMPARE(search.matches(stored.constData(), stored.size()), found);
    }

    // "Search Content" looks at the pages the entry editor shows, whatever
    // their stored numbers: the first ten in page order, and of two pages of
    // one number the one stored first; never a page held back beyond them.
    // Alike on a small journal and on one large enough to be searched on
    // several threads.
    void storedSearchLooksAtTheShownPages_data()
    {
        QTest::addColumn<int>("otherEntries"); // of ten plain pages each
        QTest::newRow("small journal") << 0;
        QTest::newRow("large journal") << int(StoredPageSearch::kMinimumPages / 10);
    }
    void storedSearchLooksAtTheShownPages()
    {
        QFETCH(int, otherEntries);
        FreshCache cache;
        QVERIFY(cache.isReady());
        QVERIFY(storeEntriesFromElsewhere());
        QVERIFY(FreshCache::exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
                                                "WHERE i + 1 < %1) INSERT INTO jnl2page (jnl_id, page_title, "
                                                "page_description, page_content, page_order) "
                                                "SELECT 100 + i / 10, 'p', '', '<p>plain</p>', i % 10 FROM n")
                                     .arg(otherEntries * 10)));
        const bool threaded = StoredPageSearch::findEntries(QStringLiteral("plain")).has_value();
        QCOMPARE(threaded, otherEntries > 0 && QThread::idealThreadCount() > 1);

        const QList<QPair<QString, QList<int>>> searches{
            {"before", {1}}, {"zero", {1}},  {"page 1", {1, 2, 3, 4}}, {"ninth", {2}}, {"held", {}},
            {"lowest", {3}}, {"pushed", {}}, {"early", {4}},           {"late", {}},   {"page 10", {}}};
        for (const auto &[word, ids] : searches) {
            QList<int> found = cache->utilSearchJournals(word).values();
            found.removeIf([](int id) { return id >= 100; });
            std::sort(found.begin(), found.end());
            QStringList shown;
            for (int id : std::as_const(found))
                shown << QString::number(id);
            QVERIFY2(found == ids, qPrintable(word + QStringLiteral(": found ") + shown.join(QLatin1Char(' '))));
        }

        // The pages the editor shows are those searched.
        KvJournal *minus = cache->getJournal(1);
        QVERIFY(minus);
        QCOMPARE(minus->getPageCount(), 3);
        QCOMPARE(minus->getPageContent(0), QStringLiteral("<p>page -1 before</p>"));
        KvJournal *twiceNine = cache->getJournal(4);
        QVERIFY(twiceNine);
        QCOMPARE(twiceNine->getPageCount(), 10);
        QCOMPARE(twiceNine->getPageContent(9), QStringLiteral("<p>early</p>"));
    }

    // The search of a large journal on several threads reads the journal's
    // own file only: when another journal took its name since it was opened,
    // the threads do not read that one (the journal's own connection is read
    // instead), so none of its pages is found.
    void storedSearchReadsTheJournalsOwnFileOnly()
    {
        FreshCache cache;
        QVERIFY(cache.isReady());
        QVERIFY(FreshCache::exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
                                                "WHERE i + 1 < %1) INSERT INTO jnl2page (jnl_id, page_title, "
                                                "page_description, page_content, page_order) "
                                                "SELECT 100 + i / 10, 'p', '', '<p>plain</p>', i % 10 FROM n")
                                     .arg(StoredPageSearch::kMinimumPages)));
        const QString other = TestDatabases::journalWithStatements(
            {QStringLiteral("INSERT INTO jnl2page (jnl_id, page_title, page_description, page_content, page_order) "
                            "VALUES (7, 'p', '', '<p>secret</p>', 0)")});
        QVERIFY(!other.isEmpty());
        QCOMPARE(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(cache.path()).constData()), 0);
        const std::optional<QSet<int>> found = StoredPageSearch::findEntries(QStringLiteral("secret"));
        QVERIFY(!found || found->isEmpty());
        QVERIFY(cache->utilSearchJournals(QStringLiteral("secret")).isEmpty());
        QVERIFY(!cache->utilSearchJournals(QStringLiteral("plain")).isEmpty());
    }
};

MERIDANE_TEST_MAIN(TestPageSearch)
#include "tst_pagesearch.moc"
