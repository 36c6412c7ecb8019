// Every reader of files from elsewhere within its bounds: documents nested
// deeper than any real file, files larger than their format's maximum, XML
// whose bytes are not UTF-8 and XML that takes text from outside the file
// are refused with the cause and the place, and nothing of them is kept.
#include "exchangefixture.h"
#include "freshcache.h"
#include "journalondisk.h"
#include "nonregulartargets.h"
#include "pipewatchdog.h"
#include "testmain.h"

#include "base/bytesize.h"
#include "base/quotedtext.h"
#include "exchange/categoryxmlreader.h"
#include "exchange/exchangelimits.h"
#include "exchange/journalfilereader.h"
#include "exchange/journalxmlreader.h"
#include "exchange/promptcsvreader.h"
#include "exchange/promptxmlreader.h"
#include "exchange/recordxmlreader.h"
#include "exchange/textdecoder.h"
#include "exchange/xbelreader.h"
#include "model/kvlibraryprompt.h"
#include "storage/kvdbbuffer.h"

#include <QBuffer>
#include <QLocale>

#include <algorithm>
#include <chrono>

namespace {
// The values travel through the test tables as int and are cast back with Reader(...). JournalXml
// and JournalImport use the same class, JournalXmlReader: the first calls read(), the second
// importFile(), which stores entries. ExchangeLimits::Format has enumerators of the same names, so
// qualify those; the two sets are not interchangeable.
enum Reader { PromptXml, Xbel, CategoryXml, RecordXml, JournalXml, JournalImport, EntryFile, PromptCsv };

// Reads the file with the reader; the status, Ok when it was taken.
ExchangeStatus readFile(Reader reader, KvDbBuffer &cache, const QString &path)
{
    // Each case builds its own reader on the stack and returns a status by value, so nothing
    // refers to the reader once it is gone. The readers signal success differently, by a bool or
    // by a number, and this switch turns both into one ExchangeStatus that the tests can compare.
    switch (reader) {
    case PromptXml: {
        PromptXmlReader r(cache);
        return r.read(path) ? ExchangeStatus() : r.status();
    }
    case Xbel: {
        XbelReader r(cache);
        return r.read(path) ? ExchangeStatus() : r.status();
    }
    case CategoryXml: {
        CategoryXmlReader r(cache);
        return r.read(path) ? ExchangeStatus() : r.status();
    }
    case RecordXml: {
        RecordXmlReader r(cache);
        return r.read(path) ? ExchangeStatus() : r.status();
    }
    case JournalXml: {
        JournalXmlReader r(cache);
        return r.read(path) ? ExchangeStatus() : r.status();
    }
    case JournalImport: {
        JournalXmlReader r(cache);
        // Zero counts as taken here, since a document need not hold a journal: the accepted rows
        // of nesting() give this reader a <journals> element with skipped elements alone.
        // Tightening this to "> 0" would turn such a file into a failure.
        return r.importFile(path) >= 0 ? ExchangeStatus() : r.status();
    }
    case EntryFile: {
        JournalFileReader r(cache, JournalFileReader::Content::Text);
        // Here zero is a failure, unlike for JournalImport: a text or HTML file that is taken
        // becomes an entry, as entryFilesFillAnEntry() checks by counting the entries.
        return r.importFile(path) > 0 ? ExchangeStatus() : r.status();
    }
    case PromptCsv: {
        PromptCsvReader r(cache);
        return r.read(path) ? ExchangeStatus() : r.status();
    }
    }
    // All the enumerators return inside the switch, so this line is reached only with a value
    // outside the enum. A new enumerator needs its own case above, or its rows would come back as
    // Ok without a file having been read.
    return ExchangeStatus();
}

// A journals file of 250 entries, one a line after the declaration (entry
// n on line n + 3), each with a page of `pageLength` letters, and `bytes`
// at the start of the title of entry `entry` (column 17).
QByteArray journalsWithBytesIn(const QByteArray &declaration, int pageLength, int entry, const QByteArray &bytes)
{
    QByteArray document = declaration + "\n<journals version=\"1.0\">\n<title>Journal</title>\n";
    for (int i = 1; i <= 250; ++i) {
        // "<journal><title>" is 16 characters long, so the inserted bytes start at column 17
        // whatever the entry's number or page length. They go before "Day", and the entries ahead
        // of the damaged one keep titles that start with "Day", by which a test can find any that
        // were stored.
        document += "<journal><title>" + (i == entry ? bytes : QByteArray()) + "Day " + QByteArray::number(i)
                    + "</title><page><content>" + QByteArray(pageLength, 'w') + "</content></page></journal>\n";
    }
    return document + "</journals>\n";
}

// Reads the file and stores what it holds as the import wizards do; the
// status of the store, or of the reading when that failed.
ExchangeStatus storeFile(Reader reader, KvDbBuffer &cache, const QString &path)
{
    // In the cases that read and store in two steps, && keeps the store from running after a
    // failed read. Both steps use the same reader object, so r.status() tells of whichever failed.
    switch (reader) {
    case PromptXml: {
        PromptXmlReader r(cache);
        return r.read(path) && r.store() > 0 ? ExchangeStatus() : r.status();
    }
    case Xbel: {
        XbelReader r(cache);
        return r.read(path) && r.store() > 0 ? ExchangeStatus() : r.status();
    }
    case CategoryXml: {
        CategoryXmlReader r(cache);
        // importFile() reads and stores in one call, where readFile() uses read() for this format
        // and leaves the tables alone. The rows that look for a length in the cats table depend on
        // this difference.
        return r.importFile(path) >= 0 ? ExchangeStatus() : r.status();
    }
    case RecordXml: {
        RecordXmlReader r(cache);
        // The template goes into record template folder 1, which the journal under test must
        // therefore have. The folder is looked up only after the file was read, as the right side
        // of && is not evaluated otherwise.
        return r.read(path) && r.storeAsNewTemplate(cache.getRecordTemplateFolder(1), true) >= 0 ? ExchangeStatus()
                                                                                                 : r.status();
    }
    case PromptCsv: {
        // The rows of a comma-delimited file become subcollections, which need a collection to
        // hang from, so a library and a collection are made first. They exist before the file is
        // looked at and stay when it is refused. The tests that compare row counts before and
        // after therefore leave libraries and collections out of the sum.
        KvLibraryPrompt *library = cache.createPromptLibrary(QStringLiteral("Library"), QString());
        const int collection = library ? cache.createPromptCollection(QStringLiteral("Into"), QString(), QString(),
                                                                      QString(), QString(), library)
                                       : -1;
        PromptCsvReader r(cache);
        return r.read(path) && r.storeAsSubcollectionsOf(cache.getPromptCollection(collection)) >= 0 ? ExchangeStatus()
                                                                                                     : r.status();
    }
    default:
        // The remaining readers need no second step. JournalImport and EntryFile store while they
        // import, and JournalXml is just read, which is why its rows in
        // valuesWithinTheirFields_data() give no query for a stored length.
        return readFile(reader, cache, path);
    }
}

// A file that grows while it is read, as a file on the disk does when
// another program writes to it: it holds `claimed` bytes when its size is
// first looked at, `holds` bytes of "a" from then on. It counts the bytes
// it gives.
class GrowingFile : public QIODevice
{
public:
    // `start` opens the bytes, the rest are "a".
    GrowingFile(qint64 claimed, qint64 holds, const QByteArray &start = QByteArray())
        : m_claimed(claimed)
        , m_holds(holds)
        , m_start(start)
    {
        // A plain QIODevice has no file name, so the name that the refusals quote is attached
        // here. The tests look for "growing.txt" in the messages.
        ExchangeLimits::nameDevice(this, QStringLiteral("growing.txt"));
    }
    // The first call, whoever makes it, uses up the claimed size; later calls get the real one.
    // With 1000 claimed and 5000 held, a reader that looks once sees 1000 and would learn of the
    // rest only by reading on or asking again. An additional call to size() ahead of the reader's
    // own would spoil the test.
    qint64 size() const override { return m_looked++ == 0 ? m_claimed : m_holds; }
    qint64 given() const { return m_given; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // The count is what is left after the current position, at most maxSize and never
        // negative. With 5000 bytes held and the position at 4096, a request for 16384 gives 904;
        // at the end it gives 0, and the reading stops there.
        const qint64 count = qBound<qint64>(0, m_holds - pos(), maxSize);
        std::fill_n(data, count, 'a');
        // The opening bytes are laid over the "a"s by their absolute position, so they come out
        // right even when a read ends in the middle of them. For "<categories><!-- ", 17 bytes
        // long, reads that start at position 17 or later skip this loop.
        for (qint64 i = pos(); i < m_start.size() && i - pos() < count; ++i)
            data[i - pos()] = m_start.at(i);
        // This counts what left the device, including bytes that QIODevice has buffered and the
        // reader has not yet taken. The tests therefore allow for some read-ahead above the
        // maximum.
        m_given += count;
        return count;
    }
    // QIODevice declares this as pure virtual, so it has to be defined even for a device that is
    // only read. The -1 reports an error to a caller that tries to write.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 m_claimed;
    qint64 m_holds;
    QByteArray m_start;
    // It is mutable because size() is const in QIODevice and still has to remember that it was
    // called.
    mutable int m_looked = 0;
    qint64 m_given = 0;
};

QByteArray repeated(const QByteArray &part, int times)
{
    QByteArray bytes;
    // The size is reserved once, so that long runs do not grow the array step by step: 100000
    // times "</folder>" is 900,000 bytes.
    bytes.reserve(part.size() * times);
    for (int i = 0; i < times; ++i)
        bytes += part;
    return bytes;
}
} // namespace

// The tests share one pattern. A _data() slot lists the rows, and the slot of the same name sets
// up a fresh journal, writes a file into a fresh folder, runs it through readFile() or storeFile()
// and compares the status: its code, its message, and the line and column where these apply. Where
// a reader may store, rows are counted before and after, so that a refusal that leaves something
// behind fails too. QFETCH finds columns by name, whereas the values of a row are matched to the
// columns by their order.
class TestImportBounds : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A tree `levels` deep below the root: the root is level 1, so 255
    // levels below it are the most a file may have.
    void nesting_data()
    {
        QTest::addColumn<int>("reader");
        QTest::addColumn<QByteArray>("root");
        QTest::addColumn<QByteArray>("open");
        QTest::addColumn<QByteArray>("close");
        QTest::addColumn<QByteArray>("end");
        QTest::addColumn<int>("levels");
        struct Shape
        {
            const char *name;
            Reader reader;
            const char *root, *open, *close, *end;
        };
        // Each shape gives a valid start, an element that can be nested in itself, and the
        // matching end tags. The first three nest elements that their format knows, the others
        // nest <x>, an element the reader skips, so the limit has to hold on the skipping path as
        // well.
        const Shape shapes[] = {
            {"prompt folders", PromptXml, "<promptlib>", "<folder>", "</folder>", "</promptlib>"},
            {"XBEL folders", Xbel, "<xbel version=\"1.0\">", "<folder>", "</folder>", "</xbel>"},
            {"categories", CategoryXml, "<categories>", "<category>", "</category>", "</categories>"},
            {"records, skipped elements", RecordXml, "<records><template>", "<x>", "</x>", "</template></records>"},
            {"journals, skipped elements", JournalXml, "<journals><journal>", "<x>", "</x>", "</journal></journals>"},
            {"journals stored, skipped elements", JournalImport, "<journals>", "<x>", "</x>", "</journals>"},
        };
        for (const Shape &shape : shapes) {
            // The root strings hold nothing but start tags, so the number of "<" is the depth they
            // already use. "<records><template>" uses two levels, which leaves one level less
            // below it than "<promptlib>" does.
            const int rootLevels = QByteArray(shape.root).count('<');
            // The three depths are the deepest that is allowed, one more, and one far beyond. The
            // last must be refused at the same place as the second, so a reader has to stop at the
            // limit and may not first descend through all 100000 elements.
            for (int levels :
                 {ExchangeLimits::kMaxDepth - rootLevels, ExchangeLimits::kMaxDepth - rootLevels + 1, 100000}) {
                // The tags are wrapped in QByteArray because QTest turns a bare string literal
                // into a QString, which would not match the QByteArray columns and would abort the
                // test.
                QTest::addRow("%s, %d levels below", shape.name, levels)
                    << int(shape.reader) << QByteArray(shape.root) << QByteArray(shape.open) << QByteArray(shape.close)
                    << QByteArray(shape.end) << levels;
            }
        }
    }
    void nesting()
    {
        QFETCH(int, reader);
        QFETCH(QByteArray, root);
        QFETCH(QByteArray, open);
        QFETCH(QByteArray, close);
        QFETCH(QByteArray, end);
        QFETCH(int, levels);
        FreshCache cache;
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/deep.xml");
        QVERIFY(ExchangeFixture::writeAll(path, root + repeated(open, levels) + repeated(close, levels) + end));
        const ExchangeStatus status = readFile(Reader(reader), *cache.buffer(), path);
        // This must be the same sum as in nesting_data(), since it decides which rows are expected
        // to pass. Changing how the root's levels are counted in one place alone would shift the
        // expectation by a level.
        const int allowed = ExchangeLimits::kMaxDepth - int(root.count('<'));
        if (levels <= allowed) {
            QVERIFY2(status.isOk(), qPrintable(status.text()));
            return;
        }
        QCOMPARE(status.code(), ExchangeStatus::TooLarge);
        QCOMPARE(status.message(), ExchangeLimits::tooDeepMessage());
        // Just after the first start tag beyond the limit.
        QCOMPARE(status.line(), 1);
        QCOMPARE(status.column(), root.size() + (allowed + 1) * open.size());
    }

    // Only a regular file is read: a named pipe (which an open would wait on
    // until something writes to it; a watchdog does after a few seconds, so
    // that a reader that waits fails rather than hangs), a socket or a
    // folder, also through a link, is refused with what it is.
    void notAFile_data()
    {
        QTest::addColumn<int>("reader");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("refusal");
        const struct
        {
            const char *name;
            Reader reader;
        } readers[] = {{"prompt library", PromptXml},     {"XBEL", Xbel},
                       {"categories", CategoryXml},       {"records", RecordXml},
                       {"journal entries", JournalXml},   {"journal entries stored", JournalImport},
                       {"text or HTML entry", EntryFile}, {"comma-delimited prompts", PromptCsv}};
        // The named pipe is tried with all eight ways of reading, because each has its own path to
        // opening a file. The link, the socket and the folder follow with one reader each.
        for (const auto &r : readers)
            QTest::addRow("%s: a named pipe", r.name) << int(r.reader) << "named pipe"
                                                      << "is a named pipe, not a file";
        QTest::newRow("journal entries stored: a link to a named pipe")
            << int(JournalImport) << "link to named pipe"
            << "is a symbolic link to a named pipe, not to a file";
        QTest::newRow("text or HTML entry: a socket") << int(EntryFile) << "socket"
                                                      << "is a socket, not a file";
        QTest::newRow("comma-delimited prompts: a folder") << int(PromptCsv) << "folder"
                                                           << "is a folder, not a file";
    }
    void notAFile()
    {
        QFETCH(int, reader);
        QFETCH(QString, kind);
        QFETCH(QString, refusal);
        FreshCache cache;
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/import.file");
        NonRegularTargets special;
        QVERIFY(special.make(kind, path));
        // The status is declared outside the block, so that it outlives the watchdog: the watchdog
        // is gone before the checks below run, and whether it fired has to be asked inside.
        ExchangeStatus status;
        {
            // Opening a named pipe for reading blocks until another side opens it for writing,
            // which is what O_WRONLY does here after five seconds. A reader that waits is thus
            // released and goes on, and fired() is what reveals that it had opened the pipe.
            PipeWatchdog watchdog(path, O_WRONLY, std::chrono::seconds(5));
            status = readFile(Reader(reader), *cache.buffer(), path);
            QVERIFY2(!watchdog.fired(), "The reader opened the named pipe and waited for a writer.");
        }
        // The message is checked for both the kind of target and the path, as either alone would
        // leave the user guessing. It goes through withoutIsolates() first, so that the comparison
        // is made with plain text.
        QCOMPARE(status.code(), ExchangeStatus::CannotOpen);
        QVERIFY2(QuotedText::withoutIsolates(status.message()).contains(refusal)
                     && QuotedText::withoutIsolates(status.message()).contains(path),
                 qPrintable(status.text()));
    }

    // Refused before a byte is read, whatever the file holds: the files are
    // sparse and hold nothing but NULs.
    void tooLarge_data()
    {
        // The second column is a value of ExchangeLimits::Format, not of Reader. The two ways of
        // reading journals share one format and so one maximum, which is why there are eight rows
        // but seven formats.
        QTest::addColumn<int>("reader");
        QTest::addColumn<int>("format");
        QTest::newRow("prompt library") << int(PromptXml) << int(ExchangeLimits::PromptXml);
        QTest::newRow("XBEL") << int(Xbel) << int(ExchangeLimits::Xbel);
        QTest::newRow("categories") << int(CategoryXml) << int(ExchangeLimits::CategoryXml);
        QTest::newRow("records") << int(RecordXml) << int(ExchangeLimits::RecordXml);
        QTest::newRow("journal entries") << int(JournalXml) << int(ExchangeLimits::JournalXml);
        QTest::newRow("journal entries stored") << int(JournalImport) << int(ExchangeLimits::JournalXml);
        QTest::newRow("text or HTML entry") << int(EntryFile) << int(ExchangeLimits::EntryFile);
        QTest::newRow("comma-delimited prompts") << int(PromptCsv) << int(ExchangeLimits::PromptCsv);
    }
    void tooLarge()
    {
        QFETCH(int, reader);
        QFETCH(int, format);
        FreshCache cache;
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/large.file");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // One byte over the maximum is the smallest size that must be refused. The NULs also
            // show that the size is judged first: an XML reader that began to parse them would
            // answer Malformed, as forbiddenCharacterIsNamed() expects, and not TooLarge.
            QVERIFY(file.resize(ExchangeLimits::maxBytes(ExchangeLimits::Format(format)) + 1));
        }
        const int entries = FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnls"));
        const ExchangeStatus status = readFile(Reader(reader), *cache.buffer(), path);
        QCOMPARE(status.code(), ExchangeStatus::TooLarge);
        QVERIFY2(QuotedText::withoutIsolates(status.message()).contains(path), qPrintable(status.message()));
        // The expected limit is worded by ByteSize::text() from the same constant the file was
        // sized with, so a changed maximum needs no change here.
        QVERIFY2(status.message().contains(
                     QStringLiteral("at most %1")
                         .arg(ByteSize::text(ExchangeLimits::maxBytes(ExchangeLimits::Format(format))))),
                 qPrintable(status.message()));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnls")), entries);
    }

    // Each value a file holds is bounded by its field: a value as long as
    // its field may be is taken (and stored whole), one character more
    // refuses the file where the value starts (where its start tag ends,
    // for an address), naming the value and its item, and nothing is
    // stored. Every reader, every kind of value.
    void valuesWithinTheirFields_data()
    {
        QTest::addColumn<int>("reader");
        QTest::addColumn<QString>("document"); // "@" where the value goes
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("value");   // its first characters; the rest is filled
        QTest::addColumn<QString>("fill");    // the character it is filled with
        QTest::addColumn<bool>("attribute");  // refused where the start tag ends
        QTest::addColumn<QString>("refusal"); // what the refusal names
        QTest::addColumn<QString>("stored");  // the longest stored value's length; empty: not stored
        // Two limits cover the rows below: one for values of a single line, such as names, labels,
        // dates and addresses, and one for longer texts, such as descriptions, notes and prompts.
        // A new row has to take the limit that its field really has, or both of its variants fail.
        const int line = int(ExchangeLimits::kMaxLineChars);
        const int text = int(ExchangeLimits::kMaxTextChars);
        const QString prompts = QStringLiteral("<?xml version=\"1.0\"?>\n<promptlib>\n");
        const QString xbel = QStringLiteral("<?xml version=\"1.0\"?>\n<xbel version=\"1.0\">\n");
        const QString categories = QStringLiteral("<?xml version=\"1.0\"?>\n<categories>\n");
        const QString records = QStringLiteral("<?xml version=\"1.0\"?>\n<records version=\"2.0\"><template>\n");
        const QString journals = QStringLiteral("<?xml version=\"1.0\"?>\n<journals>\n");
        const QString entry = QStringLiteral("<journal><title>Walk</title>\n");
        const QString walk = QStringLiteral("the entry \"Walk\" (entry 1 of the file)");
        // The query gives the longest value in a column. LENGTH counts characters, not bytes, so a
        // value filled with "é", two bytes each in UTF-8, is still measured in the unit of the
        // limits. MAX finds the long value even if the table holds other, shorter ones.
        const auto length = [](const char *column, const char *table) {
            return QStringLiteral("SELECT MAX(LENGTH(%1)) FROM %2").arg(QLatin1String(column), QLatin1String(table));
        };
        // The members with defaults come last, so that most rows can stop after `stored`. The
        // number value starts with "1." and is filled with zeros, for instance, so that it remains
        // a number at any length.
        struct Row
        {
            const char *name;
            Reader reader;
            QString document;
            int limit;
            QString refusal;
            QString stored;
            QString value = QString();
            QString fill = QStringLiteral("x");
            bool attribute = false;
        };
        // A refusal names the item by its title when that was read before the value, and by its
        // number otherwise: a collection whose own name is too long can only be "collection 2 of
        // the file". Many documents put a line end shortly before the "@", so that the line and
        // the column are both put to the test. No document may use "@" for anything else.
        const Row rows[] = {
            {"prompt library: the library's name", PromptXml, prompts + "<libname>@</libname></promptlib>", line,
             "The name of the library", length("lib_name", "library_prompt")},
            {"prompt library: a collection's description", PromptXml,
             prompts + "<folder><title>Daily</title>\n<desc>@</desc></folder></promptlib>", text,
             "The description of the collection \"Daily\" (collection 1 of the file)",
             length("coll_description", "collection_prompt")},
            {"prompt library: a subcollection's name", PromptXml,
             prompts + "<folder><title>A</title>\n<folder><title>@</title></folder></folder></promptlib>", line,
             "The name of collection 2 of the file", length("coll_name", "collection_prompt")},
            {"prompt library: a label", PromptXml,
             prompts + "<folder><title>A</title><prefix_label>@</prefix_label></folder></promptlib>", line,
             "The label of the collection \"A\" (collection 1 of the file)", length("pre_label", "collection_prompt")},
            {"prompt library: a prompt of several pages", PromptXml,
             prompts
                 + "<folder><title>A</title><folder><title>B</title>\n<prompt><content>@</content></prompt>"
                   "</folder></folder></promptlib>",
             text, "The text of prompt 1 of the file", length("prompt", "prompts"),
             QStringLiteral("Write about a door.\n\n"), QStringLiteral("\u00e9")},
            {"prompt library: a qualifier", PromptXml,
             prompts
                 + "<folder><title>A</title><folder><title>B</title><prompt><content>x</content>\n"
                   "<info><suffix2>@</suffix2></info></prompt></folder></folder></promptlib>",
             line, "The qualifier of prompt 1 of the file", length("qualifier_post2", "prompts")},
            {"XBEL: the library's title", Xbel, xbel + "<title>@</title></xbel>", line, "The name of the library",
             length("lib_name", "library_bookmark"), QString(), QStringLiteral("\u00e9")},
            {"XBEL: a folder's title", Xbel, xbel + "<folder>\n<title>@</title></folder></xbel>", line,
             "The name of folder 1 of the file", length("coll_name", "collection_bookmark")},
            {"XBEL: a folder's description", Xbel,
             xbel + "<folder><title>Trips</title>\n<desc>@</desc></folder></xbel>", text,
             "The description of the folder \"Trips\" (folder 1 of the file)",
             length("coll_description", "collection_bookmark")},
            {"XBEL: an address with its query", Xbel,
             xbel + "<folder><title>F</title>\n<bookmark href=\"@\"><title>A</title></bookmark></folder></xbel>", line,
             "The address of bookmark 1 of the file", length("url_value", "bookmarks"),
             QStringLiteral("https://example.org/search?q="), QStringLiteral("x"), true},
            {"XBEL: a bookmark's title", Xbel,
             xbel + "<bookmark href=\"https://a.example/\">\n<title>@</title></bookmark></xbel>", line,
             "The title of bookmark 1 of the file", length("url_name", "bookmarks")},
            {"XBEL: a bookmark's description", Xbel,
             xbel
                 + "<folder><title>F</title><bookmark href=\"https://a.example/\"><title>Louvre</title>\n"
                   "<desc>@</desc></bookmark></folder></xbel>",
             text, "The description of the bookmark \"Louvre\" (bookmark 1 of the file)",
             length("url_description", "bookmarks")},
            {"categories: the file's description", CategoryXml, categories + "<desc>@</desc></categories>", text,
             "The description of the file", QString()},
            {"categories: a category's name", CategoryXml,
             categories + "<category><name>@</name></category></categories>", line,
             "The name of category 1 of the file", length("cat_name", "cats")},
            {"categories: a nested category's description", CategoryXml,
             categories
                 + "<category><name>A</name><category><name>B</name>\n<desc>@</desc></category></category>"
                   "</categories>",
             text, "The description of the category \"B\" (category 2 of the file)", length("cat_desc", "cats")},
            {"records: the template's name", RecordXml, records + "<title>@</title></template></records>", line,
             "The name of the record template", length("mt_name", "rctemplate")},
            {"records: a field's label", RecordXml,
             records + "<metaString>\n<label>@</label></metaString></template></records>", line,
             "The label of field 1 of the record template", length("ms_label", "rcmeta_string")},
            {"records: a field's description", RecordXml,
             records + "<metaNumber><label>Weight</label>\n<desc>@</desc></metaNumber></template></records>", text,
             "The description of the field \"Weight\" (field 1 of the record template)",
             length("mn_description", "rcmeta_number")},
            {"records: a record's note", RecordXml,
             records + "<record>\n<notes>@</notes></record></template></records>", text,
             "The note of record 1 of the file", length("notes", "rctemplate_instance")},
            {"records: a value's field name, before its field", RecordXml,
             records
                 + "<record><valueString>\n<label>@</label></valueString></record>\n"
                   "<metaString><label>@</label></metaString></template></records>",
             line, "The field name of record 1 of the file", length("ms_label", "rcmeta_string")},
            {"records: a text value", RecordXml,
             records
                 + "<metaString><label>Mood</label></metaString><record><valueString><label>Mood</label>\n"
                   "<value>@</value></valueString></record></template></records>",
             text, "The text of the field \"Mood\" of record 1 of the file", length("vs_rcvalue", "rcvalue_string")},
            {"records: a number value", RecordXml,
             records
                 + "<metaNumber><label>Weight</label></metaNumber><record><valueNumber><label>Weight</label>\n"
                   "<value>@</value></valueNumber></record></template></records>",
             line, "The number of the field \"Weight\" of record 1 of the file", length("rcvalue", "rcvalue_number"),
             QStringLiteral("1."), QStringLiteral("0")},
            {"records: a date value", RecordXml,
             records
                 + "<metaDate><label>When</label></metaDate><record><valueDate><label>When</label>\n"
                   "<value>@</value></valueDate></record></template></records>",
             line, "The date of the field \"When\" of record 1 of the file", length("vd_rcvalue", "rcvalue_date")},
            {"journal entries: the file's title", JournalXml, journals + "<title>@</title></journals>", line,
             "The title of the file", QString()},
            {"journal entries: the file's description", JournalXml, journals + "<desc>@</desc></journals>", text,
             "The description of the file", QString()},
            {"journal entries: an entry's title", JournalXml,
             journals + "<journal>\n<title>@</title></journal></journals>", line, "The title of entry 1 of the file",
             QString()},
            {"journal entries: a date", JournalXml, journals + entry + "<date>@</date></journal></journals>", line,
             "The date of " + walk, QString()},
            {"journal entries: a summary", JournalXml, journals + entry + "<summary>@</summary></journal></journals>",
             text, "The summary of " + walk, QString()},
            {"journal entries: a prompt", JournalXml, journals + entry + "<prompt>@</prompt></journal></journals>",
             text, "The prompt of " + walk, QString()},
            {"journal entries: a journal type", JournalXml,
             journals + entry + "<type_subtype><type>@</type></type_subtype></journal></journals>", line,
             "The journal type of " + walk, QString()},
            {"journal entries: a subtype", JournalXml,
             journals + entry
                 + "<type_subtype><type>Personal</type><subtype>@</subtype></type_subtype></journal>"
                   "</journals>",
             line, "The subtype of " + walk, QString()},
            {"journal entries: a tag", JournalXml, journals + entry + "<tag>@</tag></journal></journals>", line,
             "The tag of " + walk, QString()},
            {"journal entries: a category path", JournalXml,
             journals + entry + "<category><value>@</value></category></journal></journals>", line,
             "The category path of " + walk, QString(), QStringLiteral("Work::")},
            {"journal entries: a bookmark's address", JournalXml,
             journals + entry + "<bookmark href=\"@\"><title>Map</title></bookmark></journal></journals>", line,
             "The address of bookmark 1 of " + walk, QString(), QStringLiteral("https://example.org/map?at="),
             QStringLiteral("x"), true},
            {"journal entries: a bookmark's title", JournalXml,
             journals + entry
                 + "<bookmark href=\"https://a.example/\"><title>@</title></bookmark></journal></journals>",
             line, "The title of bookmark 1 of " + walk, QString()},
            {"journal entries: a bookmark's description", JournalXml,
             journals + entry
                 + "<bookmark href=\"https://a.example/\"><title>Map</title><desc>@</desc></bookmark>"
                   "</journal></journals>",
             text, "The description of the bookmark \"Map\" (bookmark 1 of " + walk + ")", QString()},
            {"journal entries: a page's title", JournalXml,
             journals + entry + "<page><title>@</title><content>x</content></page></journal></journals>", line,
             "The title of page 1 of " + walk, QString()},
            {"journal entries: a page's description", JournalXml,
             journals + entry
                 + "<page><title>Morning</title><desc>@</desc><content>x</content></page></journal>"
                   "</journals>",
             text, "The description of the page \"Morning\" (page 1 of " + walk + ")", QString()},
            {"journal entries stored: an entry's title", JournalImport,
             journals + "<journal>\n<title>@</title></journal></journals>", line, "The title of entry 1 of the file",
             length("jnl_title", "jnls")},
            {"journal entries stored: a tag of the second entry", JournalImport,
             journals + entry + "</journal>\n<journal><tag>@</tag></journal></journals>", line,
             "The tag of entry 2 of the file", length("tag_content", "tag")},
            {"comma-delimited prompts: a subcollection name", PromptCsv, "Morning,What went well?\n@,What was hard?\n",
             line, "The subcollection name of row 2 of the file", length("coll_name", "collection_prompt")},
            {"comma-delimited prompts: a quoted prompt", PromptCsv, "\n\nMorning,\"@\"\n", text,
             "The text of row 1 of the file", length("prompt", "prompts"), QStringLiteral("What, and\nwhy? ")},
        };
        for (const Row &row : rows) {
            // Every row is run twice. The `limit` column holds the length the value is really
            // given, row.limit or row.limit + 1, so in the refused variant the permitted maximum
            // is limit - 1. An accepted variant is recognised by its missing refusal text.
            for (const int over : {0, 1}) {
                QTest::addRow("%s, %s", row.name, over ? "one character more" : "as long as it may be")
                    << int(row.reader) << row.document << row.limit + over << row.value << row.fill << row.attribute
                    << (over ? row.refusal : QString()) << row.stored;
            }
        }
    }
    void valuesWithinTheirFields()
    {
        QFETCH(int, reader);
        QFETCH(QString, document);
        QFETCH(int, limit);
        QFETCH(QString, value);
        QFETCH(QString, fill);
        QFETCH(QString, refusal);
        QFETCH(QString, stored);
        // The fill is one character, so the value comes out at exactly `limit` characters, its
        // prescribed start included. That start must be shorter than the limit.
        const QString filled = value + fill.repeated(limit - int(value.size()));
        FreshCache cache;
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/values.file");
        // replace() changes the string it is called on, so it works on a copy; the document with
        // its "@" is needed again below to find where the value starts. If a document has two "@",
        // both are replaced by the same value.
        QVERIFY(ExchangeFixture::writeAll(path, QString(document).replace(QLatin1Char('@'), filled).toUtf8()));
        // One sum over the tables is enough to notice anything left behind. Libraries and
        // collections are not in it, because storeFile() creates one of each for a comma-delimited
        // file before reading it, and these would look like remains of the refused file.
        const auto rows = [] {
            return FreshCache::count(QStringLiteral(
                "SELECT (SELECT COUNT(*) FROM jnls) + (SELECT COUNT(*) FROM prompts) + (SELECT COUNT(*) FROM "
                "bookmarks) + (SELECT COUNT(*) FROM cats) + (SELECT "
                "COUNT(*) FROM rctemplate) + (SELECT COUNT(*) FROM tag)"));
        };
        const int before = rows();
        const ExchangeStatus status = storeFile(Reader(reader), *cache.buffer(), path);
        if (refusal.isEmpty()) {
            // The text is cut to 500 characters so that a failure cannot fill the log with a very
            // long message.
            QVERIFY2(status.isOk(), qPrintable(status.text().left(500)));
            if (!stored.isEmpty())
                QCOMPARE(FreshCache::count(stored), limit);
            return;
        }
        QCOMPARE(status.code(), ExchangeStatus::TooLarge);
        QLocale grouped = QLocale::c();
        // QLocale::c() leaves out group separators by default. Clearing the options brings them
        // back, so that 2000 is written as 2,000, the way the message shows its numbers.
        grouped.setNumberOptions({});
        const QString expected = QStringLiteral("%1 holds %2 characters, more than the %3 a ")
                                     .arg(refusal, grouped.toString(limit), grouped.toString(limit - 1));
        // The expected text ends at "a ", and startsWith() leaves the rest of the sentence, the
        // kind of value the limit belongs to, unchecked.
        QVERIFY2(QuotedText::withoutIsolates(status.message()).startsWith(expected), qPrintable(status.message()));
        // Where the value starts: just after its element's start tag (the
        // column the reader counts), or the field's first character in a
        // comma-delimited file; an address where its start tag ends.
        const QString written = QString(document).replace(QLatin1Char('@'), filled);
        // The text before the first "@" is the same in both strings, so its index is valid in the
        // filled document too. With two "@", the first is where the refusal is expected.
        qsizetype at = document.indexOf(QLatin1Char('@'));
        QFETCH(bool, attribute);
        // An attribute is known to the reader once the whole start tag has been read, so the place
        // is just after the next ">". The address and its fill hold no ">" themselves, so the
        // search ends at the tag.
        if (attribute)
            at = written.indexOf(QLatin1Char('>'), at) + 1;
        // Searching from at - 1 finds the last line end before the value. On the first line there
        // is none, and -1 + 1 gives 0, the start of the document.
        const qsizetype lineStart = written.lastIndexOf(QLatin1Char('\n'), at - 1) + 1;
        QCOMPARE(status.line(), written.left(at).count(QLatin1Char('\n')) + 1);
        QCOMPARE(status.column(), at - lineStart + (reader == PromptCsv ? 1 : 0));
        QCOMPARE(rows(), before);
    }

    // Sizes in messages read as measured, to one decimal, never rounded up
    // to the next whole unit.
    void sizesReadAsMeasured_data()
    {
        // The rows lie around the points where rounding could mislead. 1,048,476 bytes are 1023.90
        // KiB and stay in KiB, while 1,048,566 bytes are 1023.99 KiB, which would round to 1024.0,
        // so they are expected as 1.0 MiB.
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("a byte") << qint64(1) << "1 byte";
        QTest::newRow("bytes") << qint64(1023) << "1023 bytes";
        QTest::newRow("kilobytes") << qint64(12800) << "12.5 KiB";
        QTest::newRow("just under a megabyte") << qint64(1024 * 1024 - 100) << "1023.9 KiB";
        QTest::newRow("a megabyte, rounded") << qint64(1024 * 1024 - 10) << "1.0 MiB";
        QTest::newRow("100 bytes over 2 MB") << qint64(2097252) << "2.0 MiB";
        QTest::newRow("2.96 MB") << qint64(3103785) << "3.0 MiB";
        QTest::newRow("a text file's page") << qint64(12666654) << "12.1 MiB";
        // The cast of the first factor makes the whole product 64 bits wide; 3,221,225,472 does
        // not fit into a 32-bit int.
        QTest::newRow("gigabytes") << qint64(3) * 1024 * 1024 * 1024 << "3.0 GiB";
    }
    void sizesReadAsMeasured()
    {
        QFETCH(qint64, bytes);
        QTEST(ByteSize::text(bytes), "text");
    }

    // Sizes read in the writer's locale: its decimal separator, and its
    // group separator in the exact count of bytes (the only number long
    // enough for groups).
    void sizesUseTheWritersLocale_data()
    {
        // 2,095,104 bytes are 1.998 MiB and read as 2.0 MiB, just as the limit beside them does,
        // so the exact count follows in brackets. That count is where the group separators show: a
        // comma, a full stop, and for French the narrow no-break space U+202F.
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("size");   // ByteSize::text(3,103,785)
        QTest::addColumn<QString>("beside"); // ByteSize::textBeside(2,095,104, 2,097,152)
        QTest::addColumn<QString>("under");  // ByteSize::text(1,048,476)
        QTest::newRow("C") << QLocale::c() << "3.0 MiB"
                           << "2.0 MiB (2,095,104 bytes)"
                           << "1023.9 KiB";
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "3,0 MiB"
                                << "2,0 MiB (2.095.104 bytes)"
                                << "1023,9 KiB";
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << "3,0 MiB"
                                << QStringLiteral("2,0 MiB (2\u202F095\u202F104 bytes)") << "1023,9 KiB";
    }
    void sizesUseTheWritersLocale()
    {
        QFETCH(QLocale, locale);
        // A default-constructed QLocale is the default locale of that moment, so `restore` has to
        // be created before setDefault() is called. Its destructor puts the old locale back even
        // when a failed QTEST leaves the function early; otherwise the tests that follow would
        // word their sizes in German or French.
        struct DefaultLocale
        {
            QLocale before;
            ~DefaultLocale() { QLocale::setDefault(before); }
        } restore;
        QLocale::setDefault(locale);
        QTEST(ByteSize::text(3103785), "size");
        QTEST(ByteSize::textBeside(2095104, 2097152), "beside");
        QTEST(ByteSize::text(1024 * 1024 - 100), "under");
    }

    // A refusal names the file's size as measured; where it reads as the
    // limit does, the bytes tell them apart.
    void aRefusalNamesTheSizeAsMeasured()
    {
        // tooLarge() words a refusal and does not itself compare the sizes: 3.5 MiB is below the
        // 16.0 MiB of this format and still gets the sentence. The two read differently, so no
        // exact bytes are given.
        QCOMPARE(QuotedText::withoutIsolates(ExchangeLimits::tooLarge(QStringLiteral("big.txt"),
                                                                      3 * 1024 * 1024 + 512 * 1024,
                                                                      ExchangeLimits::PromptCsv)
                                                 .message()),
                 QStringLiteral("The file \"big.txt\" is too large to import: 3.5 MiB, where a comma-delimited "
                                "prompt file may hold at most 16.0 MiB. Larger files are refused before they are "
                                "read, so that reading them cannot exhaust the memory."));
        // Without a name the sentence starts with "The file is". The size reads as 2.0 MiB and
        // "where" follows at once, as the limit of this format does not read the same.
        QVERIFY(ExchangeLimits::tooLarge(QString(), 2097252, ExchangeLimits::Xbel)
                    .message()
                    .startsWith(QStringLiteral("The file is too large to import: 2.0 MiB, where")));
        // 100 bytes over 16 MiB still read as 16.0 MiB, the same as the limit, so both numbers are
        // followed by their exact bytes: 16,777,316 against 16,777,216.
        QCOMPARE(QuotedText::withoutIsolates(ExchangeLimits::tooLarge(QStringLiteral("prompts.csv"),
                                                                      16 * 1024 * 1024 + 100, ExchangeLimits::PromptCsv)
                                                 .message()),
                 QStringLiteral("The file \"prompts.csv\" is too large to import: 16.0 MiB (16,777,316 bytes), where "
                                "a comma-delimited prompt file may hold at most 16.0 MiB (16,777,216 bytes). Larger "
                                "files are refused before they are read, so that reading them cannot exhaust the "
                                "memory."));
    }

    // A file that grows past its format's maximum after its size was
    // looked at is read no further than one byte beyond the maximum (and
    // what the device reads ahead), and refused; one that stays within it
    // is read whole.
    void aFileThatGrowsIsReadNoFurtherThanItsMaximum()
    {
        const qint64 max = ExchangeLimits::maxBytes(ExchangeLimits::EntryFile);
        // The first look shows 1000 bytes, which passes any check made before reading. The device
        // then holds 4 MiB more than the maximum, so a reader that trusted the first size, or read
        // to the end, would be found out by given().
        GrowingFile grown(1000, max + 4 * 1024 * 1024);
        QVERIFY(grown.open(QIODevice::ReadOnly));
        TextDecoder decoder(TextDecoder::MarkOnly);
        QVERIFY(!decoder.read(&grown, ExchangeLimits::EntryFile));
        // One byte beyond, and what the device reads ahead into its buffer.
        QVERIFY2(grown.given() <= max + 64 * 1024, qPrintable(QString::number(grown.given())));
        QCOMPARE(decoder.status().code(), ExchangeStatus::TooLarge);
        // The message gives 24.0 MiB, the 20 MiB maximum and the 4 MiB on top, and not the 1000
        // bytes first claimed. The size therefore has to be asked again when the refusal is
        // worded.
        QVERIFY2(QuotedText::withoutIsolates(decoder.status().message())
                     .startsWith(QStringLiteral("The file \"growing.txt\" is too large to import: 24.0 MiB, where")),
                 qPrintable(decoder.status().message()));

        // An XML file is read as it streams in, no further either.
        const qint64 xmlMax = ExchangeLimits::maxBytes(ExchangeLimits::CategoryXml);
        // The comment opened here is never closed, so the "a"s that follow are its text and the
        // XML stays acceptable for as long as it is read. Without it, the parser could stop at a
        // syntax error before the maximum is reached, and the test would show nothing about the
        // size.
        GrowingFile xml(1000, xmlMax + 4 * 1024 * 1024, "<categories><!-- ");
        QVERIFY(xml.open(QIODevice::ReadOnly));
        FreshCache cache;
        CategoryXmlReader categories(*cache.buffer());
        QVERIFY(!categories.read(&xml));
        QVERIFY2(xml.given() <= xmlMax + 64 * 1024, qPrintable(QString::number(xml.given())));
        QCOMPARE(categories.status().code(), ExchangeStatus::TooLarge);
        QVERIFY2(QuotedText::withoutIsolates(categories.status().message())
                     .startsWith(QStringLiteral("The file \"growing.txt\" is too large to import: 20.0 MiB, where")),
                 qPrintable(categories.status().message()));

        // The same decoder is used again after its refusal, so read() must start afresh and leave
        // nothing of the earlier text or status behind. All 5000 bytes are expected although the
        // first look showed 1000: the size is a check, not the amount to read.
        GrowingFile withinIt(1000, 5000);
        QVERIFY(withinIt.open(QIODevice::ReadOnly));
        QVERIFY(decoder.read(&withinIt, ExchangeLimits::EntryFile));
        QCOMPARE(decoder.text(), QString(5000, QLatin1Char('a')));
    }

    // A text or HTML file becomes the pages of one entry, each within the
    // limit of a page (2 MB, beyond which typing into the page lags): a file
    // larger than one page is spread over several; one larger than the ten
    // pages of an entry hold, or whose pages would take more than they hold,
    // is refused before anything is stored, saying why.
    void entryFilesFillAnEntry_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<int>("pages"); // 0: refused
        QTest::addColumn<QString>("because");
        // The type is qint64 so that the products below match the qint64 column; a value of
        // another type would abort the test.
        const qint64 mb = 1024 * 1024;
        // Exactly 2 MiB of text already needs two pages, because the text takes more bytes as a
        // page than it does in the file. The same growth explains the row of 20 MiB below: the
        // file itself is within its maximum, but its pages are not.
        QTest::newRow("2 MB") << 2 * mb << 2 << QString();
        QTest::newRow("just over 2 MB") << 2 * mb + 1 << 2 << QString();
        QTest::newRow("3 MB") << 3 * mb << 2 << QString();
        QTest::newRow("the most a file may be, more as pages")
            << 20 * mb << 0
            << QStringLiteral("is too large to import: it takes over 20.0 MiB as pages, more than a file may take: "
                              "20.0 MiB, the 10 pages of 2.0 MiB of one entry. Divide the file and import its "
                              "parts.");
        // This file is refused by its size alone, one byte over, with a different message from the
        // row above, whose file had to be turned into pages first. Both sizes read as 20.0 MiB, so
        // the bytes are given.
        QTest::newRow("more than a file may be")
            << 20 * mb + 1 << 0
            << QStringLiteral("is too large to import: 20.0 MiB (20,971,521 bytes), where a text or HTML file may hold "
                              "at most 20.0 MiB (20,971,520 bytes). A text or HTML file becomes journal pages, "
                              "and the pages of one file may take at most 10 pages of 2.0 MiB, what one entry "
                              "holds.");
    }
    void entryFilesFillAnEntry()
    {
        QFETCH(qint64, bytes);
        QFETCH(int, pages);
        QFETCH(QString, because);
        FreshCache cache;
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/page.txt");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray line = "words of a long text file, line after line\n";
            // The line is 43 bytes long and is repeated once more than the division gives, so the
            // text is long enough for left() to cut it to the exact size. For 2,097,152 bytes that
            // is 48,771 lines, 2,097,153 bytes, of which one is cut off.
            QByteArray text = line.repeated(int(bytes / line.size()) + 1);
            QVERIFY(file.write(text.left(bytes)) == bytes);
        }
        const int entries = FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnls"));
        const ExchangeStatus status = readFile(EntryFile, *cache.buffer(), path);
        // One file makes one entry, however many pages it fills, and a refused file makes none.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnls")), entries + (pages > 0 ? 1 : 0));
        if (pages > 0) {
            QVERIFY2(status.isOk(), qPrintable(status.message()));
            // The newest entry is the one with the highest number, so its pages are counted apart
            // from those of entries the journal may already hold.
            QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl2page WHERE jnl_id = "
                                                      "(SELECT MAX(jnl_id) FROM jnls)")),
                     pages);
            // The cast to BLOB makes LENGTH count bytes, the unit of kMaxPageBytes, instead of
            // characters. The comparison is done in the query, which yields 1 when even the
            // longest page is within the limit.
            QCOMPARE(FreshCache::count(QStringLiteral("SELECT MAX(LENGTH(CAST(page_content AS BLOB))) <= %1 "
                                                      "FROM jnl2page")
                                           .arg(ExchangeLimits::kMaxPageBytes)),
                     1);
            return;
        }
        QCOMPARE(status.code(), ExchangeStatus::TooLarge);
        QVERIFY2(QuotedText::withoutIsolates(status.message()).contains(path), qPrintable(status.message()));
        QVERIFY2(status.message().contains(because), qPrintable(status.message()));
    }

    // A byte that is not UTF-8 is named where it stands, however far into
    // the file; columns count characters as the reader does.
    void notUtf8_data()
    {
        QTest::addColumn<int>("reader");
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        const QByteArray head = "<?xml version=\"1.0\"?>\n<promptlib>\n<libname>L</libname>\n";
        QTest::newRow("on line 4") << int(PromptXml) << head + "<desc>ab\xff</desc>\n</promptlib>\n" << 4 << 9;
        // The columns count UTF-16 units, not bytes. After the six characters of "<desc>" come one
        // for "é", two for the emoji, which needs a surrogate pair, and one for "€", which makes
        // 10, so the bad bytes start at column 11 although nine bytes come before them in the
        // text.
        QTest::newRow("after characters of several bytes")
            << int(PromptXml) << head + "<desc>\xc3\xa9\xf0\x9f\x98\x80\xe2\x82\xac\xc0\xaf</desc></promptlib>" << 4
            << 11;
        QTest::newRow("far into the file, lines ending in CR LF")
            << int(Xbel)
            << "<xbel>\r\n" + repeated("<bookmark href=\"https://example.org/\"><title>x</title></bookmark>\r\n", 2000)
                   + "<title>caf\xe9</title></xbel>"
            << 2002 << 11;
        QTest::newRow("a surrogate encoded as UTF-8")
            << int(CategoryXml) << QByteArray("<categories>\n<category><name>\xed\xa0\x80</name></category>") << 2
            << 17;
        QTest::newRow("cut in the middle of a character")
            << int(JournalXml) << QByteArray("<journals><journal><title>\xe2\x82</title></journal></journals>") << 1
            << 27;
        // The start tags take 26 bytes and the letters fill up to 8190, so the two bytes of the
        // unfinished character are the last of the first 8192. Whether they are wrong shows only
        // with the next block, and the place named must still be where they began, column 8191.
        QTest::newRow("a character cut where the reader's blocks of 8 KB meet")
            << int(JournalImport)
            << QByteArray("<journals><journal><title>") + QByteArray(8192 - 26 - 2, 'x')
                   + "\xe2\x82</title></journal></journals>"
            << 1 << 8192 - 1;
        // The root element is already closed here, so the reader has to go on to the end of the
        // file and may not stop at </journals>.
        QTest::newRow("after the document")
            << int(JournalImport) << QByteArray("<journals></journals>\n<!-- \xff -->") << 2 << 6;
    }
    void notUtf8()
    {
        QFETCH(int, reader);
        QFETCH(QByteArray, document);
        QFETCH(int, line);
        QFETCH(int, column);
        FreshCache cache;
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/bytes.xml");
        QVERIFY(ExchangeFixture::writeAll(path, document));
        const ExchangeStatus status = readFile(Reader(reader), *cache.buffer(), path);
        QCOMPARE(status.code(), ExchangeStatus::Undecodable);
        QCOMPARE(status.line(), line);
        QCOMPARE(status.column(), column);
    }

    // The reader decodes its file in blocks: the byte is named where it
    // stands wherever the blocks end, in the entry or before it, also in a
    // token the block cuts; so is a character that XML does not allow.
    void badBytesWhereverTheBlocksEnd_data()
    {
        QTest::addColumn<int>("reader");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        // The codes are kept as int, like the readers, and the status's code is converted before
        // the comparison.
        const int undecodable = ExchangeStatus::Undecodable;
        // The bytes hold two errors with a "t" between them, and the first one is to be named.
        QTest::newRow("entry 151, stored") << int(JournalImport) << 151 << QByteArray("\xe9t\xe9") << undecodable;
        QTest::newRow("entry 200, read") << int(JournalXml) << 200 << QByteArray("\xe9t\xe9") << undecodable;
        // U+FFFF is well-formed UTF-8 and gets through the decoding, but XML does not allow it, so
        // the code is Malformed. The surrogate in the row below fails one step earlier, in the
        // decoding, and is Undecodable.
        QTest::newRow("U+FFFF, entry 151, stored")
            << int(JournalImport) << 151 << QByteArray("\xef\xbf\xbf") << int(ExchangeStatus::Malformed);
        QTest::newRow("a surrogate, entry 200, read")
            << int(JournalXml) << 200 << QByteArray("\xed\xa0\x80") << undecodable;
    }
    void badBytesWhereverTheBlocksEnd()
    {
        QFETCH(int, reader);
        QFETCH(int, entry);
        QFETCH(QByteArray, bytes);
        QFETCH(int, code);
        FreshCache cache;
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/bytes.xml");
        // Failures are collected and reported together at the end, so that one run shows all the
        // page lengths that go wrong. A pattern among them points to the block boundary better
        // than the first failure would.
        QStringList wrong;
        // Without a declared encoding XML is read as UTF-8, so both declarations must give the
        // same result. The longer one also shifts the whole document against the blocks.
        for (const QByteArray declaration : {"<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"}) {
            // Each letter more moves the byte one on against the blocks.
            for (int pageLength = 0; pageLength < 40; ++pageLength) {
                // The letter is added to all the entries, so the bytes before the damaged one grow
                // by as many as there are entries ahead of it: 150 for entry 151, 199 for entry
                // 200. The line and the column stay the same throughout, which is what makes one
                // expectation fit all 80 files.
                QVERIFY(ExchangeFixture::writeAll(path, journalsWithBytesIn(declaration, pageLength, entry, bytes)));
                const ExchangeStatus status = readFile(Reader(reader), *cache.buffer(), path);
                if (int(status.code()) != code || status.line() != entry + 3 || status.column() != 17)
                    wrong << QStringLiteral("pages of %1 letters, %2: %3")
                                 .arg(pageLength)
                                 .arg(QString::fromLatin1(declaration), status.text());
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        // The 80 files go through the same journal, so this one count at the end covers them all.
        // Entry 1 to the one before the damaged entry are titled "Day 1" and so on; if a refused
        // import kept them, they would be found here.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnls WHERE jnl_title LIKE 'Day %'")), 0);
    }

    // A character XML allows nowhere refuses the file where it stands, named
    // (the reader alone would say "Unexpected ''"); half of a surrogate pair
    // encoded on its own is no UTF-8, and is named too.
    void forbiddenCharacterIsNamed_data()
    {
        QTest::addColumn<int>("reader");
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        const int malformed = ExchangeStatus::Malformed;
        const QString notAllowed = QStringLiteral("The file holds %1, which XML does not allow.");
        // QByteArrayLiteral takes the length from the literal. The QByteArray constructor that
        // takes a plain C string would stop at the NUL, and the file would be written without the
        // character under test.
        QTest::newRow("a NUL byte in a journals file")
            << int(JournalImport)
            << QByteArrayLiteral(
                   "<?xml version=\"1.0\"?>\n<journals><journal><title>a\0b</title></journal></journals>\n")
            << malformed << notAllowed.arg("a NUL character (U+0000)") << 2 << 28;
        // This document breaks off after the title. The NUL comes first and has to be what is
        // reported, not the missing end tags. The column is 26 for the tags, one for "é", two for
        // the emoji, and then the NUL at 30.
        QTest::newRow("a NUL byte in a journals file read for its entries")
            << int(JournalXml) << QByteArrayLiteral("<journals><journal><title>\xc3\xa9\xf0\x9f\x98\x80\0</title>")
            << malformed << notAllowed.arg("a NUL character (U+0000)") << 1 << 30;
        // A forbidden character in an attribute is named where it stands, at column 18, and not
        // where the start tag ends, as an address that is too long is.
        QTest::newRow("a control character in an attribute")
            << int(Xbel) << QByteArray("<xbel>\r\n<bookmark href=\"x\x01\"><title>t</title></bookmark></xbel>")
            << malformed << notAllowed.arg("a control character (U+0001)") << 2 << 18;
        QTest::newRow("an escape character in a prompt")
            << int(PromptXml) << QByteArray("<promptlib>\n<libname>L</libname>\n<desc>a\x1b</desc></promptlib>")
            << malformed << notAllowed.arg("an escape character (U+001B)") << 3 << 8;
        QTest::newRow("a form feed in a comment after the document")
            << int(CategoryXml) << QByteArray("<categories></categories>\n<!-- \x0c -->") << malformed
            << notAllowed.arg("a form feed (U+000C)") << 2 << 6;
        QTest::newRow("U+FFFF in a record")
            << int(RecordXml) << QByteArray("<records><template><name>a\xef\xbf\xbf</name></template></records>")
            << malformed << notAllowed.arg("a non-character (U+FFFF)") << 1 << 27;
        QTest::newRow("half of a surrogate pair in UTF-8")
            << int(JournalXml) << QByteArray("<journals><journal><title>\xed\xb0\x80</title></journal></journals>")
            << int(ExchangeStatus::Undecodable)
            << "The file holds bytes that are not UTF-8, the encoding it declares or is read in. They stand for half "
               "of a surrogate pair (U+DC00), which UTF-8 does not encode."
            << 1 << 27;
    }
    void forbiddenCharacterIsNamed()
    {
        QFETCH(int, reader);
        QFETCH(QByteArray, document);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(int, line);
        QFETCH(int, column);
        FreshCache cache;
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/characters.xml");
        QVERIFY(ExchangeFixture::writeAll(path, document));
        const ExchangeStatus status = readFile(Reader(reader), *cache.buffer(), path);
        // The whole message is compared, not a part of it, as its wording for each character is
        // what this test is about.
        QCOMPARE(status.message(), message);
        QCOMPARE(int(status.code()), code);
        QCOMPARE(status.line(), line);
        QCOMPARE(status.column(), column);
    }

    // A store the journal database refuses (its disk is full) says why in
    // the database's own words, and stores nothing.
    void aRefusedStoreSaysWhy_data()
    {
        QTest::addColumn<int>("reader");
        QTest::addColumn<QString>("file");
        QTest::newRow("prompt library") << int(PromptXml) << "prompts.xml";
        QTest::newRow("XBEL") << int(Xbel) << "trips.xbel";
        QTest::newRow("categories") << int(CategoryXml) << "categories.xml";
        QTest::newRow("records") << int(RecordXml) << "records.xml";
        QTest::newRow("journal entries stored") << int(JournalImport) << "journals.xml";
        QTest::newRow("text or HTML entry") << int(EntryFile) << "entry.txt";
        // This row names no data file; the test writes a small one itself.
        QTest::newRow("comma-delimited prompts") << int(PromptCsv) << "";
    }
    void aRefusedStoreSaysWhy()
    {
        QFETCH(int, reader);
        QFETCH(QString, file);
        // The journal has to lie on a file system small enough to be filled up, which needs a
        // mount. Where that is not possible the test is skipped, so a run without the rights to
        // mount says nothing about this behaviour.
        JournalOnDisk journal(4 * 1024 * 1024);
        if (!journal.isReady())
            QSKIP("No small tmpfs can be mounted here (that needs root).");
        QString path = ExchangeFixture::dataPath(file);
        if (file.isEmpty()) {
            path = ExchangeFixture::freshFolder() + QStringLiteral("/prompts.csv");
            QVERIFY(ExchangeFixture::writeAll(path, "Morning,What went well?\nEvening,What was hard?\n"));
        }
        const auto rows = [] {
            return FreshCache::count(QStringLiteral(
                "SELECT (SELECT COUNT(*) FROM jnls) + (SELECT COUNT(*) FROM prompts) + (SELECT COUNT(*) FROM "
                "bookmarks) + (SELECT COUNT(*) FROM category) + (SELECT COUNT(*) FROM rctemplate)"));
        };
        // The rows are counted before the disk is filled and again after the refused store. The
        // file to import is also in place by then, so that what fails is the store and not the
        // preparation.
        const int before = rows();
        QVERIFY(journal.fill(0));
        const ExchangeStatus status = storeFile(Reader(reader), *journal.buffer(), path);
        QCOMPARE(status.code(), ExchangeStatus::StoreFailed);
        // The wording comes from the database and not from the readers, so this shows that its
        // reason is passed on to the user. Reading the file succeeds; it is the write that is
        // refused.
        QVERIFY2(status.message().contains(QLatin1String("database or disk is full")), qPrintable(status.text()));
        QCOMPARE(rows(), before);
    }

    // An entity whose text is not in the file refuses it, where the entity
    // is declared to come from outside or where it is used undeclared; the
    // entities the file declares with their text are read before it.
    void entitiesFromOutside_data()
    {
        QTest::addColumn<int>("reader");
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("entity");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        const QByteArray declared = "<?xml version=\"1.0\"?>\n<!DOCTYPE x [\n  <!ENTITY inner \"kept\">\n"
                                    "  <!ENTITY ext SYSTEM \"file:///etc/hostname\">\n]>\n";
        QTest::newRow("journal entries, declared in the document type")
            << int(JournalImport)
            << declared
                   + "<journals><journal><title>&inner; &amp; &#65;</title></journal>\n"
                     "<journal><title>&ext;</title></journal></journals>"
            << "ext" << 4 << 3;
        QTest::newRow("prompt library, declared public")
            << int(PromptXml)
            << QByteArray("<!DOCTYPE x [<!ENTITY ext PUBLIC \"-//x//y\" \"y.txt\">]>\n<promptlib><libname>&ext;"
                          "</libname></promptlib>")
            << "ext" << 1 << 14;
        QTest::newRow("records, declared after an internal entity on one line")
            << int(RecordXml)
            << QByteArray("<!DOCTYPE records [<!ENTITY a \"b\"><!ENTITY ext SYSTEM \"x\">]><records><desc>&a;&ext;"
                          "</desc></records>")
            << "ext" << 1 << 35;
        QTest::newRow("categories, declared where the document type starts")
            << int(CategoryXml)
            << QByteArray("<!DOCTYPE categories [<!ENTITY ext SYSTEM \"x\">\n]>\n<categories><desc>&ext;</desc>"
                          "</categories>")
            << "ext" << 1 << 23;
        // With an external document type, an entity that the file does not declare might be
        // declared there, so the parser need not treat it as an error. The reader has to refuse it
        // itself, and must do so without fetching the document type.
        const QByteArray outside = "<?xml version=\"1.0\"?>\n<!DOCTYPE x SYSTEM \"x.dtd\">\n";
        // For an undeclared entity the place is the end of its reference: "<journal><title>a " is
        // 18 characters and "&ext;" five more, hence column 23. The first entry is complete by
        // then and must not remain in the journal.
        QTest::newRow("journal entries, undeclared in the second entry")
            << int(JournalImport)
            << outside
                   + "<journals><journal><title>1</title></journal>\n<journal><title>a &ext;</title></journal>"
                     "</journals>"
            << "ext" << 4 << 23;
        QTest::newRow("prompt library, undeclared in a skipped element")
            << int(PromptXml) << outside + "<promptlib>\n  <unknown>&ext;</unknown></promptlib>"
            << "ext" << 4 << 16;
        // The undeclared entity is found in the text of &a;, which has no place of its own in the
        // document. The column is therefore the end of &a;, 9 + 3 = 12, while the name in the
        // message is that of the inner entity.
        QTest::newRow("records, undeclared through an internal entity")
            << int(RecordXml)
            << QByteArray("<!DOCTYPE records SYSTEM \"r.dtd\" [<!ENTITY a \"&ext;\">]>\n<records>&a;</records>")
            << "ext" << 2 << 12;
        QTest::newRow("XBEL, undeclared in an address")
            << int(Xbel)
            << QByteArray(
                   "<!DOCTYPE xbel PUBLIC \"+//IDN python.org//DTD XML Bookmark Exchange Language 1.0//EN//XML\" "
                   "\"http://www.python.org/topics/xml/dtds/xbel-1.0.dtd\">\n<xbel>\n<bookmark "
                   "href=\"https://example.org/caf&eacute;\"/></xbel>")
            << "eacute" << 3 << 47;
    }
    void entitiesFromOutside()
    {
        QFETCH(int, reader);
        QFETCH(QByteArray, document);
        QFETCH(QString, entity);
        QFETCH(int, line);
        QFETCH(int, column);
        FreshCache cache;
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/entities.xml");
        QVERIFY(ExchangeFixture::writeAll(path, document));
        const int entries = FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnls"));
        const ExchangeStatus status = readFile(Reader(reader), *cache.buffer(), path);
        QCOMPARE(status.code(), ExchangeStatus::Malformed);
        // The name is looked for with its quotation marks, as "ext" alone would also be found
        // inside a word such as "text".
        QVERIFY2(status.message().contains(QLatin1Char('"') + entity + QLatin1Char('"')), qPrintable(status.text()));
        QCOMPARE(status.line(), line);
        QCOMPARE(status.column(), column);
        // The journal import reads entries one after another, so an entity refused in the second
        // must also undo the first. For the readers that do not store, the count stays the same
        // anyway.
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnls")), entries);
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the generated .moc has to be included
// after it; without it the slots would not be known to QTest and the program would not link.
MERIDANE_TEST_MAIN(TestImportBounds)
#include "tst_importbounds.moc"
