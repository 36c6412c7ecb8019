// Journal entries through a journals XML file: the file as written, the
// reader's rules, refused files, the all-or-nothing store and the round trip.
#include "exchangefixture.h"
#include "journalfixture.h"
#include "smalldisk.h"
#include "testmain.h"

#include "base/quotedtext.h"
#include "exchange/journalfilereader.h"
#include "exchange/journalxmlreader.h"
#include "exchange/journalxmlwriter.h"
#include "exchange/roundtrip.h"
#include "model/kvtypejournal.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlRecord>

#include <algorithm>

namespace {
int count(const char *sql)
{
    return FreshCache::count(QLatin1String(sql));
}

// A journals document around the given "journal" elements.
QByteArray journals(const QByteArray &inside)
{
    return "<?xml version=\"1.0\"?>\n<journals format=\"x\" version=\"9\"><title>T</title><desc>D</desc>" + inside
           + "</journals>\n";
}

QString names(const QList<KvTag *> &tags)
{
    QStringList texts;
    for (const KvTag *tag : tags)
        texts << QStringLiteral("%1:%2").arg(tag->getText()).arg(tag->getId());
    return texts.join(QLatin1Char(','));
}

// One property of a read entry, as text.
QString describe(KvJournal *entry, const QString &field)
{
    if (field == QLatin1String("title"))
        return entry->getTitle();
    if (field == QLatin1String("date"))
        return entry->getDate();
    if (field == QLatin1String("favorite"))
        return entry->getFavorite() ? QStringLiteral("yes") : QStringLiteral("no");
    if (field == QLatin1String("summaryType"))
        return KvJournal::summaryTypeText(entry->getSummaryType());
    if (field == QLatin1String("subtype"))
        return QString::number(entry->getIdSubtype());
    if (field == QLatin1String("pages")) {
        QStringList pages;
        for (int i = 0; i < entry->getPageCount(); ++i)
            pages << entry->getPageTitle(i) + QLatin1Char('/') + entry->getPageContent(i);
        return pages.join(QLatin1Char('|'));
    }
    if (field == QLatin1String("categories")) {
        QStringList paths;
        for (const KvCategory *category : *entry->getCategories())
            paths << category->getFullString();
        return paths.join(QLatin1Char(','));
    }
    if (field == QLatin1String("tags"))
        return names(*entry->getTags());
    return QStringLiteral("?");
}

// A fingerprint of every row of the journal tables of a database file.
QByteArray fingerprintOf(const QString &file)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fingerprint"));
        db.setDatabaseName(file);
        db.open();
        for (const char *table :
             {"jnls", "jnl2page", "jnl2cat", "jnl2tag", "jnl2bookmark", "jnl2prompt", "cats", "tag", "bookmarks"}) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)));
            while (q.next()) {
                for (int c = 0; c < q.record().count(); ++c)
                    hash.addData(q.value(c).toString().toUtf8() + '\x1f');
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fingerprint"));
    return hash.result();
}
} // namespace

class TestJournalXml : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void theFileIsAsWritten()
    {
        FreshCache cache;
        const JournalFixture::Ids ids = JournalFixture::fill(cache);
        QVERIFY(ids.plain > 0);
        cache.reopen(); // entries as the journal manager's list reads them, without their pages
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/journals.xml");
        JournalXmlWriter writer(*cache.buffer());
        QCOMPARE(writer.write(path, {ids.dreams, ids.plain}), 2);
        QVERIFY(writer.status().isOk());
        QVERIFY(ExchangeFixture::matchesGolden(path, QStringLiteral("journals.xml")));
        // The pages and summaries were read for the file, not kept in the cache.
        QVERIFY(!cache->findJournal(ids.dreams)->contentsRetrieved());
        QVERIFY(!cache->findJournal(ids.dreams)->summaryRetrieved());
    }

    // The list decides the order; ids without an entry write nothing.
    void theListDecidesWhatIsWritten()
    {
        FreshCache cache;
        const JournalFixture::Ids ids = JournalFixture::fill(cache);
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/journals.xml");
        JournalXmlWriter writer(*cache.buffer());
        QCOMPARE(writer.write(path, {ids.plain, 0, -3, 999, ids.dreams, ids.plain}), 3);
        const QByteArray bytes = ExchangeFixture::readAll(path);
        QCOMPARE(bytes.count("<journal>"), 3);
        QVERIFY(bytes.indexOf("<title>Only</title>") < bytes.indexOf("Morning &quot;pages&quot;"));

        QCOMPARE(writer.write(path, {}), 0);
        QVERIFY(ExchangeFixture::readAll(path).endsWith("desktop application</desc>\n</journals>\n"));
    }

    // Every entry of the journal, also those no window has read yet.
    void writeAllTakesTheWholeJournal()
    {
        FreshCache cache;
        JournalFixture::fill(cache);
        QCOMPARE(cache->getJournalCount(), 0); // nothing cached yet
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/all.xml");
        QCOMPARE(JournalXmlWriter(*cache.buffer()).writeAll(path), count("SELECT COUNT(*) FROM jnls"));
    }

    void aCancelledOrFailedExportLeavesTheOldFile()
    {
        FreshCache cache;
        const JournalFixture::Ids ids = JournalFixture::fill(cache);
        const QString folder = ExchangeFixture::freshFolder();
        const QString path = folder + QStringLiteral("/journals.xml");
        QVERIFY(ExchangeFixture::writeAll(path, "old"));
        JournalXmlWriter writer(*cache.buffer());
        writer.setProgress([](qint64 done, qint64) { return done < 1; });
        QCOMPARE(writer.write(path, {ids.dreams, ids.plain}), -1);
        QCOMPARE(writer.status().code(), ExchangeStatus::Cancelled);
        QCOMPARE(ExchangeFixture::readAll(path), QByteArray("old"));

        QCOMPARE(writer.write(folder + QStringLiteral("/missing/journals.xml"), {ids.dreams}), -1);
        QCOMPARE(writer.status().code(), ExchangeStatus::CannotOpen);
    }

    // A text file with page breaks becomes an entry whose page holds form
    // feeds, which an XML file cannot carry: the export is refused, naming
    // the entry, its page and the character, rather than written without them.
    void whatXmlCannotCarryRefusesTheExport()
    {
        FreshCache cache;
        const JournalFixture::Ids ids = JournalFixture::fill(cache);
        const QString folder = ExchangeFixture::freshFolder();
        QVERIFY(ExchangeFixture::writeAll(folder + QStringLiteral("/diary 1998.txt"), "January\n\fFebruary\n"));
        JournalFileReader files(*cache.buffer(), JournalFileReader::Content::Text);
        const int entry = files.importFile(folder + QStringLiteral("/diary 1998.txt"));
        QVERIFY2(entry > 0, qPrintable(files.status().text()));
        const QString path = folder + QStringLiteral("/journals.xml");
        QVERIFY(ExchangeFixture::writeAll(path, "old"));

        JournalXmlWriter writer(*cache.buffer());
        QCOMPARE(writer.write(path, {ids.dreams, entry, ids.plain}), -1);
        QCOMPARE(writer.status().code(), ExchangeStatus::Unwritable);
        QCOMPARE(QuotedText::withoutIsolates(writer.status().text()),
                 QStringLiteral("Page 1 of the entry \"diary 1998\" holds a character that an XML file cannot carry "
                                "(U+000C, a form feed), so nothing was exported. Remove the character and export "
                                "again."));
        QCOMPARE(ExchangeFixture::readAll(path), QByteArray("old"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("diary 1998.txt"), QStringLiteral("journals.xml")}));
        // Without that entry the export goes through.
        QCOMPARE(writer.write(path, {ids.dreams, ids.plain}), 2);
    }

    void aFullDiskFailsAndLeavesTheOldFile_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::addColumn<int>("pageBytes");
        QTest::newRow("no room at all") << qint64(0) << 10;
        QTest::newRow("room for a part") << qint64(64 * 1024) << 600 * 1024;
    }
    void aFullDiskFailsAndLeavesTheOldFile()
    {
        QFETCH(qint64, room);
        QFETCH(int, pageBytes);
        FreshCache cache;
        const JournalFixture::Ids ids = JournalFixture::fill(cache);
        KvJournal *big = cache->createJournalEntry();
        big->setTitle(QStringLiteral("Big"));
        big->setPage(0, QStringLiteral("Page 1"), QString(), QString(pageBytes, QLatin1Char('x')));
        big->setContentsRetrieved(true);
        QVERIFY(cache->saveJournalToDB(big));
        SmallDisk disk(1024 * 1024);
        if (!disk.mounted())
            QSKIP("No small tmpfs can be mounted here (that needs root).");
        const QString path = disk.path() + QStringLiteral("/out.xml");
        QVERIFY(ExchangeFixture::writeAll(path, "old"));
        QVERIFY(disk.fill(room));

        JournalXmlWriter writer(*cache.buffer());
        QCOMPARE(writer.write(path, {ids.dreams, ids.plain, big->getId()}), -1);
        QCOMPARE(writer.status().code(), ExchangeStatus::WriteFailed);
        // The system's cause, also when the disk took part of a write.
        QCOMPARE(QuotedText::withoutIsolates(writer.status().message()),
                 QStringLiteral("Writing the file \"%1\" failed: %2").arg(path, qt_error_string(ENOSPC)));
        QCOMPARE(ExchangeFixture::readAll(path), QByteArray("old"));
        // No temporary file is left behind either.
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("filler"), QStringLiteral("out.xml")}));
    }

    // The golden file reads back into the entries it was written from.
    void theReaderReadsWhatWasWritten()
    {
        FreshCache cache;
        const JournalFixture::Ids ids = JournalFixture::fill(cache);
        JournalXmlReader reader(*cache.buffer());
        QVERIFY2(reader.read(ExchangeFixture::dataPath(QStringLiteral("journals.xml"))),
                 qPrintable(reader.status().text()));
        QCOMPARE(reader.title(), QStringLiteral("Meridane Export"));
        QCOMPARE(reader.entries()->size(), 2);
        KvJournal *read = reader.entries()->at(0);
        KvJournal *stored = cache->getJournal(ids.dreams);
        QCOMPARE(read->getId(), 0);
        for (const char *field : {"title", "date", "favorite", "summaryType", "subtype", "pages", "categories", "tags"})
            QCOMPARE(describe(read, QLatin1String(field)), describe(stored, QLatin1String(field)));
        QCOMPARE(read->getIdType(), 1);
        QCOMPARE(read->getSummary(), stored->getSummary());
        QCOMPARE(read->getPrompt(), QStringLiteral("What did you dream?"));
        QCOMPARE(read->getPageDescription(0), QStringLiteral("first &quot; page"));
        QCOMPARE(read->getBookmarks()->size(), 1);
        QCOMPARE(read->getBookmarks()->at(0), cache->getBookmark(JournalFixture::kUrl)); // the journal's own
        QCOMPARE(describe(reader.entries()->at(1), QStringLiteral("title")), QString());
    }

    // How the elements of one "journal" are taken.
    void readingRules_data()
    {
        QTest::addColumn<QByteArray>("journal");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("favorite only for true") << QByteArray("<favorite>TRUE</favorite>") << "favorite"
                                                << "no";
        QTest::newRow("favorite true") << QByteArray("<favorite>true</favorite>") << "favorite"
                                       << "yes";
        QTest::newRow("unknown summary mode keeps the setting")
            << QByteArray("<summary_type>first words</summary_type>") << "summaryType"
            << "JST_FIRST";
        QTest::newRow("summary mode") << QByteArray("<summary_type>prompt</summary_type>") << "summaryType"
                                      << "JST_PROMPT";
        QTest::newRow("type and subtype by name")
            << QByteArray("<type_subtype><type>Work</type><subtype>Ideas</subtype></type_subtype>") << "subtype"
            << "11";
        QTest::newRow("a type alone sets nothing")
            << QByteArray("<type_subtype><type>Work</type></type_subtype>") << "subtype"
            << "0";
        QTest::newRow("names compare with case")
            << QByteArray("<type_subtype><type>work</type><subtype>Ideas</subtype></type_subtype>") << "subtype"
            << "0";
        QTest::newRow("category by full path")
            << QByteArray("<category><value>Health::Sleep</value><desc>d</desc></category><category><value>"
                          "health::sleep</value></category><category><value>Sleep</value></category><tag>work</tag>")
            << "categories"
            << "Health::Sleep";
        QTest::newRow("later text wins, unknown elements skipped")
            << QByteArray("<title>a</title><mood><title>no</title></mood><title>b</title>") << "title"
            << "b";
        QTest::newRow("any order, no date")
            << QByteArray("<page><content>c</content><title>t</title></page><title>x</title>") << "pages"
            << "t/c";
        QTest::newRow("a date taken as written") << QByteArray("<date>yesterday</date>") << "date"
                                                 << "yesterday";
        QByteArray eleven;
        for (int i = 1; i <= 11; ++i)
            eleven += "<page><title>" + QByteArray::number(i) + "</title></page>";
        QTest::newRow("ten pages at most") << eleven << "pages"
                                           << "1/|2/|3/|4/|5/|6/|7/|8/|9/|10/";
    }
    void readingRules()
    {
        QFETCH(QByteArray, journal);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        FreshCache cache;
        JournalFixture::fill(cache);
        QByteArray bytes = journals("<journal>" + journal + "</journal>");
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        JournalXmlReader reader(*cache.buffer());
        QVERIFY2(reader.read(&device), qPrintable(reader.status().text()));
        QCOMPARE(reader.entries()->size(), 1);
        QCOMPARE(describe(reader.entries()->at(0), field), expected);
    }

    // A file is taken whole or refused with the place where reading stopped;
    // nothing of a refused file is kept or stored.
    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        const QByteArray two = "<journal><title>1</title></journal>\n<journal><title>2</title></journal>\n";
        QTest::newRow("cut off in the third entry")
            << QByteArray("<?xml version=\"1.0\"?>\n<journals>\n" + two + "<journal><title>3</ti")
            << int(ExchangeStatus::Malformed) << 5 << 21;
        QTest::newRow("element inside a text")
            << QByteArray("<journals>\n<journal><title>a<b/></title></journal></journals>")
            << int(ExchangeStatus::Malformed) << 2 << 21;
        QTest::newRow("mismatched end tag") << QByteArray("<journals>\n" + two + "<journal></jornal></journals>")
                                            << int(ExchangeStatus::Malformed) << 4 << 18;
        QTest::newRow("garbage after the root")
            << QByteArray("<journals>" + two + "</journals>\n<x>") << int(ExchangeStatus::Malformed) << 4 << 3;
        QTest::newRow("another root") << QByteArray("<journal><title>1</title></journal>")
                                      << int(ExchangeStatus::WrongFormat) << 1 << 9;
        QTest::newRow("empty") << QByteArray() << int(ExchangeStatus::Malformed) << 1 << 0;
        QTest::newRow("not XML") << QByteArray("Daily,What went well today?\n") << int(ExchangeStatus::Malformed) << 1
                                 << 1;
    }
    void refusedFiles()
    {
        QFETCH(QByteArray, document);
        QFETCH(int, code);
        QFETCH(int, line);
        QFETCH(int, column);
        FreshCache cache;
        JournalFixture::fill(cache);
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/bad.xml");
        QVERIFY(ExchangeFixture::writeAll(path, document));
        const int entries = count("SELECT COUNT(*) FROM jnls");
        JournalXmlReader reader(*cache.buffer());
        QVERIFY(!reader.read(path));
        QVERIFY(reader.entries()->isEmpty());
        QCOMPARE(int(reader.status().code()), code);
        QCOMPARE(reader.status().line(), line);
        QCOMPARE(reader.status().column(), column);
        QCOMPARE(reader.importFile(path), -1);
        QCOMPARE(count("SELECT COUNT(*) FROM jnls"), entries);

        QVERIFY(!reader.read(path + QStringLiteral(".missing")));
        QCOMPARE(reader.status().code(), ExchangeStatus::CannotOpen);
    }

    // Tags and bookmarks the journal lacks are made when the entries are
    // stored, once each, and not by reading.
    void missingTagsAndBookmarksAreMadeWhenStored()
    {
        FreshCache cache;
        JournalFixture::fill(cache);
        const QByteArray entry = "<journal><tag>Work</tag><tag>work</tag>"
                                 "<bookmark href=\"https://new.example\"><title>New</title><desc>d</desc></bookmark>"
                                 "<bookmark href=\""
                                 + JournalFixture::kUrl.toHtmlEscaped().toUtf8()
                                 + "\"><title>ignored</title></bookmark></journal>";
        QByteArray bytes = journals(entry + entry);
        const int tags = count("SELECT COUNT(*) FROM tag");
        const int bookmarks = count("SELECT COUNT(*) FROM bookmarks");
        {
            QBuffer device(&bytes);
            device.open(QIODevice::ReadOnly);
            JournalXmlReader reader(*cache.buffer());
            QVERIFY(reader.read(&device));
        }
        QCOMPARE(count("SELECT COUNT(*) FROM tag"), tags); // read and dropped: nothing made
        QCOMPARE(count("SELECT COUNT(*) FROM bookmarks"), bookmarks);

        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        JournalXmlReader reader(*cache.buffer());
        QVERIFY(reader.read(&device));
        QCOMPARE(cache->importXMLJournalFile(reader.entries()), 2);
        QCOMPARE(count("SELECT COUNT(*) FROM tag"), tags + 1);
        QCOMPARE(count("SELECT COUNT(*) FROM tag WHERE tag_content = 'Work'"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM bookmarks"), bookmarks + 1);
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT url_name || '/' || url_description FROM bookmarks "
                                                   "WHERE url_value = 'https://new.example'"))
                     .toString(),
                 QStringLiteral("New/d"));
        for (KvJournal *stored : *reader.entries()) {
            QVERIFY(stored->getId() > 0);
            QCOMPARE(FreshCache::count(
                         QStringLiteral("SELECT COUNT(*) FROM jnl2tag WHERE jnl_id = %1").arg(stored->getId())),
                     2);
            QCOMPARE(FreshCache::count(
                         QStringLiteral("SELECT COUNT(*) FROM jnl2bookmark WHERE jnl_id = %1").arg(stored->getId())),
                     2);
        }
        QVERIFY(cache->getTag(QStringLiteral("Work")));
    }

    // A tag, category or bookmark an entry names twice is linked once, by
    // both ways of storing.
    void whatAnEntryNamesTwiceIsLinkedOnce_data()
    {
        QTest::addColumn<bool>("readAhead");
        QTest::newRow("stored after reading") << false;
        QTest::newRow("stored while reading") << true;
    }
    void whatAnEntryNamesTwiceIsLinkedOnce()
    {
        QFETCH(bool, readAhead);
        FreshCache cache;
        JournalFixture::fill(cache);
        QByteArray bytes =
            journals("<journal><title>twice</title><tag>Trip</tag><tag>Trip</tag><tag>Work</tag>"
                     "<category><value>Health::Sleep</value></category>"
                     "<category><value>Health::Sleep</value></category>"
                     "<bookmark href=\"https://twice.example\"/><bookmark href=\"https://twice.example\"/>"
                     "</journal>");
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/twice.xml");
        QVERIFY(ExchangeFixture::writeAll(path, bytes));
        JournalXmlReader reader(*cache.buffer());
        if (readAhead) {
            QCOMPARE(reader.importFile(path), 1);
        } else {
            QVERIFY(reader.read(path));
            QCOMPARE(reader.entries()->at(0)->getTags()->size(), 2);
            QCOMPARE(reader.entries()->at(0)->getCategories()->size(), 1);
            QCOMPARE(cache->importXMLJournalFile(reader.entries()), 1);
        }
        const int id = FreshCache::count(QStringLiteral("SELECT jnl_id FROM jnls WHERE jnl_title = 'twice'"));
        const auto links = [id](const char *table) {
            return FreshCache::count(
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE jnl_id = %2").arg(QLatin1String(table)).arg(id));
        };
        QCOMPARE(links("jnl2tag"), 2);
        QCOMPARE(links("jnl2cat"), 1);
        QCOMPARE(links("jnl2bookmark"), 1);
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM tag WHERE tag_content = 'Trip'")), 1);
    }

    // The category paths, journal types and subtypes the entries name that
    // the journal lacks are named, once each, with the entries naming them.
    void whatTheJournalLacksIsNamed()
    {
        FreshCache cache;
        JournalFixture::fill(cache);
        QByteArray bytes = journals(
            "<journal><title>1</title><category><value>Nature</value></category>"
            "<category><value>Health::Sleep</value></category><category><value>Nature::Birds</value></category>"
            "<category><value>::Odd</value></category><category><value></value></category>"
            "<type_subtype><type>Work</type><subtype>Nope</subtype></type_subtype></journal>"
            "<journal><title>2</title><category><value>Nature</value></category>"
            "<category><value>Nature</value></category>"
            "<type_subtype><type>Hobby</type><subtype>Chess</subtype></type_subtype>"
            "<type_subtype><type>Work</type></type_subtype></journal>"
            "<journal><title>3</title><type_subtype><type>Work</type><subtype>Ideas</subtype></type_subtype>"
            "<category><value>Health::Sleep</value></category></journal>");
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        JournalXmlReader reader(*cache.buffer());
        QVERIFY2(reader.read(&device), qPrintable(reader.status().text()));
        const JournalXmlGaps &gaps = reader.gaps();
        QStringList categories;
        for (const JournalXmlGaps::Category &category : gaps.categories)
            categories
                << QStringLiteral("%1:%2:%3").arg(category.path).arg(category.entries).arg(int(category.makeable));
        QCOMPARE(categories, (QStringList{QStringLiteral("Nature:2:1"), QStringLiteral("Nature::Birds:1:1"),
                                          QStringLiteral("::Odd:1:0")}));
        QStringList types;
        for (const JournalXmlGaps::TypeSubtype &pair : gaps.typeSubtypes)
            types << QStringLiteral("%1/%2:%3:%4")
                         .arg(pair.type, pair.subtype)
                         .arg(int(pair.typeKnown))
                         .arg(pair.entries);
        QCOMPARE(types, (QStringList{QStringLiteral("Work/Nope:1:1"), QStringLiteral("Hobby/Chess:0:1"),
                                     QStringLiteral("Work/:1:1")}));
        QCOMPARE(gaps.makeableCategories(), 2);
        QCOMPARE(gaps.categoryPathsByEntry,
                 (QList<QStringList>{
                     {QStringLiteral("Nature"), QStringLiteral("Nature::Birds")}, {QStringLiteral("Nature")}, {}}));
        QCOMPARE(describe(reader.entries()->at(2), QStringLiteral("subtype")), QStringLiteral("11"));

        // A file naming nothing the journal lacks has no gaps; a refused one none either.
        QByteArray known = journals("<journal><category><value>Health::Sleep</value></category></journal>");
        QBuffer knownDevice(&known);
        knownDevice.open(QIODevice::ReadOnly);
        QVERIFY(reader.read(&knownDevice));
        QVERIFY(reader.gaps().isEmpty());
        QCOMPARE(reader.gaps().categoryPathsByEntry.size(), 1);
    }

    // Which full paths name a category the import could make.
    void categoryPathsThatCanBeMade_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("names"); // 0: none can be made
        QTest::newRow("a root") << "Nature" << 1;
        QTest::newRow("nested, blanks kept") << " Nature :: Birds & Bees" << 2;
        QTest::newRow("an empty root") << "::Birds" << 0;
        QTest::newRow("an empty last name") << "Nature::" << 0;
        QTest::newRow("a blank name between") << "Nature:: \t::Birds" << 0;
        QStringList deep(KvDbBuffer::kMaxCategoryLevels, QStringLiteral("a"));
        QTest::newRow("as deep as allowed") << deep.join(QStringLiteral("::")) << int(KvDbBuffer::kMaxCategoryLevels);
        deep.append(QStringLiteral("a"));
        QTest::newRow("one level deeper") << deep.join(QStringLiteral("::")) << 0;
    }
    void categoryPathsThatCanBeMade()
    {
        QFETCH(QString, path);
        QFETCH(int, names);
        const QStringList made = KvDbBuffer::categoryPathNames(path);
        QCOMPARE(int(made.size()), names);
        if (names > 0)
            QCOMPARE(made.join(QStringLiteral("::")), path);
    }

    // No category is made unless the import is given the paths to make; then
    // they are made with the categories above them, in the import's
    // transaction: a refused import makes none and leaves the cache's
    // category lists as they were.
    void missingCategoriesAreMadeOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("make");
        QTest::addColumn<bool>("refuse");
        QTest::newRow("not asked") << false << false;
        QTest::newRow("asked") << true << false;
        QTest::newRow("asked, the import refused") << true << true;
    }
    void missingCategoriesAreMadeOnlyWhenAsked()
    {
        QFETCH(bool, make);
        QFETCH(bool, refuse);
        FreshCache cache;
        JournalFixture::fill(cache);
        QByteArray bytes = journals("<journal><title>a</title><category><value>Nature::Birds</value></category>"
                                    "<category><value>Health::Sleep</value></category>"
                                    "<category><value>Health::Dreams</value></category>"
                                    "<category><value>Rivers</value></category></journal>"
                                    "<journal><title>b</title><category><value>Nature</value></category>"
                                    "<category><value>Rivers</value></category></journal>");
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        JournalXmlReader reader(*cache.buffer());
        QVERIFY(reader.read(&device));
        // Made meanwhile, in another window: found, not made twice.
        QVERIFY(cache->createCategory(0, QStringLiteral("Rivers"), QString(), QString()) > 0);
        KvCategory *health = cache->getCategoryFromFullString(QStringLiteral("Health"));
        QVERIFY(health);
        const int healthChildren = int(health->getChildren()->size());
        if (refuse)
            QVERIFY(FreshCache::exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON jnls WHEN "
                                                    "NEW.jnl_title = 'b' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        const int categories = count("SELECT COUNT(*) FROM cats");
        const int cached = int(cache->getAllCategories().size());
        const int entries = count("SELECT COUNT(*) FROM jnls");

        KvDbBuffer::NewCategoryPaths paths;
        paths.byEntry = reader.gaps().categoryPathsByEntry;
        const int stored = cache->importXMLJournalFile(reader.entries(), {}, make ? &paths : nullptr);
        if (refuse) {
            QCOMPARE(stored, -1);
            QCOMPARE(count("SELECT COUNT(*) FROM jnls"), entries);
            QCOMPARE(count("SELECT COUNT(*) FROM cats"), categories);
            QCOMPARE(int(cache->getAllCategories().size()), cached);
            QVERIFY(!cache->getCategoryFromFullString(QStringLiteral("Nature")));
            QCOMPARE(int(health->getChildren()->size()), healthChildren);
            QVERIFY(paths.made.isEmpty());
            QCOMPARE(describe(reader.entries()->at(0), QStringLiteral("categories")), QStringLiteral("Health::Sleep"));
            return;
        }
        QCOMPARE(stored, 2);
        const auto linked = [](const char *title) {
            return FreshCache::scalar(
                       QStringLiteral("SELECT group_concat(cat_id) FROM (SELECT l.cat_id FROM jnl2cat l JOIN jnls j "
                                      "ON j.jnl_id = l.jnl_id WHERE j.jnl_title = '%1' ORDER BY l.cat_id)")
                           .arg(QLatin1String(title)))
                .toString();
        };
        const auto idOf = [&cache](const char *path) {
            KvCategory *category = cache->getCategoryFromFullString(QLatin1String(path));
            return category ? category->getId() : -1;
        };
        if (!make) {
            QCOMPARE(count("SELECT COUNT(*) FROM cats"), categories);
            QCOMPARE(linked("a"), QString::number(idOf("Health::Sleep")));
            QCOMPARE(linked("b"), QString());
            return;
        }
        QCOMPARE(paths.made, (QStringList{QStringLiteral("Nature"), QStringLiteral("Nature::Birds"),
                                          QStringLiteral("Health::Dreams")}));
        QCOMPARE(count("SELECT COUNT(*) FROM cats"), categories + 3);
        QCOMPARE(count("SELECT COUNT(*) FROM cats WHERE cat_name = 'Rivers'"), 1);
        QVERIFY(idOf("Nature::Birds") > 0);
        QStringList a{QString::number(idOf("Health::Sleep")), QString::number(idOf("Health::Dreams")),
                      QString::number(idOf("Nature::Birds")), QString::number(idOf("Rivers"))};
        std::sort(a.begin(), a.end(), [](const QString &x, const QString &y) { return x.toInt() < y.toInt(); });
        QCOMPARE(linked("a"), a.join(QLatin1Char(',')));
        QStringList b{QString::number(idOf("Nature")), QString::number(idOf("Rivers"))};
        std::sort(b.begin(), b.end(), [](const QString &x, const QString &y) { return x.toInt() < y.toInt(); });
        QCOMPARE(linked("b"), b.join(QLatin1Char(',')));
        QCOMPARE(int(health->getChildren()->size()), healthChildren + 1);
    }

    // A store that fails part way stores nothing and leaves the entries and
    // the cache as they were.
    void anImportStoresAllOrNothing()
    {
        FreshCache cache;
        JournalFixture::fill(cache);
        QVERIFY(FreshCache::exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON jnls WHEN NEW.jnl_title = "
                                                "'boom' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        QByteArray bytes = journals("<journal><title>a</title><tag>brand new</tag>"
                                    "<bookmark href=\"https://new.example\"/></journal>"
                                    "<journal><title>boom</title></journal>");
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        JournalXmlReader reader(*cache.buffer());
        QVERIFY(reader.read(&device));
        const int entries = count("SELECT COUNT(*) FROM jnls");
        const int tags = count("SELECT COUNT(*) FROM tag");
        const int bookmarks = count("SELECT COUNT(*) FROM bookmarks");
        const int cachedTags = int(cache->getAllTags().size());
        QCOMPARE(cache->importXMLJournalFile(reader.entries()), -1);
        QCOMPARE(count("SELECT COUNT(*) FROM jnls"), entries);
        QCOMPARE(count("SELECT COUNT(*) FROM tag"), tags);
        QCOMPARE(count("SELECT COUNT(*) FROM bookmarks"), bookmarks);
        QCOMPARE(int(cache->getAllTags().size()), cachedTags);
        QVERIFY(!cache->getTag(QStringLiteral("brand new")));
        QCOMPARE(reader.entries()->at(0)->getId(), 0);
        QCOMPARE(names(*reader.entries()->at(0)->getTags()), QStringLiteral("brand new:-1"));

        // Once the cause is gone the same entries go in.
        QVERIFY(FreshCache::exec(QStringLiteral("DROP TRIGGER refuse")));
        QCOMPARE(cache->importXMLJournalFile(reader.entries()), 2);
        QCOMPARE(count("SELECT COUNT(*) FROM jnls"), entries + 2);
        QCOMPARE(count("SELECT COUNT(*) FROM tag"), tags + 1);
    }

    // A large import is read and stored as it goes and can be cancelled at
    // any point, storing nothing.
    void aCancelledImportStoresNothing()
    {
        FreshCache cache;
        QByteArray inside;
        for (int i = 0; i < 2000; ++i)
            inside += "<journal><title>" + QByteArray::number(i) + "</title><tag>t" + QByteArray::number(i % 7)
                      + "</tag><page><title>p</title><content>&lt;p&gt;text&lt;/p&gt;</content></page></journal>\n";
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/big.xml");
        QVERIFY(ExchangeFixture::writeAll(path, journals(inside)));
        const int entries = count("SELECT COUNT(*) FROM jnls");
        const int tags = count("SELECT COUNT(*) FROM tag");
        JournalXmlReader reader(*cache.buffer());
        qint64 seen = 0;
        reader.setProgress([&seen](qint64 done, qint64 total) {
            seen = done;
            return done < total / 2;
        });
        QCOMPARE(reader.importFile(path), -1);
        QCOMPARE(reader.status().code(), ExchangeStatus::Cancelled);
        QVERIFY(seen > 0);
        QCOMPARE(count("SELECT COUNT(*) FROM jnls"), entries);
        QCOMPARE(count("SELECT COUNT(*) FROM tag"), tags);

        reader.setProgress({});
        QCOMPARE(reader.importFile(path), 2000);
        QCOMPARE(count("SELECT COUNT(*) FROM jnls"), entries + 2000);
        QCOMPARE(count("SELECT COUNT(*) FROM tag"), tags + 7);
        QCOMPARE(int(cache->getAllJournals().size()), entries + 2000);
    }

    // The import reads the file a few entries ahead of the store: it sees
    // the progress the plain reading sees, in the same order, and ends as
    // that reading does when the store, the file or the writer stops it
    // late, storing nothing and leaving the connection's page cache as it was.
    void aLargeImportEndsAsTheReadingDoes_data()
    {
        QTest::addColumn<QByteArray>("ending");
        QTest::addColumn<bool>("refuseLate");
        QTest::addColumn<double>("cancelAt"); // the share of the file read; 0 for never
        QTest::addColumn<int>("code");
        QTest::newRow("stored") << QByteArray("</journals>\n") << false << 0.0 << int(ExchangeStatus::Ok);
        QTest::newRow("refused by the store near the end")
            << QByteArray("</journals>\n") << true << 0.0 << int(ExchangeStatus::StoreFailed);
        QTest::newRow("cut off after the last entry")
            << QByteArray("<journal><title>x</ti") << false << 0.0 << int(ExchangeStatus::Malformed);
        QTest::newRow("cancelled near the end")
            << QByteArray("</journals>\n") << false << 0.95 << int(ExchangeStatus::Cancelled);
    }
    void aLargeImportEndsAsTheReadingDoes()
    {
        QFETCH(QByteArray, ending);
        QFETCH(bool, refuseLate);
        QFETCH(double, cancelAt);
        QFETCH(int, code);
        FreshCache cache;
        JournalFixture::fill(cache);
        QByteArray document = "<?xml version=\"1.0\"?>\n<journals>\n";
        const int total = 3000;
        for (int i = 0; i < total; ++i) {
            document += "<journal><title>" + QByteArray::number(i) + "</title><tag>new" + QByteArray::number(i % 11)
                        + "</tag><page><title>p</title><content>&lt;p class=&quot;x&quot;&gt;" + QByteArray::number(i)
                        + "&lt;/p&gt;</content></page></journal>\n";
        }
        document += ending;
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/large.xml");
        QVERIFY(ExchangeFixture::writeAll(path, document));
        if (refuseLate) {
            QVERIFY(FreshCache::exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON jnls WHEN NEW.jnl_title = "
                                                    "'2990' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        }
        const auto progressInto = [cancelAt](QList<qint64> *seen) {
            return [seen, cancelAt](qint64 done, qint64 size) {
                seen->append(done);
                return cancelAt <= 0 || done < size * cancelAt;
            };
        };

        // What the plain reading sees and says.
        QList<qint64> read;
        JournalXmlReader reader(*cache.buffer());
        reader.setProgress(progressInto(&read));
        const bool wasRead = reader.read(path);
        const ExchangeStatus readStatus = reader.status();

        const int entries = count("SELECT COUNT(*) FROM jnls");
        const int tags = count("SELECT COUNT(*) FROM tag");
        const int cachedTags = int(cache->getAllTags().size());
        const QVariant pageCache = FreshCache::scalar(QStringLiteral("PRAGMA cache_size"));
        QList<qint64> imported;
        reader.setProgress(progressInto(&imported));
        const int stored = reader.importFile(path);
        QCOMPARE(int(reader.status().code()), code);
        // The store stops the import at the refused entry: the reading went on.
        QCOMPARE(imported, refuseLate ? read.mid(0, 2991) : read);
        QCOMPARE(FreshCache::scalar(QStringLiteral("PRAGMA cache_size")), pageCache);
        if (code == ExchangeStatus::Ok) {
            QVERIFY(wasRead);
            QCOMPARE(stored, total);
            QCOMPARE(count("SELECT COUNT(*) FROM jnls"), entries + total);
            QCOMPARE(count("SELECT COUNT(*) FROM tag"), tags + 11);
            QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT page_content FROM jnl2page p JOIN jnls j ON "
                                                       "j.jnl_id = p.jnl_id WHERE j.jnl_title = '2999'"))
                         .toString(),
                     QStringLiteral("<p class=&quot;x&quot;>2999</p>"));
            return;
        }
        QCOMPARE(stored, -1);
        QCOMPARE(count("SELECT COUNT(*) FROM jnls"), entries);
        QCOMPARE(count("SELECT COUNT(*) FROM tag"), tags);
        QCOMPARE(int(cache->getAllTags().size()), cachedTags);
        QVERIFY(!cache->getTag(QStringLiteral("new1")));
        if (!refuseLate) { // the plain reading is refused the same way
            QVERIFY(!wasRead);
            QCOMPARE(reader.status().code(), readStatus.code());
            QCOMPARE(reader.status().text(), readStatus.text());
        }
    }

    // An entry from elsewhere may hold more than ten pages and number one
    // below zero: its file carries every page in page order, and an import
    // of the file stores them all, the first ten shown and the rest held.
    void everyPageMakesTheRoundTrip()
    {
        FreshCache cache;
        JournalFixture::fill(cache);
        const int id = FreshCache::scalar(QStringLiteral("SELECT MAX(jnl_id) + 1 FROM jnls")).toInt();
        QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO jnls (jnl_id, jnl_title, jnl_summary, jnl_summary_type, "
                                                "jnl_date, type_id, favorite) VALUES (%1, 'Twelve', '', 'JST_FIRST', "
                                                "'2024-01-02 03:04:05', 5, 0)")
                                     .arg(id)));
        QStringList pages;
        for (int page = 11; page >= 0; --page) { // stored last first; "P0" numbered -1
            QVERIFY(FreshCache::exec(QStringLiteral("INSERT INTO jnl2page (jnl_id, page_title, page_description, "
                                                    "page_content, page_order) VALUES (%1, 'P%2', '', '<p>%2</p>', %3)")
                                         .arg(id)
                                         .arg(page)
                                         .arg(page - 1)));
            pages.prepend(QStringLiteral("%1:P%1:<p>%1</p>").arg(page));
        }
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/twelve.xml");
        QCOMPARE(JournalXmlWriter(*cache.buffer()).write(path, {id}), 1);
        QCOMPARE(ExchangeFixture::readAll(path).count("<page>"), 12);

        JournalXmlReader reader(*cache.buffer());
        QVERIFY2(reader.importFile(path) == 1, qPrintable(reader.status().text()));
        const int imported = FreshCache::scalar(QStringLiteral("SELECT MAX(jnl_id) FROM jnls")).toInt();
        QVERIFY(imported > id);
        const QString stored = QStringLiteral("SELECT group_concat(page_order || ':' || page_title || ':' || "
                                              "page_content, ' ') FROM (SELECT * FROM jnl2page WHERE jnl_id = %1 "
                                              "ORDER BY page_order)");
        QCOMPARE(FreshCache::scalar(stored.arg(imported)).toString(), pages.join(u' '));
        KvJournal *entry = cache->getJournal(imported);
        QCOMPARE(entry->getPageCount(), 10);
        QCOMPARE(entry->getHeldPages().size(), 2);
    }

    // Export, delete, import, export: the two files are equal byte for byte,
    // and the writer's journal is never touched.
    void theRoundTripGivesTheSameFile()
    {
        FreshCache cache;
        const JournalFixture::Ids ids = JournalFixture::fill(cache);
        KvDbBuffer *live = cache.buffer();
        KvJournal *held = live->getJournal(ids.dreams);
        const QByteArray before = fingerprintOf(cache.path());
        const QString base = ExchangeFixture::freshFolder() + QStringLiteral("/journals.xml");
        QString report;
        QVERIFY2(RoundTrip().journals(base, &report), qPrintable(report));
        QCOMPARE(report, QStringLiteral("PASSED test for journal entries <br>First journal export count = 2<br>"
                                        "Journal import count = 2<br>Second journal export count = 2<br>"
                                        "<font color=black>Import and Export content match</font> <br>"));
        const QString first = RoundTrip::appendPhraseToFilename(base, QStringLiteral("_export1"));
        QVERIFY(ExchangeFixture::matchesGolden(first, QStringLiteral("journals.xml")));
        QCOMPARE(fingerprintOf(cache.path()), before);
        QCOMPARE(gpBuf, live);
        QCOMPARE(live->getJournal(ids.dreams), held);
        QCOMPARE(count("SELECT COUNT(*) FROM jnls"), 2);
    }
};

MERIDANE_TEST_MAIN(TestJournalXml)
#include "tst_journalxml.moc"
