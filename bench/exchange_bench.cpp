// Exchange format figures: the journals XML export and import on a journal
// of 100,000 entries shaped as the journal benchmark's (three 2 KB pages,
// four tags and two categories each), and the XBEL import of 10,000
// bookmarks in 100 folders. Prints one "name: value" line per figure. Runs
// offscreen, in a temporary folder.
#include "benchsupport.h"
#include "exchange/journalxmlreader.h"
#include "exchange/journalxmlwriter.h"
#include "exchange/xbelreader.h"
#include "model/kvjournal.h"
#include "storage/kvdbbuffer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using namespace Bench;

namespace {

const int kEntries = 100000;
const int kTags = 2000;
const int kBookmarks = 10000;
const int kFolders = 100;

// About 2 KB of page HTML from a fixed vocabulary, as in the journal benchmark.
QString makePage(QRandomGenerator &random)
{
    static const QStringList words = QStringLiteral(
        "morning river walk garden coffee letter friend train window rain quiet city evening book music market "
        "bread kitchen mountain harbour lamp garden bicycle school office meeting summer winter autumn spring "
        "note story dream family table chair road bridge field forest light shadow voice picture message")
                                         .split(QLatin1Char(' '));
    QString page;
    while (page.size() < 2000) {
        page += QStringLiteral("<p class=\"entry\">");
        for (int w = 0; w < 40; ++w)
            page += words.at(random.bounded(int(words.size()))) + QLatin1Char(' ');
        page += QStringLiteral("</p>\n");
    }
    return page;
}

bool copyBasic(const QString &path)
{
    QFile::remove(path);
    if (!QFile::copy(QStringLiteral(MERIDANE_BASIC_DB), path))
        return false;
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

// The 100,000-entry journal, written on a connection of its own.
bool makeJournal(const QString &path)
{
    if (!copyBasic(path))
        return false;
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("generator"));
        db.setDatabaseName(path);
        if (!db.open())
            return false;
        QSqlQuery q(db);
        ok = run(q, QStringLiteral("PRAGMA synchronous = OFF")) && run(q, QStringLiteral("BEGIN"));
        for (int c = 9; ok && c <= 40; ++c) {
            ok = run(q, QStringLiteral("INSERT INTO cats (cat_id, cat_name, cat_desc, cat_image, cat_parent) "
                                       "VALUES (%1, 'Category %1', '', '', %2)")
                            .arg(c)
                            .arg((c - 9) / 4 + 1));
        }
        QSqlQuery tag(db), jnl(db), page(db), link(db), catLink(db), prompt(db);
        tag.prepare(QStringLiteral("INSERT INTO tag (tag_id, tag_content) VALUES (?, ?)"));
        for (int t = 1; ok && t <= kTags; ++t) {
            tag.addBindValue(t);
            tag.addBindValue(QStringLiteral("tag%1").arg(t, 4, 10, QLatin1Char('0')));
            ok = tag.exec();
        }
        QRandomGenerator random(4711);
        QList<QString> pagePool;
        for (int i = 0; i < 300; ++i)
            pagePool.append(KvDbBuffer::dbencode(makePage(random)));
        jnl.prepare(QStringLiteral("INSERT INTO jnls (jnl_id, jnl_title, jnl_summary, jnl_summary_type, jnl_date, "
                                   "type_id, favorite) VALUES (?, ?, ?, 'JST_FIRST', ?, ?, ?)"));
        page.prepare(QStringLiteral("INSERT INTO jnl2page (jnl_id, page_title, page_description, page_content, "
                                    "page_order) VALUES (?, ?, '', ?, ?)"));
        link.prepare(QStringLiteral("INSERT INTO jnl2tag (tag_id, jnl_id) VALUES (?, ?)"));
        catLink.prepare(QStringLiteral("INSERT INTO jnl2cat (cat_id, jnl_id) VALUES (?, ?)"));
        prompt.prepare(QStringLiteral("INSERT INTO jnl2prompt (jnl_id, jnl_prompt) VALUES (?, '')"));
        const QDateTime start(QDate(2005, 1, 1), QTime(0, 0));
        for (int id = 1; ok && id <= kEntries; ++id) {
            jnl.addBindValue(id);
            jnl.addBindValue(QStringLiteral("Entry %1").arg(id));
            jnl.addBindValue(QStringLiteral("A summary of entry %1, &quot;short&quot; and plain.").arg(id));
            jnl.addBindValue(start.addSecs(qint64(random.bounded(20 * 365)) * 86400 + random.bounded(86400))
                                 .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
            jnl.addBindValue(5 + random.bounded(12));
            jnl.addBindValue(random.bounded(10) == 0 ? 1 : 0);
            ok = jnl.exec();
            for (int p = 0; ok && p < 3; ++p) {
                page.addBindValue(id);
                page.addBindValue(QStringLiteral("Page %1").arg(p + 1));
                page.addBindValue(pagePool.at(random.bounded(int(pagePool.size()))));
                page.addBindValue(p);
                ok = page.exec();
            }
            const int firstTag = random.bounded(kTags - 4);
            for (int t = 0; ok && t < 4; ++t) {
                link.addBindValue(firstTag + 1 + t);
                link.addBindValue(id);
                ok = link.exec();
            }
            for (int c = 0; ok && c < 2; ++c) {
                catLink.addBindValue(1 + random.bounded(40));
                catLink.addBindValue(id);
                ok = catLink.exec();
            }
            prompt.addBindValue(id);
            ok = ok && prompt.exec();
        }
        ok = ok && run(q, QStringLiteral("COMMIT"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("generator"));
    return ok;
}

// The journal file as the program's one journal, with a new, empty cache.
// The journal with a fresh cache on it.
bool openJournalWithCache(const QString &path)
{
    delete gpBuf;
    gpBuf = nullptr;
    if (!Bench::openJournal(path))
        return false;
    gpBuf = new KvDbBuffer;
    return true;
}

bool measureJournals(const QString &folder)
{
    const QString journal = folder + QStringLiteral("/journal.jdb");
    const QString file = folder + QStringLiteral("/journals.xml");
    if (!makeJournal(journal) || !openJournalWithCache(journal))
        return false;
    gpBuf->getAllJournals();
    gpBuf->getAllTags();
    gpBuf->getAllBookmarks();
    report(QStringLiteral("loaded_journal_rss_100000_mb"), rssMb("VmRSS:"));

    resetPeakRss();
    QElapsedTimer timer;
    timer.start();
    JournalXmlWriter writer(*gpBuf);
    const int written = writer.writeAll(file);
    report(QStringLiteral("export_journals_xml_100000_ms"), timer.nsecsElapsed() / 1e6);
    report(QStringLiteral("export_peak_rss_100000_mb"), rssMb("VmHWM:"));
    report(QStringLiteral("export_file_100000_mb"), QFileInfo(file).size() / 1048576.0);
    if (written != kEntries) {
        std::fprintf(stderr, "export wrote %d entries: %s\n", written, qPrintable(writer.status().text()));
        return false;
    }

    // Into an empty journal.
    const QString empty = folder + QStringLiteral("/empty.jdb");
    if (!copyBasic(empty) || !openJournalWithCache(empty))
        return false;
    QFile::remove(journal);
    timer.start();
    JournalXmlReader reader(*gpBuf);
    const int stored = reader.importFile(file);
    report(QStringLiteral("import_journals_xml_100000_ms"), timer.nsecsElapsed() / 1e6);
    if (stored != kEntries) {
        std::fprintf(stderr, "import stored %d entries: %s\n", stored, qPrintable(reader.status().text()));
        return false;
    }

    // Cancelled half way: nothing is stored.
    const QString again = folder + QStringLiteral("/again.jdb");
    if (!copyBasic(again) || !openJournalWithCache(again))
        return false;
    QFile::remove(empty); // the files are large: one at a time
    timer.start();
    JournalXmlReader cancelled(*gpBuf);
    cancelled.setProgress([](qint64 done, qint64 total) { return done < total / 2; });
    const int result = cancelled.importFile(file);
    report(QStringLiteral("import_journals_xml_100000_cancelled_half_ms"), timer.nsecsElapsed() / 1e6);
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
                xml += "        <bookmark href=\"https://example.com/page/" + n + "?q=a&amp;r=b\">\n"
                       "            <title>Page " + n + "</title>\n            <desc>About page " + n +
                       "</desc>\n            <info>\n                <metadata>\n"
                       "                    <favorite>" + (b % 10 == 0 ? "yes" : "no") +
                       "</favorite>\n                    <category id=\"4\">\n"
                       "                        <value>Health</value>\n                    </category>\n"
                       "                </metadata>\n            </info>\n        </bookmark>\n";
            }
            xml += "    </folder>\n";
        }
        xml += "</xbel>\n";
        out.write(xml);
    }
    const QString journal = folder + QStringLiteral("/bookmarks.jdb");
    if (!copyBasic(journal) || !openJournalWithCache(journal))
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Meridane"));
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    if (!measureJournals(dir.path()) || !measureXbel(dir.path()))
        return 1;
    return 0;
}
