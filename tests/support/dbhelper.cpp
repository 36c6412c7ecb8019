// A second program for the tests of shared data: it holds locks, saves
// entries until it is killed, and keeps the data folder's lock, so that a
// test can see what the program does when another process does so, or dies
// doing so. It writes one line to standard output when it is ready.
//
//   meridane_dbhelper hold FILE immediate|exclusive MS [SQL]
//       begins a transaction of that kind on FILE, runs SQL in it, says
//       "locked", waits MS milliseconds (for ever when MS < 0), commits.
//   meridane_dbhelper save-loop FILE
//       opens the journal database FILE as the program does and saves new
//       entries with large pages, saying "saved ID" after each commit.
//   meridane_dbhelper lock-folder
//       takes the data folder's lock (XDG_DATA_HOME) and says "locked" or
//       "refused", then waits for ever.
#include "app/datafolderlock.h"
#include "model/kvjournal.h"
#include "storage/kvdbbuffer.h"
#include "storage/sqlconnection.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <cstdio>

namespace {
void say(const QByteArray &line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

void waitFor(int ms)
{
    if (ms < 0) {
        for (;;)
            QThread::sleep(60);
    }
    QThread::msleep(static_cast<unsigned long>(ms));
}

int hold(const QStringList &args)
{
    if (args.size() < 3)
        return 2;
    QSqlDatabase db = SqlConnection::open(QStringLiteral("holder"), args.at(0));
    QSqlQuery q(db);
    const QString begin = args.at(1) == QLatin1String("exclusive") ? QStringLiteral("BEGIN EXCLUSIVE")
                                                                    : QStringLiteral("BEGIN IMMEDIATE");
    if (!db.isOpen() || !q.exec(begin)) {
        say("failed " + q.lastError().text().toUtf8());
        return 1;
    }
    if (args.size() > 3 && !q.exec(args.at(3))) {
        say("failed " + q.lastError().text().toUtf8());
        return 1;
    }
    say("locked");
    waitFor(args.at(2).toInt());
    q.exec(QStringLiteral("COMMIT"));
    say("released");
    return 0;
}

int saveLoop(const QStringList &args)
{
    if (args.isEmpty())
        return 2;
    QSqlDatabase db = SqlConnection::open(QString(), args.at(0));
    if (!db.isOpen())
        return 1;
    // A small page cache, as a large save meets it: the save's changes reach
    // the file before its commit, so a kill leaves them to be rolled back.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA cache_size = 8"));
    gpBuf = new KvDbBuffer;
    const QString filler = QString(20000, QLatin1Char('w'));
    for (int n = 1;; ++n) {
        KvJournal *entry = gpBuf->createJournalEntry();
        entry->setTitle(QStringLiteral("Saved %1").arg(n));
        entry->setPrompt(QStringLiteral("Prompt %1").arg(n));
        for (int page = 0; page < KvJournal::kMaxPages; ++page) {
            if (page > 0)
                entry->addPage(QStringLiteral("Page %1").arg(page + 1), QString());
            entry->setPage(page, QStringLiteral("Page %1").arg(page + 1), QString(),
                           QStringLiteral("<p>%1 %2</p>").arg(n).arg(filler));
        }
        if (!gpBuf->saveJournalToDB(entry)) {
            say("failed " + gpBuf->lastError().toUtf8());
            return 1;
        }
        say("saved " + QByteArray::number(entry->getId()));
    }
}

int lockFolder()
{
    say(DataFolderLock::acquire() == DataFolderLock::Result::Acquired ? "locked" : "refused");
    waitFor(-1);
    return 0;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    if (command == QLatin1String("hold"))
        return hold(args);
    if (command == QLatin1String("save-loop"))
        return saveLoop(args);
    if (command == QLatin1String("lock-folder"))
        return lockFolder();
    std::fputs("usage: meridane_dbhelper hold|save-loop|lock-folder ...\n", stderr);
    return 2;
}
