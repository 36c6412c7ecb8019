// Journal entries as one text or HTML file each, out and in: the files as
// written, names made safe, page HTML handled as data, and files taken in
// as new entries, all or nothing.
#include "../journals/hostilefiles.h"
#include "documentwithpicture.h"
#include "exchangefixture.h"
#include "journalfixture.h"
#include "smalldisk.h"
#include "testmain.h"

#include "base/quotedtext.h"
#include "exchange/entryfiles.h"
#include "exchange/exchangelimits.h"
#include "exchange/journalfilereader.h"
#include "exchange/journalhtmlwriter.h"
#include "exchange/journaltextwriter.h"
#include "exchange/plaintextmarkup.h"
#include "storage/pagespread.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextDocument>

namespace {
int count(const char *sql)
{
    return FreshCache::count(QLatin1String(sql));
}

QStringList fileNames(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names << QFileInfo(path).fileName();
    return names;
}

// An entry with one page of the given content, stored; its id.
int storeEntry(FreshCache &cache, const QString &title, const QString &content)
{
    KvJournal *entry = cache->createJournalEntry();
    entry->setTitle(title);
    entry->setPage(0, QStringLiteral("Page 1"), QString(), content);
    entry->setContentsRetrieved(true);
    return cache->saveJournalToDB(entry) ? entry->getId() : -1;
}

// The text of the HTML, tags taken out: what the writer reads.
QString textOf(const QString &html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    return QString(html).remove(tag);
}

// The pages stored for the entry.
int pageCount(int id)
{
    return FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl2page WHERE jnl_id = %1").arg(id));
}

// The pages stored larger than a page may be.
int pagesOverTheLimit()
{
    return FreshCache::count(
        QStringLiteral("SELECT COUNT(*) FROM jnl2page WHERE LENGTH(CAST(page_content AS BLOB)) > %1")
            .arg(ExchangeLimits::kMaxPageBytes));
}

// The text of all the entry's pages, in order.
QString textOfPages(KvJournal *entry)
{
    QString text;
    for (int i = 0; i < entry->getPageCount(); ++i)
        text += textOf(entry->getPageContent(i));
    return text;
}

QString storedPage(int id)
{
    return KvDbBuffer::dbdecode(
        FreshCache::scalar(QStringLiteral("SELECT page_content FROM jnl2page WHERE jnl_id = %1").arg(id)).toString());
}
} // namespace

class TestJournalFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void textAndHtmlFilesAreAsWritten()
    {
        FreshCache cache;
        const JournalFixture::Ids ids = JournalFixture::fill(cache);
        const QString folder = ExchangeFixture::freshFolder();
        JournalTextWriter text(*cache.buffer());
        QCOMPARE(text.write(folder, {ids.dreams, ids.plain}, false, QString()), 2);
        QCOMPARE(fileNames(text.writtenFiles()), (QStringList{"Morning \"pages\" & <notes>.txt", "Untitled.txt"}));
        QVERIFY(ExchangeFixture::matchesGolden(text.writtenFiles().at(0), QStringLiteral("entry.txt")));
        QCOMPARE(ExchangeFixture::readAll(text.writtenFiles().at(1)), QByteArray("\nPage Title: Only\nx\n"));

        JournalHtmlWriter html(*cache.buffer());
        QCOMPARE(html.write(folder + QLatin1Char('/'), {ids.dreams}, false, QString()), 1);
        QVERIFY(ExchangeFixture::matchesGolden(html.writtenFiles().at(0), QStringLiteral("entry.html")));
    }

    void namesAreMadeSafe_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("separators") << "a/b\\c"
                                    << "a_b_c";
        QTest::newRow("climbing out") << "../../etc/passwd"
                                      << "_._etc_passwd";
        QTest::newRow("hidden") << ".profile"
                                << "profile";
        QTest::newRow("empty") << ""
                               << "Untitled";
        QTest::newRow("blanks and dots only") << " . .. "
                                              << "Untitled";
        QTest::newRow("line breaks") << "line\nbreak\r"
                                     << "line_break_";
        QTest::newRow("kept as typed otherwise") << "Caf\u00e9: \"A\" <b> & c?"
                                                 << "Caf\u00e9: \"A\" <b> & c?";
        QTest::newRow("too long") << QString(300, QLatin1Char('x')) << QString(200, QLatin1Char('x'));
        QTest::newRow("too long in UTF-8") << QString(150, QChar(0x00e9)) << QString(100, QChar(0x00e9));
    }
    void namesAreMadeSafe()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(EntryFiles::safeName(title), name);
    }

    // Every file lands in the folder, and no file replaces another: neither
    // one of this export nor one that was there before.
    void filesStayInTheFolderAndNeverClash()
    {
        FreshCache cache;
        QList<int> ids;
        for (const char *title : {"Notes", "../Notes", "Notes", "Notes (2)", "", "/"})
            ids << storeEntry(cache, QLatin1String(title), QStringLiteral("<p>%1</p>").arg(QLatin1String(title)));
        const QString folder = ExchangeFixture::freshFolder();
        QVERIFY(ExchangeFixture::writeAll(folder + QStringLiteral("/Untitled.txt"), "mine"));
        QVERIFY(ExchangeFixture::writeAll(folder + QStringLiteral("/Notes (2).txt"), "mine too"));
        JournalTextWriter writer(*cache.buffer());
        QCOMPARE(writer.write(folder, ids, false, QString()), 6);
        QCOMPARE(fileNames(writer.writtenFiles()), (QStringList{"Notes.txt", "_Notes.txt", "Notes (3).txt",
                                                                "Notes (2) (2).txt", "Untitled (2).txt", "_.txt"}));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 8);
        QCOMPARE(ExchangeFixture::readAll(folder + QStringLiteral("/Notes (3).txt")),
                 QByteArray("\nPage Title: Page 1\nNotes\n"));
        QCOMPARE(ExchangeFixture::readAll(folder + QStringLiteral("/Untitled.txt")), QByteArray("mine"));
        QCOMPARE(ExchangeFixture::readAll(folder + QStringLiteral("/Notes (2).txt")), QByteArray("mine too"));
    }

    // A name held by anything counts as taken; above all, a link planted in
    // the folder never leads the export out of it.
    void takenNamesAndLinksAreLeftAlone_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::newRow("a file") << "file";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a link to a file outside") << "link to file";
        QTest::newRow("a link to a folder outside") << "link to folder";
        QTest::newRow("a link to nothing outside") << "dangling link";
    }
    void takenNamesAndLinksAreLeftAlone()
    {
        QFETCH(QString, planted);
        FreshCache cache;
        const int id = storeEntry(cache, QStringLiteral("Notes"), QStringLiteral("<p>new</p>"));
        const QString folder = ExchangeFixture::freshFolder();
        const QString outside = ExchangeFixture::freshFolder();
        const QString victim = outside + QStringLiteral("/victim.html");
        QVERIFY(ExchangeFixture::writeAll(victim, "outside"));
        const QString name = folder + QStringLiteral("/Notes.html");
        if (planted == QLatin1String("file"))
            QVERIFY(ExchangeFixture::writeAll(name, "mine"));
        else if (planted == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(name));
        else if (planted == QLatin1String("link to file"))
            QVERIFY(QFile::link(victim, name));
        else if (planted == QLatin1String("link to folder"))
            QVERIFY(QFile::link(outside, name));
        else
            QVERIFY(QFile::link(outside + QStringLiteral("/none.html"), name));
        const QFileInfo before(name);

        JournalHtmlWriter writer(*cache.buffer());
        QCOMPARE(writer.write(folder, {id}, false, QString()), 1);
        QCOMPARE(fileNames(writer.writtenFiles()), QStringList{"Notes (2).html"});
        QVERIFY(ExchangeFixture::readAll(writer.writtenFiles().at(0)).contains("<p>new</p>"));
        const QFileInfo after(name);
        QCOMPARE(after.isSymLink(), before.isSymLink());
        QCOMPARE(after.isDir(), before.isDir());
        if (planted == QLatin1String("file"))
            QCOMPARE(ExchangeFixture::readAll(name), QByteArray("mine"));
        QCOMPARE(ExchangeFixture::readAll(victim), QByteArray("outside"));
        QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"victim.html"});
    }

    // Cancel takes back the files this export wrote, and only those.
    void aCancelledExportRemovesWhatItWrote()
    {
        FreshCache cache;
        QList<int> ids;
        for (const char *title : {"a", "b", "c", "d"})
            ids << storeEntry(cache, QLatin1String(title), QStringLiteral("<p>%1</p>").arg(QLatin1String(title)));
        const QString folder = ExchangeFixture::freshFolder();
        QVERIFY(ExchangeFixture::writeAll(folder + QStringLiteral("/a.txt"), "mine"));
        QVERIFY(ExchangeFixture::writeAll(folder + QStringLiteral("/other.txt"), "other"));
        JournalTextWriter writer(*cache.buffer());
        qint64 lastDone = 0;
        writer.setProgress([&lastDone](qint64 done, qint64) {
            lastDone = done;
            return done < 3; // stops before the third file
        });
        QCOMPARE(writer.write(folder, ids, false, QString()), -1);
        QCOMPARE(lastDone, 3);
        QCOMPARE(writer.status().code(), ExchangeStatus::Cancelled);
        QVERIFY(writer.writtenFiles().isEmpty());
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.txt", "other.txt"}));
        QCOMPARE(ExchangeFixture::readAll(folder + QStringLiteral("/a.txt")), QByteArray("mine"));
    }

    // On a full disk the export fails and names only whole files as
    // written; no empty or cut file and no temporary file is left. The
    // failure names the file the failing entry would have had, and why.
    void aFullDiskFailsAndKeepsOnlyWholeFiles_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("room"); // files of one page each
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QString>("failedEntry");
        QTest::addColumn<QString>("failed");
        // clang-format off
        QTest::newRow("titles apart") << QStringList{"e0", "e1", "e2", "e3", "e4", "e5"} << 2
                                      << QStringList{"e0.txt", "e1.txt"} << "e2" << "e2.txt";
        QTest::newRow("one title, the second fails")
            << QStringList{"Title", "Title", "Title"} << 1 << QStringList{"Title.txt"} << "Title" << "Title (2).txt";
        QTest::newRow("one title, the third fails")
            << QStringList{"Title", "Title", "Title", "Title"} << 2 << QStringList{"Title.txt", "Title (2).txt"}
            << "Title" << "Title (3).txt";
        // clang-format on
    }
    void aFullDiskFailsAndKeepsOnlyWholeFiles()
    {
        QFETCH(QStringList, titles);
        QFETCH(int, room);
        QFETCH(QStringList, written);
        QFETCH(QString, failedEntry);
        QFETCH(QString, failed);
        FreshCache cache;
        QList<int> ids;
        for (int i = 0; i < titles.size(); ++i)
            ids << storeEntry(cache, titles.at(i), QString(3000, QLatin1Char(char('a' + i))));
        SmallDisk disk(256 * 1024);
        if (!disk.mounted())
            QSKIP("No small tmpfs can be mounted here (that needs root).");
        QVERIFY(disk.fill(room * 4096));
        JournalTextWriter writer(*cache.buffer());
        QCOMPARE(writer.write(disk.path(), ids, false, QString()), -1);
        QCOMPARE(writer.status().code(), ExchangeStatus::WriteFailed);
        QCOMPARE(QuotedText::withoutIsolates(writer.status().message()),
                 QStringLiteral("Cannot write the entry \"%1\" to the file \"%2\": %3")
                     .arg(failedEntry, QDir(disk.path()).filePath(failed), qt_error_string(ENOSPC)));
        QCOMPARE(fileNames(writer.writtenFiles()), written);
        QStringList inFolder = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);
        QStringList expected = written + QStringList{"filler"};
        inFolder.sort();
        expected.sort();
        QCOMPARE(inFolder, expected);
        for (int i = 0; i < written.size(); ++i)
            QCOMPARE(ExchangeFixture::readAll(writer.writtenFiles().at(i)),
                     QByteArray("\nPage Title: Page 1\n") + QByteArray(3000, char('a' + i)) + '\n');
    }

    // Numbered names count the files written, whatever the ids.
    void numberedNames()
    {
        FreshCache cache;
        const int a = storeEntry(cache, QStringLiteral("a"), QStringLiteral("1"));
        const int b = storeEntry(cache, QStringLiteral("b"), QStringLiteral("2"));
        const QString folder = ExchangeFixture::freshFolder();
        JournalHtmlWriter writer(*cache.buffer());
        QCOMPARE(writer.write(folder, {a, 999, b}, true, QStringLiteral("day-")), 2);
        QCOMPARE(fileNames(writer.writtenFiles()), (QStringList{"day-0001.html", "day-0002.html"}));
        QCOMPARE(writer.write(folder, {a}, true, QStringLiteral("../up")), 1);
        QCOMPARE(fileNames(writer.writtenFiles()), QStringList{"_up0001.html"});
        QCOMPARE(writer.write(folder, {}, true, QStringLiteral("x")), 0);
    }

    void aFolderThatIsNotThereWritesNothing()
    {
        FreshCache cache;
        const int a = storeEntry(cache, QStringLiteral("a"), QStringLiteral("1"));
        const QString folder = ExchangeFixture::freshFolder();
        JournalTextWriter writer(*cache.buffer());
        QCOMPARE(writer.write(folder + QStringLiteral("/missing"), {a}, false, QString()), -1);
        QCOMPARE(writer.status().code(), ExchangeStatus::CannotOpen);
        QCOMPARE(writer.write(QString(), {a}, false, QString()), -1);
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/missing")));
    }

    // A page's HTML is read as data: what it names is never loaded, and the
    // writer's text in the HTML file is escaped.
    void pageHtmlIsData()
    {
        FreshCache cache;
        const QString page = QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"file:///dev/zero\">"
                                            "<script>document.write('run')</script></head>"
                                            "<body><img src=\"file:///dev/zero\"><p>kept</p></body></html>");
        const int id = storeEntry(cache, QStringLiteral("<script>alert(1)</script>"), page);
        const QString folder = ExchangeFixture::freshFolder();
        QElapsedTimer timer;
        timer.start();
        JournalTextWriter text(*cache.buffer());
        QCOMPARE(text.write(folder, {id}, true, QStringLiteral("t")), 1);
        QVERIFY(timer.elapsed() < 60000);
        QVERIFY(ExchangeFixture::readAll(text.writtenFiles().at(0)).contains("kept"));

        JournalHtmlWriter html(*cache.buffer());
        QCOMPARE(html.write(folder, {id}, false, QString()), 1);
        const QByteArray written = ExchangeFixture::readAll(html.writtenFiles().at(0));
        QVERIFY(written.contains("<body><p>Page Title: Page 1</p><html>"));
        QCOMPARE(fileNames(html.writtenFiles()), QStringList{"<script>alert(1)<_script>.html"});
    }

    // A browser or parser reads the file as UTF-8 from its head, and the head
    // forbids scripts before anything of the entry; the body is as stored.
    void htmlFilesDeclareUtf8AndForbidScripts()
    {
        FreshCache cache;
        const QString page = QStringLiteral("<p>P\u00e4ge \u00fcber \u20ac \U0001F600</p><script>alert(1)</script>");
        const int id = storeEntry(cache, QStringLiteral("Gr\u00fc\u00dfe"), page);
        JournalHtmlWriter writer(*cache.buffer());
        QCOMPARE(writer.write(ExchangeFixture::freshFolder(), {id}, false, QString()), 1);
        const QByteArray bytes = ExchangeFixture::readAll(writer.writtenFiles().at(0));

        const std::optional<QStringConverter::Encoding> declared = QStringConverter::encodingForHtml(bytes);
        QVERIFY(declared.has_value());
        QCOMPARE(*declared, QStringConverter::Utf8);
        QStringDecoder decode(*declared);
        const QString text = decode(bytes);
        QVERIFY(!decode.hasError());
        QTextDocument document;
        document.setHtml(text);
        QVERIFY(document.toPlainText().contains(QStringLiteral("P\u00e4ge \u00fcber \u20ac \U0001F600")));

        const qsizetype headEnd = bytes.indexOf("</head>");
        const QByteArray policy = "<meta http-equiv=\"Content-Security-Policy\" content=\""
                                  + QByteArray(JournalHtmlWriter::ContentPolicy) + "\">";
        QVERIFY(bytes.startsWith("<html><head><meta charset=\"utf-8\">"));
        QVERIFY(bytes.indexOf(policy) > 0 && bytes.indexOf(policy) < headEnd);
        QVERIFY(QByteArray(JournalHtmlWriter::ContentPolicy).startsWith("default-src 'none';"));
        QVERIFY(!QByteArray(JournalHtmlWriter::ContentPolicy).contains("script-src"));
        QVERIFY(bytes.endsWith("<p>Page Title: Page 1</p>" + page.toUtf8() + "</body></html>\n"));
    }

    void titlesFromFileNames_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("title");
        QTest::newRow("to the first dot") << "notes.2010.txt"
                                          << "notes";
        QTest::newRow("a leading dot") << ".profile"
                                       << ".profile";
        QTest::newRow("no dot") << "diary"
                                << "diary";
    }
    void titlesFromFileNames()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, title);
        FreshCache cache;
        const QString path = ExchangeFixture::freshFolder() + QLatin1Char('/') + fileName;
        QVERIFY(ExchangeFixture::writeAll(path, "one\ntwo\nthree\n"));
        JournalFileReader reader(*cache.buffer(), JournalFileReader::Content::Text);
        const int id = reader.importFile(path);
        QVERIFY2(id > 0, qPrintable(reader.status().text()));
        KvJournal *entry = cache->getJournal(id);
        QCOMPARE(entry->getTitle(), title);
        QDateTime created = QFileInfo(path).birthTime();
        if (!created.isValid())
            created = QFileInfo(path).lastModified();
        QCOMPARE(entry->getDate(), created.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        QCOMPARE(entry->getPageCount(), 1);
        QCOMPARE(entry->getPageTitle(0), QStringLiteral("Page 1"));
        QCOMPARE(entry->getPageDescription(0), QStringLiteral("Page 1"));
        QCOMPARE(entry->getPageContent(0), QStringLiteral("<p>one</p><p>two</p><p>three</p>"));
    }

    // The whole source of an HTML file is the page, stored as it is.
    void htmlIsStoredAsData()
    {
        FreshCache cache;
        const QString source = QStringLiteral("<html><head><script>alert(\"x\")</script></head><body "
                                              "onload=\"steal()\"><p>&quot;quoted&quot; \"typed\" caf\u00e9</p>"
                                              "<img src=\"file:///etc/passwd\"></body></html>");
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/page.html");
        QVERIFY(ExchangeFixture::writeAll(path, source.toUtf8()));
        JournalFileReader reader(*cache.buffer(), JournalFileReader::Content::Html);
        const int id = reader.importFile(path);
        QVERIFY(id > 0);
        QCOMPARE(storedPage(id), source);
        cache.reopen();
        QCOMPARE(cache->getJournal(id)->getPageContent(0), source);
    }

    // A text file is text: its lines are the page's paragraphs (an empty
    // line an empty one), nothing in it is taken for markup, and the text
    // export gives the lines back as written.
    void textFilesAreShownAsWritten_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("lines"); // as the text export gives them back
        QTest::newRow("line feeds") << QByteArray("one\ntwo\n") << "<p>one</p><p>two</p>" << QStringList{"one", "two"};
        QTest::newRow("carriage returns and line feeds")
            << QByteArray("one\r\ntwo\r\n") << "<p>one</p><p>two</p>" << QStringList{"one", "two"};
        QTest::newRow("carriage returns alone")
            << QByteArray("one\rtwo\r") << "<p>one</p><p>two</p>" << QStringList{"one", "two"};
        QTest::newRow("mixed line ends") << QByteArray("a\r\nb\nc\rd") << "<p>a</p><p>b</p><p>c</p><p>d</p>"
                                         << QStringList{"a", "b", "c", "d"};
        QTest::newRow("empty lines") << QByteArray("Monday\n\n\nTuesday\r\n\r\n")
                                     << "<p>Monday</p><p><br></p><p><br></p><p>Tuesday</p><p><br></p>"
                                     << QStringList{"Monday", "", "", "Tuesday", ""};
        QTest::newRow("only a line end") << QByteArray("\n") << "<p><br></p>" << QStringList{""};
        QTest::newRow("markup-like text")
            << QByteArray("if a<b and c>d then\nx &lt; y & z\n<p>one</p><script>alert(1)</script>\n")
            << "<p>if a&lt;b and c&gt;d then</p><p>x &amp;lt; y &amp; z</p>"
               "<p>&lt;p&gt;one&lt;/p&gt;&lt;script&gt;alert(1)&lt;/script&gt;</p>"
            << QStringList{"if a<b and c>d then", "x &lt; y & z", "<p>one</p><script>alert(1)</script>"};
        QTest::newRow("a byte-order mark")
            << QByteArray("\xef\xbb\xbf"
                          "Dear diary\ncaf\xc3\xa9\n")
            << "<p>Dear diary</p><p>caf\u00e9</p>" << QStringList{"Dear diary", "caf\u00e9"};
        QTest::newRow("a last line without a break")
            << QByteArray("first\nlast") << "<p>first</p><p>last</p>" << QStringList{"first", "last"};
        QTest::newRow("blanks and tabs") << QByteArray("  two  blanks\ta\t\ttab ")
                                         << "<p>&nbsp;&nbsp;two&nbsp; blanks<span style=\"white-space: pre;\">\t</span>"
                                            "a<span style=\"white-space: pre;\">\t\t</span>tab&nbsp;</p>"
                                         << QStringList{"  two  blanks\ta\t\ttab "};
        QTest::newRow("empty") << QByteArray() << "" << QStringList();
    }
    void textFilesAreShownAsWritten()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, page);
        QFETCH(QStringList, lines);
        FreshCache cache;
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/diary.txt");
        QVERIFY(ExchangeFixture::writeAll(path, bytes));
        JournalFileReader reader(*cache.buffer(), JournalFileReader::Content::Text);
        const int id = reader.importFile(path);
        QVERIFY2(id > 0, qPrintable(reader.status().text()));
        QCOMPARE(storedPage(id), page);
        cache.reopen();
        KvJournal *entry = cache->getJournal(id);
        QCOMPARE(entry->getTitle(), QStringLiteral("diary"));
        QCOMPARE(entry->getPageContent(0), page);

        JournalTextWriter text(*cache.buffer());
        QCOMPARE(text.write(ExchangeFixture::freshFolder(), {id}, false, QString()), 1);
        const QByteArray written = ExchangeFixture::readAll(text.writtenFiles().at(0));
        QCOMPARE(QString::fromUtf8(written),
                 QStringLiteral("\nPage Title: Page 1\n")
                     + (lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n')));
    }

    // The text export gives a line for each line a page shows: a line break
    // that ends a paragraph (as the page editor makes an empty line) starts
    // no line of its own.
    void theTextExportGivesTheLinesAPageShows_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("text");
        QTest::newRow("an empty line") << "<p>a</p><p><br></p><p>b</p>"
                                       << "a\n\nb";
        QTest::newRow("a break at a paragraph's end") << "<p>a<br></p><p>b</p>"
                                                      << "a\nb";
        QTest::newRow("two breaks at a paragraph's end") << "<p>a<br><br></p>"
                                                         << "a\n";
        QTest::newRow("breaks within a paragraph") << "<p>a<br>b<br>c</p>"
                                                   << "a\nb\nc";
        QTest::newRow("divisions") << "<div>x</div><div><br></div><div>y</div>"
                                   << "x\n\ny";
    }
    void theTextExportGivesTheLinesAPageShows()
    {
        QFETCH(QString, page);
        QTEST(JournalTextWriter::plainText(page), "text");
    }

    // The text of a page is read by a document that loads nothing: a style
    // sheet, a background or a picture that names a FIFO is never opened.
    void textOfAPageOpensNothingItNames()
    {
        HostileFiles::WatchedFifo fifo;
        QVERIFY(fifo.isValid());
        const QString page = QStringLiteral("<style>@import url('%1');</style><table background='%1'><tr><td>"
                                            "words <img src='%1'></td></tr></table>")
                                 .arg(fifo.path());
        QVERIFY(JournalTextWriter::plainText(page).contains(QStringLiteral("words")));
        QVERIFY2(!fifo.wasOpened(), "the FIFO was opened");
    }

    // A text file whose page would be larger than a page may hold, as
    // stored, is spread over the pages of its one entry, each within the
    // limit, between lines: together they are the file's lines as written,
    // with the entry's title and date as for any file.
    void textFilesSpreadOverPagesWithinTheLimit_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("pages");
        // 2,000,000 bytes of "a" and empty lines: a page of 12.1 MB.
        QTest::newRow("short lines") << QByteArray("a\n\n").repeated(666666) + "a\n" << 7;
        // Just under 2 MB of a diary's lines, each of whose quotes and
        // ampersands take six and five bytes as stored: a page of 3.0 MB.
        QByteArray diary;
        const QByteArray line = "She said \"the river & the garden\" & \"the rain\", and left.\n";
        while (diary.size() + line.size() < 2 * 1024 * 1024)
            diary += line;
        QTest::newRow("a diary's lines") << diary << 2;
        QTest::newRow("characters that grow, quotes and ampersands") << QByteArray("\"&<>").repeated(500 * 1000) + "\n"
                                                                     << 5;
    }
    void textFilesSpreadOverPagesWithinTheLimit()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, pages);
        FreshCache cache;
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/diary.2024.txt");
        QVERIFY(ExchangeFixture::writeAll(path, text));
        JournalFileReader reader(*cache.buffer(), JournalFileReader::Content::Text);
        const int id = reader.importFile(path);
        QVERIFY2(id > 0, qPrintable(reader.status().text()));
        QCOMPARE(count("SELECT COUNT(*) FROM jnls"), 1);
        QCOMPARE(pageCount(id), pages);
        // Each page as stored within the limit.
        QCOMPARE(pagesOverTheLimit(), 0);
        cache.reopen();
        KvJournal *entry = cache->getJournal(id);
        QCOMPARE(entry->getTitle(), QStringLiteral("diary"));
        QDateTime created = QFileInfo(path).birthTime();
        if (!created.isValid())
            created = QFileInfo(path).lastModified();
        QCOMPARE(entry->getDate(), created.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        QCOMPARE(entry->getPageCount(), pages);
        QString joined;
        for (int i = 0; i < pages; ++i) {
            QCOMPARE(entry->getPageTitle(i), QStringLiteral("Page %1").arg(i + 1));
            QCOMPARE(entry->getPageDescription(i), QStringLiteral("Page %1").arg(i + 1));
            const QString page = entry->getPageContent(i);
            QVERIFY(page.startsWith(QLatin1String("<p>")));
            QVERIFY(page.endsWith(QLatin1String("</p>")));
            joined += page;
        }
        // Cut between lines only: the pages together are the file's lines.
        if (QTest::currentDataTag() != QByteArray("characters that grow, quotes and ampersands"))
            QCOMPARE(joined, PlainTextMarkup::paragraphs(QString::fromUtf8(text)));
        // A line larger than a page is cut between its characters: every
        // one is kept, in order.
        QString shown = textOf(joined);
        shown.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
        shown.replace(QLatin1String("&amp;"), QLatin1String("&"));
        QCOMPARE(shown, QString::fromUtf8(text).remove(QLatin1Char('\n')));
    }

    // A text file whose pages would take more than a file may make is
    // refused before anything is stored, naming the file, its size and the
    // limit.
    void aTextFileLargerThanAnEntryIsRefused()
    {
        FreshCache cache;
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/empty lines.txt");
        QVERIFY(ExchangeFixture::writeAll(path, QByteArray(2000 * 1000, '\n')));
        JournalFileReader reader(*cache.buffer(), JournalFileReader::Content::Text);
        QCOMPARE(reader.importFile(path), -1);
        QCOMPARE(reader.status().code(), ExchangeStatus::TooLarge);
        QCOMPARE(QuotedText::withoutIsolates(reader.status().message()),
                 QStringLiteral("The file \"%1\" (1.9 MiB) is too large to import: it takes over 20.0 MiB as pages, "
                                "more than a file may take: 20.0 MiB, the 10 pages of 2.0 MiB of one entry. Divide "
                                "the file and import its parts.")
                     .arg(path));
        QCOMPARE(count("SELECT COUNT(*) FROM jnls"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM jnl2page"), 0);
    }

    // An HTML file is cut only where it must be: what follows its last text
    // (a line break, blanks), or comes before its first (comments), is cut
    // like the rest, so a file whose parts fit the pages of an entry is
    // taken, each page within the limit and every word kept, in order.
    void htmlFilesCutOnlyWhereTheyMust_data()
    {
        QTest::addColumn<QByteArray>("html");
        QTest::addColumn<int>("pages");
        // 4.0 MB: two paragraphs that fill a page each, then a line break.
        const QByteArray fill(int(PageSpread::kSpreadPageBytes - 7), 'x');
        QTest::newRow("two full paragraphs and a line break")
            << "<p>" + fill + "</p><p>" + QByteArray(fill).replace('x', 'y') + "</p>\n"
            << 3;
        QTest::newRow("paragraphs, then a megabyte and a half of blanks")
            << QByteArray("<p>a line of the diary, and another word</p>\n").repeated(3 * 1024 * 1024 / 45)
                   + QByteArray(3 * 512 * 1024, ' ')
            << 3;
        QTest::newRow("three megabytes of comments before the text")
            << QByteArray("<!-- a note -->").repeated(3 * 1024 * 1024 / 15) + "<p>the text</p>" << 2;
    }
    void htmlFilesCutOnlyWhereTheyMust()
    {
        QFETCH(QByteArray, html);
        QFETCH(int, pages);
        FreshCache cache;
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/page.html");
        QVERIFY(ExchangeFixture::writeAll(path, html));
        JournalFileReader reader(*cache.buffer(), JournalFileReader::Content::Html);
        const int id = reader.importFile(path);
        QVERIFY2(id > 0, qPrintable(reader.status().text()));
        QCOMPARE(pageCount(id), pages);
        QCOMPARE(pagesOverTheLimit(), 0);
        cache.reopen();
        KvJournal *entry = cache->getJournal(id);
        QCOMPARE(textOfPages(entry), textOf(QString::fromUtf8(html)));
    }

    // A paragraph that changes script at every character (a line of
    // Cyrillic letters and emoji, which the page display took minutes to
    // show at 2 MB) is cut short over pages, every character kept, as a
    // page found stored so is spread: the entry keeps ten pages, and the
    // pages after them go on in entries that continue it, of the same date.
    void aLineThatChangesScriptOftenIsCutShort_data()
    {
        QTest::addColumn<int>("pairs"); // of a Cyrillic letter and an emoji
        QTest::addColumn<int>("entries");
        QTest::newRow("60 KiB") << 60 * 1024 / 6 << 1;
        QTest::newRow("128.9 KiB") << 132000 / 6 << 2;
        QTest::newRow("1.2 MiB") << 1258291 / 6 << 11;
    }
    void aLineThatChangesScriptOftenIsCutShort()
    {
        QFETCH(int, pairs);
        QFETCH(int, entries);
        FreshCache cache;
        const int before = count("SELECT COUNT(*) FROM jnls");
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/mixed.txt");
        const QByteArray line = QStringLiteral("\u0416\U0001F600").toUtf8().repeated(pairs);
        QVERIFY(ExchangeFixture::writeAll(path, line + "\n"));
        JournalFileReader reader(*cache.buffer(), JournalFileReader::Content::Text);
        const int id = reader.importFile(path);
        QVERIFY2(id > 0, qPrintable(reader.status().text()));
        QCOMPARE(reader.entriesStored(), entries);
        QCOMPARE(count("SELECT COUNT(*) FROM jnls"), before + entries);
        QCOMPARE(pagesOverTheLimit(), 0);
        cache.reopen();
        // The spread of the page the file makes, entry after entry.
        const PageSpread::Pieces spread = PageSpread::spread(PlainTextMarkup::paragraphs(QString::fromUtf8(line)));
        QVERIFY(spread.withinLimit);
        QCOMPARE(int(spread.pages.size() + KvJournal::kMaxPages - 1) / KvJournal::kMaxPages, entries);
        QString text;
        for (int part = 0; part < entries; ++part) {
            KvJournal *entry = cache->getJournal(id + part);
            QVERIFY(entry);
            QCOMPARE(entry->getTitle(), part == 0
                                            ? QStringLiteral("mixed")
                                            : QStringLiteral("mixed (continued, %1 of %2)").arg(part + 1).arg(entries));
            QCOMPARE(entry->getDate(), cache->getJournal(id)->getDate());
            QCOMPARE(entry->getPageCount(),
                     qMin(KvJournal::kMaxPages, int(spread.pages.size()) - part * KvJournal::kMaxPages));
            for (int i = 0; i < entry->getPageCount(); ++i) {
                QCOMPARE(entry->getPageTitle(i), QStringLiteral("Page %1").arg(i + 1));
                QCOMPARE(entry->getPageContent(i), spread.pages.at(part * KvJournal::kMaxPages + i));
            }
            text += textOfPages(entry);
        }
        QCOMPARE(text, QString::fromUtf8(line));
    }

    // An HTML file whose picture, written into the page, fits in a page is
    // taken: a file within the limit as its one page, a larger one spread
    // with the picture on a page of its own.
    void aPictureThatFitsAPageIsTaken_data()
    {
        QTest::addColumn<QByteArray>("after"); // paragraphs after the picture
        QTest::addColumn<int>("pages");
        QTest::newRow("a file smaller than a page") << QByteArray() << 1;
        QTest::newRow("300 KB of paragraphs after it")
            << QByteArray("<p>a line of the diary after the picture</p>\n").repeated(300 * 1024 / 45) << 3;
    }
    void aPictureThatFitsAPageIsTaken()
    {
        QFETCH(QByteArray, after);
        QFETCH(int, pages);
        FreshCache cache;
        // 2,095,104 bytes as stored (each double quote "&quot;").
        const QByteArray picture = "<img src=\"data:image/png;base64," + QByteArray(2095104 - 44, 'A') + "\">";
        QCOMPARE(PageSpread::storedBytes(QString::fromLatin1(picture)), qint64(2095104));
        const QByteArray html = "<p>before the picture</p>" + picture + after;
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/picture.html");
        QVERIFY(ExchangeFixture::writeAll(path, html));
        JournalFileReader reader(*cache.buffer(), JournalFileReader::Content::Html);
        const int id = reader.importFile(path);
        QVERIFY2(id > 0, qPrintable(reader.status().text()));
        QCOMPARE(pageCount(id), pages);
        QCOMPARE(pagesOverTheLimit(), 0);
        cache.reopen();
        KvJournal *entry = cache->getJournal(id);
        QString joined;
        for (int i = 0; i < entry->getPageCount(); ++i)
            joined += entry->getPageContent(i);
        QCOMPARE(joined, QString::fromLatin1(html));
        if (pages > 1)
            QCOMPARE(entry->getPageContent(1), QString::fromLatin1(picture));
    }

    // A whole HTML document with a picture of nearly a page between its
    // lines imports as three pages, whatever wraps it: each holds lines of
    // it or the picture, none only the wrappers; every line comes in, in
    // order, and no page passes the limit.
    void aDocumentWithAPictureImportsWithoutAnEmptyPage_data()
    {
        QTest::addColumn<QByteArray>("html");
        QTest::addColumn<int>("lineCount");
        for (const DocumentWithPicture::Wrapper &wrapper : DocumentWithPicture::wrappers()) {
            if (wrapper.before.isEmpty())
                continue;
            for (const qint64 bytes : {ExchangeLimits::kMaxPageBytes - 4 * 1024, ExchangeLimits::kMaxPageBytes}) {
                int lineCount = 0;
                const QString html = DocumentWithPicture::document(wrapper, bytes, &lineCount);
                QTest::addRow("%s, a picture of %lld bytes", wrapper.name, bytes) << html.toUtf8() << lineCount;
            }
        }
    }
    void aDocumentWithAPictureImportsWithoutAnEmptyPage()
    {
        QFETCH(QByteArray, html);
        QFETCH(int, lineCount);
        FreshCache cache;
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/day.html");
        QVERIFY(ExchangeFixture::writeAll(path, html));
        JournalFileReader reader(*cache.buffer(), JournalFileReader::Content::Html);
        const int id = reader.importFile(path);
        QVERIFY2(id > 0, qPrintable(reader.status().text()));
        QCOMPARE(pagesOverTheLimit(), 0);
        cache.reopen();
        KvJournal *entry = cache->getJournal(id);
        QList<int> lines;
        for (int i = 0; i < entry->getPageCount(); ++i) {
            const QString page = entry->getPageContent(i);
            QVERIFY2(DocumentWithPicture::showsSomething(page), qPrintable(QString::number(i) + page.left(300)));
            lines += DocumentWithPicture::lineNumbers(page);
        }
        QCOMPARE(entry->getPageCount(), 3);
        QCOMPARE(lines.size(), lineCount);
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(lines.at(i), i);
    }

    // A styled document whose picture fills a page (too large to share one
    // with the document's head), alone or held by a paragraph, a figure or
    // a table's cell, imports as a page found stored so is spread: the same
    // pages, byte for byte, each showing a line or the picture (the
    // document's opening before a picture that opens it aside), each with
    // lines opening the document's head.
    void aPictureThatFillsAPageImportsAsAStoredPageSpreads_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("position");
        QTest::newRow("alone, at the end") << "alone"
                                           << "at the end";
        QTest::newRow("alone, at the start") << "alone"
                                             << "at the start";
        QTest::newRow("in a paragraph, at the start") << "in a paragraph"
                                                      << "at the start";
        QTest::newRow("in a figure, between lines") << "in a figure"
                                                    << "between lines";
        QTest::newRow("in a table's cell, at the end") << "in a table's cell"
                                                       << "at the end";
    }
    void aPictureThatFillsAPageImportsAsAStoredPageSpreads()
    {
        QFETCH(QString, holder);
        QFETCH(QString, position);
        FreshCache cache;
        const QString picture = DocumentWithPicture::picture(ExchangeLimits::kMaxPageBytes);
        int lineCount = 0;
        int lineAfter = 0;
        const QString html = DocumentWithPicture::documentWithPictureHeld(DocumentWithPicture::styledDocument(), holder,
                                                                          position, picture, &lineCount, &lineAfter);
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/day.html");
        QVERIFY(ExchangeFixture::writeAll(path, html.toUtf8()));
        JournalFileReader reader(*cache.buffer(), JournalFileReader::Content::Html);
        const int imported = reader.importFile(path);
        QVERIFY2(imported > 0, qPrintable(reader.status().text()));
        const int stored = storeEntry(cache, QStringLiteral("day"), html);
        QVERIFY(stored > 0);
        KvDbBuffer::SpreadOutcome outcome;
        QVERIFY(cache->spreadLargePages(cache->getJournal(stored), &outcome));
        QVERIFY(outcome.stored);
        QCOMPARE(pagesOverTheLimit(), 0);
        cache.reopen();
        KvJournal *fromFile = cache->getJournal(imported);
        KvJournal *spread = cache->getJournal(stored);
        QCOMPARE(fromFile->getPageCount(), spread->getPageCount());
        QList<int> lines;
        for (int i = 0; i < fromFile->getPageCount(); ++i) {
            const QString page = fromFile->getPageContent(i);
            QVERIFY2(page == spread->getPageContent(i), qPrintable(QString::number(i)));
            const bool opening =
                i == 0 && position == QLatin1String("at the start") && holder == QLatin1String("alone");
            QVERIFY2(!DocumentWithPicture::lineNumbers(page).isEmpty() || page.contains(picture) || opening,
                     qPrintable(QString::number(i) + page.left(300)));
            // The page after the picture too opens the document's head (its style sheet).
            if (!DocumentWithPicture::lineNumbers(page).isEmpty())
                QVERIFY2(page.contains(QLatin1String("<style>p { color: #333; }</style></head>")),
                         qPrintable(QString::number(i) + page.left(300)));
            lines += DocumentWithPicture::lineNumbers(page);
        }
        QCOMPARE(lines.size(), lineCount);
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(lines.at(i), i);
    }

    // A refusal names what makes the file too large, as measured, and says
    // once that nothing was stored (the import wizard says it).
    void aRefusalNamesWhatMakesTheFileTooLarge_data()
    {
        QTest::addColumn<QByteArray>("html");
        QTest::addColumn<QString>("because");
        QTest::newRow("a picture of megabytes")
            << "<p>before</p><p><img src=\"data:image/png;base64," + QByteArray(3200000, 'A') + "\"></p><p>after</p>"
            << QStringLiteral("(3.1 MiB) cannot be imported: it holds a picture (<img>) of 3.1 MiB, which no page "
                              "break can divide, larger than the 2.0 MiB a page may hold.");
        QTest::newRow("a picture a byte larger than a page")
            << "<p>before</p><img src=\"data:image/png;base64," + QByteArray(2097153 - 44, 'A') + "\"><p>after</p>"
            << QStringLiteral("(2.0 MiB) cannot be imported: it holds a picture (<img>) of 2.0 MiB (2,097,153 bytes), "
                              "which no page break can divide, larger than the 2.0 MiB (2,097,152 bytes) a page may "
                              "hold.");
        QTest::newRow("five megabytes of quotes")
            << QByteArray(5 * 1000 * 1000, '"')
            << QStringLiteral("(4.8 MiB) is too large to import: it takes 28.6 MiB as pages, more than a file may "
                              "take: 20.0 MiB, the 10 pages of 2.0 MiB of one entry. Divide the file and import its "
                              "parts.");
    }
    void aRefusalNamesWhatMakesTheFileTooLarge()
    {
        QFETCH(QByteArray, html);
        QFETCH(QString, because);
        FreshCache cache;
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/page.html");
        QVERIFY(ExchangeFixture::writeAll(path, html));
        JournalFileReader reader(*cache.buffer(), JournalFileReader::Content::Html);
        QCOMPARE(reader.importFile(path), -1);
        QCOMPARE(reader.status().code(), ExchangeStatus::TooLarge);
        QCOMPARE(QuotedText::withoutIsolates(reader.status().message()),
                 QStringLiteral("The file \"%1\" ").arg(path) + because);
        QVERIFY(!reader.status().message().contains(QLatin1String("Nothing was stored")));
        QCOMPARE(count("SELECT COUNT(*) FROM jnls"), 0);
    }

    // The program's HTML export of an entry imports again, whatever its
    // pages hold (a page of 3 MB as an older import made it, or several
    // pages near the limit): every word comes back, on pages each within
    // the limit.
    void theHtmlExportImportsAgain_data()
    {
        QTest::addColumn<QStringList>("pages");
        const QString diary =
            QStringLiteral("<p>She said \"the river &amp; the garden\", and left.</p>").repeated(3 * 1024 * 1024 / 60);
        QTest::newRow("a page of 3 MB") << QStringList{diary};
        const QString near = QStringLiteral("<!DOCTYPE html>\n<html><head></head><body>")
                             + QStringLiteral("<p>day by day</p>").repeated(1900 * 1024 / 17)
                             + QStringLiteral("</body></html>");
        QTest::newRow("three pages near the limit") << QStringList{near, near, near};
    }
    void theHtmlExportImportsAgain()
    {
        QFETCH(QStringList, pages);
        FreshCache cache;
        KvJournal *stored = cache->createJournalEntry();
        stored->setTitle(QStringLiteral("Long"));
        for (int i = 0; i < pages.size(); ++i) {
            if (i > 0)
                stored->addPage(QString(), QString());
            stored->setPage(i, QStringLiteral("Part %1").arg(i + 1), QString(), pages.at(i));
        }
        stored->setContentsRetrieved(true);
        QVERIFY(cache->saveJournalToDB(stored));
        const QString folder = ExchangeFixture::freshFolder();
        JournalHtmlWriter writer(*cache.buffer());
        QCOMPARE(writer.write(folder, {stored->getId()}, false, QString()), 1);
        const QString file = writer.writtenFiles().first();

        JournalFileReader reader(*cache.buffer(), JournalFileReader::Content::Html);
        const int id = reader.importFile(file);
        QVERIFY2(id > 0, qPrintable(reader.status().text()));
        QCOMPARE(FreshCache::count(QStringLiteral("SELECT COUNT(*) FROM jnl2page WHERE jnl_id = %1 AND "
                                                  "LENGTH(CAST(page_content AS BLOB)) > %2")
                                       .arg(id)
                                       .arg(ExchangeLimits::kMaxPageBytes)),
                 0);
        cache.reopen();
        KvJournal *entry = cache->getJournal(id);
        QVERIFY(entry->getPageCount() >= 2);
        const QString imported = textOfPages(entry);
        for (const QString &page : std::as_const(pages))
            QVERIFY(imported.contains(textOf(page)));
        QCOMPARE(imported, textOf(QString::fromUtf8(ExchangeFixture::readAll(file))));
    }

    // Files as other programs write them come through without loss: in the
    // encoding they declare or the one found, with their line ends (read as
    // HTML, which takes the text as it is decoded).
    void filesFromElsewhere_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected"); // the same text in UTF-8
        QTest::newRow("Latin-1 text") << "latin1-notes.txt"
                                      << "latin1-notes.utf8";
        QTest::newRow("Windows-1252 text, CR LF") << "cp1252-letter.txt"
                                                  << "cp1252-letter.utf8";
        QTest::newRow("HTML declaring ISO-8859-1") << "latin1-page.html"
                                                   << "latin1-page.utf8";
        QTest::newRow("Hebrew HTML declaring Windows-1255") << "hebrew-page.html"
                                                            << "hebrew-page.utf8";
        QTest::newRow("Hebrew text in Windows-1255, undeclared") << "hebrew-notes.txt"
                                                                 << "hebrew-notes.utf8";
        QTest::newRow("UTF-16 without its mark") << "utf16-list.txt"
                                                 << "utf16-list.utf8";
        QTest::newRow("UTF-16BE without its mark") << "utf16be-list.txt"
                                                   << "utf16-list.utf8";
        QTest::newRow("Cyrillic UTF-16 without its mark") << "cyrillic-utf16.txt"
                                                          << "cyrillic-utf16.utf8";
        QTest::newRow("carriage returns alone") << "cr-only.txt"
                                                << "cr-only.txt";
    }
    void filesFromElsewhere()
    {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        FreshCache cache;
        const QString folder = ExchangeFixture::freshFolder();
        const QString path = folder + QLatin1Char('/') + file;
        QVERIFY(QFile::copy(ExchangeFixture::dataPath(QStringLiteral("encodings/") + file), path));
        JournalFileReader reader(*cache.buffer(), JournalFileReader::Content::Html);
        const int id = reader.importFile(path);
        QVERIFY2(id > 0, qPrintable(reader.status().text()));
        const QString text = QString::fromUtf8(
            ExchangeFixture::readAll(ExchangeFixture::dataPath(QStringLiteral("encodings/") + expected)));
        QVERIFY(!text.isEmpty());
        QCOMPARE(storedPage(id), text);
    }

    // What cannot be decoded is refused, naming the file; nothing is stored.
    void undecodableFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("NUL bytes") << QByteArray("PK\x03\x04\0\0\x08\0binary", 14);
        QTest::newRow("UTF-32 without its mark") << QByteArray("a\0\0\0b\0\0\0\n\0\0\0", 12);
        QTest::newRow("a UTF-8 mark on other bytes") << QByteArray("\xef\xbb\xbf"
                                                                   "caf\xe9\n");
        QTest::newRow("a UTF-16 mark on a lone surrogate") << QByteArray("\xff\xfe\x00\xd8\x41\x00", 6);
        // Even in length, so that it could be taken for UTF-16.
        const QByteArray note = "Dear diary, today I walked to the market and bought bread, honey and a pot of tea.\n";
        QTest::newRow("a stray NUL byte in a note, at an odd place") << QByteArray(note).insert(41, '\0');
        QTest::newRow("a stray NUL byte in a note, at an even place") << QByteArray(note).insert(40, '\0');
    }
    void undecodableFiles()
    {
        QFETCH(QByteArray, bytes);
        FreshCache cache;
        const QString path = ExchangeFixture::freshFolder() + QStringLiteral("/file.txt");
        QVERIFY(ExchangeFixture::writeAll(path, bytes));
        const int entries = count("SELECT COUNT(*) FROM jnls");
        JournalFileReader reader(*cache.buffer(), JournalFileReader::Content::Text);
        QCOMPARE(reader.importFile(path), -1);
        QCOMPARE(reader.status().code(), ExchangeStatus::Undecodable);
        QVERIFY2(QuotedText::withoutIsolates(reader.status().message()).contains(path),
                 qPrintable(reader.status().message()));
        QCOMPARE(count("SELECT COUNT(*) FROM jnls"), entries);
    }

    void aFolderInNameOrder()
    {
        FreshCache cache;
        const QString folder = ExchangeFixture::freshFolder();
        for (const char *name : {"B.txt", "a.txt", "c.TEXT", "d.html", ".hidden.txt"})
            QVERIFY(ExchangeFixture::writeAll(folder + QLatin1Char('/') + QLatin1String(name), name));
        QVERIFY(QDir(folder).mkdir(QStringLiteral("e.txt")));
        QVERIFY(QFile::link(folder + QStringLiteral("/a.txt"), folder + QStringLiteral("/link.txt")));
        const QStringList patterns{QStringLiteral("*.txt"), QStringLiteral(" *.text ")};
        QCOMPARE(fileNames(JournalFileReader::filesIn(folder, patterns)), (QStringList{"a.txt", "B.txt", "c.TEXT"}));
        const int before = count("SELECT COUNT(*) FROM jnls");
        JournalFileReader reader(*cache.buffer(), JournalFileReader::Content::Text);
        QCOMPARE(reader.importFolder(folder, patterns), 3);
        QCOMPARE(count("SELECT COUNT(*) FROM jnls"), before + 3);
        QCOMPARE(FreshCache::scalar(QStringLiteral("SELECT group_concat(jnl_title, ',') FROM "
                                                   "(SELECT jnl_title FROM jnls ORDER BY jnl_id)"))
                     .toString(),
                 QStringLiteral("a,B,c"));
        QCOMPARE(reader.importFolder(folder, {QStringLiteral("*.none")}), 0);
        QCOMPARE(reader.importFolder(folder + QStringLiteral("/missing"), patterns), -1);
        QCOMPARE(reader.status().code(), ExchangeStatus::CannotOpen);
    }

    // One file that cannot be taken stops the folder with nothing stored.
    void aFolderIsAllOrNothing()
    {
        FreshCache cache;
        const QString folder = ExchangeFixture::freshFolder();
        for (const char *name : {"1.txt", "2.txt", "3.txt"})
            QVERIFY(ExchangeFixture::writeAll(folder + QLatin1Char('/') + QLatin1String(name), name));
        QVERIFY(FreshCache::exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON jnls WHEN NEW.jnl_title = "
                                                "'2' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        const int before = count("SELECT COUNT(*) FROM jnls");
        JournalFileReader reader(*cache.buffer(), JournalFileReader::Content::Text);
        QCOMPARE(reader.importFolder(folder, {QStringLiteral("*.txt")}), -1);
        QCOMPARE(reader.status().code(), ExchangeStatus::StoreFailed);
        QVERIFY(reader.status().message().contains(QStringLiteral("2.txt")));
        QCOMPARE(count("SELECT COUNT(*) FROM jnls"), before);

        QCOMPARE(reader.importFile(folder + QStringLiteral("/none.txt")), -1);
        QCOMPARE(reader.status().code(), ExchangeStatus::CannotOpen);
        QCOMPARE(reader.importFile(folder), -1);                      // a folder
        QCOMPARE(reader.importFile(QStringLiteral("/dev/zero")), -1); // no regular file
        QCOMPARE(count("SELECT COUNT(*) FROM jnls"), before);
    }
};

MERIDANE_TEST_MAIN(TestJournalFiles)
#include "tst_journalfiles.moc"
