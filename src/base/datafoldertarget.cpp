#include "base/datafoldertarget.h"
#include "base/datalocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace DataFolderTarget {

namespace {
// As many links as the system follows before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

QStringList components(const QString &path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The link's target when `path` is a symbolic link; a null string otherwise.
QString linkTarget(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    if (::lstat(name.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
        return QString();
    QByteArray target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(name.constData(), target.data(), size_t(target.size()));
    if (length <= 0 || length >= ssize_t(target.size()))
        return QString(); // too long for any path the system would follow
    target.truncate(length);
    return QFile::decodeName(target);
}

// The absolute `path` with every link replaced by its target and "." and
// ".." applied in order, one component after the other, as the system walks
// it. Components that do not exist are kept as they are: what would be made
// there. A lexical clean-up would be wrong: after a link, ".." leaves the
// link's target, not the folder that holds the link.
QString resolved(const QString &path)
{
    QStringList left = components(path);
    QStringList done;
    int links = 0;
    while (!left.isEmpty()) {
        const QString part = left.takeFirst();
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!done.isEmpty())
                done.removeLast();
            continue;
        }
        const QString next = QLatin1Char('/') + (done + QStringList{part}).join(QLatin1Char('/'));
        const QString target = linkTarget(next);
        if (target.isEmpty() || ++links > kMaxLinks) {
            done << part;
            continue;
        }
        if (target.startsWith(QLatin1Char('/')))
            done.clear();
        left = components(target) + left;
    }
    return QLatin1Char('/') + done.join(QLatin1Char('/'));
}

QString absolute(const QString &path)
{
    return path.startsWith(QLatin1Char('/')) ? path : QDir::currentPath() + QLatin1Char('/') + path;
}
} // namespace

bool isInside(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString folder = resolved(absolute(DataLocation::root()));
    const QString target = resolved(absolute(path));
    return target == folder || target.startsWith(folder + QLatin1Char('/'));
}

QString refusal(const QString &path)
{
    if (!isInside(path))
        return QString();
    return QCoreApplication::translate("DataFolderTarget",
                                       "\"%1\" is inside Meridane's data folder \"%2\", where the program keeps its "
                                       "own files: the master database, the lock file and the writers' journal "
                                       "databases. Choose a place outside that folder.")
        .arg(path, DataLocation::root());
}

} // namespace DataFolderTarget
