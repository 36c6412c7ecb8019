#include "app/startup.h"
#include "app/datafolderlock.h"
#include "app/programend.h"
#include "app/dialoglogin.h"
#include "app/enginesetup.h"
#include "app/kvdbmaster.h"
#include "app/windowmain.h"
#include "base/owndialogs.h"
#include "journals/scratchfolder.h"
#include "journals/webeditview.h"
#include "journals/windowlinks.h"
#include "journals/windowmgrjournals.h"
#include "base/datalocation.h"
#include "base/leftoverfiles.h"
#include "input/meridaneapplication.h"
#include "base/quotedtext.h"
#include "storage/kvdbbuffer.h"
#include "base/tracelog.h"
#include "base/seams.h"

#include <QApplication>
#include <QFileInfo>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {
// A program built without the to-do windows (some tests) shows a base window
// with the to-do manager's title in its place.
WindowMain *showTodoManagerStandIn()
{
    auto *window = new WindowMain(nullptr);
    window->createBaseActions();
    window->createBaseMenu();
    window->setWindowTitle(QStringLiteral("To-Do Lists"));
    window->statusBar()->showMessage(QObject::tr("Ready"));
    window->resize(800, 600);
    window->show();
    return window;
}
} // namespace

StartupWindows chooseStartupWindows(const QString &journalValue, const QString &todoValue)
{
    StartupWindows windows;
    windows.journalManager = journalValue != QLatin1String("0");
    windows.todoManager = todoValue != QLatin1String("0");
    if (!windows.journalManager && !windows.todoManager)
        windows.journalManager = true;
    return windows;
}

namespace {
void exitMessage(const QString &text, const QString &informativeText)
{
    Seams::messageBox({nullptr, QMessageBox::Critical, QStringLiteral("Meridane"), text, informativeText,
                       QMessageBox::Cancel, QMessageBox::NoButton});
}

// A second program on the same data would keep a cache of its own and save
// over the first one's changes: it ends at once.
bool lockDataFolder()
{
    // Without a data folder there is nothing to share (and nothing is made:
    // the master database is missing, which ends the start).
    if (!QFileInfo::exists(DataLocation::dbFolder()))
        return true;
    switch (DataFolderLock::acquire()) {
    case DataFolderLock::Result::Acquired:
        return true;
    case DataFolderLock::Result::HeldElsewhere:
        exitMessage(QStringLiteral("Meridane is already running.\nClick Cancel to exit."),
                    QStringLiteral("Another Meridane program uses the data in \"%1\". Only one program at a time "
                                   "can use it: switch to the one that is running.")
                        .arg(QuotedText::isolatedPath(DataLocation::root())));
        return false;
    case DataFolderLock::Result::Failed:
        break;
    }
    exitMessage(
        QStringLiteral("The data folder cannot be locked.\nClick Cancel to exit."),
        QStringLiteral("The data folder \"%1\" or its lock file \"%2\" cannot be locked, so another "
                       "program could use the same data at the same time.")
            .arg(QuotedText::isolatedPath(DataLocation::root()), QuotedText::isolatedPath(DataFolderLock::lockFile())));
    return false;
}
} // namespace

int startMeridane(const StartupOptions &options)
{
    QCoreApplication::addLibraryPath(QCoreApplication::applicationDirPath());
    Q_INIT_RESOURCE(meridane_editor_images);

    // Page copies that killed or crashed programs left in the temporary
    // folder go; those of programs that still run stay.
    ScratchFolder::removeEnded();
    if (!lockDataFolder())
        return -1;
    gpMaster = new KvDbMaster();
    QString masterProblem;
    if (!createMasterConnection(&masterProblem)) {
        qDebug() << "Could not create master connection";
        // A damaged file says so (without this, it would pass for a master
        // database without writers, where no login can succeed); a missing
        // one is named too: the program never makes it.
        if (!masterProblem.isEmpty())
            exitMessage(QStringLiteral("The master database cannot be read.\nClick Cancel to exit."),
                        QStringLiteral("The file \"%1\" holds the Writers and their databases. %2")
                            .arg(QuotedText::isolatedPath(DataLocation::masterDbFile()), masterProblem));
        else
            exitMessage(QStringLiteral("The master database is missing.\nClick Cancel to exit."),
                        QStringLiteral("The file \"%1\" holds the Writers and the list of their databases, and it "
                                       "does not exist. Meridane never makes it.\n\n"
                                       "Put back a copy of it (a backup of that file): the Writers and their "
                                       "journals come back with it.\n\n"
                                       "A new master database (scripts/run.sh installs one where it is missing) "
                                       "starts with no Writers: the journals in the Writers' folders in \"%2\" "
                                       "are then listed nowhere, and adding a Writer again makes a new, empty "
                                       "journal. That Writer can add each journal left in those folders back: in "
                                       "the journal manager choose File > Database Manager..., then \"Add database "
                                       "from an external file\" under the gear button, and pick the journal's file "
                                       "(a copy of it joins the Writer's databases).")
                            .arg(QuotedText::isolatedPath(DataLocation::masterDbFile()),
                                 QuotedText::isolatedPath(DataLocation::dbFolder())));
        return -1;
    }
    // A list that cannot be read is no empty one: no login could succeed, or
    // none would find its journal.
    if (gpMaster->initializeMetaDB() < 0 || gpMaster->initializeUsers() < 0) {
        exitMessage(QStringLiteral("The master database cannot be read.\nClick Cancel to exit."),
                    QStringLiteral("The file \"%1\" holds the Writers and their databases. %2")
                        .arg(QuotedText::isolatedPath(DataLocation::masterDbFile()), gpMaster->lastError()));
        return -1;
    }
    _APP_NAME_ = gpMaster->getAppName();
    const bool vellumo = gpMaster->getAppType() == QLatin1String("_VELLUMO_");
    KV_APP_VL = vellumo;
    KV_APP_MN = !vellumo;
    QCoreApplication::setOrganizationName(QStringLiteral("Korvel Software"));
    QCoreApplication::setApplicationName(_APP_NAME_);

    auto *login = new DialogLogin(nullptr);
    if (options.prepareEditors) // while the writer types
        QTimer::singleShot(0, login, &WebEditView::startEngine);
    if (OwnDialogs::exec(login) != QDialog::Accepted)
        return -1;
    // From here on the login dialog is the progress display.
    login->show();
    const int uid = login->getUserLoginId();
    login->showProgressValue(30, QStringLiteral("Initializing startup..."));
    if (!gpMaster->setCurrentUser(uid)) {
        // The message said "Click Cancel to exit": nothing may show the
        // journal that could not be opened as an empty one.
        login->close();
        return -1;
    }
    login->showProgressValue(50, QStringLiteral("Initializing startup (database) ..."));

    gpBuf = new KvDbBuffer();
    const StartupWindows windows =
        chooseStartupWindows(gpBuf->getStartupValue(QStringLiteral("journal_mgr_on_startup")),
                             gpBuf->getStartupValue(QStringLiteral("todo_mgr_on_startup")));
    if (windows.journalManager) {
        qCDebug(lcApp) << "Starting up WindowMgrJournals";
        // It reports its construction steps on the login dialog.
        auto *manager = new WindowMgrJournals(login);
        manager->show();
        if (options.prepareEditors)
            WebEditView::prepareSpareViews(manager);
    }
    login->showProgressValue(100, QStringLiteral("Finished startup"));
    ProgramEnd::endWithLastWindow();
    if (windows.todoManager) {
        qCDebug(lcApp) << "Starting up WindowMgrTodos";
        if (!WindowLinks::open(WindowLinks::Link::TodoManager, nullptr))
            showTodoManagerStandIn();
    }
    login->close();
    return 0;
}

namespace {
// The value following `name` ("-name" or "--name") among the arguments, or
// a null string.
QString argumentValue(const QStringList &arguments, const QString &name)
{
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1Char('-') + name || argument == QLatin1String("--") + name)
            return arguments.at(i + 1);
    }
    return QString();
}

bool platformReachable(const QString &platform, const QStringList &arguments, const QProcessEnvironment &environment)
{
    const QString name = platform.section(QLatin1Char(':'), 0, 0).trimmed();
    if (name == QLatin1String("xcb"))
        return !environment.value(QStringLiteral("DISPLAY")).isEmpty()
               || !argumentValue(arguments, QStringLiteral("display")).isEmpty();
    if (name.startsWith(QLatin1String("wayland")))
        return !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    return true;
}
} // namespace

bool displayReachable(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QString platforms = argumentValue(arguments, QStringLiteral("platform"));
    if (platforms.isEmpty())
        platforms = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    if (platforms.trimmed().isEmpty())
        platforms = QStringLiteral("xcb;wayland");
    const QStringList names = platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return std::any_of(names.cbegin(), names.cend(),
                       [&](const QString &platform) { return platformReachable(platform, arguments, environment); });
}

int runMeridane(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (!displayReachable(arguments, QProcessEnvironment::systemEnvironment())) {
        std::fputs("Meridane needs a display: start it in an X11 or Wayland session, or set DISPLAY.\n", stderr);
        return 1;
    }
    EngineSetup::prepare();
    MeridaneApplication app(argc, argv);
    // A SIGTERM or SIGINT leaves no page copy and no half-written export.
    LeftoverFiles::installSignalHandlers();
    StartupOptions options;
    options.prepareEditors = true;
    const int status = startMeridane(options);
    if (status != 0)
        return status;
    return app.exec();
}
