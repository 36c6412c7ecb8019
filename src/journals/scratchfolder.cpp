#include "journals/scratchfolder.h"

#include "base/leftoverfiles.h"
#include "base/systempath.h"
#include "base/tracelog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace ScratchFolder {

namespace {
// Destroyed at exit at the latest; QTemporaryDir removes what it holds.
std::unique_ptr<QTemporaryDir> folder;
LeftoverFiles::Entry listed; // the folder, for a SIGTERM or SIGINT's end
int made = 0;                // folders handed out in this run
bool removalRegistered = false;

void removeAtEnd()
{
    removalRegistered = false; // a later application registers again
    remove();
}
} // namespace

QString path()
{
    if (!folder) {
        // mkdtemp: a new name, mode 0700.
        auto candidate = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/meridane-XXXXXX"));
        if (!candidate->isValid()) {
            qCWarning(lcJournals).noquote() << "Could not make a private scratch folder:" << candidate->errorString();
            return QString();
        }
        folder = std::move(candidate);
        listed = LeftoverFiles::Entry(SystemPath::encoded(folder->path()), LeftoverFiles::Kind::Folder);
        if (!removalRegistered && QCoreApplication::instance()) {
            qAddPostRoutine(removeAtEnd);
            removalRegistered = true;
        }
    }
    return folder->path();
}

QString newFolder()
{
    const QString parent = path();
    if (parent.isEmpty())
        return QString();
    const QString name = QString::number(++made);
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (!QDir(parent).mkdir(name, ownerOnly))
        return QString();
    return parent + QLatin1Char('/') + name;
}

void remove()
{
    folder.reset();
    listed.release();
}

} // namespace ScratchFolder
