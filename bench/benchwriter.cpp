/*
 * Sets up a throwaway data folder holding one writer's journal, then starts the program on it and
 * answers its login. A benchmark runs twice: the measuring run calls prepareRun() before its
 * application object exists, then installInSecondRun(), which starts the same executable with
 * "--install" and waits, and only then logIn(). The two runs share nothing but the environment,
 * through which the child finds the folders useFolders() chose, and the files left there.
 */
#include "benchwriter.h"
#include "benchdisplay.h"
#include "benchjournal.h"

#include "app/dialoglogin.h"
#include "app/enginesetup.h"
#include "app/kvdbmaster.h"
#include "app/kvuser.h"
#include "app/startup.h"
#include "base/datalocation.h"
#include "journals/windowmgrjournals.h"
#include "widgets/filtermodels.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace BenchWriter {

void useFolders(const QString &scratch)
{
    for (const char *variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const QString folder = scratch + QLatin1Char('/') + QLatin1String(variable);
        QDir().mkpath(folder);
        qputenv(variable, QFile::encodeName(folder));
    }
}

QString install(int entries)
{
    const QString systemFolder = DataLocation::writerFolder(QLatin1String(DataLocation::kSystemFolderName));
    const QString basic = systemFolder + QStringLiteral("/jnls0001.jdb");
    // QFile::copy() does not overwrite, so a data folder that already holds either database makes
    // the install fail.
    if (!DataLocation::makePrivateFolder(systemFolder)
        || !QFile::copy(QStringLiteral(MERIDANE_MASTER_DB), DataLocation::masterDbFile())
        || !QFile::copy(QStringLiteral(MERIDANE_BASIC_DB), basic))
        return QString();
    // A copy takes over its source's permissions, and a read-only source would leave databases
    // that cannot be written.
    QFile::setPermissions(DataLocation::masterDbFile(), QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(basic, QFile::ReadOwner | QFile::WriteOwner);
    if (!createMasterConnection())
        return QString();
    gpMaster = new KvDbMaster();
    gpMaster->initializeMetaDB();
    gpMaster->initializeUsers();
    KvUser *writer = gpMaster->createUser(QLatin1String(kWriter), QLatin1String(kPassword), QStringLiteral("hint"),
                                          gpMaster->getDbInfo(QStringLiteral("Basic Database")));
    if (!writer)
        return QString();
    const QString journal = gpMaster->filePathFor(gpMaster->getDbInfo(writer->getDefaultDbId()));
    // removeDatabase() wants no QSqlDatabase object still using the connection; the temporary here
    // is gone by the end of its statement.
    QSqlDatabase::database(QLatin1String(kMasterConnectionName), false).close();
    QSqlDatabase::removeDatabase(QLatin1String(kMasterConnectionName));
    return BenchJournal::makeJournal(journal, entries) ? journal : QString();
}

WindowMgrJournals *logIn(int entries, QElapsedTimer *fromOk, int typingMs)
{
    QElapsedTimer shown;
    auto *answer = new QTimer;
    // Polls from inside the event loop, since the login is modal and startMeridane() has not
    // returned while it is open. Ticks before the dialog appears do nothing.
    QObject::connect(answer, &QTimer::timeout, [answer, &shown, fromOk, typingMs] {
        auto *login = qobject_cast<DialogLogin *>(QApplication::activeModalWidget());
        if (!login)
            return;
        // The typing time counts from the first tick that sees the dialog; with typingMs 0 that
        // same tick answers.
        if (!shown.isValid())
            shown.start();
        if (shown.elapsed() < typingMs)
            return;
        // Stopped before the click, whose handlers may run events and so let another tick answer
        // again. deleteLater() keeps the timer, and with it this running lambda, alive until the
        // tick is over.
        answer->stop();
        answer->deleteLater();
        login->findChild<QLineEdit *>(QStringLiteral("passwordField"))->setText(QLatin1String(kPassword));
        if (fromOk)
            fromOk->start();
        login->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    });
    answer->start(10);
    StartupOptions options;
    options.prepareEditors = true;
    if (startMeridane(options) != 0)
        return nullptr;
    QCoreApplication::processEvents();
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // At least, not exactly: after installWithLargeEntries(100000, ...) with four sizes the
        // journal holds 100,004 entries.
        if (auto *manager = qobject_cast<WindowMgrJournals *>(widget); manager && manager->isVisible())
            return manager->proxy()->rowCount() >= entries ? manager : nullptr;
    }
    return nullptr;
}

void idle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool isInstallRun(int argc, char **argv)
{
    return argc > 1 && qstrcmp(argv[1], "--install") == 0;
}

bool installWithLargeEntries(int entries, const QList<int> &pageBytes)
{
    const QString journal = install(entries);
    if (journal.isEmpty())
        return false;
    // Callers work out an entry's id from its size's position, so each id is checked: with 100,000
    // entries the first two are 100001 and 100002.
    for (int i = 0; i < pageBytes.size(); ++i) {
        if (BenchJournal::addLargeEntry(journal, 1, pageBytes.at(i)) != entries + 1 + i)
            return false;
    }
    ::sync();
    return true;
}

bool prepareRun(bool installing, const QString &scratch, Bench::XServer *display, bool engineSetup)
{
    // The install run leaves the folders alone, as it inherits the measuring run's variables.
    if (installing) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }
    if (scratch.isEmpty())
        return false;
    useFolders(scratch);
    if (!display->start()) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        return false;
    }
    display->useForThisProgram();
    if (engineSetup)
        EngineSetup::prepare();
    return true;
}

bool installInSecondRun()
{
    QProcess maker;
    maker.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--install")});
    // Waits up to ten minutes; a program that could not be started also ends here.
    if (!maker.waitForFinished(600000) || maker.exitCode() != 0) {
        std::fprintf(stderr, "the data folder could not be made\n");
        return false;
    }
    return true;
}

} // namespace BenchWriter

QString BenchWriter::barText(const QWidget *bar)
{
    QStringList parts;
    const QList<QLabel *> labels = bar->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (!label->text().isEmpty())
            parts << label->text();
    }
    return parts.join(QLatin1Char(' '));
}
