// What one long stored value costs a window: a bookmark library whose one
// bookmark has a title of some MiB (as an import or another program may have
// stored it) beside a few ordinary ones. For each size it prints the longest
// time the program gave no answer (its event loop did not run) while the
// bookmark manager opened on that library with the list filled
// (`long_value.bookmark_<n>mib.open_s`), and while the long bookmark's row was
// chosen until its details showed (`….choose_s`), and the peak memory of the
// whole run (`….peak_mib`). Each size runs in a process of its own, so each
// peak is its own. Runs offscreen, with settings in a temporary folder, on
// the program's application object (its rules for views and fields).
// BENCH_MIB=1,5,30 (the default) chooses the sizes.
#include "benchsupport.h"
#include "input/meridaneapplication.h"
#include "libraries/windowbookmarks.h"
#include "storage/kvdbbuffer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <functional>

using namespace Bench;

namespace {

const int kLongId = 103;

// The longest gap between two turns of the event loop from start() on: the
// longest time the program gave no answer.
class StallMeter
{
public:
    StallMeter()
    {
        m_tick.setInterval(5);
        QObject::connect(&m_tick, &QTimer::timeout, [this] { turn(); });
        m_tick.start();
    }
    void start()
    {
        m_longestMs = 0;
        m_since.start();
    }
    double longestSeconds()
    {
        turn();
        return m_longestMs / 1000.0;
    }

private:
    void turn() { m_longestMs = qMax(m_longestMs, m_since.restart()); }

    QTimer m_tick;
    QElapsedTimer m_since;
    qint64 m_longestMs = 0;
};

// Runs the event loop until `done` holds, then half a second more (what was
// posted meanwhile, a paint included, runs too); false after two minutes.
bool settle(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 120000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QElapsedTimer after;
    after.start();
    while (after.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return true;
}

// The words of a title of `mib` MiB (UTF-16 characters, as the program holds it).
QString longTitle(double mib)
{
    const QString words = QStringLiteral("a long title of many words ");
    QString title;
    const qsizetype size = qsizetype(mib * 1024 * 1024);
    title.reserve(size + words.size());
    while (title.size() < size)
        title += words;
    title.truncate(size);
    return title;
}

// Bookmark library 2, the start-up library: folder 10 with bookmarks 101 to
// 105, bookmark 103 titled with `mib` MiB.
bool makeJournal(const QString &path, double mib)
{
    if (!copyBasicDatabase(path))
        return false;
    return fillJournal(path, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        bool ok = run(q, QStringLiteral("INSERT INTO library_bookmark (lib_id, lib_name, lib_description) "
                                        "VALUES (2, 'Long', 'One long title')"))
                  && run(q, QStringLiteral("INSERT INTO collection_bookmark (coll_id, parent_id, coll_name, "
                                           "coll_description, sequence) VALUES (10, 0, 'Folder', '', 0)"))
                  && run(q, QStringLiteral("INSERT INTO collection2bookmarklibrary (coll_id, lib_id) VALUES (10, 2)"))
                  && run(q, QStringLiteral("UPDATE startup SET value = '2' WHERE field = 'bookmark_library_id'"));
        QSqlQuery bookmark(db);
        bookmark.prepare(QStringLiteral("INSERT INTO bookmarks (bookmark_id, url_name, url_value, url_description, "
                                        "favorite) VALUES (?, ?, ?, '', 0)"));
        QSqlQuery filing(db);
        filing.prepare(QStringLiteral("INSERT INTO bookmark2collection (bookmark_id, collection_id) VALUES (?, 10)"));
        for (int id = 101; ok && id <= 105; ++id) {
            const QString title = id == kLongId ? longTitle(mib) : QStringLiteral("Bookmark %1").arg(id);
            ok = exec(bookmark, {id, title, QStringLiteral("https://example.org/%1").arg(id)}) && exec(filing, {id});
        }
        return ok;
    });
}

QTreeWidgetItem *rowOf(QTreeWidget *list, int id)
{
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        if (list->topLevelItem(row)->text(3).toInt() == id) // the id column
            return list->topLevelItem(row);
    }
    return nullptr;
}

// One size, in this process: its three lines.
int measure(double mib)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString path = dir.filePath(QStringLiteral("long.jdb"));
    if (!makeJournal(path, mib) || !openJournal(path)) {
        std::fprintf(stderr, "the benchmark journal could not be made\n");
        return 1;
    }
    const QString name = QStringLiteral("long_value.bookmark_%1mib.").arg(mib);
    gpBuf = new KvDbBuffer; // kept, as the program keeps its cache
    StallMeter meter;

    meter.start();
    auto *window = new WindowBookmarks(nullptr, BD_NONE);
    window->show();
    auto *list = window->findChild<QTreeWidget *>(QStringLiteral("itemList"));
    if (!settle([&] { return list->topLevelItemCount() == 5; })) {
        std::fprintf(stderr, "the bookmark manager did not list the bookmarks\n");
        return 1;
    }
    report(name + QStringLiteral("open_s"), meter.longestSeconds());

    QTreeWidgetItem *row = rowOf(list, kLongId);
    if (!row) {
        std::fprintf(stderr, "the long bookmark is not listed\n");
        return 1;
    }
    meter.start();
    list->setCurrentItem(row);
    if (!settle([&] { return window->currentBookmarkId() == kLongId; })) {
        std::fprintf(stderr, "the long bookmark was not shown\n");
        return 1;
    }
    report(name + QStringLiteral("choose_s"), meter.longestSeconds());
    report(name + QStringLiteral("peak_mib"), peakRssMb());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && qstrcmp(argv[1], "--one") == 0) {
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        MeridaneApplication app(argc, argv); // the program's application, with its rules
        return measure(QString::fromLatin1(argv[2]).toDouble());
    }
    QCoreApplication app(argc, argv);
    const QString sizes = qEnvironmentVariable("BENCH_MIB", QStringLiteral("1,5,30"));
    int status = 0;
    for (const QString &size : sizes.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QProcess one;
        one.setProcessChannelMode(QProcess::ForwardedChannels);
        one.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--one"), size.trimmed()});
        if (!one.waitForFinished(-1) || one.exitStatus() != QProcess::NormalExit || one.exitCode() != 0) {
            std::fprintf(stderr, "the run of %s MiB failed\n", qPrintable(size));
            status = 1;
        }
    }
    return status;
}
