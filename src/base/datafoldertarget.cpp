#include "base/datafoldertarget.h"
#include "base/datalocation.h"
#include "base/quotedtext.h"
#include "base/systempath.h"

#include <QCoreApplication>

namespace DataFolderTarget {

QByteArray resolvedFolder()
{
    return SystemPath::resolved(SystemPath::absolute(SystemPath::encoded(DataLocation::root())));
}

bool isInside(const QString &path)
{
    if (path.isEmpty())
        return false;
    // Bytes throughout: a link's target that is not UTF-8 is followed as
    // the system follows it, not as its text would read.
    const QByteArray target = SystemPath::resolved(SystemPath::absolute(SystemPath::encoded(path)));
    return SystemPath::isWithin(target, resolvedFolder());
}

QString refusal(const QString &path)
{
    if (!isInside(path))
        return QString();
    return QCoreApplication::translate("DataFolderTarget",
                                       "\"%1\" is inside Meridane's data folder \"%2\", where the program keeps its "
                                       "own files: the master database, the lock file and the writers' journal "
                                       "databases. Choose a place outside that folder.")
        .arg(QuotedText::isolatedPath(path), QuotedText::isolatedPath(DataLocation::root()));
}

} // namespace DataFolderTarget
