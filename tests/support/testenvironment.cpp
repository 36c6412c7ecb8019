#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <memory>

namespace {
// Removed when the test program ends (after the application object is gone,
// so the web engine's profile files are closed by then).
std::unique_ptr<QTemporaryDir> dir;
int counter = 0;
} // namespace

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

QString root()
{
    return dir ? dir->path() : QString();
}
QString dataHome()
{
    return root() + QStringLiteral("/data");
}
QString configHome()
{
    return root() + QStringLiteral("/config");
}
QString workDir()
{
    return root() + QStringLiteral("/work");
}

QString newTempPath(const QString &fileName)
{
    const QString folder = root() + QStringLiteral("/t%1").arg(++counter);
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + fileName;
}

int exec(QObject *test, int argc, char **argv)
{
    std::vector<char *> args(argv, argv + argc);
    const bool ownOutput = std::any_of(args.cbegin(), args.cend(), [](const char *a) { return qstrcmp(a, "-o") == 0; });
    if (ownOutput || root().isEmpty())
        return QTest::qExec(test, argc, argv);
    // The plain output as ever, and a copy read back for its failures.
    const QByteArray copy = (root() + QStringLiteral("/results.txt")).toLocal8Bit() + ",txt";
    QByteArray toScreen("-,txt");
    QByteArray option("-o");
    QByteArray toCopy = copy;
    args.insert(args.begin() + 1, {option.data(), toScreen.data(), option.data(), toCopy.data()});
    const int failed = QTest::qExec(test, int(args.size()), args.data());
    QFile results(root() + QStringLiteral("/results.txt"));
    if (failed == 0 || !results.open(QIODevice::ReadOnly))
        return failed;
    QByteArrayList told;
    bool inFailure = false;
    while (!results.atEnd()) {
        const QByteArray line = results.readLine();
        if (line.startsWith("FAIL!") || line.startsWith("XPASS")) {
            inFailure = true;
            told.append(line);
        } else if (inFailure && line.startsWith(' ')) {
            told.append(line);
        } else {
            inFailure = false;
        }
    }
    std::fprintf(stdout, "---- What failed, once more:\n%s", told.join().constData());
    std::fflush(stdout);
    return failed;
}

} // namespace TestEnvironment
