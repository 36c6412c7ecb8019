// Bookmark libraries through XBEL files: the file as written, what the
// reader takes and the store side.
#include "exchangefixture.h"
#include "freshcache.h"
#include "testmain.h"

#include "exchange/xbelreader.h"
#include "exchange/xbelwriter.h"
#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvcollectionbookmark.h"
#include "model/kvlibrarybookmark.h"
#include "storage/kvdbbuffer.h"

#include <QBuffer>

namespace {
int count(const QString &sql)
{
    return FreshCache::count(sql);
}

// "Trips & <more>": "Europe" (described, an icon, a bookmark of its own) >
// "Paris" (a favourite with two categories, one without an address) >
// "Louvre" (one bookmark); and "Asia", empty.
struct Trips
{
    // Ids are kept instead of pointers, since fillTrips() reopens the cache before it returns.
    // Zero stands until an id is filled in.
    int library = 0;
    int europe = 0;
    int paris = 0;
    int sleep = 0;
};

// Builds the library through the cache's own calls, parents before children, because each call
// needs the id of the collection it goes into. The order of the calls also matters to kTrips,
// which lists collections and bookmarks in that order within their parent.
Trips fillTrips(FreshCache &cache)
{
    Trips ids;
    // Category 4 is "Health", so the new category's full path is "Health::Sleep", as kTrips
    // expects it.
    ids.sleep = cache->createCategory(4, QStringLiteral("Sleep"), QString(), QString());
    KvLibraryBookmark *library = cache->createBookmarkLibrary(QStringLiteral("Trips & <more>"), QStringLiteral("d"));
    ids.library = library->getId();
    // A parent id of 0 puts the collection at the top of the library; "Paris" below passes the id
    // of "Europe" instead.
    ids.europe = cache->createBookmarkCollection(QStringLiteral("Europe"), QStringLiteral("Old \"world\""), 0,
                                                 ids.library);
    cache->createBookmarkCollection(QStringLiteral("Asia"), QString(), 0, ids.library);
    ids.paris = cache->createBookmarkCollection(QStringLiteral("Paris"), QString(), ids.europe, ids.library);
    const int louvre = cache->createBookmarkCollection(QStringLiteral("Louvre"), QString(), ids.paris, ids.library);
    cache->createBookmark(QStringLiteral("Rail"), QString(), QStringLiteral("https://rail.example/?a&b"), false,
                          library, ids.europe);
    const int tower = cache->createBookmark(QStringLiteral("Tower"), QStringLiteral("<tall>"),
                                            QStringLiteral("https://tower.example"), true, library, ids.paris);
    // The missing address must neither drop the bookmark nor lower the counts: it is one of the
    // four in the library.
    cache->createBookmark(QStringLiteral("No address"), QString(), QString(), false, library, ids.paris);
    cache->createBookmark(QStringLiteral("Art"), QString(), QStringLiteral("https://art.example"), false, library,
                          louvre);
    // The list holds pointers and is handed over by address, so it has to live until the call
    // returns. Its order, 6 and then "Sleep", is the order in which the outline names them.
    QList<KvCategory *> categories{cache->getCategory(6), cache->getCategory(ids.sleep)};
    cache->saveBookmarkCategories(tower, &categories);
    // The icon is set with SQL, past the cache, so this must stay ahead of the reopen() that
    // follows.
    FreshCache::exec(
        QStringLiteral("UPDATE collection_bookmark SET icon = 'globe.png' WHERE coll_id = %1").arg(ids.europe));
    cache.reopen();
    return ids;
}

// Turns a collection and all below it into text that one comparison can check. Each level adds two
// spaces. A collection is "name/description"; its bookmarks stand two spaces deeper, marked with a
// dash to tell them from child collections at the same indent. "Tower", in "Paris" at depth 1,
// gets four spaces, the dash, name, address and description, then a star as a favourite and its
// categories.
QString outline(KvCollectionBookmark *collection, int depth = 0)
{
    QString text = QString(depth * 2, QLatin1Char(' ')) + collection->getName() + QLatin1Char('/')
                   + collection->getDescription() + QLatin1Char('\n');
    for (KvBookmark *bookmark : *collection->getBookmarks()) {
        // Both separating spaces are written even when a field is empty, so "No address" ends in
        // two spaces and "Rail", without a description, in one. Expected texts must keep these
        // trailing spaces.
        text += QString(depth * 2 + 2, QLatin1Char(' ')) + QLatin1Char('-') + bookmark->getName() + QLatin1Char(' ')
                + bookmark->getUrl() + QLatin1Char(' ') + bookmark->getDescription();
        if (bookmark->getFavorite())
            text += QLatin1Char('*');
        for (const KvCategory *category : *bookmark->getCategories())
            text += QLatin1Char(' ') + category->getFullString();
        text += QLatin1Char('\n');
    }
    // Children come after the collection's own bookmarks whatever their order in a file, so the
    // outline cannot show how the two were mixed there.
    for (KvCollectionBookmark *child : *collection->getSubcollections())
        text += outline(child, depth + 1);
    return text;
}

// Starts every top collection at depth 0. The library's own name and description are not in the
// text, so a test that cares for them compares them separately.
QString outline(KvLibraryBookmark *library)
{
    QString text;
    for (KvCollectionBookmark *collection : *library->getCollections())
        text += outline(collection);
    return text;
}

// Serves both the reading and the storing test, so the tree from the file and the tree from the
// database are held to the same text. Icons are not part of it.
const QString kTrips = QStringLiteral("Europe/Old \"world\"\n  -Rail https://rail.example/?a&b \n  Paris/\n"
                                      "    -Tower https://tower.example <tall>* Travel Health::Sleep\n"
                                      "    -No address  \n    Louvre/\n      -Art https://art.example \nAsia/\n");

// The bytes are taken by value because QBuffer works on the array it is given and does not copy
// it. Buffer and array end with this function, so the reader must be done with them by then. The
// result of read() is not passed on: callers look at library() and status(), and they own the
// returned reader.
XbelReader *readBytes(FreshCache &cache, QByteArray bytes)
{
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    auto *reader = new XbelReader(*cache.buffer());
    reader->read(&device);
    return reader;
}
}

// The golden file trips.xbel ties the tests together: the writer must produce it, the reader must
// turn it into kTrips, and the store test puts that same tree into the database and compares it
// again after a reopen.
class TestXbel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every folder's own bookmarks, at every depth.
    void theFileIsAsWritten()
    {
        FreshCache cache;
        const Trips ids = fillTrips(cache);
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/trips.xbel");
        XbelWriter writer(*cache.buffer());
        // A collection id of -1 asks for the whole library. The count is of bookmarks: "Rail",
        // "Tower", "No address" and "Art".
        QCOMPARE(writer.write(path, ids.library, -1), 4);
        QVERIFY(ExchangeFixture::matchesGolden(path, QStringLiteral("trips.xbel")));

        // Starting at "Paris" leaves out "Rail", which is in "Europe", and still takes "Art" from
        // the nested "Louvre", hence 3.
        QCOMPARE(writer.write(path, ids.library, ids.paris), 3);
        const QByteArray bytes = ExchangeFixture::readAll(path);
        // "Paris" must follow the library's description directly, not wrapped in its parent. That
        // "Europe" is gone also shows that the second export replaced the first file.
        QVERIFY(bytes.contains("</desc>\n    <folder>\n        <title>Paris</title>"));
        QVERIFY(!bytes.contains("Europe"));
    }

    void nothingIsWrittenForAMissingLibrary()
    {
        FreshCache cache;
        const Trips ids = fillTrips(cache);
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/trips.xbel");
        QVERIFY(ExchangeFixture::writeAll(path, "old"));
        XbelWriter writer(*cache.buffer());
        QCOMPARE(writer.write(path, 999, -1), -1);
        QCOMPARE(writer.status().code(), ExchangeStatus::NotFound);
        // Here the library exists and only the collection does not. The old content is compared
        // after both refusals, so neither may have touched the file.
        QCOMPARE(writer.write(path, ids.library, 999), -1);
        QCOMPARE(ExchangeFixture::readAll(path), QByteArray("old"));
    }

    void theReaderReadsWhatWasWritten()
    {
        FreshCache cache;
        // The reader needs this store although it reads a ready file: a category is taken only if
        // its id and path fit an existing one, and "Health::Sleep" exists only after this call.
        fillTrips(cache);
        XbelReader reader(*cache.buffer());
        QVERIFY2(reader.read(ExchangeFixture::dataPath(QStringLiteral("trips.xbel"))),
                 qPrintable(reader.status().text()));
        QCOMPARE(reader.library()->getName(), QStringLiteral("Trips & <more>"));
        // The stored description was "d". The file carries a sentence made for the export instead,
        // and the reader takes that as it stands.
        QCOMPARE(reader.library()->getDescription(),
                 QStringLiteral("Exported bookmarks from the Vellumo desktop application for the bookmark library "
                                "of 'Trips & <more>' "));
        QCOMPARE(outline(reader.library()), kTrips);
        QCOMPARE(reader.bookmarkCount(), 4);
    }

    // What the reader takes from files of other makers, and the separators
    // and aliases it leaves out, counted for the writer to be told.
    void readingRules_data()
    {
        // The first column is placed between the root tags by the test, so a row holds only the
        // content. The other columns are the expected outline and the two counts.
        QTest::addColumn<QByteArray>("inside");
        QTest::addColumn<QString>("outline");
        QTest::addColumn<int>("separators");
        QTest::addColumn<int>("aliases");
        // The collection is made at "u1", hence between "A" and the file's own "Default". "u2"
        // joins it there, not the folder of the same name, which stays empty. Without a title "u2"
        // has an empty name, so a space follows its dash.
        QTest::newRow("loose bookmarks go to one Default collection where the first was met")
            << QByteArray("<folder><title>A</title></folder><bookmark href=\"u1\"><title>1</title></bookmark>"
                          "<folder><title>Default</title></folder><bookmark href=\"u2\"/>")
            << "A/\nDefault/Default collection for this library\n  -1 u1 \n  - u2 \nDefault/\n"
            << 0 << 0;
        // The favourite mark is "YES" in capitals and yields no star: only the lower-case "yes" of
        // a later row counts.
        QTest::newRow("separators, aliases and folder metadata leave no trace")
            << QByteArray("<folder folded=\"yes\"><title>A</title><info><metadata owner=\"x\"/></info><separator/>"
                          "<alias ref=\"b\"/><bookmark href=\"u\" id=\"b\" added=\"1\"><title>t</title>"
                          "<info><metadata><favorite>YES</favorite></metadata></info></bookmark></folder>")
            << "A/\n  -t u \n"
            << 1 << 1;
        // Separators are one before "A", one in "A", one in "B" and one at the end, so 4; aliases
        // are one at the top and one in "B", so 2.
        QTest::newRow("separators and aliases at every level are counted") << QByteArray(
            "<separator/><alias ref=\"f\"/><folder id=\"f\"><title>A</title><separator/><folder>"
            "<title>B</title><alias ref=\"b\"/><separator/><bookmark id=\"b\" href=\"u\"/></folder>"
            "</folder><separator/>") << "A/\n  B/\n    - u \n" << 4 << 2;
        // Of three categories one is kept: id 4 with "Health". The second has the right id but
        // differs in case, and the third has the right path under another id.
        QTest::newRow("favourite and a category only with its id and path") << QByteArray(
            "<folder><title>A</title><bookmark href=\"u\"><info><metadata><favorite>yes</favorite>"
            "<category id=\"4\"><value>Health</value></category><category id=\"4\"><value>health"
            "</value></category><category id=\"1\"><value>Health</value></category></metadata>"
            "</info></bookmark></folder>") << "A/\n  - u * Health\n" << 0 << 0;
        QTest::newRow("folders at any depth")
            << QByteArray("<folder><title>1</title><folder><title>2</title><folder><title>3</title><folder>"
                          "<title>4</title><folder><title>5</title><bookmark href=\"deep\"/></folder></folder>"
                          "</folder></folder></folder>")
            << "1/\n  2/\n    3/\n      4/\n        5/\n          - deep \n"
            << 0 << 0;
    }
    void readingRules()
    {
        QFETCH(QByteArray, inside);
        QFETCH(QString, outline);
        QFETCH(int, separators);
        QFETCH(int, aliases);
        FreshCache cache;
        // The unique_ptr takes over the reader that readBytes() created. The root says version 1.1
        // while the document type says 1.0, and the file must be accepted all the same.
        std::unique_ptr<XbelReader> reader(
            readBytes(cache, "<?xml version=\"1.0\"?>\n<!DOCTYPE xbel PUBLIC \"+//IDN python.org//DTD XML Bookmark "
                             "Exchange Language 1.0//EN//XML\" \"http://www.python.org/topics/xml/dtds/xbel-1.0.dtd\">"
                             "\n<xbel version=\"1.1\">" + inside + "</xbel>"));
        QVERIFY2(reader->library(), qPrintable(reader->status().text()));
        // The leading colons are needed: QFETCH has declared a local string named "outline", which
        // hides the function.
        QCOMPARE(::outline(reader->library()), outline);
        QCOMPARE(reader->separatorsLeftOut(), separators);
        QCOMPARE(reader->aliasesLeftOut(), aliases);
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<int>("code");
        // Well-formed XML, but element names are case-sensitive, so this is a wrong format and not
        // a malformed file.
        QTest::newRow("another root") << QByteArray("<XBEL/>") << int(ExchangeStatus::WrongFormat);
        // Two bookmarks are complete before the text breaks off, yet no library may be handed out:
        // a file is read whole or not at all.
        QTest::newRow("cut off in a bookmark")
            << QByteArray("<xbel><folder><bookmark href=\"a\"/><bookmark href=\"b\"/><bookmark href=\"c\"><title>")
            << int(ExchangeStatus::Malformed);
        // The tags match, but the prefix is bound to no namespace, which is an error to a reader
        // that handles namespaces.
        QTest::newRow("undeclared prefix") << QByteArray("<xbel><x:folder/></xbel>") << int(ExchangeStatus::Malformed);
    }
    void refusedFiles()
    {
        QFETCH(QByteArray, document);
        QFETCH(int, code);
        FreshCache cache;
        std::unique_ptr<XbelReader> reader(readBytes(cache, document));
        QVERIFY(!reader->library());
        QCOMPARE(int(reader->status().code()), code);
        if (code == ExchangeStatus::WrongFormat)
            QCOMPARE(reader->status().message(), QStringLiteral("The file is not an XBEL version 1.0 file."));
    }

    // The tree goes in whole, as a new library.
    void aLibraryIsStoredWhole()
    {
        FreshCache cache;
        fillTrips(cache);
        XbelReader reader(*cache.buffer());
        QVERIFY(reader.read(ExchangeFixture::dataPath(QStringLiteral("trips.xbel"))));
        // Both numbers are taken after read() and before store(), so the differences checked below
        // come from store() alone. The library of fillTrips() is already there under the same
        // name, and the import must not merge with it.
        const int libraries = count(QStringLiteral("SELECT MAX(lib_id) FROM library_bookmark"));
        const int bookmarks = count(QStringLiteral("SELECT COUNT(*) FROM bookmarks"));
        const int id = reader.store();
        QCOMPARE(id, libraries + 1);
        // After storing, the reader no longer offers the tree, so anything needed from library()
        // has to be fetched before store().
        QVERIFY(!reader.library());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM bookmarks")), bookmarks + 4);
        // Without the reopen the outline could come from objects still in memory; now it shows
        // what the database kept, including nesting, order, favourites and categories.
        cache.reopen();
        QCOMPARE(outline(cache->getBookmarkLibrary(id)), kTrips);
    }
};

MERIDANE_TEST_MAIN(TestXbel)
#include "tst_xbel.moc"
