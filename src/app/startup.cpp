#include "app/startup.h"
#include "app/dialogdbmanager.h"
#include "app/dialoglogin.h"
#include "app/dialogwriters.h"
#include "app/kvdbmaster.h"
#include "app/windowmain.h"
#include "storage/kvdbbuffer.h"
#include "storage/tracelog.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QStatusBar>

namespace {
// Until the journal manager and the to-do manager are part of the program, a
// base window with the manager's title stands in for each. The journal
// manager's stand-in carries the database and writer commands that will be
// on the journal manager's menu.
WindowMain *showManagerStandIn(const QString &title, bool journalCommands)
{
    auto *window = new WindowMain(nullptr);
    window->createBaseActions();
    if (journalCommands) {
        QMenu *file = window->menuBar()->addMenu(QObject::tr("&File"));
        QAction *manager = file->addAction(QObject::tr("&Database Manager..."));
        manager->setStatusTip(QObject::tr("View, modify and delete existing databases"));
        QObject::connect(manager, &QAction::triggered, window,
                         [window] { (new DialogDbManager(window, 0))->show(); });
        QAction *writers = file->addAction(QObject::tr("Remove Writer..."));
        writers->setStatusTip(QObject::tr("Remove one or more writers"));
        QObject::connect(writers, &QAction::triggered, window, [window] { DialogWriters(window, 0).exec(); });
    }
    window->createBaseMenu();
    window->setWindowTitle(title);
    window->statusBar()->showMessage(QObject::tr("Ready"));
    window->resize(800, 600);
    window->show();
    return window;
}
}

StartupWindows chooseStartupWindows(const QString &journalValue, const QString &todoValue)
{
    StartupWindows windows;
    windows.journalManager = journalValue != QLatin1String("0");
    windows.todoManager = todoValue != QLatin1String("0");
    if (!windows.journalManager && !windows.todoManager)
        windows.journalManager = true;
    return windows;
}

int startMeridane()
{
    QCoreApplication::addLibraryPath(QCoreApplication::applicationDirPath());
    Q_INIT_RESOURCE(meridane_editor_images);

    gpMaster = new KvDbMaster();
    if (!createMasterConnection()) {
        qDebug() << "Could not create master connection";
        return -1;
    }
    gpMaster->initializeMetaDB();
    gpMaster->initializeUsers();
    _APP_NAME_ = gpMaster->getAppName();
    const bool vellumo = gpMaster->getAppType() == QLatin1String("_VELLUMO_");
    KV_APP_VL = vellumo;
    KV_APP_MN = !vellumo;
    QCoreApplication::setOrganizationName(QStringLiteral("Korvel Software"));
    QCoreApplication::setApplicationName(_APP_NAME_);

    auto *login = new DialogLogin(nullptr);
    if (login->exec() != QDialog::Accepted)
        return -1;
    // From here on the login dialog is the progress display.
    login->show();
    const int uid = login->getUserLoginId();
    login->showProgressValue(30, QStringLiteral("Initializing startup..."));
    gpMaster->setCurrentUser(uid);
    login->showProgressValue(50, QStringLiteral("Initializing startup (database) ..."));

    gpBuf = new KvDbBuffer();
    const StartupWindows windows = chooseStartupWindows(gpBuf->getStartupValue(QStringLiteral("journal_mgr_on_startup")),
                                                        gpBuf->getStartupValue(QStringLiteral("todo_mgr_on_startup")));
    if (windows.journalManager) {
        qCDebug(lcApp) << "Starting up WindowMgrJournals";
        showManagerStandIn(QStringLiteral("Journal Manager"), true);
    }
    login->showProgressValue(100, QStringLiteral("Finished startup"));
    if (windows.todoManager) {
        qCDebug(lcApp) << "Starting up WindowMgrTodos";
        showManagerStandIn(QStringLiteral("To-Do Lists"), false);
    }
    login->close();
    return 0;
}

int runMeridane(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int status = startMeridane();
    if (status != 0)
        return status;
    return app.exec();
}
