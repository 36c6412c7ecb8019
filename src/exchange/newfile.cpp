#include "exchange/newfile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString causeOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t put = ::write(fd, at, size_t(left));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (put == 0)
                errno = ENOSPC;
            return false;
        }
        at += put;
        left -= put;
    }
    return true;
}

bool syncAll(int fd)
{
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// Whether renameat2 cannot be asked for a rename that never replaces here
// (an older kernel, or a file system that does not offer it).
bool noReplaceUnsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}
} // namespace

bool NewFile::write(const QString &folder, const QByteArray &bytes, mode_t mode)
{
    discard();
    m_error.clear();
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        const QString name = QStringLiteral("/.meridane-%1.part")
                                 .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        m_temporary = QFile::encodeName(folder + name);
        // Listed before it exists: a signal that comes at any time finds it.
        m_listed = LeftoverFiles::Entry(m_temporary, LeftoverFiles::Kind::File);
        fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        m_error = causeOf(errno);
        m_listed.release();
        m_temporary.clear();
        return false;
    }
    struct stat status = {};
    bool ok = writeAll(fd, bytes) && syncAll(fd) && ::fstat(fd, &status) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        m_error = causeOf(error);
        discard();
        return false;
    }
    m_identity = {quint64(status.st_dev), quint64(status.st_ino)};
    return true;
}

NewFile::Placing NewFile::place(const QString &path)
{
    if (m_temporary.isEmpty())
        return fail("nothing was written", 0);
    const QByteArray target = QFile::encodeName(path);
    if (::renameat2(AT_FDCWD, m_temporary.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) {
        placed();
        return Placed;
    }
    if (errno == EEXIST)
        return Taken;
    if (!noReplaceUnsupported(errno))
        return fail(nullptr, errno);
    // A hard link never replaces either; the temporary name then goes.
    if (::link(m_temporary.constData(), target.constData()) == 0) {
        ::unlink(m_temporary.constData());
        placed();
        return Placed;
    }
    if (errno == EEXIST)
        return Taken;
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK)
        return fail(nullptr, errno);
    // A file system with neither: look before the rename.
    struct stat status = {};
    if (::lstat(target.constData(), &status) == 0)
        return Taken;
    if (errno != ENOENT)
        return fail(nullptr, errno);
    if (::rename(m_temporary.constData(), target.constData()) != 0)
        return fail(nullptr, errno);
    placed();
    return Placed;
}

NewFile::Placing NewFile::replace(const QString &path)
{
    if (m_temporary.isEmpty())
        return fail("nothing was written", 0);
    // rename() replaces the name itself: a symbolic link there is replaced,
    // the file it leads to stays as it was.
    if (::rename(m_temporary.constData(), QFile::encodeName(path).constData()) != 0)
        return fail(nullptr, errno);
    placed();
    return Placed;
}

void NewFile::placed()
{
    // The file has its name now: it is the writer's, no leftover.
    m_listed.release();
    m_temporary.clear();
}

void NewFile::discard()
{
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_listed.release();
    m_temporary.clear();
}

bool NewFile::removeIfSame(const QString &path, Identity identity)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    if (::lstat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode) || quint64(status.st_dev) != identity.device
        || quint64(status.st_ino) != identity.inode)
        return false;
    return ::unlink(name.constData()) == 0;
}

NewFile::Placing NewFile::fail(const char *what, int error)
{
    m_error = what ? QString::fromLatin1(what) : causeOf(error);
    return Failed;
}
