#include "journals/scratchfolder.h"

#include "base/leftoverfiles.h"
#include "base/systempath.h"
#include "base/tracelog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <memory>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ScratchFolder {

namespace {
// The folders' names: the prefix, then six letters or digits.
constexpr char kPrefix[] = "meridane-";
constexpr int kRandomLength = 6;
// The file a folder's program keeps locked while it runs.
constexpr char kLockName[] = "running.lock";
// New folders tried when other starts take the new ones for leftovers.
constexpr int kAttempts = 5;
// Deeper than any folder the program makes inside its scratch folder.
constexpr int kMostDepth = 16;
// How long a folder without a lock file must have stayed unchanged before
// it counts as left behind (seconds).
constexpr time_t kLocklessQuiet = 24 * 60 * 60;

// Destroyed at exit at the latest; QTemporaryDir removes what it holds.
std::unique_ptr<QTemporaryDir> folder;
int lockFd = -1;             // the folder's lock, held while the folder is in use
LeftoverFiles::Entry listed; // the folder, for a SIGTERM or SIGINT's end
int made = 0;                // folders handed out in this run
bool removalRegistered = false;

void removeAtEnd()
{
    removalRegistered = false; // a later application registers again
    remove();
}

void closeKeepingErrno(int fd)
{
    const int error = errno;
    ::close(fd);
    errno = error;
}

// Locks a folder this program has just made: its lock file is new (never
// one that another program made) and locked at once. -1 when that cannot
// be done; errno is EEXIST or EWOULDBLOCK when another program's start took
// the folder for a leftover meanwhile (it removes it).
int lockNewFolder(const QByteArray &folderPath)
{
    const QByteArray file = folderPath + '/' + kLockName;
    const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        closeKeepingErrno(fd);
        return -1;
    }
    return fd;
}

// The names in the folder open as `dirFd` (without "." and ".."), read
// before anything in it is removed.
bool listNames(int dirFd, QList<QByteArray> *names)
{
    const int fd = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return false;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    ::rewinddir(dir);
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names->append(name);
    }
    ::closedir(dir);
    return true;
}

// Removes all that the folder open as `dirFd` holds. Names are taken
// relative to the open folder and links are never followed, so nothing
// outside it is touched, whatever its path names meanwhile.
bool removeContents(int dirFd, int depth)
{
    QList<QByteArray> names;
    if (depth > kMostDepth || !listNames(dirFd, &names))
        return false;
    bool removed = true;
    for (const QByteArray &name : std::as_const(names)) {
        struct stat status = {};
        if (::fstatat(dirFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            removed = removed && errno == ENOENT; // gone meanwhile
            continue;
        }
        if (S_ISDIR(status.st_mode)) {
            const int sub = ::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            const bool emptied = sub >= 0 && removeContents(sub, depth + 1);
            if (sub >= 0)
                ::close(sub);
            removed = emptied && ::unlinkat(dirFd, name.constData(), AT_REMOVEDIR) == 0 && removed;
        } else {
            removed = ::unlinkat(dirFd, name.constData(), 0) == 0 && removed;
        }
    }
    return removed;
}

bool isScratchFolderName(const QByteArray &name)
{
    const QByteArray prefix(kPrefix);
    if (name.size() != prefix.size() + kRandomLength || !name.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < name.size(); ++i) {
        const char c = name.at(i);
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Whether the folder open as `dirFd`, or anything in it, changed at or
// after `since` (seconds since the epoch): its own date, and every name
// below it, links not followed. What cannot be read counts as changed.
bool changedSince(int dirFd, time_t since, int depth)
{
    struct stat status = {};
    if (::fstat(dirFd, &status) != 0 || status.st_mtime >= since)
        return true;
    QList<QByteArray> names;
    if (depth > kMostDepth || !listNames(dirFd, &names))
        return true;
    for (const QByteArray &name : std::as_const(names)) {
        // A name removed meanwhile is a change too.
        if (::fstatat(dirFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 || status.st_mtime >= since)
            return true;
        if (S_ISDIR(status.st_mode)) {
            const int sub = ::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            const bool changed = sub < 0 || changedSince(sub, since, depth + 1);
            if (sub >= 0)
                ::close(sub);
            if (changed)
                return true;
        }
    }
    return false;
}

// Takes the lock of the scratch folder open as `dirFd` when its program has
// ended: the lock file's descriptor, or -1 when the folder's program still
// runs (or that cannot be told). A folder without a lock file was left by
// a version that made none, which may still run and load its pages from
// the copies there, or is being made right now: it is left while anything
// in it changed within kLocklessQuiet (the system's clock, as the files'
// dates are; a date ahead of it counts as a change). Then the lock file
// this makes claims it, and a program that is making it finds the file
// there and makes another folder (lockNewFolder).
int lockOfEnded(int dirFd)
{
    int fd = ::openat(dirFd, kLockName, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        if (changedSince(dirFd, ::time(nullptr) - kLocklessQuiet, 0))
            return -1;
        fd = ::openat(dirFd, kLockName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    }
    if (fd < 0)
        return -1;
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}
} // namespace

QString path()
{
    if (!folder) {
        for (int attempt = 0; attempt < kAttempts && !folder; ++attempt) {
            // mkdtemp: a new name, mode 0700.
            auto candidate = std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1Char('/')
                                                             + QLatin1String(kPrefix) + QStringLiteral("XXXXXX"));
            if (!candidate->isValid()) {
                qCWarning(lcJournals).noquote()
                    << "Could not make a private scratch folder:" << candidate->errorString();
                return QString();
            }
            const int fd = lockNewFolder(SystemPath::encoded(candidate->path()));
            const int error = errno;
            if (fd >= 0) {
                folder = std::move(candidate);
                lockFd = fd;
            } else if (error != EEXIST && error != EWOULDBLOCK) {
                // Unlocked, the next start would take it for a leftover.
                qCWarning(lcJournals).noquote()
                    << "Could not lock the private scratch folder" << candidate->path() << std::strerror(error);
                return QString();
            }
        }
        if (!folder)
            return QString();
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
    // The lock goes last: until the folder is gone, no other start takes it.
    folder.reset();
    if (lockFd >= 0)
        ::close(lockFd);
    lockFd = -1;
    listed.release();
}

bool writePrivateFile(const QString &path, const QByteArray &bytes, QString *error)
{
    const QByteArray name = SystemPath::encoded(path);
    // Non-blocking: something else than a file under that name must not
    // hold the program (a named pipe would, until someone read it).
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    int problem = fd < 0 ? errno : 0;
    if (fd >= 0) {
        struct stat status = {};
        if (::fstat(fd, &status) != 0)
            problem = errno;
        else if (!S_ISREG(status.st_mode))
            problem = EINVAL;
        // A file of that name may have been left readable by others (an
        // earlier version wrote them so): private before it takes the page.
        else if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0 || ::ftruncate(fd, 0) != 0)
            problem = errno;
        const char *at = bytes.constData();
        qsizetype left = bytes.size();
        while (problem == 0 && left > 0) {
            const ssize_t written = ::write(fd, at, size_t(left));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                problem = written < 0 ? errno : EIO;
                break;
            }
            at += written;
            left -= written;
        }
        if (::close(fd) != 0 && problem == 0)
            problem = errno;
    }
    if (problem != 0 && error)
        *error = QString::fromLocal8Bit(std::strerror(problem));
    return problem == 0;
}

int removeEnded()
{
    const int tempFd = ::open(SystemPath::encoded(QDir::tempPath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (tempFd < 0)
        return 0;
    QList<QByteArray> names;
    listNames(tempFd, &names);
    int removed = 0;
    for (const QByteArray &name : std::as_const(names)) {
        if (!isScratchFolderName(name))
            continue;
        // A folder itself, never a link to one, and this account's own.
        const int dirFd = ::openat(tempFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dirFd < 0)
            continue;
        struct stat status = {};
        const int lock = ::fstat(dirFd, &status) == 0 && status.st_uid == ::geteuid() ? lockOfEnded(dirFd) : -1;
        if (lock >= 0) {
            // Held until the folder is gone, so that no other start claims it.
            if (removeContents(dirFd, 0) && ::unlinkat(tempFd, name.constData(), AT_REMOVEDIR) == 0)
                ++removed;
            else
                qCWarning(lcJournals) << "Could not remove the scratch folder of an ended program" << name;
            ::close(lock);
        }
        ::close(dirFd);
    }
    ::close(tempFd);
    return removed;
}

} // namespace ScratchFolder
