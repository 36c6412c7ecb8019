#pragma once
// Names that hold something other than a regular file, as a writer may name
// them for a print, an export, a saved page or a backup: a named pipe, a
// socket, a device node, a folder, and symbolic links to them. All are made
// in a test's own folder, never the system's /dev: a device node here is a
// null device of the test's own, so a writer that replaced or wrote through
// one would harm nothing.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTest>
#include <QString>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

class NonRegularTargets
{
public:
    NonRegularTargets() = default;
    ~NonRegularTargets()
    {
        for (const int socket : std::as_const(m_sockets))
            ::close(socket);
    }
    NonRegularTargets(const NonRegularTargets &) = delete;
    NonRegularTargets &operator=(const NonRegularTargets &) = delete;

    // Makes what `kind` names at `path`: "named pipe", "socket", "device",
    // "folder", or "link to " one of them (the thing itself beside it, under
    // the name with ".held" added). False when it cannot be made; a device
    // node needs root (see canMakeDevices()).
    bool make(const QString &kind, const QString &path)
    {
        static const QString linkTo = QStringLiteral("link to ");
        if (kind.startsWith(linkTo)) {
            const QString held = path + QStringLiteral(".held");
            return make(kind.mid(linkTo.size()), held) && QFile::link(held, path);
        }
        const QByteArray name = QFile::encodeName(path);
        if (kind == QLatin1String("named pipe"))
            return ::mkfifo(name.constData(), 0600) == 0;
        if (kind == QLatin1String("device"))
            return ::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0; // like /dev/null
        if (kind == QLatin1String("folder"))
            return ::mkdir(name.constData(), 0700) == 0;
        if (kind == QLatin1String("socket"))
            return bindSocket(name);
        return false;
    }

    // Whether this process may make device nodes (as root in CI).
    // Rows of a test table with the columns "kind" (what make() takes) and
    // "refusal" (what the writer is told), for each kind named: "named pipe",
    // "link to named pipe", "socket", "device", "link to device", "folder".
    static void addRefusalRows(const QStringList &kinds)
    {
        struct Row
        {
            const char *name;
            const char *kind;
            const char *refusal;
        };
        static const Row rows[] = {
            {"named pipe", "named pipe", "is a named pipe, not a file"},
            {"link to a named pipe", "link to named pipe", "is a symbolic link to a named pipe, not to a file"},
            {"socket", "socket", "is a socket, not a file"},
            {"device", "device", "is a device, not a file"},
            {"link to a device", "link to device", "is a symbolic link to a device, not to a file"},
            {"folder", "folder", "is a folder, not a file"},
        };
        for (const Row &row : rows) {
            if (kinds.contains(QLatin1String(row.kind)))
                QTest::newRow(row.name) << QString::fromLatin1(row.kind) << QString::fromLatin1(row.refusal);
        }
    }

    static bool canMakeDevices(const QString &folder)
    {
        const QByteArray probe = QFile::encodeName(folder + QStringLiteral("/.probe-device"));
        const bool made = ::mknod(probe.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
        if (made)
            ::unlink(probe.constData());
        return made;
    }

    // The kind of file at `path` (S_IFMT bits), the name itself when
    // `followLinks` is false; 0 when nothing is there.
    static mode_t typeAt(const QString &path, bool followLinks)
    {
        struct stat held = {};
        const QByteArray name = QFile::encodeName(path);
        const int found = followLinks ? ::stat(name.constData(), &held) : ::lstat(name.constData(), &held);
        return found == 0 ? (held.st_mode & S_IFMT) : 0;
    }

private:
    bool bindSocket(const QByteArray &name)
    {
        sockaddr_un address = {};
        if (name.size() >= qsizetype(sizeof address.sun_path))
            return false;
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (socket < 0)
            return false;
        if (::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
            ::close(socket);
            return false;
        }
        m_sockets << socket;
        return true;
    }

    QList<int> m_sockets;
};
