#include "app/datafolderlock.h"
#include "base/datalocation.h"
#include "base/tracelog.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DataFolderLock {
namespace {
struct Held
{
    int folder = -1; // -1 too where the file system cannot lock a folder
    int fd = -1;
    QString file;
};

Held &held()
{
    static Held lock;
    return lock;
}

// Who holds the lock, for a person looking at the file.
void writeHolder(int fd)
{
    const QByteArray holder =
        QByteArray::number(QCoreApplication::applicationPid()) + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, holder.constData(), size_t(holder.size()), 0) != holder.size())
        qCWarning(lcApp) << "Cannot write the holder into the lock file" << std::strerror(errno);
}
// Locks the data folder itself into *fd: the folder that is there now
// (through a link to it too), whatever files it holds.
Result lockFolder(const QString &folder, int *fd)
{
    *fd = -1;
    const int opened = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0) {
        qCWarning(lcApp) << "Cannot open the data folder" << folder << std::strerror(errno);
        return Result::Failed;
    }
    if (::flock(opened, LOCK_EX | LOCK_NB) == 0) {
        *fd = opened;
        return Result::Acquired;
    }
    const int error = errno;
    ::close(opened);
    if (error == EWOULDBLOCK)
        return Result::HeldElsewhere;
    // Some network file systems lock no folder: the lock file alone counts
    // there, as it did before the folder was locked.
    qCWarning(lcApp) << "Cannot lock the data folder itself" << folder << std::strerror(error);
    return Result::Acquired;
}
} // namespace

QString lockFile()
{
    return DataLocation::root() + QStringLiteral("/meridane.lock");
}

Result acquire()
{
    Held &lock = held();
    const QString file = lockFile();
    if (lock.fd >= 0 && lock.file == file)
        return Result::Acquired;
    release();
    // Each lock belongs to its open file: the kernel drops it with the last
    // descriptor, when this program ends however it ends.
    int folder = -1;
    if (const Result result = lockFolder(DataLocation::root(), &folder); result != Result::Acquired)
        return result;
    const auto unlockFolder = [folder] {
        if (folder >= 0)
            ::close(folder);
    };
    // Never through a symbolic link; never inherited by a program started
    // from this one (which could outlive it and keep the writer out).
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        qCWarning(lcApp) << "Cannot open the lock file" << file << std::strerror(errno);
        unlockFolder();
        return Result::Failed;
    }
    // An older version of the program locks this file only.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        unlockFolder();
        qCWarning(lcApp) << "Cannot lock the data folder" << file << std::strerror(error);
        return error == EWOULDBLOCK ? Result::HeldElsewhere : Result::Failed;
    }
    // A file an earlier version left was readable by everyone.
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0)
        qCWarning(lcApp) << "Cannot make the lock file private" << file << std::strerror(errno);
    writeHolder(fd);
    lock.folder = folder;
    lock.fd = fd;
    lock.file = file;
    return Result::Acquired;
}

void release()
{
    // The file stays: removing it could let two programs each lock a file of
    // that name (one the removed file, one a new one).
    Held &lock = held();
    if (lock.fd >= 0)
        ::close(lock.fd);
    if (lock.folder >= 0)
        ::close(lock.folder);
    lock = Held();
}

} // namespace DataFolderLock
