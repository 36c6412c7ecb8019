// Prompt libraries through their XML file and prompts from a comma-delimited
// file: the file as written, what the readers take and the store side.
#include "exchangefixture.h"
#include "freshcache.h"
#include "testmain.h"

#include "base/quotedtext.h"
#include "exchange/promptcsvreader.h"
#include "exchange/promptxmlreader.h"
#include "exchange/promptxmlwriter.h"
#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvcollectionprompt.h"
#include "model/kvlibraryprompt.h"
#include "model/kvprompt.h"
#include "storage/kvdbbuffer.h"

#include <QBuffer>

namespace {
int count(const QString &sql)
{
    return FreshCache::count(sql);
}

// A library "Lib & "Co"" holding: "Daily" (labels, an icon, a prompt of its
// own) > "Morning" (two prompts, the first with qualifiers, two categories
// and a bookmark) > "Deep" (one prompt); and "Empty", described only.
struct PromptLibrary
{
    // Ids rather than pointers, so that they still serve after the cache is reopened. "Empty" has
    // no member, as no test looks it up by id; sleep is the category made under category 4, kept
    // so that a test can rename it.
    int library = 0;
    int daily = 0;
    int morning = 0;
    int deep = 0;
    int sleep = 0;
};

// Builds from the top down, because a subcollection or a prompt is created with the id of the
// collection it goes into, which must exist by then. Just the ids leave the function: callers look
// the objects up again in the reopened cache instead of using pointers from before it.
PromptLibrary fillPrompts(FreshCache &cache)
{
    PromptLibrary ids;
    ids.sleep = cache->createCategory(4, QStringLiteral("Sleep"), QString(), QString());
    KvLibraryPrompt *library = cache->createPromptLibrary(QStringLiteral("Lib & \"Co\""), QStringLiteral("<mine>"));
    ids.library = library->getId();
    ids.daily = cache->createPromptCollection(QStringLiteral("Daily"), QStringLiteral("Every day"),
                                              QStringLiteral("Before"), QStringLiteral("After 1"), QString(), library);
    cache->createPromptCollection(QStringLiteral("Empty"), QStringLiteral("Nothing here"), QString(), QString(),
                                  QString(), library);
    ids.morning = cache->createPromptSubcollection(QStringLiteral("Morning"), QString(), QString(), QString(),
                                                   QStringLiteral("After 2"), ids.daily);
    ids.deep = cache->createPromptSubcollection(QStringLiteral("Deep"), QString(), QString(), QString(), QString(),
                                                ids.morning);
    cache->createPrompt(QStringLiteral("Own prompt of Daily"), QString(), QString(), QString(), false, ids.daily);
    // Angle brackets and an ampersand in the prompt, and quotation marks in a qualifier, make the
    // writer escape and the reader turn back. The true makes this the one favourite, shown as "*"
    // in kOutline.
    const int first = cache->createPrompt(QStringLiteral("What went <well> & why?"), QStringLiteral("Quickly"),
                                          QStringLiteral("in one line"), QStringLiteral("\"twice\""), true,
                                          ids.morning);
    cache->createPrompt(QStringLiteral("Plain"), QString(), QString(), QString(), false, ids.morning);
    cache->createPrompt(QStringLiteral("From the deep"), QString(), QString(), QString(), false, ids.deep);
    // Linked to the first prompt below, so that an exported library has a bookmark for the reader
    // to leave out and count.
    const int bookmark = cache->createBookmark(QStringLiteral("Site"), QString(), QStringLiteral("https://a.example"),
                                               false, cache->getBookmarkLibrary(1), -1);
    // Category 1 goes first: the reading test expects it at position 0 of the prompt's categories,
    // with "Sleep" after it.
    QList<KvCategory *> categories{cache->getCategory(1), cache->getCategory(ids.sleep)};
    cache->savePromptCategories(first, &categories);
    QList<KvBookmark *> bookmarks{cache->getBookmark(bookmark)};
    cache->savePromptBookmarks(first, &bookmarks);
    // None of the creating calls above is given an icon, so it is written straight into the table.
    // The cache does not see that statement, which is why the reopening has to come after it.
    FreshCache::exec(QStringLiteral("UPDATE collection_prompt SET icon = 'sun.png' WHERE coll_id = %1").arg(ids.daily));
    cache.reopen();
    return ids;
}

// Draws a collection as indented text, so that one string comparison covers names, prompts,
// favourites, categories, nesting and order. A collection is indented by two blanks per depth and
// its prompts by two more: "Morning" at depth 1 has 2 blanks, its prompts 4, and "Deep" at depth 2
// has 4 with its prompt at 6. Labels, descriptions, qualifiers and icons are not drawn, and a test
// that cares about them has to compare them itself.
QString outline(KvCollectionPrompt *collection, int depth = 0)
{
    QString text = QString(depth * 2, QLatin1Char(' ')) + collection->getName() + QLatin1Char('\n');
    // A collection's own prompts come before its subcollections, so "Own prompt of Daily" stands
    // above "Morning" although it was created later.
    for (KvPrompt *prompt : *collection->getPrompts()) {
        text += QString(depth * 2 + 2, QLatin1Char(' ')) + QLatin1Char('-') + prompt->getPrompt();
        if (prompt->getFavorite())
            text += QLatin1Char('*');
        // A blank before each category is the sole separator: "Family Health::Sleep" in kOutline
        // is two categories, "Family" and "Health::Sleep", the second given with its parent.
        for (const KvCategory *category : *prompt->getCategories())
            text += QLatin1Char(' ') + category->getFullString();
        text += QLatin1Char('\n');
    }
    for (KvCollectionPrompt *child : *collection->getSubcollections())
        text += outline(child, depth + 1);
    return text;
}

// Starts every collection of the library's list at depth 0. A subcollection that slipped into that
// list would be drawn twice, once here and once under its parent, and the comparison with kOutline
// would fail.
QString outline(KvLibraryPrompt *library)
{
    QString text;
    for (KvCollectionPrompt *collection : *library->getCollections())
        text += outline(collection);
    return text;
}

// What fillPrompts() builds, as outline() draws it. Both the library read from the XML file and
// the one loaded again after an import are held against it, so a change to fillPrompts() or
// outline() has to be made here too.
const QString kOutline = QStringLiteral("Daily\n  -Own prompt of Daily\n  Morning\n"
                                        "    -What went <well> & why?* Family Health::Sleep\n    -Plain\n"
                                        "    Deep\n      -From the deep\nEmpty\n");
}

// Qt Test runs the private slots; one with a partner ending in _data runs once for each row of
// that partner. Every test makes a cache of its own, so ids and counts do not depend on which
// tests ran before. A failing QVERIFY or QCOMPARE returns from the function it stands in, so the
// lines after it are not reached.
class TestPromptExchange : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every folder's own prompts, at every depth.
    void theLibraryFileIsAsWritten()
    {
        FreshCache cache;
        const PromptLibrary ids = fillPrompts(cache);
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/prompts.xml");
        PromptXmlWriter writer(*cache.buffer());
        // The -1 asks for the whole library instead of one collection. The result counts prompts,
        // not folders: one of "Daily", two of "Morning" and one of "Deep" make 4, and "Empty" adds
        // nothing.
        QCOMPARE(writer.write(path, ids.library, -1, QStringLiteral("For \"you\"")), 4);
        QVERIFY(ExchangeFixture::matchesGolden(path, QStringLiteral("prompts.xml")));
    }

    // One collection is written as the file's one folder.
    void oneCollection()
    {
        FreshCache cache;
        const PromptLibrary ids = fillPrompts(cache);
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/morning.xml");
        PromptXmlWriter writer(*cache.buffer());
        // "Morning" brings its two prompts and the one of "Deep" below it. The parent's "Own
        // prompt of Daily" stays out, hence 3 and not 4.
        QCOMPARE(writer.write(path, ids.library, ids.morning, QString()), 3);
        const QByteArray bytes = ExchangeFixture::readAll(path);
        // The folder follows the empty description directly, so no folder for the parent "Daily"
        // is wrapped around it. The blanks and line breaks are part of the comparison.
        QVERIFY(bytes.contains("<export_desc></export_desc>\n    <folder>\n        <title>Morning</title>"));
        QCOMPARE(bytes.count("<title>"), 2); // Morning and Deep
    }

    // Nothing is written, and an existing file stays, unless the library and
    // the collection are found.
    void nothingIsWrittenForAMissingLibrary()
    {
        FreshCache cache;
        const PromptLibrary ids = fillPrompts(cache);
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/prompts.xml");
        // The known content makes an early opening for writing visible: a writer that emptied the
        // file before looking up the library would leave something other than "old".
        QVERIFY(ExchangeFixture::writeAll(path, "old"));
        PromptXmlWriter writer(*cache.buffer());
        // First a library that does not exist, then an existing one with a collection that does
        // not. The file is compared after both calls, so damage done by either would show.
        QCOMPARE(writer.write(path, 999, -1, QString()), -1);
        QCOMPARE(writer.status().code(), ExchangeStatus::NotFound);
        QCOMPARE(writer.write(path, ids.library, 999, QString()), -1);
        QCOMPARE(ExchangeFixture::readAll(path), QByteArray("old"));
    }

    // A text an XML file cannot carry refuses the export, naming where it
    // is: a folder, a prompt, the export description.
    void whatXmlCannotCarryRefusesTheExport_data()
    {
        // An empty sql leaves the journal as fillPrompts() made it, for the row whose bad
        // character comes in through the description argument. The column named holds how the
        // message has to begin, not all of it.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("named");
        // XML 1.0 allows only the tab, the line feed and the carriage return below U+0020, and not
        // even a character reference can stand for the others. SQLite's char(11) puts such a
        // character into the stored label.
        QTest::newRow("a folder's label")
            << QStringLiteral("UPDATE collection_prompt SET post_label2 = 'After' || char(11) WHERE coll_name = "
                              "'Morning'")
            << QString() << QStringLiteral("The prompt collection \"Morning\" holds a character that an XML file "
                                           "cannot carry (U+000B, a vertical tab)");
        // The stored text is "Plain", a form feed and "text", while the message has to quote it as
        // "Plain text": the control character is shown as a blank instead of being passed on into
        // the message.
        QTest::newRow("a prompt")
            << QStringLiteral("UPDATE prompts SET prompt = 'Plain' || char(12) || 'text' WHERE prompt = 'Plain'")
            << QString() << QStringLiteral("The prompt \"Plain text\" holds a character that an XML file cannot "
                                           "carry (U+000C, a form feed)");
        QTest::newRow("the export description")
            << QString() << QStringLiteral("For\x1b you")
            << QStringLiteral("The export description holds a character that an XML file cannot carry (U+001B, an "
                              "escape character)");
    }
    void whatXmlCannotCarryRefusesTheExport()
    {
        QFETCH(QString, sql);
        QFETCH(QString, description);
        QFETCH(QString, named);
        FreshCache cache;
        const PromptLibrary ids = fillPrompts(cache);
        // The statement changes the row without the cache knowing, so the cache is reopened before
        // the writer is made; otherwise the writer could work from the old text.
        if (!sql.isEmpty()) {
            QVERIFY(FreshCache::exec(sql));
            cache.reopen();
        }
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/prompts.xml");
        QVERIFY(ExchangeFixture::writeAll(path, "old"));
        PromptXmlWriter writer(*cache.buffer());
        QCOMPARE(writer.write(path, ids.library, -1, description), -1);
        QCOMPARE(writer.status().code(), ExchangeStatus::Unwritable);
        QVERIFY2(QuotedText::withoutIsolates(writer.status().text()).startsWith(named),
                 qPrintable(writer.status().text()));
        // The refusal has to come before the target is touched, even though the bad text may sit
        // deep in the library, as with a label of "Morning".
        QCOMPARE(ExchangeFixture::readAll(path), QByteArray("old"));
    }

    // The file reads back into the library it was written from; a category
    // comes along only with its id and its path unchanged.
    void theReaderReadsWhatWasWritten()
    {
        FreshCache cache;
        // The journal is filled although the library comes from the file, because the file's
        // categories are looked up in the journal by id and path. Without "Sleep" there, the
        // outline would lack "Health::Sleep".
        const PromptLibrary ids = fillPrompts(cache);
        PromptXmlReader reader(*cache.buffer());
        QVERIFY2(reader.read(ExchangeFixture::dataPath(QStringLiteral("prompts.xml"))),
                 qPrintable(reader.status().text()));
        QCOMPARE(reader.library()->getName(), QStringLiteral("Lib & \"Co\""));
        QCOMPARE(reader.library()->getDescription(), QStringLiteral("<mine>"));
        QCOMPARE(outline(reader.library()), kOutline);
        KvCollectionPrompt *daily = reader.library()->getCollections()->at(0);
        // The outline leaves out labels and qualifiers, so a few are compared one by one, among
        // them a text with quotation marks.
        QCOMPARE(daily->getPreLabel(), QStringLiteral("Before"));
        QCOMPARE(daily->getPostLabel1(), QStringLiteral("After 1"));
        QCOMPARE(daily->getIcon(), QString()); // icons are not read
        KvPrompt *first = daily->getSubcollections()->at(0)->getPrompts()->at(0);
        QCOMPARE(first->getQualifierPre(), QStringLiteral("Quickly"));
        QCOMPARE(first->getQualifierPost2(), QStringLiteral("\"twice\""));
        // Compares pointers: the prompt has to refer to the cache's own category object, not to a
        // copy with the same name.
        QCOMPARE(first->getCategories()->at(0), cache->getCategory(1));
        QVERIFY(first->getBookmarks()->isEmpty());
        QCOMPARE(reader.bookmarksLeftOut(), 1); // counted, for the writer to be told

        // A category renamed since: dropped.
        QVERIFY(cache->renameCategory(ids.sleep, QStringLiteral("Rest")));
        // The path in the file still ends in "Sleep", while the journal's category with that id is
        // now "Rest", so the id alone does not suffice. The prompt keeps category 1 and goes from
        // two categories to one. It is reached through library() again, as the earlier pointers
        // belong to the first reading.
        QVERIFY(reader.read(ExchangeFixture::dataPath(QStringLiteral("prompts.xml"))));
        QCOMPARE(reader.library()->getCollections()->at(0)->getSubcollections()->at(0)->getPrompts()->at(0)
                     ->getCategories()->size(),
                 1);
    }

    void refusedFiles_data()
    {
        // The expected status is kept as an int, so the enum need not be known to Qt's meta-type
        // system.
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<int>("code");
        // Well-formed XML with a foreign root is a wrong format, while text that breaks off or is
        // no XML at all is malformed. The cut-off row ends after a folder has begun, so the reader
        // already has something to throw away.
        QTest::newRow("another root") << QByteArray("<promptlibrary/>") << int(ExchangeStatus::WrongFormat);
        QTest::newRow("cut off") << QByteArray("<promptlib><folder><title>a</title><prompt><content>x")
                                 << int(ExchangeStatus::Malformed);
        QTest::newRow("comma-delimited") << QByteArray("a,b\n") << int(ExchangeStatus::Malformed);
    }
    void refusedFiles()
    {
        QFETCH(QByteArray, document);
        QFETCH(int, code);
        FreshCache cache;
        // QBuffer works on the given array without taking it over, so the array has to be a
        // variable that outlives the device.
        QBuffer device(&document);
        device.open(QIODevice::ReadOnly);
        PromptXmlReader reader(*cache.buffer());
        QVERIFY(!reader.read(&device));
        QCOMPARE(int(reader.status().code()), code);
        QVERIFY(!reader.library());
        // Storing after a refused reading has to report failure rather than create an empty
        // library.
        QCOMPARE(reader.store(), -1);
    }

    // The library goes in whole, as a new library, with every depth.
    void aLibraryIsStoredWhole()
    {
        FreshCache cache;
        fillPrompts(cache);
        PromptXmlReader reader(*cache.buffer());
        QVERIFY(reader.read(ExchangeFixture::dataPath(QStringLiteral("prompts.xml"))));
        // The original with the same content is in this journal too; the new name tells the import
        // from it once it is loaded again.
        reader.library()->setName(QStringLiteral("Imported"));
        // Taken before the store, as the new library is expected at the next id after the highest
        // one.
        const int libraries = count(QStringLiteral("SELECT MAX(lib_id) FROM library_prompt"));
        const int prompts = count(QStringLiteral("SELECT COUNT(*) FROM prompts"));
        const int id = reader.store();
        QCOMPARE(id, libraries + 1);
        // A stored library is no longer handed out by the reader, so anything needed from it has
        // to be read before store().
        QVERIFY(!reader.library());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM prompts")), prompts + 4);
        // Uses the earlier number of prompts as the highest earlier id, which holds while the ids
        // run from 1 without gaps. The two links are the two categories of the one prompt that has
        // some.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM prompt2cat WHERE prompt_id > %1").arg(prompts)), 2);
        // Reopening makes the comparison go by what was stored, not by objects the import left in
        // memory.
        cache.reopen();
        QCOMPARE(cache->getPromptLibrary(id)->getName(), QStringLiteral("Imported"));
        QCOMPARE(outline(cache->getPromptLibrary(id)), kOutline);
    }

    // How the lines of a comma-delimited file are cut.
    void csvLines_data()
    {
        // The rows give a line without its line feed, which csvLines() adds. The plain literals
        // for the QString columns are read as UTF-8 by Qt Test.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("content");
        QTest::newRow("name and text") << QByteArray("Daily,What went well today?") << "Daily"
                                       << "What went well today?";
        QTest::newRow("cut at the first comma") << QByteArray("Daily,Who, what, where?") << "Daily"
                                                << "Who, what, where?";
        QTest::newRow("empty name") << QByteArray(",Some text") << "" << "Some text";
        // Without a comma the whole line is the prompt, not the name, and it goes under the empty
        // name, just as a line that begins with a comma does.
        QTest::newRow("no comma") << QByteArray("Some text without a comma") << "" << "Some text without a comma";
        QTest::newRow("a header is a prompt") << QByteArray("subcollection,content") << "subcollection" << "content";
        QTest::newRow("blanks stay") << QByteArray(" Daily , text") << " Daily " << " text";
        QTest::newRow("a quoted name") << QByteArray("\"a,b\",c") << "a,b" << "c";
        QTest::newRow("quoted text with commas") << QByteArray("Daily,\"Who, what, where?\"") << "Daily"
                                                 << "Who, what, where?";
        QTest::newRow("doubled quotes") << QByteArray("\"The \"\"best\"\"\",\"Say \"\"hi\"\"\"") << "The \"best\""
                                        << "Say \"hi\"";
        // Everything after the first separating comma is prompt text. The later fields lose their
        // quotes but keep the commas between them: "b,c" and d become b,c,d.
        QTest::newRow("quoted and plain fields after the name") << QByteArray("a,\"b,c\",d") << "a" << "b,c,d";
        // A quotation mark opens a quoted field only as the field's first character; further in,
        // it is ordinary text and needs no partner.
        QTest::newRow("a quote inside a field is a character") << QByteArray("Daily,He said \"hi\"") << "Daily"
                                                               << "He said \"hi\"";
        QTest::newRow("text after a closing quote kept") << QByteArray("\"a\"b,c") << "ab" << "c";
        QTest::newRow("an empty quoted field") << QByteArray("\"\",text") << "" << "text";
        QTest::newRow("carriage return before the line feed") << QByteArray("a,b\r") << "a" << "b";
        QTest::newRow("UTF-8") << QByteArray("Caf\xc3\xa9,th\xc3\xa9") << "Caf\u00e9" << "th\u00e9";
    }
    void csvLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, name);
        QFETCH(QString, content);
        FreshCache cache;
        QByteArray bytes = line + '\n';
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        PromptCsvReader reader(*cache.buffer());
        QVERIFY(reader.read(&device));
        QCOMPARE(reader.promptCount(), 1);
        // Comparing the whole key list also shows that the line made no second subcollection.
        QCOMPARE(reader.subcollections()->keys(), QStringList{name});
        QCOMPARE(reader.subcollections()->value(name)->getPrompts()->at(0)->getPrompt(), content);
    }

    // A row whose prompt is empty or blank stores nothing, not even its
    // subcollection, and is counted as passed over.
    void csvRowsWithoutAPrompt_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("a name with nothing after it") << QByteArray("Daily,");
        QTest::newRow("a spreadsheet's empty row") << QByteArray(",");
        // The text after the first comma is ",," here and still counts as no prompt: cells that
        // are all empty do not turn their commas into text.
        QTest::newRow("an empty row of a wider sheet") << QByteArray(",,,");
        QTest::newRow("blanks after the name") << QByteArray("Daily, \t ");
        QTest::newRow("empty cells after the name") << QByteArray("Daily,,");
        // The quoted blank holds a line break, so the row covers two lines of the file but is
        // passed over as one.
        QTest::newRow("a quoted blank prompt") << QByteArray("Daily,\" \r\n \"");
        QTest::newRow("one quoted empty field") << QByteArray("\"\"");
    }
    void csvRowsWithoutAPrompt()
    {
        QFETCH(QByteArray, line);
        FreshCache cache;
        // The kept row uses the same name as most of the rows tried, so a blank prompt taken by
        // mistake would show in the size of "Daily". A row without a name would show as an extra
        // key.
        QByteArray bytes = "Daily,Kept\n" + line + "\n";
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        PromptCsvReader reader(*cache.buffer());
        QVERIFY(reader.read(&device));
        QCOMPARE(reader.promptCount(), 1);
        QCOMPARE(reader.rowsPassedOver(), 1);
        QCOMPARE(reader.subcollections()->keys(), QStringList{QStringLiteral("Daily")});
        QCOMPARE(reader.subcollections()->value(QStringLiteral("Daily"))->getPrompts()->size(), 1);
        // A second reading counts afresh.
        device.seek(0);
        QVERIFY(reader.read(&device));
        QCOMPARE(reader.rowsPassedOver(), 1);
    }

    void csvFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("read"); // name:text|... in map order
        // The map sorts by character code, capitals first: Alpha, B, Zeta, b. "B" and "b" are two
        // subcollections, and the two lines of "Zeta" are gathered under one key in the order of
        // the file.
        QTest::newRow("names in string order, texts in file order")
            << QByteArray("Zeta,1\nb,2\nAlpha,3\nB,4\nZeta,5\n") << "Alpha:3|B:4|Zeta:1|Zeta:5|b:2";
        QTest::newRow("carriage returns alone end lines") << QByteArray("a,1\rb,2\r") << "a:1|b:2";
        QTest::newRow("one final line feed") << QByteArray("a,1\n") << "a:1";
        QTest::newRow("blank lines are no prompts") << QByteArray("a,1\n\n \t\r\n\rb,2\n\n") << "a:1|b:2";
        // Breaks inside quotes are kept as they are, a carriage return with line feed as well as a
        // single line feed; only those outside quotes end a row.
        QTest::newRow("a line break inside quotes")
            << QByteArray("a,\"one\r\ntwo\"\r\nb,\"x\ny\"\n") << "a:one\r\ntwo|b:x\ny";
        QTest::newRow("spreadsheet file")
            << ExchangeFixture::readAll(ExchangeFixture::dataPath(QStringLiteral("encodings/prompts-spreadsheet.csv")))
            << ":No subcollection|Daily:What went well today?|Daily:Who, what, where?|"
               "Long:First line of the prompt\r\nsecond line of the prompt|"
               "Writers' room:He said \"enough\" and left. Why?";
        // The curly apostrophe U+2019 is one byte in Windows-1252, in a range where Latin-1 has
        // control characters, so the expected text tells those two encodings apart.
        QTest::newRow("Windows-1252, carriage returns alone")
            << ExchangeFixture::readAll(ExchangeFixture::dataPath(QStringLiteral("encodings/prompts-mac-cp1252.csv")))
            << "Caf\u00e9:Qu\u2019est-ce qui vous rend heureux\u00a0?|Caf\u00e9:Un souvenir, une odeur";
        QTest::newRow("no final line feed") << QByteArray("a,1\r\nb,2") << "a:1|b:2";
        QTest::newRow("empty") << QByteArray() << "";
        // The length is given because the text contains NUL bytes: two for the mark and two for
        // each of the four characters make 10. The literal is split after the mark, as the "a"
        // would otherwise be taken for another digit of the hexadecimal escape.
        QTest::newRow("UTF-16 with its mark") << QByteArray("\xff\xfe" "a\0,\0x\0\n\0", 10) << "a:x";
        QTest::newRow("UTF-16 without its mark") << QByteArray("a\0,\0x\0\n\0", 8) << "a:x";
        QTest::newRow("UTF-16BE without its mark") << QByteArray("\0a\0,\0x\0\n", 8) << "a:x";
    }
    void csvFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, read);
        FreshCache cache;
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/prompts.csv");
        QVERIFY(ExchangeFixture::writeAll(path, file));
        PromptCsvReader reader(*cache.buffer());
        QVERIFY(reader.read(path));
        QStringList items;
        for (auto it = reader.subcollections()->cbegin(); it != reader.subcollections()->cend(); ++it) {
            for (KvPrompt *prompt : *it.value()->getPrompts())
                items << it.key() + QLatin1Char(':') + prompt->getPrompt();
        }
        QCOMPARE(items.join(QLatin1Char('|')), read);
        QVERIFY(reader.read(path)); // a second reading holds each prompt once
        QCOMPARE(reader.promptCount(), int(items.size()));

        // A failed reading also clears what the reader held from the successful one before, so old
        // prompts cannot be stored in the belief that they came from the new file.
        QVERIFY(!reader.read(path + QStringLiteral(".missing")));
        QCOMPARE(reader.status().code(), ExchangeStatus::CannotOpen);
        QCOMPARE(reader.promptCount(), 0);
    }

    // Refused whole, with the cause and, for a quote left open, its place.
    void csvFilesRefused_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::newRow("a quote left open") << QByteArray("a,1\nb,\"open\nc,3\n") << int(ExchangeStatus::Malformed)
                                           << 2 << 3;
        // Seven bytes cannot be whole two-byte units, so the pattern of zeros that is accepted as
        // UTF-16 at even length is refused here.
        QTest::newRow("UTF-16 without its mark, not even in length")
            << QByteArray("a\0,\0x\0\n", 7) << int(ExchangeStatus::Undecodable) << 0 << 0;
        QTest::newRow("NUL bytes") << QByteArray("a,1\n\0\0\0\0b,2\n", 12) << int(ExchangeStatus::Undecodable)
                                   << 0 << 0;
        // The even length alone does not make UTF-16 of it: one NUL among six bytes does not fit
        // the pattern either.
        QTest::newRow("one NUL byte, even in length")
            << QByteArray("A,x\0y\n", 6) << int(ExchangeStatus::Undecodable) << 0 << 0;
        // The mark says UTF-8, and the byte E9 before a line feed is no valid sequence there. The
        // reader does not fall back to Windows-1252, as it does for a file without a mark in
        // csvFiles().
        QTest::newRow("a mark and bytes that are not UTF-8")
            << QByteArray("\xef\xbb\xbf" "a,caf\xe9\n") << int(ExchangeStatus::Undecodable) << 0 << 0;
    }
    void csvFilesRefused()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, code);
        QFETCH(int, line);
        QFETCH(int, column);
        FreshCache cache;
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/prompts.csv");
        QVERIFY(ExchangeFixture::writeAll(path, file));
        PromptCsvReader reader(*cache.buffer());
        QVERIFY(!reader.read(path));
        QCOMPARE(int(reader.status().code()), code);
        QVERIFY(!reader.status().message().isEmpty());
        QCOMPARE(reader.status().line(), line);
        QCOMPARE(reader.status().column(), column);
        // The first row of several of these files is readable, yet it is not kept either.
        QCOMPARE(reader.promptCount(), 0);
        QVERIFY(reader.subcollections()->isEmpty());
        if (code == ExchangeStatus::Undecodable)
            QVERIFY2(QuotedText::withoutIsolates(reader.status().message()).contains(path),
                     qPrintable(reader.status().message()));
    }

    // Into one subcollection, or one new subcollection per name; by text
    // alone, in map order, all or nothing.
    void csvPromptsAreStored()
    {
        FreshCache cache;
        const PromptLibrary ids = fillPrompts(cache);
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/prompts.csv");
        // Map order B, a, b turns the file into three, two, one, four. The lines "," and "Empty,"
        // have no prompt and are the two rows passed over.
        QVERIFY(ExchangeFixture::writeAll(path, "b,one\na,two\n,\nB,three\nb,four\nEmpty,\n"));
        PromptCsvReader reader(*cache.buffer());
        QVERIFY(reader.read(path));
        // Lists a collection's prompts by id, which is the order they were stored in. The inner
        // query sorts before group_concat joins the texts.
        const auto texts = [](int collection) {
            return FreshCache::scalar(QStringLiteral("SELECT group_concat(prompt, ',') FROM (SELECT p.prompt FROM "
                                                     "prompts p JOIN prompt2collection l ON l.prompt_id = p.prompt_id "
                                                     "WHERE l.collection_id = %1 ORDER BY p.prompt_id)")
                                          .arg(collection))
                .toString();
        };
        // The rows without a prompt store nothing: no empty prompt, no subcollection "Empty".
        QCOMPARE(reader.rowsPassedOver(), 2);
        // One reading can be stored more than once: the same four prompts go into "Deep" here and
        // into new subcollections below.
        QCOMPARE(reader.storeIntoSubcollection(cache->getPromptCollection(ids.deep)), 4);
        QCOMPARE(texts(ids.deep), QStringLiteral("From the deep,three,two,one,four"));

        const int collections = count(QStringLiteral("SELECT COUNT(*) FROM collection_prompt"));
        QCOMPARE(reader.storeAsSubcollectionsOf(cache->getPromptCollection(ids.daily)), 4);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM collection_prompt")), collections + 3);
        // "Morning" was there before and has the lowest id. The three new ones follow in map
        // order, and no "Empty" appears under "Daily".
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT group_concat(coll_name, ',') FROM (SELECT coll_name FROM "
                                                   "collection_prompt WHERE parent_id = %1 ORDER BY coll_id)")
                                        .arg(ids.daily))
                     .toString(),
                 QStringLiteral("Morning,B,a,b"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM prompts WHERE trim(prompt) = ''")), 0);

        // A prompt the journal refuses: nothing of the file is stored.
        QVERIFY(FreshCache::exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON prompts WHEN NEW.prompt = "
                                                "'four' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        // "four" is the last prompt in map order, so the trigger strikes after three prompts and,
        // in the first call, their subcollections have gone in. RAISE(ABORT) undoes just the
        // failing statement, so the earlier rows disappear only if the store rolls back its whole
        // transaction.
        const int prompts = count(QStringLiteral("SELECT COUNT(*) FROM prompts"));
        const int all = count(QStringLiteral("SELECT COUNT(*) FROM collection_prompt"));
        QCOMPARE(reader.storeAsSubcollectionsOf(cache->getPromptCollection(ids.daily)), -1);
        QCOMPARE(reader.storeIntoSubcollection(cache->getPromptCollection(ids.deep)), -1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM prompts")), prompts);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM collection_prompt")), all);
        QCOMPARE(reader.storeIntoSubcollection(nullptr), -1);
    }
};

// The class with Q_OBJECT is declared in this source file, so moc's output is included below it;
// without that include its meta-object would be missing when the program is linked.
MERIDANE_TEST_MAIN(TestPromptExchange)
#include "tst_promptexchange.moc"
