#include "testenvironment.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

#include <memory>

namespace {
// Removed when the test program ends (after the application object is gone,
// so the web engine's profile files are closed by then).
std::unique_ptr<QTemporaryDir> dir;
int counter = 0;
}

namespace TestEnvironment {

void setUp()
{
    if (dir)
        return;
    dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/meridane-test-XXXXXX"));
    Q_ASSERT(dir->isValid());
    QDir().mkpath(dataHome());
    QDir().mkpath(configHome());
    QDir().mkpath(workDir());
    qputenv("XDG_DATA_HOME", dataHome().toUtf8());
    qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
    qputenv("XDG_CACHE_HOME", (root() + QStringLiteral("/cache")).toUtf8());
    QDir::setCurrent(workDir());
}

QString root() { return dir ? dir->path() : QString(); }
QString dataHome() { return root() + QStringLiteral("/data"); }
QString configHome() { return root() + QStringLiteral("/config"); }
QString workDir() { return root() + QStringLiteral("/work"); }

QString newTempPath(const QString &fileName)
{
    const QString folder = root() + QStringLiteral("/t%1").arg(++counter);
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + fileName;
}

} // namespace TestEnvironment
