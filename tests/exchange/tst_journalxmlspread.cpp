// Pages of a journals XML file larger than a page may hold: spread over pages
// in their place as the import of a text or HTML file spreads its page, the
// pages after an entry's tenth in entries that continue it, or the file
// refused where a page cannot be spread; pages within the limit as written.
#include "documentwithpicture.h"
#include "exchangefixture.h"
#include "journalfixture.h"
#include "testmain.h"

#include "base/quotedtext.h"
#include "exchange/exchangelimits.h"
#include "exchange/journalfilereader.h"
#include "exchange/journalxmlreader.h"
#include "model/kvtypejournal.h"
#include "storage/pagespread.h"

#include <QBuffer>

namespace {

int count(const QString &sql)
{
    return FreshCache::count(sql);
}

// The pages stored larger than a page may be.
int pagesOverTheLimit()
{
    return count(QStringLiteral("SELECT COUNT(*) FROM jnl2page WHERE LENGTH(CAST(page_content AS BLOB)) > %1")
                     .arg(ExchangeLimits::kMaxPageBytes));
}

// Text as a journals file carries it.
QByteArray escaped(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

struct FilePage
{
    QString title;
    QString content;
    int source = 0; // the page of the file it comes from
};

QString descriptionOf(const QString &pageTitle)
{
    return QStringLiteral("about ") + pageTitle;
}

// A journals file of one entry "Trip" with the pages, filed under Work and
// Ideas, in the category Health::Sleep and one the journal lacks, with a
// tag; each content starts a line of its own.
QByteArray tripFile(const QList<FilePage> &pages)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<journals>\n<journal><title>Trip</title><date>2024-05-01 08:00:00</date>"
                     "<type_subtype><type>Work</type><subtype>Ideas</subtype></type_subtype>";
    for (const FilePage &page : pages) {
        xml += "<page><title>" + escaped(page.title) + "</title><desc>" + escaped(descriptionOf(page.title))
               + "</desc>\n<content>" + escaped(page.content) + "</content></page>\n";
    }
    xml += "<category><value>Health::Sleep</value></category><category><value>Trips::Far</value></category>"
           "<tag>walks</tag></journal>\n</journals>\n";
    return xml;
}

// Lines of words, numbered from `first`, of at least `bytes`.
QString words(int first, qint64 bytes)
{
    QString text;
    for (int line = first; text.size() < bytes; ++line)
        text += QStringLiteral("line %1 of the trip, words and more words\n").arg(line);
    return text;
}

// A document of paragraphs in divisions, with a picture of nearly a page
// between them: markup that a spread cuts and opens again.
QString markup(qint64 bytes)
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><style>p { margin: 0; }</style></head><body>"
                                  "<div class=\"trip\"><div class=\"day\">");
    for (int line = 0; html.size() < bytes / 2; ++line)
        html += QStringLiteral("<p>line %1 of the day, <b>bold</b> and <i>slanted</i></p>\n").arg(line);
    html += DocumentWithPicture::picture(ExchangeLimits::kMaxPageBytes - 8 * 1024);
    for (int line = 0; html.size() < bytes; ++line)
        html += QStringLiteral("<p>line %1 after the picture</p>\n").arg(line);
    return html + QStringLiteral("</div></div></body></html>\n");
}

// The pages a page of the file makes: itself within the limit, else those
// of its spread, the first under its title and the others numbered after it.
QList<FilePage> pagesOf(const FilePage &page)
{
    if (!PageSpread::isTooLarge(page.content))
        return {page};
    QList<FilePage> pages;
    const QStringList spread = PageSpread::spread(page.content).pages;
    for (int k = 0; k < spread.size(); ++k) {
        pages.append(
            {k == 0 ? page.title : QStringLiteral("%1 (%2)").arg(page.title).arg(k + 1), spread.at(k), page.source});
    }
    return pages;
}

// Imports the file: read whole and stored with the categories it lacks made
// (the import wizard), or stored as it is read. The number of entries
// stored, -1 when refused (*status).
int importFile(FreshCache &cache, const QString &path, bool streamed, ExchangeStatus *status)
{
    JournalXmlReader reader(*cache.buffer());
    if (streamed) {
        const int stored = reader.importFile(path);
        *status = reader.status();
        return stored;
    }
    if (!reader.read(path)) {
        *status = reader.status();
        return -1;
    }
    // Every entry of the spread names the category the journal lacks.
    const QList<JournalXmlGaps::Category> gaps = reader.gaps().categories;
    if (gaps.size() != 1 || gaps.at(0).entries != reader.entries()->size())
        return -2;
    KvDbBuffer::NewCategoryPaths newCategories;
    newCategories.byEntry = reader.gaps().categoryPathsByEntry;
    return cache->importXMLJournalFile(reader.entries(), {}, &newCategories);
}

// The ids of the entries stored after `before`, in order.
QList<int> entriesAfter(int before)
{
    QList<int> ids;
    QSqlQuery query(QStringLiteral("SELECT jnl_id FROM jnls WHERE jnl_id > %1 ORDER BY jnl_id").arg(before));
    while (query.next())
        ids.append(query.value(0).toInt());
    return ids;
}

QString categoryPaths(KvJournal *entry)
{
    QStringList paths;
    for (const KvCategory *category : *entry->getCategories())
        paths << category->getFullString();
    paths.sort();
    return paths.join(QLatin1Char(','));
}

QString tagTexts(KvJournal *entry)
{
    QStringList texts;
    for (const KvTag *tag : *entry->getTags())
        texts << tag->getText();
    return texts.join(QLatin1Char(','));
}

} // namespace

class TestJournalXmlSpread : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A page larger than a page may hold is spread in its place over pages
    // within the limit, as a text or HTML file's page is spread; pages
    // within the limit stay as written. An entry keeps ten pages, and the
    // others go on, in order, in entries that continue it with its date,
    // type, categories and tags, read whole or stored as read.
    void aLargePageIsSpreadInItsPlace_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("contents");
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("streamed");
        const QString fiveMiB = words(0, 5 * 1024 * 1024);
        const QStringList oneLarge{QStringLiteral("Day")};
        const QStringList severalLarge{QStringLiteral("Morning"),  QStringLiteral("Walk"),    QStringLiteral("Noon"),
                                       QStringLiteral("Pictures"), QStringLiteral("Evening"), QStringLiteral("Night")};
        const QStringList contents{QStringLiteral("<p>morning</p>"), fiveMiB,
                                   QStringLiteral("<p>noon</p>"),    markup(5 * 1024 * 1024),
                                   words(1000000, 5 * 1024 * 1024),  QStringLiteral("<p>night</p>")};
        for (const bool streamed : {false, true}) {
            const char *how = streamed ? "stored as read" : "read whole";
            QTest::addRow("5 MiB of words, %s", how) << oneLarge << QStringList{fiveMiB} << 1 << streamed;
            QTest::addRow("three large pages among small ones, %s", how) << severalLarge << contents << 2 << streamed;
        }
    }
    void aLargePageIsSpreadInItsPlace()
    {
        QFETCH(QStringList, titles);
        QFETCH(QStringList, contents);
        QFETCH(int, entries);
        QFETCH(bool, streamed);
        FreshCache cache;
        JournalFixture::fill(cache);
        QList<FilePage> filePages, pages;
        for (int i = 0; i < titles.size(); ++i) {
            filePages.append({titles.at(i), contents.at(i), i});
            pages += pagesOf(filePages.last());
        }
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/trip.xml");
        QVERIFY(ExchangeFixture::writeAll(path, tripFile(filePages)));
        const int before = count(QStringLiteral("SELECT MAX(jnl_id) FROM jnls"));
        ExchangeStatus status;
        QCOMPARE(importFile(cache, path, streamed, &status), entries);
        QVERIFY2(status.isOk(), qPrintable(status.text()));
        QCOMPARE(pagesOverTheLimit(), 0);

        cache.reopen();
        const QList<int> ids = entriesAfter(before);
        QCOMPARE(ids.size(), entries);
        QCOMPARE((pages.size() + KvJournal::kMaxPages - 1) / KvJournal::kMaxPages, entries);
        QStringList texts(titles.size()); // of each page of the file, from the pages stored
        for (int part = 0; part < entries; ++part) {
            KvJournal *entry = cache->getJournal(ids.at(part));
            QCOMPARE(entry->getTitle(), part == 0
                                            ? QStringLiteral("Trip")
                                            : QStringLiteral("Trip (continued, %1 of %2)").arg(part + 1).arg(entries));
            QCOMPARE(entry->getDate(), QStringLiteral("2024-05-01 08:00:00"));
            QCOMPARE(entry->getIdSubtype(), 11);
            QCOMPARE(categoryPaths(entry),
                     streamed ? QStringLiteral("Health::Sleep") : QStringLiteral("Health::Sleep,Trips::Far"));
            QCOMPARE(tagTexts(entry), QStringLiteral("walks"));
            const int first = part * KvJournal::kMaxPages;
            QCOMPARE(entry->getPageCount(), qMin(KvJournal::kMaxPages, int(pages.size()) - first));
            QVERIFY(entry->getHeldPages().isEmpty());
            for (int i = 0; i < entry->getPageCount(); ++i) {
                const FilePage &page = pages.at(first + i);
                QCOMPARE(entry->getPageTitle(i), page.title);
                // Each page keeps the description of the page of the file it comes from.
                QCOMPARE(entry->getPageDescription(i), descriptionOf(titles.at(page.source)));
                QVERIFY2(entry->getPageContent(i) == page.content, qPrintable(page.title));
                texts[page.source] += entry->getPageContent(i);
            }
        }
        // Words without markup come in whole and in order, cut between lines.
        for (int i = 0; i < titles.size(); ++i) {
            if (!contents.at(i).contains(QLatin1Char('<')))
                QVERIFY2(texts.at(i) == contents.at(i), qPrintable(titles.at(i)));
        }
    }

    // A page of markup is spread by the rules of the import of an HTML
    // file: its pages are those the same HTML as a file makes, whatever
    // wraps the document.
    void markupSpreadsAsAnHtmlFile_data()
    {
        QTest::addColumn<QString>("html");
        for (const DocumentWithPicture::Wrapper &wrapper : DocumentWithPicture::wrappers()) {
            int next = 0;
            const QString html = wrapper.before + DocumentWithPicture::lines(0, 1024 * 1024, &next)
                                 + DocumentWithPicture::picture(ExchangeLimits::kMaxPageBytes - 2 * 1024)
                                 + DocumentWithPicture::lines(next, 1024 * 1024, &next) + wrapper.after;
            QTest::newRow(wrapper.name) << html;
        }
    }
    void markupSpreadsAsAnHtmlFile()
    {
        QFETCH(QString, html);
        FreshCache cache;
        const QString folder = ExchangeFixture::freshFolder();
        QVERIFY(ExchangeFixture::writeAll(folder + QStringLiteral("/day.html"), html.toUtf8()));
        JournalFileReader htmlReader(*cache.buffer(), JournalFileReader::Content::Html);
        const std::vector<std::unique_ptr<KvJournal>> fromHtml =
            htmlReader.entriesFromFile(folder + QStringLiteral("/day.html"));
        QCOMPARE(int(fromHtml.size()), 1);
        QVERIFY(fromHtml.front()->getPageCount() > 1);

        QVERIFY(
            ExchangeFixture::writeAll(folder + QStringLiteral("/day.xml"), tripFile({{QStringLiteral("Day"), html}})));
        JournalXmlReader reader(*cache.buffer());
        QVERIFY2(reader.read(folder + QStringLiteral("/day.xml")), qPrintable(reader.status().text()));
        QCOMPARE(reader.entries()->size(), 1);
        KvJournal *entry = reader.entries()->at(0);
        QCOMPARE(entry->getPageCount(), fromHtml.front()->getPageCount());
        for (int i = 0; i < entry->getPageCount(); ++i) {
            QVERIFY2(entry->getPageContent(i) == fromHtml.front()->getPageContent(i), qPrintable(QString::number(i)));
            QCOMPARE(entry->getPageTitle(i), i == 0 ? QStringLiteral("Day") : QStringLiteral("Day (%1)").arg(i + 1));
        }
    }

    // A page holding a part that nothing divides, larger than a page may
    // hold, cannot be spread: the whole file is refused where the page's
    // text starts, naming the file, the entry, the page, the part and its
    // size, and nothing of it is stored, not even the entries before it.
    void aPageThatCannotBeSpreadRefusesTheFile_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("streamed");
        const qint64 large = ExchangeLimits::kMaxPageBytes + 100 * 1024;
        const QString picture =
            QStringLiteral("<p>before</p>") + DocumentWithPicture::picture(large) + QStringLiteral("<p>after</p>");
        const QString comment = QStringLiteral("<p>before</p><!--") + QString(int(large), QLatin1Char('c'))
                                + QStringLiteral("--><p>after</p>");
        for (const bool streamed : {false, true}) {
            const char *how = streamed ? "stored as read" : "read whole";
            QTest::addRow("a picture, %s", how)
                << picture << QStringLiteral("a picture (<img>) of 2.1 MiB") << streamed;
            QTest::addRow("a comment, %s", how) << comment << QStringLiteral("a comment of 2.1 MiB") << streamed;
        }
    }
    void aPageThatCannotBeSpreadRefusesTheFile()
    {
        QFETCH(QString, content);
        QFETCH(QString, part);
        QFETCH(bool, streamed);
        FreshCache cache;
        JournalFixture::fill(cache);
        QByteArray xml = tripFile(
            {{QStringLiteral("Morning"), QStringLiteral("<p>a small page</p>")}, {QStringLiteral("Picture"), content}});
        // An entry before it, which is not stored either.
        xml.replace("<journals>\n", "<journals>\n<journal><title>Before</title></journal>\n");
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/trip.xml");
        QVERIFY(ExchangeFixture::writeAll(path, xml));
        const int entries = count(QStringLiteral("SELECT COUNT(*) FROM jnls"));
        const int pages = count(QStringLiteral("SELECT COUNT(*) FROM jnl2page"));
        ExchangeStatus status;
        QCOMPARE(importFile(cache, path, streamed, &status), -1);
        QCOMPARE(status.code(), ExchangeStatus::TooLarge);
        QCOMPARE(QuotedText::withoutIsolates(status.message()),
                 QStringLiteral("The file \"%1\" cannot be imported: page 2 of the entry \"Trip\" (entry 2 of the "
                                "file) holds %2, which no page break can divide, larger than the 2.0 MiB a page may "
                                "hold.")
                     .arg(path, part));
        // Where the text of the page's content starts.
        QCOMPARE(status.line(), 7);
        QCOMPARE(status.column(), 9);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM jnls")), entries);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM jnl2page")), pages);
    }

    // A large page is spread where the XML reader holds its text; where
    // its text comes in pieces (a comment or a CDATA section inside it),
    // the file is read again, and imports as the same text in one piece
    // does: the entries before it once, the progress never going back.
    void aLargeTextInPiecesImportsAsInOnePiece_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("between");
        QTest::addColumn<bool>("streamed");
        for (const bool streamed : {false, true}) {
            const char *how = streamed ? "stored as read" : "read whole";
            QTest::addRow("a comment after it, %s", how) << QByteArray() << QByteArray("<!-- a note -->") << streamed;
            QTest::addRow("a CDATA section, then text, %s", how)
                << QByteArray("<![CDATA[") << QByteArray("]]>") << streamed;
            QTest::addRow("a processing instruction after it, %s", how)
                << QByteArray() << QByteArray("<?note a?>") << streamed;
        }
    }
    void aLargeTextInPiecesImportsAsInOnePiece()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, between);
        QFETCH(bool, streamed);
        FreshCache cache;
        JournalFixture::fill(cache);
        const QString large = words(0, 3 * 1024 * 1024);
        const QString more = QStringLiteral("and the words after the note\n");
        QByteArray xml = tripFile(
            {{QStringLiteral("Day"), QStringLiteral("@before@") + large + QStringLiteral("@between@") + more}});
        xml.replace("@before@", before).replace("@between@", between);
        xml.replace("<journals>\n", "<journals>\n<journal><title>Before</title></journal>\n");
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/trip.xml");
        QVERIFY(ExchangeFixture::writeAll(path, xml));
        const int first = count(QStringLiteral("SELECT MAX(jnl_id) FROM jnls"));

        QList<qint64> progress;
        JournalXmlReader reader(*cache.buffer());
        reader.setProgress([&progress](qint64 done, qint64) {
            progress.append(done);
            return true;
        });
        int stored = -1;
        if (streamed) {
            stored = reader.importFile(path);
        } else if (reader.read(path)) {
            stored = cache->importXMLJournalFile(reader.entries());
        }
        QVERIFY2(stored == 2, qPrintable(reader.status().text()));
        QCOMPARE(progress.size(), 2);
        QVERIFY(progress.at(0) <= progress.at(1));
        QCOMPARE(pagesOverTheLimit(), 0);

        cache.reopen();
        const QList<int> ids = entriesAfter(first);
        QCOMPARE(ids.size(), 2);
        QCOMPARE(cache->getJournal(ids.at(0))->getTitle(), QStringLiteral("Before"));
        KvJournal *entry = cache->getJournal(ids.at(1));
        QCOMPARE(entry->getTitle(), QStringLiteral("Trip"));
        const QList<FilePage> pages = pagesOf({QStringLiteral("Day"), large + more});
        QCOMPARE(entry->getPageCount(), int(pages.size()));
        for (int i = 0; i < entry->getPageCount(); ++i) {
            QCOMPARE(entry->getPageTitle(i), pages.at(i).title);
            QVERIFY2(entry->getPageContent(i) == pages.at(i).content, qPrintable(QString::number(i)));
        }
    }

    // A file whose pages are within the limit imports as written: a page
    // of just the limit as stored is not cut, and the pages after an
    // entry's tenth stay in the entry, after the others.
    void pagesWithinTheLimitImportAsWritten_data()
    {
        QTest::addColumn<bool>("streamed");
        QTest::newRow("read whole") << false;
        QTest::newRow("stored as read") << true;
    }
    void pagesWithinTheLimitImportAsWritten()
    {
        QFETCH(bool, streamed);
        FreshCache cache;
        JournalFixture::fill(cache);
        // Each double quote takes six bytes as stored.
        QString full = QStringLiteral("<p class=\"x\">") + words(0, ExchangeLimits::kMaxPageBytes);
        full.truncate(int(full.size() - (PageSpread::storedBytes(full) - ExchangeLimits::kMaxPageBytes)));
        QCOMPARE(PageSpread::storedBytes(full), ExchangeLimits::kMaxPageBytes);
        QList<FilePage> filePages{{QStringLiteral("Full"), full}};
        for (int i = 2; i <= 11; ++i)
            filePages.append({QStringLiteral("Page %1").arg(i), QStringLiteral("<p>page %1</p>").arg(i)});
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/trip.xml");
        QVERIFY(ExchangeFixture::writeAll(path, tripFile(filePages)));
        const int before = count(QStringLiteral("SELECT MAX(jnl_id) FROM jnls"));
        ExchangeStatus status;
        QCOMPARE(importFile(cache, path, streamed, &status), 1);
        cache.reopen();
        const QList<int> ids = entriesAfter(before);
        QCOMPARE(ids.size(), 1);
        KvJournal *entry = cache->getJournal(ids.at(0));
        QCOMPARE(entry->getTitle(), QStringLiteral("Trip"));
        QCOMPARE(entry->getPageCount(), KvJournal::kMaxPages);
        for (int i = 0; i < KvJournal::kMaxPages; ++i) {
            QCOMPARE(entry->getPageTitle(i), filePages.at(i).title);
            QVERIFY(entry->getPageContent(i) == filePages.at(i).content);
        }
        QCOMPARE(entry->getHeldPages().size(), 1);
        QCOMPARE(entry->getHeldPages().at(0).content, filePages.at(10).content);
    }
};

MERIDANE_TEST_MAIN(TestJournalXmlSpread)
#include "tst_journalxmlspread.moc"
