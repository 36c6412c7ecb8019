#include "app/startup.h"
#include "app/dialoglogin.h"
#include "app/kvdbmaster.h"
#include "app/windowmain.h"
#include "journals/windowmgrjournals.h"
#include "storage/kvdbbuffer.h"
#include "base/tracelog.h"

#include <QApplication>
#include <QStatusBar>

namespace {
// Until the to-do manager is part of the program, a base window with its
// title stands in for it.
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
        // It reports its construction steps on the login dialog.
        (new WindowMgrJournals(login))->show();
    }
    login->showProgressValue(100, QStringLiteral("Finished startup"));
    if (windows.todoManager) {
        qCDebug(lcApp) << "Starting up WindowMgrTodos";
        showTodoManagerStandIn();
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
