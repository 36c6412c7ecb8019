// Timeline and pattern analysis figures on synthetic journals (dates over
// twenty years, two to five of 50 categories per entry). Prints one
// "name: value" line per figure:
//   timeline_page_100000_ms   the timeline page built and written for 100,000 entries
//   timeline_ready_10000_ms   a timeline window of 10,000 entries, from construction
//                             until the widget has drawn its bands (offscreen)
//   pattern_pairs_100000_ms   the category pair analysis of 100,000 entries, with
//                             the results table filled
// Runs in a temporary data folder; the writer's own data is never touched.
#include "benchsupport.h"
#include "analysis/timelinepage.h"
#include "analysis/timelineview.h"
#include "analysis/utilfilters.h"
#include "analysis/windowtimeline.h"
#include "analysis/wizardpatternanalyst.h"
#include "journals/scratchfolder.h"
#include "storage/kvdbbuffer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>

using namespace Bench;

namespace {

// Links draw ids 1 to 50, but makeJournal() inserts categories from 9 upwards, so ids 1 to 8 have
// to come from the copied database.
const int kCategories = 50;

// A copy of the Basic Database with `entries` entries (one page each).
bool makeJournal(const QString &path, int entries)
{
    if (!copyBasicDatabase(path))
        return false;
    // The whole fill runs between BEGIN and COMMIT on fillJournal()'s own connection. Returning
    // false skips the COMMIT, so a failed insert leaves none of the generated rows behind.
    return fillJournal(path, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        bool ok = true;
        for (int c = 9; ok && c <= kCategories; ++c)
            ok = run(q, QStringLiteral("INSERT INTO cats (cat_id, cat_name, cat_desc, cat_image, cat_parent) "
                                       "VALUES (%1, 'Category %1', '', '', 0)")
                            .arg(c));
        QSqlQuery jnl(db);
        jnl.prepare(QStringLiteral("INSERT INTO jnls (jnl_id, jnl_title, jnl_summary, jnl_summary_type, jnl_date, "
                                   "type_id, favorite) VALUES (?, ?, ?, 'JST_FIRST', ?, 5, 0)"));
        QSqlQuery page(db);
        page.prepare(QStringLiteral("INSERT INTO jnl2page (jnl_id, page_title, page_description, page_content, "
                                    "page_order) VALUES (?, 'Page 1', '', '<p>A page.</p>', 0)"));
        QSqlQuery catLink(db);
        catLink.prepare(QStringLiteral("INSERT INTO jnl2cat (cat_id, jnl_id) VALUES (?, ?)"));
        // The fixed seed gives the same journal for the same number of entries, which keeps
        // figures comparable between runs. All draws share this one sequence, so an added draw
        // changes the data of everything after it.
        QRandomGenerator random(2024);
        const QDateTime start(QDate(2005, 1, 1), QTime(0, 0));
        // The ids are set here rather than by the database, so the page and category rows can
        // refer to an entry without asking for its id. Running a query starts its positional
        // binding over, which lets one prepared query serve all rows.
        for (int id = 1; ok && id <= entries; ++id) {
            jnl.addBindValue(id);
            // The brackets, quotes and ampersand are characters that HTML or script text has to
            // escape. As bound values they need no quoting in the SQL.
            jnl.addBindValue(QStringLiteral("Entry %1 <with> 'quotes' & more").arg(id));
            jnl.addBindValue(QStringLiteral("The first words of entry %1, as the timeline shows them.").arg(id));
            // A day from 0 to 7299 plus a second from 0 to 86399. Day 7299 after 1 January 2005 is
            // 26 December 2024, a few days short of twenty full years because 7300 leaves out the
            // leap days.
            jnl.addBindValue(start.addSecs(qint64(random.bounded(20 * 365)) * 86400 + random.bounded(86400))
                                 .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
            ok = jnl.exec();
            page.addBindValue(id);
            ok = ok && page.exec();
            const int count = 2 + random.bounded(4);
            for (int c = 0; ok && c < count; ++c) {
                catLink.addBindValue(1 + random.bounded(kCategories));
                catLink.addBindValue(id);
                ok = catLink.exec();
            }
        }
        return ok;
    });
}

// A new cache over the journal with every entry loaded (with its categories).
bool loadJournal(const QString &path, int entries)
{
    // The old cache goes before the default connection is pointed at another file. Clearing the
    // pointer matters when the open fails: main() or the next loadJournal() would otherwise delete
    // the same object again.
    delete gpBuf;
    gpBuf = nullptr;
    if (!openJournal(path))
        return false;
    gpBuf = new KvDbBuffer;
    // Asking for all journals here keeps that work out of the timings, and the count stops a
    // measurement on a journal of the wrong size.
    return gpBuf->getAllJournals().size() == entries;
}

// Times build and write together, five times over one loaded cache; the median is reported.
// Loading the cache and the first write stay outside the clock.
bool measurePage(const QString &path)
{
    if (!loadJournal(path, 100000))
        return false;
    UtilFilters filter;
    const QString pagePath = TimelinePage::pathIn(ScratchFolder::newFolder());
    TimelinePage::write(pagePath, QString()); // lays the scripts once
    QList<double> times;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer clock;
        clock.start();
        TimelinePage::Counts counts;
        const QString html = TimelinePage::build(5, filter, nullptr, &counts);
        // The clock keeps running through the write, so the write time is the later reading less
        // this one: 300 ms in total with 220 ms built means 80 ms written.
        const double built = double(clock.nsecsElapsed()) / 1e6;
        // A page that left entries out would be quicker to build, so a wrong count fails the
        // measurement instead of giving a figure.
        if (!TimelinePage::write(pagePath, html) || counts.journals != 100000)
            return false;
        if (qEnvironmentVariableIsSet("ANALYSIS_BENCH_PHASES"))
            std::fprintf(stderr, "built %.1f ms, written %.1f ms, %lld chars\n", built,
                         double(clock.nsecsElapsed()) / 1e6 - built, qlonglong(html.size()));
        times << double(clock.nsecsElapsed()) / 1e6;
    }
    report("timeline_page_100000_ms", median(times));
    return true;
}

// Loads a cache of its own, so nothing that measurePage() left in the previous one can shorten
// these runs.
bool measurePatterns(const QString &path)
{
    if (!loadJournal(path, 100000))
        return false;
    QList<double> times;
    int rows = 0;
    for (int i = 0; i < 3; ++i) {
        // A new page for each run, made before the clock starts, so neither its construction nor
        // rows from an earlier run count in the time.
        PA_ResultsPage page;
        QElapsedTimer clock;
        clock.start();
        page.findCorrelatedCategories();
        times << double(clock.nsecsElapsed()) / 1e6;
        rows = page.resultTree()->topLevelItemCount();
    }
    // An empty table means that no pairs were listed, and the time would then say nothing about
    // filling it. The check looks at the last run, as all runs analyse the same data.
    if (rows == 0)
        return false;
    report("pattern_pairs_100000_ms", median(times));
    return true;
}

bool measureReady(const QString &path)
{
    if (!loadJournal(path, 10000))
        return false;
    QList<double> times;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer clock;
        // Started before the constructor, since building the window is part of what the figure
        // covers.
        clock.start();
        auto *window = new WindowTimeline;
        const double made = double(clock.nsecsElapsed()) / 1e6;
        window->show();
        // Waits for up to 60,000 ms. The time is taken straight after it, so the phase output
        // below is not part of the figure.
        const bool drawn = window->view()->waitForBands(TimelineView::kBands, 60000);
        times << double(clock.nsecsElapsed()) / 1e6;
        if (qEnvironmentVariableIsSet("ANALYSIS_BENCH_PHASES")) {
            std::fprintf(stderr, "window made %.1f ms, bands drawn %.1f ms\n", made, times.last());
            const QVariant timing = window->view()->evaluate(QStringLiteral(
                "JSON.stringify({nav: performance.getEntriesByType('navigation').map(n => "
                "[n.domContentLoadedEventStart,"
                " n.domContentLoadedEventEnd, n.loadEventEnd]), res: performance.getEntriesByType('resource')"
                ".map(r => [r.name.split('/').pop(), Math.round(r.startTime), Math.round(r.duration)])})"));
            std::fprintf(stderr, "%s\n", qPrintable(timing.toString()));
        }
        // Deleted before the result is tested, so the window is also freed when the bands were not
        // drawn in time.
        delete window;
        if (!drawn)
            return false;
    }
    report("timeline_ready_10000_ms", median(times));
    return true;
}

} // namespace

// The order matters: the environment is set before QApplication exists, because Qt picks its
// platform plugin while constructing it. The temporary folder is declared first and so is removed
// last, after the application is gone.
int main(int argc, char **argv)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // Everything the program writes goes into the temporary folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + QStringLiteral("/config")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.path() + QStringLiteral("/cache")));
    // A platform chosen by the caller is kept, so the same figures can be taken on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    // Qt builds its standard data and settings paths from these names, so they are set before any
    // measurement runs.
    QApplication::setOrganizationName(QStringLiteral("Korvel Software"));
    QApplication::setApplicationName(QStringLiteral("Meridane bench"));

    const QString big = dir.path() + QStringLiteral("/journal100000.jdb");
    const QString small = dir.path() + QStringLiteral("/journal10000.jdb");
    if (!makeJournal(big, 100000) || !makeJournal(small, 10000)) {
        std::fprintf(stderr, "could not make the journals\n");
        return 1;
    }
    // Stops at the first failure; figures printed before it stay in the output, and the exit code
    // 1 marks the run as incomplete.
    if (!measurePage(big) || !measurePatterns(big) || !measureReady(small)) {
        std::fprintf(stderr, "a measurement failed\n");
        return 1;
    }
    // The cache is freed here, while the QApplication still exists.
    delete gpBuf;
    gpBuf = nullptr;
    return 0;
}
