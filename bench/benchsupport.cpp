/*
 * Shared groundwork of the benchmark programs: figures on stdout, SQL with its errors on stderr,
 * journal files, memory readings and runs on a private display. A journal is copied with
 * copyBasicDatabase(), filled through fillJournal() on a named connection, and then read over the
 * default connection that openJournal() sets. The database helpers report failure by returning
 * false, so callers can chain them with && and stop at the first error.
 */
#include "benchsupport.h"
#include "benchdisplay.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>

#include <algorithm>
#include <cstdio>

namespace Bench {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

void report(const QString &name, double value)
{
    // Three decimals below 10, one from there on: 3.14159 prints as 3.142 and 120.26 as 120.3.
    out() << name << ": " << QString::number(value, 'f', value < 10 ? 3 : 1) << Qt::endl;
}

void report(const char *name, double value)
{
    report(QString::fromUtf8(name), value);
}

// Sorts its own copy, so the caller's list keeps its order. An even count gives the upper of the
// two middle values (1, 2, 3, 4 gives 3), an empty list 0.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

bool run(QSqlQuery &q, const QString &sql)
{
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

// Values go to the placeholders in order. With an empty list the query runs with what the caller
// has bound already, as addEntry() does for its pages.
bool exec(QSqlQuery &q, const QVariantList &values)
{
    for (const QVariant &value : values)
        q.addBindValue(value);
    if (q.exec())
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(q.lastQuery()), qPrintable(q.lastError().text()));
    return false;
}

bool openJournal(const QString &path)
{
    // The false keeps Qt from opening the connection here, when it still carries the previous file
    // name.
    QSqlDatabase db = QSqlDatabase::contains()
                          ? QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    // A new file name takes effect at the next open, so the connection is closed first.
    db.close();
    db.setDatabaseName(path);
    return db.open();
}

bool copyBasicDatabase(const QString &path)
{
    // QFile::copy() does not overwrite, so an older file has to go first. The copy takes over the
    // permissions of its source, so write access is set explicitly.
    QFile::remove(path);
    return QFile::copy(QStringLiteral(MERIDANE_BASIC_DB), path)
           && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

bool fillJournal(const QString &path, const std::function<bool(QSqlDatabase &db)> &fill)
{
    const QString name = QStringLiteral("generator");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            ok = run(q, QStringLiteral("PRAGMA synchronous = OFF"))
                 && run(q, QStringLiteral("PRAGMA journal_mode = MEMORY")) && run(q, QStringLiteral("BEGIN"))
                 && fill(db) && run(q, QStringLiteral("COMMIT"));
            q.finish();
            db.close();
        }
    }
    // Called outside the block above, because Qt requires that no database or query object still
    // uses the connection.
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool addChildCategories(QSqlQuery &q)
{
    bool ok = true;
    // Four children for each of the parents 1 to 8: ids 9 to 12 give (c - 9) / 4 + 1 = 1, ids 37
    // to 40 give 8.
    for (int c = 9; ok && c <= 40; ++c) {
        ok = run(q, QStringLiteral("INSERT INTO cats (cat_id, cat_name, cat_desc, cat_image, cat_parent) "
                                   "VALUES (%1, 'Category %1', '', '', %2)")
                        .arg(c)
                        .arg((c - 9) / 4 + 1));
    }
    return ok;
}

bool addTags(QSqlDatabase &db, int count)
{
    // Padding to the width of the largest number makes names sort in id order: with 2000 tags the
    // first is tag0001.
    const int width = int(QString::number(count).size());
    QSqlQuery tag(db);
    bool ok = tag.prepare(QStringLiteral("INSERT INTO tag (tag_id, tag_content, tag_jnl_count, tag_todo_count) "
                                         "VALUES (?, ?, 0, 0)"));
    for (int t = 1; ok && t <= count; ++t)
        ok = exec(tag, {t, QStringLiteral("tag%1").arg(t, width, 10, QLatin1Char('0'))});
    return ok;
}

void resetPeakRss()
{
    // On Linux, writing 5 here resets the peak to the current resident size. If the file can't be
    // opened, the old peak stays.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double rssMb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The key includes the colon, so what remains is the number and its unit: "VmHWM: 20480
        // kB" gives 20480 / 1024 = 20.
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

double peakRssMb()
{
    return rssMb("VmHWM:");
}

BusyProcesses::BusyProcesses(int count)
{
    for (int i = 0; i < count; ++i) {
        auto process = std::make_unique<QProcess>();
        process->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
        if (process->waitForStarted())
            m_processes.push_back(std::move(process));
    }
}

BusyProcesses::~BusyProcesses()
{
    for (auto &process : m_processes) {
        process->kill();
        process->waitForFinished();
    }
}

bool runOnOwnDisplay(const char *program, const char *argument)
{
    // Declared before the process, so it is destroyed after it and the server outlives the program
    // that draws on it.
    XServer display;
    if (!display.start()) {
        std::fprintf(stderr, "no X display (Xvfb) for the figures taken on one\n");
        return false;
    }
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display.display()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(QString::fromLocal8Bit(program), {QString::fromLatin1(argument)});
    if (!run.waitForStarted())
        return false;
    // The second condition keeps the loop going for lines still buffered after the program has
    // ended. A last line without a newline is picked up by readAll() below.
    while (run.state() != QProcess::NotRunning || run.canReadLine()) {
        run.waitForReadyRead(1000);
        while (run.canReadLine())
            out() << QString::fromUtf8(run.readLine()) << Qt::flush;
    }
    out() << QString::fromUtf8(run.readAll()) << Qt::flush;
    // The exit code means something only after a normal exit, so a crash is tested for first.
    return run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
}

} // namespace Bench
