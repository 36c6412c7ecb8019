// Exchange format figures: the journals XML import of one entry whose page
// holds 100 MiB of words (its time and the process's peak memory), the
// journals XML export and import on a journal of 100,000 entries made as the
// journal benchmark's (three 2 KB pages, four tags and two categories each),
// the XBEL import of 10,000 bookmarks in 100 folders, and values as long as
// their fields may be, imported and shown on a real display (largevalues.h).
// Prints one "name: value" line per figure; arguments name the parts to run
// ("large_page", "journals", "xbel", "large_values"; all without any). Runs
// offscreen, but for the large values (an Xvfb server of its own), in a
// temporary folder. EXCHANGE_BENCH_ENTRIES=<n> makes the journal of the
// journals part n entries long (a profile under valgrind); the names of its
// figures say n.
#include "benchjournal.h"
#include "benchsupport.h"
#include "largevalues.h"
#include "exchange/journalxmlreader.h"
#include "exchange/journalxmlwriter.h"
#include "exchange/xbelreader.h"
#include "model/kvjournal.h"
#include "storage/kvdbbuffer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <ctime>

using namespace Bench;

namespace {

int entryCount()
{
    const int asked = qEnvironmentVariableIntValue("EXCHANGE_BENCH_ENTRIES");
    return asked > 0 ? asked : 100000;
}
const int kEntries = entryCount();
const int kBookmarks = 10000;
const int kFolders = 100;

// The processor time the process has spent, all its threads together, in
// milliseconds: beside a time on the clock, what a busy machine's waits do
// not add to.
double processorMs()
{
    timespec now = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The journal file as the program's one journal, with a new, empty cache.
bool openJournalWithCache(const QString &path)
{
    delete gpBuf;
    gpBuf = nullptr;
    if (!Bench::openJournal(path))
        return false;
    gpBuf = new KvDbBuffer;
    return true;
}

const qint64 kLargePageBytes = 100 * 1024 * 1024;

// A journals file of one entry with one page of `bytes` of words in lines,
// written as it goes: nothing of it is held.
bool writeLargePageFile(const QString &file, qint64 bytes)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    bool written = out.write("<?xml version=\"1.0\"?>\n<journals><journal><title>Words</title>"
                             "<date>2024-05-01 08:00:00</date><page><title>Page 1</title><content>")
                   > 0;
    static const char *const kWords[] = {"river", "garden", "morning", "walked", "the", "quiet", "letters", "of"};
    QByteArray block;
    qint64 left = bytes;
    for (int word = 0; written && left > 0; ++word) {
        block += kWords[word % 8];
        block += word % 12 == 11 ? '\n' : ' ';
        if (block.size() >= 1024 * 1024 || block.size() >= left) {
            block.truncate(int(qMin<qint64>(block.size(), left)));
            written = out.write(block) == block.size();
            left -= block.size();
            block.clear();
        }
    }
    return written && out.write("</content></page></journal></journals>\n") > 0 && out.flush();
}

// The journals XML import, as the import wizard runs it (the file read
// whole, then stored), of one entry whose page holds 100 MiB of words: its
// time and the process's peak memory, beside the memory before it.
bool measureLargePage(const QString &folder)
{
    const QString file = folder + QStringLiteral("/large_page.xml");
    const QString journal = folder + QStringLiteral("/large_page.jdb");
    if (!writeLargePageFile(file, kLargePageBytes) || !copyBasicDatabase(journal) || !openJournalWithCache(journal))
        return false;
    gpBuf->getAllJournals();
    resetPeakRss();
    const double before = rssMb("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    int stored = -1;
    {
        JournalXmlReader reader(*gpBuf);
        if (reader.read(file))
            stored = gpBuf->importXMLJournalFile(reader.entries());
        else
            std::fprintf(stderr, "the large page was refused: %s\n", qPrintable(reader.status().text()));
    }
    report(QStringLiteral("xml_import_100mib_page.seconds"), timer.nsecsElapsed() / 1e9);
    report(QStringLiteral("xml_import_100mib_page.peak_mib"), peakRssMb());
    report(QStringLiteral("xml_import_100mib_page.before_mib"), before);
    QSqlQuery largest(QStringLiteral("SELECT MAX(LENGTH(CAST(page_content AS BLOB))), COUNT(*) FROM jnl2page"));
    if (largest.next()) {
        report(QStringLiteral("xml_import_100mib_page.pages"), largest.value(1).toDouble());
        report(QStringLiteral("xml_import_100mib_page.largest_page_mib"), largest.value(0).toDouble() / 1048576.0);
    }
    QFile::remove(file);
    delete gpBuf;
    gpBuf = nullptr;
    QFile::remove(journal);
    return stored > 0;
}

bool measureJournals(const QString &folder)
{
    const QString journal = folder + QStringLiteral("/journal.jdb");
    const QString file = folder + QStringLiteral("/journals.xml");
    if (!BenchJournal::makeJournal(journal, kEntries) || !openJournalWithCache(journal))
        return false;
    gpBuf->getAllJournals();
    gpBuf->getAllTags();
    gpBuf->getAllBookmarks();
    report(QStringLiteral("loaded_journal_rss_%1_mb").arg(kEntries), rssMb("VmRSS:"));

    resetPeakRss();
    QElapsedTimer timer;
    timer.start();
    JournalXmlWriter writer(*gpBuf);
    const int written = writer.writeAll(file);
    report(QStringLiteral("export_journals_xml_%1_ms").arg(kEntries), timer.nsecsElapsed() / 1e6);
    report(QStringLiteral("export_peak_rss_%1_mb").arg(kEntries), rssMb("VmHWM:"));
    report(QStringLiteral("export_file_%1_mb").arg(kEntries), QFileInfo(file).size() / 1048576.0);
    if (written != kEntries) {
        std::fprintf(stderr, "export wrote %d entries: %s\n", written, qPrintable(writer.status().text()));
        return false;
    }

    // Into an empty journal.
    const QString empty = folder + QStringLiteral("/empty.jdb");
    if (!copyBasicDatabase(empty) || !openJournalWithCache(empty))
        return false;
    QFile::remove(journal);
    timer.start();
    const double processor = processorMs();
    JournalXmlReader reader(*gpBuf);
    const int stored = reader.importFile(file);
    report(QStringLiteral("import_journals_xml_%1_ms").arg(kEntries), timer.nsecsElapsed() / 1e6);
    report(QStringLiteral("import_journals_xml_%1_cpu_ms").arg(kEntries), processorMs() - processor);
    if (stored != kEntries) {
        std::fprintf(stderr, "import stored %d entries: %s\n", stored, qPrintable(reader.status().text()));
        return false;
    }

    // Cancelled half way: nothing is stored.
    const QString again = folder + QStringLiteral("/again.jdb");
    if (!copyBasicDatabase(again) || !openJournalWithCache(again))
        return false;
    QFile::remove(empty); // the files are large: one at a time
    timer.start();
    JournalXmlReader cancelled(*gpBuf);
    cancelled.setProgress([](qint64 done, qint64 total) { return done < total / 2; });
    const int result = cancelled.importFile(file);
    report(QStringLiteral("import_journals_xml_%1_cancelled_half_ms").arg(kEntries), timer.nsecsElapsed() / 1e6);
    QSqlQuery left(QStringLiteral("SELECT COUNT(*) FROM jnls"));
    if (result != -1 || !left.next() || left.value(0).toInt() != 0) {
        std::fprintf(stderr, "a cancelled import stored entries\n");
        return false;
    }
    QFile::remove(file);
    return true;
}

bool measureXbel(const QString &folder)
{
    const QString file = folder + QStringLiteral("/bookmarks.xbel");
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE xbel>\n<xbel version=\"1.0\">\n    <title>Bench</title>\n";
        for (int f = 0; f < kFolders; ++f) {
            xml += "    <folder>\n        <title>Folder " + QByteArray::number(f) + "</title>\n";
            for (int b = 0; b < kBookmarks / kFolders; ++b) {
                const QByteArray n = QByteArray::number(f * 1000 + b);
                xml += "        <bookmark href=\"https://example.com/page/" + n
                       + "?q=a&amp;r=b\">\n"
                         "            <title>Page "
                       + n + "</title>\n            <desc>About page " + n
                       + "</desc>\n            <info>\n                <metadata>\n"
                         "                    <favorite>"
                       + (b % 10 == 0 ? "yes" : "no")
                       + "</favorite>\n                    <category id=\"4\">\n"
                         "                        <value>Health</value>\n                    </category>\n"
                         "                </metadata>\n            </info>\n        </bookmark>\n";
            }
            xml += "    </folder>\n";
        }
        xml += "</xbel>\n";
        out.write(xml);
    }
    const QString journal = folder + QStringLiteral("/bookmarks.jdb");
    if (!copyBasicDatabase(journal) || !openJournalWithCache(journal))
        return false;
    QElapsedTimer timer;
    timer.start();
    XbelReader reader(*gpBuf);
    const bool read = reader.read(file);
    const int id = read ? reader.store() : -1;
    report(QStringLiteral("import_xbel_10000_ms"), timer.nsecsElapsed() / 1e6);
    QSqlQuery count(QStringLiteral("SELECT COUNT(*) FROM bookmarks"));
    if (id < 1 || !count.next() || count.value(0).toInt() < kBookmarks) {
        std::fprintf(stderr, "the XBEL import failed: %s\n", qPrintable(reader.status().text()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], LargeValues::kOnDisplay) == 0) {
        QTemporaryDir dir;
        if (!dir.isValid())
            return 1;
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Meridane"));
        return LargeValues::measure(dir.path()) ? 0 : 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Meridane"));
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QStringList asked = QCoreApplication::arguments().mid(1);
    const auto wanted = [&asked](const char *part) { return asked.isEmpty() || asked.contains(QLatin1String(part)); };
    // The large page first: the peak it reports is the process's.
    if (wanted("large_page") && !measureLargePage(dir.path()))
        return 1;
    if (wanted("journals") && !measureJournals(dir.path()))
        return 1;
    if (wanted("xbel") && !measureXbel(dir.path()))
        return 1;
    if (wanted("large_values") && !runOnOwnDisplay(argv[0], LargeValues::kOnDisplay))
        return 1;
    return 0;
}
