#pragma once
// A small tmpfs on a fresh folder, for the tests of a full disk or of a
// folder where nothing can be made. Mounting needs root: where it fails,
// mounted() is false and the test skips. The folder is unmounted when the
// object goes, also after a failed check; where the system allows it the
// mount is made in a mount namespace of the test process's own, so that not
// even a crash leaves it behind.
#include "testenvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

class SmallDisk
{
public:
    explicit SmallDisk(qint64 bytes)
        : m_path(TestEnvironment::newTempPath(QStringLiteral("disk")))
    {
        QDir().mkpath(m_path);
        static const bool ownNamespace = enterOwnNamespace();
        Q_UNUSED(ownNamespace);
        const QByteArray options = "mode=0755,size=" + QByteArray::number(bytes);
        m_mounted =
            ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData())
            == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString path() const { return m_path; }

    // Fills the disk with a file of its own until no more than `room` bytes
    // are left (tmpfs counts whole pages).
    bool fill(qint64 room)
    {
        const QByteArray name = QFile::encodeName(m_path + QStringLiteral("/filler"));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const QByteArray chunk(4096, 'f');
        qint64 size = 0;
        for (;;) {
            const ssize_t put = ::write(fd, chunk.constData(), size_t(chunk.size()));
            if (put <= 0)
                break;
            size += put;
        }
        const bool full = errno == ENOSPC;
        const bool ok = full && ::ftruncate(fd, qMax<qint64>(0, size - room)) == 0;
        ::close(fd);
        return ok;
    }

    // Makes the disk read-only: nothing can be made, renamed or removed on
    // it any more.
    bool makeReadOnly()
    {
        return m_mounted
               && ::mount(nullptr, QFile::encodeName(m_path).constData(), nullptr,
                          MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr)
                      == 0;
    }

    // Lays the file `file` (elsewhere, writable) over the file `onDisk`, so
    // that a read-only disk holds a file that can still be written.
    bool layOver(const QString &file, const QString &onDisk)
    {
        return m_mounted
               && ::mount(QFile::encodeName(file).constData(), QFile::encodeName(onDisk).constData(), nullptr, MS_BIND,
                          nullptr)
                      == 0;
    }

private:
    // A private copy of the mount table: mounts made here never reach the
    // system and vanish with the process.
    static bool enterOwnNamespace()
    {
        return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }

    QString m_path;
    bool m_mounted = false;
};
