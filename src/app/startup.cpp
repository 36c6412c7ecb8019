#include "app/startup.h"
#include "app/kvdbmaster.h"
#include "storage/tracelog.h"

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>

int runMeridane(int argc, char **argv)
{
    QApplication app(argc, argv);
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

    // Until the login and the manager windows exist, an empty base window.
    auto *window = new QMainWindow();
    window->setWindowTitle(_APP_NAME_);
    window->setWindowIcon(QIcon(QStringLiteral(":/images/meridane.svg")));
    window->statusBar()->showMessage(QStringLiteral("Ready"));
    window->resize(800, 600);
    window->show();
    return app.exec();
}
